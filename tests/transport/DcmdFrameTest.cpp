// The DCMD frame: lengths and directions from the opcode tables, the forced
// mailbox bytes, and the frame layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "CaptureDp.h"
#include "transport/DcmdMfiDpParams.h"
#include "transport/MfiFrame.h"

namespace {

// Builds request parameter objects without sending them and checks the length, the direction flags
// and the mailbox words that each opcode gives them. Most checks are made twice, through the
// getters and at byte offsets of the 64-byte frame, since the two can differ for private opcodes.
// Two parameterised suites walk the opcode tables, and single tests cover the fixed layout, the
// 64-bit mailbox form, the private table and the bounds of the frame's setters.
const uint8_t* frameOf(MfiDpParams& p) { return p.getFrame()->bytes(); }

// The first three fields are the input; length, flags and fits are what the parameters must derive
// from them.
struct LengthCase {
    uint32_t opcode;
    uint32_t bufferSize;  // 0: no buffer
    uint32_t requested;
    uint32_t length;
    uint16_t flags;
    bool fits;
};

// GoogleTest finds this by argument-dependent lookup and prints the opcode in a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const LengthCase& c, std::ostream* os) { *os << std::hex << c.opcode; }

class DcmdLength : public testing::TestWithParam<LengthCase> {};

TEST_P(DcmdLength, FrameCarriesTableLengthAndDirection)
{
    const LengthCase& c = GetParam();
    std::vector<uint8_t> buffer(c.bufferSize);
    // An empty vector's data() need not be null, so a case without a buffer passes null
    // explicitly.
    DcmdMfiDpParams p(c.opcode, 0u, 0u, 0u, c.bufferSize ? buffer.data() : nullptr, c.bufferSize, c.requested,
                      0, 0);
    EXPECT_EQ(p.getDataLength(), c.length);
    EXPECT_EQ(p.getFrameFlags(), c.flags);
    // The length is stored twice in the frame, at offsets 20 and 48, and the two must agree.
    EXPECT_EQ(u32At(frameOf(p), 20), c.length);
    EXPECT_EQ(u32At(frameOf(p), 48), c.length);
    EXPECT_EQ(u16At(frameOf(p), 16), c.flags);
    // The buffer is measured against the derived length, not the requested one: 100 bytes do not
    // hold the fixed 512 even when 100 are asked. Without a data phase the length does not matter,
    // so opcode 0x011A0200 with length 1 fits with no buffer.
    EXPECT_EQ(p.fitsBuffer(), c.fits);
}

// The flags share 0x07, which stands alone when there is no data phase. The read direction adds
// 0x10, giving 0x17; other rows add 0x08 for 0x0F, or both bits for 0x1F. Where the caller's
// length counts, a request of 0 falls back to the buffer size: 80 with 0 asked gives 80, and 80
// with 100 asked gives 100, which no longer fits.
INSTANTIATE_TEST_SUITE_P(
    Table, DcmdLength,
    testing::Values(
        // A fixed length whatever is asked, refused when the buffer is smaller.
        LengthCase{0x02020000, 512, 0, 512, 0x17, true}, LengthCase{0x02020000, 512, 100, 512, 0x17, true},
        LengthCase{0x02020000, 100, 100, 512, 0x17, false},
        LengthCase{0x02020000, 4096, 4096, 512, 0x17, true},
        LengthCase{0x01010000, 2488, 0, 2488, 0x17, true}, LengthCase{0x01010000, 2000, 0, 2488, 0x17, false},
        LengthCase{0x01010000, 0, 0, 2488, 0x17, false},
        // A default length unless one is asked; the buffer holds what is sent.
        LengthCase{0x01020100, 64, 0, 64, 0x17, true}, LengthCase{0x01020100, 128, 128, 128, 0x17, true},
        LengthCase{0x01020100, 64, 128, 128, 0x17, false}, LengthCase{0x01020100, 32, 0, 64, 0x17, false},
        LengthCase{0x01020200, 64, 0, 64, 0x0F, true}, LengthCase{0x04010000, 872, 0, 872, 0x17, true},
        LengthCase{0x010F0600, 24, 0, 24, 0x1F, true}, LengthCase{0x0C060000, 16, 0, 16, 0x0F, true},
        // No data phase: no buffer needed.
        LengthCase{0x03040010, 0, 0, 0, 0x07, true}, LengthCase{0x01030200, 0, 0, 0, 0x07, true},
        LengthCase{0x011A0200, 0, 0, 1, 0x07, true},
        // 65535 marks a length the table does not know: the caller's.
        LengthCase{0x010E0202, 80, 80, 80, 0x0F, true}, LengthCase{0x010E0202, 80, 0, 80, 0x0F, true},
        LengthCase{0x010E0202, 80, 100, 100, 0x0F, false}, LengthCase{0x01190300, 512, 0, 512, 0x17, true},
        LengthCase{0x01180100, 0, 0, 0, 0x07, true},
        // Not listed: the unknown length and the read direction.
        LengthCase{0x01FF0000, 8, 0, 0xFFFF, 0x17, false},
        LengthCase{0x01FF0000, 8, 10, 0xFFFF, 0x17, false}),
    [](const testing::TestParamInfo<LengthCase>& info) {
        // Opcodes repeat in the table, so all three inputs go into the name to keep it unique. The
        // longest possible name has 41 characters and fits with its terminator.
        char name[48];
        std::snprintf(name, sizeof name, "Op%08XBuffer%uAsked%u", info.param.opcode, info.param.bufferSize,
                      info.param.requested);
        return std::string(name);
    });

struct ForcedCase {
    uint32_t opcode;
    // Index from 0 to 11 of the mailbox byte that the opcode forces to 1, or -1 when it forces
    // none.
    int byte;
};

void PrintTo(const ForcedCase& c, std::ostream* os) { *os << std::hex << c.opcode; }

class DcmdMailbox : public testing::TestWithParam<ForcedCase> {};

TEST_P(DcmdMailbox, ForcedByteIsOneAndTheRestIsKept)
{
    const ForcedCase& c = GetParam();
    // The 0xAA filling makes any other changed byte visible, which zeros would not.
    DcmdMfiDpParams p(c.opcode, 0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu, nullptr, 0, 0, 0, 0);
    uint8_t mbox[12];
    uint32_t words[3] = {p.getMboxWord0(), p.getMboxWord1(), p.getMboxWord2()};
    // Copying the three words in memory order numbers the bytes as the frame does: byte 4 is the
    // first byte of the second word.
    std::memcpy(mbox, words, sizeof mbox);
    // With -1 no index matches, so all twelve bytes must still be 0xAA.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(mbox[i], i == c.byte ? 1 : 0xAA) << "mailbox byte " << i;
    EXPECT_EQ(std::memcmp(frameOf(p) + 28, mbox, sizeof mbox), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, DcmdMailbox,
                         testing::Values(ForcedCase{0x03010000, 0}, ForcedCase{0x04070000, 0},
                                         ForcedCase{0x04030000, 1}, ForcedCase{0x04060500, 1},
                                         ForcedCase{0x01170600, 2}, ForcedCase{0x030D0100, 2},
                                         ForcedCase{0x03040010, 4}, ForcedCase{0x03100300, 4},
                                         ForcedCase{0x03090000, 5}, ForcedCase{0x02020000, -1}),
                         [](const testing::TestParamInfo<ForcedCase>& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "Op%08X", info.param.opcode);
                             return std::string(name);
                         });

TEST(DcmdFrame, LayoutOfControllerInformationRequest)
{
    // Left unfilled, since only its address and size are used. 2488 is the fixed length of this
    // opcode.
    uint8_t buffer[2488];
    DcmdMfiDpParams p(0x01010000, 0u, 0u, 0u, buffer, sizeof buffer, 0, 0, 0);
    const uint8_t* f = frameOf(p);
    // The frame must start on a 256-byte boundary, and below it carries its own address at offset
    // 8.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(f) % 256, 0u);
    EXPECT_EQ(f[0], 5);
    EXPECT_EQ(f[2], 0xFF);
    EXPECT_EQ(f[7], 1);
    EXPECT_EQ(u64At(f, 8), p.getFrame()->getAddress());
    EXPECT_EQ(u16At(f, 18), 0);
    EXPECT_EQ(u32At(f, 24), 0x01010000u);
    // The mailbox words passed were all 0; this 1 is the byte forced by the opcode.
    EXPECT_EQ(f[28], 1);
    EXPECT_EQ(u64At(f, 40), reinterpret_cast<uintptr_t>(buffer));
    // Bytes without a field must stay zero, as must the tail after the second length, which ends
    // at offset 52.
    for (int i : {1, 3, 4, 5, 6})
        EXPECT_EQ(f[i], 0) << i;
    for (int i = 52; i < 64; ++i)
        EXPECT_EQ(f[i], 0) << i;
}

TEST(DcmdFrame, SixtyFourBitMailboxPutsWordZeroInTheLowHalf)
{
    // The 64-bit value fills two words: its low half 0x22220005 becomes word 0 and its high half
    // 0x11111111 word 1. The next argument moves on to word 2.
    DcmdMfiDpParams p(0x02020000, uint64_t{0x1111111122220005}, 0x33333333u, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(p.getMboxWord0(), 0x22220005u);
    EXPECT_EQ(p.getMboxWord1(), 0x11111111u);
    EXPECT_EQ(p.getMboxWord2(), 0x33333333u);
}

TEST(DcmdFrame, PrivateOpcodeOverwritesLengthsButKeepsStandardFlags)
{
    uint8_t buffer[8];
    DcmdMfiDpPrvParams p(0x010E0182, 0u, 0u, 0u, buffer, sizeof buffer, 0, 0, 0);
    const uint8_t* f = frameOf(p);
    EXPECT_EQ(u32At(f, 20), 8u);
    EXPECT_EQ(u32At(f, 48), 8u);
    // The getter reports the private table's flags while the frame keeps 0x17, which is also what
    // the standard table gives an unlisted opcode. Code that reads one must not expect the other.
    EXPECT_EQ(p.getFrameFlags(), 0x09);
    EXPECT_EQ(u16At(f, 16), 0x17);
}

TEST(DcmdFrame, PrivateTableLengths)
{
    DcmdMfiDpPrvParams oem(0x010E8481, 0u, 0u, 0u, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(oem.getDataLength(), 24u);
    EXPECT_EQ(oem.getFrameFlags(), 0x11);
    // The first opcode has a fixed length of 24, while this one takes the 300 requested.
    DcmdMfiDpPrvParams requested(0x010EE101, 0u, 0u, 0u, nullptr, 0, 300, 0, 0);
    EXPECT_EQ(requested.getDataLength(), 300u);
    EXPECT_EQ(requested.getFrameFlags(), 0x09);
    DcmdMfiDpPrvParams none(0x0305E100, 0u, 0u, 0u, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(none.getFrameFlags(), 0x01);
    EXPECT_TRUE(none.isOpcodeKnown());
    // This opcode is in the standard table but not in the private one, so here it counts as
    // unknown and gets the marker length 0xFFFF.
    DcmdMfiDpPrvParams unknown(0x01010000, 0u, 0u, 0u, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(unknown.getDataLength(), 0xFFFFu);
    EXPECT_FALSE(unknown.isOpcodeKnown());
}

TEST(MfiFrame, MisplacedStoresChangeNothing)
{
    MfiFrame frame;
    // Each of the three stores breaks one rule: offset 5 is odd, 64 lies past the end, and 44
    // would fit but is no multiple of 8. Such stores are ignored without an error, and only the
    // byte at 63, the last valid offset, is written.
    frame.setU16(5, 0xFFFF);
    frame.setU32(64, 0xFFFFFFFF);
    frame.setU64(44, ~0ull);
    frame.setU8(63, 0x5A);
    for (int i = 0; i < 63; ++i)
        EXPECT_EQ(frame.bytes()[i], 0) << i;
    EXPECT_EQ(frame.bytes()[63], 0x5A);
}

}  // namespace
