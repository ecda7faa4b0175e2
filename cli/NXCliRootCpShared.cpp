// The shared operations every processor inherits: turning a command's drive
// selection into drives, checking the drive, drive-group and virtual-drive
// numbers it gives, and the rows of "Detailed Status".
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/NXCliRootCp.h"
#include "grammar/Tokens.h"
#include "mfi/ExtEnclList.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/DriveSortKey.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

namespace {

constexpr int kAllValue = cur::TOKEN_OBJ_ALL;
constexpr uint16_t kNoEnclosure = 65535;
constexpr uint16_t kNoDevice = 65535;

// Indexes are cut to 16 bits, which holds for lists of up to 65536 entries.
template <typename T>
T at(ArrayList<T>* list, uint32_t index)
{
    return list->get(static_cast<uint16_t>(index));
}

bool firstValueIsAll(KeyValueListHandle& options, int key)
{
    KeyValue* kv = options.getKeyValue(key);
    return kv && keyValueToNumber(kv) == kAllValue;
}

// Gives an empty list for a missing key, so loops over it do nothing; repeated numbers stay
// repeated.
std::vector<int> valuesOf(KeyValueListHandle& options, int key)
{
    std::vector<int> values;
    for (int i = 0; i < options.countKey(key); ++i)
        values.push_back(keyValueToNumber(options.getKeyValue(key, i)));
    return values;
}

// Numbers the pattern does not use are ignored: "Enclosure %d not found" with 8 needs only the
// first. Longer text is cut to 127 characters.
std::string format(const char* pattern, int a, int b = 0, int c = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// By enclosure device id, then slot; a drive whose ids cannot be read first.
int compareDriveOrder(DriveSortKey& x, DriveSortKey& y)
{
    uint16_t ex = 0, ey = 0;
    uint8_t sx = 0, sy = 0;
    // The drive is tested first so that the id lookups run only on a real one.
    bool okX = x.drive() && x.enclosure(&ex) == 0 && x.slot(&sx) == 0;
    bool okY = y.drive() && y.enclosure(&ey) == 0 && y.slot(&sy) == 0;
    // Two unreadable drives compare equal and an unreadable one goes before a readable one, which
    // keeps the order consistent for the sort.
    if (!okX || !okY)
        return okX == okY ? 0 : okX ? 1 : -1;
    if (ex != ey)
        return ex < ey ? -1 : 1;
    return sx < sy ? -1 : sx > sy ? 1 : 0;
}

// The ids count only when ok is set; after a failed lookup some may still hold their defaults.
struct DriveIds {
    bool ok = false;
    uint16_t enclosure = 0;
    uint8_t slot = 0;
    uint16_t device = kNoDevice;
};

// The lookups stop at the first failure, and a null drive gives ok = false, so callers need no
// null check of their own.
DriveIds idsOf(PhysicalDevice* pd)
{
    DriveIds ids;
    ids.ok = pd && pd->getEnclDeviceId(&ids.enclosure) == 0 && pd->getSlotNumber(&ids.slot) == 0 &&
             pd->getDeviceId(&ids.device) == 0;
    return ids;
}

// The drive groups a number on the command line counts in, numbered by
// their position.
bool countedGroups(RaidManager* manager, std::vector<DiskGroup*>& groups)
{
    ArrayList<DiskGroup*> shown(4);
    // On failure groups stays untouched and the callers answer 0, meaning not in the list.
    if (DiskGroup::getShownList(manager, &shown) != 0)
        return false;
    for (uint32_t g = 0; g < shown.getCount(); ++g)
        groups.push_back(at(&shown, g));
    return true;
}

// Numbers are positions in counted. With three groups, the numbers 1 and 5 choose just counted[1];
// negative or too large ones are dropped without a message.
std::vector<DiskGroup*> selectedGroups(const std::vector<DiskGroup*>& counted, KeyValueListHandle& options,
                                       bool all)
{
    if (all)
        return counted;
    std::vector<DiskGroup*> chosen;
    for (int number : valuesOf(options, cur::TOKEN_OBJ_DG))
        if (number >= 0 && static_cast<size_t>(number) < counted.size())
            chosen.push_back(counted[static_cast<size_t>(number)]);
    return chosen;
}

}  // namespace

// Rows must be added before handleOuput() runs, since that call prints them. It shows them for a
// failed command or when rootShowDetails is set.
void NXCliRootCp::addDriveStatus(const std::string& path, const std::string& message, int code)
{
    json::Object row;
    row["Drive"] = json::String(path);
    row["Status"] = json::String(code != 0 ? "Failure" : "Success");
    row["ErrCd"] = json::Signed(code);
    row["ErrMsg"] = json::String(message);
    detailedStatus->Insert(row);
}

// Fills one row and leaves inserting it to the caller. isVd is tested before isEpd, and with both
// false the key is "JBOD". The message is kept only for a failure; success shows "-".
void NXCliRootCp::crtDtldStatusForLdOp(int number, const std::string& operation, int code,
                                       const std::string& message, json::Object& target, bool isVd,
                                       bool isEpd)
{
    target[isVd ? "VD" : isEpd ? "EPD" : "JBOD"] = json::Signed(number);
    target["Operation"] = json::String(operation.empty() ? "-" : operation);
    target["Status"] = json::String(code != 0 ? "Failed" : "Success");
    target["ErrCd"] = json::Signed(code);
    target["ErrMsg"] = json::String(code != 0 ? message : "-");
}

// Works in two ways. An enclosure value of 65535 selects drives attached directly, by scanning the
// controller's drive list; other values are checked against the enclosure list first. Missing
// drives become status rows, or entries of missing with the error-counters option, where the -1
// tells the caller to look there. With pds null nothing is collected and the empty-selection check
// is skipped.
int NXCliRootCp::extractDriveList(CpController*, CmdObject* cmd, ArrayList<PhysicalDevice*>* pds,
                                  ArrayList<EnclSlotId*>* missing)
{
    debugLog(3, "Entering NXCliRootCp::extractDriveList");
    HeldPdList drives;
    if (!rootRaidManager || rootRaidManager->getPdList(&drives) != 0 || !drives || drives->getCount() == 0) {
        debugLog(4, "NXCliRootCp::extractDriveList Drives are not connected to controller");
        return -1;
    }
    // Sorted before idsAt() first runs, because its table is indexed by this order; the list must
    // not be reordered afterwards.
    sortDrives(*drives, compareDriveOrder);
    KeyValueListHandle options(cmd);
    bool allSlots = firstValueIsAll(options, cur::TOKEN_OBJ_SLOT);
    bool errorCounters = options.countKey(cur::TOKEN_ERRORCOUNTERS) > 0;
    KeyValue* firstEnclosure = options.getKeyValue(cur::TOKEN_OBJ_ENCLOSURE);
    int controllerNumber = rootCtrlNumber;
    // Each drive's ids asked once, when first needed, not once per enclosure
    // or slot asked for.
    std::vector<DriveIds> driveIds;
    auto idsAt = [&](uint32_t i) -> const DriveIds& {
        // An empty table means not filled yet. The drive count was checked to be non-zero, so one
        // fill is enough.
        if (driveIds.empty())
            for (uint32_t k = 0; k < drives->getCount(); ++k)
                driveIds.push_back(idsOf(at(drives.get(), k)));
        return driveIds[i];
    };

    if (firstEnclosure && keyValueToNumber(firstEnclosure) == kNoEnclosure) {
        debugLog(4, "NXCliRootCp::extractDriveList procssing Direct Attached drives - allslots=%d", allSlots);
        auto take = [&](PhysicalDevice* pd) {
            if (pds)
                pds->add(pd);
        };
        int result = 0;
        if (allSlots) {
            for (uint32_t i = 0; i < drives->getCount(); ++i) {
                const DriveIds& ids = idsAt(i);
                if (ids.ok && ids.enclosure == kNoEnclosure && ids.device != kNoDevice)
                    take(at(drives.get(), i));
            }
        } else {
            for (int slot : valuesOf(options, cur::TOKEN_OBJ_SLOT)) {
                bool matched = false;
                for (uint32_t i = 0; i < drives->getCount(); ++i) {
                    const DriveIds& ids = idsAt(i);
                    if (ids.ok && ids.enclosure == kNoEnclosure && ids.slot == static_cast<uint8_t>(slot) &&
                        ids.device != kNoDevice) {
                        take(at(drives.get(), i));
                        matched = true;
                    }
                }
                if (matched)
                    continue;
                if (errorCounters) {
                    // missing receives a newly allocated entry that this method does not free.
                    if (missing)
                        missing->add(new EnclSlotId(kNoEnclosure, static_cast<uint16_t>(slot)));
                    result = -1;
                } else {
                    addDriveStatus(format("/c%d/s%d", controllerNumber, slot), "Drive not found", -1);
                }
            }
        }
        // Leaves before the empty-selection block, so that the caller can report the missing
        // drives itself.
        if (result == -1)
            return -1;
        if (pds && pds->getCount() == 0) {
            // Named slots have their rows from the loop above; all slots had nothing to name until
            // now.
            if (allSlots)
                addDriveStatus(format("/c%d/sALL", controllerNumber), "Drives not found", -1);
            handleOuput(1, "No drive found!");
            return -1;
        }
        return 0;
    }
    // Drives in enclosures are found through the controller's enclosure list.
    Controller* ctrl = rootRaidManager->getController();
    std::unique_ptr<ExtEnclList> enclosures(ExtEnclList::create(ctrl));
    if (!ctrl || enclosures->extractEnclosureList(ctrl, 0) != 0) {
        debugLog(4, "NXCliRootCp::extractDriveList extEnclosureInfoPtr->extractEnclosureList failed");
        return -1;
    }
    // Enclosures whose device id cannot be read are left out and so count as not found.
    std::vector<int> known;
    for (uint8_t i = 0; i < enclosures->getCount(); ++i) {
        uint16_t id = 0;
        if (enclosures->getEnclDeviceId(i, &id) == 0)
            known.push_back(id);
    }
    bool allEnclosures = firstValueIsAll(options, cur::TOKEN_OBJ_ENCLOSURE);
    // With all enclosures the known ids are the request, so exists is true in each round.
    std::vector<int> requested = allEnclosures ? known : valuesOf(options, cur::TOKEN_OBJ_ENCLOSURE);
    debugLog(4, "NXCliRootCp::extractDriveList allEnclosures=%d allSlots=%d", allEnclosures, allSlots);
    int result = 0;
    for (int enclosure : requested) {
        bool exists = std::find(known.begin(), known.end(), enclosure) != known.end();
        std::string notFound = format("Enclosure %d not found", enclosure);
        // An unknown enclosure gives one row for all slots, but one row for each slot named: on
        // controller 0, enclosure 9 with slots 1 and 2 gives "/c0/e9/s1" and "/c0/e9/s2".
        if (!exists && allSlots) {
            addDriveStatus(format("/c%d/e%d/sALL", controllerNumber, enclosure), notFound, -1);
            continue;
        }
        debugLog(4, "NXCliRootCp::extractDriveList adding drives of enclId=%d to the list", enclosure);
        if (allSlots) {
            for (uint32_t i = 0; i < drives->getCount(); ++i) {
                const DriveIds& ids = idsAt(i);
                if (pds && ids.ok && ids.enclosure == static_cast<uint16_t>(enclosure) &&
                    ids.device != kNoDevice)
                    pds->add(at(drives.get(), i));
            }
            continue;
        }
        for (int slot : valuesOf(options, cur::TOKEN_OBJ_SLOT)) {
            std::string path = format("/c%d/e%d/s%d", controllerNumber, enclosure, slot);
            if (!exists) {
                addDriveStatus(path, notFound, -1);
                continue;
            }
            EnclSlotId place(static_cast<uint16_t>(enclosure), static_cast<uint16_t>(slot));
            PhysicalDevice* pd = rootRaidManager->getPd(&place);
            if (pd) {
                if (pds)
                    pds->add(pd);
            } else if (errorCounters) {
                if (missing)
                    missing->add(new EnclSlotId(place.getEnclId(), place.getSlotId()));
                result = -1;
            } else {
                addDriveStatus(path, "Drive not found", -1);
            }
        }
    }
    if (!pds)
        return result;
    // The drives that were found are still handed over, sorted, so the caller can use both lists
    // in spite of the -1.
    if (result == -1 && errorCounters) {
        sortDrives(*pds, compareDriveOrder);
        return -1;
    }
    if (pds->getCount() == 0) {
        handleOuput(1, "No drive found!");
        return -1;
    }
    // Some drives found beside some missing still gives 0; the rows wait in detailedStatus for the
    // command's own block.
    sortDrives(*pds, compareDriveOrder);
    return 0;
}

// 1 when each drive given is present, 0 at the first that is not. No drive number, or all, counts
// as valid without asking the controller.
int NXCliRootCp::GivenPdsValid(KeyValueListHandle& options)
{
    debugLog(3, "Entering NXCliRootCp::GivenPdsValid");
    if (options.countKey(cur::TOKEN_OBJ_PD) == 0 || firstValueIsAll(options, cur::TOKEN_OBJ_PD))
        return 1;
    HeldPdList drives;
    if (rootRaidManager)
        rootRaidManager->getPdList(&drives);
    for (int i = 0; i < options.countKey(cur::TOKEN_OBJ_PD); ++i) {
        // Enclosures and drives are paired by position: enclosures 8 and 9 with drives 1 and 2
        // mean 8:1 and 9:2.
        int enclosure = keyValueToNumber(options.getKeyValue(cur::TOKEN_OBJ_ENCLOSURE, i));
        int slot = keyValueToNumber(options.getKeyValue(cur::TOKEN_OBJ_PD, i));
        EnclSlotId address(static_cast<uint16_t>(enclosure), static_cast<uint16_t>(slot));
        PhysicalDevice* pd = rootRaidManager ? rootRaidManager->getPd(&address) : nullptr;
        bool present = false;
        uint16_t device = 0;
        // Finding the address is not enough: the device id must also occur in the controller's
        // drive list. Without a manager no drive is present.
        if (pd && pd->getDeviceId(&device) == 0)
            for (uint32_t k = 0; drives && k < drives->getCount() && !present; ++k) {
                uint16_t other = 0;
                present = at(drives.get(), k)->getDeviceId(&other) == 0 && other == device;
            }
        debugLog(4, "NXCliRootCp::GivenPdsValid ex:sx=E%d:S%d %s", enclosure, slot,
                 present ? "present" : "not-present");
        if (!present)
            return 0;
    }
    return 1;
}

int NXCliRootCp::GivenVdsValid(KeyValueListHandle& options, bool isVd)
{
    debugLog(3, "Entering NXCliRootCp::GivenVdsValid isVD=%d", isVd);
    int key = isVd ? cur::TOKEN_OBJ_VD : cur::TOKEN_OBJ_EPD;
    if (options.countKey(key) == 0 || firstValueIsAll(options, key))
        return 1;
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (!rootRaidManager || rootRaidManager->getVdList(&vds) != 0 || !vds)
        return 0;
    for (int number : valuesOf(options, key)) {
        bool found = false;
        for (uint32_t i = 0; i < vds->getCount() && !found; ++i) {
            VirtualDisk* vd = at(vds, i);
            auto* id = static_cast<VdId*>(vd->getId());
            // VDs and EPDs come in one list, so the target id alone does not decide. Asked for a
            // VD (isVd true), an EPD with that number gives true != true and is passed over.
            found = id && id->getTargetId() == number && vd->isVolumeEPD() != isVd;
        }
        if (!found)
            return 0;
    }
    return 1;
}

// Compares target ids only; the value for all gets no special treatment, and an absent key gives
// 0.
int NXCliRootCp::isVdInUsrList(VirtualDisk* vd, KeyValueListHandle& options)
{
    auto* id = vd ? static_cast<VdId*>(vd->getId()) : nullptr;
    if (!id)
        return 0;
    for (int number : valuesOf(options, cur::TOKEN_OBJ_VD))
        if (number == id->getTargetId())
            return 1;
    return 0;
}

// Like isVdInUsrList(), leaves the value for all to the caller.
int NXCliRootCp::isDgInGivenDgList(int dg, KeyValueListHandle& options)
{
    for (int number : valuesOf(options, cur::TOKEN_OBJ_DG))
        if (number == dg)
            return 1;
    return 0;
}

int NXCliRootCp::isVdInGivenDgList(VirtualDisk* vd, KeyValueListHandle& options)
{
    debugLog(3, "Entering NXCliRootCp::isVdInGivenDgList");
    // Answered before vd is looked at, so all gives 1 even for a null vd or a volume in no counted
    // group.
    if (firstValueIsAll(options, cur::TOKEN_OBJ_DG))
        return 1;
    auto* id = vd ? static_cast<VdId*>(vd->getId()) : nullptr;
    std::vector<DiskGroup*> counted;
    if (!id || !countedGroups(rootRaidManager, counted))
        return 0;
    for (DiskGroup* group : selectedGroups(counted, options, false)) {
        ArrayList<Array*>* arrays = nullptr;
        ArrayList<VirtualDisk*>* vds = nullptr;
        if (group->getArrayList(&arrays) != 0)
            return 0;
        // The group's volumes are taken from its first array only. A group whose volumes cannot be
        // read is skipped, while a failed array list above ends the search with 0.
        if (at(arrays, 0)->getVdList(&vds) != 0 || !vds)
            continue;
        for (uint32_t i = 0; i < vds->getCount(); ++i) {
            auto* other = static_cast<VdId*>(at(vds, i)->getId());
            if (other && other->getTargetId() == id->getTargetId())
                return 1;
        }
    }
    debugLog(4, "NXCliRootCp::isVdInGivenDgList given vd=%d is not present", id->getTargetId());
    return 0;
}

// Unlike isVdInGivenDgList(), all is expanded to the counted groups here, so a drive that belongs
// to none of them still gives 0.
int NXCliRootCp::isPdInGivenDgList(PhysicalDevice* pd, KeyValueListHandle& options)
{
    debugLog(3, "Entering NXCliRootCp::isPdInGivenDgList");
    uint16_t device = kNoDevice;
    if (pd)
        pd->getDeviceId(&device);
    bool all = firstValueIsAll(options, cur::TOKEN_OBJ_DG);
    debugLog(4, "NXCliRootCp::isPdInGivenDgList for pdDeviceid=%d dgAll=%d", device, all);
    std::vector<DiskGroup*> counted;
    if (!pd || !countedGroups(rootRaidManager, counted))
        return 0;
    for (DiskGroup* group : selectedGroups(counted, options, all)) {
        ArrayList<Array*>* arrays = nullptr;
        if (group->getArrayList(&arrays) != 0)
            return 0;
        // A drive can sit in any of the group's arrays, so each is searched, not just the first.
        for (uint32_t a = 0; a < arrays->getCount(); ++a) {
            ArrayList<PhysicalDevice*>* members = nullptr;
            if (at(arrays, a)->getPdList(&members) != 0)
                return 0;
            for (uint32_t i = 0; i < members->getCount(); ++i) {
                uint16_t other = kNoDevice;
                if (at(members, i)->getDeviceId(&other) == 0 && other == device)
                    return 1;
            }
        }
    }
    return 0;
}

int NXCliRootCp::validateVDorEPDList(CpController*, KeyValueListHandle& options, const std::string& operation,
                                     bool* isVd, bool* isAll)
{
    std::string kind = options.countKey(cur::TOKEN_OBJ_JBOD) > 0 ? "JBOD" : "EPD";
    *isVd = options.countKey(cur::TOKEN_OBJ_VD) > 0;
    *isAll = firstValueIsAll(options, *isVd ? cur::TOKEN_OBJ_VD : cur::TOKEN_OBJ_EPD);
    std::string failed = operation + " " + (*isVd ? "VD" : kind) + " operation failed";
    // Both outputs are set by now, so the caller can read them even after a -1.
    if (!rootRaidManager) {
        handleOuput(-1, failed);
        return -1;
    }
    Adapter* adapter = nullptr;
    if (rootRaidManager->getAdapter(&adapter) != 0 || !adapter) {
        handleOuput(-1, "Failed to communicate with the Controller.");
        return -1;
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (rootRaidManager->getVdList(&vds) != 0 || !vds) {
        handleOuput(-1, failed);
        return -1;
    }
    rootRaidManager->sortVdList(vds);
    int vdCount = 0;
    int epdCount = 0;
    // The conditional picks the counter to raise: three volumes with one EPD among them give
    // vdCount 2 and epdCount 1.
    for (uint32_t i = 0; i < vds->getCount(); ++i)
        (at(vds, i)->isVolumeEPD() ? epdCount : vdCount)++;
    debugLog(4, "NXCliRootCp::validateVDorEPDList vdCnt=%d epdCnt=%d isAllTkn=%d", vdCount, epdCount, *isAll);
    // Nothing to do is printed as Success, yet -1 stops the caller; printedStatus() then gives 0.
    // Only a request for all is stopped here; named numbers pass even with none configured.
    if (*isVd && vdCount == 0 && *isAll) {
        handleOuput(0, Resource::getInstance()->getString(kMsgNoVdsConfigured));
        return -1;
    }
    if (!*isVd && epdCount == 0 && *isAll) {
        handleOuput(0, "No " + kind + "s have been configured");
        return -1;
    }
    return 0;
}

int NXCliRootCp::validateIsVDorEPD(VirtualDisk* ld, bool userAskedVd, const std::string& operation,
                                   bool quiet, int number, bool userAskedEpd)
{
    bool isEpd = ld && ld->isVolumeEPD();
    debugLog(3, "Entering NXCliRootCp::validateIsVDorEPD ldNumber=%d isEPD=%d isUserReqisVD=%d", number,
             isEpd, userAskedVd);
    // Only two kinds are told apart: JBOD and EPD requests both need a volume with isVolumeEPD()
    // set. The wording of the message alone separates them.
    if ((!isEpd && userAskedVd) || (isEpd && !userAskedVd))
        return 0;
    // quiet suppresses the row, not the -1.
    if (!quiet) {
        const char* message = userAskedVd    ? "Invalid VD number"
                              : userAskedEpd ? "Invalid EPD number"
                                             : "Invalid JBOD number";
        json::Object row;
        crtDtldStatusForLdOp(number, operation, -1, message, row, userAskedVd, false);
        detailedStatus->Insert(row);
    }
    return -1;
}

int NXCliRootCp::getCtrlInfo(CpController* controller, uint8_t* buffer)
{
    Controller* domain = controller ? controller->getController() : nullptr;
    if (!domain || !buffer)
        return -1;
    // The show commands change nothing: the record the check before the
    // command read is still the controller's.
    const std::vector<uint8_t>& checked = controller->checkedCtrlInfo();
    // A full-size record means the earlier check read one; with another size the controller is
    // asked again. buffer must hold ZR_DCMD_CTRL_GET_INFO_SIZE bytes in both cases.
    if (checked.size() == ZR_DCMD_CTRL_GET_INFO_SIZE) {
        std::memcpy(buffer, checked.data(), checked.size());
        return 0;
    }
    // Cleared first so that bytes the controller does not fill read as 0.
    std::memset(buffer, 0, ZR_DCMD_CTRL_GET_INFO_SIZE);
    DcmdMfiDpParams params(ZR_DCMD_CTRL_GET_INFO, 0, 0, 0, buffer, ZR_DCMD_CTRL_GET_INFO_SIZE, 0, 0, 0);
    return domain->execute(&params);
}
