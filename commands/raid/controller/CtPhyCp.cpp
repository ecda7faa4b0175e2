#include "commands/raid/controller/CtPhyCp.h"

#include <cstdio>
#include <cstring>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrSasMux.h"
#include "records/mpi/MpiDevicePages.h"
#include "transport/Controller.h"
#include "transport/ControllerTypes.h"
#include "transport/DcmdMfiDpParams.h"

PROCESSOR_BINDING(CtPhyCp);

namespace {

// Byte 104 of the controller information: the link speeds beyond 6 Gb/s.
constexpr uint8_t kLinkSpeed12G = 0x20;
constexpr uint8_t kLinkSpeed22_5G = 0x80;

struct RateRow {
    uint32_t code;
    const char* shown;
    const char* normalised;
};

constexpr RateRow kRates[] = {
    {ZR_SAS_SPEED_NO_LIMIT, "No limit ", "0.0"}, {ZR_SAS_SPEED_1_5G, "1.5Gb/s ", "1.5"},
    {ZR_SAS_SPEED_3G, "3.0Gb/s ", "3.0"},        {ZR_SAS_SPEED_6G, "6.0Gb/s ", "6.0"},
    {ZR_SAS_SPEED_12G, "12.0Gb/s ", "12.0"},     {ZR_SAS_SPEED_22_5G, "22.5Gb/s ", "22.5"},
};

json::Signed number(uint64_t value) { return json::Signed(static_cast<long>(value)); }

std::string addressText(uint64_t address)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%.16llX", static_cast<unsigned long long>(address));
    return text;
}

}  // namespace

CtPhyCp::CtPhyCp() = default;

CommandProcessor* CtPhyCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<CtPhyCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* CtPhyCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_PHYINFO}); }

std::string CtPhyCp::normaliseLinkSpeed(const std::string& typed)
{
    std::string::size_type point = typed.find('.');
    if (point == std::string::npos)
        return typed + ".0";
    // Only the digit after the point and the one after it count.
    if (point + 1 >= typed.size())
        return "Not_Valid";
    std::string text = typed.substr(0, point + 2);
    if (point + 2 >= typed.size() || typed[point + 2] == '0')
        return text;
    return "Not_Valid";
}

int CtPhyCp::linkSpeedCode(const std::string& normalised)
{
    for (const RateRow& row : kRates)
        if (normalised == row.normalised)
            return static_cast<int>(row.code);
    return -1;
}

std::string CtPhyCp::linkRateText(uint32_t code, bool negotiated)
{
    if (negotiated && code == 0xFF)
        return "N/A";
    for (const RateRow& row : kRates)
        if (row.code == code)
            return row.shown;
    return "Not In Range ";
}

std::string CtPhyCp::deviceTypeText(uint32_t info)
{
    static const char* const kTypes[] = {nullptr, "End Device", "Edge Expander", "Fanout Expander"};
    static const char* const kProtocols[] = {"SATA Device", "SMP Initiator", "STP Initiator", "SSP Initiator",
                                             "SMP Target",  "STP Target",    "SSP Target"};
    uint32_t type = info & 7;
    if (type >= 1 && type <= 3)
        return kTypes[type];
    for (unsigned bit = 3; bit <= 9; ++bit)
        if (info >> bit & 1)
            return kProtocols[bit - 3];
    return "-";
}

std::string CtPhyCp::getPhyInfoLegend()
{
    return "PhyNo-Phy Number|SAS_Addr-Phy SAS Address|Phy_Identifier-SAS Phy Identifier|Link_Speed-Link "
           "Speed "
           "in Gb/s\n"
           "Device_Type-SAS Device Type|Port-SAS Port|Port_valid-SAS Port Number Valid|\n"
           "Description-Description|MaxSpeed-Maximum Speed\n";
}

std::string CtPhyCp::getPhyErrCntLegend()
{
    return "Invld_Dwrd_Cnt=Invalid DWord Count\n"
           "Dis_Prt_Err_Cnt=Running Disparity Error Count\n"
           "Ls_Dwrd_Syn_Cnt=Loss of DWord Synch Count\n"
           "Phy_Rst_Prbl_Cnt=Phy Reset problem Count\n";
}

int CtPhyCp::sendMfiCmd(uint32_t opcode, void* buffer, Controller* controller)
{
    debugLog(3, "Entering CtPhyCp::sendMfiCmd");
    DcmdMfiDpParams params(opcode, 0, 0, 0, buffer, sizeof phyConnections, 0, 0, 0);
    return controller->execute(&params);
}

