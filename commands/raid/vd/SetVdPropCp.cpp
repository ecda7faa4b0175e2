#include "commands/raid/vd/SetVdPropCp.h"

#include <cstdio>

#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "model/Adapter.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrMfcData.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"
#include "transport/ControllerTypes.h"
#include "transport/DcmdMfiDpParams.h"

PROCESSOR_BINDING(SetVdPropCp);

namespace {

const VdOpFrame::Texts kSet = {
    "Start",
    "Set Properties failed",
    "Set Properties failed",
    {kMsgInvalidObjectNumber, kMsgInvalidObjectNumber, kMsgInvalidObjectNumber},
    {kMsgSetObjectPropertiesFailed, kMsgSetObjectPropertiesFailed, kMsgSetObjectPropertiesFailed},
    {kMsgOk, kMsgOk, kMsgOk},
    {"Invalid VD number", "Invalid EPD number", "Invalid JBOD number"},
    {"Set VD Properties failed", "Set EPD Properties failed", "Set JBOD Properties failed"},
    {"", "", ""},
    true,
};

}  // namespace

SetVdPropCp::SetVdPropCp() : VdOpFrame(kSet) {}

CommandProcessor* SetVdPropCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<SetVdPropCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* SetVdPropCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SET_VD_PROPERTY});
}

uint8_t SetVdPropCp::cachePolicyAfter(int key, int value, uint8_t p)
{
    if (key == cur::TOKEN_WRITE_CACHE) {
        p = static_cast<uint8_t>(p & ~ZR_LD_CACHE_WRITE_BITS);
        if (value == cur::TOKEN_WB)
            return static_cast<uint8_t>(p | ZR_LD_CACHE_WRITE_BACK);
        if (value == cur::TOKEN_FWB || value == cur::TOKEN_AWB)
            return static_cast<uint8_t>(p | ZR_LD_CACHE_WRITE_BITS);
        return p;
    }
    if (key == cur::TOKEN_RC) {
        p = static_cast<uint8_t>(p & ~ZR_LD_CACHE_READ_ADAPTIVE);
        return value == cur::TOKEN_RAN ? p : static_cast<uint8_t>(p | ZR_LD_CACHE_READ_AHEAD);
    }
    p = static_cast<uint8_t>(p & ~ZR_LD_CACHE_CACHED_IO);
    return value == cur::TOKEN_CIO ? static_cast<uint8_t>(p | ZR_LD_CACHE_CACHED_IO) : p;
}

uint8_t SetVdPropCp::powerPolicyFor(int value, bool maxWithCache)
{
    if (value == cur::TOKEN_DEFAULT)
        return 0;
    if (value == cur::TOKEN_MUXAUTO)
        return 1;
    if (value == cur::TOKEN_NONE)
        return 254;
    if (value == cur::TOKEN_MAX)
        return maxWithCache ? 2 : 6;
    return 6;
}

const char* SetVdPropCp::rowStatus(int code)
{
    return code == ZR_STATUS_REBOOT_REQUIRED || code == 0 ? "Success" : "Failed";
}

std::string SetVdPropCp::word() const
{
    if (isVd)
        return Resource::getInstance()->getWord(Resource::kVdObj);
    return isEpd ? "EPD" : "JBOD";
}

std::string SetVdPropCp::withWord(ResourceText resource) const
{
    char text[256];
    std::snprintf(text, sizeof text, Resource::getInstance()->getString(resource), word().c_str());
    return text;
}

void SetVdPropCp::addVdPropResultRow(int targetId, const std::string& property, const std::string& value,
                                     int code, const std::string& message, json::Object& target)
{
    target[isVd ? "VD" : isEpd ? "EPD" : "JBOD"] = json::Signed(targetId & 0xFF);
    target["Property"] = json::String(property.empty() ? "-" : property);
    target["Value"] = json::String(value.empty() ? "-" : value);
    target["Status"] = json::String(rowStatus(code));
    target["ErrCd"] = json::Signed(code);
    target["ErrMsg"] = json::String(code != 0 && !message.empty() ? message : "-");
    detailedStatus->Insert(target);
}

int SetVdPropCp::validateIsVDorEPD(VirtualDisk* vd, bool vdForm, const std::string& operation, bool allDrives,
                                   int targetId, bool epdForm)
{
    debugLog(3, "Entering SetVdPropCp::validateIsVDorEPD validating ldno=%d", targetId);
    bool epd = vd->isVolumeEPD();
    if (!epd == vdForm)
        return 0;
    if (!allDrives) {
        const char* kind = epd       ? Resource::getInstance()->getWord(Resource::kVdObj)
                           : epdForm ? "EPD"
                                     : "JBOD";
        char text[64];
        std::snprintf(text, sizeof text, "Invalid %s number", kind);
        json::Object r;
        addVdPropResultRow(targetId, operation, "-", -1, text, r);
    }
    return -1;
}

