#include "cli/CpController.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "base/CmdObject.h"
#include "cli/CommandProcessor.h"
#include "cli/CpRegistry.h"
#include "base/CtMessage.h"
#include "cli/OsCtPrint.h"
#include "base/DebugLog.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "mfi/records/ZrCtrlInfo.h"
#include "transport/DcmdMfiDpParams.h"

CpController::CpController(Controller* c, CmdObject* cmd) : controller(c), command(cmd) {}

CpController::~CpController()
{
    delete command;
    delete rootProcessor;
}

bool CpController::isComplete() { return rootProcessor ? rootProcessor->isComplete() : true; }

int CpController::checkRaidController()
{
    std::vector<uint8_t> info(ZR_DCMD_CTRL_GET_INFO_SIZE, 0);
    DcmdMfiDpParams params(ZR_DCMD_CTRL_GET_INFO, 0, 0, 0, info.data(), ZR_DCMD_CTRL_GET_INFO_SIZE, 0, 0, 0);
    if (controller->execute(&params) != 0)
        return 250;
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
    if (!rootProcessor)
        rootProcessor = CpTokenRegistry::getInstance()->create(this, command);
    if (!rootProcessor) {
        printMessage(1, "Un-supported command\n");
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
    if (controllerType >= 0 && controllerType < kSlots)
        creators[controllerType] = creator;
}

CpController* CpControllerFactory::create(Controller* controller, CmdObject* cmd)
{
    int type = controller->getType();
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
    CpControllerRegistration<ZorOriHwrCpController> raid;
    CpControllerRegistration<ITCpController> hba;
}

unsigned long hexTextToNumber(const char* text)
{
    while (*text == ' ')
        ++text;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    unsigned long value = 0;
    for (; std::isxdigit(static_cast<unsigned char>(*text)); ++text) {
        int c = std::tolower(static_cast<unsigned char>(*text));
        value = value * 16 + static_cast<unsigned long>(std::isdigit(c) ? c - '0' : c - 'a' + 10);
    }
    return value;
}

void cutAtHash(char* line)
{
    for (char* p = line; *p && *p != '\n'; ++p)
        if (*p == '#') {
            *p = '\0';
            return;
        }
}

void printText(const char* text) { OsCtPrint::getInstance()->print(text, false); }
