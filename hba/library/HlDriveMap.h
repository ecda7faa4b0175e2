// The host's side of the drives behind an HBA: the map from each drive to
// the host's storage device (request 1,21), adapter rescans, device nodes
// of device UIDs, the host's SCSI disks and the "/proc/scsi/scsi" writers.
#pragma once

#include <cstdint>

#include "records/hostlink/HlRecords.h"

// 0, 0x800A, 0x8015, 0x801C (a drive the host does not see), or
// 0xFFFFFFFF when the platform could not be asked.
uint32_t GetDriveMapInfoFunc(uint32_t ctrlId, void* answer);
uint32_t Rescan(uint32_t ctrlId);
// destination receives the device node's name; 0, 0x800B or -1.
int map_deviceUID_to_device_node(const char* uid, char* destination, size_t size);

// Device numbers 0 to 701 name "/dev/sd" disks "a" to "zz".
uint32_t get_os_device_name_from_device_number(uint32_t number, char* name, size_t size);
// address: byte 4 host number, 5 channel, 6 target, 7 LUN.
// The SCSI address of a host device as get_os_channel_target_lun fills it.
struct HlOsScsiAddress {
    uint8_t reserved0[4];
    uint8_t host;
    uint8_t channel;
    uint8_t target;
    uint8_t lun;
};
static_assert(sizeof(HlOsScsiAddress) == 8);
uint32_t get_os_channel_target_lun(const char* device, uint8_t* address);
uint32_t GetDeviceSCSIAddress(uint32_t ctrlId, uint32_t deviceNumber, uint8_t* address);
int FireScsiInquiryByDevNum(uint32_t deviceNumber, uint8_t pageCode, uint8_t* buffer, uint32_t length);
int FireSCSIInquiryByDevName(const char* device, uint8_t pageCode, uint8_t* buffer, uint32_t length);
int hl_check_kernel_version(int major, int minor);

uint32_t hl_proc_add_single_device(uint32_t host, uint32_t channel, uint32_t id, uint32_t lun);
uint32_t hl_proc_remove_single_device(uint32_t host, uint32_t channel, uint32_t id, uint32_t lun);
// Target t of a controller leaves the host; the drives of a list join it.
uint32_t HlRemoveTarget(uint32_t ctrlId, uint32_t target);
uint32_t HlAddDrives(uint32_t ctrlId, const uint16_t* deviceIds, uint32_t count);

constexpr const char* HL_PROC_SCSI = "/proc/scsi/scsi";
constexpr const char* HL_DISKS_BY_ID = "/dev/disk/by-id";
constexpr unsigned long HL_SCSI_IOCTL_GET_IDLUN = 0x5382;
constexpr unsigned long HL_SCSI_IOCTL_SEND_COMMAND = 1;
constexpr uint32_t HL_MAX_HOST_UIDS = 1000;
constexpr uint32_t HL_MAX_HOST_PATHS = 16;
