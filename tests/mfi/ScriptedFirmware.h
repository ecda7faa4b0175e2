// A scripted MFI firmware behind an in-process RAID controller: answers the
// DCMDs of the read path from records a test sets (controller information,
// drive and LD lists, drive information, configuration record, target-id
// lists), refuses what the test says, and records every DCMD with its
// mailbox, length and the data it carried. Also a builder of configuration
// records in either array layout.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "mfi/MfiData.h"
#include "model/RaidManager.h"
#include "records/hostlink/HlRecords.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrLdInfo.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrPdInfo.h"
#include "tests/transport/CaptureDp.h"

// Stands in for the firmware at the transport: while a ScriptedFirmware lives, commands captured
// by CaptureDp go to serve(), which decodes the DCMD, logs it as a SentDcmd and answers from the
// public fields. A test fills those fields before running the code under test and reads the log
// afterwards through sent(). A refusal takes precedence over a test's handler, and a handler over
// the scripted answer. ConfigBuilder is separate: its build() yields bytes that a test can store
// in config for the configuration read.
struct SentDcmd {
    uint32_t opcode;
    uint32_t mbox[3];
    uint32_t length;
    // The buffer as it was sent.
    std::vector<uint8_t> data;
    // Bytes count from the low end of each word: byte 5 is bits 8 to 15 of mbox[1].
    uint8_t mboxByte(unsigned i) const { return static_cast<uint8_t>(mbox[i / 4] >> (8 * (i % 4))); }
};

class ScriptedFirmware {
public:
    using Handler = std::function<uint32_t(const SentDcmd&, uint8_t* buffer)>;

    ScriptedFirmware()
    {
        std::memset(&ctrlInfo, 0, sizeof ctrlInfo);
        ctrlInfo.maxLds = 64;
        // The hook is reached through a static function and captures this object, so a second
        // instance alive at the same time would take over the commands of the first.
        CaptureDp::answer() = [this](LibCommand& cmd) { return serve(cmd); };
    }
    // What was built over the controller goes with it: a later test's
    // controller may sit at the same address.
    ~ScriptedFirmware()
    {
        // The controller is still alive here, because the member holding it is destroyed only
        // after this body ends.
        RaidManager::releaseAll();
        MfiData::release(controller());
        CaptureDp::answer() = nullptr;
    }
    // A copy would leave the installed hook pointing at the original object.
    ScriptedFirmware(const ScriptedFirmware&) = delete;
    ScriptedFirmware& operator=(const ScriptedFirmware&) = delete;

    Controller* controller() { return &capture.controller; }

    // A drive (type 0) or an enclosure's own device (type 0x0D) in the list.
    _ZR_PD_INFO& addDevice(uint16_t deviceId, uint16_t enclosure, uint8_t slot, uint16_t fwState,
                           uint8_t scsiType = 0)
    {
        ZR_PD_ADDRESS e{};
        e.deviceId = deviceId;
        e.enclDeviceId = enclosure;
        e.slotNumber = slot;
        e.scsiDevType = scsiType;
        pdList.push_back(e);
        // The reference returned stays valid while more devices are added, as map entries do not
        // move. Adding the same id again clears this entry but leaves two entries in pdList.
        _ZR_PD_INFO& info = pdInfo[deviceId];
        std::memset(&info, 0, sizeof info);
        info.deviceId = deviceId;
        info.enclDeviceId = enclosure;
        info.slotNumber = slot;
        info.fwState = fwState;
        info.deviceType = scsiType;
        // The same number as the default array size in ConfigBuilder; a test changes it through
        // the returned reference.
        info.coercedSize = 1000000;
        return info;
    }
    void addLd(uint8_t targetId, uint16_t seqNum, uint8_t state)
    {
        ZR_LD_LIST_ENTRY e{};
        e.targetId = targetId;
        e.seqNum = seqNum;
        e.state = state;
        ldList.push_back(e);
    }
    // Holds for each later DCMD of the opcode until the entry is removed from refusals. Refused
    // commands are still logged, so sent() can count the attempts.
    void refuse(uint32_t opcode, uint32_t status) { refusals[opcode] = status; }

