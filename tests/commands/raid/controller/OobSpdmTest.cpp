// The subject line of a signing request, and the flags an out-of-band set
// writes into Manufacturing Page 19.
#include <gtest/gtest.h>

#include "commands/raid/controller/SetShowOobCp.h"
#include "commands/raid/controller/SpdmSecurityCp.h"

namespace {

TEST(SpdmSubject, FirstLineWithoutBlanksAndLineEnds)
{
    std::string subject = normalizeSubject("  CN=abc \r\n");
    EXPECT_EQ(subject, "CN=abc");
    EXPECT_EQ(subject.size() + 1, 7u);  // the length sent counts the terminator
    EXPECT_EQ(normalizeSubject("\tO=x, CN=y\n"), "O=x, CN=y");
    EXPECT_EQ(normalizeSubject(""), "");
    EXPECT_EQ(normalizeSubject("\n"), "");
    EXPECT_EQ(normalizeSubject("CN=a\rrest"), "CN=a");
}

TEST(OobPage19, FlagsOfASet)
{
    constexpr uint32_t on = OobPageFlags::kEnabled;
    constexpr uint32_t spdm = OobPageFlags::kSpdm;
    constexpr uint32_t pldm = OobPageFlags::kPldm;
    constexpr uint32_t pcie = OobPageFlags::kPcie;
    struct Case {
        uint32_t flags;
        bool pcie;
        int spdm;
        int pldm;
        uint32_t expected;
    };
    const Case cases[] = {
        // Leaving I2C clears both protocols; none given stays cleared.
        {on | spdm | pldm, true, -1, -1, on | pcie},
        // Given ones are applied on PCIe.
        {on | spdm | pldm, true, 1, -1, on | pcie | spdm},
        {on | pcie | spdm, true, -1, 1, on | pcie | spdm | pldm},
        {on | pcie | spdm | pldm, true, 0, 0, on | pcie},
        // Leaving PCIe clears them; on I2C nothing given is applied.
        {on | pcie | spdm | pldm, false, 1, 1, on},
        {on | spdm, false, 0, -1, on | spdm},
        // Bits the set does not own stay.
        {on | 0x100u, true, -1, -1, on | 0x100u | pcie},
    };
    for (const Case& c : cases)
        EXPECT_EQ(oobFlagsForSet(c.flags, c.pcie, c.spdm, c.pldm), c.expected) << std::hex << c.flags;
}

}  // namespace
