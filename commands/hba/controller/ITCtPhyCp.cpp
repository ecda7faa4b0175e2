#include "commands/hba/controller/ITCtPhyCp.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "grammar/Tokens.h"
#include "records/RecordBytes.h"
#include "records/hostlink/LibCommand.h"
#include "records/mpi/MpiDevicePages.h"
#include "records/mpi/MpiMessages.h"
#include "records/mpi/MpiPages.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITCtPhyCp);

using it_request::get;
using it_request::PageRequest;

namespace {

constexpr uint8_t kPhyControl = 48;
constexpr uint8_t kOpLinkReset = 1;
constexpr uint8_t kOpHardReset = 2;
constexpr uint8_t kOpClearErrorLog = 3;
constexpr uint8_t kDirection = 3;
constexpr uint8_t kExtSasIoUnit = 16;
constexpr uint8_t kExtSasDevice = 18;
constexpr uint8_t kExtSasPhy = 19;
constexpr uint8_t kExtPcieLink = 30;
constexpr uint8_t kSasIoUnit1Version = 9;
constexpr uint8_t kWriteCurrent = 2;
constexpr uint32_t kHandleForm = 0x20000000;
constexpr uint32_t kLinkForm = 0x10000000;
constexpr uint8_t kPhyDisabled = 0x08;
constexpr size_t kPhyPage1Size = sizeof(MpiSasPhyPage1);
constexpr uint32_t kLinkCount = 256;

// Pages may come shorter than their records: a field is read only where the
// page holds it, and the bytes it needs end at the field's end.
template <typename T>
constexpr size_t endOf(size_t offset)
{
    return offset + sizeof(T);
}

const char* const kExpectedSpeeds[] = {"Link Down", "3.0 Gbps", "6.0 Gbps", "12.0 Gbps"};

std::string hex16(uint64_t value)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%.16llX", static_cast<unsigned long long>(value));
    return buffer;
}

const char* bit(uint32_t info, uint32_t mask) { return (info & mask) ? "1" : "0"; }

// The extended page's own size, from its header.
size_t extPageSize(const uint8_t* page)
{
    return 4u * get<uint16_t>(page + offsetof(MpiExtPageHeader, extPageLength));
}

}  // namespace

const ITCtPhyCp::EventName ITCtPhyCp::sasPhyEventNames[] = {
    {0x00, "Disabled"},        {0x01, "Invalid Dword"},
    {0x02, "Disparity Error"}, {0x03, "Loss Dword Sync"},
    {0x04, "Phy Rst Problem"}, {0x05, "Elast. Overflow"},
    {0x06, "Rx Error"},        {0x20, "Rx Addr Frame"},
    {0x21, "TxAC Open Rej"},   {0x22, "RxAC Open Rej"},
    {0x23, "TxRC Open Rej"},   {0x24, "RxRC Open Rej"},
    {0x25, "RxAIP Partial"},   {0x26, "RxAIP Connect"},
    {0x27, "Tx Break"},        {0x28, "Rx Break"},
    {0x29, "Break Timeout"},   {0x2a, "Connection"},
    {0x2b, "PeakTx Pathway"},  {0x2c, "PeakTx ARB Wait"},
    {0x2d, "Peak ARB Wait"},   {0x2e, "Peak Conn."},
    {0x40, "Tx SSP Frame"},    {0x41, "Rx SSP Frame"},
    {0x42, "Tx SSP Error"},    {0x43, "Rx SSP Error"},
    {0x44, "Tx Cr. Block"},    {0x45, "Rx Cr. Block"},
    {0x50, "Tx SATA Frame"},   {0x51, "Rx SATA Frame"},
    {0x52, "SATA Overflow"},   {0x60, "Tx SMP Frame"},
    {0x61, "Rx SMP Frame"},    {0x63, "SMP Errors"},
    {0xd0, "Hotplug Timeout"}, {0xd1, "Misal. Mux Pri"},
    {0xd2, "Rx AIP"},          {0, nullptr},
};

const ITCtPhyCp::EventName ITCtPhyCp::pcieLinkEventNames[] = {
    {0x00, "No Event"},
    {0x01, "Correctable error"},
    {0x02, "Non-Fatal error"},
    {0x03, "Fatal error"},
    {0x04, "Data link error"},
    {0x05, "Transaction layer error"},
    {0x06, "TLP_ECRC error"},
    {0x07, "Poisoned TLP"},
    {0x08, "Received NAK DLLP"},
    {0x09, "Sent NAK DLLP"},
    {0x0a, "LTSSM recovery state"},
    {0x0b, "LTSMM Rx L0S state"},
    {0x0c, "LTSSM Tx L0S state"},
    {0x0d, "LTSSM L1 state"},
    {0x0e, "LTSSM disabled state"},
    {0x0f, "LTSSM hot reset state"},
    {0x10, "System error"},
    {0x11, "Decode error"},
    {0x12, "Disparity error"},
    {0, nullptr},
};

