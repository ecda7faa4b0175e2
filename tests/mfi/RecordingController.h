// A RAID controller whose DCMDs are answered as a test scripts them and
// recorded as the library receives them (mailbox bytes the transport forces
// included), for the tests of the MFI data classes. An opcode the test does
// not script answers the firmware's invalid-command status. SMP requests
// go to the test's SMP answer; the other pass-through requests (and SMP
// ones when only that is scripted) are recorded as their library records and
// answered by one scripted function, else fail the same way.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "mfi/MfiData.h"
#include "model/RaidManager.h"
#include "records/hostlink/HlRecords.h"
#include "transport/CaptureDp.h"

// One DCMD as the library received it.
struct DcmdCall {
    uint32_t opcode = 0;
    uint8_t mbox[12] = {};
    uint32_t length = 0;
    uint8_t direction = 0;
    // The buffer's bytes as they went out, for requests that write.
    std::vector<uint8_t> sent;

    uint8_t mbox0() const { return mbox[0]; }
    uint32_t mboxWord(unsigned i) const
    {
        uint32_t v = 0;
        std::memcpy(&v, mbox + 4 * i, sizeof v);
        return v;
    }
};

// One pass-through request: its library command and its record's bytes as
// they went out.
struct PassThruCall {
    uint8_t command;
    std::vector<uint8_t> record;
};

class RecordingController {
public:
    // Fills the caller's buffer (length bytes) and returns the status.
    using Answer = std::function<uint32_t(const DcmdCall&, uint8_t* buffer)>;
    // Fills the response and returns the status of an SMP request to the
    // SAS address.
    using SmpAnswer = std::function<uint32_t(uint64_t sasAddress, const std::vector<uint8_t>& request,
                                             uint8_t* response, uint32_t responseLength)>;
    // Answers a pass-through request in its record (the data after its
    // header) and returns the status.
    using PassThruAnswer = std::function<uint32_t(uint8_t command, uint8_t* record, uint32_t size)>;

    RecordingController()
    {
        CaptureDp::answer() = [this](LibCommand& cmd) { return serve(cmd); };
    }
    // What was built over the controller goes with it: a later test's
    // controller may sit at the same address.
    ~RecordingController()
    {
        RaidManager::releaseAll();
        MfiData::release(controller());
        CaptureDp::answer() = nullptr;
    }

    RecordingController(const RecordingController&) = delete;
    RecordingController& operator=(const RecordingController&) = delete;

    Controller* controller() { return &capture.controller; }

    void on(uint32_t opcode, Answer answer) { answers[opcode] = std::move(answer); }
    void onSmp(SmpAnswer answer) { smpAnswer = std::move(answer); }
    size_t smpCount() const { return smpRequests; }
    void onPassThru(PassThruAnswer answer) { passThruAnswer = std::move(answer); }

    // Every request of the opcode gets a copy of the bytes, cut to its length.
    void reply(uint32_t opcode, std::vector<uint8_t> bytes, uint32_t status = 0)
    {
        on(opcode, [bytes = std::move(bytes), status](const DcmdCall& call, uint8_t* buffer) {
            if (buffer && !bytes.empty())
                std::memcpy(buffer, bytes.data(), call.length < bytes.size() ? call.length : bytes.size());
            return status;
        });
    }
    template <typename Record>
    void replyRecord(uint32_t opcode, const Record& record, uint32_t status = 0)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        reply(opcode, std::vector<uint8_t>(bytes, bytes + sizeof record), status);
    }
    // Requests without data that succeed.
    void accept(uint32_t opcode) { reply(opcode, {}); }

    // The next times requests of the opcode answer status without data; the
    // scripted answer serves the ones after.
    void fail(uint32_t opcode, uint32_t status, int times = 1)
    {
        failures[opcode].push_back({status, times});
    }

    const std::vector<DcmdCall>& calls() const { return record; }
    size_t count() const { return record.size(); }
    size_t count(uint32_t opcode) const
    {
        size_t n = 0;
        for (const DcmdCall& call : record)
            n += call.opcode == opcode;
        return n;
    }
    // The opcode's calls in order.
    std::vector<DcmdCall> callsOf(uint32_t opcode) const
    {
        std::vector<DcmdCall> list;
        for (const DcmdCall& call : record)
            if (call.opcode == opcode)
                list.push_back(call);
        return list;
    }
    // The opcode's last call; an empty one when there is none.
    DcmdCall last(uint32_t opcode) const
    {
        for (auto it = record.rbegin(); it != record.rend(); ++it)
            if (it->opcode == opcode)
                return *it;
        return {};
    }
    void forget() { record.clear(); }
    const std::vector<PassThruCall>& passThrus() const { return passThruRecord; }

    static constexpr uint32_t kInvalidCommand = 0x02;

