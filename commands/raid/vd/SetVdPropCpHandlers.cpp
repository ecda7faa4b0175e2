// The handlers of the property options, one option of one drive each.
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "commands/raid/vd/AddVDCp.h"
#include "commands/raid/vd/SetVdPropCp.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrLdInfo.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"
#include "transport/ControllerTypes.h"
#include "transport/DcmdMfiDpParams.h"

namespace {

constexpr size_t kMaxName = 15;
constexpr uint32_t kHostAccessAllowed = 1u << 27;
constexpr uint8_t kPowerSavingControllerWide = 0x08;
constexpr size_t kMfcDefaultEmulationByte = 66;
constexpr uint8_t kMfcDefaultEmulationBit = 0x04;

const char* controllerWord() { return Resource::getInstance()->getWord(Resource::kCtrlObj); }

std::string formatted(const char* format, const char* word)
{
    char text[256];
    std::snprintf(text, sizeof text, format, word);
    return text;
}

}  // namespace

void SetVdPropCp::setWriteCache(int t, int value, uint8_t policy)
{
    const char* label = value == cur::TOKEN_WB    ? "WB"
                        : value == cur::TOKEN_FWB ? "FWB"
                        : value == cur::TOKEN_AWB ? "AWB"
                                                  : "WT";
    uint8_t supported = 0;
    int rc = adapter->isWritePolicy(&supported);
    if (rc != 0 || supported == 0) {
        debugLog(4, "retVal= %d, supportwrtPolicy= %d", rc, supported);
        std::string text;
        if (rc != 0) {
            text = getfwerrordescription(rc);
            if (text.empty()) {
                text = "Failed to set write cache policy";
                rc = -1;
            }
        } else {
            rc = -1;
            text = Resource::getInstance()->getString(kMsgWritePolicyChangeNotSupported);
        }
        noted(rc);
        addVdPropResultRow(t, "wrCache", label, rc, text, *row);
        failed = true;
        runningText.clear();
        return;
    }
    uint8_t p = cachePolicyAfter(cur::TOKEN_WRITE_CACHE, value, policy);
    if (value == cur::TOKEN_WB) {
        commit(t, "wrCache", label, noted(current->setdefaultCachePolicy(p)), "Failed to set Cache Policy",
               Resource::getInstance()->getString(kMsgSetVdPropertyFailed));
        if (failed && lastStatus != 0)
            return;
        ZR_LD_PROPERTIES now{};
        DcmdMfiDpParams read(ZR_DCMD_LD_GET_PROPERTIES, static_cast<uint32_t>(t & 0xFF), 0u, 0u, &now,
                             sizeof now, sizeof now, 0, 0);
        if (cpController->getController()->execute(&read) == 0 &&
            (now.currentCachePolicy & ZR_LD_CACHE_WRITE_BACK) == 0)
            writeThroughNotice = true;
        return;
    }
    if (value == cur::TOKEN_FWB)
        label = "AWB";
    commit(t, "wrCache", label, noted(current->setdefaultCachePolicy(p)), "Failed to set Cache Policy",
           withWord(kMsgSetObjectPropFailed));
}

void SetVdPropCp::setAccess(int t, int value)
{
    if (value == cur::TOKEN_RMV_BLKD) {
        uint8_t status = 0;
        uint8_t policy = 0;
        uint8_t currentPolicy = 0;
        current->getAccessPolicyStatus(&status);
        current->getAccessPolicy(&policy);
        current->getCurrentAccessPolicy(&currentPolicy);
        if (policy != ZR_LD_ACCESS_BLOCKED && currentPolicy == ZR_LD_ACCESS_BLOCKED &&
            status == ZR_LD_ACCESS_STATUS_BLOCKED)
            return commit(t, "AccPolicy", "RmvBlkd", noted(current->setRemoveBlockedAccess(0)),
                          "Failed to set Access Policy", withWord(kMsgSetObjectPropFailed));
        addVdPropResultRow(t, "AccPolicy", "RmvBlkd", -1, withWord(kMsgNoOfflineSscdOrBlockedObject), *row);
        failed = true;
        runningText.clear();
        return;
    }
    uint8_t code = value == cur::TOKEN_ACCESS_RW    ? ZR_LD_ACCESS_RW
                   : value == cur::TOKEN_ACCESS_BLK ? ZR_LD_ACCESS_BLOCKED
                                                    : ZR_LD_ACCESS_RO;
    const char* label = code == ZR_LD_ACCESS_RW ? "RW" : code == ZR_LD_ACCESS_BLOCKED ? "Blocked" : "RO";
    commit(t, "AccPolicy", label, noted(current->setAccessPolicy(code)), "Failed to set Access Policy",
           withWord(kMsgSetObjectPropFailed));
}

