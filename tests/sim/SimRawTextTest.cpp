// Texts the program writes are bytes, not always UTF-8: the simulator keeps
// them as they came and gives them back unchanged, across a new session too.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DefaultSimTest.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrLdInfo.h"

namespace {

// A logical drive's name is written and read through the controller's property commands, then
// checked in the JSON state and again after a new session. A JSON string must be valid UTF-8, so
// any other name is expected there as an object with a "hex" member.
constexpr uint32_t kCtrl = 0;

class SimRawText : public DefaultSimTest {
protected:
    // LD 0's properties, with the reference the simulator checks.
    uint32_t properties(uint32_t opcode, ZR_LD_PROPERTIES* p, uint8_t direction)
    {
        // Read from the state anew at each call, 0 if absent, and sent low byte first: 0x0102
        // becomes 02 01.
        uint16_t seqNum = controller()["virtualDrives"][0].value("seqNum", 0);
        std::vector<uint8_t> mailbox = {0, 0, static_cast<uint8_t>(seqNum),
                                        static_cast<uint8_t>(seqNum >> 8)};
        return lib.dcmd(kCtrl, opcode, p, sizeof *p, direction, mailbox);
    }
    std::string nameRead()
    {
        ZR_LD_PROPERTIES p{};
        EXPECT_EQ(properties(ZR_DCMD_LD_GET_PROPERTIES, &p, HL_DIR_READ), 0u);
        // A name that fills the field has no closing zero, so the length is bounded.
        return std::string(p.name, strnlen(p.name, sizeof p.name));
    }
    void nameWritten(const std::string& name)
    {
        ZR_LD_PROPERTIES p{};
        ASSERT_EQ(properties(ZR_DCMD_LD_GET_PROPERTIES, &p, HL_DIR_READ), 0u);
        // Without clearing, "ab" written over "data" would read back as "abta". The other
        // properties go back as they were read.
        std::memset(p.name, 0, sizeof p.name);
        std::memcpy(p.name, name.data(), name.size());
        ASSERT_EQ(properties(ZR_DCMD_LD_SET_PROPERTIES, &p, HL_DIR_WRITE), 0u);
    }
};

}  // namespace

TEST_F(SimRawText, ANameOfAnyBytesComesBackUnchanged)
{
    start();
    struct Case {
        const char* label;
        std::string name;
        bool plain;
    };
    // The cut sequence is the euro sign without its last byte, the overlong one a slash in two
    // bytes, the surrogate U+D800.
    const Case cases[] = {
        {"ascii", "data", true},
        {"utf-8", "caf\xC3\xA9 \xE2\x82\xAC", true},
        {"lone continuation", "ab\x80", false},
        {"cut sequence", "\xE2\x82", false},
        {"overlong", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"high bytes", "\xFF\xFE\x01\x7F", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        nameWritten(c.name);
        EXPECT_EQ(nameRead(), c.name);
        nlohmann::json stored = controller()["virtualDrives"][0]["name"];
        if (c.plain)
            EXPECT_EQ(stored, c.name);
        else
            EXPECT_TRUE(stored.is_object() && stored.contains("hex")) << stored.dump();
        // The next run reads it from the file.
        ASSERT_EQ(lib.close(), 0u);
        ASSERT_EQ(lib.init(), 0u);
        EXPECT_EQ(nameRead(), c.name);
    }
}

TEST_F(SimRawText, ATopologyMayWriteATextAsHex)
{
    start([](nlohmann::json& c) { c["virtualDrives"][0]["name"] = {{"hex", "41ff42"}}; });
    // The literal is split because B is a hex digit and would otherwise join the \xFF escape.
    EXPECT_EQ(nameRead(), std::string("A\xFF"
                                      "B"));
}
