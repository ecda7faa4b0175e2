/*
 * Carries a list of parsed commands from discovery to exit. For each command execute() gets its
 * targets, from getController() for one number or getAllControllers() for all, registers the
 * processors for each controller's family and runs it. Both lookups explore controller ids on
 * demand, drop what checkEdition() rejects and number the rest; they share the controllers and
 * controllerIds members, and status 250 raises the busy flag that ends the run. A command that
 * succeeds without being complete is kept for repeat passes. cleanUp() comes last, closing the
 * libraries and freeing the shared lists.
 */
#include "cli/CpControllerMgmt.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/Edition.h"
#include "cli/NXCliRootCp.h"
#include "cli/ProcessorCatalogue.h"
#include "cli/StatusBlock.h"
#include "json/OutputSink.h"
#include "json/PrintDocument.h"
#include "model/RaidManager.h"
#include "records/hostlink/LibCommand.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/ControllerMgmt.h"
#include "transport/ControllerRegistration.h"
#include "transport/DcmdMfiDpParams.h"
#include "transport/HostlinkItDp.h"
#include "transport/HostlinkMfiDp.h"

namespace {

constexpr uint16_t kHbaOemEditionWord = 0xBA7A;
constexpr int kHelpCommand = 135;
// 252 and 255 are markers, not controller numbers: 252 asks for all controllers, 255 runs a
// command with no controller behind it.
constexpr int kAllControllers = 252;
constexpr int kNoController = 255;

bool isHbaFamily(uint32_t family)
{
    return family == CTRL_FAMILY_HOSTLINK_IT || family == CTRL_FAMILY_HOSTLINK_IT2;
}

bool isHba(Controller* c) { return isHbaFamily(c->getControllerId()->getFamily()); }

const char* const kBusy = "At least one controller is busy, try after sometime";

}  // namespace

// Raised by checkEdition() on status 250 and read by execute(); the constructor clears it.
bool CpControllerMgmt::busy = false;

CpControllerMgmt* CpControllerMgmt::getInstance()
{
    static CpControllerMgmt instance;
    return &instance;
}

CpControllerMgmt::CpControllerMgmt()
{
    registerCpControllers();
    busy = false;
    ControllerMgmt::getInstance();
    registerControllerMgmts();
}

void CpControllerMgmt::ensureControllerIds()
{
    // Discovery starts the RAID library first; after its failure nothing is
    // explored again, the HBA library is not started.
    if (!controllerIds)
        controllerIds = ControllerMgmt::getInstance()->explore();
}

bool CpControllerMgmt::discoveryFailed() { return static_cast<bool>(ControllerMgmt::getExploreFailure()); }

// Only the RAID library's back end ends discovery.
std::string CpControllerMgmt::discoveryFailure()
{
    // Any step other than the controller list is worded as a failed library start.
    ExploreFailure failure = ControllerMgmt::getExploreFailure();
    const char* step = failure.step == ExploreFailure::kControllerList
                           ? "Failed to Get HostLink ZR Library controller list"
                           : "Failed to Initialize HostLink ZR Library";
    char text[96];
    std::snprintf(text, sizeof text, "%s (status 0x%X)", step, failure.status);
    return text;
}

// Tells whether the controller stays in the run. False drops this one controller, but with
// noProvider set the caller gives up the whole lookup. noProvider is never cleared here, so it
// must come in as false.
bool CpControllerMgmt::checkEdition(Controller* controller, bool& noProvider)
{
    uint8_t edition = 0;
    int32_t status = 0;
    ControllerId* id = controller->getControllerId();
    if (!isHbaFamily(id->getFamily())) {
        uint8_t answer[ZR_OEM_ANSWER_SIZE] = {};
        DcmdMfiDpParams params(ZR_DCMD_CTRL_OEM_GET, 0, 0, 0, answer, ZR_OEM_ANSWER_SIZE, 0, 0, 0);
        status = controller->execute(&params);
        if (status == 250)
            busy = true;
        // 250 and 251 are let through, any other error drops the controller. The edition byte then
        // counts as 0 if the request left the zeroed buffer alone.
        if (status != 0 && status != 250 && status != 251) {
            debugLog(2, "CpControllerMgmt: controller dropped, OEM query status=0x%x", status);
            return false;
        }
        edition = answer[0];
        if (status == 0)
            controller->keepOemAnswer(std::vector<uint8_t>(answer, answer + sizeof answer));
        if (edition == 3)
            NXCliRootCp::ctrlMode3 = true;
    } else {
        HostlinkItDp* provider = getHostlinkItDp(id->getFamily());
        if (!provider) {
            noProvider = true;
            return false;
        }
        auto info = std::make_unique<ZR_CTRL_INFO>();
        LibCommand record{};
        record.cmdType = HL_CTRL_CMD_TYPE;
        record.cmd = HL_GET_CTRL_INFO;
        record.ctrlId = static_cast<HlItCtrlId*>(id)->getCtrlId();
        record.dataSize = sizeof *info;
        record.data = info.get();
        // If the query fails, the controller is judged as edition 0 instead of being dropped
        // outright.
        if (provider->processLibCommand(&record) == 0)
            edition = info->subVendorId == kHbaOemEditionWord ? 2 : 0;
    }
    // A busy controller passes whatever its edition; execute() then stops the run through busy.
    return isEditionEnabled(edition) || status == 250;
}