void SetVdPropCp::setPdCache(int t, int value)
{
    bool onOff = value == cur::TOKEN_ON || value == cur::TOKEN_OFF;
    if (onOff) {
        uint8_t blocked = 0;
        int rc = noted(adapter->isBlockSSDWriteCacheChange(&blocked));
        if (rc != 0)
            return failRow(t, "PdCac", "", rc, "Failed to set PDCache Policy");
        if (blocked) {
            ArrayList<PhysicalDevice*> drives(32);
            rc = noted(manager->getPdListInLd(&drives, static_cast<uint8_t>(t)));
            if (rc != 0)
                return failRow(t, "PdCac", "", rc, "Failed to set PDCache Policy");
            for (uint16_t i = 0; i < drives.getCount(); ++i) {
                uint8_t media = 255;
                if (drives.get(i))
                    drives.get(i)->getPhyDeviceType(&media);
                if (media == 1) {
                    addVdPropResultRow(t, "PdCac", "", -1, "SSD Physical drive is present", *row);
                    failed = true;
                    runningText.clear();
                    return;
                }
            }
        }
    }
    uint8_t code = value == cur::TOKEN_ON    ? ZR_LD_DISK_CACHE_ENABLED
                   : value == cur::TOKEN_OFF ? ZR_LD_DISK_CACHE_DISABLED
                                             : ZR_LD_DISK_CACHE_UNCHANGED;
    const char* label = code == ZR_LD_DISK_CACHE_ENABLED    ? "On"
                        : code == ZR_LD_DISK_CACHE_DISABLED ? "Off"
                                                            : "Default";
    commit(t, "PdCac", label, noted(current->setDiskCachePolicy(code)), "Failed to set PDCache Policy",
           onOff ? "Failed to set VD Property" : Resource::getInstance()->getString(kMsgSetVdPropertyFailed));
}

SetVdPropCp::Next SetVdPropCp::setName(int t)
{
    if (options->countKey(cur::TOKEN_NAME) > 1) {
        KeyValue* second = options->getKeyValue(cur::TOKEN_NAME, 1);
        addVdPropResultRow(t, "Name", second->getValue(), -1, "Multiple names not accepted.", *row);
        failed = true;
        abortStatus = -1;
        *description = "Multiple names not accepted.";
        return Next::Abort;
    }
    std::string name = options->getKeyValue(cur::TOKEN_NAME)->getValue();
    // The name is shown by every VD table: control and non-ASCII bytes are
    // refused, not stored.
    for (unsigned char c : name)
        if (c < 0x20 || c > 0x7E) {
            failRow(t, "Name", "", -1, "Name may hold printable characters only");
            return Next::Option;
        }
    if (name.size() <= kMaxName) {
        commit(t, "Name", name, noted(current->setName(name.c_str())), "Failed to set Name ",
               Resource::getInstance()->getString(kMsgSetVdPropertyFailed));
        return Next::Option;
    }
    addVdPropResultRow(t, "Name", "", -1, Resource::getInstance()->getString(kMsgVdNameCannotExceed), *row);
    failed = true;
    runningText.clear();
    return Next::Option;
}

void SetVdPropCp::setHostAccess(int t, int value)
{
    if (value != cur::TOKEN_SHARED && value != cur::TOKEN_NONSHARED)
        return;
    uint8_t nodes = 0;
    adapter->getMaxHANodes(&nodes);
    auto refuse = [&](const char* text) {
        addVdPropResultRow(t, "HostAccess", "-", -1, text, *row);
        failed = true;
        runningText.clear();
    };
    if (nodes <= 1)
        return refuse("This feature is not supported on this Controller");
    uint32_t ops = 0;
    if (current->getVdAllowedOps(&ops) != 0)
        return refuse("Fail to Get VD Allowed operation");
    if ((ops & kHostAccessAllowed) == 0)
        return refuse("SharedAccess/ExclusiveAccess option not Allowed");
    bool exclusive = value == cur::TOKEN_NONSHARED;
    commit(t, "HostAccess", exclusive ? "ExclusiveAccess" : "SharedAccess",
           noted(current->setNonShared(exclusive ? 1 : 0)), "Failed to set Host Access Policy",
           "Failed to set Host Access Policy");
}

