/*
 * Turns the selected drives into hot spares, one request per drive. process opens the manager,
 * resolves the drive groups to arrays if any are given, selects the drives and then loops over
 * them; refuse or report records the outcome of a drive and finish gives the command's status. A
 * null array list stands for a global spare, so an error in the groups has to end the command
 * before the loop.
 */
#include "commands/raid/drive/AddHSPCp.h"

#include <cstdio>
#include <memory>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrConfig.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(AddHSPCp);

namespace {

const char* word(Resource::Word w) { return Resource::getInstance()->getWord(w); }

std::string formatted(const char* pattern, int n)
{
    char text[200];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

}  // namespace

AddHSPCp::AddHSPCp() { *operationName = std::string("Add ") + word(Resource::kObjSpare); }

CommandProcessor* AddHSPCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<AddHSPCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* AddHSPCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_ADD_HSP_DRIVE}); }

// Uses manager without a null test, so openManager must have succeeded first. Each error path
// leaves *result null, which is what process tests instead of the return value.
int AddHSPCp::getDedicatedArrayList(CmdObject* cmd, ArrayList<Array*>** result)
{
    debugLog(3, "Entering AddHSPCp::getDedicatedArrayList");
    *result = nullptr;
    ArrayList<DiskGroup*>* groups = nullptr;
    if (manager->getDiskGroupList(&groups) != 0 || !groups || groups->getCount() == 0) {
        std::string text = "No " + std::string(word(Resource::kDgObj)) + " found.";
        return handleOuput(-1, text);
    }
    ArrayList<DiskGroup*> numbered(4);
    DiskGroup::getShownList(manager, &numbered);
    // Held in a unique_ptr so that the early returns below free it; release() hands it to the
    // caller once the list is complete.
    auto list = std::make_unique<ArrayList<Array*>>(4);
    KeyValueListHandle options(cmd);
    for (int i = 0; i < options.countKey(cur::TOKEN_ARRAYS); ++i) {
        int n = keyValueToNumber(options.getKeyValue(cur::TOKEN_ARRAYS, i));
        // The range test comes before the cast to uint16_t: 65536 would otherwise turn into 0 and
        // pick the first group.
        if (n < 0 || n >= numbered.getCount())
            return handleOuput(-1, formatted(Resource::getInstance()->getString(kMsgDgNumberNotFound), n));
        ArrayList<Array*>* arrays = nullptr;
        if (numbered.get(static_cast<uint16_t>(n))->getArrayList(&arrays) != 0 || !arrays)
            return handleOuput(-1,
                               formatted(Resource::getInstance()->getString(kMsgArrayListNotFoundForDg), n));
        for (uint16_t a = 0; a < arrays->getCount(); ++a)
            list->add(arrays->get(a));
    }
    // The spare record names at most 16 arrays: a longer list is refused
    // before anything is sent, never cut.
    if (list->getCount() > kZrMaxSpareArrays) {
        std::string text = "A dedicated " + std::string(word(Resource::kObjSpare)) + " takes at most " +
                           std::to_string(kZrMaxSpareArrays) + " arrays; the drive groups given have " +
                           std::to_string(list->getCount()) + ".";
        return handleOuput(-1, text);
    }
    *result = list.release();
    return 0;
}

int AddHSPCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering AddHSPCp::process");
    if (int rc = openManager(controller, cmd, "Memory allocation failed"))
        return rc;
    KeyValueListHandle options(cmd);
    // Stays null without a drive group option, and makeSpare then gets a null list. One list
    // serves all the drives and is freed when process returns.
    std::unique_ptr<ArrayList<Array*>> dedicated;
    if (options.countKey(cur::TOKEN_DG) > 0) {
        ArrayList<Array*>* arrays = nullptr;
        getDedicatedArrayList(cmd, &arrays);
        if (!arrays) {
            debugLog(4, "Array list is empty");
            return -1;
        }
        dedicated.reset(arrays);
    }
    ArrayList<PhysicalDevice*> drives(4);
    int rc = extractDriveList(controller, cmd, &drives, nullptr);
    debugLog(4, "extractDriveList return value is %d", rc);
    if (rc != 0) {
        handleOuput(-1, "No drive found!");
        return rc;
    }
    if (!detailedStatus->Empty())
        overall = 0xFF;
    // Only the presence of these options counts, not their value.
    uint8_t revertible = options.countKey(cur::TOKEN_NONREVERTIBLE) > 0 ? 0 : 1;
    uint8_t affinity = options.countKey(cur::TOKEN_ENCL_AFFINITY) > 0 ? 1 : 0;
    for (uint16_t i = 0; i < drives.getCount(); ++i) {
        LoopDrive drive = describe(drives.get(i), false);
        debugLog(4, "EnclDevId is %d and slot number is %d", drive.enclosure, drive.slot);
        uint8_t valid = 0;
        uint8_t configurable = 0;
        // Both answers start at 0, so a query that sets nothing leads to a refusal. isConfigurable
        // is asked only after the first test has passed, and a refused drive does not stop the
        // ones after it.
        drive.pd->isPdValidToMakeSpare(&valid);
        if (valid == 1)
            drive.pd->isConfigurable(&configurable);
        if (valid != 1 || configurable != 1) {
            refuse(drive, Resource::getInstance()->getString(kMsgDeviceStateInvalid));
            continue;
        }
        report(drive, drive.pd->makeSpare(dedicated.get(), revertible, affinity));
    }
    return finish();
}
