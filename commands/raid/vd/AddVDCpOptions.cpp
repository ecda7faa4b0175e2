// The creation options of an add-virtual-drive command: drive counts, level,
// strip, cache policies, power saving, exclusive access and cache bypass,
// checked against each other and the controller, with its defaults for what
// the command leaves out.
#include <strings.h>

#include <algorithm>
#include <string>
#include <utility>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "commands/raid/vd/AddVDCp.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrConfig.h"
#include "transport/Controller.h"

namespace {

using namespace cur;

// Caching words that may not stand together.
constexpr std::pair<int, int> kConflicts[] = {
    {TOKEN_WB, TOKEN_WT},  {TOKEN_WB, TOKEN_FWB}, {TOKEN_WT, TOKEN_FWB},  {TOKEN_WB, TOKEN_AWB},
    {TOKEN_WT, TOKEN_AWB}, {TOKEN_RA, TOKEN_RAN}, {TOKEN_DIO, TOKEN_CIO},
};

// Level numbers as typed and their codes.
struct LevelRow {
    int typed;
    uint8_t code;
};
// Level 0 is left out because 0 and 00 give the same number; levelCode tells them apart by their
// text.
constexpr LevelRow kLevels[] = {{1, 1}, {5, 5}, {6, 6}, {10, 32}, {50, 33}, {60, 34}};
constexpr uint8_t kUnsupportedLevel = 255;

// Power-save words and their policies; 25 is none given.
struct PowerRow {
    int token;
    uint8_t policy;
};
// These policies are not final: applyDriveOptions turns 2 into 6 on a controller without the
// maximum-with-cache setting, and 25 into 0.
constexpr PowerRow kPowerWords[] = {
    {TOKEN_MUXAUTO, 1}, {TOKEN_MAX, 2}, {TOKEN_DEFAULT, 0}, {TOKEN_NONE, 254}, {TOKEN_MAX_NOCACH, 6},
};
// Differs from 0, the policy of TOKEN_DEFAULT, because a policy that was asked for is refused on a
// controller without power saving, while none given passes.
constexpr uint8_t kNoPowerPolicy = 25;

constexpr uint8_t kWriteBack = 0, kWriteThrough = 1, kAlwaysWriteBack = 3;
constexpr uint8_t kReadAhead = 0, kNoReadAhead = 2;
constexpr uint8_t kNoStrip = 255;
// The largest strip a command may give, in KB.
constexpr unsigned kMaxStripKB = 1024;

// No option at all means level 0. Otherwise 5 gives 5, 10 gives 32, and 7 gives 255, which the
// caller must refuse.
uint8_t levelCode(const KeyValue* kv)
{
    if (!kv)
        return 0;
    int typed = keyValueToNumber(kv);
    // The number alone cannot decide here. The text 00 gives 36, a plain 0 gives 0, and other text
    // that comes out as zero is unsupported.
    if (typed == 0) {
        const std::string& text = kv->valueRef();
        return strcasecmp(text.c_str(), "00") == 0 ? 36 : text == "0" ? 0 : kUnsupportedLevel;
    }
    for (const LevelRow& row : kLevels)
        if (row.typed == typed)
            return row.code;
    return kUnsupportedLevel;
}

}  // namespace

