#include "hba/library/HlPages.h"

#include <cstdio>
#include <cstring>

#include "hba/library/HlBytes.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDriver.h"
#include "records/hostlink/HlStatus.h"
#include "records/mpi/MpiDevicePages.h"
#include "records/mpi/MpiMessages.h"
#include "records/mpi/MpiPages.h"

namespace {

using PageIdentity = HlPageIdentity;

constexpr PageIdentity kIocPage0{MPI_PAGE_TYPE_IOC, 0, 0, 28, MPI_CONFIG_ACTION_READ_CURRENT};
constexpr PageIdentity kMfgPage0{MPI_PAGE_TYPE_MANUFACTURING, 0, 0, 76, MPI_CONFIG_ACTION_READ_CURRENT};
constexpr PageIdentity kMfgPage5{MPI_PAGE_TYPE_MANUFACTURING, 0, 5, 32, MPI_CONFIG_ACTION_READ_CURRENT};
constexpr PageIdentity kMfgPage7{MPI_PAGE_TYPE_MANUFACTURING, 0, 7, 64, MPI_CONFIG_ACTION_READ_CURRENT};
constexpr PageIdentity kMfgPage9{MPI_PAGE_TYPE_MANUFACTURING, 0, 9, 356, MPI_CONFIG_ACTION_READ_CURRENT};
constexpr PageIdentity kMfgPage30{MPI_PAGE_TYPE_MANUFACTURING, 0, 30, 40, MPI_CONFIG_ACTION_READ_CURRENT};
constexpr PageIdentity kIoUnitPage0{MPI_PAGE_TYPE_IO_UNIT, 0, 0, 20, MPI_CONFIG_ACTION_READ_CURRENT};
constexpr PageIdentity kIoUnitPage7{MPI_PAGE_TYPE_IO_UNIT, 0, 7, 40, MPI_CONFIG_ACTION_READ_CURRENT};
constexpr PageIdentity kIoUnitPage11{MPI_PAGE_TYPE_IO_UNIT, 0, 11, 48, MPI_CONFIG_ACTION_READ_CURRENT};
constexpr PageIdentity kIoUnitPage12{MPI_PAGE_TYPE_IO_UNIT, 0, 12, 88, MPI_CONFIG_ACTION_READ_CURRENT};
constexpr PageIdentity kSasIoUnitPage0{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_SAS_IO_UNIT, 0, 36,
                                       MPI_CONFIG_ACTION_READ_CURRENT};
constexpr PageIdentity kSasIoUnitPage1{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_SAS_IO_UNIT, 1, 32,
                                       MPI_CONFIG_ACTION_READ_CURRENT};
constexpr PageIdentity kPcieIoUnitPage0{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_PCIE_IO_UNIT, 0, 36,
                                        MPI_CONFIG_ACTION_READ_CURRENT};
constexpr PageIdentity kPcieIoUnitPage1{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_PCIE_IO_UNIT, 1, 32,
                                        MPI_CONFIG_ACTION_READ_CURRENT};
constexpr PageIdentity kSasPhyPage0{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_SAS_PHY, 0, 32,
                                    MPI_CONFIG_ACTION_READ_CURRENT};
constexpr PageIdentity kSasPhyPage1{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_SAS_PHY, 1, 28,
                                    MPI_CONFIG_ACTION_READ_CURRENT};
constexpr PageIdentity kExtMfgPage49{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_EXT_MANUFACTURING, 49, 16,
                                     MPI_CONFIG_ACTION_READ_CURRENT};
constexpr PageIdentity kEkmHelperPage{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_EKM_HELPER, 0, 16,
                                      MPI_CONFIG_ACTION_READ_CURRENT};
constexpr PageIdentity kSecurityPage0{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_SECURITY, 0, 4264,
                                      MPI_CONFIG_ACTION_READ_NVRAM};

// Reads one page into the caller's buffer, which may come back larger.
uint32_t readPage(uint32_t ctrlId, const PageIdentity& id, uint32_t pageAddress, uint8_t action,
                  uint8_t** page, bool handBackOnFailure = true, uint32_t* size = nullptr)
{
    ConfigPageRequest icp{};
    icp.ctrlId = ctrlId;
    icp.pData = *page;
    icp.dataLen = id.nominal;
    icp.request.header.pageType = id.type;
    icp.request.header.pageNumber = id.number;
    icp.request.extPageType = id.extType;
    icp.request.pageAddress = pageAddress;
    if (id.type == MPI_PAGE_TYPE_EXTENDED)
        icp.request.extPageLength = static_cast<uint16_t>(id.nominal / 4);
    else
        icp.request.header.pageLength = static_cast<uint8_t>(id.nominal / 4);
    uint32_t status = GetConfigPage(&icp, action);
    if (status == HL_SUCCESS || handBackOnFailure)
        *page = icp.pData;
    if (size)
        *size = status == HL_SUCCESS ? icp.dataLen : 0;
    return status;
}

MpiIoctl factsIoctl(uint32_t ctrlId, MpiFactsRequest* request, void* reply, uint32_t replySize)
{
    MpiIoctl ioctl{};
    ioctl.ctrlId = ctrlId;
    ioctl.pMessageFrame = request;
    ioctl.messageFrameSize = sizeof *request;
    ioctl.pReplyFrame = reply;
    ioctl.replyFrameSize = replySize;
    return ioctl;
}

void logIocFacts(uint32_t ctrlId, const MpiIocFactsReply& r)
{
    const char* self = "GetIOCFacts";
    CHLDebug_Log(HL_LOG_INFO, "%s: *  IOC Facts Reply - MPI Adapter 0x%x", self, ctrlId);
    CHLDebug_Log(HL_LOG_INFO, "%s: \tFW Version          - 0x%x", self, r.fwVersion);
    CHLDebug_Log(HL_LOG_INFO, "%s: \tIOCRequestFrameSize - 0x%x", self, r.iocRequestFrameSize);
    CHLDebug_Log(HL_LOG_INFO, "%s: \tIOCMaxChainSegmentSize - 0x%x", self, r.iocMaxChainSegmentSize);
    CHLDebug_Log(HL_LOG_INFO, "%s: \tMaxInitiators       - 0x%x", self, r.maxInitiators);
    CHLDebug_Log(HL_LOG_INFO, "%s: \tMaxTargets          - 0x%x", self, r.maxTargets);
    CHLDebug_Log(HL_LOG_INFO, "%s: \tMaxSasExpanders     - 0x%x", self, r.maxSasExpanders);
    CHLDebug_Log(HL_LOG_INFO, "%s: \tMaxEnclosures       - 0x%x", self, r.maxEnclosures);
    CHLDebug_Log(HL_LOG_INFO, "%s: \tHighPriorityCredit  - 0x%x", self, r.highPriorityCredit);
    CHLDebug_Log(HL_LOG_INFO, "%s: \tReplyFrameSize      - 0x%x", self, r.replyFrameSize);
    CHLDebug_Log(HL_LOG_INFO, "%s: \tMaxDevHandle        - 0x%x", self, r.maxDevHandle);
    CHLDebug_Log(HL_LOG_INFO, "%s: \tMaxPersistentEntries - 0x%x", self, r.maxPersistentEntries);
}

}  // namespace