// Finds the controller with the wanted number and creates controllers only as far as needed: known
// ones are searched first, then discovery goes on until the number comes up. The result takes over
// cmd; on nullptr the caller keeps it.
CpController* CpControllerMgmt::getController(CmdObject* cmd)
{
    int wanted = cmd->getControllerNumber();
    if (wanted == kNoController)
        return new CpController(nullptr, cmd);

    Controller* found = nullptr;
    if (controllers)
        for (uint16_t i = 0; i < controllers->getCount() && !found; ++i)
            if (controllers->get(i)->getControllerId()->getIndex() == wanted)
                found = controllers->get(i);

    if (!found) {
        ensureControllerIds();
        if (!controllerIds)
            return nullptr;
        // Discovery continues after the last id that got a number.
        int last = -1;
        for (int i = controllerIds->getCount() - 1; i >= 0; --i)
            if (controllerIds->get(static_cast<uint16_t>(i))->getIndex() != CTRL_INDEX_UNASSIGNED) {
                last = i;
                break;
            }
        // The first controller numbered starts from its index base.
        int next = last < 0 ? -1 : controllerIds->get(static_cast<uint16_t>(last))->getIndex() + 1;
        // Dropped ids get no number, so the numbers have no gaps: with base 0 and the second of
        // four ids dropped, the first gets 0 and the third 1. If the search stopped there, the
        // next call resumes at the fourth id with number 2.
        for (int i = last + 1; i < controllerIds->getCount(); ++i) {
            ControllerId* id = controllerIds->get(static_cast<uint16_t>(i));
            Controller* c = ControllerMgmt::getInstance()->createController(id);
            if (!c)
                continue;
            bool noProvider = false;
            if (!checkEdition(c, noProvider)) {
                c->release();
                if (noProvider)
                    return nullptr;
                continue;
            }
            int number = next < 0 ? c->getIndexBase() : next;
            id->setIndex(static_cast<uint8_t>(number));
            next = number + 1;
            if (!controllers)
                controllers = new ArrayList<Controller*>(4);
            // Stored even if its number is not the wanted one, so that later commands find it and
            // cleanUp() releases it.
            controllers->add(c);
            if (number == wanted) {
                found = c;
                break;
            }
        }
    }
    if (!found)
        return nullptr;
    CpController* cp = CpControllerFactory::getInstance()->create(found, cmd);
    if (!cp)
        printMessage(kPrintNoCpController);
    return cp;
}