CommandProcessor* ITCtPhyCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<ITCtPhyCp>(kind, kinds, {CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3});
}

ArrayList<unsigned short>* ITCtPhyCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_PHYINFO}); }

std::string ITCtPhyCp::GetSASPhyLinkSpeed(uint8_t logicalRate)
{
    debugLog(3, "Entering ITCtPhyCp::GetSASPhyLinkSpeed");
    switch (logicalRate) {
    case 0:
        return "Unknown";
    case 1:
        return "Phy disabled";
    case 2:
        return "Link Down";
    case 8:
        return "1.5 Gbps";
    case 9:
        return "3.0 Gbps";
    case 10:
        return "6.0 Gbps";
    case 11:
        return "12.0 Gbps";
    default:
        return "N/A";
    }
}

std::string ITCtPhyCp::getEventName(const EventName* table, uint32_t code, const char* prefix)
{
    for (const EventName* row = table; row->name; ++row)
        if (row->code == code)
            return row->name;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s #%02x", prefix, code);
    return buffer;
}

std::string ITCtPhyCp::getErrorCounterLegend()
{
    return "PhyNo-Phy Number |InvalDwdCnt-Invalid Dword count | RungDispartyErrCnt-Running Disparity error "
           "count\n"
           "LosOfDwrdSynCnt-Loss of Dword synchronization count | PhyResetPrbCnt-Phy reset problem count\n";
}

int ITCtPhyCp::getAllLaneConnectionInfo(CpController* controller, uint8_t** table)
{
    debugLog(3, "Entering ITCtPhyCp::getAllLaneConnectionInfo");
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    ITUtils::getKindAndCtrlId(controller ? controller->getController() : nullptr, &kind, &ctrlId);
    int rc = ITUtils::getPCIELaneConnections(kind, ctrlId, table);
    if (rc != 0) {
        debugLog(3, "ITCtPhyCp::getAllLaneConnectionInfo Get pcie lane connections failed:%d", rc);
        delete[] * table;
        *table = nullptr;
        return -1;
    }
    debugLog(3, "Exiting ITCtPhyCp::getAllLaneConnectionInfo");
    return 0;
}

void ITCtPhyCp::applyPhyState(uint8_t* page, size_t size, bool on, uint32_t phyCount, bool all, uint32_t phy)
{
    const uint32_t first = all ? 0 : phy;
    const uint32_t end = all ? phyCount : phy + 1;
    for (uint32_t n = first; n < end; ++n) {
        const size_t at =
            sizeof(MpiSasIoUnitPage1) + sizeof(MpiSasIoUnit1Phy) * n + offsetof(MpiSasIoUnit1Phy, phyFlags);
        if (at >= size)
            break;
        if (on)
            page[at] &= static_cast<uint8_t>(~kPhyDisabled);
        else
            page[at] |= kPhyDisabled;
    }
}

// Rows.

void ITCtPhyCp::addPhyInfoRow(uint32_t phy, const std::string& rate, const std::string (&c)[21])
{
    static const char* const kNames[21] = {"HBASASADDR", "Enbl",  "APhy",  "AhDH",  "AhDevAddr", "Port",
                                           "Vendor",     "SMPT",  "SMPI",  "STPT",  "STPI",      "SSPT",
                                           "SSPI",       "SEPDI", "ATAPT", "DIRAD", "SATAH",     "SATAE",
                                           "DTYPE",      "ABS",   nullptr};
    dataRow.Clear();
    dataRow["PhyNo"] = json::Signed(phy);
    dataRow["SASLinkSpeed"] = json::String(rate);
    for (int i = 0; i < 20; ++i)
        dataRow[kNames[i]] = json::String(c[i]);
}

void ITCtPhyCp::addLinkTestRow(uint32_t phy, bool passed)
{
    dataRow.Clear();
    dataRow["PhyNo"] = json::Signed(phy);
    dataRow["Link_Test"] = json::String(passed ? "Passed" : "Failed");
}

void ITCtPhyCp::addDetailedStatusRow(const std::string& object, const std::string& message, int status)
{
    json::Object row;
    row["Phy"] = json::String(object);
    row["Status"] = json::String(status != 0 ? "Failure" : "Success");
    row["ErrCd"] = json::Signed(status);
    row["ErrMsg"] = json::String(status != 0 ? message : "-");
    detailedStatus->Insert(row);
}

void ITCtPhyCp::addPhyOperationRow(int status, uint32_t phy, const std::string& operation,
                                   const std::string& message)
{
    if (status != 0) {
        statusRow["PhyNo"] = json::Signed(phy);
        statusRow["Operation"] = json::String(operation);
        statusRow["Status"] = json::String("Failed");
        statusRow["ErrMsg"] = json::String(message);
        statusRow["ErrCd"] = json::Signed(status);
        return;
    }
    dataRow.Clear();
    dataRow["PhyNo"] = json::Signed(phy);
    if (!operation.empty())
        dataRow["Operation"] = json::String(operation);
    dataRow["Description"] = json::String("Success");
}

