// The MPI configuration pages of the HBA request layer: the descriptor
// pass-through, header-then-page reads, the manufacturing, SAS IO unit and
// PCIe IO unit pages, the host trace buffer settings and the Ethernet page.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "records/mpi/MpiDevicePages.h"
#include "records/mpi/MpiPages.h"

using namespace it_request;

namespace {

constexpr uint8_t kDirection = 3;
constexpr uint8_t kDirectionGeneric = 2;
constexpr uint8_t kExtSasIoUnit = 16;
constexpr uint8_t kExtPcieIoUnit = 27;
constexpr uint8_t kSasIoUnit0Version = 5;
constexpr uint8_t kSasIoUnit1Version = 9;
constexpr uint8_t kMfgPage11 = 11;
constexpr uint8_t kBiosPage = 2;
constexpr size_t kHtbPageBytes = sizeof(MpiManufacturingPage11);
constexpr size_t kHtbDecrement = offsetof(MpiManufacturingPage11, hostTraceBufferDecrementSizeKB);
constexpr size_t kHtbMaximum = offsetof(MpiManufacturingPage11, hostTraceBufferMaxSizeKB);
constexpr size_t kHtbMinimum = offsetof(MpiManufacturingPage11, hostTraceBufferMinSizeKB);

int sendPage(uint8_t kind, uint32_t ctrlId, PageRequest& request, uint8_t direction = kDirection,
             uint32_t opcode = ZR_DCMD_SAS_CONFIG_PAGE, uint8_t parameter = 1)
{
    return sendDescriptor(kind, ctrlId, opcode, direction, request.data(), request.size(), parameter);
}

// Copies up to want page bytes out; a page the library answered shorter
// leaves the rest as the caller had it.
void copyPage(PageRequest& request, uint8_t* out, size_t want)
{
    size_t held = request.size() - PageRequest::kHead;
    std::memcpy(out, request.page(), std::min(want, held));
}

// SAS or PCIe IO unit page 0: header, then the current page into a copy of
// 4 x the extended length that the caller owns.
int ioUnitPage0(Controller* controller, uint8_t** page, uint8_t extType, uint8_t version, const char* name)
{
    debugLog(3, "Entering ITUtils::%s", name);
    if (!page)
        return -1;
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    ITUtils::getKindAndCtrlId(controller, &kind, &ctrlId);
    PageRequest header(67);
    header.set(kHeaderAction, kExtended, extType, 0, 4, 0, version, 0);
    int rc = sendPage(kind, ctrlId, header);
    if (rc != 0) {
        debugLog(3, "ITUtils::%s Getting extended page length failed:%d", name, rc);
        return -1;
    }
    uint16_t length = header.extLength();
    PageRequest read(4u * length + PageRequest::kHead);
    auto* copy = new uint8_t[4u * length + PageRequest::kHead]();
    read.set(kReadCurrent, kExtended, extType, 0, static_cast<uint8_t>(length), 0, version, 1);
    rc = sendPage(kind, ctrlId, read);
    if (rc != 0) {
        delete[] copy;
        *page = nullptr;
        return rc;
    }
    copyPage(read, copy, 4u * length);
    *page = copy;
    debugLog(3, "Exiting ITUtils::%s", name);
    return 0;
}

// PCIe IO unit page 1: the header, then the current page.
int pcieIoUnitPage1Header(uint8_t kind, uint32_t ctrlId, const char* name, uint16_t* length)
{
    PageRequest header(63);
    header.set(kHeaderAction, kExtended, kExtPcieIoUnit, 1, 4, 0, 0, 0);
    debugLog(3, "ITUtils::%s sizeof(MPI26_CONFIG_PAGE_PIOUNIT_1):%d", name, 32);
    int rc = sendPage(kind, ctrlId, header);
    if (rc != 0) {
        debugLog(3, "ITUtils::%s Getting extended page length failed:%d", name, rc);
        return -1;
    }
    *length = header.extLength();
    debugLog(3, "ITUtils::%s Getting page success, pSasCfgPage->pageLength:%d", name,
             header.bytes[PageRequest::kLength]);
    debugLog(3, "ITUtils::%s hdr.ExtPageLength:%ld", name, static_cast<long>(*length));
    return 0;
}

// Manufacturing page 11: the header, then the NVRAM copy.
int readHtbPage(uint8_t kind, uint32_t ctrlId, PageRequest* read, const char* name, const char* readFailure)
{
    PageRequest header(123);
    header.set(kHeaderAction, kManufacturing, 0, kMfgPage11, 4, 0, 0, 1);
    int rc = sendPage(kind, ctrlId, header);
    if (rc != 0) {
        debugLog(3, "ITUtils::%s failed in reading the header information retCode=%d", name, rc);
        return -1;
    }
    uint8_t length = header.headerLength();
    *read = PageRequest(4u * length + PageRequest::kHead);
    read->set(kReadNvram, kManufacturing, 0, kMfgPage11, length, 0, 0, 1);
    rc = sendPage(kind, ctrlId, *read);
    if (rc != 0)
        debugLog(3, readFailure, rc);
    return rc;
}

}  // namespace

