// A test over the built simulator with a state file made from a fixture,
// and helpers that send DCMDs with their mailbox words and read records.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "HostlinkLibrary.h"
#include "records/mfi/ZrCtrlInfo.h"

class SimDcmdTest : public testing::Test {
protected:
    explicit SimDcmdTest(const std::string& fixture) : dir(fixture) {}

    void SetUp() override { ASSERT_EQ(lib.init(), 0u); }
    void TearDown() override { EXPECT_EQ(lib.close(), 0u); }

    // A DCMD with its mailbox words.
    uint32_t dcmd(uint32_t ctrl, uint32_t opcode, void* buffer, uint32_t length, uint8_t direction,
                  uint32_t mbox0 = 0, uint32_t mbox1 = 0, uint32_t mbox2 = 0)
    {
        HlDcmdRecord record{};
        record.dataLength = length;
        record.opcode = opcode;
        record.direction = direction;
        record.mbox[0] = mbox0;
        record.mbox[1] = mbox1;
        record.mbox[2] = mbox2;
        uint64_t address = reinterpret_cast<uintptr_t>(buffer);
        std::memcpy(reinterpret_cast<uint8_t*>(&record) + offsetof(HlDcmdRecord, buffer), &address,
                    sizeof address);
        return lib.send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_DCMD, ctrl, &record, sizeof record);
    }
    template <typename Record>
    uint32_t read(uint32_t ctrl, uint32_t opcode, Record* record, uint32_t mbox0 = 0, uint32_t mbox1 = 0,
                  uint32_t mbox2 = 0)
    {
        std::memset(record, 0, sizeof *record);
        return dcmd(ctrl, opcode, record, sizeof *record, HL_DIR_READ, mbox0, mbox1, mbox2);
    }
    template <typename Record>
    uint32_t write(uint32_t ctrl, uint32_t opcode, const Record& record, uint32_t mbox0 = 0)
    {
        Record copy = record;
        return dcmd(ctrl, opcode, &copy, sizeof copy, HL_DIR_WRITE, mbox0);
    }
    uint32_t command(uint32_t ctrl, uint32_t opcode, uint32_t mbox0 = 0, uint32_t mbox1 = 0,
                     uint32_t mbox2 = 0)
    {
        return dcmd(ctrl, opcode, nullptr, 0, HL_DIR_NONE, mbox0, mbox1, mbox2);
    }
    // Ends the session and starts a new one, as the next command would.
    void newSession()
    {
        ASSERT_EQ(lib.close(), 0u);
        ASSERT_EQ(lib.init(), 0u);
    }
    ZR_CTRL_INFO info(uint32_t ctrl)
    {
        ZR_CTRL_INFO record;
        EXPECT_EQ(read(ctrl, ZR_DCMD_CTRL_GET_INFO, &record), 0u);
        return record;
    }

    StateDir dir;
    HostlinkLibrary lib;
};
