// What the HBA library needs of the host besides the driver: discovery
// through the control device, the SCSI host number, the PCI configuration
// space, the platform's utility path, kernel and OS versions, the place of
// the configuration file, and the fixed answers of this platform.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/hostlink/HlRecords.h"
#include "records/mpi/ItDriverRecords.h"

uint32_t OSSpecificDiscoverCtrl();
uint32_t GetAdapterInfo(uint32_t ctrlId, ItAdapterInfo* info);
uint32_t hl_proc_get_host_no(uint32_t ctrlId, uint32_t* hostNumber);
// The buffer holds the name; it receives the program's path. Null when the
// lookup failed.
char* GetPathOfUtility(char* buffer, size_t size);
uint32_t GetPCIInfoFunc(uint32_t ctrlId, uint8_t* destination, uint32_t length);
int hl_get_kernel_version(int* major, int* minor);
int GetOSVersion(HlDriverInfo* record);
int OSSpecificIniPath(char* buffer, size_t size, int file);
uint32_t HLOsRead(int descriptor, void* buffer, size_t count);
uint32_t GetPartitionInfoFunc(uint32_t ctrlId, uint32_t selector, void* buffer, uint32_t size);
void HLSleepMilliseconds(uint32_t milliseconds);
// Whether the platform could say if this is a console OS; a failure is
// logged under the caller's name.
bool HlConsoleCheck(const char* caller);

// The platform's PCI configuration tool when the lookup gives none.
constexpr const char* HL_PCI_INFO_TOOL = "/usr/libexec/pci-info";
constexpr const char* HL_WHICH = "/bin/which";
constexpr const char* HL_PROC_HOSTS = "/proc/scsi/zritscsih";
