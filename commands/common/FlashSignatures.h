// The signature words that open a controller firmware image component: the
// check words of the controllers this program serves. The file readers of
// the controller flash know the first 19; the in-memory readers all 22, the
// last of them the marker word of a signed image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mfi/ZrFlashImage.h"

constexpr uint32_t kFlashSignatures[] = {
    flashWord("ZRA0"), flashWord("ZRA1"), flashWord("ZRA2"), flashWord("ZRA3"), flashWord("ZRB0"),
    flashWord("ZRB1"), flashWord("ZRB2"), flashWord("ZRB3"), flashWord("ZRC0"), flashWord("ZRC1"),
    flashWord("ZRC2"), flashWord("ZRC3"), flashWord("ZRD0"), flashWord("ZRD1"), flashWord("ZRD2"),
    flashWord("ZRD3"), flashWord("ZRE0"), flashWord("ZRE1"), 0xEB000042u,       flashWord("ZRF0"),
    flashWord("ZRF1"), flashWord("ZSIG"),
};
constexpr size_t kFlashSignatureCount = sizeof kFlashSignatures / sizeof kFlashSignatures[0];
constexpr size_t kFileReaderSignatureCount = 19;
static_assert(kFlashSignatureCount == 22);

// The marker word a signed image starts with.
constexpr uint32_t kSignedImageMarker = kFlashSignatures[kFlashSignatureCount - 1];

// Whether the word is one of the first count signatures.
constexpr bool isFlashSignature(uint32_t word, size_t count = kFlashSignatureCount)
{
    for (size_t i = 0; i < count && i < kFlashSignatureCount; ++i)
        if (kFlashSignatures[i] == word)
            return true;
    return false;
}
