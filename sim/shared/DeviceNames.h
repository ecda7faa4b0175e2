// The enumerated keys of the drives and enclosures that both simulators
// answer for (sim/devices/), with the names each takes.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "records/mfi/ZrPdInfo.h"
#include "sim/shared/Names.h"

namespace sim {

enum class DriveInterface : uint8_t {
    Scsi = INTF_TYPE_SCSI,
    Sas = INTF_TYPE_SAS,
    Sata = INTF_TYPE_SATA,
    Fc = INTF_TYPE_FC,
    Nvme = INTF_TYPE_NVME,
};
inline constexpr NamedCode kDriveInterfaceNames[] = {
    {"SCSI", INTF_TYPE_SCSI}, {"SAS", INTF_TYPE_SAS},   {"SATA", INTF_TYPE_SATA},
    {"FC", INTF_TYPE_FC},     {"NVMe", INTF_TYPE_NVME},
};
// A drive's `interface`: SAS where it gives none.
DriveInterface driveInterface(const nlohmann::json& drive);

enum class DriveMedia : uint8_t { Hdd, Ssd };
inline constexpr NamedCode kDriveMediaNames[] = {{"HDD", 0}, {"SSD", 1}};
// A drive's `media`: a hard disk where it gives none.
DriveMedia driveMedia(const nlohmann::json& drive);

// The drive's `type`, its SCSI peripheral type.
inline constexpr NamedCode kDeviceTypeNames[] = {{"disk", 0x00}, {"tape", 0x01}};
// An enclosure's `type`: SES or SGPIO, or a code.
inline constexpr NamedCode kEnclosureTypeNames[] = {{"SES", 2}, {"SGPIO", 3}};
// An SES element's `status`, by its code.
inline constexpr const char* kSesStatusNames[] = {
    "Unsupported", "OK",      "Critical",      "Non Critical",      "Unrecoverable",
    "Missing",     "Unknown", "Not Available", "No access allowed",
};
inline constexpr const char* kSelfTestResults[] = {"pass", "fail"};
inline constexpr const char* kEraseMethods[] = {"crypto", "overwrite", "block"};
inline constexpr const char* kSenseFormats[] = {"fixed", "descriptor", "unknown"};
inline constexpr const char* kExpanderTypes[] = {"edge", "fanout"};

}  // namespace sim
