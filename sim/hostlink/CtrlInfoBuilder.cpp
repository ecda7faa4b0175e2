#include "sim/hostlink/CtrlInfoBuilder.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/CtrlInfoState.h"
#include "sim/hostlink/FieldRecords.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

void storeNumber(ZR_CTRL_INFO* info, const zr_ctrl_info::NamedNumber& field, uint64_t value)
{
    // Little-endian, cut to the field's width.
    auto* bytes = reinterpret_cast<uint8_t*>(info) + field.offset;
    for (unsigned i = 0; i < field.width; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

void fillIdentity(const json& controller, ZR_CTRL_INFO* info)
{
    const json& pci = controller.value("pci", json::object());
    info->vendorId = numberAt<uint16_t>(pci, "vendorId");
    info->deviceId = numberAt<uint16_t>(pci, "deviceId");
    info->subVendorId = numberAt<uint16_t>(pci, "subVendorId");
    info->subDeviceId = numberAt<uint16_t>(pci, "subDeviceId");
    copyText(info->chipRevision, sizeof info->chipRevision, textAt(pci, "chipRevision"));
    copyText(info->productName, sizeof info->productName, textAt(controller, "productName"));
    copyText(info->serialNo, sizeof info->serialNo, textAt(controller, "serialNo"));
}

// The number of components filled.
uint32_t fillComponents(const json& list, ZR_IMAGE_COMPONENT* components)
{
    uint32_t count = 0;
    if (!list.is_array())
        return 0;
    for (const json& entry : list) {
        if (count == ZR_MAX_IMAGE_COMPONENTS)
            break;
        fillImageComponent(entry, &components[count++]);
    }
    return count;
}

void fillFirmware(const json& controller, ZR_CTRL_INFO* info)
{
    const json& firmware = controller.value("firmware", json::object());
    copyText(info->packageVersion, sizeof info->packageVersion - 1, textAt(firmware, "package"));
    info->imageComponentCount =
        fillComponents(firmware.value("components", json::array()), info->imageComponent);
    info->pendingImageComponentCount =
        fillComponents(firmware.value("pending", json::array()), info->pendingImageComponent);
    copyText(info->cpldVersion, sizeof info->cpldVersion, textAt(firmware, "cpld"));
    copyText(info->psocPartNumber, sizeof info->psocPartNumber, textAt(firmware, "psocPartNumber"));
}

void fillNumbers(const json& controller, ZR_CTRL_INFO* info)
{
    const json& numbers = controller.value("ctrlInfo", json::object());
    for (const auto& field : zr_ctrl_info::kNumbers) {
        auto it = numbers.find(field.name);
        if (it != numbers.end() && !it->is_null())
            storeNumber(info, field, numberOfBits(*it, field.name, 8 * field.width));
    }
    // The profile management level, bits 1-2 of the first extended
    // operations byte.
    auto level = numbers.find("profileMgmtSupport");
    if (level != numbers.end() && !level->is_null()) {
        auto* record = reinterpret_cast<uint8_t*>(info) + offsetof(ZR_CTRL_INFO, adapterOperationExt);
        *record = static_cast<uint8_t>((*record & ~0x06) |
                                       (numberOf<uint8_t>(*level, "profileMgmtSupport") & 0x03) << 1);
    }
}

void fillFlags(const json& controller, ZR_CTRL_INFO* info)
{
    const json& flags = controller.value("flags", json::array());
    if (!flags.is_array())
        return;
    for (const json& name : flags) {
        if (!name.is_string())
            continue;
        for (const auto& named : zr_ctrl_info::kFlags)
            if (name == named.name)
                setFlag(*info, named.flag);
    }
}

// The drive counts a virtual drive of each level may have, entries in the
// record's order (RAID 0, 1, 5, 1E, 6, 10, 50, 60, 1E with PRL 11, 10 with
// PRL 11): bits 0-3 the minimum, 4-15 the maximum. The factory gives at
// least 1, 2, 3 and 4 drives for RAID 0, 1, 5 and 6 (two of them may fail),
// 3 for RAID 1E, twice that for the spanned levels, which count both spans,
// and at most 32.
constexpr uint16_t kMaxDrives = 32 << 4;
constexpr size_t kLevelEntries = sizeof(ZR_CTRL_INFO::pdsPerLevel) / sizeof(uint16_t);
constexpr uint16_t kFactoryPdsPerLevel[kLevelEntries] = {
    kMaxDrives | 1, kMaxDrives | 2, kMaxDrives | 3, kMaxDrives | 3, kMaxDrives | 4,
    kMaxDrives | 4, kMaxDrives | 6, kMaxDrives | 8, kMaxDrives | 3, kMaxDrives | 4,
};

void fillDriveLimits(const json& controller, ZR_CTRL_INFO* info)
{
    uint16_t entries[kLevelEntries];
    std::memcpy(entries, kFactoryPdsPerLevel, sizeof entries);
    const json& given = listAt(controller, "pdsPerLevel");
    for (size_t i = 0; i < given.size() && i < kLevelEntries; ++i)
        entries[i] = numberOf<uint16_t>(given[i], "pdsPerLevel");
    std::memcpy(reinterpret_cast<uint8_t*>(info) + offsetof(ZR_CTRL_INFO, pdsPerLevel), entries,
                sizeof entries);
}

// Raw bytes by decimal offset: a number sets one byte, hex text a run of
// bytes from the offset; nothing beyond the record.
void fillBytes(const json& controller, ZR_CTRL_INFO* info)
{
    const json& bytes = controller.value("ctrlInfoBytes", json::object());
    if (!bytes.is_object())
        return;
    auto* record = reinterpret_cast<uint8_t*>(info);
    for (auto it = bytes.begin(); it != bytes.end(); ++it) {
        char* end = nullptr;
        unsigned long offset = std::strtoul(it.key().c_str(), &end, 10);
        if (it.key().empty() || *end != '\0' || offset >= sizeof *info)
            continue;
        if (it->is_string())
            fromHex(it->get<std::string>(), record + offset, sizeof *info - offset);
        else
            record[offset] = numberOf<uint8_t>(*it, "ctrlInfoBytes");
    }
}

size_t failedDrives(const json& drives)
{
    return std::count_if(drives.begin(), drives.end(), [](const json& drive) {
        DriveState state = driveState(drive);
        return state == DriveState::Failed || state == DriveState::UnconfiguredBad;
    });
}

// The counts follow the drives and virtual drives of the topology.
void fillCounts(const json& controller, ZR_CTRL_INFO* info)
{
    const json& drives = controller.value("drives", json::array());
    const json& vds = controller.value("virtualDrives", json::array());
    if (drives.is_array()) {
        info->pdPresentCount = static_cast<uint16_t>(drives.size());
        info->pdDiskPresentCount = static_cast<uint16_t>(drives.size());
        info->pdDiskFailedCount = static_cast<uint16_t>(failedDrives(drives));
        size_t predicted = 0;
        for (const json& drive : drives)
            if (numberAt(drive.value("smart", json::object()), "predictiveFailure") != 0)
                ++predicted;
        info->pdDiskPredFailureCount = static_cast<uint16_t>(predicted);
    }
    if (vds.is_array()) {
        info->ldPresentCount = static_cast<uint16_t>(vds.size());
        // The states the LD records give, missing members counted.
        uint16_t degraded = 0;
        uint16_t offline = 0;
        for (const json& vd : vds) {
            VdState state = vdState(controller, vd);
            degraded += state == VdState::PartiallyDegraded || state == VdState::Degraded;
            offline += state == VdState::Offline;
        }
        info->ldDegradedCount = degraded;
        info->ldOfflineCount = offline;
    }
}

}  // namespace

void fillImageComponent(const json& entry, ZR_IMAGE_COMPONENT* component)
{
    std::memset(component, 0, sizeof *component);
    // The firmware's names have at least four characters, blank-padded
    // ("APP "), and end with a terminator when shorter than the field.
    std::string name = textAt(entry, "name");
    if (name.size() < 4)
        name.resize(4, ' ');
    copyText(component->name, sizeof component->name, name);
    // Texts keep a terminator within their field.
    copyText(component->version, sizeof component->version - 1, textAt(entry, "version"));
    copyText(component->buildDate, sizeof component->buildDate - 1, textAt(entry, "buildDate"));
    copyText(component->buildTime, sizeof component->buildTime - 1, textAt(entry, "buildTime"));
}

void buildCtrlInfo(const json& controller, ZR_CTRL_INFO* info)
{
    std::memset(info, 0, sizeof *info);
    fillIdentity(controller, info);
    fillFirmware(controller, info);
    fillNumbers(controller, info);
    fillFlags(controller, info);
    // A battery or cache-protection module sets the battery flag that the
    // write policies of a new virtual drive go by.
    if (controller.value("cacheProtection", json()).is_object())
        setFlag(*info, zr_ctrl_info::bbuFruReadable);
    fillDriveLimits(controller, info);
    fillBytes(controller, info);
    fillCounts(controller, info);
    // The SSD-cache drives' size in GB, unless the topology gives one.
    if (!controller.value("ctrlInfo", json::object()).contains("currentSscSize"))
        info->currentSscSize = static_cast<uint16_t>(cacheVdBlocks(controller) / (2 * 1024 * 1024));
    fillCtrlInfoState(controller, info);
}

LevelLimits levelLimits(const ZR_CTRL_INFO& info, uint8_t prl, unsigned spanDepth)
{
    // Entries of the drive counts by level; spanned levels count both spans.
    constexpr unsigned kRaid0 = 0, kRaid1 = 1, kRaid5 = 2, kRaid1E = 3, kRaid6 = 4, kRaid10 = 5, kRaid50 = 6,
                       kRaid60 = 7;
    bool spanned = spanDepth > 1;
    bool supported = false;
    unsigned entry = kRaid0;
    switch (prl) {
    case 0:
        supported = spanned ? !testFlag(info, zr_ctrl_info::noRaid00) : testFlag(info, zr_ctrl_info::raid0);
        entry = kRaid0;
        spanned = false;
        break;
    case 1:
        supported = testFlag(info, spanned ? zr_ctrl_info::raid10 : zr_ctrl_info::raid1);
        entry = spanned ? kRaid10 : kRaid1;
        break;
    case 5:
        supported = testFlag(info, spanned ? zr_ctrl_info::raid50 : zr_ctrl_info::raid5);
        entry = spanned ? kRaid50 : kRaid5;
        break;
    case 6:
        supported = testFlag(info, spanned ? zr_ctrl_info::raid60 : zr_ctrl_info::raid6);
        entry = spanned ? kRaid60 : kRaid6;
        break;
    case kPrlRaid1E:
        supported = testFlag(info, zr_ctrl_info::raid1e) || testFlag(info, zr_ctrl_info::enhancedRaid1e) ||
                    (spanned && testFlag(info, zr_ctrl_info::raid10));
        entry = spanned ? kRaid10 : kRaid1E;
        break;
    default:
        return {false, 0, 0};
    }
    uint16_t counts = 0;
    std::memcpy(&counts,
                reinterpret_cast<const uint8_t*>(&info) + offsetof(ZR_CTRL_INFO, pdsPerLevel) + 2 * entry,
                sizeof counts);
    // Bits 0-3 the minimum, 4-15 the maximum.
    unsigned minimum = counts & 0x0Fu;
    if (!spanned)
        return {supported, minimum, static_cast<unsigned>(counts >> 4)};
    unsigned perSpan = info.maxDrivesPerSpan != 0 ? info.maxDrivesPerSpan : kZrMaxArrayDrives;
    return {supported, minimum / 2u, perSpan};
}

}  // namespace sim