void ITCtPhyCp::addPhyErrorStatRow(uint32_t phy, const uint32_t (&counters)[4])
{
    dataRow.Clear();
    dataRow["PhyNo"] = json::Signed(phy);
    dataRow["InvldDwrdCount"] = json::Unsigned(counters[0], json::kUnsignedInteger);
    dataRow["RungDispartyErrCnt"] = json::Unsigned(counters[1], json::kUnsignedInteger);
    dataRow["LosOfDwrdSynCnt"] = json::Unsigned(counters[2], json::kUnsignedInteger);
    dataRow["PhyResetPrbCnt"] = json::Unsigned(counters[3], json::kUnsignedInteger);
}

void ITCtPhyCp::addPcieLinkErrorRow(uint32_t link, uint32_t correctable, uint32_t nonFatal, uint32_t fatal)
{
    dataRow.Clear();
    dataRow["LinkNo"] = json::Signed(link);
    dataRow["Correctable Error Count"] = json::Unsigned(correctable, json::kUnsignedInteger);
    dataRow["Non Fatal Error Count"] = json::Unsigned(nonFatal, json::kUnsignedInteger);
    dataRow["Fatal Error Count"] = json::Unsigned(fatal, json::kUnsignedInteger);
}

namespace {

void eventRow(json::Object& row, const char* key, uint32_t number, const std::string& name, uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08x", value);
    row.Clear();
    row[key] = json::Signed(number);
    row["Event Data"] = json::String(name);
    row["Event Info"] = json::String(buffer);
}

}  // namespace

void ITCtPhyCp::addPhyEventRow(uint32_t phy, const std::string& name, uint32_t value)
{
    eventRow(dataRow, "Phy No", phy, name, value);
}

void ITCtPhyCp::addLinkEventRow(uint32_t link, const std::string& name, uint32_t value)
{
    eventRow(dataRow, "Link No", link, name, value);
}

void ITCtPhyCp::addPhyStatusRow(uint32_t phy, const std::string& message, int status)
{
    statusRow.Clear();
    statusRow["PhyNo"] = json::Signed(phy);
    statusRow["Status"] = json::String(status != 0 ? "Failure" : "Success");
    statusRow["ErrCd"] = json::Signed(status);
    statusRow["ErrMsg"] = json::String(message);
    statusRows.Insert(statusRow);
}

void ITCtPhyCp::addLinkStatusRow(uint32_t link, const std::string& message, int status)
{
    statusRow.Clear();
    statusRow["Link No"] = json::Signed(link);
    statusRow["Status"] = json::String(status != 0 ? "Failure" : "Success");
    statusRow["ErrCd"] = json::Signed(status);
    statusRow["ErrMsg"] = json::String(message);
    statusRows.Insert(statusRow);
}

// Shared reads and checks.

std::string ITCtPhyCp::objectText(uint32_t phy) const
{
    return "/c" + std::to_string(getControllerNumber()) + "/p" + std::to_string(phy);
}

const uint8_t* ITCtPhyCp::ioUnitEntry(uint32_t phy) const
{
    const size_t at = sizeof(MpiSasIoUnitPage0) + sizeof(MpiSasIoUnit0Phy) * size_t{phy};
    return at + sizeof(MpiSasIoUnit0Phy) <= ioUnit0.size() ? ioUnit0.data() + at : nullptr;
}

// A PHY past the page's own entries is no PHY of the controller either.
bool ITCtPhyCp::validPhy(uint32_t phy) const { return phy < phyCount && ioUnitEntry(phy) != nullptr; }

int ITCtPhyCp::phyControl(uint8_t operation, uint32_t phy)
{
    LibCommand request = libControllerCommand(HL_CTRL_CMD_TYPE, kPhyControl, ctrlId, nullptr, 0);
    LibParameterFields fields{};
    fields.kind = operation;
    fields.option = static_cast<uint8_t>(phy);
    putRecord(request.cmdFields, fields);
    return it_request::send(kind, request);
}

int ITCtPhyCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITCtPhyCp::process");
    phyIndex = 0;
    command = cmd;
    cpController = controller;
    ITUtils::getKindAndCtrlId(controller ? controller->getController() : nullptr, &kind, &ctrlId);
    KeyValueListHandle options(cmd);
    std::vector<uint32_t> listed;
    for (int i = 0, n = options.countKey(cur::TOKEN_OBJ_PHY); i < n; ++i)
        listed.push_back(static_cast<uint32_t>(
            std::strtoul(options.getKeyValue(cur::TOKEN_OBJ_PHY, i)->getValueCStr(), nullptr, 10)));
    const bool all = !listed.empty() && listed.front() == cur::TOKEN_OBJ_ALL;
    if (options.countKey(cur::TOKEN_ALL) > 0)
        return handleOuput(-1, "Un-supported command");
    const bool changes = options.countKey(cur::TOKEN_STATE) > 0 || options.countKey(cur::TOKEN_RESET) > 0 ||
                         options.countKey(cur::TOKEN_HARD) > 0;
    if (changes && kind == CTRL_TYPE_HL_IR3)
        return handleOuput(-1, "Un-supported Command");
    if (options.countKey(cur::TOKEN_PHY_LINK_SPEED) > 0 && options.countKey(cur::TOKEN_COMPARE) == 0)
        return handleOuput(-1, "Un-supported command");
    if (!it_request::hasProvider(kind))
        return handleOuput(-1, it_request::kNoProviderText);

    debugLog(4, "ITCtPhyCp::process - Getting SASIOUnitPage0 ...");
    uint8_t* rawPage = nullptr;
    int rc = ITUtils::GetSasIoUnitPage0(controller, &rawPage);
    std::unique_ptr<uint8_t[]> page(rawPage);
    debugLog(4, "ITCtPhyCp::process - Getting SASIOUnitPage0 retCode:%d", rc);
    if (rc != 0)
        return handleOuput(rc, "Unable to retrieve SASIOUnitPage0 information");
    if (!page)
        return handleOuput(-1, "Unable to retrieve SASIOUnitPage0 information");
    ioUnit0.assign(page.get(), page.get() + extPageSize(page.get()));
    uint8_t mfg5[ITUtils::kMfgPage5Size] = {};
    rc = ITUtils::GetManufacturingPage5(kind, ctrlId, mfg5);
    if (rc != 0)
        return handleOuput(rc, "Unable to retrieve man page information");
    phyCount = get<MpiManufacturingPage5>(mfg5).numPhys;
    debugLog(4, "ITCtPhyCp::process - Total phys:%d", phyCount);
    if (all) {
        listed.clear();
        for (uint32_t n = 0; n < phyCount; ++n)
            listed.push_back(n);
    }

    if (options.countKey(cur::TOKEN_PHY_ERROR_COUNTERS) > 0)
        return errorCounters(all, listed);
    if (options.countKey(cur::TOKEN_PHY_EVENTS) > 0)
        return events(all, listed);
    if (options.countKey(cur::TOKEN_STATE) > 0)
        return setState(all, listed);
    if (options.countKey(cur::TOKEN_RESET) > 0 || options.countKey(cur::TOKEN_HARD) > 0 ||
        options.countKey(cur::TOKEN_ERRORLOG) > 0)
        return reset(all, listed);
    if (options.countKey(cur::TOKEN_PHY_SHOW) > 0)
        return showTable(all, listed);
    if (options.countKey(cur::TOKEN_COMPARE) > 0)
        return linkTest(all, listed);
    return tail(false, false);
}

int ITCtPhyCp::tail(bool table, bool failed)
{
    if (!phyRows.Empty()) {
        (*responseData)["Test Link State"] = phyRows;
        if (table)
            (*responseData)["Legacy Message"] = json::String(ITUtils::getPhyLegend());
    }
    const int status = failed ? -1 : 0;
    debugLog(3, "Exiting ITCtPhyCp::process");
    return handleOuput(status, "");
}

// The PHY table.