int CtPhyCp::sendMfiSetCmd(uint32_t opcode, void* buffer, uint8_t byte0, uint8_t byte1,
                           Controller* controller)
{
    debugLog(3, "Entering CtPhyCp::sendMfiSetCmd");
    uint32_t word0 = byte0 | uint32_t{byte1} << 8;
    DcmdMfiDpParams params(opcode, word0, 0, 0, buffer, 0, 0, 0, 0);
    return controller->execute(&params);
}

// The record holds 24 entries whatever count the firmware writes.
uint32_t CtPhyCp::recordPhyCount() const
{
    return phyConnections.count < ZR_MAX_PHYS ? phyConnections.count : ZR_MAX_PHYS;
}

void CtPhyCp::addPhyInfoRow(uint32_t phy, const std::string& linkSpeed, const std::string& maxSpeed)
{
    const ZR_SAS_PHY_CONNECTION& entry = phyConnections.phys[phy];
    uint32_t info = entry.info;
    infoRow.Clear();
    infoRow["PhyNo"] = number(phy);
    infoRow["SAS_Addr"] = json::String(addressText(entry.sasAddress));
    infoRow["Phy_Identifier"] = number(entry.attachedPhy);
    infoRow["Link_Speed"] = json::String(linkSpeed);
    infoRow["Device_Type "] = json::String(deviceTypeText(info));
    infoRow["Port"] = number(zrPhyPortNumber(info));
    infoRow["Port_valid"] = number(zrPhyPortValid(info));
    infoRow["Description"] = json::String("-");
    if (!maxSpeed.empty())
        infoRow["MaxSpeed"] = json::String(maxSpeed);
    infoRows.Insert(infoRow);
}

void CtPhyCp::addPhyErrCntRow(int status, uint32_t phy, const std::string& text, const MpiSasPhyPage1* page)
{
    if (status == 0) {
        infoRow.Clear();
        infoRow["Phy_No"] = number(phy);
        infoRow["Invld_Dwrd_Cnt"] = number(page->invalidDwordCount);
        infoRow["Dis_Prt_Err_Cnt"] = number(page->runningDisparityErrorCount);
        infoRow["Ls_Dwrd_Syn_Cnt"] = number(page->lossDwordSynchCount);
        infoRow["Phy_Rst_Prbl_Cnt"] = number(page->phyResetProblemCount);
        infoRows.Insert(infoRow);
        return;
    }
    statusRow.Clear();
    statusRow["Ctrl"] = number(ctrlNumber);
    statusRow["Status"] = json::String("Failed");
    statusRow["Phy No"] = number(phy);
    statusRow["ErrMsg"] = json::String(text);
    statusRow["ErrCd"] = json::Signed(status);
    statusRows.Insert(statusRow);
}

void CtPhyCp::addPhyStatusRow(int status, uint32_t phy, const std::string& text)
{
    statusRow.Clear();
    statusRow["Ctrl"] = number(ctrlNumber);
    statusRow["Status"] = json::String("Failed");
    statusRow["PhyNo"] = number(phy);
    statusRow["ErrMsg"] = json::String(text);
    statusRow["ErrCd"] = json::Signed(status);
    statusRows.Insert(statusRow);
}

void CtPhyCp::addSetResultRow(int status, uint32_t phy, const std::string& linkSpeed, const std::string& text)
{
    if (status == 0) {
        infoRow.Clear();
        infoRow["Phy No"] = number(phy);
        infoRow["LinkSpeed"] = json::String(linkSpeed);
        infoRow["Description"] = json::String(text.empty() ? "-" : text);
        infoRows.Insert(infoRow);
        return;
    }
    statusRow.Clear();
    statusRow["Ctrl"] = number(ctrlNumber);
    statusRow["Status"] = json::String("Failed");
    statusRow["Phy No"] = number(phy);
    statusRow["LinkSpeed"] = json::String(linkSpeed);
    statusRow["ErrMsg"] = json::String(text);
    statusRow["ErrCd"] = json::Signed(status);
    statusRows.Insert(statusRow);
}

Adapter* CtPhyCp::openAdapter(CpController* controller, int* rc)
{
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (!manager) {
        *rc = handleOuput(-1, "Memory Allocation Failed");
        return nullptr;
    }
    Adapter* found = nullptr;
    int status = manager->getAdapter(&found);
    if (status == 0 && !found)
        status = -1;
    if (status != 0) {
        handleOuput(status, "Failed to communicate with the controller");
        *rc = status;
        return nullptr;
    }
    return found;
}

