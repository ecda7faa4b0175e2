/*
 * Translates bit masks into comma-separated name lists. Each public function pairs the mask with
 * its own table, and one template walks the bits from the lowest up. Names are appended to the
 * caller's text, which is not cleared first, so a mask of 0 leaves it as it was.
 */
#include "base/TpmAlgorithmNames.h"

#include <iterator>

namespace {

// In these tables the position of a name is its bit number, so the order must not change.
constexpr const char* kAsymmetric[] = {"TPM_ALG_RSASSA_2048",         "TPM_ALG_RSAPSS_2048",
                                       "TPM_ALG_RSASSA_3072",         "TPM_ALG_RSAPSS_3072",
                                       "TPM_ALG_ECDSA_ECC_NIST_P256", "TPM_ALG_RSASSA_4096",
                                       "TPM_ALG_RSAPSS_4096",         "TPM_ALG_ECDSA_ECC_NIST_P384",
                                       "TPM_ALG_ECDSA_ECC_NIST_P521", "Unknown"};
constexpr const char* kHash[] = {"TPM_ALG_SHA_256",  "TPM_ALG_SHA_384",  "TPM_ALG_SHA_512",
                                 "TPM_ALG_SHA3_256", "TPM_ALG_SHA3_384", "TPM_ALG_SHA3_512",
                                 "Unknown",          "Unknown"};
// Bit 0 of a measurement mask is a raw bit stream, not a hash.
constexpr const char* kMeasurement[] = {"Raw Bit Stream",   "TPM_ALG_SHA_256",  "TPM_ALG_SHA_384",
                                        "TPM_ALG_SHA_512",  "TPM_ALG_SHA3_256", "TPM_ALG_SHA3_384",
                                        "TPM_ALG_SHA3_512", "Unknown"};

// N comes from the table itself, so mask bits beyond its last entry are ignored.
template <size_t N>
void appendNames(uint32_t mask, const char* const (&names)[N], std::string& text)
{
    bool first = true;
    for (size_t bit = 0; bit < N; ++bit) {
        // With the hash table, mask 0x5 gives "TPM_ALG_SHA_256, TPM_ALG_SHA_512".
        if (!(mask >> bit & 1))
            continue;
        if (!first)
            text += ", ";
        text += names[bit];
        first = false;
    }
}

}  // namespace

void getTpmAsymAlgoStr(uint32_t mask, std::string& text) { appendNames(mask, kAsymmetric, text); }

void getTpmHashAlgoStr(uint32_t mask, std::string& text) { appendNames(mask, kHash, text); }

void getTpmMeasAlgoStr(uint32_t mask, std::string& text) { appendNames(mask, kMeasurement, text); }
