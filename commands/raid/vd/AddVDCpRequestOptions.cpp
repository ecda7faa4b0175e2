// The options both creation paths put into a request the same way: power
// saving, emulation, cache bypass, protection information and unmap, then
// the dedicated spares and target-id reuse.
#include <string>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "commands/raid/vd/AddVDCp.h"
#include "grammar/Tokens.h"
#include "mfi/HeldRecords.h"
#include "model/Adapter.h"
#include "model/UnConfiguredVd.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrMfcData.h"
#include "transport/Controller.h"

namespace {

using namespace cur;

// Must stay equal to the constant of the same name where the options are parsed, because
// powerSavePolicy carries the value from there to here.
constexpr uint8_t kNoPowerPolicy = 25;

}  // namespace

// Fills the request step by step, so after a failure it is half filled and must not be committed.
// noForceEmulation is the caller's own text for refusing emulation type 2.
int AddVDCp::applyDriveOptions(Controller* target, Adapter* adapter, UnConfiguredVd* request, CmdObject* cmd,
                               const char* noForceEmulation)
{
    KeyValueListHandle options(cmd);
    auto has = [&options](int key) { return options.countKey(key) > 0; };
    ZR_MFC_DATA mfc{};
    if (heldMfcData(target, &mfc) != 0)
        return fail(-1, "Failed to read MFC default data from Controller");
    // The power-saving and unmap checks read it: a failed read stops here.
    ZR_CTRL_INFO info{};
    if (int rc = heldCtrlInfo(target, &info); rc != 0)
        return fail(rc, "");

    uint8_t p = powerSavePolicy;
    // The range covers every policy a power-save word can give, 254 included. Only 25, none given,
    // passes on a controller without power saving.
    if (!testFlag(info, zr_ctrl_info::ldPowerSave) && (p <= 6 || p == 254))
        return fail(-1, Resource::getInstance()->getString(kMsgNoPowerSavings));
    // 0xFF has bit 0x08 set as well, so it must be ruled out first. With 0x08 or 0x0C a policy
    // from the command is refused, and none given passes.
    if (mfc.powerSaving != 0xFF && (mfc.powerSaving & 0x08) && p != kNoPowerPolicy)
        return fail(-1, Resource::getInstance()->getString(kMsgNoPerVdPowerSavings));
    bool maxWithCache = testFlag(info, zr_ctrl_info::maxPowerSaveWithCache);
    if (!maxWithCache && p == 6)
        return fail(-1, "Invalid power savings level input");
    // Must stay below the test for 6: the other way round, a command asking for 2 would be raised
    // to 6 and then refused as if it had asked for that.
    if (!maxWithCache && p == 2)
        p = 6;
    // Only now, after the checks that treat 25 as none given, may it become an ordinary policy.
    if (p == kNoPowerPolicy)
        p = 0;
    request->setPowerPolicy(p);

    if (KeyValue* emulation = options.getKeyValue(TOKEN_EMULATION_TYPE)) {
        int e = keyValueToNumber(emulation);
        uint8_t supported = 0;
        // Type 2 depends on one controller ability, every other number on another. The range is
        // tested afterwards, so 5 on a controller without emulated drives is reported as missing
        // support and not as out of range.
        if (e == 2) {
            adapter->isForceEmulationSupported(&supported);
            if (supported != 1)
                return fail(-1, noForceEmulation);
        } else {
            adapter->isSupportEmulatedDrives(&supported);
            if (supported != 1)
                return fail(-1, "Controller does not support Emulated Drives ");
        }
        if (e > 2 || e < 0)
            return fail(-1, "Valid range for EmulationType is from 0 to 2");
        request->setEmulationType(static_cast<uint8_t>(e));
    }
    if (has(TOKEN_CACHEBYPASSSIZE))
        request->setCacheBypassSize(static_cast<uint8_t>(cacheBypassSize),
                                    static_cast<uint8_t>(cacheBypassMode));
    request->setProtectionInfo(has(TOKEN_PI) ? 8 : 0);
    if (has(TOKEN_UNMAP) && !testFlag(info, zr_ctrl_info::unmapOnLds))
        return fail(-1, "Controller does not support SCSI unmap ");
    request->setUnmap(has(TOKEN_UNMAP) ? 1 : 0);
    return 0;
}

int AddVDCp::applySparesAndReuse(CpController* controller, Adapter* adapter, UnConfiguredVd* request,
                                 CmdObject* cmd, uint16_t blockSize)
{
    KeyValueListHandle options(cmd);
    // Only the first virtual drive of a command gets the spares.
    if (options.countKey(TOKEN_HOTSPARE) > 0 && dedicatedHspCount == 0) {
        ArrayList<PhysicalDevice*>* spares = nullptr;
        request->getHotSpareList(&spares);
        // validatenCreateSpareList adds through dedicatedHspList, so the request's list has to be
        // in place before that call.
        setDedicatedSpareList(spares);
        int rc = validatenCreateSpareList(controller, cmd, blockSize);
        // The list is the request's, which ends with this creation.
        dedicatedHspList = nullptr;
        if (rc != 0)
            return rc;
        request->setHotSpareCount(dedicatedHspCount);
    }
    return applyReuseTargetId(adapter, request, cmd);
}

// Separate from the spares because the SSD-cache drive takes this option too but gets no spares.
int AddVDCp::applyReuseTargetId(Adapter* adapter, UnConfiguredVd* request, CmdObject* cmd)
{
    KeyValueListHandle options(cmd);
    if (options.countKey(TOKEN_REUSETARGETID) == 0)
        return 0;
    debugLog(4, "REUSETARGETID option is given");
    if (!adapter->isTargetIdReuseSupported())
        return fail(-1, "Reuse Target Id feature is not supported");
    request->setReuseTargetId(1);
    return 0;
}