uint32_t HlReadPage(uint32_t ctrlId, const HlPageIdentity& id, uint32_t pageAddress, uint8_t** page,
                    bool handBackOnFailure, uint32_t* size)
{
    return readPage(ctrlId, id, pageAddress, id.action, page, handBackOnFailure, size);
}

uint32_t GetIOCFacts(uint32_t ctrlId, MpiIocFactsReply* reply)
{
    HL_LOG(HL_LOG_ENTRY, "%s: Entry");
    MpiFactsRequest request{};
    request.function = MPI_FUNCTION_IOC_FACTS;
    MpiIocFactsReply answer{};
    MpiIoctl ioctl = factsIoctl(ctrlId, &request, &answer, sizeof answer);
    uint32_t status = HlSendMpi(&ioctl, "GetIOCFacts");
    if (status == HL_SUCCESS) {
        *reply = answer;
        logIocFacts(ctrlId, answer);
    }
    HL_LOG(HL_LOG_ENTRY, "%s: Exit rval = 0x%x", status);
    return status;
}

uint32_t GetPortFacts(uint32_t ctrlId, MpiPortFactsReply* reply)
{
    MpiFactsRequest request{};
    request.function = MPI_FUNCTION_PORT_FACTS;
    MpiPortFactsReply answer{};
    MpiIoctl ioctl = factsIoctl(ctrlId, &request, &answer, sizeof answer);
    uint32_t status = HlSendMpi(&ioctl, "GetPortFacts");
    if (status == HL_SUCCESS)
        *reply = answer;
    return status;
}