    // Returns copies in the order sent, and an empty vector when the opcode was not used.
    std::vector<SentDcmd> sent(uint32_t opcode) const
    {
        std::vector<SentDcmd> out;
        for (const SentDcmd& d : log)
            if (d.opcode == opcode)
                out.push_back(d);
        return out;
    }

    ZR_CTRL_INFO ctrlInfo;
    std::vector<ZR_PD_ADDRESS> pdList;
    // The system-drive list answers these device ids of pdList.
    std::vector<uint16_t> systemDrives;
    std::map<uint16_t, _ZR_PD_INFO> pdInfo;
    std::vector<ZR_LD_LIST_ENTRY> ldList;
    // Left empty, the configuration read answers a zeroed header, a record with no arrays, LDs or
    // spares.
    std::vector<uint8_t> config;
    std::vector<uint8_t> pinnedIds;
    std::vector<uint8_t> peerIds;
    // Answers a test puts in place of the scripted ones.
    std::map<uint32_t, Handler> handlers;
    std::map<uint32_t, uint32_t> refusals;
    std::vector<SentDcmd> log;

private:
    // Copies no more than the caller's data length: a 16-byte answer to a request of 8 delivers
    // the first 8. When the request is longer, the rest of the buffer keeps what the caller put
    // there. Without a buffer the command still succeeds.
    static uint32_t copy(const SentDcmd& d, uint8_t* buffer, const void* answer, size_t size)
    {
        if (buffer)
            std::memcpy(buffer, answer, std::min<size_t>(size, d.length));
        return 0;
    }

    static std::vector<uint8_t> listOf(const std::vector<ZR_PD_ADDRESS>& entries)
    {
        std::vector<uint8_t> bytes(sizeof(ZR_PD_LIST) + entries.size() * sizeof(ZR_PD_ADDRESS));
        // The size field gives the length of the whole list, even when copy() then cuts the answer
        // to a shorter request.
        ZR_PD_LIST h{static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(entries.size())};
        std::memcpy(bytes.data(), &h, sizeof h);
        // An empty vector may return a null data(), which memcpy must not be given even for zero
        // bytes.
        if (!entries.empty())
            std::memcpy(bytes.data() + sizeof h, entries.data(), entries.size() * sizeof(ZR_PD_ADDRESS));
        return bytes;
    }

    static std::vector<uint8_t> idListOf(const std::vector<uint8_t>& ids)
    {
        // At least 16 bytes, zero filled, so a list without ids is still a full answer with a
        // count of 0.
        std::vector<uint8_t> bytes(std::max<size_t>(kZrTargetIdListHeaderSize + ids.size(), 16), 0);
        uint32_t count = static_cast<uint32_t>(ids.size());
        std::memcpy(bytes.data() + 4, &count, sizeof count);
        std::copy(ids.begin(), ids.end(), bytes.begin() + kZrTargetIdListHeaderSize);
        return bytes;
    }

