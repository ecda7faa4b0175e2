/*
 * Runs one command for one controller and prints its result block. process() clears the static
 * root fields and the shared text, status rows and response, has the sub-token registry build the
 * concrete processor, runs it, and passes its status to handleOuput(). Processors hand back their
 * results through those shared holders rather than through return values, so leftovers from an
 * earlier command would show up in the next block. The first handleOuput() call prints and sets
 * rootOutputDone; later calls print no further block. flushOutput() also closes the output file,
 * and handleOuput() then reports a failed write.
 */
#include "cli/NXCliRootCp.h"

#include <cstring>
#include <utility>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/FileIO.h"
#include "base/FwStatusTable.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/CtError.h"
#include "cli/OsCtPrint.h"
#include "cli/ProcessorCatalogue.h"
#include "cli/StatusBlock.h"
#include "commands/hba/common/ITUtils.h"
#include "json/LaterDestruction.h"
#include "json/OutputSink.h"
#include "json/PrintDocument.h"
#include "model/RaidManager.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/ControllerTypes.h"

uint8_t NXCliRootCp::rootCtrlNumber = 0;
bool NXCliRootCp::rootNoController = false;
RaidManager* NXCliRootCp::rootRaidManager = nullptr;
CpController* NXCliRootCp::rootCpController = nullptr;
int32_t NXCliRootCp::rootErrorCode = 0;
bool NXCliRootCp::rootOutputDone = false;
int32_t NXCliRootCp::rootPrintedStatus = 0;
bool NXCliRootCp::rootShowDetails = false;
uint32_t NXCliRootCp::rootListCut = 0;
bool& NXCliRootCp::ctrlMode3 = commandSettings().ctrlMode3;

ROOT_PROCESSOR_BINDING(NXCliRootCp);

NXCliRootCp::NXCliRootCp()
{
    // The HBA answers kept for a command serve one processor's work at most.
    ITUtils::resetCommandCaches();
    // Each processor object points at the same holders, so what the concrete processor writes is
    // what the root object prints. The object owns none of them.
    SharedResultParts& parts = sharedResultParts();
    detailedStatus = &parts.detailedStatus;
    responseArray = &parts.responseArray;
    responseData = &parts.responseData;
    description = &parts.description;
    operationName = &parts.operationName;
}

CommandProcessor* NXCliRootCp::create(unsigned short kind)
{
    return kind == CTRL_TYPE_CONTROLLER ? new NXCliRootCp() : nullptr;
}

ArrayList<unsigned short>* NXCliRootCp::getTokenIds() { return makeIdList(rootCommandIds()); }

void NXCliRootCp::resetCommandState()
{
    rootCtrlNumber = 0;
    rootNoController = false;
    rootRaidManager = nullptr;
    rootCpController = nullptr;
    rootOutputDone = false;
    rootPrintedStatus = 0;
    rootErrorCode = 0;
    rootShowDetails = false;
    rootListCut = 0;
}

int NXCliRootCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering NXCliRootCp::process version=%s year=%s", kCliVersion, "2026");
    int subTokenId = cmd->getSubTokenId();
    CpSubTokenRegistry* registry = CpSubTokenRegistry::getInstance();
    if (!registry)
        return 0;

    // Must come before the controller fields are filled below, which it would otherwise wipe. The
    // fields are static and would carry the last controller's values into this run.
    resetCommandState();
    description->clear();
    // The previous controller's response, megabytes of small values for a
    // large one, is freed beside this controller's work.
    json::destroyLater(*detailedStatus);
    json::destroyLater(*responseData);
    json::destroyLater(*responseArray);

    Controller* domain = controller->getController();
    if (!domain) {
        rootNoController = true;
    } else {
        rootCtrlNumber = domain->getControllerId()->getIndex();
        rootRaidManager = RaidManager::getInstance(domain);
        rootCpController = controller;
    }

    CommandProcessor* processor = registry->create(controller, cmd);
    if (!processor) {
        debugLog(2, "NXCliRootCp::process Un-supported command");
        *description = "Un-supported command";
        handleOuput(-1, *description);
        return 255;
    }
    // The returned status replaces whatever setStatusText() stored; only the text survives. A
    // processor that stores 5 with a text and returns 0 prints Success with that text.
    rootErrorCode = processor->process(controller, cmd);
    debugLog(2, "NXCliRootCp::process processed for subtokenID=%d errorCode=%d", subTokenId, rootErrorCode);
    int result = handleOuput(rootErrorCode, *description);
    delete processor;
    // Covers a processor that printed its block itself and returned 0 although a device list was
    // cut: handleOuput() then returned early and left the 0 as it was.
    if (result == 0 && rootListCut != 0)
        result = -1;
    // A negative status would not fit an exit code: -1 becomes 255, while 46 stays 46.
    return result < 0 ? 255 : result;
}

