#include "cli/ProcessorCatalogue.h"

#include <map>

#include "grammar/Tokens.h"
#include "transport/ControllerTypes.h"

namespace {

using namespace cur;
using F = CatalogueFamily;
// The rows' kind lists: every kind (no kind test), the command that names no
// controller, the RAID controllers, the HBAs, both.
const std::vector<unsigned short> kEvery = {};
const std::vector<unsigned short> kNoController = {CTRL_TYPE_CONTROLLER};
const std::vector<unsigned short> kRaid = {CTRL_TYPE_ZR_HWR};
const std::vector<unsigned short> kHba = {CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3};
const std::vector<unsigned short> kRaidOrHba = {CTRL_TYPE_ZR_HWR, CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3};
// The root processor's command ids; 155 is one that no grammar token carries.
const std::vector<unsigned short> kRoot = {
    TOKEN_SHOW,      TOKEN_ADD,    TOKEN_SET,        TOKEN_GET,      TOKEN_DEL,    TOKEN_DELETE,
    TOKEN_START,     TOKEN_STOP,   TOKEN_PAUSE,      TOKEN_RESUME,   TOKEN_IMPORT, TOKEN_SUSPEND,
    TOKEN_COMPARE,   TOKEN_INSERT, TOKEN_HELP_NXCLI, TOKEN_DOWNLOAD, TOKEN_FLUSH,  TOKEN_FLASHERASE,
    TOKEN_TRANSFORM, TOKEN_VERIFY, TOKEN_RESTART,    TOKEN_SHUTDOWN, TOKEN_APPLY,  155,
    TOKEN_SPLIT,     TOKEN_RESET,  TOKEN_ERASE,      TOKEN_CLEAR,    TOKEN_EXPORT, TOKEN_DB};

const std::vector<CatalogueRow> kCatalogue = {
    // HBA family, registerITProcessors
    {F::Hba, "ShowSystemCp", false, {TOKEN_CPID_SYSTEM_SHOW}, kNoController},
    {F::Hba, "NXCliRootCp", true, kRoot, kNoController},
    {F::Hba, "ITCtFlshCp", false, {TOKEN_CPID_CTRL_FWFLASH}, kHba},
    {F::Hba, "ITSwCtPrCp", false, {TOKEN_CPID_CTRL_INFO}, kHba},
    {F::Hba, "ITStCtPrCp", false, {TOKEN_CPID_SET_CTRL_PROPS}, kHba},
    {F::Hba, "ITRestartCp", false, {TOKEN_CPID_CTRL_RESTART}, kHba},
    {F::Hba, "ITSwCtAlCp", false, {TOKEN_CPID_CTRL_SWALL}, kHba},
    {F::Hba, "ITStopDrCp", false, {TOKEN_CPID_STOP_DRV_OPERATION}, kHba},
    {F::Hba, "ITStVpdCp", false, {TOKEN_CPID_SHOW_IT_VPD, TOKEN_CPID_SET_QM_VPD}, kHba},
    {F::Hba, "ITtestCp", false, {TOKEN_COMPARE, TOKEN_CPID_CTRL_TEST}, kHba},
    {F::Hba, "ITShwEncCp", false, {TOKEN_CPID_SHOW_ENCL_INFO}, kHba},
    {F::Hba, "ITShwDrvCp", false, {TOKEN_CPID_SHOW_DRIVE_INFO}, kHba},
    {F::Hba, "ITGetImageCp", false, {TOKEN_CPID_GET_IMAGE}, kHba},
    {F::Hba, "ITDrlocateCp", false, {TOKEN_CPID_START_DRV_OPERATION, TOKEN_CPID_STOP_DRV_OPERATION}, kHba},
    {F::Hba, "ITCtPhyCp", false, {TOKEN_CPID_CTRL_PHYINFO}, kHba},
    {F::Hba, "ITCtLaneCp", false, {TOKEN_CPID_CTRL_LANEINFO}, {CTRL_TYPE_HL_IT}},
    {F::Hba, "ITStBootDevCp", false, {TOKEN_CPID_SET_DRV_STATE}, kHba},
    {F::Hba, "ITEraseCp", false, {TOKEN_CPID_CTRL_ERASE}, {CTRL_TYPE_HL_IT}},
    {F::Hba, "ITDrEnFwCp", false, {TOKEN_CPID_PD_FW_DOWNLOAD}, kHba},
    {F::Hba, "ITStEncCp", false, {TOKEN_CPID_SET_ENCL_INFO}, kHba},
    {F::Hba, "HelpCp", false, {TOKEN_CPID_HELP}, kEvery},
    {F::Hba, "SetShowOobCp", false, {TOKEN_CPID_OOBINFO}, kRaidOrHba},
    {F::Hba, "SpdmSecurityCp", false, {TOKEN_CPID_SPDM_SECURITY}, {CTRL_TYPE_ZR_HWR, CTRL_TYPE_HL_IT}},
    {F::Hba, "ITSwEvtCp", false, {TOKEN_CPID_CTRL_EVNT_INFO}, {CTRL_TYPE_HL_IT}},
    {F::Hba, "ITDiagBuf", false, {TOKEN_CPID_DIAG_BUFF}, kHba},
    // RAID family, registerRaidProcessors
    {F::Raid, "SwEvtCp", false, {TOKEN_CPID_CTRL_EVNT_INFO}, kRaid},
    {F::Raid, "CtFlshCp", false, {TOKEN_CPID_CTRL_FWFLASH}, kRaid},
    {F::Raid, "DrvOrEncFWDwnldCp", false, {TOKEN_CPID_PD_FW_DOWNLOAD}, kRaid},
    {F::Raid, "NvmeErrorHandlerCp", false, {TOKEN_CPID_NVME_ERROR_HANDLER}, kRaid},
    {F::Raid, "NXCliRootCp", true, kRoot, kNoController},
    {F::Raid, "SwCtPrCp", false, {TOKEN_CPID_CTRL_INFO}, kRaid},
    {F::Raid, "StCtPrCp", false, {TOKEN_CPID_SET_CTRL_PROPS}, kRaid},
    {F::Raid, "ResCtrP", false, {TOKEN_CPID_CTRL_RESUME}, kRaid},
    {F::Raid, "StopCtrP", false, {TOKEN_CPID_CTRL_STOP}, kRaid},
    {F::Raid, "StrtCtrP", false, {TOKEN_CPID_CTRL_START}, kRaid},
    {F::Raid, "SusCtrP", false, {TOKEN_CPID_CTRL_SUSPEND}, kEvery},
    {F::Raid, "ScrtyCp", false, {TOKEN_CPID_CTRL_SCRTY}, kRaid},
    {F::Raid, "SwCtAlCp", false, {TOKEN_CPID_CTRL_SWALL}, kRaid},
    {F::Raid, "SwAliLogCp", false, {TOKEN_CPID_CTRL_NX_ALILOG}, kRaid},
    {F::Raid, "StBbuCp", false, {TOKEN_CPID_CTRL_BBUSET}, kRaid},
    {F::Raid, "SwBbuCp", false, {TOKEN_CPID_CTRL_BBUINFO}, kRaid},
    {F::Raid, "ShowSystemCp", false, {TOKEN_CPID_SYSTEM_SHOW}, kNoController},
    {F::Raid, "ShowVdInfoCp", false, {TOKEN_CPID_SHOW_VD_INFO}, kRaid},
    {F::Raid, "ShowDriveCp", false, {TOKEN_CPID_SHOW_DRIVE_INFO}, kRaid},
    {F::Raid, "AddHSPCp", false, {TOKEN_CPID_ADD_HSP_DRIVE}, kRaid},
    {F::Raid, "DeleteHSPCp", false, {TOKEN_CPID_DELETE_HSP_DRIVE}, kRaid},
    {F::Raid, "StartDrvOps", false, {TOKEN_CPID_START_DRV_OPERATION}, kRaid},
    {F::Raid, "StopDrvOps", false, {TOKEN_CPID_STOP_DRV_OPERATION}, kRaid},
    {F::Raid, "PauseDrvOps", false, {TOKEN_CPID_PAUSE_DRV_OPERATION}, kRaid},
    {F::Raid, "ResumeDrvOps", false, {TOKEN_CPID_RESUME_DRV_OPERATION}, kRaid},
    {F::Raid, "ShowDrvOpStatus", false, {TOKEN_CPID_SHOW_DRV_OPER_STAT}, kRaid},
    {F::Raid, "CpDelVD", false, {TOKEN_CPID_DEL_VD}, kRaid},
    {F::Raid, "CpShowFreeSpc", false, {TOKEN_CPID_SHOW_FREESPACE}, kRaid},
    {F::Raid, "CpShowDgrp", false, {TOKEN_CPID_SHOW_DG}, kRaid},
    {F::Raid, "AddVDCp", false, {TOKEN_CPID_ADD_VD}, kRaid},
    {F::Raid, "ForeignCp", false, {TOKEN_CPID_FOREIGN}, kRaid},
    {F::Raid, "HelpCp", false, {TOKEN_CPID_HELP}, kEvery},
    {F::Raid, "SetDrvStateCp", false, {TOKEN_CPID_SET_DRV_STATE}, kRaid},
    {F::Raid, "InsertDrvCp", false, {TOKEN_CPID_REPLACE_MISSING_DRV}, kRaid},
    {F::Raid, "SetVdPropCp", false, {TOKEN_CPID_SET_VD_PROPERTY}, kRaid},
    {F::Raid, "StartVdOpCp", false, {TOKEN_CPID_START_VD_OPERATION}, kRaid},
    {F::Raid, "StopVdOpCp", false, {TOKEN_CPID_STOP_VD_OPERATION}, kRaid},
    {F::Raid, "SuspendVdOpCp", false, {TOKEN_CPID_SUSPEND_VD_OPERATION}, kRaid},
    {F::Raid, "ResumeVdOpCp", false, {TOKEN_CPID_RESUME_VD_OPERATION}, kRaid},
    {F::Raid, "ExpandVdCp", false, {TOKEN_CPID_VD_EXPANSION}, kRaid},
    {F::Raid, "CtPhyCp", false, {TOKEN_CPID_CTRL_PHYINFO}, kRaid},
    {F::Raid, "CtLaneCp", false, {TOKEN_CPID_CTRL_LANEINFO}, kRaid},
    {F::Raid, "PreservedCacheCp", false, {TOKEN_CPID_PRESERVED_CACHE}, kRaid},
    {F::Raid, "ShowEncInfoCp", false, {TOKEN_CPID_SHOW_ENCL_INFO}, kRaid},
    {F::Raid, "ShwMcCp", false, {TOKEN_CPID_CTRL_MCINFO}, kEvery},
    {F::Raid, "FlushCacheCp", false, {TOKEN_CPID_FLUSH_CACHE}, kRaid},
    {F::Raid, "FlashEraseCp", false, {TOKEN_CPID_CTRL_FLASHERASE}, kRaid},
    {F::Raid, "DownGradeCp", false, {TOKEN_CPID_CTRL_TRANSFORM}, kRaid},
    {F::Raid, "RestartCp", false, {TOKEN_CPID_CTRL_RESTART}, kRaid},
    {F::Raid, "SetDgCp", false, {TOKEN_CPID_SET_DG_PROPERTY}, kRaid},
    {F::Raid, "CtModeMuxCp", false, {TOKEN_CPID_CTRL_CONNECTORMODE}, kRaid},
    {F::Raid, "ShutDownCp", false, {TOKEN_CPID_CTRL_SHUTDOWN}, kRaid},
    {F::Raid, "SetFacDefaultsCp", false, {TOKEN_CPID_SET_FACTORY_DEFAULTS}, kRaid},
    {F::Raid, "BbmtCp", false, {TOKEN_CPID_BBMT}, kRaid},
    {F::Raid, "TrmLgCP", false, {TOKEN_CPID_CTRL_TRMLOG}, kRaid},
    {F::Raid, "MirrorCp", false, {TOKEN_CPID_DG_MIRROR}, kRaid},
    {F::Raid, "SetGetConfigCp", false, {TOKEN_CPID_SET_GET_CONFIG}, kRaid},
    {F::Raid, "CtProfileCp", false, {TOKEN_CPID_CTRL_PRFL_INFO}, kRaid},
    {F::Raid, "ShowEpdInfoCp", false, {TOKEN_CPID_SHOW_EPD_INFO}, kRaid},
    {F::Raid, "SetPersonalityCp", false, {TOKEN_CPID_SET_PERSONALITY}, kRaid},
    {F::Raid, "ResetDrvPhyErrorCcounters", false, {TOKEN_CPID_CTRL_RESET_PHY_ERROR}, kRaid},
    {F::Raid, "CtGGFlashCp", false, {TOKEN_CPID_GG_FLASH}, kRaid},
    {F::Raid, "DeqLgCp", false, {TOKEN_CPID_CTRL_DQLOG}, kRaid},
    {F::Raid, "SnapdumpCp", false, {TOKEN_CPID_SNAPDUMP}, kRaid},
    {F::Raid, "GetVPDCp", false, {TOKEN_CPID_GET_VPD}, kRaid},
    {F::Raid, "DpmStatCp", false, {TOKEN_CPID_DPM}, kRaid},
    {F::Raid, "SetShowOobCp", false, {TOKEN_CPID_OOBINFO}, kRaidOrHba},
    {F::Raid, "SpdmSecurityCp", false, {TOKEN_CPID_SPDM_SECURITY}, {CTRL_TYPE_ZR_HWR, CTRL_TYPE_HL_IT}},
};

std::map<std::string, ProcessorBinder>& binders()
{
    static std::map<std::string, ProcessorBinder> map;
    return map;
}

void registerFamily(CatalogueFamily family)
{
    for (const CatalogueRow& row : kCatalogue)
        if (row.family == family)
            if (ProcessorBinder binder = findProcessorBinder(row.className))
                binder();
}

}  // namespace

const std::vector<CatalogueRow>& processorCatalogue() { return kCatalogue; }
const std::vector<unsigned short>& rootCommandIds() { return kRoot; }

bool bindProcessor(const char* className, ProcessorBinder binder)
{
    binders()[className] = binder;
    return true;
}

ProcessorBinder findProcessorBinder(const std::string& className)
{
    auto it = binders().find(className);
    return it == binders().end() ? nullptr : it->second;
}

void registerITProcessors()
{
    static bool pending = true;
    if (!pending)
        return;
    pending = false;
    registerFamily(CatalogueFamily::Hba);
}

void registerRaidProcessors()
{
    static bool pending = true;
    if (!pending)
        return;
    pending = false;
    registerFamily(CatalogueFamily::Raid);
}
