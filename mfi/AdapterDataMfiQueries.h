// Defines the table-driven operations of AdapterDataMfiTables.h; each
// topic's source file expands its own table with these.
#pragma once

#include "base/DebugLog.h"
#include "mfi/AdapterDataMfi.h"

// A one-bit or one-number answer of the controller information, with the
// debug lines; the fetch's status.
template <typename T, typename Read>
int infoAnswer(AdapterDataMfi& data, const char* name, T* out, Read read)
{
    // The entry line is logged before the null check, so a refused call still leaves a trace.
    debugLog(3, "Entering AdapterDataMfi::%s", name);
    if (!out)
        return -1;
    // The record may be read only after this succeeds; a failed fetch returns its own status and
    // leaves *out untouched.
    int rc = data.getCtlrInfo();
    if (rc != 0)
        return rc;
    *out = static_cast<T>(read(*data.ctrlInfoRecord()));
    // Logged on success only: an entry line without its exit line marks a call that ended early.
    debugLog(3, "Exiting AdapterDataMfi::%s", name);
    return 0;
}

// A setter's input, by value or by pointer; absent for a null pointer.
struct PropertyInput {
    // A value of 0 with given set is a real input of zero; only given tells it from an absent one.
    uint64_t value = 0;
    bool given = false;
    // The pointer leads into this object, so the object must outlive the call that uses it.
    const uint64_t* get() const { return given ? &value : nullptr; }
};

// Widening a negative signed value extends its sign: an int8_t of -1 becomes 64 one bits.
template <typename T>
PropertyInput propertyInput(T value)
{
    return {static_cast<uint64_t>(value), true};
}

// Overload resolution prefers this form for pointers, so one setter macro serves both kinds of
// parameter.
template <typename T>
PropertyInput propertyInput(T* pointer)
{
    return pointer ? PropertyInput{static_cast<uint64_t>(*pointer), true} : PropertyInput{};
}

#define MFI_DEFINE_STATUS(op, T, record, field, rule) MFI_DEFINE_GETTER(op, T, record, field, rule, kAsIs)
// A failed query answers onFailure, which each row chooses, so the caller gets no status.
#define MFI_DEFINE_ANSWER(op, record, field, rule, onFailure)                        \
    bool AdapterDataMfi::op()                                                        \
    {                                                                                \
        uint64_t value = 0;                                                          \
        if (queryField(#op, MfiRecord::record, field, FieldRule::rule, &value) != 0) \
            return onFailure;                                                        \
        return value != 0;                                                           \
    }
// Status and value share the return: a nonzero status comes back in place of the value.
#define MFI_DEFINE_INT_ANSWER(op, record, field, rule)                               \
    int AdapterDataMfi::op()                                                         \
    {                                                                                \
        uint64_t value = 0;                                                          \
        int rc = queryField(#op, MfiRecord::record, field, FieldRule::rule, &value); \
        return rc != 0 ? rc : static_cast<int>(value);                               \
    }
// The null check comes before the query, so a null out costs no request. The map turns the raw
// field value into the caller's form, and *out is written only on status 0.
#define MFI_DEFINE_GETTER(op, T, record, field, rule, map)                           \
    int AdapterDataMfi::op(T* out)                                                   \
    {                                                                                \
        uint64_t value = 0;                                                          \
        if (!out)                                                                    \
            return -1;                                                               \
        int rc = queryField(#op, MfiRecord::record, field, FieldRule::rule, &value); \
        if (rc == 0)                                                                 \
            *out = static_cast<T>((map).apply(value));                               \
        return rc;                                                                   \
    }
// The map also runs on the zero of an absent input, but get() still hands setField a null pointer
// then.
#define MFI_DEFINE_SETTER(op, In, record, field, rule, map)                           \
    int AdapterDataMfi::op(In value)                                                  \
    {                                                                                 \
        auto input = propertyInput(value);                                            \
        input.value = (map).apply(input.value);                                       \
        return setField(#op, MfiRecord::record, field, FieldRule::rule, input.get()); \
    }
