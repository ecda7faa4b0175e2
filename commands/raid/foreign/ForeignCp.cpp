#include "commands/raid/foreign/ForeignCp.h"

#include <string.h>

#include <cstdio>
#include <memory>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/RmCfg.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrConfig.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ForeignCp);

namespace {

// The key buffer holds the text and its terminating zero.
constexpr size_t kMaxEscrowKey = 103;

}  // namespace

CommandProcessor* ForeignCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(1);
    return createForKinds<ForeignCp>(kind, kinds, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* ForeignCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_FOREIGN}); }

RaidManager* ForeignCp::manager()
{
    if (!rootRaidManager && rootCpController)
        rootRaidManager = RaidManager::getInstance(rootCpController->getController());
    return rootRaidManager;
}

int ForeignCp::setResult(int status, std::string text)
{
    return setStatusFor(status, std::move(text), "Operation on foreign configuration Succeeded",
                        "Operation on foreign configuration failed");
}

void ForeignCp::verifySettings()
{
    HeldPdList pds;
    lockPDCnt = 0;
    frgnPdCount = 0;
    RaidManager* rm = manager();
    if (rm && rm->getPdList(&pds) == 0 && pds) {
        for (uint32_t i = 0; i < pds->getCount(); ++i) {
            PhysicalDevice* pd = pds->get(static_cast<uint16_t>(i));
            if (!pd)
                continue;
            uint8_t byKey = 0;
            uint8_t locked = 0;
            if (!pd->isLockedByForeignKey(&byKey) && !pd->isLocked(&locked) && byKey == 1 && locked == 1)
                ++lockPDCnt;
            if (pd->isForeign())
                ++frgnPdCount;
        }
    }
    debugLog(3, "Exiting ForeignCp::verifySettings lockPDCnt=%d frgnPdCount=%d", lockPDCnt, frgnPdCount);
}

int ForeignCp::verifySettings(KeyValueListHandle& options)
{
    debugLog(3, "Entering ForeignCp::verifySettings");
    securityEnabled = lockKeyFailed = lockKeyAssigned = newFrnCfgApi = 0;
    frgnCfgCount = frgnPdCount = allFrgnCfg = piSupported = 0;
    RaidManager* rm = manager();
    Adapter* adapter = nullptr;
    if (!rm || rm->getAdapter(&adapter) != 0 || !adapter)
        return setResult(-1, "Operation on foreign configuration failed");
    adapter->isSecurityEnabled(&securityEnabled);
    if (securityEnabled == 1) {
        adapter->isLockKeyAssigned(&lockKeyAssigned);
        adapter->isLockKeyFailed(&lockKeyFailed);
    }
    adapter->isNewFrnCfgAPISupported(&newFrnCfgApi);
    verifySettings();

    KeyValue* key = options.getKeyValue(cur::TOKEN_KEY);
    if (key && !key->valueRef().empty()) {
        if (securityEnabled != 1)
            return setResult(-1, "Security is not enabled on Controller");
        // A longer key would not fit the request with its terminating zero.
        if (key->valueRef().size() > kMaxEscrowKey)
            return setResult(-1, "Could not set escrow key");
        int rc = adapter->lockKeyFromEscrow(key->getValueCStr());
        if (rc != 0)
            return setResult(rc, "Could not set escrow key");
    }

    uint8_t status = 0;
    int count = rm->getFrnCfgCount(&status);
    if (status != 0 || count < 0)
        return status != 0 ? status : -1;
    frgnCfgCount = static_cast<uint8_t>(count);
    debugLog(4, "ForeignCp::verifySettings - Foreign count:%d", frgnCfgCount);

    KeyValue* selection = options.getKeyValue(cur::TOKEN_OBJ_FOREIGN);
    allFrgnCfg = selection && keyValueToUInt(selection) == cur::TOKEN_OBJ_ALL ? 1 : 0;
    if (!allFrgnCfg)
        return setResult(-1, "Individual foreign configuration display not supported. Use /fall");

    adapter->isPISupported(&piSupported);
    rm->initialize();
    verifySettings();
    return 0;
}

int ForeignCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ForeignCp::process");
    lockPDCnt = 0;
    if (!rootCpController)
        rootCpController = controller;
    KeyValueListHandle options(cmd);
    int rc = verifySettings(options);
    if (rc != 0) {
        (*responseData)["Total Foreign PDs"] = json::Signed(frgnPdCount);
        return setResult(rc, std::string());
    }
    if (frgnCfgCount == 0 && lockPDCnt == 0) {
        (*responseData)["Total Foreign PDs"] = json::Signed(frgnPdCount);
        return setResult(0, "Couldn't find any foreign Configuration");
    }
    bool show = options.countKey(cur::TOKEN_SHOW) > 0;
    if (show)
        rc = process_show(options, 1);
    else if (options.countKey(cur::TOKEN_DEL))
        rc = process_del(options);
    else if (options.countKey(cur::TOKEN_PREVIEW))
        rc = process_preview(options);
    else if (options.countKey(cur::TOKEN_IMPORT))
        rc = process_import(options);

    if (RaidManager* rm = manager())
        rm->initialize();
    verifySettings();
    (*responseData)["Total Foreign PDs"] = json::Signed(frgnPdCount);
    if (show)
        (*responseData)["Total Locked Foreign PDs"] = json::Signed(lockPDCnt);
    debugLog(3, "Exiting ForeignCp::process retCode=%d", rc);
    if (rc != 0)
        return rc;
    return setResult(0, std::string());
}

int ForeignCp::process_del(KeyValueListHandle&)
{
    debugLog(3, "Entering ForeignCp::process_del");
    RaidManager* rm = manager();
    int rc = rm ? rm->clearFrnCfg(ZR_FOREIGN_ALL) : -1;
    if (rc != 0)
        return setResult(rc, "Could not delete entire foreign configuration");
    return 0;
}

int ForeignCp::isPISupported(RmCfg* cfg, uint8_t* flag)
{
    RaidManager* rm = manager();
    Adapter* adapter = nullptr;
    if (!cfg || !cfg->getDiskGroupList() || !rm || rm->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    // A virtual drive that keeps protection information needs a controller
    // that supports it.
    ArrayList<VirtualDisk*>* vds = cfg->getVdList();
    for (uint32_t i = 0; vds && i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(static_cast<uint16_t>(i));
        uint8_t disabled = 1;
        if (vd && vd->getDsblPIInfo(&disabled) == 0 && disabled == 0)
            *flag = 0;
    }
    return 0;
}

int ForeignCp::process_import(KeyValueListHandle&)
{
    debugLog(3, "Entering ForeignCp::process_import");
    RaidManager* rm = manager();
    if (!rm)
        return setResult(-1, "Couldn't read foreign configuration");
    RmCfg* raw = nullptr;
    int rc = rm->getFrnRmCfg(&raw, ZR_FOREIGN_ALL, 1);
    std::unique_ptr<RmCfg> cfg(raw);
    if (rc != 0)
        return setResult(rc, "Couldn't read foreign configuration");
    uint8_t flag = 1;
    isPISupported(cfg.get(), &flag);
    if (flag != 1 && piSupported == 0) {
        char text[200];
        std::snprintf(text, sizeof text, "Controller is unable to import %s enable foreign configuration.",
                      Resource::getInstance()->getWord(Resource::kObjPi));
        msgBuf = text;
        setResult(-1, msgBuf);
    }
    cfg.reset();
    rc = rm->importFrnCfg(ZR_FOREIGN_ALL);
    if (rc == -2)
        return setResult(-2, "Successfully imported, failed exposing to OS");
    if (rc != 0) {
        const char* text = "Foreign import failed";
        if (securityEnabled == 1 && lockKeyFailed == 1)
            text = "Failed to get lock key";
        else if (securityEnabled == 1 && lockKeyAssigned == 0)
            text = "FW does not have Security key";
        // The import's own result replaces a protection-information notice.
        rootErrorCode = 0;
        return setResult(rc, text);
    }
    rootErrorCode = 0;
    description->clear();
    return 0;
}