int CtPhyCp::selectPhys(Adapter* found, KeyValueListHandle& options, uint32_t* count)
{
    if (allPhys) {
        uint32_t n = 0;
        if (int rc = found->getPhyCount(&n)) {
            handleOuput(rc, "Failed to get Phy count");
            return rc;
        }
        *count = n < ZR_MAX_PHYS ? n : ZR_MAX_PHYS;
        phyCount = *count;
        return 0;
    }
    auto n = static_cast<uint32_t>(options.countKey(cur::TOKEN_OBJ_PHY));
    for (uint32_t j = 0; j < n; ++j) {
        auto v = static_cast<uint32_t>(keyValueToNumber(options.getKeyValue(cur::TOKEN_OBJ_PHY, j)));
        if (v >= phyConnections.count || v >= ZR_MAX_PHYS || n > ZR_MAX_PHYS) {
            addPhyStatusRow(-1, v, "Either PhyNo is Invalid or Exceeded Max Phys per controller");
            invalidPhy = 1;
        }
    }
    *count = n;
    return 0;
}

bool CtPhyCp::phyAt(KeyValueListHandle& options, uint32_t j, uint32_t* phy) const
{
    *phy = allPhys ? j : keyValueToUInt(options.getKeyValue(cur::TOKEN_OBJ_PHY, j));
    return *phy < recordPhyCount();
}

int CtPhyCp::handleShowCommand(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering CtPhyCp::handleShowCommand");
    int rc = 0;
    adapter = openAdapter(controller, &rc);
    if (!adapter)
        return rc;
    KeyValueListHandle options(cmd);
    uint32_t n = 0;
    if ((rc = selectPhys(adapter, options, &n)))
        return rc;
    bool currentSpeed = adapter->isCurSpeedSASSupported();
    for (uint32_t j = 0; j < n; ++j) {
        uint32_t phy = 0;
        if (!phyAt(options, j, &phy))
            continue;
        uint32_t info = phyConnections.phys[phy].info;
        std::string negotiated = linkRateText(info >> 24 & 0xFF, true);
        std::string maximum = linkRateText(zrPhyLinkSpeed(info), false);
        if (currentSpeed)
            addPhyInfoRow(phy, negotiated, maximum);
        else
            addPhyInfoRow(phy, maximum, "");
    }
    if (!statusRows.Empty())
        *detailedStatus = statusRows;
    if (!infoRows.Empty()) {
        (*responseData)["PhyInfo"] = infoRows;
        (*responseData)["Legacy Message"] = json::String(getPhyInfoLegend());
    }
    infoRows.Clear();

    if (showAll) {
        adapter->isGen2Card(&secondGeneration);
        for (uint32_t j = 0; j < n; ++j) {
            uint32_t phy = 0;
            if (!phyAt(options, j, &phy))
                continue;
            uint8_t disabled = 0;
            if (int status = adapter->isPhyDisable(phy, &disabled)) {
                addPhyErrCntRow(status, phy, "Failed to get Phy disable info", nullptr);
                continue;
            }
            if (disabled) {
                addPhyErrCntRow(-1, phy, "Phy is Disabled", nullptr);
                continue;
            }
            MpiSasPhyPage1 page{};
            auto* bytes = reinterpret_cast<uint8_t*>(&page);
            int status = secondGeneration ? adapter->getConfigPageInfoMPI2(phy, bytes)
                                          : adapter->getConfigPageInfo(phy, bytes);
            if (status != 0)
                addPhyErrCntRow(-1, phy, "Failed to get configmpi2 info", nullptr);
            else
                addPhyErrCntRow(0, phy, "", &page);
        }
        if (!statusRows.Empty())
            *detailedStatus = statusRows;
        if (!infoRows.Empty()) {
            (*responseData)["Phy Error Counters"] = infoRows;
            (*responseData)["Legacy Message"] = json::String(getPhyErrCntLegend());
        }
    }
    debugLog(3, "Exiting CtPhyCp::handleShowCommand");
    return invalidPhy ? -1 : 0;
}

