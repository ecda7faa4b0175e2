// A scripted HBA library for the request layer's tests: it starts, keeps
// every request with copies of the bytes it carried (for a descriptor
// request also the buffer the descriptor names), and answers as the test
// says, writing into the caller's buffers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "commands/hba/common/ITUtils.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"
#include "transport/HostlinkItDp.h"

struct HbaRequest {
    LibCommand cmd;
    // What the request carried when it was sent.
    std::vector<uint8_t> data;
    // For 6/3: the buffer the descriptor names, as sent.
    std::vector<uint8_t> buffer;

    uint16_t deviceField() const
    {
        uint16_t v;
        std::memcpy(&v, cmd.cmdFields, sizeof v);
        return v;
    }
    uint8_t parameter() const { return cmd.cmdFields[8]; }
    uint32_t opcode() const { return word(data, 4); }
    uint8_t direction() const { return data.size() > 12 ? data[12] : 0; }
    static uint32_t word(const std::vector<uint8_t>& b, size_t at)
    {
        uint32_t v = 0;
        if (b.size() >= at + 4)
            std::memcpy(&v, b.data() + at, 4);
        return v;
    }
};

// The buffer a 6/3 request names, for an answer to write into.
inline uint8_t* descriptorBuffer(LibCommand& cmd)
{
    uint64_t address = 0;
    std::memcpy(&address, static_cast<uint8_t*>(cmd.data) + offsetof(HlDcmdRecord, buffer), sizeof address);
    return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
}
inline uint32_t descriptorLength(LibCommand& cmd)
{
    uint32_t length = 0;
    std::memcpy(&length, cmd.data, sizeof length);
    return length;
}

class HbaScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        requests().clear();
        answer() = nullptr;
        ITUtils::resetCommandCaches();
        setHbaLibraryEntryForTests(&entry);
    }
    void TearDown() override
    {
        setHbaLibraryEntryForTests(nullptr);
        answer() = nullptr;
    }

    static std::vector<HbaRequest>& requests()
    {
        static std::vector<HbaRequest> kept;
        return kept;
    }
    static std::function<uint32_t(LibCommand&)>& answer()
    {
        static std::function<uint32_t(LibCommand&)> fn;
        return fn;
    }
    // The requests sent to controllers (not the library's start).
    static std::vector<HbaRequest> sent()
    {
        std::vector<HbaRequest> out;
        for (const HbaRequest& r : requests())
            if (r.cmd.cmdType != HL_SYSTEM_CMD_TYPE)
                out.push_back(r);
        return out;
    }

    static constexpr uint8_t kKind = 15;
    static constexpr uint32_t kCtrl = 0x05000000;

private:
    static uint32_t entry(LibCommand* cmd)
    {
        if (cmd->cmdType == HL_SYSTEM_CMD_TYPE && cmd->cmd == HL_LIB_INIT)
            return 0;
        HbaRequest r{*cmd, {}, {}};
        if (cmd->data && cmd->dataSize)
            r.data.assign(static_cast<uint8_t*>(cmd->data), static_cast<uint8_t*>(cmd->data) + cmd->dataSize);
        if (cmd->cmdType == HL_PASSTHRU_CMD_TYPE && cmd->cmd == HL_PASSTHRU_DCMD && r.data.size() >= 36) {
            uint8_t* b = descriptorBuffer(*cmd);
            if (b)
                r.buffer.assign(b, b + descriptorLength(*cmd));
        }
        requests().push_back(r);
        return answer() ? answer()(*cmd) : 0;
    }
};