// Builds one CpController for each kept controller; cmd itself stays with the caller. The result
// is nullptr, never an empty list, when nothing is found or a step fails.
ArrayList<CpController*>* CpControllerMgmt::getAllControllers(CmdObject* cmd)
{
    if (!controllers) {
        ensureControllerIds();
        if (!controllerIds)
            return nullptr;
        ArrayList<Controller*>* made = ControllerMgmt::getInstance()->createControllers(controllerIds);
        if (!made)
            return nullptr;
        auto* kept = new ArrayList<Controller*>(4);
        for (uint16_t i = 0; i < made->getCount(); ++i) {
            Controller* c = made->get(i);
            bool noProvider = false;
            if (checkEdition(c, noProvider)) {
                kept->add(c);
                continue;
            }
            c->release();
            if (noProvider) {
                // Entries up to i are already in kept or released, which leaves the rest of made
                // and all of kept to release.
                for (uint16_t j = static_cast<uint16_t>(i + 1); j < made->getCount(); ++j)
                    made->get(j)->release();
                for (uint16_t j = 0; j < kept->getCount(); ++j)
                    kept->get(j)->release();
                delete kept;
                delete made;
                return nullptr;
            }
        }
        delete made;
        if (kept->getCount() == 0) {
            delete kept;
            return nullptr;
        }
        // Numbering waits until the drops are done: base 0 with the second of three dropped gives
        // 0 and 1.
        int number = kept->get(0)->getIndexBase();
        for (uint16_t i = 0; i < kept->getCount(); ++i)
            kept->get(i)->getControllerId()->setIndex(static_cast<uint8_t>(number++));
        controllers = kept;
    }

    auto* list = new ArrayList<CpController*>(4);
    for (uint16_t i = 0; i < controllers->getCount(); ++i) {
        Controller* c = controllers->get(i);
        // A CpController deletes its command, so sharing cmd would delete it several times.
        auto* copy = new CmdObject(*cmd, c->getControllerId()->getIndex());
        CpController* cp = CpControllerFactory::getInstance()->create(c, copy);
        if (!cp) {
            delete copy;
            deleteWithElements(list);
            return nullptr;
        }
        list->add(cp);
    }
    return list;
}

// For 252 the Controller field is left out. Negative codes are moved above 1000: -1 gives ErrCd
// 1001, while 5 stays 5.
void CpControllerMgmt::printStatus(int status, const std::string& description, int controller)
{
    json::Object document;
    json::Object& block = document[json::kCommandStatus];
    if (controller != kAllControllers)
        block["Controller"] = json::Signed(controller);
    block["Status"] = json::String(status != 0 ? "Failure" : "Success");
    if (status != 0)
        block["ErrCd"] = json::Signed(status < 0 ? 1000 - status : status);
    block["Description"] = json::String(description.empty() ? "None" : description);
    printDocument(document);
}

