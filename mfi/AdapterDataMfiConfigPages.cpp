// Configuration pages of the controller's SAS core: a PHY's error counters
// in both request forms, a page's header or the whole page, and
// manufacturing page 8 read and written.
#include <cstring>

#include "base/DebugLog.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/ConfigPageRequest.h"
#include "records/mfi/ZrSasConfigPage.h"
#include "records/mpi/MpiMessages.h"

namespace {

// The request of SAS PHY page 1 of a PHY.
ConfigPageRequest phyPageRequest()
{
    ConfigPageRequest request;
    request.action = ZR_PAGE_ACTION_READ_CURRENT;
    request.extPageLength = kZrSasPhyPageExtLength;
    request.pageNumber = kZrSasPhyPage1Number;
    request.extPageType = ZR_EXT_PAGE_TYPE_SAS_PHY;
    request.pageType = ZR_PAGE_TYPE_EXTENDED;
    return request;
}

uint8_t readAction(uint8_t nvram) { return nvram ? ZR_PAGE_ACTION_READ_NVRAM : ZR_PAGE_ACTION_READ_CURRENT; }

// A request naming a page by its identity.
ConfigPageRequest namedPage(uint8_t action, uint32_t pageType, uint32_t extPageType, uint32_t pageNumber,
                            uint32_t pageAddress)
{
    ConfigPageRequest request;
    request.action = action;
    request.flags = 1;
    request.pageNumber = static_cast<uint8_t>(pageNumber);
    request.extPageType = static_cast<uint8_t>(extPageType);
    request.pageType = static_cast<uint8_t>(pageType);
    request.pageAddress = pageAddress;
    return request;
}

bool isManufacturingPage8(uint32_t pageType, uint32_t pageNumber)
{
    return pageType == ZR_PAGE_TYPE_MANUFACTURING && pageNumber == kZrMfgPage8Number;
}

// The request's page length has one byte.
constexpr uint32_t kMaxPageLength = 0xFF;

// The page bytes of a record, handed out in a new buffer.
uint8_t* pageCopy(const std::vector<uint8_t>& record, uint32_t bytes)
{
    auto* page = new uint8_t[bytes];
    std::memcpy(page, record.data() + kZrConfigPageHeaderSize, bytes);
    return page;
}

}  // namespace

int AdapterDataMfi::phyPage(const char* name, uint32_t phy, uint8_t* page, bool olderForm)
{
    debugLog(3, "Entering AdapterDataMfi::%s", name);
    if (!page)
        return -1;
    uint32_t count = 0;
    int rc = getPhyCount(&count);
    if (rc != 0)
        return rc;
    if (count == 0 || phy > count - 1)
        return -1;
    ConfigPageRequest request = phyPageRequest();
    if (olderForm) {
        // PHYs from 8 on are numbered within their group.
        if (phy > 7) {
            request.phyGroup = 1;
            phy -= 8;
        }
    } else {
        request.flags = 1;
    }
    request.pageAddress = phy;
    std::vector<uint8_t> record = request.record(kZrSasPhyPage1Size);
    rc = sendConfigPage(controller, ZR_DCMD_SAS_CONFIG_PAGE, record);
    if (rc == 0)
        std::memcpy(page, record.data() + kZrConfigPageHeaderSize, kZrSasPhyPage1Size);
    debugLog(3, "Exiting AdapterDataMfi::%s retCode = %d", name, rc);
    return rc;
}

int AdapterDataMfi::getConfigPageInfo(uint32_t phy, uint8_t* page)
{
    return phyPage("getConfigPageInfo", phy, page, true);
}

int AdapterDataMfi::getConfigPageInfoMPI2(uint32_t phy, uint8_t* page)
{
    return phyPage("getConfigPageInfoMPI2", phy, page, false);
}

int AdapterDataMfi::getConfigPageHeader(uint32_t pageType, uint32_t extPageType, uint32_t pageNumber,
                                        uint32_t pageAddress, uint32_t* header)
{
    debugLog(3, "Entering AdapterDataMfi::getConfigPageHeader");
    if (!header)
        return -1;
    ConfigPageRequest request =
        namedPage(ZR_PAGE_ACTION_HEADER, pageType, extPageType, pageNumber, pageAddress);
    request.extPageLength = kZrSasPhyPageExtLength;
    std::vector<uint8_t> record = request.record(sizeof(MpiPageHeader));
    int rc = sendConfigPage(controller, ZR_DCMD_SAS_CONFIG_PAGE, record);
    if (rc == 0)
        std::memcpy(header, record.data() + kZrConfigPageHeaderSize, sizeof *header);
    return rc;
}