int ITCtPhyCp::showTable(bool all, const std::vector<uint32_t>& listed)
{
    bool failed = false;
    for (uint32_t n : listed) {
        if (!validPhy(n)) {
            addDetailedStatusRow(objectText(n), "Invalid phy", -1);
            failed = true;
            continue;
        }
        const auto entry = get<MpiSasIoUnit0Phy>(ioUnitEntry(n));
        std::string c[21];
        for (auto& text : c)
            text = "-";
        c[1] = (entry.phyFlags & kPhyDisabled) ? "N" : "Y";
        uint8_t* raw = nullptr;
        uint16_t size = 0;
        if (ITUtils::GetConfigPageByPagenum(kind, ctrlId, it_request::kExtended, kExtSasDevice, 0, &raw,
                                            &size, kHandleForm + 1 + n) == 0 &&
            size >= endOf<uint64_t>(offsetof(MpiSasDevicePage0, sasAddress)))
            c[0] = hex16(get<uint64_t>(raw + offsetof(MpiSasDevicePage0, sasAddress)));
        delete[] raw;
        raw = nullptr;
        uint16_t handle = 0;
        bool phyPage = ITUtils::GetConfigPageByPagenum(kind, ctrlId, it_request::kExtended, kExtSasPhy, 0,
                                                       &raw, &size, n) == 0 &&
                       size >= endOf<uint8_t>(offsetof(MpiSasPhyPage0, attachedPhyIdentifier));
        if (phyPage) {
            handle = get<uint16_t>(raw + offsetof(MpiSasPhyPage0, attachedDevHandle));
            if (handle != 0) {
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, all ? "%d" : "%2d",
                              raw[offsetof(MpiSasPhyPage0, attachedPhyIdentifier)]);
                c[2] = buffer;
                std::snprintf(buffer, sizeof buffer, "%04x", handle);
                c[3] = buffer;
            }
        }
        delete[] raw;
        raw = nullptr;
        if (handle != 0 &&
            ITUtils::GetConfigPageByPagenum(kind, ctrlId, it_request::kExtended, kExtSasDevice, 0, &raw,
                                            &size, kHandleForm + handle) == 0 &&
            size >= endOf<uint8_t>(offsetof(MpiSasDevicePage0, physicalPort))) {
            const uint32_t info = get<uint32_t>(raw + offsetof(MpiSasDevicePage0, deviceInfo));
            c[4] = hex16(get<uint64_t>(raw + offsetof(MpiSasDevicePage0, sasAddress)));
            c[5] = std::to_string(raw[offsetof(MpiSasDevicePage0, physicalPort)]);
            c[6] = (info & 0x1000) ? "Quorvex" : "-";
            c[7] = bit(info, 0x100);
            c[8] = bit(info, 0x10);
            c[9] = bit(info, 0x200);
            c[10] = bit(info, 0x20);
            c[11] = bit(info, 0x400);
            c[12] = bit(info, 0x40);
            c[13] = bit(info, 0x4000);
            c[14] = bit(info, 0x2000);
            c[15] = bit(info, 0x800);
            c[16] = bit(info, 0x80);
            c[17] = bit(info, 0x08);
            c[18] = std::to_string(info & 3);
            c[19] = (raw[offsetof(MpiSasDevicePage0, accessStatus)] & 7) ? "Y" : "N";
        }
        delete[] raw;
        addPhyInfoRow(n, GetSASPhyLinkSpeed(entry.negotiatedLinkRate >> 4), c);
        phyRows.Insert(dataRow);
    }
    return tail(true, failed);
}

int ITCtPhyCp::linkTest(bool all, const std::vector<uint32_t>& listed)
{
    debugLog(4, "ITCtPhyCp::process - Compare linkspeed test");
    if (all) {
        debugLog(1, "ITCtPhyCp::process - Comparing phy all is not supported");
        return handleOuput(-1, "Unsupported Command.");
    }
    KeyValueListHandle options(command);
    // The leading digits as a whole number: 258 is no code 2.
    const unsigned long code =
        std::strtoul(options.getKeyValue(cur::TOKEN_PHY_LINK_SPEED)->getValueCStr(), nullptr, 10);
    debugLog(4, "ITCtPhyCp::process - Linkstate:%lu", code);
    if (code > 3) {
        debugLog(1, "ITCtPhyCp::process - Incorrect link state provided. Link test failed.");
        return handleOuput(-1, "Test Link State Failed.");
    }
    const std::string expected = kExpectedSpeeds[code];
    debugLog(4, "ITCtPhyCp::process - actualLinkRate:%s", expected.c_str());
    debugLog(4, "ITCtPhyCp::process - UserPhyCount:%d", static_cast<int>(listed.size()));
    bool failed = false;
    for (uint32_t n : listed) {
        if (!validPhy(n)) {
            addDetailedStatusRow(objectText(n), "Invalid phy", -1);
            failed = true;
            continue;
        }
        const std::string rate =
            GetSASPhyLinkSpeed(get<MpiSasIoUnit0Phy>(ioUnitEntry(n)).negotiatedLinkRate >> 4);
        const bool passed = rate == expected;
        debugLog(4, "ITCtPhyCp::process - SAS Test - phyLinkTest:%d", passed ? 1 : 0);
        addDetailedStatusRow(objectText(n), "Success", 0);
        addLinkTestRow(n, passed);
        phyRows.Insert(dataRow);
    }
    return tail(false, failed);
}

// PHY state and resets.