uint32_t GetIOCPage0(uint32_t ctrlId, uint8_t** page)
{
    uint32_t status = readPage(ctrlId, kIocPage0, 0, kIocPage0.action, page);
    if (status != HL_SUCCESS)
        return status;
    const uint8_t* p = *page;
    HL_LOG(HL_LOG_INFO, "%s: *  IOC Page 0 Settings - MPI Adapter 0x%x", ctrlId);
    HL_LOG(HL_LOG_INFO, "%s: \tVendorID - 0x%X", fieldAt<uint16_t>(p, offsetof(MpiIocPage0, vendorId)));
    HL_LOG(HL_LOG_INFO, "%s: \tDeviceID - 0x%X", fieldAt<uint16_t>(p, offsetof(MpiIocPage0, deviceId)));
    HL_LOG(HL_LOG_INFO, "%s: \tRevisionID - 0x%X", p[offsetof(MpiIocPage0, revisionId)]);
    HL_LOG(HL_LOG_INFO, "%s: \tClassCode - 0x%X", fieldAt<uint32_t>(p, offsetof(MpiIocPage0, classCode)));
    HL_LOG(HL_LOG_INFO, "%s: \tSubsystemVendorID - 0x%X",
           fieldAt<uint16_t>(p, offsetof(MpiIocPage0, subsystemVendorId)));
    HL_LOG(HL_LOG_INFO, "%s: \tSubsystemID - 0x%X", fieldAt<uint16_t>(p, offsetof(MpiIocPage0, subsystemId)));
    return status;
}

uint32_t GetManufacturingPage0(uint32_t ctrlId, uint8_t** page)
{
    return readPage(ctrlId, kMfgPage0, 0, kMfgPage0.action, page);
}

uint32_t GetManufacturingPage5(uint32_t ctrlId, uint8_t** page)
{
    return readPage(ctrlId, kMfgPage5, 0, kMfgPage5.action, page);
}

uint32_t GetManufacturingPage7(uint32_t ctrlId, uint8_t** page, uint8_t action, uint32_t* pageSize)
{
    uint32_t size = 0;
    uint32_t status = readPage(ctrlId, kMfgPage7, 0, action, page, true, &size);
    if (pageSize)
        *pageSize = size;
    if (status != HL_SUCCESS || size < sizeof(MpiManufacturingPage7))
        return status;
    const uint8_t* p = *page;
    uint8_t phys = p[offsetof(MpiManufacturingPage7, numPhys)];
    HL_LOG(HL_LOG_INFO, "%s: \tFlags - 0x%x", fieldAt<uint32_t>(p, offsetof(MpiManufacturingPage7, flags)));
    HL_LOG(HL_LOG_INFO, "%s: \tEnclosureName - %.16s",
           reinterpret_cast<const char*>(p) + offsetof(MpiManufacturingPage7, enclosureName));
    HL_LOG(HL_LOG_INFO, "%s: \tNumPhys - %d", phys);
    for (uint32_t i = 0;
         i < phys && sizeof(MpiManufacturingPage7) + (i + 1) * sizeof(MpiManufacturing7Connector) <= size;
         ++i) {
        MpiManufacturing7Connector entry;
        std::memcpy(&entry, p + sizeof(MpiManufacturingPage7) + i * sizeof entry, sizeof entry);
        HL_LOG(HL_LOG_INFO,
               "%s: \tPinout - 0x%x Connector - %.16s Location - 0x%x ReceptacleID - 0x%x Slot - 0x%x",
               entry.pinout, entry.connector, entry.location, entry.receptacleId, entry.slot);
    }
    return status;
}

uint32_t GetManufacturingPage9(uint32_t ctrlId, uint8_t** page)
{
    return readPage(ctrlId, kMfgPage9, 0, kMfgPage9.action, page);
}

uint32_t GetManufacturingPage30(uint32_t ctrlId, uint8_t** page)
{
    return readPage(ctrlId, kMfgPage30, 0, kMfgPage30.action, page);
}

uint32_t GetIoUnitPage0(uint32_t ctrlId, uint8_t** page)
{
    return readPage(ctrlId, kIoUnitPage0, 0, kIoUnitPage0.action, page);
}