    uint32_t serve(LibCommand& cmd)
    {
        // Other commands, and those without data, succeed without being logged.
        if (cmd.cmdType != HL_PASSTHRU_CMD_TYPE || cmd.cmd != 3 || !cmd.data)
            return 0;
        HlDcmdRecord record;
        std::memcpy(&record, cmd.data, sizeof record);
        // The record carries the buffer's address as a 64-bit number. It can be used directly as a
        // pointer because sender and script share one process.
        uint64_t address = 0;
        std::memcpy(&address, static_cast<uint8_t*>(cmd.data) + offsetof(HlDcmdRecord, buffer),
                    sizeof address);
        auto* buffer = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
        SentDcmd d{record.opcode, {record.mbox[0], record.mbox[1], record.mbox[2]}, record.dataLength, {}};
        // Taken before any answer is written, since the answer goes into this same buffer and
        // would replace what the caller sent.
        if (buffer)
            d.data.assign(buffer, buffer + record.dataLength);
        log.push_back(d);
        if (auto r = refusals.find(d.opcode); r != refusals.end())
            return r->second;
        if (auto h = handlers.find(d.opcode); h != handlers.end())
            return h->second(d, buffer);
        switch (d.opcode) {
        case ZR_DCMD_CTRL_GET_INFO:
            return copy(d, buffer, &ctrlInfo, sizeof ctrlInfo);
        case ZR_DCMD_PD_GET_LIST: {
            std::vector<uint8_t> bytes = listOf(pdList);
            return copy(d, buffer, bytes.data(), bytes.size());
        }
        case ZR_DCMD_PD_GET_SYSTEM_LIST: {
            // Keeps the order of pdList. An id in systemDrives that no device in pdList has adds
            // nothing.
            std::vector<ZR_PD_ADDRESS> entries;
            for (const ZR_PD_ADDRESS& e : pdList)
                if (std::find(systemDrives.begin(), systemDrives.end(), e.deviceId) != systemDrives.end())
                    entries.push_back(e);
            std::vector<uint8_t> bytes = listOf(entries);
            return copy(d, buffer, bytes.data(), bytes.size());
        }
        case ZR_DCMD_PD_GET_INFO: {
            // Only the low 16 bits select the device: a first mailbox word of 0x00050009 looks up
            // device 9. An unknown id fails with 0x0C.
            auto it = pdInfo.find(static_cast<uint16_t>(d.mbox[0] & 0xFFFF));
            return it == pdInfo.end() ? 0x0C : copy(d, buffer, &it->second, sizeof it->second);
        }
        case ZR_DCMD_LD_GET_LIST: {
            // The answer is the full fixed-size structure, with the entries after count left zero.
            ZR_LD_LIST list{};
            list.count = static_cast<uint32_t>(ldList.size());
            std::copy(ldList.begin(), ldList.end(), list.entries);
            return copy(d, buffer, &list, sizeof list);
        }
        case ZR_DCMD_CFG_READ: {
            std::vector<uint8_t> empty(kZrConfigHeaderSize, 0);
            const std::vector<uint8_t>& bytes = config.empty() ? empty : config;
            return copy(d, buffer, bytes.data(), bytes.size());
        }
        case ZR_DCMD_LD_TARGET_ID_QUERY: {
            // The first mailbox byte chooses the list: the pinned query gets pinnedIds, any other
            // value peerIds.
            std::vector<uint8_t> bytes =
                idListOf(d.mboxByte(0) == kTargetIdQueryPinned ? pinnedIds : peerIds);
            return copy(d, buffer, bytes.data(), bytes.size());
        }
        default:
            // An opcode without a script succeeds and leaves the buffer untouched, so a test that
            // needs data back must install a handler.
            return 0;
        }
    }

    CaptureController capture;
};

// Builds a configuration record: arrays, LDs with their spans, spares.
class ConfigBuilder {
public:
    struct SpanSpec {
        uint16_t ref;
        uint64_t start;
        uint64_t blocks;
    };

    ConfigBuilder& array(uint16_t ref, std::vector<uint16_t> drives, uint64_t size = 1000000)
    {
        arrays.push_back({ref, std::move(drives), size});
        return *this;
    }
    // depth: the span depth written, the span count unless given.
    ConfigBuilder& ld(uint8_t targetId, uint16_t seqNum, uint8_t prl, std::vector<SpanSpec> spans,
                      int depth = -1, uint8_t drivesPerSpan = 0)
    {
        lds.push_back({targetId, seqNum, prl, std::move(spans), depth, drivesPerSpan});
        return *this;
    }
    ConfigBuilder& spare(uint16_t deviceId, uint8_t type, std::vector<uint16_t> refs = {})
    {
        spares.push_back({deviceId, type, std::move(refs)});
        return *this;
    }

