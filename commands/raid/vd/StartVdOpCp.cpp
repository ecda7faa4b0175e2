#include "commands/raid/vd/StartVdOpCp.h"

#include <cstdio>

#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "records/mfi/ZrLdInfo.h"

PROCESSOR_BINDING(StartVdOpCp);

namespace {

const VdOpFrame::Texts kStart = {
    "Start",
    "Memory Allocation Failed",
    "Start Operation failed",
    {90, 91, 92},
    {100, 101, 102},
    {103, 104, 105},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    true,
};

// An erase is running: bit 4 of the progress record's first byte.
constexpr uint8_t kEraseRunning = 0x10;
constexpr uint8_t kNoEraseType = 0xFF;
constexpr size_t kPatternDigits = 8;

struct EraseType {
    int key;
    uint8_t type;
};

constexpr EraseType kEraseTypes[] = {
    {cur::TOKEN_SIMPLE, 0},
    {cur::TOKEN_NORMAL, 1},
    {cur::TOKEN_THOROUGH, 2},
    {cur::TOKEN_STANDARD, 0x80},
};

std::string resource(int n) { return Resource::getInstance()->getString(n); }

}  // namespace

StartVdOpCp::StartVdOpCp() : VdOpFrame(kStart) {}

CommandProcessor* StartVdOpCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<StartVdOpCp>(kind, served, {7});
}

ArrayList<unsigned short>* StartVdOpCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_START_VD_OPERATION});
}

// A digit other than 0 or 1 is refused, not folded into another pattern.
std::string StartVdOpCp::foldPattern(const std::string& text, char which, uint8_t* pattern)
{
    if (text.size() > kPatternDigits)
        return "Erase pattern exceeds 8 bits";
    uint8_t value = 0;
    for (char c : text) {
        if (c != '0' && c != '1')
            return std::string("Invalid binary pattern ") + which;
        value = static_cast<uint8_t>(value * 2 + (c - '0'));
    }
    *pattern = value;
    return "";
}

bool StartVdOpCp::refusedForOs(VirtualDisk* vd, int number, KeyValueListHandle& options)
{
    if (vd->isOsPresent() == 0 || options.countKey(cur::TOKEN_FORCE) > 0)
        return false;
    fail(number, -1, resource(isVd ? 55 : isEpd ? 56 : 57), isEpd);
    return true;
}

void StartVdOpCp::startInit(VirtualDisk* vd, int number, KeyValueListHandle& options)
{
    operationWord = "INIT";
    uint8_t valid = 0;
    int rc = noted(vd->isVdValidToStartInit(&valid));
    debugLog(4, "StartVdOpCp::process validToStartFastFGI=%d retVal=%d", valid, rc);
    if (rc != 0)
        return failStatus(number, rc, "Failed to start INIT", isEpd, rc);
    if (valid == 0)
        return fail(number, -1, "Start FGI not possible", isEpd);
    if (refusedForOs(vd, number, options))
        return;
    if (options.countKey(cur::TOKEN_FULL) > 0) {
        rc = noted(vd->isVdValidToFullFGInit(&valid));
        debugLog(4, "StartVdOpCp::process validToStartFullFGI=%d retVal=%d", valid, rc);
        if (rc != 0)
            return failStatus(number, rc, "Failed to start Full INIT", isEpd, rc);
        if (valid == 0)
            return fail(number, -1, "Start FGI not possible", isEpd);
        rc = noted(vd->startFullInit());
    } else {
        rc = noted(vd->startInit());
        debugLog(4, "StartVdOpCp::process startFastInit retVal=%d", rc);
    }
    if (rc != 0)
        return failStatus(number, rc, "Failed to start Init", isEpd, rc);
    succeed(number, isEpd);
}

