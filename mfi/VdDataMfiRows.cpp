// The table rows of a virtual drive (the VD table, the foreign VD table and
// the EPD/JBOD table) and their legends, with the column texts they share.
#include <cstdio>
#include <cstring>

#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "base/SizeFormat.h"
#include "json/Json.h"
#include "mfi/VdDataMfi.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/Span.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrLdInfo.h"

namespace {

constexpr uint8_t kFlashMedia = 2;

struct CodeText {
    uint8_t code;
    const char* text;
};

constexpr CodeText kAccessTexts[] = {{ZR_LD_ACCESS_RO, "RO"},
                                     {ZR_LD_ACCESS_BLOCKED, "B"},
                                     {ZR_LD_ACCESS_TRANSPORT_READY, "TRANS"},
                                     {ZR_LD_ACCESS_HIDDEN, "HD"}};

const char* accessText(uint8_t code)
{
    for (const CodeText& c : kAccessTexts)
        if (c.code == code)
            return c.text;
    return "RW";
}

const char* stateText(uint8_t state)
{
    static const char* const kStates[] = {"OfLn", "Pdgd", "Dgrd"};
    return state < ZR_LD_STATE_OPTIMAL ? kStates[state] : "Optl";
}

// Read ahead, write policy and I/O policy run together: RWBD, NRWTD, RAWBC.
std::string cacheText(uint8_t policy, uint32_t oem)
{
    const uint8_t read = policy & ZR_LD_CACHE_READ_ADAPTIVE;
    std::string text = read == ZR_LD_CACHE_READ_AHEAD || read == ZR_LD_CACHE_READ_ADAPTIVE ? "R" : "NR";
    if (policy & ZR_LD_CACHE_WRITE_BACK)
        text += policy & ZR_LD_CACHE_ALWAYS_WRITE_BACK ? (oem == 2 ? "FWB" : "AWB") : "WB";
    else
        text += "WT";
    text += (policy & ZR_LD_CACHE_CACHED_IO) == ZR_LD_CACHE_CACHED_IO ? "C" : "D";
    return text;
}

template <typename T>
T at(ArrayList<T>* list, uint32_t index)
{
    return list->get(static_cast<uint16_t>(index));
}

void copyMember(json::Object& to, const json::Object& from, const char* name)
{
    json::Object::iterator it = from.Find(name);
    to[name] = it == from.End() ? json::UnknownElement() : it->element;
}

const char* const kVdLegendAlternate =
    "DG=Arrays|VD=Virtual Drive/Logical Drive|Rec=Recovery\n"
    "Tly=TierLyn|OfLn=OffLine|Pdgd=Partially Degraded|Dgrd=Degraded\n"
    "Optl=Optimal|dflt=Default|RO=Read Only|RW=Read Write|HD=Hidden|TRANS=TransportReady\n"
    "B=Blocked|Consist=Consistent|R=Read Ahead Always|NR=No Read Ahead|WB=WriteBack\n"
    "AWB=Always WriteBack|WT=WriteThrough|C=Cached IO|D=Direct IO|sCC=Scheduled\n"
    "Check Consistency\n";
const char* const kVdLegendForced =
    "VD=Virtual Drive| DG=Drive Group|Rec=Recovery\n"
    "Tly=TierLyn|Rec=Recovery|OfLn=OffLine|Pdgd=Partially Degraded|Dgrd=Degraded\n"
    "Optl=Optimal|dflt=Default|RO=Read Only|RW=Read Write|HD=Hidden|TRANS=TransportReady\n"
    "B=Blocked|Consist=Consistent|R=Read Ahead Always|NR=No Read Ahead|WB=WriteBack\n"
    "FWB=Force WriteBack|WT=WriteThrough|C=Cached IO|D=Direct IO|sCC=Scheduled\n"
    "Check Consistency\n";
const char* const kVdLegend =
    "VD=Virtual Drive| DG=Drive Group|Rec=Recovery\n"
    "Tly=TierLyn|OfLn=OffLine|Pdgd=Partially Degraded|Dgrd=Degraded\n"
    "Optl=Optimal|dflt=Default|RO=Read Only|RW=Read Write|HD=Hidden|TRANS=TransportReady\n"
    "B=Blocked|Consist=Consistent|R=Read Ahead Always|NR=No Read Ahead|WB=WriteBack\n"
    "AWB=Always WriteBack|WT=WriteThrough|C=Cached IO|D=Direct IO|sCC=Scheduled\n"
    "Check Consistency\n";

// By terminology set (alternate first) and table (EPD first).
const char* const kEpdLegends[2][2] = {
    {"ID=EPD ID|EID=Enclosure Device ID|Slt=Drive Bay No|DID=Device ID|Onln=Online\n"
     "Offln-Offline|Intf-Interface|Med-Media Type|SeSz-Sector Size\n",
     "ID=JBOD ID|EID=Enclosure Device ID|Slt=Drive Bay No|DID=Device ID|Onln=Online\n"
     "Offln=Offline|Intf=Interface|Med=Media Type|SeSz=Sector Size\n"},
    {"ID=EPD ID|EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|Onln=Online\n"
     "Offln=Offline|Intf=Interface|Med=Media Type|SeSz=Sector Size\n",
     "ID=JBOD ID|EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|Onln=Online\n"
     "Offln=Offline|Intf=Interface|Med=Media Type|SeSz=Sector Size\n"},
};

}  // namespace