private:
    uint32_t serveSmp(LibCommand& cmd)
    {
        ++smpRequests;
        if (!smpAnswer || !cmd.data || cmd.dataSize < sizeof(HlSmpRecord))
            return kInvalidCommand;
        auto* bytes = static_cast<uint8_t*>(cmd.data);
        HlSmpRecord header;
        std::memcpy(&header, bytes, sizeof header);
        if (cmd.dataSize < sizeof header + uint64_t{header.responseLength} + header.requestLength)
            return kInvalidCommand;
        uint8_t* response = bytes + sizeof header;
        std::vector<uint8_t> request(response + header.responseLength,
                                     response + header.responseLength + header.requestLength);
        return smpAnswer(header.sasAddress, request, response, header.responseLength);
    }

    uint32_t serve(LibCommand& cmd)
    {
        if (cmd.cmdType == HL_PASSTHRU_CMD_TYPE && cmd.cmd == HL_PASSTHRU_SMP &&
            (smpAnswer || !passThruAnswer))
            return serveSmp(cmd);
        if (cmd.cmdType == HL_PASSTHRU_CMD_TYPE && cmd.cmd != HL_PASSTHRU_DCMD && cmd.data) {
            auto* bytes = static_cast<uint8_t*>(cmd.data);
            passThruRecord.push_back({cmd.cmd, std::vector<uint8_t>(bytes, bytes + cmd.dataSize)});
            return passThruAnswer ? passThruAnswer(cmd.cmd, bytes, cmd.dataSize) : kInvalidCommand;
        }
        if (cmd.cmdType != HL_PASSTHRU_CMD_TYPE || cmd.cmd != HL_PASSTHRU_DCMD || !cmd.data ||
            cmd.dataSize < sizeof(HlDcmdRecord))
            return kInvalidCommand;
        HlDcmdRecord dcmd;
        std::memcpy(&dcmd, cmd.data, sizeof dcmd);
        uint64_t address = 0;
        std::memcpy(&address, static_cast<uint8_t*>(cmd.data) + offsetof(HlDcmdRecord, buffer),
                    sizeof address);
        auto* buffer = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
        DcmdCall call;
        call.opcode = dcmd.opcode;
        std::memcpy(call.mbox, dcmd.mbox, sizeof call.mbox);
        call.length = dcmd.dataLength;
        call.direction = dcmd.direction;
        if (buffer && directionWrites(dcmd.direction))
            call.sent.assign(buffer, buffer + dcmd.dataLength);
        record.push_back(call);

        auto failing = failures.find(call.opcode);
        if (failing != failures.end() && !failing->second.empty()) {
            auto& [status, times] = failing->second.front();
            uint32_t answer = status;
            if (--times == 0)
                failing->second.erase(failing->second.begin());
            return answer;
        }
        auto scripted = answers.find(call.opcode);
        if (scripted == answers.end())
            return kInvalidCommand;
        return scripted->second(call, dcmd.direction == HL_DIR_NONE ? nullptr : buffer);
    }

    CaptureController capture;
    std::map<uint32_t, Answer> answers;
    std::map<uint32_t, std::vector<std::pair<uint32_t, int>>> failures;
    SmpAnswer smpAnswer;
    size_t smpRequests = 0;
    std::vector<DcmdCall> record;
    PassThruAnswer passThruAnswer;
    std::vector<PassThruCall> passThruRecord;
};