int CtPhyCp::handleSetCommand(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering CtPhyCp::handleSetCommand");
    int rc = 0;
    adapter = openAdapter(controller, &rc);
    if (!adapter)
        return rc;
    if (linkSpeedText == "Not_Valid")
        return handleOuput(-1, "Phy-Link-Speed can have only 5 values(0,1.5,3,6 and 12)");
    int linkSpeed = linkSpeedCode(linkSpeedText);
    if (linkSpeed < 0)
        return handleOuput(-1, "Phy-Link-Speed can have only 6 values(0,1.5,3,6,12 and 22.5)");
    std::string shown = linkSpeedText + "Gb/s";

    ZR_CTRL_INFO info{};
    if (int status = getCtrlInfo(controller, reinterpret_cast<uint8_t*>(&info)))
        return handleOuput(status, "Failed to get controller information");
    if ((linkSpeed == ZR_SAS_SPEED_12G && !(info.deviceInterface & kLinkSpeed12G)) ||
        (linkSpeed == ZR_SAS_SPEED_22_5G && !(info.deviceInterface & kLinkSpeed22_5G)))
        return handleOuput(-1, "Requested Phy-Link-Speed is not supported on this controller");

    KeyValueListHandle options(cmd);
    uint32_t n = 0;
    if ((rc = selectPhys(adapter, options, &n)))
        return rc;
    debugLog(4, "CtPhyCp::handleSetCommand - Phy count:%d", n);
    // A set over several PHYs fails when any of them failed, with the first
    // failure's status.
    int firstFailure = 0;
    for (uint32_t j = 0; j < n; ++j) {
        uint32_t phy = 0;
        if (!phyAt(options, j, &phy))
            continue;
        debugLog(
            4,
            "CtPhyCp::handleSetCommand - Issuing ZR_DCMD_SAS_CONFIG_SET_LINK_SPEED DCMD - Phy number:%d Phy "
            "Link speed:%d",
            phy, linkSpeed);
        int status = sendMfiSetCmd(ZR_DCMD_SAS_CONFIG_SET_LINK_SPEED, nullptr, static_cast<uint8_t>(phy),
                                   static_cast<uint8_t>(linkSpeed), controller->getController());
        if (status != 0) {
            std::string text = getfwerrordescription(status);
            addSetResultRow(status, phy, shown, text.empty() ? "Set link speed failed" : text);
            if (firstFailure == 0)
                firstFailure = status;
        } else {
            addSetResultRow(0, phy, shown, "Set successfully");
        }
    }
    debugLog(3, "Exiting CtPhyCp::handleSetCommand");
    return invalidPhy ? -1 : firstFailure;
}

int CtPhyCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering CtPhyCp::process");
    if (!controller || !cmd)
        return handleOuput(-1, "");
    ctrlNumber = static_cast<uint8_t>(getControllerNumber());
    debugLog(4, "CtPhyCp::process - Issuing ZR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS DCMD");
    int rc = sendMfiCmd(ZR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS, &phyConnections, controller->getController());
    if (rc != 0) {
        message = "Failed to get phy information !!";
        handleOuput(rc, message);
        return rc;
    }
    KeyValueListHandle options(cmd);
    for (int key : {cur::TOKEN_PHY_ERROR_COUNTERS, cur::TOKEN_STATE, cur::TOKEN_RESET, cur::TOKEN_HARD,
                    cur::TOKEN_PHY_EVENTS, cur::TOKEN_ERRORLOG})
        if (options.countKey(key) > 0)
            return handleOuput(-1, "Un-supported command");

    if (options.countKey(cur::TOKEN_OBJ_PHY) > 0) {
        if (keyValueToUInt(options.getKeyValue(cur::TOKEN_OBJ_PHY)) == cur::TOKEN_OBJ_ALL)
            allPhys = 1;
        else
            phyNumber = static_cast<uint32_t>(keyValueToNumber(options.getKeyValue(cur::TOKEN_OBJ_PHY)));
    }
    showAll = options.countKey(cur::TOKEN_ALL) > 0;
    if (options.countKey(cur::TOKEN_PHY_LINK_SPEED) > 0)
        linkSpeedText = normaliseLinkSpeed(options.getKeyValue(cur::TOKEN_PHY_LINK_SPEED)->getValue());

    int status = 0;
    std::string text;
    switch (cmd->getCommandId()) {
    case cur::TOKEN_SHOW:
        status = handleShowCommand(controller, cmd);
        debugLog(4, "CtPhyCp::process - handleShowCommand retCode:%d", status);
        break;
    case cur::TOKEN_SET:
        status = handleSetCommand(controller, cmd);
        debugLog(4, "CtPhyCp::process - handleSetCommand retCode:%d", status);
        if (!statusRows.Empty())
            (*responseData)["Detailed Status"] = statusRows;
        if (!infoRows.Empty()) {
            (*responseData)["Phy Info"] = infoRows;
            text = "System reboot required";
        }
        break;
    case cur::TOKEN_COMPARE:
        status = -1;
        text = "Unsupported command";
        break;
    default:
        break;
    }
    handleOuput(status, text);
    return status;
}