void SetVdPropCp::failRow(int targetId, const std::string& label, const std::string& value, int code,
                          const std::string& fallback)
{
    std::string text = code > 0 ? getfwerrordescription(code) : "";
    addVdPropResultRow(targetId, label, value, code, text.empty() ? fallback : text, *row);
    failed = true;
    runningText.clear();
}

void SetVdPropCp::successRow(int targetId, const std::string& label, const std::string& value)
{
    addVdPropResultRow(targetId, label, value, 0, runningText, *row);
}

void SetVdPropCp::commit(int targetId, const std::string& label, const std::string& value, int setStatus,
                         const char* setFallback, const std::string& commitFallback)
{
    if (setStatus != 0)
        return failRow(targetId, label, value, noted(setStatus), setFallback);
    int c = noted(current->endUpdate());
    if (c != 0 && c != ZR_STATUS_REBOOT_REQUIRED)
        return failRow(targetId, label, value, c, commitFallback);
    runningText = c != 0 ? getfwerrordescription(c) : "";
    addVdPropResultRow(targetId, label, value, c, runningText, *row);
    lastStatus = 0;
}

int SetVdPropCp::checkController(Adapter* a)
{
    a->getOem(&oem);
    KeyValue* wc = options->getKeyValue(cur::TOKEN_WRITE_CACHE);
    if (!wc)
        return 0;
    int value = keyValueToNumber(wc);
    if ((oem == 2 && value == cur::TOKEN_AWB) || (oem != 2 && value == cur::TOKEN_FWB)) {
        handleOuput(-1, "Unsupported writecache option");
        return -1;
    }
    return 0;
}

int SetVdPropCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SetVdPropCp::process");
    rootShowDetails = true;
    cpController = controller;
    if (!cmd) {
        handleOuput(-1, "Set Properties failed");
        return -1;
    }
    KeyValueListHandle handle(cmd);
    options = &handle;
    if (openSelection(controller, cmd) != 0)
        return printedStatus();
    bool onBoot = false;
    if (KeyValue* boot = handle.getKeyValue(cur::TOKEN_BOOTDRIVE))
        onBoot = keyValueToNumber(boot) == cur::TOKEN_ON;
    int key = isVd ? cur::TOKEN_OBJ_VD : cur::TOKEN_OBJ_EPD;
    uint32_t count = all ? vds->getCount() : static_cast<uint32_t>(handle.countKey(key));
    if (onBoot && (all || count >= 2))
        return handleOuput(-1, withWord(kMsgOnlyOneBootDrive));
    if (handle.countKey(cur::TOKEN_EMULATION_TYPE) > 0) {
        DcmdMfiDpParams read(ZR_DCMD_CTRL_MFC_DATA_GET, 0u, 0u, 0u, mfc, sizeof mfc, sizeof mfc, 0, 0);
        noted(controller->getController()->execute(&read));
    }
    for (uint16_t i = 0; i < vds->getCount(); ++i)
        if (vds->get(i) && vds->get(i)->isVdSSCD()) {
            cacheVdId = static_cast<uint8_t>(static_cast<VdId*>(vds->get(i)->getId())->getTargetId());
            break;
        }
    uint32_t first = static_cast<uint32_t>(
        handle.countKey(cur::TOKEN_OBJ_CONTROLLER) + handle.countKey(cur::TOKEN_OBJ_VD) +
        handle.countKey(cur::TOKEN_OBJ_EPD) + handle.countKey(cur::TOKEN_OBJ_JBOD));
    for (uint32_t j = 0; j < count; ++j) {
        json::Object driveRow;
        row = &driveRow;
        int t = 0;
        VirtualDisk* vd = nullptr;
        if (all) {
            vd = vds->get(static_cast<uint16_t>(j));
            if (!vd)
                continue;
            t = static_cast<uint8_t>(static_cast<VdId*>(vd->getId())->getTargetId());
        } else {
            t = static_cast<int>(keyValueToUInt(handle.getKeyValue(key, static_cast<int>(j))));
            if (t > 255 || manager->isTargetIdUsed(static_cast<uint8_t>(t), 0) != 1) {
                addVdPropResultRow(t, "", "", -1, withWord(kMsgInvalidObjectNumber), driveRow);
                failed = true;
                continue;
            }
            for (uint16_t k = 0; k < vds->getCount() && !vd; ++k) {
                auto* id = vds->get(k) ? static_cast<VdId*>(vds->get(k)->getId()) : nullptr;
                if (id && static_cast<uint8_t>(id->getTargetId()) == t)
                    vd = vds->get(k);
            }
        }
        debugLog(4, "SetVdPropCp::process processing ld=%d", t);
        if (!vd)
            continue;
        if (validateIsVDorEPD(vd, isVd, "", all, t, isEpd) != 0) {
            failed = failed || !all;
            continue;
        }
        current = vd;
        for (uint32_t index = first; index < handle.size(); ++index) {
            Next next = runOption(vd, t, index);
            if (next == Next::Abort)
                return abortStatus;
            if (next == Next::Drive)
                break;
        }
    }
    if (oem == 3)
        (*responseData)["Legacy Message"] = json::String(getLegendText());
    std::string text = runningText;
    if (writeThroughNotice) {
        char notice[128];
        std::snprintf(notice, sizeof notice, "%s is currently operating in WT mode.\n",
                      Resource::getInstance()->getWord(Resource::kVdObj));
        text = notice;
    }
    handleOuput(failed ? 1 : 0, text);
    if (!failed)
        return 0;
    return lastStatus != 0 ? lastStatus : 1;
}

