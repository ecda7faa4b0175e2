// The enumerated keys of the drives and enclosures that both simulators
// answer for (sim/devices/), with the names each takes.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "records/mfi/ZrPdInfo.h"
#include "sim/shared/Names.h"

namespace sim {

#define SIM_DRIVE_INTERFACES(X)     \
    X(Scsi, "SCSI", INTF_TYPE_SCSI) \
    X(Sas, "SAS", INTF_TYPE_SAS)    \
    X(Sata, "SATA", INTF_TYPE_SATA) \
    X(Fc, "FC", INTF_TYPE_FC)       \
    X(Nvme, "NVMe", INTF_TYPE_NVME)
enum class DriveInterface : uint8_t { SIM_DRIVE_INTERFACES(SIM_NAMED_ENUMERATOR) };
inline constexpr NamedCode kDriveInterfaceNames[] = {SIM_DRIVE_INTERFACES(SIM_NAMED_CODE)};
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
