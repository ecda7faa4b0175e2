// The three views of the foreign configurations: the summary, the detailed
// topology with its virtual drives, and the preview of an import.
#include <cstdio>
#include <memory>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "base/SizeFormat.h"
#include "commands/raid/foreign/ForeignCp.h"
#include "grammar/Tokens.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/RmCfg.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrConfig.h"

namespace {

const char* const kTopologyColumns[] = {"DG",   "Arr", "Row", "EID:Slot", "DID", "Type",   "State", "BT",
                                        "Size", "PDC", "PI",  "SED",      "DS3", "FSpace", "TR"};
const char* const kSummaryColumns[] = {"DG", "EID:Slot", "Type", "State", "Size", "NoVDs"};

void resetRow(json::Object& row, const char* const* columns, size_t count)
{
    row.Clear();
    for (size_t i = 0; i < count; ++i)
        row[columns[i]] = json::String("-");
}

void resetTopologyRow(json::Object& row)
{
    resetRow(row, kTopologyColumns, std::size(kTopologyColumns));
    row["TR"] = json::String("N");
}

// Kilobytes of blocks of that size.
uint64_t blocksToKb(uint64_t blocks, uint16_t blockSize)
{
    if (blockSize == 0 || blockSize == 512)
        return blocks / 2;
    return blocks * (blockSize / 1024);
}

const json::UnknownElement& member(const json::Object& row, const char* name)
{
    static const json::UnknownElement none = json::String("-");
    auto it = row.Find(name);
    return it == row.End() ? none : it->element;
}

// The group is foreign and its first array's first virtual drive exists.
bool isForeignGroup(DiskGroup* group)
{
    uint8_t foreign = 0;
    return group && group->doesContainFrnCfg(&foreign) == 0 && foreign == 1;
}

// The foreign configurations of the controller: the read's status, -1 when
// it answers no record.
int readForeign(RaidManager* rm, std::unique_ptr<RmCfg>* cfg)
{
    RmCfg* raw = nullptr;
    int rc = rm ? rm->getFrnRmCfg(&raw, ZR_FOREIGN_ALL, 1) : -1;
    cfg->reset(raw);
    return rc == 0 && !*cfg ? -1 : rc;
}

// Each foreign group with its number among them; a non-zero answer of visit
// ends the walk and is returned. *count is the number of groups visited.
template <typename Visit>
int forEachForeignGroup(RmCfg* cfg, long* count, Visit visit)
{
    *count = 0;
    ArrayList<DiskGroup*>* groups = cfg->getDiskGroupList();
    for (uint32_t g = 0; groups && g < groups->getCount(); ++g) {
        DiskGroup* group = groups->get(static_cast<uint16_t>(g));
        if (!isForeignGroup(group))
            continue;
        if (int rc = visit(group, *count))
            return rc;
        ++*count;
    }
    return 0;
}

// The foreign spares, each with its drive row.
template <typename Visit>
void forEachForeignSpare(RmCfg* cfg, Visit visit)
{
    ArrayList<Spare*>* spares = cfg->getSpareList();
    for (uint32_t i = 0; spares && i < spares->getCount(); ++i) {
        Spare* spare = spares->get(static_cast<uint16_t>(i));
        PhysicalDevice* pd = nullptr;
        if (!spare || spare->getPd(&pd) != 0 || !pd || !pd->isForeign())
            continue;
        uint16_t enclosure = 0;
        uint8_t slot = 0;
        json::Object drive;
        if (pd->getEnclDeviceId(&enclosure) != 0 || pd->getSlotNumber(&slot) != 0 || pd->PdInfo(drive) != 0)
            continue;
        visit(pd, drive);
    }
}

// The drives locked by another controller's key, each with its drive row.
template <typename Visit>
void forEachLockedDrive(RaidManager* rm, Visit visit)
{
    rm->initialize();
    HeldPdList pds;
    if (rm->getPdList(&pds) != 0 || !pds)
        return;
    for (uint32_t i = 0; i < pds->getCount(); ++i) {
        PhysicalDevice* pd = pds->get(static_cast<uint16_t>(i));
        uint8_t byKey = 0;
        uint8_t locked = 0;
        json::Object drive;
        if (!pd || pd->isLockedByForeignKey(&byKey) || pd->isLocked(&locked) || byKey != 1 || locked != 1 ||
            pd->PdInfo(drive) != 0)
            continue;
        visit(pd, drive);
    }
}

// A spare or locked drive in the topology's columns.
void fillDriveRow(json::Object& row, const json::Object& drive, const char* state, const char* removal)
{
    row["EID:Slot"] = member(drive, "EID:Slt");
    row["DID"] = member(drive, "DID");
    row["Type"] = json::String("DRIVE");
    row["Row"] = json::String("-");
    row["FSpace"] = json::String("-");
    row["State"] = json::String(state);
    row["Size"] = member(drive, "Size");
    row["TR"] = json::String(removal);
}

const char* removalText(PhysicalDevice* pd) { return pd->isPDdisabledForRemoval() ? "Y" : "N"; }

}  // namespace