int ITUtils::GetConfigPageByPagenum(uint8_t kind, uint32_t ctrlId, uint8_t pageType, uint8_t extPageType,
                                    uint8_t pageNumber, uint8_t** page, uint16_t* size, uint32_t address)
{
    debugLog(3, "Entering ITUtils::GetConfigPageByPagenum pageType=%d extPageType=%d pageNum=%d", pageType,
             extPageType, pageNumber);
    const bool extended = pageType == kExtended;
    const uint8_t extType = extended ? extPageType : 0;
    PageRequest header(67);
    header.set(kHeaderAction, pageType, extType, pageNumber, 4, 0, 0, 0, address);
    if (sendPage(kind, ctrlId, header, kDirectionGeneric) != 0)
        return -1;
    const uint16_t bytes =
        static_cast<uint16_t>(extended ? 4u * header.extLength() : 4u * header.headerLength());
    if (size)
        *size = bytes;
    debugLog(
        3,
        "ITUtils::GetConfigPageByPagenum  pageType=%d, extPageType=%d pageNum=%d, pageSize=%d extPageLen=%d "
        "pagelen=%d address=%lx \n",
        pageType, extType, pageNumber, bytes, header.extLength(), header.headerLength(),
        static_cast<unsigned long>(address));
    PageRequest read(size_t{bytes} + PageRequest::kHead);
    if (extended)
        read.set(kReadCurrent, pageType, extType, pageNumber, 0, static_cast<uint16_t>(bytes / 4), 0, 1,
                 address);
    else
        read.set(kReadCurrent, pageType, 0, pageNumber, static_cast<uint8_t>(bytes / 4), 0, 0, 1, address);
    int rc = sendPage(kind, ctrlId, read, kDirectionGeneric);
    if (rc != 0)
        return rc;
    auto* copy = new uint8_t[bytes ? bytes : 1]();
    std::memcpy(copy, read.page(), bytes);
    if (page)
        *page = copy;
    else
        delete[] copy;
    debugLog(3, "Exiting ITUtils::GetConfigPageByPagenum pageNum=%d, pageSize=%d", pageNumber, bytes);
    return 0;
}

// The length byte counts 4-byte words: the 76 bytes of the page are 19.
int ITUtils::GetManufacturingPage0(uint8_t kind, uint32_t ctrlId, uint8_t* out)
{
    debugLog(3, "Entering ITUtils::GetManufacturingPage0");
    PageRequest read(107);
    read.set(kReadNvram, kManufacturing, 0, 0, kMfgPage0Size / 4, 0, 0, 1);
    int rc = sendPage(kind, ctrlId, read);
    if (rc != 0)
        return rc;
    if (out)
        copyPage(read, out, kMfgPage0Size);
    debugLog(3, "Exiting ITUtils::GetManufacturingPage0");
    return 0;
}

// Asked with its length in words: 30 for the 120 bytes.
int ITUtils::getBiosPage2(uint8_t kind, uint32_t ctrlId, uint8_t* out)
{
    PageRequest read(PageRequest::kHead + kBiosPage2Size);
    read.set(kReadCurrent, kBiosPage, 0, 2, kBiosPage2Size / 4, 0, 0, 1);
    int rc = sendPage(kind, ctrlId, read);
    if (rc == 0 && out)
        copyPage(read, out, kBiosPage2Size);
    return rc;
}