void SetVdPropCp::setDs(int t, int value)
{
    uint8_t supported = 0;
    int rc = noted(adapter->isPsSupportedOnVDs(&supported));
    if (rc != 0)
        return failRow(t, "DS", "", rc, "Failed to set DS Property");
    if (supported == 0)
        return failRow(t, "DS", "", -1, "DS not Supported");
    uint8_t setting = 0;
    rc = noted(adapter->isPowerSavingsSupported(&setting));
    if (rc != 0)
        return failRow(t, "DS", "", rc, "Failed to set DS Property");
    if (setting != 255 && (setting & kPowerSavingControllerWide) != 0)
        return failRow(t, "DS", "", -1, withWord(kMsgDsNotPerObject));
    const char* label = value == cur::TOKEN_DEFAULT   ? "Default"
                        : value == cur::TOKEN_MUXAUTO ? "Auto"
                        : value == cur::TOKEN_NONE    ? "None"
                        : value == cur::TOKEN_MAX     ? "Maximum"
                                                      : "MaxNoCache";
    uint8_t withCache = 0;
    if (value == cur::TOKEN_MAX) {
        rc = noted(adapter->getSupportPSMaxWithCache(&withCache));
        if (rc != 0)
            return failRow(t, "DS", label, rc, "Failed to set DS Property");
    }
    commit(t, "DS", label, noted(current->setPowerPolicy(powerPolicyFor(value, withCache != 0))),
           "Failed to set DS Policy", withWord(kMsgSetObjectPropFailed));
}

void SetVdPropCp::setSsdCaching(int t, int value)
{
    if (value != cur::TOKEN_ON && value != cur::TOKEN_OFF)
        return;
    bool on = value == cur::TOKEN_ON;
    std::unique_ptr<CommandProcessor> made(AddVDCp::create(CTRL_TYPE_ZR_HWR));
    auto* add = static_cast<AddVDCp*>(made.get());
    if (!add)
        return failRow(t, "SSDCaching", on ? "On" : "Off", -1, "Failed to set SSD caching");
    std::string before = *description;
    int r = noted(add->enblDsblSSDCaching(static_cast<uint8_t>(t), on, cpController, on ? cacheVdId : 255));
    std::string left = *description;
    int code = rootErrorCode;
    *description = before;
    rootErrorCode = 0;
    if (r != 0) {
        if (left.empty())
            left = on ? "Failed to enable SSD caching" : "Failed to disable SSD caching";
        addVdPropResultRow(t, "SSDCaching", on ? "On" : "Off", code != 0 ? code : r, left, *row);
        failed = true;
        runningText.clear();
        return;
    }
    successRow(t, "SSDCaching", on ? "On" : "Off");
}

void SetVdPropCp::setSecurity(int t, int value)
{
    if (value != cur::TOKEN_ON && value != cur::TOKEN_OFF)
        return;
    uint8_t valid = 0;
    current->isVdValidToMakeSecure(&valid);
    if (valid != 1)
        return failRow(t, "Security", "", -1, "Not allowed");
    if (value == cur::TOKEN_OFF)
        return failRow(t, "Security", "Off", -1, "disabling security is not supported");
    int s = noted(current->makeSecure());
    if (s != 0)
        return failRow(t, "Security", "On", s, "Failed to enable security");
    successRow(t, "Security", "On");
}

// Hide and unhide are requests of their own, not property writes: any
// status but 0, the reboot status included, fails the command (the row of
// ZR_STATUS_REBOOT_REQUIRED still reads Success).
void SetVdPropCp::setHidden(int t, int value)
{
    if (value != cur::TOKEN_ON && value != cur::TOKEN_OFF)
        return;
    bool on = value == cur::TOKEN_ON;
    int s = noted(on ? current->hideVd() : current->unhideVd());
    if (s != 0)
        return failRow(t, "Hidden", on ? "On" : "Off", s, on ? "Failed to hide" : "Failed to unhide");
    runningText.clear();
    successRow(t, "Hidden", on ? "On" : "Off");
}

void SetVdPropCp::setBootDrive(int t, int value)
{
    bool on = value == cur::TOKEN_ON;
    const char* label = on ? "On" : "Off";
    int s = adapter->beginBIOSDataUpdate();
    if (s == 0)
        s = on ? adapter->setBootVd(current) : adapter->unsetBootVd();
    if (s == 0)
        s = adapter->endBIOSDataUpdate();
    noted(s);
    if (s != 0)
        return failRow(t, "Boot Drive", label, s, "Failed to modify Boot Drive setting.");
    successRow(t, "Boot Drive", label);
}

SetVdPropCp::Next SetVdPropCp::setUnmap(int t, int value)
{
    uint8_t u = value == cur::TOKEN_ON ? 1 : 0;
    const char* label = u ? "ON" : "OFF";
    uint8_t supported = 0;
    int e = adapter->isUnmapVDSupported(&supported);
    if (e != 0) {
        abortStatus = noted(e);
        *description = getfwerrordescription(e);
        return Next::Abort;
    }
    if (supported == 0) {
        failRow(t, "SCSI Unmap", label, -1, "SCSI Unmap not supported.");
        return Next::Option;
    }
    uint8_t enabled = 0;
    e = noted(adapter->getScsiUnmap(&enabled));
    if (e != 0) {
        failRow(t, "SCSI Unmap", label, e,
                formatted("Failed to get %s Unmap Configuration.", controllerWord()));
        return Next::Option;
    }
    if (enabled == 0) {
        noted(-1);
        failRow(t, "SCSI Unmap", label, -1, formatted("Unmap is disabled on the %s.", controllerWord()));
        return Next::Option;
    }
    int s = noted(current->setScsiUnmap(u));
    if (s != 0 && s != ZR_STATUS_REBOOT_REQUIRED) {
        failRow(t, "SCSI Unmap", label, s, "Failed to set SCSI Unmap.");
        return Next::Option;
    }
    commit(t, "SCSI Unmap", label, 0, "Failed to set SCSI Unmap.", "Failed to set SCSI Unmap.");
    return Next::Option;
}

