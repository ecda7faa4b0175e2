// The detailed views of a virtual drive and of a JBOD, the property block,
// the health summary and the creation date and time.
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "base/Resource.h"
#include "base/SizeFormat.h"
#include "json/Json.h"
#include "mfi/VdDataMfi.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrLdInfo.h"
#include "records/mfi/ZrLists.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/DcmdMfiDpParams.h"
#include "transport/ExpLd.h"

namespace {

constexpr uint32_t kOsNameSize = 100;
// The family whose controllers keep no creation time.
constexpr uint32_t kFamilyWithoutCreationTime = 1;
// A GUID list of more entries than logical drives exist is refused.
constexpr uint32_t kMaxGuidListSize = sizeof(ZR_LD_GUID_LIST) + 256 * sizeof(ZR_LD_GUID_ENTRY);

// Code 0 is 512 bytes, code n 2^(n-1) KB.
std::string stripText(uint8_t code)
{
    if (code == 0)
        return "512Bytes";
    std::string text;
    formatSizeKB(code <= 64 ? uint64_t{1} << (code - 1) : 0, text);
    return text;
}

const char* encryptionText(uint8_t type)
{
    return type == 0 ? "None" : type == 1 ? "FDE" : type == 2 ? "Controller Based" : "";
}

uint8_t controllerNumber(Controller* controller)
{
    return controller && controller->getControllerId() ? controller->getControllerId()->getIndex() : 0;
}

std::string hostName(ExpLd* service, Controller* controller, uint8_t targetId, bool drive, uint16_t deviceId)
{
    char name[kOsNameSize] = "N/A";
    if (service) {
        if (drive)
            service->getPdOsDriveName(deviceId, name, controller);
        else
            service->getVdOsDriveName(targetId, name, controller);
    }
    name[kOsNameSize - 1] = 0;
    return name;
}

std::string activeOperations(const ZR_LD_PROGRESS& p)
{
    auto percent = [](uint16_t progress) { return static_cast<int>(uint32_t{progress} * 100 / 65535); };
    auto running = [&](const char* word, uint8_t bit, uint16_t progress) {
        char text[96];
        if (p.paused & bit)
            std::snprintf(text, sizeof text, "%s (paused)", word);
        else
            std::snprintf(text, sizeof text, "%s (%d%%)", word, percent(progress));
        return std::string(text);
    };
    if (p.active & kLdOpCc)
        return running("Consistency Check", kLdOpCc, p.ccProgress);
    if (p.active & kLdOpInit) {
        char text[64];
        std::snprintf(text, sizeof text, "Initialization (%d%%)", percent(p.initProgress));
        return text;
    }
    if (p.active & kLdOpBgi)
        return running("Background Initialization", kLdOpBgi, p.bgiProgress);
    if (p.active & kLdOpRecon)
        return running(Resource::getInstance()->getWord(Resource::kReconObj), kLdOpRecon, p.reconProgress);
    if (p.active & kLdOpErase)
        return running("Erase", kLdOpErase, p.ccProgress);
    return "None";
}

const char* bypassSizeText(uint8_t code)
{
    static const char* const kSizes[] = {"Cachebypass-64k", "Cachebypass-128k", "Cachebypass-256k"};
    return code < 3 ? kSizes[code] : nullptr;
}

const char* bypassModeText(uint8_t mode)
{
    static const char* const kModes[] = {"Cachebypass Intelligent",
                                         "Cachebypass Standard",
                                         "Cachebypass Enable Custom Mode 1",
                                         "Cachebypass Enable Custom Mode 2",
                                         "Cachebypass Enable Custom Mode 3",
                                         nullptr,
                                         nullptr,
                                         "Cachebypass Disable"};
    return mode < 8 ? kModes[mode] : nullptr;
}

bool isLeap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

int VdDataMfi::getVdCreatedInfo(uint32_t seconds, VdCreatedTime* created)
{
    if (!created)
        return -1;
    uint32_t days = seconds / 86400;
    uint32_t rest = seconds % 86400;
    created->hour = static_cast<uint8_t>(rest / 3600);
    created->minute = static_cast<uint8_t>(rest % 3600 / 60);
    created->second = static_cast<uint8_t>(rest % 60);
    unsigned year = 2000;
    while (days >= (isLeap(year) ? 366u : 365u)) {
        days -= isLeap(year) ? 366 : 365;
        ++year;
    }
    static const uint8_t kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    unsigned month = 0;
    for (; month < 11; ++month) {
        uint32_t length = kMonthDays[month] + (month == 1 && isLeap(year) ? 1 : 0);
        if (days < length)
            break;
        days -= length;
    }
    created->year = static_cast<uint16_t>(year);
    created->month = static_cast<uint8_t>(month + 1);
    created->day = static_cast<uint8_t>(days + 1);
    return 0;
}

int VdDataMfi::getVdCreatedDateTime(std::string& date, std::string& time)
{
    // The creation stamp never changes: the record already read will do.
    int rc = info ? 0 : getZrLdInfo();
    if (rc != 0)
        return rc;
    uint32_t value = info->scsiNaaId.created.get();
    if (value >> 24 == 0xFF) {
        date = "N/A";
        time = "N/A";
        return 0;
    }
    if (value == 0)
        return -1;
    VdCreatedTime t{};
    getVdCreatedInfo(value, &t);
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", t.day, t.month, t.year);
    date = text;
    int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    std::snprintf(text, sizeof text, "%02d:%02d:%02d %s", hour12, t.minute, t.second,
                  t.hour >= 12 ? "PM" : "AM");
    time = text;
    return 0;
}

int VdDataMfi::getVDOverAllHealth(int* health, int* reason)
{
    int rc = getZrLdProperties();
    if (rc == 0 && !parameters)
        rc = getZrLdParameters();
    if (rc != 0)
        return rc;
    *health = 0;
    uint8_t state = parameters->state;
    if (state == ZR_LD_STATE_OFFLINE) {
        *health = 3;
        *reason = 4;
    } else if (state == ZR_LD_STATE_PARTIALLY_DEGRADED || state == ZR_LD_STATE_DEGRADED) {
        *health = 1;
        *reason = 5;
    }
    return 0;
}

int VdDataMfi::VdInfo(json::Object& out)
{
    // The record the view's row read serves its properties too.
    int rc = info && properties ? 0 : getZrLdInfo();
    if (rc == 0 && !properties)
        rc = getZrLdProperties();
    if (rc == 0 && !parameters)
        rc = getZrLdParameters();
    if (rc != 0)
        return rc;
    char* name = nullptr;
    getName(&name);
    const std::string vdName = printableText(name, sizeof(ZR_LD_PROPERTIES::name));
    Adapter* adapter = adapterOfVd();
    if (parameters->cacheDriveType == 1 || parameters->cacheDriveType == 2) {
        if (adapter && adapter->isCtrlCalvexZephRaid())
            out["Calvex Cache Drive Type"] = json::String("CalvexZephRAID");
        else
            out["Virtual Drive Type"] = json::String("TierLyn");
        out["Name"] = json::String(vdName);
        out["Size"] = json::String(sizeTextForTerminology(info->size / 2));
        ZR_LD_TARGET_ID_LIST* list = nullptr;
        rc = getSscdTargetIdsList(&list);
        if (rc != 0)
            return rc;
        if (list->count == 0) {
            out["Target Id of the Associated LDs :"] = json::String("None");
        } else {
            json::Array ids;
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(list) + kZrTargetIdListHeaderSize;
            for (uint32_t i = 0; i < list->count; ++i)
                ids.Insert(json::Signed(bytes[i]));
            out["Target Id of the Associated LDs :"] = ids;
        }
        deleteTargetIdList(list);
        return 0;
    }
    out["VD"] = json::Signed(targetId());
    if ((parameters->flags & 0x01) && allDrivesOfType2())
        out["Virtual Drive Type"] = json::String("Calvex");
    out["Name"] = json::String(vdName);
    static const char* const kStates[] = {"Offline", "Partially Degraded", "Degraded"};
    out["State"] =
        json::String(parameters->state < ZR_LD_STATE_OPTIMAL ? kStates[parameters->state] : "Optimal");
    uint8_t prl = 0;
    getPrl(&prl);
    char text[32];
    std::snprintf(text, sizeof text, "%d,%d,%d ", prl, parameters->srl, parameters->rlq);
    out["RAID Level(PRL,SRL,RLQ)"] = json::String(text);
    uint64_t blocks = info->size;
    if ((info->flags & 0x01) == 0) {
        uint64_t redundancy = 0;
        getVdDataAndRedundancySize(&blocks, &redundancy);
    }
    out["Size"] = json::String(sizeTextForTerminology(blocks / 2));
    out["Strip"] = json::String(stripText(parameters->stripSize));
    return 0;
}

void VdDataMfi::addGuidMember(json::Object& out)
{
    uint8_t first[kZrLdGuidListProbeSize] = {};
    DcmdMfiDpParams probe(ZR_DCMD_LD_LIST_QUERY, 0, 0, 0, first, sizeof first, 0, 0, 0);
    if (controller->execute(&probe) != 0)
        return;
    uint32_t size = 0;
    std::memcpy(&size, first, sizeof size);
    if (size < sizeof(ZR_LD_GUID_LIST) || size > kMaxGuidListSize) {
        debugLog(2, "VdDataMfi::getVdDetldInfo GUID list of %u bytes refused", size);
        return;
    }
    auto list = std::make_unique<uint8_t[]>(size);
    std::memset(list.get(), 0, size);
    DcmdMfiDpParams read(ZR_DCMD_LD_LIST_QUERY, 0, 0, 0, list.get(), size, size, 0, 0);
    if (controller->execute(&read) != 0)
        return;
    uint32_t count = 0;
    std::memcpy(&count, list.get() + offsetof(ZR_LD_GUID_LIST, count), sizeof count);
    // The count is held to the entries the list's bytes carry.
    uint32_t fits = (size - sizeof(ZR_LD_GUID_LIST)) / sizeof(ZR_LD_GUID_ENTRY);
    uint8_t own = properties ? properties->ldRef.targetId : targetId();
    for (uint32_t i = 0; i < count && i < fits; ++i) {
        ZR_LD_GUID_ENTRY entry;
        std::memcpy(&entry, list.get() + sizeof(ZR_LD_GUID_LIST) + i * sizeof entry, sizeof entry);
        if (entry.targetId != own)
            continue;
        std::string text;
        for (uint8_t byte : entry.guid) {
            char digits[4];
            if (byte == 0xFF)
                continue;
            std::snprintf(digits, sizeof digits, byte <= 0x0F ? "0%x" : "%x", byte);
            text += digits;
        }
        out["VD GUID"] = json::String(text);
        return;
    }
}

int VdDataMfi::fillDetailProperties(json::Object& out)
{
    Adapter* adapter = adapterOfVd();
    if (!adapter)
        return -1;
    const bool alternate = commandSettings().ctrlMode3;
    // One read of the LD information gives the properties, the block count
    // and the NAA id; the view's row has read it already.
    int rc = properties ? 0 : getZrLdProperties();
    if (rc == 0 && !parameters)
        rc = getZrLdParameters();
    if (rc != 0)
        return rc;
    const bool cacheDrive = parameters->cacheDriveType != 0;

    uint8_t strip = 0;
    rc = getStripeSize(&strip);
    if (rc != 0)
        return rc;
    if (!cacheDrive)
        out["Strip Size"] = json::String(stripText(strip));
    if (info)
        out["Number of Blocks"] = json::Unsigned(info->size, json::kUnsignedInteger);
    uint8_t emulatedDrives = 0;
    adapter->isSupportEmulatedDrives(&emulatedDrives);
    if (emulatedDrives) {
        uint16_t emulated = 0;
        isVdEmulated(&emulated);
        out[alternate ? "VD has Emulated Drive" : "VD has Emulated PD"] =
            json::String(emulated ? "Yes" : "No");
    }

    uint8_t depth = 0;
    uint8_t perSpan = 0;
    uint8_t prl = 0;
    rc = getSpanDepth(&depth);
    if (rc == 0)
        rc = getNumDrivesPerSpan(&perSpan);
    if (rc == 0)
        rc = getPrl(&prl);
    if (rc != 0)
        return rc;
    uint8_t enhancedR1e = 0;
    adapter->isEnhancedRaid1Esupported(&enhancedR1e);
    uint8_t drives = 0;
    if (enhancedR1e && prl == 1)
        getNumberOfDrives(&drives);
    const bool unevenSpans = enhancedR1e && prl == 1 && drives > 2;
    auto spanNumber = [&](uint8_t n) {
        return unevenSpans ? json::UnknownElement(json::String("N/A"))
                           : json::UnknownElement(json::Signed(n));
    };
    out["Span Depth"] = spanNumber(depth);
    out["Number of Drives Per Span"] = spanNumber(perSpan);

    uint8_t defaultPolicy = 0;
    getDefaultCachePolicy(&defaultPolicy);
    out["Write Cache(initial setting)"] =
        json::String(defaultPolicy & ZR_LD_CACHE_WRITE_BACK ? "WriteBack" : "WriteThrough");
    uint8_t diskCache = 0;
    rc = getDiskCachePolicy(&diskCache);
    if (rc != 0)
        return rc;
    out["Disk Cache Policy"] = json::String(diskCache == ZR_LD_DISK_CACHE_UNCHANGED ? "Disk's Default"
                                            : diskCache == ZR_LD_DISK_CACHE_ENABLED ? "Enabled"
                                                                                    : "Disabled");
    if (alternate) {
        uint8_t current = 0;
        getCurrentCachePolicy(&current);
        const char* status = (defaultPolicy & ZR_LD_CACHE_WRITE_BITS) && !(current & ZR_LD_CACHE_WRITE_BACK)
                                 ? "Temp-disabled"
                             : (current & ZR_LD_CACHE_WRITE_BITS) ? "Enabled"
                                                                  : "Disabled";
        out["Write Cache Status"] = json::String(status);
    }
    uint8_t encryption = 0;
    rc = getEncryptionType(&encryption);
    if (rc != 0)
        return rc;
    out["Encryption"] = json::String(encryptionText(encryption));
    uint8_t pi = 0;
    rc = adapter->isPISupported(&pi);
    if (rc != 0)
        return rc;
    out[Resource::getInstance()->getWord(Resource::kObjPi)] =
        json::String(!pi                          ? "None"
                     : parameters->protectionInfo ? "Enabled"
                                                  : "Disabled");
    ZR_LD_PROGRESS progress{};
    rc = getVdProgress(reinterpret_cast<uint8_t*>(&progress));
    if (rc != 0)
        return rc;
    out["Active Operations"] = json::String(activeOperations(progress));
    const uint8_t access = properties->accessPolicy;
    out["Exposed to OS"] = json::String(
        cacheDrive || access == ZR_LD_ACCESS_TRANSPORT_READY || access == ZR_LD_ACCESS_HIDDEN ? "No" : "Yes");
    ExpLd* service = HlExpLd::getInstance(controllerNumber(controller));
    uint8_t ownId = info ? info->properties.ldRef.targetId : targetId();
    out["OS Drive Name"] = json::String(hostName(service, controller, ownId, false, 0));
    if (cacheDrive) {
        ZR_LD_TARGET_ID_LIST* list = nullptr;
        std::string ids = "N/A";
        if (getSscdTargetIdsList(&list) == 0 && list) {
            ids.clear();
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(list) + kZrTargetIdListHeaderSize;
            for (uint32_t i = 0; i < list->count; ++i)
                ids += (i ? "," : "") + std::to_string(bytes[i]);
            if (ids.empty())
                ids = "None";
            deleteTargetIdList(list);
        }
        out["Target ID of associated VDs"] = json::String(ids);
    }
    std::string date = "N/A";
    std::string time = "N/A";
    ControllerId* id = controller->getControllerId();
    if (!id || id->getFamily() != kFamilyWithoutCreationTime) {
        std::string d, t;
        if (getVdCreatedDateTime(d, t) == 0) {
            date = d;
            time = t;
        }
    }
    out["Creation Date"] = json::String(date);
    out["Creation Time"] = json::String(time);

    uint8_t nodes = 0;
    adapter->getMaxHANodes(&nodes);
    if (nodes > 1) {
        const uint8_t flags = info ? info->flags : 0;
        const bool exclusive = (properties->flags & ZR_LD_PROP_NON_SHARED) != 0;
        out["Host Access Policy"] = json::String(!exclusive       ? "Shared"
                                                 : (flags & 0x04) ? "Exclusive to peer Controller"
                                                                  : "Exclusive");
        if (!exclusive)
            out["Peer Has Access"] = json::String(flags & 0x08 ? "NO" : "YES");
        addGuidMember(out);
    }

    // The manufacturing record is the adapter's, read once per controller.
    uint8_t emulationAllowed = 0;
    if (adapter->is512EmulMFCSupported(&emulationAllowed) == 0) {
        uint8_t forceSupported = 0;
        uint8_t force = 0;
        adapter->isForceEmulationSupported(&forceSupported);
        getForceEmulation(&force);
        if (forceSupported && force) {
            if (emulatedDrives && (properties->flags & ZR_LD_PROP_FORCE_EMULATION))
                out["Emulation type"] = json::String("512E-force");
        } else {
            uint8_t type = 0;
            getEmulationType(&type);
            bool none = emulatedDrives && !emulationAllowed && type == 1;
            out["Emulation type"] = json::String(none ? "None" : "default");
        }
        uint8_t bypass = 0;
        adapter->isCbsupported(&bypass);
        bool applies = bypass && !cacheDrive;
        if (applies) {
            uint16_t sscSize = 0;
            rc = adapter->getCurrentSSCSize(&sscSize);
            if (rc != 0)
                return rc;
            ZR_LD_TARGET_ID_LIST* list = nullptr;
            if (sscSize != 0 && getSscdTargetIdsList(&list) == 0 && list) {
                if (targetIdListHolds(list, targetId()))
                    applies = false;
                deleteTargetIdList(list);
            }
        }
        if (applies) {
            uint8_t size = 0;
            uint8_t mode = 0;
            getCachebypassType(&size, &mode);
            if (mode != 7 && bypassSizeText(size))
                out["Cachebypass size"] = json::String(bypassSizeText(size));
            if (bypassModeText(mode))
                out["Cachebypass Mode"] = json::String(bypassModeText(mode));
        }
    }
    out["Is LD Ready for OS Requests"] = json::String(parameters->notReadyForOs ? "No" : "Yes");
    if (info) {
        std::string naa;
        for (uint8_t byte : recordBytes(info->scsiNaaId)) {
            char digits[4];
            std::snprintf(digits, sizeof digits, "%02x", byte);
            naa += digits;
        }
        out["SCSI NAA Id"] = json::String(naa);
    }
    uint8_t unmapSupported = 0;
    uint8_t unmapOn = 0;
    if (adapter->isUnmapVDSupported(&unmapSupported) == 0 && adapter->getScsiUnmap(&unmapOn) == 0)
        out["Unmap Enabled"] = json::String(
            unmapSupported && unmapOn ? (properties->flags & ZR_LD_PROP_UNMAP ? "Yes" : "No") : "N/A");
    return 0;
}

int VdDataMfi::getVdDetldInfo(json::Object& out)
{
    debugLog(3, "Entering VdDataMfi::getVdDetldInfo");
    Adapter* adapter = adapterOfVd();
    if (!adapter)
        return -1;
    char title[64];
    json::Object row;
    int rc = getVdInfo(row);
    if (rc != 0)
        return rc;
    json::Array rows;
    rows.Insert(std::move(row));
    std::snprintf(title, sizeof title, "/c%d/v%d", controllerNumber(controller), targetId());
    out[title] = std::move(rows);
    uint32_t oem = 0;
    adapter->getOem(&oem);
    out[json::kLegacyMessage] = json::String(getVdLegend(static_cast<int>(oem)));

    ArrayList<PhysicalDevice*> drives(32);
    rc = drivesOfLd(&drives);
    if (rc != 0)
        return rc;
    json::Array driveRows;
    PhysicalDevice* last = nullptr;
    for (uint32_t i = 0; i < drives.getCount(); ++i) {
        PhysicalDevice* pd = drives.get(static_cast<uint16_t>(i));
        uint8_t missing = 1;
        if (!pd || pd->isPdMissing(&missing) != 0 || missing == 1)
            continue;
        json::Object driveRow;
        rc = pd->PdInfo(driveRow);
        if (rc != 0)
            return rc;
        if (driveRow.Empty())
            continue;
        driveRows.Insert(std::move(driveRow));
        last = pd;
    }
    std::snprintf(title, sizeof title, "PDs for VD %d", targetId());
    out[title] = std::move(driveRows);
    if (last)
        out[json::kLegacyMessage] = json::String(last->getPdLegend());

    json::Object properties;
    rc = fillDetailProperties(properties);
    debugLog(3, "Exiting VdDataMfi::getVdDetldInfo retCode=%d", rc);
    if (rc != 0)
        return rc;
    std::snprintf(title, sizeof title, "VD%d Properties", targetId());
    out[title] = std::move(properties);
    return 0;
}

int VdDataMfi::getJbodDetldInfo(json::Object& out)
{
    debugLog(3, "Entering VdDataMfi::getJbodDetldInfo");
    json::Object row;
    int rc = EpdInfo(row);
    if (rc != 0)
        return rc;
    ArrayList<PhysicalDevice*> drives(32);
    drivesOfLd(&drives);
    PhysicalDevice* pd = drives.getCount() > 0 ? drives.get(0) : nullptr;
    uint16_t deviceId = 0xFFFF;
    uint8_t slot = 0;
    uint16_t enclosure = 0xFFFF;
    if (pd) {
        pd->getDeviceId(&deviceId);
        pd->getSlotNumber(&slot);
        pd->getEnclDeviceId(&enclosure);
    }
    json::Object properties;
    char* name = nullptr;
    std::string jbodName;
    if (getName(&name) == 0)
        jbodName = printableText(name, sizeof(ZR_LD_PROPERTIES::name));
    properties["JBOD Name"] = json::String(jbodName);
    uint8_t encryption = 0;
    getEncryptionType(&encryption);
    properties["Encryption"] = json::String(encryptionText(encryption));
    ExpLd* service = HlExpLd::getInstance(controllerNumber(controller));
    properties["OS Drive Name"] = json::String(hostName(service, controller, 0, true, deviceId));

    char title[64];
    if (enclosure == 0xFFFF)
        std::snprintf(title, sizeof title, "JBOD /c%d/s%d", controllerNumber(controller), slot);
    else
        std::snprintf(title, sizeof title, "JBOD /c%d/e%d/s%d", controllerNumber(controller), enclosure,
                      slot);
    json::Array rows;
    rows.Insert(std::move(row));
    out[title] = std::move(rows);
    out[json::kLegacyMessage] = json::String(getEpdLegend(0));
    out[std::string(title) + " Properties"] = std::move(properties);
    return 0;
}