// Fills the members that the creation methods read later, so it must run before them. Checks that
// need only the command come first; the controller is asked from the strip size on. A refusal part
// way leaves the members set so far, so they are not to be used after a non-zero return. A bad
// strip size is not refused here but kept in stripSizeStatus.
int AddVDCp::getPropertiesFromKeyval(CmdObject* cmd, CpController* controller)
{
    debugLog(3, "Entering AddVDCp::getPropertiesFromKeyval");
    KeyValueListHandle options(cmd);
    Resource* resource = Resource::getInstance();
    auto has = [&options](int key) { return options.countKey(key) > 0; };

    pdCount = 0;
    // Comparing each count with the one before is enough to prove all equal: 4 and 4 add up to 8
    // drives, 4 and 3 are refused.
    for (int i = 0; i < options.countKey(TOKEN_DG); ++i) {
        int n = keyValueToNumber(options.getKeyValue(TOKEN_DG, i));
        if (i > 0 && n != keyValueToNumber(options.getKeyValue(TOKEN_DG, i - 1)))
            return fail(-1, "Array size mismatch");
        pdCount += n;
    }
    // Marks where the arrays' drives end in the command's drive list; validatenCreateSpareList
    // looks for the spares from this position on.
    totalPdCount = pdCount;

    // A name may have at most 15 characters.
    for (int i = 0; i < options.countKey(TOKEN_NAME); ++i)
        if (options.getKeyValue(TOKEN_NAME, i)->valueRef().size() >= 16)
            return fail(-1, resource->getString(kMsgVdNameCannotBeExceeded));

    for (auto [a, b] : kConflicts)
        if (has(a) && has(b))
            return fail(-1, "Invalid combination of caching option");
    // With oemId 2 only TOKEN_FWB is accepted, with any other oemId only TOKEN_AWB. Both accepted
    // words lead to the same write policy below.
    if ((has(TOKEN_FWB) || has(TOKEN_AWB)) && (oemId == 2 ? has(TOKEN_AWB) : has(TOKEN_FWB)))
        return fail(-1, "Unsupported writecache option");

    raidLevel = has(TOKEN_RAID_TYPE) ? levelCode(options.getKeyValue(TOKEN_RAID_TYPE)) : 0;
    if (raidLevel == kUnsupportedLevel)
        return fail(-1, "Unsupported RAID level");

    pdPerArray = has(TOKEN_PD_PER_ARRAY) ? keyValueToNumber(options.getKeyValue(TOKEN_PD_PER_ARRAY)) : 0;
    // The test also guards the division. 12 drives at 4 per array give 3 arrays, while 12 at 5
    // leave a rest of 2 and are refused.
    if (pdPerArray != 0) {
        if (pdCount % pdPerArray != 0)
            return fail(-1, "PD per array does not match with the specified arrays");
        dgCount = pdCount / pdPerArray;
    } else {
        // Without a per-array count each TOKEN_DG is one array, and the first count stands for all
        // because they were found equal above.
        dgCount = options.countKey(TOKEN_DG);
        if (dgCount != 0)
            pdPerArray = keyValueToNumber(options.getKeyValue(TOKEN_DG));
    }
    debugLog(4, "dg_cnt 2 is %d, pd_perarray %d", dgCount, pdPerArray);

    // raidLevel is 0 for a typed 0 and also when no level was given, so both go with TOKEN_EACH.
    if (has(TOKEN_EACH) && (raidLevel != 0 || has(TOKEN_SIZE) || has(TOKEN_PD_PER_ARRAY) ||
                            has(TOKEN_AFTERLD) || has(TOKEN_TIERLYN) || has(TOKEN_HOTSPARE)))
        return fail(-1, "Invalid attributes specified with option 'each'");

    stripSizeStatus = 0;
    RaidManager* manager = controller ? RaidManager::getInstance(controller->getController()) : nullptr;
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return fail(-1, "");
    uint8_t code = kNoStrip;
    if (has(TOKEN_STRPSZ)) {
        int v = keyValueToNumber(options.getKeyValue(TOKEN_STRPSZ));
        if (v != 0 && v != -1 && v != 0xFFFF) {
            // Outside 1 to the largest strip the halving would not end at 1
            // (the double of 32768 KB is 0 in 16 bits).
            if (v < 0 || v > static_cast<int>(kMaxStripKB)) {
                stripSizeStatus = 3;
            } else {
                // Counts the halvings of twice the size down to 1: 64 KB gives 128 and code 7, 1
                // KB gives code 1, 1024 KB gives 11. An odd value on the way means no power of
                // two: 48 KB runs 96, 48, 24, 12, 6, 3 and stops with status 3, its half-counted
                // code being of no use.
                code = 0;
                auto b = static_cast<uint16_t>(2 * v);
                while (b != 1) {
                    if (b % 2 != 0) {
                        stripSizeStatus = 3;
                        break;
                    }
                    b /= 2;
                    ++code;
                }
            }
        }
    } else {
        adapter->getDefaultStrpSz(&code);
    }
    stripSize = code;

    if (has(TOKEN_TIERLYN)) {
        // The codes of RAID 6, 10, 50, 60 and 00 (6, 32, 33, 34 and 36) all lie above 5.
        // isSscLevelAllowed narrows the rest later, by what the controller supports.
        if (raidLevel > 5)
            return fail(-1, resource->getString(kMsgInvalidTierlynRaidLevel));
        uint8_t writeBack = 0;
        adapter->isSSCWriteBackEnabled(&writeBack);
        // Write-back is the default only where the controller has it enabled and the level is not
        // 0. An explicit TOKEN_WB is taken unchecked here; processtl refuses it if write-back is
        // not enabled.
        writePolicy = writeBack == 1 && raidLevel != 0 ? kWriteBack : kWriteThrough;
        if (has(TOKEN_WB))
            writePolicy = kWriteBack;
        if (has(TOKEN_WT))
            writePolicy = kWriteThrough;
    } else {
        // Reset for each command, so that the 1 set for TOKEN_FWB or TOKEN_AWB does not carry over
        // to a later one.
        writeCacheBadBbu = 0;
        adapter->getWrPolicyDefaultChng(&writePolicy);
        if (has(TOKEN_WT))
            writePolicy = kWriteThrough;
        if (has(TOKEN_WB))
            writePolicy = kWriteBack;
        if (has(TOKEN_FWB) || has(TOKEN_AWB)) {
            writePolicy = kAlwaysWriteBack;
            writeCacheBadBbu = 1;
        }
        // Comes after the options so that the final policy is checked, be it typed or the
        // controller's default. A null list allows nothing, and the list is this method's to
        // delete.
        if (isWrPolicyListChecked(controller)) {
            ArrayList<unsigned char>* allowed = nullptr;
            adapter->getValidWrPolicyLstChng(&allowed);
            bool listed = false;
            for (uint16_t i = 0; allowed && i < allowed->getCount(); ++i)
                listed = listed || allowed->get(i) == writePolicy;
            delete allowed;
            if (!listed)
                return fail(3, "Unsupported Write policy");
        }
    }

    adapter->getDefaultRdPolicy(&readPolicy);
    // The order of these two tests does not matter, since kConflicts has already refused a command
    // with both words.
    if (has(TOKEN_RAN))
        readPolicy = kNoReadAhead;
    if (has(TOKEN_RA))
        readPolicy = kReadAhead;

    adapter->getDefaultDiskCachePolicy(&pdCachePolicy);
    if (has(TOKEN_PDCACHE)) {
        int word = keyValueToNumber(options.getKeyValue(TOKEN_PDCACHE));
        if (word == TOKEN_ON)
            pdCachePolicy = ZR_LD_DISK_CACHE_ENABLED;
        else if (word == TOKEN_OFF)
            pdCachePolicy = ZR_LD_DISK_CACHE_DISABLED;
    }

    // TOKEN_DIO needs no test of its own, as it asks for what is the default anyway.
    ioPolicy = has(TOKEN_CIO) ? 0 : 1;

    powerSavePolicy = kNoPowerPolicy;
    if (has(TOKEN_DS)) {
        int word = keyValueToNumber(options.getKeyValue(TOKEN_DS));
        for (const PowerRow& row : kPowerWords)
            if (row.token == word)
                powerSavePolicy = row.policy;
    }

    uint8_t haNodes = 0, exclusiveRefused = 0;
    adapter->getMaxHANodes(&haNodes);
    if (has(TOKEN_NONSHARED))
        exclusiveAccess = 1;
    adapter->isExclusiveLDNotSupported(&exclusiveRefused);
    if (exclusiveAccess && exclusiveRefused) {
        handleOuput(-1, resource->getString(kMsgNoExclusiveAccess));
        return -1;
    }
    // haNodes starts at 0, so a controller that reports no node count is treated as not clustered.
    if (exclusiveAccess && haNodes < 2) {
        handleOuput(-1, "Controller does not support Cluster");
        return -1;
    }

    // The two members are written only with this option, and applyDriveOptions reads them under
    // the same condition. The range of 0 to 7 lets it cast them to 8 bits without loss.
    if (has(TOKEN_CACHEBYPASSSIZE)) {
        cacheBypassSize = keyValueToNumber(options.getKeyValue(TOKEN_CACHEBYPASSSIZE));
        cacheBypassMode = keyValueToNumber(options.getKeyValue(TOKEN_CACHEBYPASSMODE));
        uint8_t supported = 0;
        adapter->isCbsupported(&supported);
        if (supported != 1)
            return fail(-1, resource->getString(kMsgNoCacheBypass));
        // Negative values are outside the ranges too.
        if (cacheBypassMode > 7 || cacheBypassMode < 0)
            return fail(-1, "Valid range for  cache bypass mode is from 0 to 7");
        if (cacheBypassSize > 7 || cacheBypassSize < 0)
            return fail(-1, "Valid range for cache bypass size is from 0 to 7");
    }
    return 0;
}
