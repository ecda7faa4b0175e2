// The built IT controllers' simulator opened directly, with helpers that
// make its platform calls.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/mpi/ItPlatformCall.h"

class ItSimLibrary {
public:
    ItSimLibrary()
    {
        handle = dlopen(ITSIM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            ADD_FAILURE() << dlerror();
            return;
        }
        entry = reinterpret_cast<ItSimEntry>(dlsym(handle, IT_SIM_ENTRY_NAME));
        if (!entry)
            ADD_FAILURE() << "no entry";
    }
    ~ItSimLibrary()
    {
        if (handle)
            dlclose(handle);
    }

    ItPlatformCall call(ItPlatformCall record)
    {
        if (entry)
            entry(&record);
        return record;
    }

    // A management handle for the probe number, or -1.
    int64_t init(uint32_t probe)
    {
        std::string name = "itIoctlInterface" + std::to_string(probe);
        ItPlatformCall record{};
        record.kind = ItCallKind::MgmtInit;
        record.id = 0xFCu << 24 | (probe % 256) << 16;
        record.path = name.c_str();
        ItPlatformCall answer = call(record);
        return answer.result == 0 ? answer.handle : -1;
    }

    ItPlatformCall invoke(int64_t mgmt, uint32_t callbackId, void* param, uint64_t declared)
    {
        ItPlatformCall record{};
        record.kind = ItCallKind::MgmtInvoke;
        record.handle = mgmt;
        record.id = callbackId;
        record.paramCount = 1;
        record.params[0] = param;
        record.paramSizes[0] = declared;
        return call(record);
    }

    ItPlatformCall host(ItCallKind kind, const char* path, void* out = nullptr, uint64_t outSize = 0)
    {
        ItPlatformCall record{};
        record.kind = kind;
        record.path = path;
        record.out = out;
        record.outSize = outSize;
        return call(record);
    }

private:
    void* handle = nullptr;
    ItSimEntry entry = nullptr;
};
