// The ESXi storage and compatibility calls the HBA library uses to find the
// host's view of its drives: the vmkernel adapter of a PCI address, the
// device UIDs behind it, a device's identification page and its paths, a
// rescan, and the text of a platform status. On this machine they are
// served by the simulated IT controllers from the state file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mpi/ItPlatformCall.h"

// 0 is success; other values are platform statuses.
using VmkStatus = int32_t;
constexpr VmkStatus VMK_OK = 0;
constexpr VmkStatus VMK_NOT_FOUND = IT_STORAGE_NOT_FOUND;
constexpr VmkStatus VMK_BAD_PARAM = IT_STORAGE_BAD_PARAM;
constexpr VmkStatus VMK_FAILURE = IT_STORAGE_FAILURE;

constexpr size_t VMK_ADAPTER_NAME_SIZE = 32;
constexpr size_t VMK_DEVICE_UID_SIZE = 256;
constexpr size_t VMK_VPD83_SIZE = 256;

// name receives at most VMK_ADAPTER_NAME_SIZE characters, terminated.
VmkStatus VmkuserStorage_MapBusSlotFuncToVmkernelAdapterIdentifier(uint32_t bus, uint32_t slot,
                                                                   uint32_t function, char* name);
// At most maxUids UIDs into uids (VMK_DEVICE_UID_SIZE characters each).
VmkStatus VmkuserStorage_GetActiveDeviceUIDsFromVmkernelAdapterIdentifier(const char* adapter,
                                                                          char (*uids)[VMK_DEVICE_UID_SIZE],
                                                                          uint32_t maxUids, uint32_t* count);
// The device's identification page, at most size bytes.
VmkStatus VmkuserStorage_GetVPD83ForVmkernelDeviceUID(const char* uid, uint8_t* page, uint32_t size);
// At most maxPaths paths: channel, target and LUN of each.
VmkStatus VmkuserStorage_GetAllChannelsTargetsLunsForVmkernelDeviceUID(const char* uid, uint32_t maxPaths,
                                                                       uint32_t* channels, uint32_t* targets,
                                                                       uint32_t* luns, uint32_t* count);
VmkStatus VmkuserCompat_RescanVmkernelHba(const char* adapter);
const char* VmkuserStatus_CodeToString(VmkStatus status);
