// The patrol-read and consistency-check schedule rows of the option loop.
#include <cstdio>
#include <memory>

#include "base/ArrayList.h"
#include "base/CommandSettings.h"
#include "base/CtMessage.h"
#include "base/Resource.h"
#include "commands/raid/controller/ScheduleTexts.h"
#include "commands/raid/controller/SwCtPrCp.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrPdInfo.h"

namespace {

// Builds the rows for the patrol-read and consistency-check schedules. Two methods each walk a
// fixed series of adapter reads, turn the values into words through schedule_text and pass every
// row to addPropertyRow, which files it as a success or a failure. A failed read yields a failure
// row and the walk goes on. The status returned is that of one particular read, so earlier
// failures show only in what addPropertyRow recorded.
constexpr int kTextOutput = 2;

}  // namespace

void SwCtPrCp::printNotice(MessageId id, const char* word)
{
    // Under J the document alone goes to standard output.
    if (getOutputFormat() == kTextOutput) {
        printMessage(id, word);
        return;
    }
    std::string text = CtMessage(id).getText();
    // The message text is itself the format, so a message sent through here may take one string
    // and nothing else.
    std::fprintf(stderr, text.c_str(), word);
}

// An online drive whose patrol read is both running and paused.
bool SwCtPrCp::patrolReadPaused(ArrayList<PhysicalDevice*>& drives)
{
    for (uint16_t i = 0; i < drives.getCount(); ++i) {
        PhysicalDevice* pd = drives.get(i);
        uint16_t state = 0xFF;
        // The state is compared only after a successful read, so the 0xFF start value never
        // decides anything by itself.
        if (!pd || pd->getFwState(&state) != 0 || state != ZR_PD_STATE_ONLINE)
            continue;
        ZR_PD_PROGRESS progress = {};
        if (pd->getProgress(reinterpret_cast<uint8_t*>(&progress)) != 0)
            continue;
        // Both bits are needed: a drive with only the active bit is running, and a paused bit
        // alone does not count. The first match ends the search.
        if ((progress.active & ZR_PD_OP_PATROL_READ) && (progress.paused & ZR_PD_OP_PATROL_READ))
            return true;
    }
    return false;
}

int SwCtPrCp::showPatrolRead()
{
    namespace text = schedule_text;
    legendFlag = true;
    int status = 0;

    const int mode = adapter->getPrMode();
    // Modes 0 to 2 have a text. Any other value, such as -1, makes a failure row with status 0,
    // which marks the option failed but leaves the last failure code alone.
    if (mode < 0 || mode > 2)
        addPropertyRow(status, "PR Mode", "getPrMode failed", true);
    else
        addPropertyRow(status, "PR Mode", text::prMode(mode), false);
    addPropertyRow(status, "PR Execution Delay", text::prDelay(adapter->getPrExecDelay()), false);
    addPropertyRow(status, "PR iterations completed", std::to_string(adapter->getPrNumIteration()), false);

    struct tm start = {};
    // From here on status keeps this read's result: the SSD row carries it and both returns hand
    // it back.
    status = lowByte(adapter->getPatrolReadSchedStartTime(&start));
    if (status != 0)
        addPropertyRow(status, "PR Next Start time", "getPatrolReadSchedStartTime failed", true);
    else
        addPropertyRow(status, "PR Next Start time", text::startTime(start), false);

    uint8_t ssdEnabled = 0;
    uint8_t ssdFlags = 0;
    adapter->getSSDPatrolReadState(&ssdEnabled);
    adapter->getSSDPrStatus(&ssdFlags);
    // A zero enabled byte wins over the flags. Otherwise only the lowest flag bit counts: flags 3
    // give "Enabled", flags 2 give "OnlyMixed".
    addPropertyRow(status, "PR on SSD",
                   ssdEnabled == 0  ? "Disabled"
                   : (ssdFlags & 1) ? "Enabled"
                                    : "OnlyMixed",
                   false);

    // The last rows carry a status of their own, never the option's.
    const int state = adapter->getPrState();
    if (state < 0) {
        addPropertyRow(-1, "PR Current State", "getPrState failed", true);
        addExcludedAndConcurrent();
        return status;
    }
    HeldPdList drives;
    // Without a manager or a drive list only the paused test is ruled out; the state text is still
    // worked out and its row carries this status.
    int rowStatus = raidManager ? lowByte(raidManager->getPdList(&drives)) : -1;
    std::string stateText;
    // The drives are asked last, so states outside 3 to 254 cost no drive commands. State 5 with
    // one online drive that is active and paused reads "Paused"; state 1 goes straight to the text
    // below.
    if (rowStatus == 0 && drives && state >= 3 && state <= 254 && patrolReadPaused(*drives)) {
        stateText = "Paused";
    } else {
        stateText = text::prState(state, adapter->getPrNumPdComplete() & 0xFF);
        if (state == 1)
            printNotice(kPrintCurrentState, "Ready");
        // An unknown state keeps its text but overrides the drive-list status with -1.
        if (text::prStateUnknown(state))
            rowStatus = -1;
    }
    addPropertyRow(rowStatus, "PR Current State", stateText, false);
    addExcludedAndConcurrent();
    return status;
}

