// One logical drive per drive: a RAID 0 virtual drive on each drive of the
// command (add vd each r0), or each drive made an EPD or a JBOD (add jbod),
// one detailed-status row per drive. A failing drive never stops the others,
// and what was made before a failure stays.
#include <string>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "commands/raid/vd/AddVDCp.h"
#include "grammar/Tokens.h"
#include "mfi/VdIdMfi.h"
#include "model/Adapter.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "transport/Controller.h"

namespace {

using namespace cur;

constexpr int kAllDrives = TOKEN_OBJ_ALL;

std::string driveText(const EnclSlotId& id)
{
    return std::to_string(id.getEnclId()) + ":" + std::to_string(id.getSlotId());
}

// Whether the drive can take a logical drive of its own.
bool configurable(RaidManager* manager, EnclSlotId& id)
{
    PhysicalDevice* pd = manager->getPd(&id);
    uint8_t flag = 1;
    return pd && pd->isConfigurable(&flag) == 0 && flag == 1;
}

}  // namespace

int AddVDCp::buildWorkList(CpController* controller, CmdObject* cmd, std::vector<EnclSlotId>* work)
{
    KeyValueListHandle options(cmd);
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    work->clear();
    int named = options.countKey(TOKEN_OBJ_PD);
    if (named == 0 || keyValueToNumber(options.getKeyValue(TOKEN_OBJ_PD)) == kAllDrives) {
        HeldPdList uncfg;
        int rc = manager ? manager->getUncfgPdList(&uncfg) : -1;
        debugLog(4, "getUncfgPdList returns %d", rc);
        if (rc != 0 || !uncfg)
            return updateStatus(-1, "Failed to get unconfig pd list", false, false);
        for (uint16_t i = 0; i < uncfg->getCount(); ++i) {
            PhysicalDevice* pd = uncfg->get(i);
            uint8_t slot = 0;
            uint16_t enclosure = 0;
            if (!pd || pd->getSlotNumber(&slot) != 0 || pd->getEnclDeviceId(&enclosure) != 0)
                continue;
            debugLog(4, "AddVDCp adding drive E%d:S%d", enclosure, slot);
            work->emplace_back(enclosure, slot);
        }
    } else {
        for (int k = 0; k < named; ++k) {
            KeyValue* enclosure = options.getKeyValue(TOKEN_OBJ_ENCLOSURE, k);
            work->emplace_back(static_cast<uint16_t>(enclosure ? keyValueToNumber(enclosure) : 0),
                               static_cast<uint8_t>(keyValueToNumber(options.getKeyValue(TOKEN_OBJ_PD, k))));
        }
    }
    if (work->empty())
        return fail(-1, "Couldn't find configurable PDs");
    return 0;
}

void AddVDCp::addDriveRow(const EnclSlotId& drive, int status, const std::string& description)
{
    json::Object row;
    row["Drive"] = json::String(driveText(drive));
    row["ErrCd"] = json::Signed(status);
    row["Status"] = json::String(status == 0 ? "Success" : "Failed");
    row["Description"] = json::String(description);
    detailedStatus->Insert(row);
}

std::string AddVDCp::driveFailureText(int status)
{
    std::string text = getfwerrordescription(status);
    return text.empty() ? "Configuration failed on PD" : text;
}

int AddVDCp::processR0each(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering AddVDCp::processR0each");
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    uint8_t allowed = 0, piIneligible = 0;
    manager->configAllowed(&allowed, &piIneligible);
    if (allowed != 1)
        return fail(-1, "Configuration not allowed");
    std::vector<EnclSlotId> work;
    if (int rc = buildWorkList(controller, cmd, &work); rc != 0)
        return rc;

    // One list of one drive, filled anew for each drive.
    deleteUserPdLists();
    userPdListListPtr_ = new PdLists(4);
    auto* one = new ArrayList<PhysicalDevice*>(4);
    userPdListListPtr_->add(one);
    bool failed = false;
    for (EnclSlotId& id : work) {
        manager->configAllowed(&allowed, &piIneligible);
        if (allowed == 1 && configurable(manager, id)) {
            while (one->getCount() > 0)
                one->remove(0);
            one->add(manager->getPd(&id));
            VdIdMfi* made = nullptr;
            int s = cfgOnNewArray(controller, &made, cmd);
            delete made;
            addDriveRow(id, s, s == 0 ? "Add VD" : driveFailureText(s));
            failed = failed || s != 0;
            // The next drive sees the configuration this one changed.
            debugLog(3, "Initializing RAID Manager");
            manager->initialize();
            manager->getAdapter(&adapter);
        } else {
            addDriveRow(id, -1, allowed == 1 ? "Not Configurable" : "Configuration not allowed");
            failed = true;
        }
    }
    deleteUserPdLists();
    return failed ? fail(-1, "") : 0;
}

int AddVDCp::processEPDEach(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering AddVDCp::processEPDEach");
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    KeyValueListHandle options(cmd);
    raidLevel = 0;
    bool epd = options.countKey(TOKEN_OBJ_JBOD) == 0;
    std::vector<EnclSlotId> work;
    if (int rc = buildWorkList(controller, cmd, &work); rc != 0)
        return rc;
    bool named = options.countKey(TOKEN_OBJ_PD) > 0;
    bool failed = false;
    int last = 0;
    bool attempted = false;
    for (EnclSlotId& id : work) {
        if (configurable(manager, id)) {
            last = manager->getPd(&id)->makeDriveAsEPD();
            attempted = true;
            addDriveRow(id, last, last == 0 ? "-" : driveFailureText(last));
            failed = failed || last != 0;
        } else if (named) {
            addDriveRow(id, -1, "Not Configurable");
            failed = true;
        }
    }
    // Nothing made and nothing to report is no success.
    if (!attempted && !failed)
        return updateStatus(-1, "Couldn't find configurable PDs", false, epd);
    return updateStatus(failed ? -1 : last, "", false, epd);
}
