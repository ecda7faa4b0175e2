// ZR_SAS_CONFIG_PAGE: a configuration page of the controller's SAS core in
// the MPI page format, behind a 31-byte request header; the one record is
// both the request and the answer. DCMD 0x07040000 carries the SAS pages,
// 0x01400100 the platform-security pages; the RAID controllers and the HBA
// library's DCMD emulation take the same record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mfi/ZrConfigPageRequests.h"
#include "records/mpi/MpiDevicePages.h"

// Actions of the page protocol.
constexpr uint8_t ZR_PAGE_ACTION_HEADER = 0;
constexpr uint8_t ZR_PAGE_ACTION_READ_CURRENT = 1;
constexpr uint8_t ZR_PAGE_ACTION_WRITE_CURRENT = 2;
constexpr uint8_t ZR_PAGE_ACTION_READ_DEFAULT = 3;
constexpr uint8_t ZR_PAGE_ACTION_WRITE_NVRAM = 4;
constexpr uint8_t ZR_PAGE_ACTION_READ_NVRAM = 6;

// Page types and extended page types.
constexpr uint8_t ZR_PAGE_TYPE_MANUFACTURING = 0x09;
constexpr uint8_t ZR_PAGE_TYPE_EXTENDED = 0x0F;
constexpr uint8_t ZR_EXT_PAGE_TYPE_SAS_PHY = 0x13;
constexpr uint8_t ZR_EXT_PAGE_TYPE_MFG_EXT = 0x1A;
constexpr uint8_t ZR_EXT_PAGE_TYPE_SECURITY = 0x1F;

#pragma pack(push, 1)

struct ZR_SAS_CONFIG_PAGE {
    uint8_t action;
    // 1 in the SAS page requests but the older PHY form's; 0 in the
    // platform-security requests.
    uint8_t flags;
    uint8_t reserved2[2];
    // In 32-bit words.
    uint16_t extPageLength;
    uint8_t extPageType;
    uint8_t reserved7[13];
    uint8_t pageVersion;
    uint8_t pageLength;
    uint8_t pageNumber;
    uint8_t pageType;
    uint32_t pageAddress;
    // 1: the PHYs from 8 on, in the older PHY page form.
    uint8_t phyGroup;
    uint8_t reserved29[2];
    // The page, from its own MpiPageHeader (records/mpi/MpiMessages.h) on.
    uint8_t data[1];
};

#pragma pack(pop)

constexpr uint32_t kZrConfigPageHeaderSize = offsetof(ZR_SAS_CONFIG_PAGE, data);

static_assert(kZrConfigPageHeaderSize == 31);
static_assert(sizeof(ZR_SAS_CONFIG_PAGE) == 32);
static_assert(offsetof(ZR_SAS_CONFIG_PAGE, flags) == 1);
static_assert(offsetof(ZR_SAS_CONFIG_PAGE, extPageLength) == 4);
static_assert(offsetof(ZR_SAS_CONFIG_PAGE, extPageType) == 6);
static_assert(offsetof(ZR_SAS_CONFIG_PAGE, pageVersion) == 20);
static_assert(offsetof(ZR_SAS_CONFIG_PAGE, pageLength) == 21);
static_assert(offsetof(ZR_SAS_CONFIG_PAGE, pageNumber) == 22);
static_assert(offsetof(ZR_SAS_CONFIG_PAGE, pageType) == 23);
static_assert(offsetof(ZR_SAS_CONFIG_PAGE, pageAddress) == 24);
static_assert(offsetof(ZR_SAS_CONFIG_PAGE, phyGroup) == 28);

// SAS PHY page 1 (MpiSasPhyPage1): the error counters of one PHY.
constexpr uint32_t kZrSasPhyPage1Size = sizeof(MpiSasPhyPage1);
constexpr uint8_t kZrSasPhyPage1Number = 1;
// The extended length the PHY page requests carry.
constexpr uint16_t kZrSasPhyPageExtLength = 28;

// Manufacturing page 8: 48 bytes, the entry count at 24, the first entry at
// 28; from the second entry on, 20 bytes each follow.
constexpr uint8_t kZrMfgPage8Number = 8;
constexpr uint32_t kZrMfgPage8Size = 48;
constexpr uint32_t kZrMfgPage8EntryCount = 24;
constexpr uint32_t kZrMfgPage8FirstEntry = 28;
constexpr uint32_t kZrMfgPage8EntrySize = 20;
static_assert(kZrMfgPage8FirstEntry + kZrMfgPage8EntrySize == kZrMfgPage8Size);

// The bytes of manufacturing page 8 with count entries.
constexpr uint32_t zrMfgPage8Size(uint32_t count)
{
    return count < 2 ? kZrMfgPage8Size : kZrMfgPage8Size + (count - 1) * kZrMfgPage8EntrySize;
}
