// The saved-configuration file: built from the records the controller
// answered, and taken apart again with its length, signature, checksum and
// section sizes checked, so that nothing of a broken or changed file reaches
// a controller.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/mfi/ZrSavedConfig.h"

class SavedConfigFile {
public:
    // The negation of the 32-bit sum of the record's first size / 4 words.
    static uint32_t checksum(const uint8_t* record, uint32_t size);
    // The whole file; a list of size 0 is none.
    static std::vector<uint8_t> build(const uint8_t* record, uint32_t configSize, const uint8_t* properties,
                                      const uint8_t* list, uint32_t listSize);

    // Takes the file apart: -1 for a file whose length is not its total
    // length field, whose signature is not the text, whose record is below
    // a header, does not fit or has another size field or sum, or whose
    // target-id list cannot hold its own count.
    int parse(const std::vector<uint8_t>& file);

    std::vector<uint8_t> config;
    std::array<uint8_t, kZrSavedConfigPropertiesSize> properties{};
    // Empty: the file has none.
    std::vector<uint8_t> list;
};