namespace {

// The command's status list and response, lent to the block being printed
// instead of copied into it (they can hold thousands of rows), and given
// back afterwards.
class Lent {
public:
    Lent() = default;
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;
    ~Lent() { giveBack(); }

    void lend(json::Object& slot, json::Object& owner) { swapIn(objects, slot, owner); }
    void lend(json::Array& slot, json::Array& owner) { swapIn(arrays, slot, owner); }
    // Swapping the same pairs again restores both sides. Clearing the lists lets the destructor
    // call this a second time without undoing the return.
    void giveBack()
    {
        for (auto& [slot, owner] : objects)
            std::swap(*slot, *owner);
        for (auto& [slot, owner] : arrays)
            std::swap(*slot, *owner);
        objects.clear();
        arrays.clear();
    }

private:
    // The owner is left with the slot's former value until giveBack(), so detailedStatus and the
    // response holders read as empty while lent. The slot is kept by address and must not be
    // replaced or destroyed before then.
    template <typename T>
    static void swapIn(std::vector<std::pair<T*, T*>>& lent, T& slot, T& owner)
    {
        std::swap(slot, owner);
        lent.emplace_back(&slot, &owner);
    }

    std::vector<std::pair<json::Object*, json::Object*>> objects;
    std::vector<std::pair<json::Array*, json::Array*>> arrays;
};

}  // namespace

int NXCliRootCp::handleOuput(int retCode, std::string text)
{
    OutputSink& sink = OutputSink::instance();
    debugLog(3, "Entering NXCliRootCp::handleOuput retCode=%d, DriveFull=%d", retCode, sink.destinationFull);
    OsCtPrint::getInstance()->print("", true);

    // One block per command: a processor that printed early keeps its block, and the call
    // process() makes at the end only passes the code through.
    if (rootOutputDone)
        return retCode;
    // The key is left out without a controller, because rootCtrlNumber then holds the reset value
    // 0, which would read as a real controller number.
    auto addController = [](json::Object& o) {
        if (!rootNoController)
            o["Controller"] = json::Signed(rootCtrlNumber);
    };
    json::Object inner;
    inner["CLI Version"] = json::String(kCliVersion);
    inner["Operating system"] = json::String(operatingSystemText());
    addController(inner);

    // A destination that failed replaces the command's own result.
    const char* destinationFailure = nullptr;
    if (sink.destinationFull) {
        // Cleared so that the check after flushOutput() sees only a failure of this block's own
        // writing.
        sink.destinationFull = false;
        destinationFailure = "Destination does not have enough space";
    } else if (logFileFailed()) {
        logFileFailed() = false;
        destinationFailure = "Could not generate log file";
    }
    json::Object outer;
    Lent lent;
    if (destinationFailure) {
        commandSettings().destinationFailed = true;
        sink.outputToFile = false;
        inner["Status"] = json::String("Failure");
        inner["Description"] = json::String(destinationFailure);
        outer["Command Status"] = inner;
        rootPrintedStatus = -1;
    } else {
        // A cut list makes even a successful command fail: 0 becomes -1, a code that is already
        // non-zero is kept, and the incomplete-list text replaces the command's.
        if (rootListCut != 0) {
            retCode = retCode != 0 ? retCode : -1;
            text = ITUtils::incompleteListText(rootListCut);
        }
        rootPrintedStatus = retCode;
        inner["Status"] = json::String(retCode != 0 ? "Failure" : "Success");
        // With no text, an operation name X gives "X Succeeded." for 0 and "X Failed." for other
        // codes; with neither, the description is "None".
        std::string desc = text;
        if (desc.empty() && !operationName->empty())
            desc = *operationName + (retCode != 0 ? " Failed." : " Succeeded.");
        inner["Description"] = json::String(desc.empty() ? "None" : desc);
        // Rows collected by a command that succeeds stay unprinted unless it set rootShowDetails.
        bool showStatus = !detailedStatus->Empty() && (retCode != 0 || rootShowDetails);
        if (showStatus)
            inner["Detailed Status"] = json::Array();
        outer["Command Status"] = std::move(inner);
        // Lent only after inner has moved into outer, so that the recorded address lies in the
        // tree that gets printed.
        if (showStatus)
            lent.lend(outer["Command Status"]["Detailed Status"], *detailedStatus);
        // The object wins when both holders are filled; the array is then not printed.
        if (!responseData->Empty()) {
            outer["Response Data"] = json::Object();
            lent.lend(outer["Response Data"], *responseData);
        } else if (!responseArray->Empty()) {
            outer["Response Data"] = json::Array();
            lent.lend(outer["Response Data"], *responseArray);
        }
    }
    // Moved, not copied, into the element the writers take; the lent parts
    // stay where they are until given back.
    json::UnknownElement document(std::move(outer));
    flushOutput(document);
    // Must run while document is alive, because the slots lie inside it now. The destructor then
    // finds empty lists.
    lent.giveBack();

    // The output file failed while the block was written: say so on the screen.
    auto reprint = [&](const char* why) {
        commandSettings().destinationFailed = true;
        sink.outputToFile = false;
        json::Object again;
        addController(again);
        again["Status"] = json::String("Failure");
        again["Description"] = json::String(why);
        json::Object wrapper;
        wrapper["Command Status"] = again;
        flushOutput(wrapper);
    };
    if (sink.destinationFull)
        reprint("Destination does not have enough space");
    if (logFileFailed())
        reprint("Destination Path given is worng");

    rootOutputDone = true;
    return retCode;
}