int ITCtPhyCp::SetPhyState(bool on, bool all, uint32_t phy, std::string* message)
{
    debugLog(3, "Entering ITCtPhyCp::SetPhyState");
    PageRequest header(PageRequest::kHead + 32);
    header.set(it_request::kHeaderAction, it_request::kExtended, kExtSasIoUnit, 1, 4, 0, kSasIoUnit1Version,
               1);
    int rc = it_request::sendDescriptor(kind, ctrlId, ZR_DCMD_SAS_CONFIG_PAGE, kDirection, header.data(),
                                        header.size(), 1);
    if (rc != 0) {
        *message = "Unable to retrieve Phy Information";
        return rc;
    }
    const uint16_t length = header.extLength();
    PageRequest page(PageRequest::kHead + 4u * length);
    page.set(it_request::kReadCurrent, it_request::kExtended, kExtSasIoUnit, 1, static_cast<uint8_t>(length),
             length, kSasIoUnit1Version, 1);
    rc = it_request::sendDescriptor(kind, ctrlId, ZR_DCMD_SAS_CONFIG_PAGE, kDirection, page.data(),
                                    page.size(), 1);
    if (rc != 0) {
        *message = "Unable to retrieve Phy Information";
        return rc;
    }
    applyPhyState(page.page(), 4u * length, on, phyCount, all, phy);
    page.bytes[PageRequest::kAction] = kWriteCurrent;
    rc = it_request::sendDescriptor(kind, ctrlId, ZR_DCMD_SAS_CONFIG_PAGE, kDirection, page.data(),
                                    page.size(), 1);
    if (rc != 0) {
        *message = "Unable to complete Phy operation";
        return rc;
    }
    debugLog(3, "Exiting ITCtPhyCp::SetPhyState");
    return 0;
}

int ITCtPhyCp::PhyLinkReset(bool hard, uint32_t phy, std::string* message)
{
    debugLog(3, "Entering ITCtPhyCp::PhyLinkReset");
    int rc = phyControl(hard ? kOpHardReset : kOpLinkReset, phy);
    if (rc != 0)
        *message = "Reset Phy failed";
    debugLog(3, "Exiting ITCtPhyCp::PhyLinkReset");
    return rc;
}

int ITCtPhyCp::resetPhyEventCounters(uint32_t phy, std::string* message)
{
    debugLog(3, "Entering ITCtPhyCp::resetPhyEventCounters");
    int rc = phyControl(kOpClearErrorLog, phy);
    if (rc != 0)
        *message = "Reset Phy events failed";
    debugLog(3, "Exiting ITCtPhyCp::resetPhyEventCounters rval=%d", rc);
    return rc;
}

namespace {

std::string invalidPhyText(uint32_t phy) { return "Invalid PHY Number " + std::to_string(phy) + ". "; }

}  // namespace

int ITCtPhyCp::setState(bool all, const std::vector<uint32_t>& listed)
{
    KeyValueListHandle options(command);
    const std::string value = options.getKeyValue(cur::TOKEN_STATE)->getValue();
    const bool on = value != "off";
    debugLog(4, "ITCtPhyCp::process - Request to set phy state:%d", on ? 1 : 0);
    if (all) {
        debugLog(4, "ITCtPhyCp::process - Request to set all phys");
        std::string message;
        int rc = SetPhyState(on, true, 0, &message);
        addDetailedStatusRow("/c" + std::to_string(getControllerNumber()) + "/pall", "Failed", rc);
        (*responseData)["Phy Info"] = *detailedStatus;
        *detailedStatus = json::Array();
        return handleOuput(rc, "Set Phy state");
    }
    int status = 0;
    for (uint32_t n : listed) {
        debugLog(4, "ITCtPhyCp::process - Request to set phy:%d", n);
        if (!validPhy(n)) {
            status = -1;
            addPhyOperationRow(-1, n, value, invalidPhyText(n));
            statusRows.Insert(statusRow);
            continue;
        }
        std::string message;
        int rc = SetPhyState(on, false, n, &message);
        debugLog(4, "ITCtPhyCp::process - SetPhyState retCode:%d", rc);
        addPhyOperationRow(rc, n, value, message);
        if (rc != 0) {
            status = -1;
            statusRows.Insert(statusRow);
        } else {
            phyRows.Insert(dataRow);
        }
    }
    if (!statusRows.Empty())
        *detailedStatus = statusRows;
    if (!phyRows.Empty())
        (*responseData)["Phy Info"] = phyRows;
    return handleOuput(status, "Set Phy state");
}

int ITCtPhyCp::reset(bool all, const std::vector<uint32_t>& listed)
{
    KeyValueListHandle options(command);
    const bool hard = options.countKey(cur::TOKEN_HARD) > 0;
    const bool errorLog = !hard && options.countKey(cur::TOKEN_ERRORLOG) > 0;
    const std::string operation = hard ? "hard reset" : errorLog ? "reset errorlog" : "reset";
    int status = 0;
    auto one = [&](uint32_t n) {
        std::string message;
        int rc = errorLog ? resetPhyEventCounters(n, &message) : PhyLinkReset(hard, n, &message);
        addPhyOperationRow(rc, n, operation, message);
        if (rc != 0) {
            status = -1;
            statusRows.Insert(statusRow);
        } else {
            phyRows.Insert(dataRow);
        }
    };
    if (all) {
        for (phyIndex = 0; phyIndex < phyCount; ++phyIndex)
            one(phyIndex);
    } else {
        for (uint32_t n : listed) {
            if (!validPhy(n)) {
                status = -1;
                addPhyOperationRow(-1, n, operation, invalidPhyText(n));
                statusRows.Insert(statusRow);
                continue;
            }
            one(n);
        }
    }
    if (!statusRows.Empty())
        *detailedStatus = statusRows;
    if (!phyRows.Empty())
        (*responseData)["Phy Info"] = phyRows;
    return handleOuput(status, "Reset Phy");
}

