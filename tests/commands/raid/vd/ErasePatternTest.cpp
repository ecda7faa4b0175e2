// The erase patterns of a virtual-drive erase: eight binary digits at most,
// folded into a byte in order, anything else refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "commands/raid/vd/StartVdOpCp.h"

namespace {

struct PatternCase {
    const char* text;
    char which;
    const char* refusal;
    uint8_t value;
};

const PatternCase kPatterns[] = {
    {"10101010", 'A', "", 0xAA},
    {"11111111", 'A', "", 0xFF},
    {"00000001", 'B', "", 0x01},
    {"101", 'A', "", 0x05},
    {"", 'A', "", 0x00},
    {"101010101", 'A', "Erase pattern exceeds 8 bits", 0x77},
    {"12", 'A', "Invalid binary pattern A", 0x77},
    {"99999999", 'B', "Invalid binary pattern B", 0x77},
    {"1010101x", 'B', "Invalid binary pattern B", 0x77},
    // Too long is told before a wrong digit.
    {"222222222", 'A', "Erase pattern exceeds 8 bits", 0x77},
};

TEST(ErasePattern, FoldsBinaryDigitsAndRefusesTheRest)
{
    for (const PatternCase& c : kPatterns) {
        uint8_t value = 0x77;
        EXPECT_EQ(StartVdOpCp::foldPattern(c.text, c.which, &value), c.refusal) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

}  // namespace
