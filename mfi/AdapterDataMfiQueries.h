// Defines the read-only queries of a table of AdapterDataMfiTables.h; each
// topic's source file expands its own table with these.
#pragma once

#include "mfi/AdapterDataMfi.h"

#define MFI_DEFINE_STATUS(op, T, record, field, rule)                                \
    int AdapterDataMfi::op(T* out)                                                   \
    {                                                                                \
        uint64_t value = 0;                                                          \
        if (!out)                                                                    \
            return -1;                                                               \
        int rc = queryField(#op, MfiRecord::record, field, FieldRule::rule, &value); \
        if (rc == 0)                                                                 \
            *out = static_cast<T>(value);                                            \
        return rc;                                                                   \
    }
#define MFI_DEFINE_ANSWER(op, record, field, rule, onFailure)                        \
    bool AdapterDataMfi::op()                                                        \
    {                                                                                \
        uint64_t value = 0;                                                          \
        if (queryField(#op, MfiRecord::record, field, FieldRule::rule, &value) != 0) \
            return onFailure;                                                        \
        return value != 0;                                                           \
    }
#define MFI_DEFINE_INT_ANSWER(op, record, field, rule)                               \
    int AdapterDataMfi::op()                                                         \
    {                                                                                \
        uint64_t value = 0;                                                          \
        int rc = queryField(#op, MfiRecord::record, field, FieldRule::rule, &value); \
        return rc != 0 ? rc : static_cast<int>(value);                               \
    }