Adapter* VdDataMfi::adapterOfVd()
{
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0)
        return nullptr;
    return adapter;
}

uint64_t VdDataMfi::scaledKiB(uint64_t blocks)
{
    uint16_t blockSize = 0;
    getBlockSizeOfVd(&blockSize);
    if (blockSize == 0 || blockSize == 512)
        return blocks / 2;
    // Exact for every block size, also those below 1024 bytes.
    return blocks / 1024 * blockSize + blocks % 1024 * blockSize / 1024;
}

int VdDataMfi::getRAIDLvl(std::string& level)
{
    uint8_t prl = 0;
    uint8_t depth = 0;
    int rc = getPrl(&prl);
    if (rc == 0)
        rc = getSpanDepth(&depth);
    if (rc != 0)
        return rc;
    if (depth >= 2) {
        static const CodeText kSpanned[] = {{0, "00"}, {1, "10"}, {5, "50"}, {6, "60"}};
        for (const CodeText& c : kSpanned)
            if (c.code == prl)
                level = c.text;
        return 0;
    }
    switch (prl) {
    case 0:
        level = "0";
        break;
    case 1: {
        // A RAID 1E of more than two drives shows as RAID 10 where the
        // controller counts it so.
        uint8_t treat = 0;
        Adapter* adapter = adapterOfVd();
        if (adapter)
            adapter->isTreatR1EAsR10(&treat);
        uint32_t drives = 0;
        ArrayList<Span*>* spanList = nullptr;
        Array* array = nullptr;
        ArrayList<PhysicalDevice*>* pds = nullptr;
        if (getSpanList(&spanList) == 0 && spanList->getCount() > 0 && spanList->get(0) &&
            spanList->get(0)->getArray(&array) == 0 && array && array->getPdList(&pds) == 0)
            drives = pds->getCount();
        level = treat && drives > 2 ? "10" : "1";
        break;
    }
    case 5:
        level = "5";
        break;
    case 6:
        level = "6";
        break;
    default:
        break;
    }
    return 0;
}

int VdDataMfi::getDgIndex(uint8_t wanted, uint8_t* dgNumber)
{
    RaidManager* manager = RaidManager::getInstance(controller);
    ArrayList<DiskGroup*> shown(4);
    int rc = manager ? DiskGroup::getShownList(manager, &shown) : -1;
    if (rc != 0)
        return rc;
    for (uint32_t g = 0; g < shown.getCount(); ++g) {
        ArrayList<Array*>* arrays = nullptr;
        if (at(&shown, g)->getArrayList(&arrays) != 0)
            continue;
        for (uint32_t a = 0; a < arrays->getCount(); ++a) {
            Array* array = at(arrays, a);
            ArrayList<VirtualDisk*>* vds = nullptr;
            if (!array)
                return -1;
            if (array->getVdList(&vds) != 0 || !vds)
                continue;
            for (uint32_t v = 0; v < vds->getCount(); ++v) {
                auto* id = at(vds, v) ? static_cast<VdId*>(at(vds, v)->getId()) : nullptr;
                if (id && static_cast<uint8_t>(id->getTargetId()) == wanted) {
                    *dgNumber = static_cast<uint8_t>(g);
                    debugLog(4, "VdDataMfi::getDgIndex targetId=%d, dgNum =%d", wanted, *dgNumber);
                    return 0;
                }
            }
        }
    }
    debugLog(4, "VdDataMfi::getDgIndex targetId=%d is in no drive group", wanted);
    return 0;
}

