/*
 * Saves the controller's configuration to a file or restores it from one, as the command id says.
 * process picks saveCFG or restoreCFG; both find the RAID manager, initialize it and only then
 * pass it the file's path. They return 0 or -1 and leave the message in text, which process prints
 * with the status. The save alone first looks through the drives for a running rebuild.
 */
#include "commands/raid/controller/SetGetConfigCp.h"

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrPdInfo.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(SetGetConfigCp);

namespace {

// The first file path in the options wins; without one the result is empty, and the callers pass
// that on to the manager.
std::string fileOf(KeyValueListHandle& options)
{
    for (uint32_t i = 0; i < options.size(); ++i) {
        KeyValue* kv = options.at(i);
        if (kv && kv->getKey() == cur::TOKEN_FILEPATH)
            return kv->getValue();
    }
    return std::string();
}

}  // namespace

SetGetConfigCp::SetGetConfigCp() { *operationName = "Adapter configuration"; }

CommandProcessor* SetGetConfigCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<SetGetConfigCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* SetGetConfigCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SET_GET_CONFIG});
}

int SetGetConfigCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SetGetConfigCp::process");
    KeyValueListHandle options(cmd);
    int verb = cmd->getCommandId();
    debugLog(4, "SetGetConfigCp::process processing tokenID=%d", verb);
    std::string text;
    // Stays -1, with an empty text, for a command id that is neither get nor set.
    int status = -1;
    if (verb == cur::TOKEN_GET)
        status = saveCFG(controller, options, text);
    else if (verb == cur::TOKEN_SET)
        status = restoreCFG(controller, options, text);
    return handleOuput(status, text);
}

int SetGetConfigCp::saveCFG(CpController* controller, KeyValueListHandle& options, std::string& text)
{
    debugLog(3, "Entering SetGetConfigCp::saveCFG");
    Controller* domain = controller ? controller->getController() : nullptr;
    RaidManager* manager = domain ? RaidManager::getInstance(domain) : nullptr;
    if (!manager) {
        handleOuput(-1, "Failed to get RAID Manager Instance");
        return -1;
    }
    // Has to succeed before the drive list or the configuration is asked for.
    if (manager->initialize() != 0) {
        text = "Failed to initialize RM";
        return -1;
    }
    HeldPdList drives;
    // A call that succeeds but leaves the handle empty gives no drive to check, and the save goes
    // on.
    if (manager->getPdList(&drives) != 0) {
        text = "Failed to get pdlist";
        return -1;
    }
    // A configuration saved mid-rebuild would not be whole.
    for (uint32_t i = 0; drives && i < drives->size(); ++i) {
        PhysicalDevice* pd = drives->getAt(static_cast<uint16_t>(i));
        uint8_t missing = 0;
        // A drive that is absent, or whose presence cannot be read, does not hold up the save.
        if (!pd || pd->isPdMissing(&missing) != 0 || missing)
            continue;
        uint16_t state = 0;
        // The state counts only when it was read; a failed read is passed over like a missing
        // drive. One rebuilding drive is enough to refuse the save.
        if (pd->getFwState(&state) == 0 && state == ZR_PD_STATE_REBUILD) {
            text = "Rebuild is going on. Please save config later";
            return -1;
        }
    }
    // The string fileOf returns lives until this call ends, so the pointer is good for the call
    // alone.
    int rc = manager->saveConfiguration(fileOf(options).c_str());
    debugLog(4, "SetGetConfigCp::saveCFG saveConfiguration returned with %d", rc);
    if (rc != 0) {
        text = "Failed to get config data";
        return -1;
    }
    text = "Config data is saved to the file";
    return 0;
}

int SetGetConfigCp::restoreCFG(CpController* controller, KeyValueListHandle& options, std::string& text)
{
    debugLog(3, "Entering SetGetConfigCp::restoreCFG");
    Controller* domain = controller ? controller->getController() : nullptr;
    RaidManager* manager = domain ? RaidManager::getInstance(domain) : nullptr;
    if (!manager) {
        handleOuput(-1, "Failed to get RAID Manager Instance");
        return -1;
    }
    if (manager->initialize() != 0) {
        text = "Failed to initialize RM";
        return -1;
    }
    int rc = manager->restoreConfiguration(fileOf(options).c_str());
    debugLog(4, "SetGetConfigCp::restoreCFG returned with %d", rc);
    if (rc != 0) {
        // The user sees the status as text; the number itself goes to the log, and the command's
        // own status becomes -1.
        text = getfwerrordescription(rc);
        return -1;
    }
    text = "Config data is restored to the adapter";
    return 0;
}