int NXCliRootCp::printError(int retCode, int adpId, const char* text)
{
    char message[100];
    if (text)
        std::snprintf(message, sizeof message, "%s", text);
    else
        std::snprintf(message, sizeof message, "On Controller %d, Operation failed!", adpId);
    json::Object target;
    // A non-zero code never turns into success when cut to its low byte.
    int code = retCode & 0xFF;
    if (code == 0 && retCode != 0)
        code = 0xFF;
    BuildnPrntJsonResponse(code, message, json::Object(), target);
    return -1;
}

int NXCliRootCp::BuildJsonResponse(int retCode, const std::string& text, const json::Object& objectInfo,
                                   json::Object& target)
{
    CtError::getInstance()->fillStatus(retCode, text, objectInfo, target);
    return 0;
}

int NXCliRootCp::BuildnPrntJsonResponse(int retCode, const std::string& text, const json::Object& objectInfo,
                                        json::Object& target)
{
    BuildJsonResponse(retCode, text, objectInfo, target);
    printDocument(target);
    return retCode;
}

void NXCliRootCp::setStatusText(int code, const std::string& text)
{
    rootErrorCode = code;
    *description = text;
}

int NXCliRootCp::setStatusFor(int status, std::string message, const std::string& succeeded,
                              const std::string& failed)
{
    if (status == 0) {
        if (message.empty())
            message = succeeded;
    } else if (message.empty()) {
        // Read before setStatusText() overwrites both. process() reset the status word to 0, so a
        // non-zero value comes from an earlier step of this command.
        if (rootErrorCode != 0 && !description->empty())
            message = *description;
        else
            message = getfwerrordescription(status);
        if (message.empty())
            message = failed;
    } else {
        std::string firmware = getfwerrordescription(status);
        if (!firmware.empty())
            message = firmware;
    }
    setStatusText(status, message);
    return status;
}

void NXCliRootCp::getFWErrorMsg(int statCode, char* buffer, size_t size)
{
    debugLog(3, "Entering NXCliRootCp::getFWErrorMsg statCode=%d", statCode);
    ::getFWErrorMsg(statCode, buffer, size, ctrlMode3);
}

std::string NXCliRootCp::getfwerrordescription(int error)
{
    // The entry line belongs to the default wording only.
    if (!ctrlMode3)
        debugLog(3, "Entering NXCliRootCp::getfwerrordescription error=%d", error);
    return ::getfwerrordescription(error, ctrlMode3);
}

void NXCliRootCp::printOutput(const json::Object& status, const json::Object& response)
{
    json::Object outer;
    outer["Command Status"] = status;
    if (!response.Empty())
        outer["Response Data"] = response;
    flushOutput(json::UnknownElement(std::move(outer)));
}

void NXCliRootCp::flushOutput(const json::UnknownElement& element)
{
    printDocument(element);
    OutputSink& sink = OutputSink::instance();
    if (sink.outputFile) {
        // Buffered data may reach the disk only at close, so its result counts as a write failure,
        // which handleOuput() looks for afterwards. The pointer is cleared either way, so the file
        // is not closed twice.
        if (FileIO::getInstance()->close(sink.outputFile) != 0)
            sink.destinationFull = true;
        sink.outputFile = nullptr;
    }
}

const char* NXCliRootCp::getLegendText()
{
    return "DG=Arrays | Slot=Drive Bay No|VD=Virtual Drive/Logical Drive|EID=Enclosure Device ID";
}