void StartVdOpCp::startCc(VirtualDisk* vd, int number, KeyValueListHandle& options)
{
    operationWord = "CC";
    uint8_t valid = 0;
    int rc = noted(vd->isVdValidToStartCC(&valid));
    debugLog(4, "StartVdOpCp::process validToStartCC=%d retVal=%d", valid, rc);
    if (rc != 0)
        return failStatus(number, rc, "Failed to start CC", isEpd, rc);
    if (valid == 0)
        return fail(number, -1, "Start CC not possible", isEpd);
    uint8_t consistent = 0;
    rc = noted(vd->getConsistentState(&consistent));
    debugLog(4, "StartVdOpCp::process consistentState=%d retVal=%d", consistent, rc);
    if (rc != 0)
        return failStatus(number, rc, "Failed to start CC", isEpd, rc);
    if (consistent == 0 && options.countKey(cur::TOKEN_FORCE) == 0)
        return fail(number, -1, isVd ? "VD not Initialized" : isEpd ? "EPD not Initialized" : "JBOD not Initialized",
                    isEpd);
    rc = noted(vd->startCC());
    if (rc != 0)
        return failStatus(number, rc, "Failed to start CC", isEpd, rc);
    succeed(number, isEpd);
}

void StartVdOpCp::startErase(VirtualDisk* vd, int number, KeyValueListHandle& options)
{
    operationWord = "ERASE";
    uint8_t progress[kLdProgressSize] = {};
    noted(vd->getVdProgress(progress));
    if ((progress[0] & kEraseRunning) != 0)
        return fail(number, -1, "Erase in progress", isEpd);
    bool allowed = vd->isStartSecureEraseAllowed();
    debugLog(4, "StartVdOpCp::process validToStartErase=%d ", allowed);
    if (!allowed)
        return fail(number, -1, "Start ERASE not possible", isEpd);
    uint8_t state = 0;
    noted(vd->getState(&state));
    if (state == 0)
        return fail(number, -1, "Invalid VD state", isEpd);
    uint8_t type = kNoEraseType;
    for (const EraseType& t : kEraseTypes)
        if (type == kNoEraseType && options.countKey(t.key) > 0)
            type = t.type;
    debugLog(4, "StartVdOpCp::process eraseType=%d ", type);
    if (type == kNoEraseType) {
        json::Object row;
        crtDtldStatusForLdOp(number, operationWord, -1, "Invalid Erase option", row, true, isEpd);
        detailedStatus->Insert(row);
        failed = true;
        return;
    }
    uint8_t patterns[2] = {0, 0};
    const int keys[2] = {cur::TOKEN_ERASEPATTERN_A, cur::TOKEN_ERASEPATTERN_B};
    for (int p = 0; p < 2; ++p) {
        KeyValue* given = options.getKeyValue(keys[p]);
        if (!given)
            continue;
        std::string refusal = foldPattern(given->getValue(), static_cast<char>('A' + p), &patterns[p]);
        if (!refusal.empty())
            return fail(number, -1, refusal, isEpd);
    }
    if (refusedForOs(vd, number, options))
        return;
    debugLog(4, "StartVdOpCp::process eraseType=%d erasePatternA=%x,erasePatternB=%x", type, patterns[0],
             patterns[1]);
    int rc = noted(vd->startSecureErase(type, 0, patterns[0], patterns[1]));
    if (rc != 0)
        return failStatus(number, rc, "Failed to start ERASE", isEpd, rc);
    succeed(number, isEpd);
}

int StartVdOpCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering StartVdOpCp::process");
    if (cmd) {
        KeyValueListHandle options(cmd);
        bool other = options.countKey(cur::TOKEN_INIT) > 0 || options.countKey(cur::TOKEN_CC) > 0 ||
                     options.countKey(cur::TOKEN_ERASE) > 0;
        // A migration has checks of its own; without them it is refused
        // before anything is sent.
        if (!other && options.countKey(cur::TOKEN_MIGRATE) > 0) {
            handleOuput(-1, "Un-supported command");
            return -1;
        }
    }
    if (openSelection(controller, cmd) != 0)
        return -1;
    KeyValueListHandle options(cmd);
    forEachDrive(options, [&](VirtualDisk* vd, int number) {
        if (options.countKey(cur::TOKEN_INIT) > 0)
            startInit(vd, number, options);
        else if (options.countKey(cur::TOKEN_CC) > 0)
            startCc(vd, number, options);
        else if (options.countKey(cur::TOKEN_ERASE) > 0)
            startErase(vd, number, options);
    });
    return finish("Start " + operationWord + " Operation Success");
}
