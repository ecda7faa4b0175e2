// The drive addresses of translated events: the address argument of the
// inserted and removed records, the drive of a firmware-log entry, and
// the check that tells a zoned enclosure's second view from a real one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hba/library/HlDeviceCache.h"
#include "records/mfi/ZrEvent.h"

// The 24-byte address argument of an event record.
#pragma pack(push, 1)
struct HlEventPdAddress {
    uint16_t deviceId;
    uint16_t enclDeviceId;
    uint8_t enclIndex;
    uint8_t slot;
    uint8_t scsiDevType;
    uint8_t connectedPorts;
    uint64_t sasAddr[2];
};
// The arguments of the inserted and removed records' second record: the
// drive, then its address.
struct HlEventPdWithAddress {
    ZR_EVT_PD_ADDRESS pd;
    HlEventPdAddress address;
};
// The arguments of a drive's reset: the drive, then the reset's type.
struct HlEventPdReset {
    ZR_EVT_PD_ADDRESS pd;
    uint8_t resetType;
};
#pragma pack(pop)
static_assert(sizeof(HlEventPdAddress) == 24);
static_assert(offsetof(HlEventPdWithAddress, address) == 4);
static_assert(offsetof(HlEventPdReset, resetType) == 4);

// Fills the address argument from a drive entry: with Manufacturing Page 7
// naming receptacles, the enclosure's position and the receptacle of its
// connector; the ports of the drive's paths on controllers of at most 16
// ports.
void FillZrPdAddressArgs(HlEventPdAddress* address, uint32_t ctrlId, const ItPdInfo* entry);

// The drive argument (device id, enclosure index, slot) of a firmware-log
// entry's data: a device handle at 0, the firmware's enclosure index at 2
// and its slot at 3. Left zero when the handle maps to no target.
void FillDeviceAddress(uint32_t ctrlId, const uint8_t* data, uint8_t* argument);

// The library's enclosure index of the firmware's: the low byte of the
// enclosure entry with that index, 0xFF without one.
uint8_t HlLibraryEnclIndex(DeviceCache* cache, uint8_t firmwareIndex);

// 1 when an enclosure entry seen at insertion under another handle was
// seen under this one: the handle is a zoned enclosure's second view.
uint32_t isZonedEnclosureHandle(DeviceCache* cache, uint16_t enclHandle);

// The enclosure handle SAS Enclosure Page 0 gives for a handle; 0 when the
// page cannot be read or the enclosure is not managed.
uint16_t GetEnclosureIndex(uint32_t ctrlId, uint16_t enclHandle);
