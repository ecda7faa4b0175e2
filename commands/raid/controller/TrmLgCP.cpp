/*
 * Runs the terminal log command for one controller in three forms chosen by the command id: show,
 * set and delete. process reads the type and history options, then sends one firmware request and
 * files its status as a result row. Showing the contents is the exception: readTermLog feeds the
 * log's text straight to the terminal and no row is built. Failed requests land in detailedStatus,
 * the others under Controller Properties in responseData.
 */
#include "commands/raid/controller/TrmLgCP.h"

#include <cctype>
#include <string>

#include "base/CmdObject.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/CtrlResultRows.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/raid/controller/TtyLogRead.h"
#include "grammar/Tokens.h"
#include "mfi/DcmdRequest.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(TrmLgCP);

namespace {

// Option values are compared in upper case, so on, On and ON choose the same setting. The cast to
// unsigned char is needed because std::toupper is undefined for negative values other than EOF.
std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

const char* historyText(uint8_t answer)
{
    switch (answer) {
    case ZR_TTY_HISTORY_OFF:
        return "OFF";
    case ZR_TTY_HISTORY_ON:
        return "ON";
    case ZR_TTY_HISTORY_OFF_THIS_BOOT:
        return "temporarily off for this boot";
    default:
        return "Unknown";
    }
}

// The history setting the value asks for: its request and its row text.
struct HistorySetting {
    const char* value;
    uint32_t opcode;
    const char* text;
};

const HistorySetting kHistorySettings[] = {
    {"ON", ZR_DCMD_CTRL_TTY_HISTORY_ON, "Battery, set to ON for TTY history"},
    {"OFFTHISBOOT", ZR_DCMD_CTRL_TTY_HISTORY_OFF_THIS_BOOT, "Battery, Set to temporarily off for this boot"},
};
const HistorySetting kHistoryOff = {"OFF", ZR_DCMD_CTRL_TTY_HISTORY_OFF,
                                    "Battery, set to OFF for TTY history"};

// Looks for an exact match, so the value must already be in upper case. Anything not in the table,
// the word OFF included, gives kHistoryOff. The returned reference stays valid because both
// constants have static storage.
const HistorySetting& settingOf(const std::string& value)
{
    for (const HistorySetting& s : kHistorySettings)
        if (value == s.value)
            return s;
    return kHistoryOff;
}

}  // namespace

CommandProcessor* TrmLgCP::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<TrmLgCP>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* TrmLgCP::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_TRMLOG}); }

int TrmLgCP::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering TrmLgCP::process");
    Controller* domain = controller ? controller->getController() : nullptr;
    RaidManager* manager = rootRaidManager;
    if (!domain || !manager)
        return handleOuput(-1, Resource::getInstance()->getString(kMsgCtrlCommunicationFailed));
    manager->initialize();
    uint8_t number = static_cast<uint8_t>(getControllerNumber());

    // These defaults stand when an option is absent: a plain show asks for the setting rather than
    // the contents, and a set without a history value turns it off. When an option comes twice,
    // the last one wins.
    std::string type = "CONFIG";
    std::string history = "OFF";
    KeyValueListHandle options(cmd);
    for (uint32_t i = 0; i < options.size(); ++i) {
        KeyValue* kv = options.at(i);
        if (!kv)
            continue;
        debugLog(4, "TrmLgCP::process subTokenId=%d", kv->getKey());
        if (kv->getKey() == cur::TOKEN_TERMLOG)
            history = upper(kv->getValue());
        else if (kv->getKey() == cur::TOKEN_RAID_TYPE)
            type = upper(kv->getValue());
    }
    int verb = cmd->getCommandId();
    debugLog(4, "TrmLgCP::process op=%d type=%s termlog=%s", verb, type.c_str(), history.c_str());

    // method names the operation in a failure row and method2 in a success row; they differ only
    // for show, with Show against Show Config.
    std::string method;
    std::string method2;
    std::string text;
    uint32_t opcode = 0;
    int rc = 0;
    if (verb == cur::TOKEN_SHOW) {
        method = "Show";
        if (type == "CONTENTS") {
            printMessage(kPrintTermLogHeader, number);
            // The firmware's text: its lines and tabs as they are, no control
            // byte that would reach the terminal.
            rc = readTermLog(domain, [](const char* chunk) {
                printMessage(kPrintText, printableLines(chunk, sizeof(ZR_TTY_LOG_CHUNK::text)).c_str());
            });
            // Earlier chunks are already printed when a later one fails, so this message may
            // follow part of the log.
            if (rc != 0)
                printMessage(kPrintTermLogReadFailed);
            printMessage(kPrintNewline);
            return rc;
        }
        opcode = ZR_DCMD_CTRL_TTY_HISTORY_GET;
        uint8_t answer = 0;
        rc = sendDcmd(domain, opcode, DcmdMailbox::zero(), &answer, sizeof answer, sizeof answer);
        method2 = "Show Config";
        // After a failed request this text is not used: the failure row takes its message from
        // getfwerrordescription.
        text = historyText(answer);
    } else if (verb == cur::TOKEN_SET) {
        method = method2 = "Set";
        const HistorySetting& setting = settingOf(history);
        opcode = setting.opcode;
        rc = sendDcmd(domain, opcode, DcmdMailbox::zero(), nullptr, 0);
        text = setting.text;
        if (rc == ZR_STATUS_REBOOT_REQUIRED)
            text += ", Reboot required";
    } else if (verb == cur::TOKEN_DELETE) {
        method = method2 = "Delete";
        opcode = ZR_DCMD_CTRL_TTY_DELETE;
        rc = sendDcmd(domain, opcode, DcmdMailbox::zero(), nullptr, 0);
        text = "Termlog deleted";
    }
    debugLog(4, "TrmLgCP::process fwCmd=0x%lx retCode=%d", static_cast<unsigned long>(opcode), rc);

    json::Object row;
    // ZR_STATUS_REBOOT_REQUIRED is not a failure: the row still carries the code but goes under
    // Controller Properties.
    bool failed = rc != 0 && rc != ZR_STATUS_REBOOT_REQUIRED;
    if (failed) {
        addCtrlMethodResultRow(number, rc, method, getfwerrordescription(rc), row, kMethodDashResult);
        detailedStatus->Insert(row);
    } else {
        addCtrlMethodResultRow(number, rc, method2, text, row, kMethodDashResult);
        json::Array rows;
        rows.Insert(row);
        (*responseData)["Controller Properties"] = rows;
    }
    handleOuput(failed ? 1 : 0, std::string());
    // A change that takes effect after a reboot succeeded: the exit status
    // follows the printed one.
    return failed ? rc : 0;
}
