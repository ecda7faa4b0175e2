/*
 * Reads a drive's interface and media names as their enumerators, with SAS and a hard disk as the
 * defaults.
 */
#include "sim/shared/DeviceNames.h"

namespace sim {

DriveInterface driveInterface(const nlohmann::json& drive)
{
    return static_cast<DriveInterface>(namedCode(drive, "interface", kDriveInterfaceNames, INTF_TYPE_SAS));
}

DriveMedia driveMedia(const nlohmann::json& drive)
{
    return static_cast<DriveMedia>(namedCode(drive, "media", kDriveMediaNames, 0));
}

}  // namespace sim