// Closes the patrol-read rows on both exits of showPatrolRead. Its status stays local, so it
// cannot change what the option returns.
void SwCtPrCp::addExcludedAndConcurrent()
{
    auto ids = std::make_unique<ArrayList<uint16_t>>(4);
    const int rowStatus = lowByte(adapter->getPRSchedExcludedLdList(ids.get()));
    if (rowStatus != 0)
        addPropertyRow(rowStatus, "PR Excluded VDs", "getPRproperties failed", true);
    else
        addPropertyRow(rowStatus, "PR Excluded VDs", schedule_text::excluded(*ids), false);

    uint8_t concurrent = 0;
    adapter->getMaxConcurrentPD(&concurrent);
    addPropertyRow(rowStatus, "PR MaxConcurrentPd", std::to_string(concurrent), false);
}

int SwCtPrCp::showConsistencyCheck()
{
    namespace text = schedule_text;
    legendFlag = true;
    int status = 0;
    // Each read's row: its failure text, else the value the callback makes.
    auto row = [&](int result, const std::string& name, const char* failure, auto value) {
        status = lowByte(result);
        if (status != 0)
            addPropertyRow(status, name, failure, true);
        else
            value(name);
    };
    auto plain = [&](const std::string& shown) {
        // The text is copied into the callback, which then does not depend on the caller's string.
        // It is built before the result is checked, so the text helpers must accept whatever a
        // failed read left in the variable.
        return [&, shown](const std::string& name) { addPropertyRow(status, name, shown, false); };
    };

    uint8_t mode = 255;
    int rc = adapter->getCcSchedMode(&mode);
    row(rc, "CC Operation Mode", "getCcSchedMode failed", plain(text::ccMode(mode)));

    uint32_t delay = 0xFFFFFFFF;
    rc = adapter->getCcSchedExecDelay(&delay);
    row(rc, "CC Execution Delay", "getCcSchedExecDelay failed", plain(text::ccDelay(delay)));

    struct tm start = {};
    rc = adapter->getCcSchedStartTime(&start);
    row(rc, "CC Next Starttime", "getCcSchedStartTime failed", [&](const std::string& name) {
        // Mode 0 gets no start-time row at all, though a failed start-time read is still reported.
        if (mode != 0)
            addPropertyRow(status, name, text::startTime(start), false);
    });

    uint8_t state = 0;
    rc = adapter->getCcSchedState(&state);
    row(rc, "CC Current State", "getCcSchedState failed", plain(text::ccState(state)));

    uint32_t iterations = 0;
    rc = adapter->getCcSchedNumIteration(&iterations);
    row(rc, "CC Number of iterations", "getCcSchedNumIteration failed", plain(std::to_string(iterations)));

    uint8_t done = 0;
    rc = adapter->getCcSchedNumLdDone(&done);
    row(rc, Resource::getInstance()->getString(kMsgCcVdsCompleted), "getCcSchedNumLdDone failed",
        plain(std::to_string(done)));

    auto ids = std::make_unique<ArrayList<uint16_t>>(4);
    rc = adapter->getCcSchedExcludedLdList(ids.get());
    row(rc, "CC Excluded VDs", "getCcSchedExcludedLdList failed", plain(text::excluded(*ids)));
    // This is the status of the excluded-drives read alone.
    return status;
}