int ITUtils::getIocPage8(uint8_t kind, uint32_t ctrlId, uint8_t* out)
{
    constexpr uint8_t kIocPage = 1;
    PageRequest read(PageRequest::kHead + kIocPage8Size);
    read.set(kReadCurrent, kIocPage, 0, 8, kIocPage8Size / 4, 0, 0, 1);
    int rc = sendPage(kind, ctrlId, read);
    if (rc == 0 && out)
        copyPage(read, out, kIocPage8Size);
    return rc;
}

int ITUtils::GetManufacturingPage5(uint8_t kind, uint32_t ctrlId, uint8_t* out)
{
    debugLog(3, "Entering ITUtils::GetManufacturingPage5");
    PageRequest header(63);
    header.set(kHeaderAction, kManufacturing, 0, 5, 4, 0, 0, 1);
    if (sendPage(kind, ctrlId, header) != 0)
        return -1;
    uint8_t length = header.headerLength();
    PageRequest read(4u * length + PageRequest::kHead);
    read.set(kReadNvram, kManufacturing, 0, 5, length, 0, 0, 1);
    int rc = sendPage(kind, ctrlId, read);
    if (rc != 0)
        return rc;
    if (out)
        copyPage(read, out, kMfgPage5Size);
    debugLog(3, "Exiting ITUtils::GetManufacturingPage5");
    return 0;
}

int ITUtils::GetSasIoUnit1(uint8_t kind, uint32_t ctrlId, uint8_t* out, uint32_t size)
{
    debugLog(3, "Entering ITUtils::GetSasIoUnit1");
    PageRequest header(63);
    header.set(kHeaderAction, kExtended, kExtSasIoUnit, 1, 4, 0, kSasIoUnit1Version, 1);
    if (sendPage(kind, ctrlId, header) != 0)
        return -1;
    auto length = static_cast<uint8_t>(header.extLength() & 0xFF);
    PageRequest read(4u * length + PageRequest::kHead);
    read.set(kReadNvram, kExtended, kExtSasIoUnit, 1, length, 0, kSasIoUnit1Version, 1);
    int rc = sendPage(kind, ctrlId, read);
    if (rc != 0)
        return rc;
    if (out)
        copyPage(read, out, size);
    debugLog(3, "Exiting ITUtils::GetSasIoUnit1");
    return 0;
}

int ITUtils::GetSasIoUnitPage0(Controller* controller, uint8_t** page)
{
    return ioUnitPage0(controller, page, kExtSasIoUnit, kSasIoUnit0Version, "GetSasIoUnitPage0");
}

int ITUtils::GetPcieIoUnitPage0(Controller* controller, uint8_t** page)
{
    return ioUnitPage0(controller, page, kExtPcieIoUnit, 0, "GetPcieIoUnitPage0");
}

int ITUtils::getPcieIoUnitPage1(uint8_t kind, uint32_t ctrlId, uint8_t** page, PageCopy copy)
{
    debugLog(3, "Entering ITUtils::getPcieIoUnitPage1");
    if (!page)
        return -1;
    uint16_t length = 0;
    if (pcieIoUnitPage1Header(kind, ctrlId, "getPcieIoUnitPage1", &length) != 0)
        return -1;
    const size_t bytes = 4u * length + PageRequest::kHead;
    debugLog(3, "ITUtils::getPcieIoUnitPage1 - pageLength:%d, dataLen:%ld", length, static_cast<long>(bytes));
    // The caller's page holds at least the 32 bytes it reads.
    *page = new uint8_t[std::max(bytes, size_t{kPcieIoUnitPage1Size})]();
    PageRequest read(bytes);
    read.set(copy == PageCopy::Nvram ? kReadNvram : kReadCurrent, kExtended, kExtPcieIoUnit, 1,
             static_cast<uint8_t>(length), 0, 0, 1);
    int rc = sendPage(kind, ctrlId, read);
    if (rc != 0)
        return rc;
    debugLog(3, " ITCtPhyCp::getPcieIoUnitPage1 active reagion, dataLen:%d  pSasCfgPage1->pageLength:%d \n",
             static_cast<int>(bytes), read.bytes[PageRequest::kLength]);
    copyPage(read, *page, kPcieIoUnitPage1Size);
    debugLog(3, "Exiting ITCtPhyCp::getPcieIoUnitPage1");
    return 0;
}

