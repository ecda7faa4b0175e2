// The vendor VPD pages of the OEM's enclosures that the enclosure check
// reads: page 0x01 and page 0xC3, as far as the bytes it hands out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/scsi/ScsiData.h"

#pragma pack(push, 1)

struct OemEnclosureVpdPage01 {
    ScsiVpdPageHeader header;
    uint8_t reserved4;
    uint8_t b3[3];
    uint8_t b[8];
    uint8_t reserved16[10];
    uint8_t b6[6];
};

struct OemEnclosureVpdPageC3 {
    ScsiVpdPageHeader header;
    uint8_t reserved4[4];
    uint32_t w;
};

#pragma pack(pop)

static_assert(sizeof(OemEnclosureVpdPage01) == 32);
static_assert(offsetof(OemEnclosureVpdPage01, b3) == 5);
static_assert(offsetof(OemEnclosureVpdPage01, b) == 8);
static_assert(offsetof(OemEnclosureVpdPage01, b6) == 26);
static_assert(sizeof(OemEnclosureVpdPageC3) == 12);
static_assert(offsetof(OemEnclosureVpdPageC3, w) == 8);
