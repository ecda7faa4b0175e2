// The built simulator opened directly, with helpers that send its requests.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"
#include "records/mfi/ZrEvent.h"

// A SCSI pass-through's status, the SCSI status and length it answers, and
// the data area after the request.
struct ScsiAnswer {
    // What the library call itself returned, set apart from the SCSI status below; scsi() reads
    // the other fields from the record even when this is not 0.
    uint32_t status;
    uint8_t scsiStatus;
    uint32_t returned;
    std::vector<uint8_t> data;
};

// Loads the simulator for the life of the object and passes requests to its one entry point. The
// helpers dcmd() and scsi() build a record on the caller's side and hand it to send(), and
// eventRecords() goes through dcmd(). A test calls init() before other requests and close() at the
// end; the destructor unloads the library but sends no close.
class HostlinkLibrary {
public:
    HostlinkLibrary()
    {
        // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a test, and
        // RTLD_LOCAL keeps the library's symbols from resolving those of libraries loaded later.
        handle = dlopen(HOSTLINK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            ADD_FAILURE() << dlerror();
            return;
        }
        entry = reinterpret_cast<LibEntry>(dlsym(handle, "ProcessLibCommand"));
        if (!entry)
            ADD_FAILURE() << "no entry";
    }
    ~HostlinkLibrary()
    {
        if (handle)
            dlclose(handle);
    }

    uint32_t send(uint8_t type, uint8_t command, uint32_t ctrlId = 0, void* data = nullptr, uint32_t size = 0)
    {
        LibCommand cmd = libControllerCommand(type, command, ctrlId, data, size);
        // Without an entry point the answer is 1, so a check for 0 fails instead of the process
        // crashing on a null call.
        return entry ? entry(&cmd) : 1;
    }
    uint32_t init()
    {
        uint8_t buffer[HL_LIB_INIT_SIZE] = {};
        return send(HL_SYSTEM_CMD_TYPE, HL_LIB_INIT, 0, buffer, sizeof buffer);
    }
    uint32_t close() { return send(HL_SYSTEM_CMD_TYPE, HL_LIB_CLOSE); }
    // Mailbox bytes from 0; the rest zero.
    uint32_t dcmd(uint32_t ctrlId, uint32_t opcode, void* buffer, uint32_t length, uint8_t direction,
                  const std::vector<uint8_t>& mailbox = {})
    {
        HlDcmdRecord record{};
        record.dataLength = length;
        record.opcode = opcode;
        record.direction = direction;
        // An empty vector may have a null data pointer, which memcpy must not get; a mailbox
        // longer than the record's field is cut to it.
        if (!mailbox.empty())
            std::memcpy(record.mbox, mailbox.data(), std::min<size_t>(mailbox.size(), sizeof record.mbox));
        // The record carries the address as a number, so the buffer must hold length bytes and
        // live until send() returns.
        record.buffer = reinterpret_cast<uintptr_t>(buffer);
        return send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_DCMD, ctrlId, &record, sizeof record);
    }

    // At most count event records of every locale, of the class or above,
    // from a sequence number on, as the event list answers them; none when
    // it refuses.
    std::vector<ZR_EVT_RECORD> eventRecords(uint32_t ctrlId, uint32_t from, uint32_t count,
                                            int8_t eventClass = ZR_EVT_SELECT_LATEST)
    {
        std::vector<uint8_t> buffer(eventListSize(count), 0);
        // Two 32-bit words fill the first eight mailbox bytes: the starting sequence number, then
        // the selector of locale and class.
        uint32_t mailbox[2] = {from, makeEventSelector(ZR_EVT_LOCALE_ALL, eventClass)};
        std::vector<uint8_t> bytes(sizeof mailbox);
        std::memcpy(bytes.data(), mailbox, sizeof mailbox);
        std::vector<ZR_EVT_RECORD> records;
        if (dcmd(ctrlId, ZR_DCMD_CTRL_EVENT_GET, buffer.data(), static_cast<uint32_t>(buffer.size()),
                 HL_DIR_READ, bytes) != 0)
            return records;
        uint32_t listed = 0;
        std::memcpy(&listed, buffer.data() + offsetof(ZR_EVT_RECORD_LIST, count), sizeof listed);
        // Bounded by count as well as by the listed number, since the buffer has room for count
        // records and no more.
        for (uint32_t i = 0; i < listed && i < count; ++i) {
            ZR_EVT_RECORD record;
            // The size of a list of i records is also the offset of record i: record 0 starts at
            // eventListSize(0), right after the list's head. Copying avoids reading a record at an
            // unaligned address.
            std::memcpy(&record, buffer.data() + eventListSize(i), sizeof record);
            records.push_back(record);
        }
        return records;
    }

    // A CDB to a physical device (else a virtual drive) with a data area of
    // length bytes.
    ScsiAnswer scsi(uint32_t ctrlId, uint16_t target, const std::vector<uint8_t>& cdb, uint32_t length,
                    uint8_t direction = HL_DIR_READ, bool physical = true)
    {
        // One block holds the request and, directly behind it, the data area, so the size sent is
        // the sum of both.
        std::vector<uint8_t> record(sizeof(HlScsiRecord) + length, 0);
        HlScsiRecord header{};
        header.targetId = target;
        header.isPhysical = physical ? 1 : 0;
        header.direction = direction;
        header.cdbLength = static_cast<uint8_t>(cdb.size());
        std::memcpy(header.cdb, cdb.data(), cdb.size());
        header.dataLength = length;
        std::memcpy(record.data(), &header, sizeof header);
        uint32_t status = send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_SCSI, ctrlId, record.data(),
                               static_cast<uint32_t>(record.size()));
        // The answer is written into the same block, so the header is read again from there; the
        // local header still has the values sent.
        HlScsiRecord back;
        std::memcpy(&back, record.data(), sizeof back);
        // The data is the whole area of length bytes, whatever length was answered; bytes that
        // were not written stay zero on a read.
        return {status, back.scsiStatus, back.dataLength,
                std::vector<uint8_t>(record.begin() + sizeof(HlScsiRecord), record.end())};
    }

    LibEntry entry = nullptr;

private:
    void* handle = nullptr;
};

// A temporary directory holding the state file made from a fixture.
class StateDir {
public:
    explicit StateDir(const std::string& fixture = "")
    {
        // mkdtemp replaces the six X in place, so the path must be a writable string and is
        // complete only after the call.
        std::string pattern = std::filesystem::temp_directory_path() / "sim-XXXXXX";
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "no temporary directory";
        directory = pattern;
        statePath = directory + "/state.json";
        // Without a fixture no state file exists yet, and a test writes its own or puts another
        // kind of node at the path.
        if (!fixture.empty())
            std::filesystem::copy_file(fixture, statePath);
        // The environment belongs to the whole process: the StateDir made last decides the path,
        // so it must exist before the library's init().
        setenv("ARCADM_SIM_STATE", statePath.c_str(), 1);
        unsetenv("ARCADM_SIM_TRACE");
    }
    ~StateDir() { std::filesystem::remove_all(directory); }

    // Throws a parse error when the file is missing or is not valid JSON.
    nlohmann::json read() const { return nlohmann::json::parse(std::ifstream(statePath)); }
    // Replaces the whole file; the temporary stream closes at the end of the statement, so the
    // text is written out before a following init().
    void write(const nlohmann::json& state) const { std::ofstream(statePath) << state.dump(2); }

    std::string directory;
    std::string statePath;
};