void SetVdPropCp::setPi(int t, int value)
{
    std::string w = Resource::getInstance()->getWord(Resource::kObjPi);
    uint8_t supported = 0;
    adapter->isPISupported(&supported);
    if (supported != 1)
        return failRow(t, w, "", -1, "Not Supported");
    if (value == cur::TOKEN_OFF) {
        int s = noted(current->disablePI());
        if (s != 0)
            return failRow(t, w, "Off", s, formatted("Failed to disable %s", w.c_str()));
        return successRow(t, w, "Off");
    }
    if (value == cur::TOKEN_ON)
        failRow(t, w, "On", -1, formatted("Enabling %s is not supported", w.c_str()));
}

SetVdPropCp::Next SetVdPropCp::setCacheBypass(int t)
{
    KeyValue* sizeOption = options->getKeyValue(cur::TOKEN_CACHEBYPASSSIZE);
    std::string text = sizeOption->getValue();
    uint8_t supported = 0;
    adapter->isCbsupported(&supported);
    if (supported == 0) {
        failRow(t, "Cachebypass", text, -1, "Cachebypass is not supported on the Controller..");
        return Next::Option;
    }
    uint32_t disabled = 0;
    adapter->getCacheBypassState(&disabled);
    if (disabled == 1) {
        failRow(t, "Cachebypass", text, -1, "CacheBypass is disabled on controller");
        return Next::Option;
    }
    KeyValue* modeOption = options->getKeyValue(cur::TOKEN_CACHEBYPASSMODE);
    if (!modeOption) {
        failRow(t, "Cachebypass", text, -1, "cbmode is needed with cbsize");
        return Next::Option;
    }
    // Compared whole: a value past a byte is out of range, not cut.
    unsigned size = keyValueToUInt(sizeOption);
    unsigned mode = keyValueToUInt(modeOption);
    if (mode > 7) {
        failRow(t, "Cachebypass", text, -1, "range 0<=val<=7");
        return Next::Drive;
    }
    if (size > 2) {
        failRow(t, "Cachebypass", text, -1, "range 0<=val<=2");
        return Next::Drive;
    }
    uint8_t size8 = static_cast<uint8_t>(size);
    uint8_t mode8 = static_cast<uint8_t>(mode);
    int s = noted(current->setCachebypassType(size8, mode8));
    if (s != 0) {
        failRow(t, "Cachebypass", text, s, "Failed to set Cachebypass");
        return Next::Option;
    }
    commit(t, "Cachebypass", "", 0, "Failed to set Cachebypass", "Failed to set Cachebypass.");
    return Next::Option;
}

void SetVdPropCp::setEmulation(int t, uint32_t index)
{
    KeyValue* option = options->at(index);
    std::string text = option->getValue();
    unsigned given = keyValueToUInt(option);
    auto refuse = [&](const std::string& message) {
        addVdPropResultRow(t, "Emulation Type", text, -1, message, *row);
        failed = true;
        runningText.clear();
    };
    if (given == 2) {
        uint8_t supported = 0;
        adapter->isForceEmulationSupported(&supported);
        if (supported != 1)
            return refuse(Resource::getInstance()->getString(kMsg512eForceEmulationDisabled));
    }
    if (given > 2)
        return refuse("Invalid Emulation Type.");
    uint8_t type = static_cast<uint8_t>(given);
    if (type == 0 && (mfc[kMfcDefaultEmulationByte] & kMfcDefaultEmulationBit) == 0)
        return refuse(Resource::getInstance()->getString(kMsg512eEmulationDisabled));
    uint8_t emulated = 0;
    adapter->isSupportEmulatedDrives(&emulated);
    if (emulated != 1)
        return refuse(Resource::getInstance()->getString(kMsg512eEmulationDisabled));
    int s = 0;
    if (type == 2) {
        current->setForceEmulation(1);
        s = current->setEmulationType(0);
    } else {
        current->setForceEmulation(0);
        s = current->setEmulationType(type);
    }
    noted(s);
    if (s != 0)
        return failRow(t, "Emulation Type", text, s, "Failed to set Emulation Type.");
    commit(t, "Emulation Type", text, 0, "Failed to set Emulation Type.", "Failed to set Emulation Type.");
}