// Error counters and events.

int ITCtPhyCp::GetPhyLinkErrorStat(uint32_t phy)
{
    debugLog(3, "Entering ITCtPhyCp::GetPhyLinkErrorStat");
    PageRequest header(PageRequest::kHead + kPhyPage1Size);
    header.set(it_request::kHeaderAction, it_request::kExtended, kExtSasPhy, 1, 4, 0, 1, 1, phy);
    int rc = it_request::sendDescriptor(kind, ctrlId, ZR_DCMD_SAS_CONFIG_PAGE, kDirection, header.data(),
                                        header.size(), 1);
    if (rc != 0) {
        debugLog(4, "ITCtPhyCp::GetPhyLinkErrorStat - Error reading phy error counters");
        addPhyStatusRow(phy, "error reading phy error counters", rc);
        return rc;
    }
    const size_t size = 4u * (header.extLength() & 0xFF);
    PageRequest page(PageRequest::kHead + size);
    page.set(it_request::kReadCurrent, it_request::kExtended, kExtSasPhy, 1, static_cast<uint8_t>(size), 0, 1,
             1, phy);
    rc = it_request::sendDescriptor(kind, ctrlId, ZR_DCMD_SAS_CONFIG_PAGE, kDirection, page.data(),
                                    page.size(), 1);
    // A page too short for the counters is a failed read.
    if (rc == 0 && size < kPhyPage1Size)
        rc = -1;
    if (rc != 0) {
        addPhyStatusRow(phy, "error reading phy error counters", rc);
        return rc;
    }
    const auto counts = get<MpiSasPhyPage1>(page.page());
    const uint32_t counters[4] = {counts.invalidDwordCount, counts.runningDisparityErrorCount,
                                  counts.lossDwordSynchCount, counts.phyResetProblemCount};
    addPhyErrorStatRow(phy, counters);
    phyRows.Insert(dataRow);
    debugLog(3, "Exiting ITCtPhyCp::GetPhyLinkErrorStat");
    return 0;
}

int ITCtPhyCp::GetPCIELinkErrorStat()
{
    for (uint32_t link = 0; link < kLinkCount; ++link) {
        uint8_t* raw = nullptr;
        uint16_t size = 0;
        int rc = ITUtils::GetConfigPageByPagenum(kind, ctrlId, it_request::kExtended, kExtPcieLink, 1, &raw,
                                                 &size, kLinkForm | link);
        std::unique_ptr<uint8_t[]> page(raw);
        if (rc != 0 || size < endOf<uint16_t>(offsetof(MpiPcieLinkPage1, fatalErrorCount)))
            continue;
        addPcieLinkErrorRow(link, get<uint32_t>(raw + offsetof(MpiPcieLinkPage1, correctableErrorCount)),
                            get<uint16_t>(raw + offsetof(MpiPcieLinkPage1, nonFatalErrorCount)),
                            get<uint16_t>(raw + offsetof(MpiPcieLinkPage1, fatalErrorCount)));
        linkCounterRows.Insert(dataRow);
    }
    return 0;
}

int ITCtPhyCp::errorCounters(bool all, const std::vector<uint32_t>& listed)
{
    debugLog(4, "ITCtPhyCp::process - Request for PHY error counters");
    int status = 0;
    for (uint32_t n : listed) {
        if (!all && !validPhy(n)) {
            addPhyStatusRow(n, invalidPhyText(n), -1);
            status = -1;
            continue;
        }
        if (GetPhyLinkErrorStat(n) != 0)
            status = -1;
    }
    if (all)
        GetPCIELinkErrorStat();
    if (!statusRows.Empty())
        *detailedStatus = statusRows;
    if (!phyRows.Empty()) {
        (*responseData)["Phy Info"] = phyRows;
        if (!linkCounterRows.Empty())
            (*responseData)["Link Info"] = linkCounterRows;
        (*responseData)["Legacy Message"] = json::String(getErrorCounterLegend());
    }
    return handleOuput(status, "Show Phy Error Counters");
}

namespace {

// The event counter pages (SAS PHY page 2, PCIe link page 2): their count,
// and the entries the page's bytes hold.
uint8_t eventCount(const uint8_t* page, size_t size)
{
    return size > offsetof(MpiEventCounterPage, numEvents) ? page[offsetof(MpiEventCounterPage, numEvents)]
                                                           : 0;
}

bool eventHeld(uint32_t e, size_t size)
{
    return sizeof(MpiEventCounterPage) + sizeof(MpiEventCounterEntry) * (size_t{e} + 1) <= size;
}

MpiEventCounterEntry eventAt(const uint8_t* page, uint32_t e)
{
    return get<MpiEventCounterEntry>(page + sizeof(MpiEventCounterPage) + sizeof(MpiEventCounterEntry) * e);
}

}  // namespace

