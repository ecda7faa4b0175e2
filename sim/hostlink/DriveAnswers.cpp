// The drive family's answers: the PD list (every drive and each enclosure's
// own device), the system-drive list (drives in JBOD state), the drive
// information and the spin-up request.
#include <algorithm>
#include <cstring>
#include <vector>

#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/DriveRecord.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

constexpr uint8_t kEnclosureType = 0x0D;
// The device ids, two bytes each, follow directly after this header.
constexpr size_t kSpinUpHeader = sizeof(ZR_SPINUP_LIST);

ZR_PD_ADDRESS driveEntry(const json& controller, const json& drive)
{
    ZR_PD_ADDRESS e{};
    e.deviceId = numberAt<uint16_t>(drive, "deviceId");
    if (drive.contains("enclosure")) {
        uint64_t enclosure = numberAt(drive, "enclosure", ZR_DEVICE_ID_NONE);
        e.enclDeviceId = static_cast<uint16_t>(enclosure);
        e.enclIndex = enclosureIndex(controller, enclosure);
    } else {
        // A drive outside any enclosure is marked by the reserved id and by index 0xFF.
        e.enclDeviceId = ZR_DEVICE_ID_NONE;
        e.enclIndex = 0xFF;
    }
    e.slotNumber = numberAt<uint8_t>(drive, "slot");
    e.scsiDevType = 0;
    e.connectPortBitmap = 1;
    e.sasAddr[0] = sasAddress(controller, drive);
    // The second path's address, as the drive record has it.
    const json* enclosure =
        drive.contains("enclosure") ? findEnclosure(controller, numberAt(drive, "enclosure")) : nullptr;
    // Either two paths of the drive's own or an enclosure with a partner gives a second address,
    // one above the first: one ending in 0x10 is followed by one ending in 0x11.
    if (listAt(drive, "paths").size() >= 2 || (enclosure && enclosure->contains("partner")))
        e.sasAddr[1] = e.sasAddr[0] + 1;
    return e;
}

ZR_PD_ADDRESS enclosureEntry(const json& controller, const json& enclosure)
{
    ZR_PD_ADDRESS e{};
    e.deviceId = numberAt<uint16_t>(enclosure, "deviceId");
    // An enclosure's own device names itself as its enclosure, and 0xFF stands in for the slot it
    // does not have.
    e.enclDeviceId = e.deviceId;
    e.enclIndex = enclosureIndex(controller, e.deviceId);
    e.slotNumber = 0xFF;
    e.scsiDevType = kEnclosureType;
    e.connectPortBitmap = 1;
    e.sasAddr[0] = sasAddress(controller, enclosure);
    return e;
}

// The whole list in device-id order; the first pass reads its header.
std::vector<uint8_t> pdList(const json& controller, bool systemOnly)
{
    std::vector<ZR_PD_ADDRESS> entries;
    for (const json& drive : listAt(controller, "drives"))
        if (!systemOnly || driveState(drive) == DriveState::Jbod)
            entries.push_back(driveEntry(controller, drive));
    if (!systemOnly)
        for (const json& enclosure : listAt(controller, "enclosures"))
            entries.push_back(enclosureEntry(controller, enclosure));
    // The sort is stable, so entries with equal ids keep the order they were added in, drives
    // before enclosures.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ZR_PD_ADDRESS& a, const ZR_PD_ADDRESS& b) { return a.deviceId < b.deviceId; });
    ZR_PD_LIST header{};
    header.count = static_cast<uint32_t>(entries.size());
    // Count and size describe the whole list, even where answerWith copies only its start. A host
    // that offered room for the header alone can thus learn the length to ask for next.
    header.size = static_cast<uint32_t>(sizeof header + entries.size() * sizeof(ZR_PD_ADDRESS));
    std::vector<uint8_t> bytes(header.size);
    std::memcpy(bytes.data(), &header, sizeof header);
    // An empty vector may hand out a null pointer, which memcpy must not get even for zero bytes.
    if (!entries.empty())
        std::memcpy(bytes.data() + sizeof header, entries.data(), entries.size() * sizeof(ZR_PD_ADDRESS));
    return bytes;
}

uint32_t pdGetList(const DcmdCall& call)
{
    std::vector<uint8_t> list = pdList(call.controller, false);
    return answerWith(call, list.data(), list.size());
}

uint32_t pdGetSystemList(const DcmdCall& call)
{
    std::vector<uint8_t> list = pdList(call.controller, true);
    return answerWith(call, list.data(), list.size());
}

uint32_t pdGetInfo(const DcmdCall& call)
{
    // Low byte first: 0x12 and 0x01 give 0x0112, device 274.
    uint16_t deviceId = static_cast<uint16_t>(call.mbox(0) | call.mbox(1) << 8);
    _ZR_PD_INFO info;
    if (!buildPdInfo(call.controller, deviceId, &info))
        return ZR_STATUS_NO_SUCH_DEVICE;
    return answerWith(call, &info, sizeof info);
}

// Spins up the listed drives of the controller and rewrites the count with
// how many it spun up.
uint32_t pdSpinUp(const DcmdCall& call)
{
    uint32_t length = call.record.dataLength;
    if (!call.buffer || length < kSpinUpHeader)
        return ZR_STATUS_INVALID_ARGUMENTS;
    uint32_t count = 0;
    std::memcpy(&count, call.buffer + offsetof(ZR_SPINUP_LIST, count), sizeof count);
    // The length check above keeps the subtraction from wrapping, and dividing the room avoids a
    // product of count that could overflow. Six bytes after the header hold three ids, so a count
    // of 4 is refused before any drive changes.
    if (count > (length - kSpinUpHeader) / 2)
        return ZR_STATUS_INVALID_ARGUMENTS;
    uint32_t spun = 0;
    // A missing list becomes a null entry here; the array test in the loop then ends it, and the
    // host gets a count of 0.
    json& drives = call.controller["drives"];
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t id = 0;
        std::memcpy(&id, call.buffer + kSpinUpHeader + 2 * i, sizeof id);
        if (!drives.is_array())
            break;
        for (json& drive : drives)
            if (numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE) == id) {
                // Only a drive that was spun down changes, so a request for spinning drives does
                // not mark the state file.
                if (drive.value("spunDown", false)) {
                    drive["spunDown"] = false;
                    call.changed();
                }
                // Counts the ids that were found, a drive already spinning included. Ids 5, 5 and
                // 9 without a drive 9 give 2.
                ++spun;
                break;
            }
    }
    // Overwrites the host's count in its own buffer and leaves the ids behind it untouched, so
    // count must have been read before.
    std::memcpy(call.buffer + offsetof(ZR_SPINUP_LIST, count), &spun, sizeof spun);
    return ZR_STATUS_OK;
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_PD_GET_LIST, pdGetList},
    {ZR_DCMD_PD_GET_SYSTEM_LIST, pdGetSystemList},
    {ZR_DCMD_PD_GET_INFO, pdGetInfo},
    {ZR_DCMD_PD_SPIN_UP, pdSpinUp},
};

}  // namespace

DcmdRoutes driveRoutes() { return kRoutes; }

}  // namespace sim
