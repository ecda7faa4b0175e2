// IOC Facts, Port Facts and the named configuration page readers, each of
// which knows its page's identity and nominal size; the IO Unit page
// writer used before drive firmware downloads; IOCStatus texts and chip
// stepping names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mpi/MpiMessages.h"

#pragma pack(push, 1)
// The device selector of the page readers and SCSI commands.
struct DevSel {
    uint32_t ctrlId;
    uint8_t reserved4;
    uint16_t targetId;
    uint16_t handle;
    uint8_t reserved9[2];
    uint8_t phyNumber;
    // 0: the device after the handle; otherwise the device with it.
    uint8_t form;
    uint8_t reserved13[3];
};
#pragma pack(pop)
static_assert(sizeof(DevSel) == 16);
static_assert(offsetof(DevSel, targetId) == 5);
static_assert(offsetof(DevSel, handle) == 7);
static_assert(offsetof(DevSel, phyNumber) == 11);
static_assert(offsetof(DevSel, form) == 12);

// A page by its identity and nominal size, read with its action.
struct HlPageIdentity {
    uint8_t type;
    uint8_t extType;
    uint8_t number;
    uint32_t nominal;
    uint8_t action;
};
// Reads into the caller's heap buffer, which may come back larger; on a
// failure it is handed back only with handBackOnFailure.
uint32_t HlReadPage(uint32_t ctrlId, const HlPageIdentity& id, uint32_t pageAddress, uint8_t** page,
                    bool handBackOnFailure = true, uint32_t* size = nullptr);

uint32_t GetIOCFacts(uint32_t ctrlId, MpiIocFactsReply* reply);
uint32_t GetPortFacts(uint32_t ctrlId, MpiPortFactsReply* reply);

// Each reader takes a heap buffer of at least the page's nominal size and
// hands back the buffer that holds the page (a larger one when the page is
// longer); the caller frees whatever the pointer holds.
uint32_t GetIOCPage0(uint32_t ctrlId, uint8_t** page);
uint32_t GetManufacturingPage0(uint32_t ctrlId, uint8_t** page);
uint32_t GetManufacturingPage5(uint32_t ctrlId, uint8_t** page);
// size, when given, receives the page's length.
uint32_t GetManufacturingPage7(uint32_t ctrlId, uint8_t** page, uint8_t action, uint32_t* size = nullptr);
uint32_t GetManufacturingPage9(uint32_t ctrlId, uint8_t** page);
uint32_t GetManufacturingPage30(uint32_t ctrlId, uint8_t** page);
uint32_t GetIoUnitPage0(uint32_t ctrlId, uint8_t** page);
uint32_t GetIoUnitPage7(uint32_t ctrlId, uint8_t** page);
uint32_t GetIoUnitPage11(uint32_t ctrlId, uint8_t** page);
uint32_t GetIoUnitPage12(uint32_t ctrlId, uint8_t** page);
uint32_t GetSasIOUnitPage0(const DevSel* address, uint8_t** page);
uint32_t GetSasIOUnitPage1(const DevSel* address, uint8_t** page);
// These two hand the buffer back only on success.
uint32_t GetPcieIOUnitPage0(const DevSel* address, uint8_t** page);
uint32_t GetPcieIOUnitPage1(const DevSel* address, uint8_t** page);
uint32_t GetSASPhyPage0(const DevSel* address, uint8_t** page);
uint32_t GetSASPhyPage1(const DevSel* address, uint8_t** page);
uint32_t GetIOCExtMfgPage49(uint32_t ctrlId, uint8_t** page);
uint32_t GetEKMHelperExtendedPage(uint32_t ctrlId, uint8_t** page, uint8_t pageNumber);
uint32_t GetSecurityPage0(uint32_t ctrlId, uint8_t** page, uint8_t slotGroup, uint8_t slot);

// Nominal sizes the callers allocate.
constexpr uint32_t HL_IOC_PAGE0_SIZE = 28;
constexpr uint32_t HL_MFG_PAGE0_SIZE = 76;
constexpr uint32_t HL_MFG_PAGE5_SIZE = 32;
constexpr uint32_t HL_MFG_PAGE7_SIZE = 64;
constexpr uint32_t HL_MFG_PAGE9_SIZE = 356;
constexpr uint32_t HL_IO_UNIT_PAGE0_SIZE = 20;
constexpr uint32_t HL_IO_UNIT_PAGE7_SIZE = 40;
constexpr uint32_t HL_IO_UNIT_PAGE11_SIZE = 48;
constexpr uint32_t HL_IO_UNIT_PAGE12_SIZE = 88;
constexpr uint32_t HL_SAS_IO_UNIT_PAGE1_SIZE = 32;
constexpr uint32_t HL_EXT_MFG_PAGE49_SIZE = 16;
constexpr uint32_t HL_EKM_HELPER_PAGE_SIZE = 16;

uint32_t SetIOUnitPage1(const DevSel* address, uint8_t* page);

// The empty text for a code without one.
const char* IOCStatusToString(uint32_t masked);
// Two characters, not terminated.
uint32_t GetChipName(uint16_t deviceId, uint8_t revisionId, char* name);
