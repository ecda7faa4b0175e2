#include <gtest/gtest.h>

#include "base/TpmAlgorithmNames.h"

namespace {

struct NameCase {
    void (*names)(uint32_t, std::string&);
    uint32_t mask;
    const char* expected;
};

TEST(TpmAlgorithmNames, SetBitsLowestFirstAndBitsBeyondTheTableIgnored)
{
    const NameCase cases[] = {
        {getTpmMeasAlgoStr, 0x06, "TPM_ALG_SHA_256, TPM_ALG_SHA_384"},
        {getTpmAsymAlgoStr, 0x10, "TPM_ALG_ECDSA_ECC_NIST_P256"},
        {getTpmHashAlgoStr, 0x01, "TPM_ALG_SHA_256"},
        {getTpmAsymAlgoStr, 0x300, "TPM_ALG_ECDSA_ECC_NIST_P521, Unknown"},
        {getTpmAsymAlgoStr, 0x400, ""},
        {getTpmHashAlgoStr, 0xC0, "Unknown, Unknown"},
        {getTpmHashAlgoStr, 0x100, ""},
        {getTpmMeasAlgoStr, 0x81, "Raw Bit Stream, Unknown"},
        {getTpmMeasAlgoStr, 0, ""},
    };
    for (const NameCase& c : cases) {
        std::string text;
        c.names(c.mask, text);
        EXPECT_EQ(text, c.expected) << "mask " << c.mask;
    }
}

}  // namespace
