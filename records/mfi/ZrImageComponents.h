// ZR_IMAGE_COMPONENT_LIST, a list of firmware image components (the active,
// pending or backup images), read in two passes: a first one of the header
// and one entry gives the count, a second one of the whole list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mfi/ZrCtrlInfo.h"

// Mailbox byte 0: one of the selectors below.
constexpr uint32_t ZR_DCMD_CTRL_IMAGE_COMPONENTS_GET = 0x010F0500;
constexpr uint8_t ZR_IMAGE_LIST_ACTIVE = 0;
constexpr uint8_t ZR_IMAGE_LIST_PENDING = 1;
constexpr uint8_t ZR_IMAGE_LIST_BACKUP = 2;

#pragma pack(push, 1)

struct ZR_IMAGE_COMPONENT_LIST {
    uint32_t size;
    uint32_t count;
    // count entries; the first pass holds room for one.
    ZR_IMAGE_COMPONENT component[1];
};

#pragma pack(pop)

static_assert(offsetof(ZR_IMAGE_COMPONENT_LIST, count) == 4);
static_assert(offsetof(ZR_IMAGE_COMPONENT_LIST, component) == 8);
// The length of the first pass.
static_assert(sizeof(ZR_IMAGE_COMPONENT_LIST) == 80);

constexpr uint32_t kZrImageListHeaderSize = offsetof(ZR_IMAGE_COMPONENT_LIST, component);

// The length of a list of n entries.
constexpr uint64_t imageListSize(uint64_t n)
{
    return kZrImageListHeaderSize + sizeof(ZR_IMAGE_COMPONENT) * n;
}
