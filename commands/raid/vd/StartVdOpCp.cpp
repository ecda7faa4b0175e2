#include "commands/raid/vd/StartVdOpCp.h"

#include <cstdio>

#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/ObjectNumbers.h"
#include "model/Adapter.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "records/mfi/ZrLdInfo.h"
#include "records/mfi/ZrLdRequests.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(StartVdOpCp);

namespace {

const VdOpFrame::Texts kStart = {
    "Start",
    "Memory Allocation Failed",
    "Start Operation failed",
    {kMsgInvalidVdNumber, kMsgInvalidEpdNumber, kMsgInvalidJbodNumber},
    {kMsgStartVdOpFailed, kMsgStartEpdOpFailed, kMsgStartJbodOpFailed},
    {kMsgStartVdOpSucceeded, kMsgStartEpdOpSucceeded, kMsgStartJbodOpSucceeded},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    true,
};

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

std::string resource(ResourceText n) { return Resource::getInstance()->getString(n); }

std::string migrateWord() { return Resource::getInstance()->getWord(Resource::kObjMigrate); }

constexpr uint8_t kEnhancedRaid1e = 0x11;
constexpr uint16_t kNoEnclosure = 0xFFFF;

}  // namespace

StartVdOpCp::StartVdOpCp() : VdOpFrame(kStart) {}

CommandProcessor* StartVdOpCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<StartVdOpCp>(kind, served, {CTRL_TYPE_ZR_HWR});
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
    fail(number, -1, resource(isVd ? kMsgVdHasOsFs : isEpd ? kMsgEpdHasOsFs : kMsgJbodHasOsFs), isEpd);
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
        return fail(number, -1,
                    isVd    ? "VD not Initialized"
                    : isEpd ? "EPD not Initialized"
                            : "JBOD not Initialized",
                    isEpd);
    rc = noted(vd->startCC());
    if (rc != 0)
        return failStatus(number, rc, "Failed to start CC", isEpd, rc);
    succeed(number, isEpd);
}

void StartVdOpCp::startErase(VirtualDisk* vd, int number, KeyValueListHandle& options)
{
    operationWord = "ERASE";
    ZR_LD_PROGRESS progress = {};
    noted(vd->getVdProgress(reinterpret_cast<uint8_t*>(&progress)));
    if ((progress.active & kLdOpErase) != 0)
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
        // The record holds 32 drives: a longer list is refused before any
        // request.
        if (!other && options.countKey(cur::TOKEN_MIGRATE) > 0 &&
            keyValueToNumber(options.getKeyValue(cur::TOKEN_DG)) > static_cast<int>(kZrMaxReconDrives)) {
            handleOuput(-1, "At most 32 drives can be added or removed");
            return -1;
        }
    }
    served = controller;
    if (openSelection(controller, cmd) != 0)
        return printedStatus();
    KeyValueListHandle options(cmd);
    forEachDrive(options, [&](VirtualDisk* vd, int number) {
        if (ended)
            return;
        if (options.countKey(cur::TOKEN_INIT) > 0)
            startInit(vd, number, options);
        else if (options.countKey(cur::TOKEN_CC) > 0)
            startCc(vd, number, options);
        else if (options.countKey(cur::TOKEN_ERASE) > 0)
            startErase(vd, number, options);
        else if (options.countKey(cur::TOKEN_MIGRATE) > 0) {
            int rc = startMigrate(vd, number, options);
            if (rc != 0) {
                ended = true;
                endStatus = rc;
            }
        }
    });
    if (ended)
        return endStatus;
    if (options.countKey(cur::TOKEN_MIGRATE) > 0 && operationWord == migrateWord())
        return finish("Start " + std::string(Resource::getInstance()->getWord(Resource::kReconObj)) +
                      " Operation Success");
    return finish("Start " + operationWord + " Operation Success");
}

bool StartVdOpCp::migrationLevel(bool enhanced1e, uint8_t primary, uint8_t asked, uint32_t totalDrives,
                                 uint8_t* level)
{
    *level = asked;
    if (!enhanced1e)
        return true;
    if (primary == kEnhancedRaid1e) {
        if (asked != 1 && asked != 10)
            return false;
        if (asked == 10)
            *level = kEnhancedRaid1e;
        return true;
    }
    return !(asked == 1 && totalDrives > 2);
}

int StartVdOpCp::SpinUpDrives(CpController* controller, ArrayList<ArrayList<PhysicalDevice*>*>* lists)
{
    debugLog(3, "Entering StartVdOpCp::SpinUpDrives");
    RaidManager* rm = controller ? RaidManager::getInstance(controller->getController()) : nullptr;
    if (!rm)
        return -1;
    uint32_t spunUp = 0;
    uint32_t total = 0;
    int rc = rm->SpinUpPds(lists, &spunUp, &total);
    debugLog(
        4,
        "StartVdOpCp::SpinUpDrives called rmPtr->SpinUpPds with totalDriveCnt=%d DrvSpunUpCnt=%d retCode=%d",
        total, spunUp, rc);
    if (rc == 0 && total == 0)
        return 0;
    if (rc != 0)
        return rc;
    return total == spunUp ? 0 : -1;
}

