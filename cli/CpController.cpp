/*
 * Runs one command against one controller. execute() first checks a RAID controller, which
 * initializes the RaidManager and asks whether the program or the firmware needs an update, then
 * gets a root processor from the token registry and hands it the command; the two HBA families and
 * a null controller skip the check. The factory maps a controller type to the functor that builds
 * the fitting CpController, so registerCpControllers() has to run before create() can find one.
 */
#include "cli/CpController.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/FwStatusTable.h"
#include "base/Resource.h"
#include "cli/CommandProcessor.h"
#include "cli/CpRegistry.h"
#include "cli/OsCtPrint.h"
#include "cli/StatusBlock.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/DcmdMfiDpParams.h"

CpController::CpController(Controller* c, CmdObject* cmd) : controller(c), command(cmd) {}

CpController::~CpController()
{
    // The command belongs to this object, the controller does not. A processor's destructor runs
    // after the command is gone and must not use it.
    delete command;
    delete rootProcessor;
}

bool CpController::isComplete() { return rootProcessor ? rootProcessor->isComplete() : true; }

namespace {

// A refused request while the snapshot is rebuilt is never silent: the block
// names the firmware's status.
void reportRefusedRead(int status, uint8_t controller)
{
    std::string text = getfwerrordescription(status, commandSettings().ctrlMode3);
    if (text.empty()) {
        char fallback[80];
        std::snprintf(fallback, sizeof fallback, "Failed to read the controller configuration (status 0x%x)",
                      static_cast<unsigned>(status));
        text = fallback;
    }
    printCommandStatus(status, text, controller);
}

}  // namespace

// Returns 0 to let the command run; any other value stops it. The fan-out prints its own message
// for 250 and -1, so reportRefusedRead() handles only the remaining codes.
int CpController::checkRaidController()
{
    int number = command->getControllerNumber();
    RaidManager* manager = RaidManager::getInstance(controller);
    if (!manager) {
        printMessage(kPrintNoRmInstance, number);
        return -1;
    }
    std::vector<uint8_t> info(ZR_DCMD_CTRL_GET_INFO_SIZE, 0);
    DcmdMfiDpParams params(ZR_DCMD_CTRL_GET_INFO, 0, 0, 0, info.data(), ZR_DCMD_CTRL_GET_INFO_SIZE, 0, 0, 0);
    if (controller->execute(&params) != 0)
        return 250;
    // Copied before the move below empties info, so that checkedCtrlInfo() still has the record
    // while the command runs.
    ctrlInfo = info;

    // The snapshot's adapter takes the record instead of reading it again;
    // whatever reads it after the snapshot asks the controller.
    controller->keepCtrlInfo(std::move(info));
    int rc = manager->initialize();
    controller->takeCtrlInfo();
    if (rc != 0) {
        if (rc != -1 && rc != 250)
            reportRefusedRead(rc, static_cast<uint8_t>(number));
        return rc;
    }
    Adapter* adapter = nullptr;
    rc = manager->getAdapter(&adapter);
    if (rc != 0 || !adapter) {
        printMessage(kPrintAdapterCommunicationFailed, number);
        // Reported by the fan-out as incomplete, never as done.
        return rc != 0 ? rc : -1;
    }

    uint32_t oem = 0;
    // An OEM value that cannot be read leaves the mode unchanged and does not fail the check.
    if (adapter->getOem(&oem) == 0) {
        Resource::getInstance()->setMode(oem);
        if (oem == Resource::kAltMode)
            commandSettings().ctrlMode3 = true;
    }

    uint8_t needed = 0;
    uint16_t firmwareVersion = 0;
    uint16_t appVersion = 0;
    rc = adapter->doesAppNeedToBeUpdated(&needed, &firmwareVersion, &appVersion);
    if (rc != 0)
        return rc;
    if (needed == 1) {
        printMessage(kPrintUpdateApplication, number, firmwareVersion, appVersion);
        return -1;
    }
    // Cleared because the return code of the next call is not looked at: if it fails without
    // writing, the answer stays "no update".
    needed = 0;
    adapter->doesFwNeedToBeUpdated(&needed, &firmwareVersion, &appVersion);
    if (needed == 1) {
        printMessage(kPrintUpdateFirmware, number, firmwareVersion, appVersion);
        return -1;
    }
    return 0;
}

int CpController::execute()
{
    if (controller) {
        uint32_t family = controller->getControllerId()->getFamily();
        if (family != CTRL_FAMILY_HOSTLINK_IT && family != CTRL_FAMILY_HOSTLINK_IT2) {
            int rc = checkRaidController();
            if (rc != 0)
                return rc;
        }
    }
    // Kept between calls, so a repeat pass goes on with the same processor, while the RAID check
    // above runs again.
    if (!rootProcessor)
        rootProcessor = CpTokenRegistry::getInstance()->create(this, command);
    if (!rootProcessor) {
        printMessage(kPrintText, "Un-supported command\n");
        // Reported by the fan-out as unsupported; never counted as done.
        return -9;
    }
    return rootProcessor->process(this, command);
}

CpControllerFactory* CpControllerFactory::getInstance()
{
    static CpControllerFactory* instance = new CpControllerFactory;
    return instance;
}

void CpControllerFactory::registerCreator(int controllerType, const CpControllerCreator& creator)
{
    // A type outside 0 to 31 is dropped silently; registering a type again replaces its creator.
    if (controllerType >= 0 && controllerType < kSlots)
        creators[controllerType] = creator;
}

CpController* CpControllerFactory::create(Controller* controller, CmdObject* cmd)
{
    int type = controller->getType();
    // The range test has to come before the indexing. On nullptr the caller still owns cmd.
    if (type < 0 || type >= kSlots || creators[type].isEmpty())
        return nullptr;
    return creators[type](controller, cmd);
}

void registerCpControllers()
{
    static bool pending = true;
    if (!pending)
        return;
    pending = false;
    // These objects may end with the function: their constructors have already stored the creators
    // in the factory.
    CpControllerRegistration<ZorOriHwrCpController> raid;
    CpControllerRegistration<ITCpController> hba;
}

// Skips leading blanks and a 0x prefix, then stops at the first character that is no hex digit:
// "0x1Fg" gives 1, then 1 * 16 + 15 = 31. Text without digits gives 0.
unsigned long hexTextToNumber(const char* text)
{
    while (*text == ' ')
        ++text;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    unsigned long value = 0;
    for (; std::isxdigit(static_cast<unsigned char>(*text)); ++text) {
        int c = std::tolower(static_cast<unsigned char>(*text));
        // Too many digits stay too large instead of wrapping to a small value.
        if (value > ULONG_MAX / 16)
            return ULONG_MAX;
        value = value * 16 + static_cast<unsigned long>(std::isdigit(c) ? c - '0' : c - 'a' + 10);
    }
    return value;
}

// Cuts in place and only within the first line: "ab#c" becomes "ab", but a '#' after a newline is
// never reached.
void cutAtHash(char* line)
{
    for (char* p = line; *p && *p != '\n'; ++p)
        if (*p == '#') {
            *p = '\0';
            return;
        }
}

void printText(const char* text) { OsCtPrint::getInstance()->print(text, false); }