// Takes over commands and its elements. Returns, in this order of preference, a library's close
// failure, the last result if nonzero, -1 for a missing target, the first earlier failure, else 0.
int CpControllerMgmt::execute(ArrayList<ParsedObject*>* commands)
{
    OutputSink& sink = OutputSink::instance();
    sink.controllerTotal = sink.controllersRemaining = commands->getCount();

    int result = 0;
    // A target that was not found fails the run, whatever ran beside it.
    bool missingTarget = false;
    // So does a controller whose command failed while a later one succeeded.
    int earlierFailure = 0;
    ArrayList<CpController*>* pending = nullptr;
    // Commands handed to a CpController belong to it from then on.
    std::vector<bool> handedOver(commands->getCount(), false);

    for (uint16_t n = 0; n < commands->getCount(); ++n) {
        auto* cmd = static_cast<CmdObject*>(commands->get(n));
        ArrayList<CpController*>* list = nullptr;
        if (cmd->getControllerNumber() == kAllControllers) {
            list = getAllControllers(cmd);
            if (list) {
                sink.controllerTotal = sink.controllersRemaining = list->getCount();
            } else if (!busy) {
                if (cmd->getCommandId() != kHelpCommand) {
                    printCommandStatus(-1, discoveryFailed() ? discoveryFailure() : "No Controller found",
                                       kAllControllers);
                    missingTarget = true;
                    continue;
                }
                // Help still runs without a controller: the null pointer makes execute() skip the
                // RAID check, and number 255 suppresses the unsupported-command block further
                // down.
                list = new ArrayList<CpController*>(1);
                list->add(new CpController(nullptr, new CmdObject(*cmd, kNoController)));
            }
        } else if (CpController* one = getController(cmd)) {
            // Set only in this branch: the list for all controllers holds copies, so the original
            // command is still to be deleted at the end.
            handedOver[n] = true;
            list = new ArrayList<CpController*>(1);
            list->add(one);
        } else if (!busy) {
            int number = cmd->getControllerNumber();
            printCommandStatus(-1,
                               discoveryFailed() ? discoveryFailure()
                                                 : "Controller " + std::to_string(number) + " not found",
                               static_cast<uint8_t>(number));
            missingTarget = true;
            continue;
        }
        // Tested after the lookup, because that is where busy is raised; a list already built is
        // discarded without running.
        if (busy) {
            printCommandStatus(-1, kBusy, kNoController);
            deleteWithElements(list);
            // Discovery found a busy controller: fail, but still close the libraries.
            result = -1;
            break;
        }

        int noted = kNoController;
        for (uint16_t i = 0; i < list->getCount(); ++i) {
            CpController* cp = list->get(i);
            if (!cp)
                continue;
            noted = cp->getCommand()->getControllerNumber();
            Controller* c = cp->getController();
            // Has to come before cp->execute(), which looks up the root processor. Without a
            // controller the RAID set is used.
            if (c && isHba(c))
                registerITProcessors();
            else
                registerRaidProcessors();
            result = cp->execute();
            // Remembered because the next controller overwrites result: 5 followed by 0 still ends
            // as 5.
            if (result != 0 && earlierFailure == 0)
                earlierFailure = result;
            if (result == 0 && !cp->isComplete()) {
                if (!pending)
                    pending = new ArrayList<CpController*>(4);
                // Ownership moves to pending, so the delete below is skipped and cleanUp() does
                // it.
                pending->add(cp);
                continue;
            }
            if (result == 250)
                printCommandStatus(-1, kBusy, static_cast<uint8_t>(noted));
            else if (result == -1)
                printCommandStatus(-1, "Incomplete configuration data received", static_cast<uint8_t>(noted));
            delete cp;
        }
        // JSON has no line between documents.
        if (getOutputFormat() != kOutputJson) {
            writeOutput("\n");
            flushOutputBuffer();
        }
        // Goes by the result of the last controller run. One block stands for the whole list, and
        // a list of more than one is reported under number 0.
        if (result == -9) {
            if (list->getCount() > 1)
                noted = 0;
            if (noted != kNoController)
                printStatus(-1, "Un-supported command", noted);
        }
        delete list;
    }
    // Commands handed over belong to their CpController, so deleting them here too would be a
    // double delete.
    for (uint16_t n = 0; n < commands->getCount(); ++n)
        if (!handedOver[n])
            delete commands->get(n);
    delete commands;

    // Each pass runs what is still incomplete, until a run fails or a pass finds nothing left. If
    // one entry needs one more run and another needs two, the third pass ends the loop.
    while (result == 0 && pending && pending->getCount() > 0) {
        bool allComplete = true;
        for (uint16_t i = 0; i < pending->getCount() && result == 0; ++i) {
            CpController* cp = pending->get(i);
            if (cp->isComplete())
                continue;
            allComplete = false;
            result = cp->execute();
        }
        if (allComplete)
            break;
    }

    int closeStatus = cleanUp(pending);
    if (closeStatus != 0)
        return closeStatus;
    if (result == 0 && missingTarget)
        return -1;
    if (result == 0 && earlierFailure != 0)
        return earlierFailure;
    return result;
}

// Returns 0, or the status of the library that did not close. pending is null when no command
// needed a further pass.
int CpControllerMgmt::cleanUp(ArrayList<CpController*>* pending)
{
    struct HbaFamily {
        uint32_t family;
        const char* failure;
    } families[] = {
        {CTRL_FAMILY_HOSTLINK_IT, "Failed to Exit From HostLink IT Library.\n"},
        {CTRL_FAMILY_HOSTLINK_IT2, "Failed to Exit From HostLink IR3 Library.\n"},
    };
    for (const auto& f : families) {
        // Only what this run started is closed: a run without a controller starts nothing.
        HostlinkItDp* provider = existingHostlinkItDp(f.family);
        if (provider && provider->isInitialized()) {
            LibCommand close = libSystemCommand(HL_LIB_CLOSE);
            uint32_t status = provider->processLibCommand(&close);
            if (status != 0) {
                printMessage(kPrintText, f.failure);
                return static_cast<int>(status);
            }
        }
    }
    HostlinkMfiDp* raidLibrary = HostlinkMfiDp::existingInstance();
    int32_t status = raidLibrary ? raidLibrary->unloadLibrary() : 0;
    if (status != 0) {
        printMessage(kPrintText, "Failed to Exit From HostLink ZR Library.\n");
        return status;
    }
    // The CpControllers go before the controllers they point to.
    deleteWithElements(pending);
    RaidManager::releaseAll();
    if (controllers) {
        for (uint16_t i = 0; i < controllers->getCount(); ++i)
            controllers->get(i)->release();
        delete controllers;
        // Cleared so that a later lookup does not search freed controllers.
        controllers = nullptr;
    }
    deleteWithElements(controllerIds);
    controllerIds = nullptr;
    return 0;
}
