// The TTY read loop of the terminal log over a scripted firmware, and the
// dequeue log's data length.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/raid/controller/DeqLgCp.h"
#include "commands/raid/controller/TtyLogRead.h"
#include "tests/mfi/ScriptedFirmware.h"

namespace {

// Answers each read with the next count of the list, the text a run of the
// chunk's own letter.
std::vector<std::string> readWithCounts(ScriptedFirmware& fw, const std::vector<uint32_t>& counts,
                                        int* status)
{
    // Shared with the handler by reference, so each read takes the next count. Reads past the list
    // answer 0, which keeps the loop finite.
    size_t next = 0;
    // The chunk as the fake fills it: a 32-bit count at byte 4 and the text from byte 8, which
    // leaves 1024 - 8 = 1016 bytes of text.
    fw.handlers[ZR_DCMD_CTRL_TTY_READ] = [&](const SentDcmd& d, uint8_t* buffer) -> uint32_t {
        uint32_t count = next < counts.size() ? counts[next] : 0;
        std::memcpy(buffer + 4, &count, sizeof count);
        // Capped at 1016, or a claimed count of 5000 would write past the 1024-byte buffer.
        std::memset(buffer + 8, 'a' + static_cast<int>(next), std::min<uint32_t>(count, 1016));
        ++next;
        return d.length == 1024 ? 0 : 3;
    };
    std::vector<std::string> texts;
    *status = readTermLog(fw.controller(), [&](const char* text) { texts.emplace_back(text); });
    return texts;
}

// The start offset of each read in the order sent, taken from mbox[0]; mbox[1] must stay 0.
std::vector<uint32_t> offsets(const ScriptedFirmware& fw)
{
    std::vector<uint32_t> out;
    for (const SentDcmd& d : fw.sent(ZR_DCMD_CTRL_TTY_READ)) {
        EXPECT_EQ(d.mbox[1], 0u);
        EXPECT_EQ(d.length, 1024u);
        out.push_back(d.mbox[0]);
    }
    return out;
}

TEST(TermLogRead, AFullChunkIsFollowedByAnotherAndAShortOneIsTheLast)
{
    ScriptedFirmware fw;
    int status = -9;
    std::vector<std::string> texts = readWithCounts(fw, {1016, 1015}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(offsets(fw), (std::vector<uint32_t>{0, 1016}));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], std::string(1016, 'a'));
    EXPECT_EQ(texts[1], std::string(1015, 'b'));

    ScriptedFirmware again;
    // A second full chunk does not tell whether the log ended, so a third read goes out at 2032
    // and its count of 0 stops the loop.
    readWithCounts(again, {1016, 1016, 0}, &status);
    EXPECT_EQ(offsets(again), (std::vector<uint32_t>{0, 1016, 2032}));
}

TEST(TermLogRead, ACountPastTheChunkAdvancesOneChunkAndAFailedReadEndsTheLoop)
{
    ScriptedFirmware fw;
    int status = -9;
    // 5000 moves the offset by 1016 only; the count of 3 that follows is short and ends the loop.
    readWithCounts(fw, {5000, 3}, &status);
    EXPECT_EQ(offsets(fw), (std::vector<uint32_t>{0, 1016}));

    ScriptedFirmware failing;
    // The refusal must win over the handler that readWithCounts installs afterwards: its status
    // comes back and no text is delivered.
    failing.refuse(ZR_DCMD_CTRL_TTY_READ, 0x02);
    std::vector<std::string> texts = readWithCounts(failing, {1016}, &status);
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(texts.empty());
}

TEST(DequeueLogLength, BasePlusElementsInSixtyFourBits)
{
    struct Case {
        uint32_t base;
        uint32_t element;
        uint8_t count;
        uint64_t length;
    };
    // 16 + 8 * 3 = 40. The last two rows exceed 32 bits: 1 + 0x10000000 * 16 is 0x100000001, which
    // 32-bit arithmetic would cut to 1.
    const Case cases[] = {
        {100, 8, 0, 100},
        {16, 8, 3, 40},
        {0, 0, 0, 0},
        {0xFFFFFFFF, 0xFFFFFFFF, 255, 0xFFFFFFFFull + 0xFFFFFFFFull * 255},
        {1, 0x10000000, 16, 1 + 0x100000000ull},
    };
    for (const Case& c : cases) {
        ZR_DEQUEUE_LOG_HEADER header{};
        header.baseLength = c.base;
        header.elementLength = c.element;
        header.elementCount = c.count;
        uint8_t bytes[sizeof header];
        std::memcpy(bytes, &header, sizeof header);
        EXPECT_EQ(DeqLgCp::dataLength(bytes), c.length) << c.base << " " << c.element << " " << int(c.count);
    }
    EXPECT_EQ(DeqLgCp::kMaxData, 16u * 1024 * 1024);
}

}  // namespace