int ITCtPhyCp::addPhyEvents(uint32_t phy, const uint8_t* page, size_t size)
{
    const uint8_t count = eventCount(page, size);
    if (count == 0) {
        addPhyStatusRow(phy, "SAS Phy Events are not configured", -1);
        return -1;
    }
    int result = 0;
    for (uint32_t e = 0; e < count && eventHeld(e, size); ++e) {
        const auto entry = eventAt(page, e);
        if (entry.code == 0) {
            result = -1;
            continue;
        }
        addPhyEventRow(phy, getEventName(sasPhyEventNames, entry.code, "Event"), entry.value);
        sasEventRows.Insert(dataRow);
        result = 0;
    }
    if (result != 0)
        addPhyStatusRow(phy, "SAS Phy Events are not configured", -1);
    return result;
}

int ITCtPhyCp::addLinkEvents(uint32_t link, const uint8_t* page, size_t size)
{
    const uint8_t count = eventCount(page, size);
    if (count == 0) {
        addLinkStatusRow(link, "PCIe Link Events are not configured", -1);
        return -1;
    }
    for (uint32_t e = 0; e < count && eventHeld(e, size); ++e) {
        const auto entry = eventAt(page, e);
        if (entry.code == 0)
            continue;
        addLinkEventRow(link, getEventName(pcieLinkEventNames, entry.code, "Event"), entry.value);
        pcieEventRows.Insert(dataRow);
    }
    return 0;
}

int ITCtPhyCp::GetPhyLinkEventStat(uint32_t phy)
{
    debugLog(3, "Entering ITCtPhyCp::GetPhyLinkEventStat");
    uint8_t* raw = nullptr;
    uint16_t size = 0;
    int rc =
        ITUtils::GetConfigPageByPagenum(kind, ctrlId, it_request::kExtended, kExtSasPhy, 2, &raw, &size, phy);
    std::unique_ptr<uint8_t[]> page(raw);
    if (rc != 0 || !page)
        return 0;
    int result = addPhyEvents(phy, page.get(), size);
    debugLog(3, "Exiting ITCtPhyCp::GetPhyLinkEventStat");
    return result;
}

int ITCtPhyCp::GetPCIELinkEventStat(uint32_t link)
{
    debugLog(3, "Entering ITCtPhyCp::GetPCIELinkEventStat");
    uint8_t* raw = nullptr;
    uint16_t size = 0;
    int rc = ITUtils::GetConfigPageByPagenum(kind, ctrlId, it_request::kExtended, kExtPcieLink, 2, &raw,
                                             &size, kLinkForm | link);
    std::unique_ptr<uint8_t[]> page(raw);
    if (rc != 0 || !page)
        return 0;
    int result = addLinkEvents(link, page.get(), size);
    debugLog(3, "Exiting ITCtPhyCp::GetPCIELinkEventStat");
    return result;
}

int ITCtPhyCp::events(bool all, const std::vector<uint32_t>& listed)
{
    debugLog(4, "ITCtPhyCp::process - Request for PHY events");
    int status = 0;
    uint32_t lastLink = 99;
    for (uint32_t n : listed) {
        if (!all && !validPhy(n)) {
            addPhyStatusRow(n, invalidPhyText(n), -1);
            status = -1;
            continue;
        }
        if (GetPhyLinkEventStat(n) != 0)
            status = -1;
        uint8_t* raw = nullptr;
        if (ITUtils::GetPcieIoUnitPage0(cpController, &raw) != 0 || !raw) {
            delete[] raw;
            continue;
        }
        std::unique_ptr<uint8_t[]> page(raw);
        // A PHY without an entry in the page has no PCIe part.
        const size_t at = sizeof(MpiPcieIoUnitPage0) + sizeof(MpiPcieIoUnit0Lane) * size_t{n};
        if (at + sizeof(MpiPcieIoUnit0Lane) > extPageSize(page.get()))
            continue;
        const uint32_t link = get<MpiPcieIoUnit0Lane>(page.get() + at).link;
        if (link != lastLink) {
            lastLink = link;
            if (GetPCIELinkEventStat(link) != 0)
                status = -1;
        }
    }
    if (!statusRows.Empty())
        *detailedStatus = statusRows;
    if (!sasEventRows.Empty())
        (*responseData)["SAS Link Event Info"] = sasEventRows;
    if (!pcieEventRows.Empty())
        (*responseData)["PCIE Link Event Info"] = pcieEventRows;
    return handleOuput(status, "Show Phy Events");
}