int StartVdOpCp::startMigrate(VirtualDisk* vd, int number, KeyValueListHandle& options)
{
    operationWord = migrateWord();
    auto* id = static_cast<VdId*>(vd->getId());
    uint8_t targetId = static_cast<uint8_t>(id->getTargetId());
    ArrayList<PhysicalDevice*> members(32);
    manager->getPdListInLd(&members, targetId);
    bool drivesGiven = options.countKey(cur::TOKEN_DG) > 0;
    uint8_t valid = 0;
    int rc = noted(vd->isVdValidToStartRecon(&valid));
    debugLog(4, "StartVdOpCp::process validToStartRecon=%d retVal=%d", valid, rc);
    if (rc != 0) {
        fail(number, rc, getfwerrordescription(rc), isEpd);
        return 0;
    }
    if (valid == 0) {
        fail(number, -1, "Start " + operationWord + " not possible.", isEpd);
        return 0;
    }
    uint16_t vdBlockSize = 0;
    if (drivesGiven)
        for (uint16_t i = 0; i < members.getCount(); ++i) {
            uint8_t missing = 0;
            if (members.get(i))
                members.get(i)->isPdMissing(&missing);
            debugLog(4, "StartVdOpCp::process TOKEN_MIGRATE PD idx=%d isMissing=%d ", i, missing);
            if (members.get(i) && !missing) {
                members.get(i)->getBlockSize(&vdBlockSize);
                break;
            }
        }
    int key = isVd ? cur::TOKEN_OBJ_VD : cur::TOKEN_OBJ_EPD;
    if (all || options.countKey(key) > 1) {
        handleOuput(-1, resource(isVd    ? kMsgMultipleVdsSpecified
                                 : isEpd ? kMsgMultipleEpdsSpecified
                                         : kMsgMultipleJbodsSpecified));
        return -1;
    }
    ArrayList<PhysicalDevice*> request(4);
    // A level past its byte is no other level (256 is no RAID 0).
    const int typed = keyValueToInt(options.getKeyValue(cur::TOKEN_RAID_TYPE));
    if (typed < 0 || typed > 0xFF) {
        handleOuput(-1, kInvalidObjectRange);
        return -1;
    }
    uint8_t level = static_cast<uint8_t>(typed);
    bool adding = options.countKey(cur::TOKEN_ADD) > 0;
    bool removing = options.countKey(cur::TOKEN_REMOVE) > 0;
    if (adding || removing) {
        int given = drivesGiven ? keyValueToNumber(options.getKeyValue(cur::TOKEN_DG)) : 0;
        for (int n = 0; n < given; ++n) {
            auto slot = static_cast<uint16_t>(keyValueToInt(options.getKeyValue(cur::TOKEN_OBJ_PD, n)));
            auto enclosure =
                static_cast<uint16_t>(keyValueToNumber(options.getKeyValue(cur::TOKEN_OBJ_ENCLOSURE, n)));
            EnclSlotId place(enclosure, slot);
            PhysicalDevice* pd = manager->getPd(&place);
            if (!pd) {
                char name[48];
                if (enclosure == kNoEnclosure)
                    std::snprintf(name, sizeof name, "/c%d/s%d", getControllerNumber(), slot);
                else
                    std::snprintf(name, sizeof name, "/c%d/e%d/s%d", getControllerNumber(), enclosure, slot);
                addDriveStatus(name, "Failed to access Physical Device", -1);
                failed = true;
                continue;
            }
            if (!adding) {
                request.add(pd);
                continue;
            }
            uint16_t pdBlockSize = 0;
            pd->getBlockSize(&pdBlockSize);
            debugLog(4, "StartVdOpCp::process TOKEN_MIGRATE blockSizeOfPd=%d blockSizeOfVd=%d ", pdBlockSize,
                     vdBlockSize);
            if (pdBlockSize != vdBlockSize) {
                handleOuput(-1, operationWord + " operation failed due to block size mismatch.");
                return -1;
            }
            uint32_t total = members.getCount() + static_cast<uint32_t>(given);
            uint8_t primary = 0;
            vd->getPrlR1E(&primary);
            uint8_t enhanced = 0;
            adapter->isEnhancedRaid1Esupported(&enhanced);
            debugLog(4, "StartVdOpCp::process TOKEN_MIGRATE supportUnevenSpans=%d  ", enhanced);
            const auto asked = static_cast<uint8_t>(typed);
            if (!migrationLevel(enhanced != 0, primary, asked, total, &level)) {
                handleOuput(-1, "Conversion to this Raid level is not possible.");
                return -1;
            }
            uint8_t encryption = 0;
            vd->getEncryptionType(&encryption);
            uint16_t secured = 0;
            pd->getPDSecuredState(&secured);
            if (encryption != 1 && secured == 1 && options.countKey(cur::TOKEN_FORCE) == 0) {
                handleOuput(-1, resource(kMsgFdeDriveNeedsForce));
                return -1;
            }
            request.add(pd);
        }
        if (request.getCount() == 0) {
            handleOuput(-1, *description);
            return -1;
        }
    }
    uint8_t action = adding ? 1 : removing ? 2 : 0;
    debugLog(4, "StartVdOpCp::process TOKEN_MIGRATE AddRem=%d  ", action);
    if (action == 1) {
        ArrayList<ArrayList<PhysicalDevice*>*> lists(4);
        lists.add(&request);
        int r = SpinUpDrives(served, &lists);
        if (r != 0) {
            std::string text = getfwerrordescription(r);
            handleOuput(-1, text.empty() ? "Failed to Spin up drives." : text);
            return r;
        }
    }
    rc = noted(vd->startRecons(level, action, &request, 0));
    debugLog(4, "StartVdOpCp::process TOKEN_MIGRATE perCentage=%d retVal=%d ", 0, rc);
    if (rc == 0) {
        succeed(number, isEpd);
        return 0;
    }
    std::string text = getfwerrordescription(rc);
    if (text.empty())
        text = std::string("Failed to start ") + Resource::getInstance()->getWord(Resource::kReconObj);
    fail(number, rc, text, isEpd);
    // The status block names the firmware's status; the row tells the rest.
    handleOuput(rc, text);
    return rc;
}