int ITUtils::setPcieIoUnitPage1(uint8_t kind, uint32_t ctrlId, uint8_t** page)
{
    debugLog(3, "Entering ITUtils::setPcieIoUnitPage1");
    if (!page || !*page)
        return -1;
    debugLog(3, "ITUtils::setPcieIoUnitPage1 *PtrPcieIoUnitPg1->ControlFlags = 0x%02x",
             get<uint16_t>(*page + offsetof(MpiPcieIoUnitPage1, controlFlags)));
    uint16_t length = 0;
    if (pcieIoUnitPage1Header(kind, ctrlId, "setPcieIoUnitPage1", &length) != 0)
        return -1;
    const size_t bytes = 4u * length + PageRequest::kHead;
    debugLog(3, "ITUtils::setPcieIoUnitPage1 - pageLength:%d, dataLen:%ld", length, static_cast<long>(bytes));
    // The bytes past the caller's are the NVRAM copy's: the current copy's
    // would undo what an earlier write left for the next reset.
    PageRequest request(bytes);
    request.set(kReadNvram, kExtended, kExtPcieIoUnit, 1, static_cast<uint8_t>(length), 0, 0, 1);
    int rc = sendPage(kind, ctrlId, request);
    if (rc != 0)
        return rc;
    debugLog(3, " ITCtPhyCp::setPcieIoUnitPage1 write on NVMe reagion, dataLen:%d  pageLength:%d \n",
             static_cast<int>(bytes), length);
    std::memcpy(request.page(), *page, std::min<size_t>(kPcieIoUnitPage1Size, bytes - PageRequest::kHead));
    request.bytes[PageRequest::kAction] = kWriteNvram;
    rc = sendPage(kind, ctrlId, request);
    if (rc != 0)
        return rc;
    debugLog(3, "Exiting ITCtPhyCp::setPcieIoUnitPage1");
    return 0;
}

int ITUtils::getHTBInfo(uint8_t kind, uint32_t ctrlId, uint32_t* maxSize, uint32_t* minSize,
                        uint32_t* decSize)
{
    debugLog(3, "Entering ITUtils::getHTBInfo");
    PageRequest read(0);
    int rc = readHtbPage(kind, ctrlId, &read, "getHTBInfo",
                         "ITUtils::getHTBInfo failed in reading the HTB information retCode=%d");
    if (rc != 0)
        return rc;
    uint8_t page[kHtbPageBytes] = {};
    copyPage(read, page, sizeof page);
    if (maxSize)
        *maxSize = get<uint16_t>(page + kHtbMaximum);
    if (minSize)
        *minSize = get<uint16_t>(page + kHtbMinimum);
    if (decSize)
        *decSize = page[kHtbDecrement];
    debugLog(3, "Exiting ITUtils::getHTBInfo maxSize=%ld minSize=%ld decSize=%ld",
             static_cast<long>(get<uint16_t>(page + kHtbMaximum)),
             static_cast<long>(get<uint16_t>(page + kHtbMinimum)), static_cast<long>(page[kHtbDecrement]));
    return 0;
}

int ITUtils::setHTBInfo(uint8_t kind, uint32_t ctrlId, uint32_t maxSize, uint32_t minSize, uint32_t decSize)
{
    debugLog(3, "Entering ITUtils::SetHTBInfo");
    PageRequest request(0);
    int rc = readHtbPage(kind, ctrlId, &request, "setHTBInfo",
                         "ITUtils::setHTBInfo failed in setting the HTB information retCode=%d");
    if (rc != 0)
        return rc;
    // A page too short for the three fields is not written.
    if (request.size() < PageRequest::kHead + kHtbMinimum + sizeof(uint16_t))
        return -1;
    uint8_t* page = request.page();
    put<uint16_t>(page + kHtbMaximum, static_cast<uint16_t>(maxSize));
    put<uint16_t>(page + kHtbMinimum, static_cast<uint16_t>(minSize));
    page[kHtbDecrement] = static_cast<uint8_t>(decSize);
    request.bytes[PageRequest::kAction] = kWriteNvram;
    return sendPage(kind, ctrlId, request);
}

