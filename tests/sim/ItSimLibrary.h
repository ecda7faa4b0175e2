// The built IT controllers' simulator opened directly, with helpers that
// make its platform calls.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/mpi/ItDriverRecords.h"
#include "records/mpi/ItPlatformCall.h"
#include "records/mpi/MpiDeviceMessages.h"
#include "records/mpi/MpiMessages.h"

// Loads the IT simulator and drives it through a single entry that takes an ItPlatformCall record.
// Everything ends in call(): init() yields a management handle, invoke() uses it to make a
// callback, mpi() wraps a request frame for that callback, and config() and ioUnitControl() build
// particular frames on top. host() makes calls that need no management handle.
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

    // The record is taken by value, the entry fills in that copy, and the caller gets it back; its
    // own record stays as it was.
    ItPlatformCall call(ItPlatformCall record)
    {
        if (entry)
            entry(&record);
        return record;
    }

    // A management handle for the probe number, or -1.
    int64_t init(uint32_t probe)
    {
        // The record keeps a pointer into this string, so it must live until call() returns.
        std::string name = "itIoctlInterface" + std::to_string(probe);
        ItPlatformCall record{};
        record.kind = ItCallKind::MgmtInit;
        // The top byte is 0xFC and the next one the probe's low eight bits: probe 1 gives
        // 0xFC010000. Probe 257 gives the same id, but another name.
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
        // The declared size goes separately from the pointer, so a test can state a size that
        // differs from the structure's real one.
        record.paramSizes[0] = declared;
        return call(record);
    }

    // One MPI request on the management road.
    ItPlatformCall mpi(int64_t mgmt, const void* frame, uint32_t frameSize, void* reply, uint32_t replySize,
                       void* dataRead = nullptr, uint32_t readSize = 0, const void* dataWrite = nullptr,
                       uint32_t writeSize = 0)
    {
        ItMgmtMpiCommand command{};
        command.messageFrame = reinterpret_cast<uintptr_t>(frame);
        // The frame's length is counted in 32-bit words: 32 bytes become 8, and a remainder below
        // four bytes is dropped.
        command.frameWords = frameSize / 4;
        command.replyFrame = reinterpret_cast<uintptr_t>(reply);
        command.replyFrameSize = replySize;
        command.dataRead = reinterpret_cast<uintptr_t>(dataRead);
        command.dataReadSize = readSize;
        command.dataWrite = reinterpret_cast<uintptr_t>(dataWrite);
        command.dataWriteSize = writeSize;
        // What comes back tells how the platform call went; the device's own answer is in the
        // reply buffer.
        return invoke(mgmt, IT_CB_MPI_COMMAND, &command, sizeof command);
    }

    // A configuration request for a page (extType for an extended one) at
    // an address: its reply, the page read into read.
    MpiConfigReply config(int64_t mgmt, uint8_t action, uint8_t type, uint8_t number, uint8_t extType,
                          uint32_t address, std::vector<uint8_t>* read,
                          const std::vector<uint8_t>* write = nullptr)
    {
        MpiConfigRequest frame{};
        frame.action = action;
        frame.function = MPI_FUNCTION_CONFIG;
        frame.header.pageType = type;
        frame.header.pageNumber = number;
        frame.extPageType = extType;
        frame.pageAddress = address;
        // Starts zeroed, and the platform call's result is not passed on, so a reply that was
        // never written reads as all zeros.
        MpiConfigReply reply{};
        // A null vector sends no buffer and size 0 for its direction. The read vector is not
        // resized here: its size on entry is the length asked for.
        mpi(mgmt, &frame, sizeof frame, &reply, sizeof reply, read ? read->data() : nullptr,
            read ? static_cast<uint32_t>(read->size()) : 0, write ? write->data() : nullptr,
            write ? static_cast<uint32_t>(write->size()) : 0);
        return reply;
    }

    // A SAS IO Unit Control operation on a PHY: its IOCStatus.
    uint16_t ioUnitControl(int64_t mgmt, uint8_t operation, uint8_t phy)
    {
        MpiSasIoUnitControlRequest frame{};
        frame.operation = operation;
        frame.function = MPI_FUNCTION_SAS_IO_UNIT_CONTROL;
        frame.phyNum = phy;
        MpiDefaultReply reply{};
        mpi(mgmt, &frame, sizeof frame, &reply, sizeof reply);
        return reply.iocStatus;
    }

    // A SCSI IO frame of a CDB to a device handle.
    template <size_t N>
    static MpiScsiIoRequest scsiFrame(uint16_t handle, const uint8_t (&cdb)[N], uint32_t control,
                                      uint32_t length)
    {
        // N comes from the array itself, so a CDB too long for the frame stops the build instead
        // of overrunning the field.
        static_assert(N <= sizeof(MpiScsiIoRequest::cdb));
        MpiScsiIoRequest frame{};
        frame.devHandle = handle;
        frame.function = MPI_FUNCTION_SCSI_IO_REQUEST;
        frame.dataLength = length;
        // The CDB's length travels in the flags field: a 10-byte CDB puts 10 there.
        frame.ioFlags = N;
        frame.control = control;
        std::memcpy(frame.cdb, cdb, N);
        return frame;
    }

    // The simulators start afresh, as in a new process: sessions, handles
    // and what they read are gone.
    void restart()
    {
        // Loading a library again in one process gives the copy already loaded, with its state, so
        // a new object alone is no fresh start. Nothing happens if the library did not load or
        // lacks this function.
        if (auto reset = handle ? reinterpret_cast<void (*)()>(dlsym(handle, "SimRestartForTests")) : nullptr)
            reset();
    }

    ItPlatformCall host(ItCallKind kind, const char* path, void* out = nullptr, uint64_t outSize = 0)
    {
        // The other fields stay zero; out may be null with size 0 for a call that gives no data
        // back.
        ItPlatformCall record{};
        record.kind = kind;
        record.path = path;
        record.out = out;
        record.outSize = outSize;
        return call(record);
    }

private:
    // The loaded library, not to be confused with the management handles that init() returns.
    void* handle = nullptr;
    ItSimEntry entry = nullptr;
};
