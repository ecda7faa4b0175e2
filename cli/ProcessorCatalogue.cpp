#include "cli/ProcessorCatalogue.h"

#include <map>

namespace {

using F = CatalogueFamily;
const std::vector<unsigned short> kEvery = {};
const std::vector<unsigned short> kRoot = {
    131, 132, 147, 148, 133, 152, 145, 146, 151, 150, 164, 136, 153, 159, 135,
    154, 137, 140, 142, 166, 161, 163, 158, 155, 171, 162, 174, 240, 960, 149};

const std::vector<CatalogueRow> kCatalogue = {
    // HBA family, registerITProcessors
    {F::Hba, "ShowSystemCp", false, {14}, {0}},
    {F::Hba, "NXCliRootCp", true, kRoot, {0}},
    {F::Hba, "ITCtFlshCp", false, {105}, {15, 16}},
    {F::Hba, "ITSwCtPrCp", false, {12}, {15, 16}},
    {F::Hba, "ITStCtPrCp", false, {27}, {15, 16}},
    {F::Hba, "ITRestartCp", false, {50}, {15, 16}},
    {F::Hba, "ITSwCtAlCp", false, {47}, {15, 16}},
    {F::Hba, "ITStopDrCp", false, {20}, {15, 16}},
    {F::Hba, "ITStVpdCp", false, {86, 89}, {15, 16}},
    {F::Hba, "ITtestCp", false, {153, 81}, {15, 16}},
    {F::Hba, "ITShwEncCp", false, {25}, {15, 16}},
    {F::Hba, "ITShwDrvCp", false, {15}, {15, 16}},
    {F::Hba, "ITGetImageCp", false, {74}, {15, 16}},
    {F::Hba, "ITDrlocateCp", false, {19, 20}, {15, 16}},
    {F::Hba, "ITCtPhyCp", false, {110}, {15, 16}},
    {F::Hba, "ITCtLaneCp", false, {111}, {15}},
    {F::Hba, "ITStBootDevCp", false, {33}, {15, 16}},
    {F::Hba, "ITEraseCp", false, {76}, {15}},
    {F::Hba, "ITDrEnFwCp", false, {45}, {15, 16}},
    {F::Hba, "ITStEncCp", false, {104}, {15, 16}},
    {F::Hba, "HelpCp", false, {1}, kEvery},
    {F::Hba, "SetShowOobCp", false, {94}, {7, 15, 16}},
    {F::Hba, "SpdmSecurityCp", false, {114}, {7, 15}},
    {F::Hba, "ITSwEvtCp", false, {7}, {15}},
    {F::Hba, "ITDiagBuf", false, {115}, {15, 16}},
    // RAID family, registerRaidProcessors
    {F::Raid, "SwEvtCp", false, {7}, {7}},
    {F::Raid, "CtFlshCp", false, {105}, {7}},
    {F::Raid, "DrvOrEncFWDwnldCp", false, {45}, {7}},
    {F::Raid, "NvmeErrorHandlerCp", false, {103}, {7}},
    {F::Raid, "NXCliRootCp", true, kRoot, {0}},
    {F::Raid, "SwCtPrCp", false, {12}, {7}},
    {F::Raid, "StCtPrCp", false, {27}, {7}},
    {F::Raid, "ResCtrP", false, {6}, {7}},
    {F::Raid, "StopCtrP", false, {8}, {7}},
    {F::Raid, "StrtCtrP", false, {10}, {7}},
    {F::Raid, "SusCtrP", false, {9}, kEvery},
    {F::Raid, "ScrtyCp", false, {43}, {7}},
    {F::Raid, "SwCtAlCp", false, {47}, {7}},
    {F::Raid, "SwAliLogCp", false, {91}, {7}},
    {F::Raid, "StBbuCp", false, {30}, {7}},
    {F::Raid, "SwBbuCp", false, {29}, {7}},
    {F::Raid, "ShowSystemCp", false, {14}, {0}},
    {F::Raid, "ShowVdInfoCp", false, {26}, {7}},
    {F::Raid, "ShowDriveCp", false, {15}, {7}},
    {F::Raid, "AddHSPCp", false, {16}, {7}},
    {F::Raid, "DeleteHSPCp", false, {17}, {7}},
    {F::Raid, "StartDrvOps", false, {19}, {7}},
    {F::Raid, "StopDrvOps", false, {20}, {7}},
    {F::Raid, "PauseDrvOps", false, {21}, {7}},
    {F::Raid, "ResumeDrvOps", false, {24}, {7}},
    {F::Raid, "ShowDrvOpStatus", false, {18}, {7}},
    {F::Raid, "CpDelVD", false, {4}, {7}},
    {F::Raid, "CpShowFreeSpc", false, {5}, {7}},
    {F::Raid, "CpShowDgrp", false, {3}, {7}},
    {F::Raid, "AddVDCp", false, {2}, {7}},
    {F::Raid, "ForeignCp", false, {32}, {7}},
    {F::Raid, "HelpCp", false, {1}, kEvery},
    {F::Raid, "SetDrvStateCp", false, {33}, {7}},
    {F::Raid, "InsertDrvCp", false, {34}, {7}},
    {F::Raid, "SetVdPropCp", false, {35}, {7}},
    {F::Raid, "StartVdOpCp", false, {37}, {7}},
    {F::Raid, "StopVdOpCp", false, {38}, {7}},
    {F::Raid, "SuspendVdOpCp", false, {39}, {7}},
    {F::Raid, "ResumeVdOpCp", false, {40}, {7}},
    {F::Raid, "ExpandVdCp", false, {44}, {7}},
    {F::Raid, "CtPhyCp", false, {110}, {7}},
    {F::Raid, "CtLaneCp", false, {111}, {7}},
    {F::Raid, "PreservedCacheCp", false, {46}, {7}},
    {F::Raid, "ShowEncInfoCp", false, {25}, {7}},
    {F::Raid, "ShwMcCp", false, {98}, kEvery},
    {F::Raid, "FlushCacheCp", false, {48}, {7}},
    {F::Raid, "FlashEraseCp", false, {49}, {7}},
    {F::Raid, "DownGradeCp", false, {53}, {7}},
    {F::Raid, "RestartCp", false, {50}, {7}},
    {F::Raid, "SetDgCp", false, {36}, {7}},
    {F::Raid, "CtModeMuxCp", false, {23}, {7}},
    {F::Raid, "ShutDownCp", false, {55}, {7}},
    {F::Raid, "SetFacDefaultsCp", false, {60}, {7}},
    {F::Raid, "BbmtCp", false, {69}, {7}},
    {F::Raid, "TrmLgCP", false, {41}, {7}},
    {F::Raid, "MirrorCp", false, {72}, {7}},
    {F::Raid, "SetGetConfigCp", false, {92}, {7}},
    {F::Raid, "CtProfileCp", false, {90}, {7}},
    {F::Raid, "ShowEpdInfoCp", false, {78}, {7}},
    {F::Raid, "SetPersonalityCp", false, {77}, {7}},
    {F::Raid, "ResetDrvPhyErrorCcounters", false, {51}, {7}},
    {F::Raid, "CtGGFlashCp", false, {73}, {7}},
    {F::Raid, "DeqLgCp", false, {42}, {7}},
    {F::Raid, "SnapdumpCp", false, {112}, {7}},
    {F::Raid, "GetVPDCp", false, {84}, {7}},
    {F::Raid, "DpmStatCp", false, {102}, {7}},
    {F::Raid, "SetShowOobCp", false, {94}, {7, 15, 16}},
    {F::Raid, "SpdmSecurityCp", false, {114}, {7, 15}},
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