int ITUtils::printEthernetInfo(const uint8_t* page)
{
    if (!page)
        return 1;
    const auto ethernet = get<MpiEthernetPage0>(page);
    // Screen text beside a JSON result goes to standard error.
    FILE* out = noticeStream();
    char host[sizeof ethernet.hostName + 1] = {};
    std::memcpy(host, ethernet.hostName, sizeof ethernet.hostName);
    std::fprintf(out, "\tHostName                           : %s\n", host);
    std::fprintf(out, "\tNumber of Ethernet interfaces      : 0x%x\n", ethernet.numInterfaces);
    std::fprintf(out, "\tEthernet Status                    : ");
    if (!(ethernet.status & MPI_ETHERNET0_STATUS_ENABLED)) {
        std::fprintf(out, "Disabled\n");
        std::fprintf(out, "\n");
        return 1;
    }
    std::fprintf(out, "Enabled\n");
    std::fprintf(out, "\tMedia State                        : ");
    std::fprintf(out, "%s",
                 ethernet.mediaState & MPI_ETHERNET0_MEDIA_FULL_DUPLEX ? "Full Duplex, " : "Half Duplex, ");
    static const char* const kSpeeds[] = {"Not Connected", "Connected at 10 Mb/s", "Connected at 100 Mb/s",
                                          "Connected at 1 Gb/s"};
    const unsigned speed = ethernet.mediaState & MPI_ETHERNET0_MEDIA_SPEED_MASK;
    std::fprintf(out, "%s\n", speed < std::size(kSpeeds) ? kSpeeds[speed] : "Not Connected");
    // The address's bytes from the last.
    std::fprintf(out, "\tMAC Address                        : ");
    for (size_t i = sizeof ethernet.macAddress; i-- > 0;)
        std::fprintf(out, i ? "%02x:" : "%02x\n", ethernet.macAddress[i]);
    struct Address {
        size_t at;
        const char* six;
        const char* four;
    };
    static const Address kAddresses[] = {
        {offsetof(MpiEthernetPage0, ipAddress),
         "\tIP Address                         : %04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x\n",
         "\tIP Address                         : %d.%d.%d.%d\n"},
        {offsetof(MpiEthernetPage0, subnetMask),
         "\tSubnet Mask                        : %04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x\n",
         "\tSubnet Mask                        : %d.%d.%d.%d\n"},
        {offsetof(MpiEthernetPage0, gatewayIpAddress),
         "\tGateway IP Address                 : %04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x\n",
         "\tGateway IP Address                 : %d.%d.%d.%d\n"},
        {offsetof(MpiEthernetPage0, dns1IpAddress),
         "\tDNS1 Address                       : %04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x\n",
         "\tDNS1 Address                       : %d.%d.%d.%d\n"},
        {offsetof(MpiEthernetPage0, dns2IpAddress),
         "\tDNS2 Address                       : %04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x\n",
         "\tDNS2 Address                       : %d.%d.%d.%d\n"},
        {offsetof(MpiEthernetPage0, dhcpIpAddress),
         "\tDHCP Address                       : %4x:%4x:%4x:%4x:%4x:%4x:%4x:%4x\n",
         "\tDHCP Address                       : %d.%d.%d.%d\n"},
    };
    const bool six = (ethernet.status & MPI_ETHERNET0_STATUS_IPV6) != 0;
    for (const Address& a : kAddresses) {
        const auto w = get<std::array<uint32_t, 4>>(page + a.at);
        if (six)
            std::fprintf(out, a.six, w[3] >> 16, w[3] & 0xFFFF, w[2] >> 16, w[2] & 0xFFFF, w[1] >> 16,
                         w[1] & 0xFFFF, w[0] >> 16, w[0] & 0xFFFF);
        else
            std::fprintf(out, a.four, w[0] >> 24, w[0] >> 16 & 0xFF, w[0] >> 8 & 0xFF, w[0] & 0xFF);
    }
    std::fprintf(out, "\n");
    return 1;
}