// The page's header counts its length in 32-bit words: the record holds the
// whole page, and the caller gets all of it.
int AdapterDataMfi::getConfigPageGeneric(uint32_t pageType, uint32_t extPageType, uint32_t pageNumber,
                                         uint32_t pageAddress, uint8_t nvram, uint8_t** page,
                                         uint32_t* length)
{
    debugLog(3, "Entering AdapterDataMfi::getConfigPageGeneric");
    if (!page || !length)
        return -1;
    uint32_t word = 0;
    if (getConfigPageHeader(pageType, extPageType, pageNumber, pageAddress, &word) != 0)
        return -1;
    MpiPageHeader header;
    std::memcpy(&header, &word, sizeof header);
    uint32_t bytes = 4u * header.pageLength;
    if (bytes == 0)
        return -1;
    ConfigPageRequest request = namedPage(readAction(nvram), pageType, extPageType, pageNumber, pageAddress);
    request.extPageLength = kZrSasPhyPageExtLength;
    std::vector<uint8_t> record = request.record(bytes);
    int rc = sendConfigPage(controller, ZR_DCMD_SAS_CONFIG_PAGE, record);
    if (rc == 0) {
        *page = pageCopy(record, bytes);
        *length = bytes;
    }
    return rc;
}

// Manufacturing page 8 only: its size follows its entry count.
int AdapterDataMfi::readManufacturingPage(uint32_t pageType, uint32_t, uint32_t pageNumber,
                                          uint32_t pageAddress, uint8_t nvram, uint8_t** page,
                                          uint32_t* length)
{
    debugLog(3, "Entering AdapterDataMfi::readManufacturingPage");
    if (!page || !length || !isManufacturingPage8(pageType, pageNumber))
        return -1;
    ConfigPageRequest request = namedPage(readAction(nvram), pageType, 0, pageNumber, pageAddress);
    request.pageLength = kZrMfgPage8Size;
    std::vector<uint8_t> record = request.record(kZrMfgPage8Size);
    int rc = sendConfigPage(controller, ZR_DCMD_SAS_CONFIG_PAGE, record);
    if (rc != 0)
        return rc;
    uint8_t count = record[kZrConfigPageHeaderSize + kZrMfgPage8EntryCount];
    uint32_t bytes = zrMfgPage8Size(count);
    if (count > 1) {
        // A page longer than the request's length byte cannot be asked for
        // without cutting its length.
        if (bytes > kMaxPageLength) {
            debugLog(2, "AdapterDataMfi::readManufacturingPage page 8 counts %u entries", count);
            return -1;
        }
        request.pageLength = static_cast<uint8_t>(bytes);
        record = request.record(bytes);
        rc = sendConfigPage(controller, ZR_DCMD_SAS_CONFIG_PAGE, record);
        if (rc != 0)
            return rc;
    }
    *page = pageCopy(record, bytes);
    *length = bytes;
    return 0;
}

int AdapterDataMfi::writeManufacturingPage(uint32_t pageType, uint32_t extPageType, uint32_t pageNumber,
                                           uint32_t pageAddress, uint8_t nvram, uint8_t** page,
                                           uint32_t* length)
{
    debugLog(3, "Entering AdapterDataMfi::writeManufacturingPage");
    if (!page || !*page || !length || !isManufacturingPage8(pageType, pageNumber))
        return -1;
    if (*length == 0 || *length > kMaxPageLength)
        return -1;
    ConfigPageRequest request = namedPage(nvram ? ZR_PAGE_ACTION_WRITE_NVRAM : ZR_PAGE_ACTION_WRITE_CURRENT,
                                          pageType, extPageType, pageNumber, pageAddress);
    request.pageLength = static_cast<uint8_t>(*length);
    std::vector<uint8_t> record = request.record(*length);
    std::memcpy(record.data() + kZrConfigPageHeaderSize, *page, *length);
    return sendConfigPage(controller, ZR_DCMD_SAS_CONFIG_PAGE, record);
}