int VdDataMfi::getCacheDetails(uint8_t wanted, std::string& text)
{
    RaidManager* manager = RaidManager::getInstance(controller);
    if (!manager)
        return -1;
    uint8_t caching = 0;
    int rc = manager->getSSDCachingStatus(wanted, &caching);
    if (rc != 0)
        return rc;
    text = "-";
    if (caching == 1) {
        uint8_t state = 0;
        rc = manager->getTierlynState(&state);
        if (rc != 0)
            return rc;
        text = state == 2 ? "RW" : state == 1 ? "R" : "-";
    }
    debugLog(4, "VdDataMfi::getCacheDetails SSDCachingStatus=%s", text.c_str());
    return 0;
}

int VdDataMfi::isCcScheduleOn(uint8_t* on)
{
    Adapter* adapter = adapterOfVd();
    if (!adapter)
        return -1;
    uint8_t mode = 0;
    int rc = adapter->getCcSchedMode(&mode);
    if (rc == 0)
        *on = mode != 0 ? 1 : 0;
    return rc;
}

int VdDataMfi::getNumberOfDrives(uint8_t* count)
{
    ArrayList<PhysicalDevice*> drives(32);
    int rc = drivesOfLd(&drives);
    if (rc != 0)
        return rc;
    *count = static_cast<uint8_t>(drives.getCount());
    return 0;
}

// Whether every drive of the LD is a flash drive; also for no drive.
bool VdDataMfi::allDrivesOfType2()
{
    ArrayList<PhysicalDevice*> drives(32);
    if (drivesOfLd(&drives) != 0)
        return false;
    for (uint32_t i = 0; i < drives.getCount(); ++i) {
        uint8_t media = 0;
        PhysicalDevice* pd = at(&drives, i);
        if (!pd || pd->getPhyDeviceType(&media) != 0 || media != kFlashMedia)
            return false;
    }
    return true;
}

int VdDataMfi::fillVdRow(json::Object& row, bool foreign)
{
    uint32_t oem = 0;
    int rc = 0;
    Adapter* adapter = adapterOfVd();
    if (!adapter)
        return -1;
    if (!foreign) {
        rc = adapter->getOem(&oem);
        if (rc != 0)
            return rc;
    }
    uint8_t group = 0xFF;
    rc = getDgIndex(targetId(), &group);
    if (rc != 0)
        return rc;
    char text[64];
    if (group == 0xFF)
        std::snprintf(text, sizeof text, "-/%d", targetId());
    else
        std::snprintf(text, sizeof text, "%d/%d", group, targetId());
    row["DG/VD"] = json::String(text);

    std::string level;
    rc = getRAIDLvl(level);
    if (rc != 0)
        return rc;
    if (foreign)
        adapter->getOem(&oem);
    std::string type;
    if (isVdSSCD()) {
        if (isSscdTypeR1EC())
            type = "R1-EC";
        else if (adapter->isCtrlCalvexZephRaid())
            type = "CalvexCache" + level;
        else
            type = "Tly" + level;
    } else {
        bool calvex = parameters && (parameters->flags & 0x01) != 0 && allDrivesOfType2();
        type = (calvex ? "Calvex" : "RAID") + level;
    }
    row["TYPE"] = json::String(type);

    uint8_t value = 0;
    rc = getState(&value);
    if (rc != 0)
        return rc;
    row["State"] = json::String(stateText(value));
    rc = getCurrentAccessPolicy(&value);
    if (rc != 0)
        return rc;
    row["Access"] = json::String(accessText(value));
    rc = getConsistentState(&value);
    if (rc != 0)
        return rc;
    row["Consist"] = json::String(value ? "Yes" : "No");
    uint8_t policy = 0;
    rc = getCurrentCachePolicy(&policy);
    // The row shows the LD information's properties; a VD in two tables of
    // one command reads them once.
    if (rc == 0 && !(info && properties == &info->properties))
        rc = getZrLdProperties();
    if (rc != 0)
        return rc;
    row["Cache"] = json::String(cacheText(policy, oem));

    uint8_t ssc = 0;
    std::string caching = "-";
    if (adapter->isSSCSupported(&ssc) == 0 && ssc) {
        if (foreign) {
            rc = getCacheDetails(targetId(), caching);
        } else {
            // The configured cache size is read afresh.
            ZR_CTRL_INFO ctrl;
            rc = adapter->getControllerInfo(&ctrl);
            if (rc == 0 && ctrl.currentSscSize != 0)
                rc = getCacheDetails(targetId(), caching);
        }
        if (rc != 0)
            return rc;
    }
    row["Tly"] = json::String(caching);

    uint8_t on = 0;
    rc = isCcScheduleOn(&on);
    row["sCC"] = json::String(rc != 0 ? "-" : on ? "ON" : "OFF");

    uint64_t blocks = 0;
    if (parameters && parameters->cacheDriveType != 0) {
        rc = getLdInfoSize(&blocks);
        if (rc != 0)
            return rc;
    } else {
        getVdDataSize(&blocks);
    }
    row["Size"] = json::String(sizeTextForTerminology(foreign ? blocks / 2 : scaledKiB(blocks)));

    char* name = nullptr;
    rc = getName(&name);
    if (rc != 0)
        return rc;
    row["Name"] = json::String(printableText(name, sizeof(ZR_LD_PROPERTIES::name)));
    if (foreign)
        row["EPD"] = json::String(parameters && (parameters->flags & 0x04) ? "Y" : "N");
    return 0;
}

