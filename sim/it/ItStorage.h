// The host's view of the drives behind the simulated IT controllers: its
// vmkernel adapters, the device UIDs and paths of the drives it sees, the
// "/dev/sd" disks and "/dev/disk/by-id" names that stand for them, and the
// storage calls that ask about them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/mpi/ItPlatformCall.h"
#include "sim/it/ItAdapter.h"
#include "sim/it/ItDevices.h"

namespace sim::it {

struct HostDisk {
    Adapter adapter;
    nlohmann::json* drive;
    HostView view;
    // "sda", "sdb", ... in the order the host found them.
    std::string node;
};

// The drives the host sees, adapter by adapter.
std::vector<HostDisk> hostDisks(nlohmann::json& state);
std::optional<HostDisk> hostDiskByNode(nlohmann::json& state, const std::string& node);
// "vmhba<host number>" unless the topology names it.
std::string vmkernelAdapterName(const Adapter& adapter);

// Serves an ItCallKind::Storage call.
void serveStorageCall(ItPlatformCall* call, nlohmann::json& state);

// The identification page a drive answers, as the host reads it.
std::vector<uint8_t> identificationPage(const Adapter& adapter, nlohmann::json& drive, uint32_t size);
// An INQUIRY of the disk through the host's SCSI command ioctl: a block of
// 32-bit input and output lengths, then the CDB, replaced by the answer.
int hostDiskCommand(const HostDisk& disk, uint8_t* block, uint64_t size);

}  // namespace sim::it