uint32_t GetIoUnitPage7(uint32_t ctrlId, uint8_t** page)
{
    return readPage(ctrlId, kIoUnitPage7, 0, kIoUnitPage7.action, page);
}

uint32_t GetIoUnitPage11(uint32_t ctrlId, uint8_t** page)
{
    return readPage(ctrlId, kIoUnitPage11, 0, kIoUnitPage11.action, page);
}

uint32_t GetIoUnitPage12(uint32_t ctrlId, uint8_t** page)
{
    return readPage(ctrlId, kIoUnitPage12, 0, kIoUnitPage12.action, page);
}

uint32_t GetSasIOUnitPage0(const DevSel* address, uint8_t** page)
{
    uint32_t status = readPage(address->ctrlId, kSasIoUnitPage0, 0, kSasIoUnitPage0.action, page);
    if (status != HL_SUCCESS) {
        HL_LOG(HL_LOG_ERROR, "%s: Error getting SAS IO UNIT Page 0: 0x%x", status);
        return status;
    }
    HL_LOG(HL_LOG_INFO, "%s: \tNumPhys - %d", (*page)[offsetof(MpiSasIoUnitPage0, numPhys)]);
    return status;
}

uint32_t GetSasIOUnitPage1(const DevSel* address, uint8_t** page)
{
    return readPage(address->ctrlId, kSasIoUnitPage1, 0, kSasIoUnitPage1.action, page);
}

uint32_t GetPcieIOUnitPage0(const DevSel* address, uint8_t** page)
{
    uint32_t status = readPage(address->ctrlId, kPcieIoUnitPage0, 0, kPcieIoUnitPage0.action, page, false);
    if (status != HL_SUCCESS) {
        HL_LOG(HL_LOG_ERROR, "%s: Error getting SAS IO UNIT Page 0: 0x%x", status);
        return status;
    }
    HL_LOG(HL_LOG_INFO, "%s: \tNumPhys - 0x%x", (*page)[offsetof(MpiPcieIoUnitPage0, numPhys)]);
    return status;
}

uint32_t GetPcieIOUnitPage1(const DevSel* address, uint8_t** page)
{
    return readPage(address->ctrlId, kPcieIoUnitPage1, 0, kPcieIoUnitPage1.action, page, false);
}

uint32_t GetSASPhyPage0(const DevSel* address, uint8_t** page)
{
    return readPage(address->ctrlId, kSasPhyPage0, address->phyNumber, kSasPhyPage0.action, page);
}

uint32_t GetSASPhyPage1(const DevSel* address, uint8_t** page)
{
    return readPage(address->ctrlId, kSasPhyPage1, address->phyNumber, kSasPhyPage1.action, page);
}

uint32_t GetIOCExtMfgPage49(uint32_t ctrlId, uint8_t** page)
{
    uint32_t status = readPage(ctrlId, kExtMfgPage49, 0, kExtMfgPage49.action, page);
    if (status == HL_SUCCESS)
        HL_LOG(HL_LOG_INFO, "%s: Flags 0x%x",
               fieldAt<uint32_t>(*page, offsetof(MpiExtManufacturingPage49, flags)));
    return status;
}

uint32_t GetEKMHelperExtendedPage(uint32_t ctrlId, uint8_t** page, uint8_t pageNumber)
{
    PageIdentity id = kEkmHelperPage;
    id.number = pageNumber;
    uint32_t status = readPage(ctrlId, id, 0, id.action, page);
    if (status == HL_SUCCESS)
        CHLDebug_DumpBuffer(HL_LOG_DUMP, "PtrIOCEKMHelperPg0: ", *page, HL_EKM_HELPER_PAGE_SIZE);
    return status;
}

uint32_t GetSecurityPage0(uint32_t ctrlId, uint8_t** page, uint8_t slotGroup, uint8_t slot)
{
    uint32_t address = 0x10000000u | uint32_t{slotGroup} << 8 | slot;
    return readPage(ctrlId, kSecurityPage0, address, kSecurityPage0.action, page);
}