std::string ForeignCp::countName()
{
    return std::string("Total foreign ") + Resource::getInstance()->getWord(Resource::kDgsObj);
}

std::string ForeignCp::legend() const
{
    Resource* words = Resource::getInstance();
    char text[500];
    std::snprintf(text, sizeof text, "NoVDs - Number of %s in %s\n%s", words->getWord(Resource::kVdObj),
                  words->getWord(Resource::kDgObj), DiskGroup::getTopologyLegend().c_str());
    return text;
}

int ForeignCp::process_show(KeyValueListHandle& options, int recheck)
{
    debugLog(3, "Entering ForeignCp::process_show");
    if (options.countKey(cur::TOKEN_ALL))
        return process_show_all(options);
    RaidManager* rm = manager();
    if (!rm)
        return setResult(255, std::string());
    if (recheck == 1) {
        uint8_t status = 0;
        int count = rm->getFrnCfgCount(&status);
        frgnCfgCount = count < 0 ? 0 : static_cast<uint8_t>(count);
        if (frgnCfgCount == 0 && lockPDCnt == 0)
            return status;
    }
    std::unique_ptr<RmCfg> cfg;
    int rc = readForeign(rm, &cfg);
    if (rc != 0) {
        // Cut to a byte, but never to 0.
        int status = rc & 0xFF;
        return setResult(status == 0 ? 255 : status, std::string());
    }

    json::Array rows;
    json::Object row;
    long groupRows = 0;
    ArrayList<DiskGroup*>* groups = cfg->getDiskGroupList();
    for (uint32_t g = 0; groups && g < groups->getCount(); ++g) {
        DiskGroup* group = groups->get(static_cast<uint16_t>(g));
        if (!isForeignGroup(group))
            continue;
        ArrayList<Array*>* arrays = nullptr;
        rc = group->getArrayList(&arrays);
        if (rc != 0 || !arrays) {
            int status = rc & 0xFF;
            return status == 0 ? 255 : status;
        }
        std::string type = "-";
        long vdCount = 0;
        ArrayList<VirtualDisk*>* vds = nullptr;
        if (arrays->getCount() > 0 && arrays->get(0) && arrays->get(0)->getVdList(&vds) == 0 && vds) {
            vdCount = vds->getCount();
            json::Object vdRow;
            if (vds->getCount() > 0 && vds->get(0) && vds->get(0)->getVdInfo(vdRow) == 0) {
                auto it = vdRow.Find("TYPE");
                if (it != vdRow.End())
                    type = static_cast<const json::String&>(it->element).Value();
            }
        }
        for (uint32_t a = 0; a < arrays->getCount(); ++a) {
            ArrayList<PhysicalDevice*>* pds = nullptr;
            if (!arrays->get(static_cast<uint16_t>(a)) ||
                arrays->get(static_cast<uint16_t>(a))->getPdList(&pds) != 0 || !pds || pds->getCount() == 0)
                continue;
            uint16_t blockSize = 0;
            for (uint32_t p = 0; p < pds->getCount() && blockSize == 0; ++p)
                if (PhysicalDevice* pd = pds->get(static_cast<uint16_t>(p)))
                    pd->getBlockSize(&blockSize);
            resetRow(row, kSummaryColumns, std::size(kSummaryColumns));
            row["DG"] = json::Signed(groupRows);
            row["Type"] = json::String(type);
            row["State"] = json::String("Frgn");
            row["Size"] = json::String(sizeTextForTerminology(blocksToKb(group->getUsableSize(), blockSize)));
            row["NoVDs"] = json::Signed(vdCount);
            rows.Insert(row);
            ++groupRows;
            break;
        }
    }
    resetRow(row, kSummaryColumns, std::size(kSummaryColumns));
    forEachForeignSpare(cfg.get(), [&](PhysicalDevice*, const json::Object& drive) {
        row["EID:Slot"] = member(drive, "EID:Slt");
        row["Type"] = json::String("DRIVE");
        row["State"] = json::String("frgn");
        row["Size"] = member(drive, "Size");
        rows.Insert(row);
    });
    cfg.reset();
    resetRow(row, kSummaryColumns, std::size(kSummaryColumns));
    forEachLockedDrive(rm, [&](PhysicalDevice*, const json::Object& drive) {
        row["EID:Slot"] = member(drive, "EID:Slt");
        row["Type"] = json::String("DRIVE");
        row["State"] = json::String("Locked");
        row["Size"] = member(drive, "Size");
        rows.Insert(row);
    });
    if (!rows.Empty()) {
        (*responseData)["FOREIGN CONFIGURATION"] = rows;
        msgBuf = legend();
        (*responseData)[json::kLegacyMessage] = json::String(msgBuf);
    }
    (*responseData)[countName()] = json::Signed(groupRows);
    debugLog(3, "Exiting ForeignCp::process_show");
    return setResult(0, std::string());
}