int VdDataMfi::getVdInfo(json::Object& row)
{
    debugLog(3, "Entering VdDataMfi::getVdInfo");
    int rc = fillVdRow(row, false);
    debugLog(3, "Exiting VdDataMfi::getVdInfo retCode=%d", rc);
    return rc;
}

int VdDataMfi::getForeignVdInfo(json::Object& row)
{
    debugLog(3, "Entering VdDataMfi::getForeignVdInfo");
    int rc = fillVdRow(row, true);
    debugLog(3, "Exiting VdDataMfi::getForeignVdInfo retCode=%d", rc);
    return rc;
}

int VdDataMfi::EpdInfo(json::Object& row)
{
    debugLog(3, "Entering VdDataMfi::EpdInfo");
    ArrayList<PhysicalDevice*> drives(32);
    drivesOfLd(&drives);
    int rc = getZrLdInfo();
    if (rc != 0)
        return rc;
    const std::string size = sizeTextForTerminology(scaledKiB(info->size));
    row["ID"] = json::Signed(targetId());
    PhysicalDevice* pd = drives.getCount() > 0 ? at(&drives, 0) : nullptr;
    uint8_t missing = 1;
    if (!pd || pd->isPdMissing(&missing) != 0 || missing == 1)
        return -1;
    json::Object drive;
    rc = pd->PdInfo(drive);
    if (rc != 0)
        return rc;
    for (const char* name : {"EID:Slt", "DID", "State", "Intf", "Med"})
        copyMember(row, drive, name);
    row["Size"] = json::String(size);
    copyMember(row, drive, "SeSz");
    copyMember(row, drive, "Model");
    char vendor[16] = {};
    pd->getPDVendorName(vendor);
    row["Vendor"] = json::String(std::string(vendor, strnlen(vendor, sizeof vendor)));
    char port[64] = {};
    pd->getPDConnectorName(port, sizeof port);
    row["Port"] = json::String(std::string(port, strnlen(port, sizeof port)));
    return 0;
}

std::string VdDataMfi::getVdLegend(int oem)
{
    if (commandSettings().ctrlMode3)
        return kVdLegendAlternate;
    return oem == 2 ? kVdLegendForced : kVdLegend;
}

std::string VdDataMfi::getEpdLegend(uint8_t isEpd)
{
    return kEpdLegends[commandSettings().ctrlMode3 ? 0 : 1][isEpd ? 0 : 1];
}