SetVdPropCp::Next SetVdPropCp::runOption(VirtualDisk* vd, int t, uint32_t index)
{
    int rc = noted(vd->fetchLdProperties());
    if (rc != 0) {
        failRow(t, "", "", rc, withWord(kMsgGetObjectPropFailed));
        return Next::Option;
    }
    uint8_t policy = 0;
    rc = noted(vd->getDefaultCachePolicy(&policy));
    if (rc != 0) {
        failRow(t, "", "", rc, "Failed to get Cache Policy");
        return Next::Option;
    }
    KeyValue* option = options->at(index);
    int key = option->getKey();
    debugLog(4, "SetVdPropCp::process processing key=%d", key);
    int value = keyValueToNumber(options->getKeyValue(key));
    switch (key) {
    case cur::TOKEN_WRITE_CACHE:
        setWriteCache(t, value, policy);
        return Next::Option;
    case cur::TOKEN_HOSTACCESS:
        setHostAccess(t, value);
        return Next::Option;
    case cur::TOKEN_RC: {
        const char* label = value == cur::TOKEN_RAN ? "NoRA" : "RA";
        commit(t, "rdCache", label, noted(vd->setdefaultCachePolicy(cachePolicyAfter(key, value, policy))),
               "Failed to set Cache Policy", "Failed to set Cache Policy");
        return Next::Option;
    }
    case cur::TOKEN_IOPOLICY: {
        const char* label = value == cur::TOKEN_CIO ? "Cached" : "Direct";
        commit(t, "IoPolicy", label, noted(vd->setdefaultCachePolicy(cachePolicyAfter(key, value, policy))),
               "Failed to set Cache Policy", "Failed to set Cache Policy");
        return Next::Option;
    }
    case cur::TOKEN_ACCPOLICY:
        setAccess(t, value);
        return Next::Option;
    case cur::TOKEN_PDCACHE:
        setPdCache(t, value);
        return Next::Option;
    case cur::TOKEN_NAME:
        return setName(t);
    case cur::TOKEN_DS:
        setDs(t, value);
        return Next::Option;
    case cur::TOKEN_AUTOBGI:
        if (value == cur::TOKEN_ON)
            commit(t, "AutoBGI", "On", noted(vd->setNoBgi(0)), "Failed to enable AutoBGI",
                   "Failed to enable AutoBGI");
        else if (value == cur::TOKEN_OFF)
            commit(t, "AutoBGI", "Off", noted(vd->setNoBgi(1)), "Failed to disable AutoBGI",
                   "Failed to disable AutoBGI");
        return Next::Option;
    case cur::TOKEN_SSDCACHING:
        setSsdCaching(t, value);
        return Next::Option;
    case cur::TOKEN_SECURITY:
        setSecurity(t, value);
        return Next::Option;
    case cur::TOKEN_HIDE:
        setHidden(t, value);
        return Next::Option;
    case cur::TOKEN_UNMAP:
        return setUnmap(t, value);
    case cur::TOKEN_BOOTDRIVE:
        setBootDrive(t, value);
        return Next::Option;
    case cur::TOKEN_PI:
        setPi(t, value);
        return Next::Option;
    case cur::TOKEN_CACHEBYPASSSIZE:
        return setCacheBypass(t);
    case cur::TOKEN_EMULATION_TYPE:
        setEmulation(t, index);
        return Next::Option;
    default:
        // cbmode is taken with cbsize.
        return Next::Option;
    }
}