int ForeignCp::process_show_all(KeyValueListHandle&)
{
    debugLog(3, "Entering ForeignCp::process_show_all");
    RaidManager* rm = manager();
    std::unique_ptr<RmCfg> cfg;
    if (int rc = readForeign(rm, &cfg))
        return setResult(rc, "Failed to read foreign configuration");

    json::Array topology;
    json::Array vdRows;
    long groupCount = 0;
    int walked = forEachForeignGroup(cfg.get(), &groupCount, [&](DiskGroup* group, long n) -> int {
        ArrayList<Array*>* arrays = nullptr;
        int rc = group->getArrayList(&arrays);
        if (rc != 0 || !arrays)
            return rc != 0 ? rc : -1;
        Array* configured = nullptr;
        for (uint32_t a = 0; a < arrays->getCount() && !configured; ++a) {
            uint8_t isNew = 1;
            Array* array = arrays->get(static_cast<uint16_t>(a));
            if (array && array->isNewArray(&isNew) == 0 && isNew == 0)
                configured = array;
        }
        if (configured) {
            ArrayList<VirtualDisk*>* vds = nullptr;
            rc = configured->getVdList(&vds);
            if (rc != 0 || !vds)
                return setResult(rc != 0 ? rc : -1, "Failed to get VdList");
            ArrayList<PhysicalDevice*>* pds = nullptr;
            rc = configured->getPdList(&pds);
            if (rc != 0 || !pds)
                return setResult(rc != 0 ? rc : -1, "Failed to get PdList");
            uint16_t blockSize = 0;
            for (uint32_t p = 0; p < pds->getCount(); ++p) {
                PhysicalDevice* pd = pds->get(static_cast<uint16_t>(p));
                uint8_t missing = 1;
                if (pd && pd->isPdMissing(&missing) == 0 && missing == 0) {
                    pd->getBlockSize(&blockSize);
                    break;
                }
            }
            for (uint32_t v = 0; v < vds->getCount(); ++v) {
                VirtualDisk* vd = vds->get(static_cast<uint16_t>(v));
                if (!vd)
                    continue;
                json::Object vdRow;
                json::Object info;
                vd->getForeignVdInfo(info);
                uint64_t blocks = 0;
                vd->getVdDataSize(&blocks);
                auto* id = static_cast<VdId*>(vd->getId());
                vdRow["DG"] = json::Signed(n);
                vdRow["VD"] = json::Signed(id ? id->getTargetId() : 0);
                vdRow["Size"] = json::String(sizeTextForTerminology(blocksToKb(blocks, blockSize)));
                vdRow["Type"] = member(info, "TYPE");
                vdRow["Name"] = member(info, "Name");
                vdRows.Insert(vdRow);
            }
        }
        group->getTopology(topology, static_cast<uint8_t>(n), 0, 0, 1);
        return 0;
    });
    if (walked != 0)
        return walked;
    json::Object row;
    resetTopologyRow(row);
    forEachForeignSpare(cfg.get(), [&](PhysicalDevice* pd, const json::Object& drive) {
        fillDriveRow(row, drive, "frgn", removalText(pd));
        topology.Insert(row);
    });
    std::string topologyLegend = DiskGroup::getTopologyLegend();
    cfg.reset();
    resetTopologyRow(row);
    forEachLockedDrive(rm, [&](PhysicalDevice*, const json::Object& drive) {
        fillDriveRow(row, drive, "Locked", "N");
        topology.Insert(row);
    });
    if (!topology.Empty()) {
        (*responseData)["Foreign Topology"] = topology;
        if (!vdRows.Empty())
            (*responseData)["Foreign VD List"] = vdRows;
        msgBuf = legend();
        (*responseData)[json::kLegacyMessage] = json::String(msgBuf);
    }
    (*responseData)[countName()] = json::Signed(groupCount);
    debugLog(3, "Exiting ForeignCp::process_show_all");
    return setResult(0, std::string());
}

int ForeignCp::process_preview(KeyValueListHandle&)
{
    debugLog(3, "Entering ForeignCp::process_preview");
    std::unique_ptr<RmCfg> cfg;
    if (int rc = readForeign(manager(), &cfg))
        return setResult(rc, "Failed to read foreign configuration");
    json::Array topology;
    long groupCount = 0;
    forEachForeignGroup(cfg.get(), &groupCount, [&](DiskGroup* group, long n) {
        group->getTopology(topology, static_cast<uint8_t>(n), 0, 0, 0);
        return 0;
    });
    json::Object row;
    resetTopologyRow(row);
    forEachForeignSpare(cfg.get(), [&](PhysicalDevice* pd, const json::Object& drive) {
        fillDriveRow(row, drive, "GHS", removalText(pd));
        topology.Insert(row);
    });
    std::string topologyLegend = DiskGroup::getTopologyLegend();
    cfg.reset();
    if (!topology.Empty()) {
        (*responseData)["FOREIGN PREVIEW"] = topology;
        (*responseData)[json::kLegacyMessage] = json::String(topologyLegend);
    }
    (*responseData)[countName()] = json::Signed(groupCount);
    debugLog(3, "Exiting ForeignCp::process_preview");
    return setResult(0, std::string());
}
