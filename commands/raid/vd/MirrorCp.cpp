#include "commands/raid/vd/MirrorCp.h"

#include <cstdio>
#include <cstdlib>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/FirstVd.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/DiskGroup.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(MirrorCp);

CommandProcessor* MirrorCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<MirrorCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* MirrorCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_DG_MIRROR}); }

int MirrorCp::setResultStatus(int status, const std::string& text)
{
    return setStatusFor(status, text, "Split mirror Succeeded", "Split Mirror Failed");
}

void MirrorCp::fillDgStatusRow(int group, int status, const std::string& text, json::Object& row)
{
    row.Clear();
    row["DG"] = json::Signed(group);
    row["Status"] = json::String(status == 0 ? "Success" : "Failed");
    row["Description"] = json::String(text);
}

// Read whole: a value that only its low byte would make valid is refused.
int MirrorCp::sourceMode(const std::string& value)
{
    if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    long mode = std::strtol(value.c_str(), nullptr, 10);
    return mode <= 2 ? static_cast<int>(mode) : -1;
}

int MirrorCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering MirrorCp::process");
    RaidManager* manager = controller && cmd && controller->getController()
                               ? RaidManager::getInstance(controller->getController())
                               : nullptr;
    if (!manager)
        return setResultStatus(-1, std::string());
    rootRaidManager = manager;
    rootCpController = controller;
    KeyValueListHandle options(cmd);

    if (cmd->getCommandId() == cur::TOKEN_SPLIT)
        return setResultStatus(-1, "Invalid Operation. Break mirror is an offline operation.");

    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter)
        return setResultStatus(-1, std::string());
    uint8_t supported = 0;
    int rc = adapter->isBreakMirrorSupported(&supported);
    debugLog(4, "MirrorCp::process isBreakMirrorSupported=%d tokenId=%d", supported, cmd->getCommandId());
    if (rc != 0 || supported != 1)
        return setResultStatus(-1, "Break Mirror feature is not supported");

    ArrayList<DiskGroup*> eligible(4);
    DiskGroup::getShownList(manager, &eligible);

    int mode = 0;
    if (cmd->getCommandId() == cur::TOKEN_ADD) {
        KeyValue* source = options.getKeyValue(cur::TOKEN_SOURCE_PATH);
        mode = source ? sourceMode(source->getValue()) : -1;
        if (mode < 0)
            return setResultStatus(-1, "Invalid SRC Value Specified");
        if (mode == 1 && options.countKey(cur::TOKEN_FORCE) == 0)
            return setResultStatus(-1, "This will change Data on Source VD. Use 'force' option.\n");
    }

    Resource* resource = Resource::getInstance();
    KeyValue* first = options.getKeyValue(cur::TOKEN_OBJ_DG);
    bool all = first && keyValueToNumber(first) == cur::TOKEN_OBJ_ALL;
    int count = all ? eligible.getCount() : options.countKey(cur::TOKEN_OBJ_DG);
    char message[200];
    if (all && count == 0) {
        std::snprintf(message, sizeof message, "No %s are present on the %s",
                      resource->getWord(Resource::kDgsObj), resource->getWord(Resource::kCtrlObj));
        return setResultStatus(-1, message);
    }

    bool failed = false;
    std::string text;
    int last = 0;
    json::Object row;
    for (int j = 0; j < count; ++j) {
        unsigned number =
            all ? static_cast<unsigned>(j) : keyValueToUInt(options.getKeyValue(cur::TOKEN_OBJ_DG, j));
        if (number >= eligible.getCount()) {
            std::snprintf(message, sizeof message, "%s not Found", resource->getWord(Resource::kDgObj));
            text = message;
            fillDgStatusRow(static_cast<int>(number), -1, text, row);
            detailedStatus->Insert(row);
            failed = true;
            continue;
        }
        int status = 0;
        VirtualDisk* vd = firstVdOfGroup(eligible.get(static_cast<uint16_t>(number)), &status);
        if (!vd)
            return -1;
        if (!vd->isJoinMirrorSet()) {
            text = "DG does not have mirror or join mirror is not supported";
            fillDgStatusRow(static_cast<int>(number), -1, text, row);
            failed = true;
        } else {
            last = vd->VdJoinMirror(static_cast<uint32_t>(mode));
            if (last != 0) {
                text = getfwerrordescription(last);
                if (text.empty())
                    text = "Failed to Join the mirror";
                failed = true;
            } else {
                text = "Join mirror Succeeded";
            }
            fillDgStatusRow(static_cast<int>(number), last, text, row);
        }
        detailedStatus->Insert(row);
    }
    debugLog(4, "MirrorCp::process FW return retcode=%d", last);
    if (failed && ctrlMode3)
        (*responseData)[json::kLegacyMessage] =
            json::String("DG=Arrays|VD=Virtual Drive/Logical Drive|EID=Enclosure Device ID");
    handleOuput(failed ? 1 : 0, text);
    return failed ? -1 : 0;
}