uint32_t SetIOUnitPage1(const DevSel* address, uint8_t* page)
{
    HL_LOG(HL_LOG_ENTRY, "%s: Entry ReportDeviceMissingDelay: 0x%x IODeviceMissingDelay: 0x%x",
           page[offsetof(MpiSasIoUnitPage1, reportDeviceMissingDelay)],
           page[offsetof(MpiSasIoUnitPage1, ioDeviceMissingDelay)]);
    if (page[offsetof(MpiSasIoUnitPage1, reportDeviceMissingDelay)] == 0)
        page[offsetof(MpiSasIoUnitPage1, reportDeviceMissingDelay)] = 60;
    if (page[offsetof(MpiSasIoUnitPage1, ioDeviceMissingDelay)] == 0)
        page[offsetof(MpiSasIoUnitPage1, ioDeviceMissingDelay)] = 25;
    ConfigPageRequest icp{};
    icp.ctrlId = address->ctrlId;
    icp.request.header.pageType = MPI_PAGE_TYPE_EXTENDED;
    icp.request.header.pageNumber = 1;
    icp.request.extPageType = MPI_EXT_PAGE_SAS_IO_UNIT;
    uint32_t status = GetConfigPageSize(&icp);
    uint8_t attribute = icp.request.header.pageType & MPI_PAGE_ATTR_MASK;
    if (status == HL_SUCCESS &&
        (attribute == MPI_PAGE_ATTR_CHANGEABLE || attribute == MPI_PAGE_ATTR_PERSISTENT)) {
        std::memcpy(page + offsetof(MpiExtPageHeader, extPageLength), &icp.request.extPageLength,
                    sizeof icp.request.extPageLength);
        page[offsetof(MpiExtPageHeader, extPageType)] = MPI_EXT_PAGE_SAS_IO_UNIT;
        icp.pData = page;
        icp.dataLen = HL_SAS_IO_UNIT_PAGE1_SIZE;
        status = WriteConfigPage(&icp, MPI_CONFIG_ACTION_WRITE_CURRENT);
    }
    HL_LOG(HL_LOG_ENTRY, "%s: Exit rval: 0x%X", status);
    return status;
}

namespace {

struct StatusText {
    uint16_t code;
    const char* text;
};

const StatusText kIocStatusTexts[] = {
    {0x00, "Success"},
    {0x01, "Invalid Function"},
    {0x02, "IOC Busy"},
    {0x03, "Invalid SGL"},
    {0x04, "Internal Error"},
    {0x06, "Insufficient Resources"},
    {0x07, "Invalid Field"},
    {0x08, "Invalid State"},
    {0x09, "Operational State Not Supported"},
    {0x0A, "Insufficient Power"},
    {0x20, "Invalid Action"},
    {0x21, "Invalid Type"},
    {0x22, "Invalid Page"},
    {0x23, "Invalid Data"},
    {0x24, "No Defaults"},
    {0x25, "Can't Commit"},
    {0x40, "Recovered Error"},
    {0x42, "Invalid Bus"},
    {0x43, "Device Not There"},
    {0x44, "Data Overrun"},
    {0x45, "Data Underrun"},
    {0x46, "I/O Data Error"},
    {0x47, "Protocol Error"},
    {0x48, "Task Terminated"},
    {0x49, "Residual Mismatch"},
    {0x4A, "Task Management Failed"},
    {0x4B, "IOC Terminated"},
    {0x4C, "Externally Terminated"},
    {0xA0, "Diagnostic Buffer Released"},
};

// Stepping names by PCI device id group, for revision ids 0 to 3.
struct ChipGroup {
    uint16_t firstId;
    uint16_t lastId;
    const char* names[4];
};

const ChipGroup kChipGroups[] = {
    {0x00AA, 0x00AF, {"A0", "A1", "B0", "B1"}},
    {0x00D0, 0x00D2, {"A0", "B0", "C0", "C1"}},
    {0x00E1, 0x00E2, {"A0", "A1", "B0", "C0"}},
    {0x00E5, 0x00E6, {"A0", "A1", "B0", "C0"}},
};

}  // namespace

const char* IOCStatusToString(uint32_t masked)
{
    for (const StatusText& entry : kIocStatusTexts)
        if (entry.code == masked)
            return entry.text;
    return "";
}

uint32_t GetChipName(uint16_t deviceId, uint8_t revisionId, char* name)
{
    char text[6] = "xx";
    for (const ChipGroup& group : kChipGroups)
        if (deviceId >= group.firstId && deviceId <= group.lastId && revisionId < 4)
            std::memcpy(text, group.names[revisionId], 2);
    if (std::memcmp(text, "xx", 2) == 0)
        std::snprintf(text, sizeof text, "X%x", revisionId);
    std::memcpy(name, text, 2);
    return HL_SUCCESS;
}