    // Writes header, arrays, LDs and spares back to back in the order they were added. The builder
    // is not changed, so one builder can produce both layouts.
    std::vector<uint8_t> build(bool extended) const
    {
        uint32_t arraySize = extended ? sizeof(ZR_ARRAY_EXT) : sizeof(ZR_ARRAY);
        uint32_t size = kZrConfigHeaderSize + arraySize * static_cast<uint32_t>(arrays.size()) +
                        sizeof(ZR_LD_CONFIG) * static_cast<uint32_t>(lds.size()) +
                        sizeof(ZR_SPARE) * static_cast<uint32_t>(spares.size());
        std::vector<uint8_t> bytes(size, 0);
        ZR_CONFIG_DATA h{};
        h.size = size;
        h.arrayCount = static_cast<uint16_t>(arrays.size());
        // Array entries differ in length between the two layouts, so the header carries the stride
        // that was used.
        h.arraySize = static_cast<uint16_t>(arraySize);
        h.logDrvCount = static_cast<uint16_t>(lds.size());
        h.logDrvSize = sizeof(ZR_LD_CONFIG);
        h.sparesCount = static_cast<uint16_t>(spares.size());
        h.sparesSize = sizeof(ZR_SPARE);
        std::memcpy(bytes.data(), &h, sizeof h);
        uint8_t* at = bytes.data() + kZrConfigHeaderSize;
        for (const ArraySpec& a : arrays) {
            if (extended) {
                auto* r = reinterpret_cast<ZR_ARRAY_EXT*>(at);
                r->size = a.size;
                r->driveCount = static_cast<uint16_t>(a.drives.size());
                r->arrayRef = a.ref;
                // The second member numbers the drives from 1 within each array: drives {4, 7} get
                // 1 and 2.
                for (size_t k = 0; k < a.drives.size(); ++k)
                    r->drives[k] = ZR_ARRAY_EXT_DRIVE{a.drives[k], static_cast<uint16_t>(k + 1), 0x18, {}};
            } else {
                auto* r = reinterpret_cast<ZR_ARRAY*>(at);
                r->size = a.size;
                r->driveCount = static_cast<uint8_t>(a.drives.size());
                r->arrayRef = a.ref;
                for (size_t k = 0; k < a.drives.size(); ++k)
                    r->drives[k] = ZR_ARRAY_DRIVE{a.drives[k], static_cast<uint16_t>(k + 1), 0x18, {}};
            }
            at += arraySize;
        }
        for (const LdSpec& l : lds) {
            auto* r = reinterpret_cast<ZR_LD_CONFIG*>(at);
            r->properties.ldRef.targetId = l.targetId;
            r->properties.ldRef.seqNum = l.seqNum;
            r->parameters.prl = l.prl;
            r->parameters.state = 3;
            r->parameters.drivesPerSpan = l.drivesPerSpan;
            // Any depth from 0 up is written as given, so a record can claim a depth its spans do
            // not match: two spans with depth 5 write 5 and fill two. The default of -1 writes 2.
            r->parameters.spanDepth =
                static_cast<uint8_t>(l.depth >= 0 ? l.depth : static_cast<int>(l.spans.size()));
            // Spans beyond kZrMaxSpans are dropped here, though the default depth above still
            // counts them.
            for (size_t j = 0; j < l.spans.size() && j < kZrMaxSpans; ++j)
                r->spans[j] = ZR_SPAN{l.spans[j].start, l.spans[j].blocks, l.spans[j].ref, {}};
            at += sizeof(ZR_LD_CONFIG);
        }
        for (const SpareSpec& s : spares) {
            auto* r = reinterpret_cast<ZR_SPARE*>(at);
            r->deviceId = s.deviceId;
            r->spareType = s.type;
            // Counts all references given, while the loop below stores at most kZrMaxSpareArrays
            // of them.
            r->arrayCount = static_cast<uint8_t>(s.refs.size());
            for (size_t k = 0; k < s.refs.size() && k < kZrMaxSpareArrays; ++k)
                r->arrayRef[k] = s.refs[k];
            at += sizeof(ZR_SPARE);
        }
        return bytes;
    }

private:
    struct ArraySpec {
        uint16_t ref;
        std::vector<uint16_t> drives;
        uint64_t size;
    };
    struct LdSpec {
        uint8_t targetId;
        uint16_t seqNum;
        uint8_t prl;
        std::vector<SpanSpec> spans;
        int depth;
        uint8_t drivesPerSpan;
    };
    struct SpareSpec {
        uint16_t deviceId;
        uint8_t type;
        std::vector<uint16_t> refs;
    };
    std::vector<ArraySpec> arrays;
    std::vector<LdSpec> lds;
    std::vector<SpareSpec> spares;
};
