/*
 * Pauses or resumes one background operation on the selected virtual drives, steered by a
 * Behaviour table that a derived class supplies. process opens the selection, picks a branch from
 * the command's options and gives each drive to run. There the drive is first asked whether the
 * request is valid, and only then sent it. The word that run leaves in operationWord completes the
 * final success text, so finish has to come after the drives.
 */
#include "commands/raid/vd/VdPauseResume.h"

#include <cstdio>

#include "base/DebugLog.h"
#include "base/Resource.h"
#include "model/Adapter.h"

namespace {

// The text itself serves as the format, so it may take one %s at most; results beyond 199
// characters are cut.
std::string withWord(const char* text, const std::string& word)
{
    char out[200];
    std::snprintf(out, sizeof out, text, word.c_str());
    return out;
}

}  // namespace

int VdPauseResume::checkController(Adapter* adapter)
{
    uint8_t supported = 0;
    int rc = adapter->isSuspendResumeBGOpsSupported(&supported);
    debugLog(4, "%s supportedSRdBGOps=%d retCode=%d", behaviour.entering, supported, rc);
    if (rc != 0) {
        std::string text = getfwerrordescription(rc);
        handleOuput(-1, text.empty() ? behaviour.capabilityFailed : text);
        return -1;
    }
    // Only the exact value 1 counts as support; a query that succeeds but leaves 0 is refused.
    if (supported != 1) {
        handleOuput(-1, "Not supported by FW");
        return -1;
    }
    return 0;
}

void VdPauseResume::run(const Branch& b, VirtualDisk* vd, int number)
{
    std::string word = b.migrate ? Resource::getInstance()->getWord(Resource::kObjMigrate) : b.word;
    operationWord = word;
    bool rowEpd = behaviour.rowsKeepEpd && isEpd;
    // Status 0 stands for a refusal without a firmware code, which makes the branch's own text the
    // one shown.
    auto failed = [&](int status, const char* text) {
        std::string firmware = status != 0 ? getfwerrordescription(status) : std::string();
        fail(number, -1, firmware.empty() ? withWord(text, word) : firmware, rowEpd);
    };
    uint8_t valid = 0;
    int rc = noted((vd->*b.valid)(&valid));
    debugLog(4, "%s valid=%d retVal=%d", behaviour.entering, valid, rc);
    if (rc != 0)
        return failed(rc, b.failedText);
    if (valid == 0)
        return failed(0, b.notValidText);
    rc = noted((vd->*b.request)());
    if (rc != 0)
        return failed(rc, b.failedText);
    succeed(number, rowEpd);
}

int VdPauseResume::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "%s", behaviour.entering);
    if (openSelection(controller, cmd) != 0)
        return printedStatus();
    KeyValueListHandle options(cmd);
    // The first branch in table order wins when the command holds the keys of several.
    const Branch* branch = nullptr;
    for (const Branch& b : behaviour.branches)
        if (!branch && options.countKey(b.key) > 0)
            branch = &b;
    forEachDrive(options, [&](VirtualDisk* vd, int number) {
        if (branch)
            run(*branch, vd, number);
    });
    return finish(std::string(behaviour.verb) + " " + operationWord + " Operation Success");
}
