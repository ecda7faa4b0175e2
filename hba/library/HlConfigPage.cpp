#include "hba/library/HlConfigPage.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hba/library/HlDebug.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlReadCache.h"
#include "hba/library/HlSystem.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrSasConfigPage.h"

namespace {

bool isExtended(const MpiConfigRequest& request)
{
    return (request.header.pageType & MPI_PAGE_TYPE_MASK) == MPI_PAGE_TYPE_EXTENDED;
}

// The cache cell of a page, or null outside the cache.
uint16_t* cacheCell(const MpiConfigRequest& request)
{
    unsigned row = isExtended(request) ? request.extPageType : request.header.pageType & MPI_PAGE_TYPE_MASK;
    unsigned column = request.header.pageNumber;
    if (row >= HL_PAGE_CACHE_TYPES || column >= HL_PAGE_CACHE_NUMBERS)
        return nullptr;
    return &gHLSystemIT.pageSize[row][column];
}

bool isLogPage0(const MpiConfigRequest& request)
{
    return isExtended(request) && request.extPageType == MPI_EXT_PAGE_LOG && request.header.pageNumber == 0;
}

// The request image as the Config message of one action.
MpiConfigRequest frameOf(const ConfigPageRequest* icp, uint8_t action)
{
    MpiConfigRequest frame = icp->request;
    frame.action = action;
    frame.function = MPI_FUNCTION_CONFIG;
    frame.vpId = 0;
    frame.vfId = 0;
    return frame;
}

MpiIoctl configIoctl(ConfigPageRequest* icp, MpiConfigRequest* frame, uint8_t* reply)
{
    MpiIoctl ioctl{};
    ioctl.ctrlId = icp->ctrlId;
    ioctl.pMessageFrame = frame;
    ioctl.messageFrameSize = sizeof *frame;
    ioctl.pReplyFrame = reply;
    ioctl.replyFrameSize = MPI_CONFIG_REPLY_FRAME_SIZE;
    return ioctl;
}

MpiConfigReply replyOf(const uint8_t* reply)
{
    MpiConfigReply r;
    std::memcpy(&r, reply, sizeof r);
    return r;
}

bool readAction(uint8_t action)
{
    switch (action) {
    case MPI_CONFIG_ACTION_PAGE_HEADER:
    case MPI_CONFIG_ACTION_READ_CURRENT:
    case MPI_CONFIG_ACTION_PAGE_DEFAULT:
    case MPI_CONFIG_ACTION_READ_DEFAULT:
    case MPI_CONFIG_ACTION_READ_NVRAM:
        return true;
    default:
        return false;
    }
}

// A page whose own header claims more than was read is taken as long as
// what was read, so that no reader of the page goes past its bytes.
void boundOwnLength(ConfigPageRequest* icp, bool extended)
{
    uint8_t* p = icp->pData;
    uint32_t words = icp->dataLen / 4;
    if (extended) {
        if (icp->dataLen < sizeof(MpiExtPageHeader))
            return;
        uint16_t own;
        std::memcpy(&own, p + offsetof(MpiExtPageHeader, extPageLength), sizeof own);
        if (own > words) {
            own = static_cast<uint16_t>(std::min<uint32_t>(words, UINT16_MAX));
            std::memcpy(p + offsetof(MpiExtPageHeader, extPageLength), &own, sizeof own);
        }
    } else if (icp->dataLen >= sizeof(MpiPageHeader)) {
        auto own = recordAt<MpiPageHeader>(p);
        if (own.pageLength > words) {
            own.pageLength = static_cast<uint8_t>(words);
            putRecord(p, own);
        }
    }
}

uint32_t askPageSize(ConfigPageRequest* icp)
{
    MpiConfigRequest frame = frameOf(icp, MPI_CONFIG_ACTION_PAGE_HEADER);
    uint8_t reply[MPI_CONFIG_REPLY_FRAME_SIZE] = {};
    MpiIoctl ioctl = configIoctl(icp, &frame, reply);
    uint32_t status = HlSendMpi(&ioctl, "GetConfigPageSize");
    if (status != HL_SUCCESS)
        return status;
    MpiConfigReply answer = replyOf(reply);
    uint16_t masked = answer.iocStatus & MPI_IOCSTATUS_MASK;
    if (masked != 0) {
        HL_LOG(HL_LOG_ERROR, "%s: Error: maskedIOCStatus = 0x%x", masked);
        return hlIocStatus(masked);
    }
    // The header of a page other than the one asked for is a broken answer:
    // nothing read or written after it may rest on it.
    const MpiPageHeader& asked = icp->request.header;
    bool extendedAsked = (asked.pageType & MPI_PAGE_TYPE_MASK) == MPI_PAGE_TYPE_EXTENDED;
    if ((answer.header.pageType & MPI_PAGE_TYPE_MASK) != (asked.pageType & MPI_PAGE_TYPE_MASK) ||
        answer.header.pageNumber != asked.pageNumber ||
        (extendedAsked && answer.extPageType != icp->request.extPageType)) {
        HL_LOG(HL_LOG_ERROR, "%s: Error: header of page type 0x%x number 0x%x for type 0x%x number 0x%x",
               answer.header.pageType, answer.header.pageNumber, asked.pageType, asked.pageNumber);
        return hlIocStatus(MPI_IOCSTATUS_CONFIG_INVALID_PAGE);
    }
    icp->request.header = answer.header;
    if ((answer.header.pageType & MPI_PAGE_TYPE_MASK) == MPI_PAGE_TYPE_EXTENDED) {
        icp->dataLen = uint32_t{answer.extPageLength} * 4;
        icp->request.extPageLength = answer.extPageLength;
        HL_LOG(HL_LOG_INFO, "%s: dataLen = 0x%x or 0x%x, extpagelen = 0x%x or 0x%x", icp->dataLen,
               icp->dataLen, answer.extPageLength, answer.extPageLength);
    } else {
        icp->dataLen = uint32_t{answer.header.pageLength} * 4;
        HL_LOG(HL_LOG_INFO, "%s: dataLen = 0x%x or 0x%x pagelen = 0x%x or 0x%x", icp->dataLen, icp->dataLen,
               answer.header.pageLength, answer.header.pageLength);
    }
    return HL_SUCCESS;
}

uint32_t readPage(ConfigPageRequest* icp, uint8_t action)
{
    uint32_t offered = icp->dataLen;
    // As asked: the size step takes the header the firmware answers.
    bool extended = isExtended(icp->request);
    uint16_t* cached = cacheCell(icp->request);
    if (!cached || *cached == 0 || isLogPage0(icp->request)) {
        uint32_t status = GetConfigPageSize(icp);
        if (status != HL_SUCCESS)
            return status;
        if (cached)
            *cached = static_cast<uint16_t>(std::min<uint32_t>(icp->dataLen, UINT16_MAX));
    } else {
        icp->dataLen = *cached;
        if (isExtended(icp->request))
            icp->request.extPageLength = static_cast<uint16_t>(icp->dataLen / 4);
        else
            icp->request.header.pageLength = static_cast<uint8_t>(icp->dataLen / 4);
    }
    std::vector<uint8_t> data(icp->dataLen);
    if (!readAction(action)) {
        HL_LOG(HL_LOG_ERROR, "%s: Invalid Action requested (0x%x) ", action);
        return HL_ERR_INVALID_PARAMETER;
    }
    MpiConfigRequest frame = frameOf(icp, action);
    uint8_t reply[MPI_CONFIG_REPLY_FRAME_SIZE] = {};
    MpiIoctl ioctl = configIoctl(icp, &frame, reply);
    ioctl.pDataRead = data.data();
    ioctl.dataReadSize = icp->dataLen;
    uint8_t pageType = icp->request.header.pageType;
    uint8_t pageNumber = icp->request.header.pageNumber;
    uint32_t status = HlSendMpi(&ioctl, "GetConfigPage");
    if (status != HL_SUCCESS) {
        HL_LOG(HL_LOG_ERROR, "%s: SendMpiIoctl failed with rval = 0x%x and errno = 0x%x", status, errno);
        HL_LOG(
            HL_LOG_ERROR,
            "%s: Failed to get configuration page: pageType 0x%x, pageNumber 0x%x, dataLen 0x%x, rval 0x%x",
            pageType, pageNumber, icp->dataLen, status);
        return status;
    }
    MpiConfigReply answer = replyOf(reply);
    uint16_t masked = answer.iocStatus & MPI_IOCSTATUS_MASK;
    if (masked != 0) {
        HL_LOG(HL_LOG_ERROR, "%s: IOCLogInfo = 0x%x, masked IOCLogInfo = 0x%x", answer.iocLogInfo,
               answer.iocLogInfo & 0xFFFFF);
        status = masked == MPI_IOCSTATUS_CONFIG_INVALID_ACTION &&
                         (answer.iocLogInfo & 0xFFFFF) == MPI_LOGINFO_NOT_READY
                     ? HL_ERR_CTRL_NOT_READY
                     : hlIocStatus(masked);
        HL_LOG(
            HL_LOG_ERROR,
            "%s: Failed to get configuration page: pageType 0x%x, pageNumber 0x%x, dataLen 0x%x, rval 0x%x",
            pageType, pageNumber, icp->dataLen, status);
        return status;
    }
    if (icp->dataLen > offered) {
        auto* larger = static_cast<uint8_t*>(std::realloc(icp->pData, icp->dataLen));
        if (!larger) {
            icp->dataLen = offered;
            HL_LOG(HL_LOG_ERROR, "%s: [tmp] Memory alloc failed");
            return HL_ERR_NO_MEMORY;
        }
        icp->pData = larger;
    }
    if (icp->dataLen)
        std::memcpy(icp->pData, data.data(), icp->dataLen);
    boundOwnLength(icp, extended);
    HL_LOG(HL_LOG_INFO,
           "%s: Successfully obtained configuration page: pageType 0x%x, pageNumber 0x%x, dataLen 0x%x, rval "
           "0x%x",
           pageType, pageNumber, icp->dataLen, HL_SUCCESS);
    return HL_SUCCESS;
}

// A page's header and answer are kept for the next reader of the same
// address, except the firmware log's, which grows while the library reads.
bool keptPage(const MpiConfigRequest& request) { return !isLogPage0(request); }

// The page as its caller asks for it, before the header request fills in
// the learned version and length. The attribute bits of the type are the
// answer's, not the address's; a header request answers the page's
// version whatever version it names.
HlReadKey pageKey(const ConfigPageRequest& icp, uint8_t action)
{
    const MpiConfigRequest& r = icp.request;
    HlReadKey key(HlReadKind::ConfigPage, icp.ctrlId);
    auto type = static_cast<uint8_t>(r.header.pageType & MPI_PAGE_TYPE_MASK);
    key.add(action).add(type).add(r.header.pageNumber).add(r.extPageType).add(r.pageAddress);
    if (action != MPI_CONFIG_ACTION_PAGE_HEADER)
        key.add(r.header.pageVersion);
    return key;
}

// What a read leaves behind: the request image with the learned header,
// the page's size and, for a page read, its bytes.
std::vector<uint8_t> keptImage(const ConfigPageRequest& icp, bool withData)
{
    std::vector<uint8_t> image(sizeof icp.request + sizeof icp.dataLen + (withData ? icp.dataLen : 0));
    std::memcpy(image.data(), &icp.request, sizeof icp.request);
    std::memcpy(image.data() + sizeof icp.request, &icp.dataLen, sizeof icp.dataLen);
    if (withData && icp.dataLen)
        std::memcpy(image.data() + sizeof icp.request + sizeof icp.dataLen, icp.pData, icp.dataLen);
    return image;
}

// The kept image back into the caller's record, the page's bytes into its
// buffer, grown as a read from the firmware grows it.
uint32_t served(ConfigPageRequest* icp, const std::vector<uint8_t>& image, bool withData)
{
    constexpr size_t head = sizeof icp->request + sizeof icp->dataLen;
    uint32_t size = 0;
    std::memcpy(&size, image.data() + sizeof icp->request, sizeof size);
    if (withData && size > icp->dataLen) {
        auto* larger = static_cast<uint8_t*>(std::realloc(icp->pData, size));
        if (!larger) {
            HL_LOG(HL_LOG_ERROR, "%s: [tmp] Memory alloc failed");
            return HL_ERR_NO_MEMORY;
        }
        icp->pData = larger;
    }
    std::memcpy(&icp->request, image.data(), sizeof icp->request);
    icp->dataLen = size;
    if (withData && size)
        std::memcpy(icp->pData, image.data() + head, size);
    return HL_SUCCESS;
}

// The kept answer under the key, else the firmware's by ask(), kept when good.
template <typename Ask>
uint32_t keptOrAsked(ConfigPageRequest* icp, const HlReadKey& key, bool withData, Ask ask)
{
    std::vector<uint8_t> kept;
    uint64_t generation = 0;
    if (HlReadCacheFind(key, &kept, &generation))
        return served(icp, kept, withData);
    uint32_t status = ask();
    if (status == HL_SUCCESS) {
        std::vector<uint8_t> image = keptImage(*icp, withData);
        HlReadCacheKeep(key, image.data(), image.size(), generation);
    }
    return status;
}

}  // namespace

uint32_t GetConfigPageSize(ConfigPageRequest* icp)
{
    if (!keptPage(icp->request))
        return askPageSize(icp);
    return keptOrAsked(icp, pageKey(*icp, MPI_CONFIG_ACTION_PAGE_HEADER), false,
                       [icp] { return askPageSize(icp); });
}

uint32_t GetConfigPage(ConfigPageRequest* icp, uint8_t action)
{
    // The header and default actions are not reads of a page's bytes.
    bool keep = keptPage(icp->request) && action != MPI_CONFIG_ACTION_PAGE_HEADER &&
                action != MPI_CONFIG_ACTION_PAGE_DEFAULT && readAction(action);
    if (!keep)
        return readPage(icp, action);
    return keptOrAsked(icp, pageKey(*icp, action), true, [icp, action] { return readPage(icp, action); });
}

uint32_t WriteConfigPage(ConfigPageRequest* icp, uint8_t action)
{
    std::vector<uint8_t> data(icp->pData, icp->pData + icp->dataLen);
    MpiConfigRequest frame = icp->request;
    frame.action = action;
    frame.function = MPI_FUNCTION_CONFIG;
    uint8_t reply[MPI_CONFIG_REPLY_FRAME_SIZE] = {};
    MpiIoctl ioctl = configIoctl(icp, &frame, reply);
    ioctl.pDataWrite = data.data();
    ioctl.dataWriteSize = icp->dataLen;
    ioctl.direction = 1;
    uint32_t status = HlSendMpi(&ioctl, "WriteConfigPage");
    uint16_t masked = HlReplyIocStatus(reply);
    if (status == HL_SUCCESS && masked == 0) {
        HL_LOG(HL_LOG_ENTRY, "%s: Exit: rval 0x%x", status);
        return HL_SUCCESS;
    }
    if (status == HL_SUCCESS)
        status = hlIocStatus(masked);
    HL_LOG(HL_LOG_ERROR,
           "%s: Failed to write configuration page: pageType 0x%x, pageNumber 0x%x, dataLen 0x%x, rval 0x%x",
           icp->request.header.pageType, icp->request.header.pageNumber, icp->dataLen, status);
    return status;
}

namespace {

// The page record of a configuration-page DCMD, in the caller's buffer.
struct SasConfigCall {
    uint8_t* record;
    // Bytes of the record behind its head: the most any copy may touch.
    uint32_t room;
    ZR_SAS_CONFIG_PAGE head;
};

bool recordExtended(const ZR_SAS_CONFIG_PAGE& head)
{
    return (head.pageType & MPI_PAGE_TYPE_MASK) == MPI_PAGE_TYPE_EXTENDED;
}

// The learned length goes back into the record, and (for the processors
// that read it there) the learned page header into its data.
void writeBackHeader(SasConfigCall& call, const ConfigPageRequest& icp, bool header)
{
    auto* record = reinterpret_cast<ZR_SAS_CONFIG_PAGE*>(call.record);
    if (recordExtended(call.head)) {
        uint16_t length = icp.request.extPageLength;
        std::memcpy(call.record + offsetof(ZR_SAS_CONFIG_PAGE, extPageLength), &length, sizeof length);
    } else {
        record->pageLength = icp.request.header.pageLength;
    }
    if (!header)
        return;
    MpiExtPageHeader learned{};
    learned.pageVersion = icp.request.header.pageVersion;
    learned.pageNumber = icp.request.header.pageNumber;
    learned.pageType = icp.request.header.pageType;
    learned.extPageLength = icp.request.extPageLength;
    learned.extPageType = icp.request.extPageType;
    uint8_t bytes[sizeof learned];
    std::memcpy(bytes, &learned, sizeof learned);
    if (!recordExtended(call.head))
        putRecord(bytes, icp.request.header);
    uint32_t size = recordExtended(call.head) ? sizeof(MpiExtPageHeader) : sizeof(MpiPageHeader);
    std::memcpy(call.record + kZrConfigPageHeaderSize, bytes, std::min(size, call.room));
}

uint32_t readModifyWrite(SasConfigCall& call, ConfigPageRequest& icp, uint32_t callerBytes, uint8_t readWith,
                         uint8_t writeWith, const char* label)
{
    uint32_t status = GetConfigPage(&icp, readWith);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetConfigPage failed. rval:0x%x", "GetSASConfigPageFunc", status);
        return status;
    }
    uint32_t count = std::min({callerBytes, icp.dataLen, call.room});
    std::memcpy(icp.pData, call.record + kZrConfigPageHeaderSize, count);
    icp.dataLen = count;
    CHLDebug_DumpBuffer(HL_LOG_DUMP, label, icp.pData, icp.dataLen);
    return WriteConfigPage(&icp, writeWith);
}

}  // namespace

uint32_t GetSASConfigPageFunc(LibCommand* plcp)
{
    if (!plcp || !plcp->data) {
        HL_LOG(HL_LOG_ERROR, "%s: Either [plcp] or [pData] is NULL");
        return HL_ERR_NULL_POINTER;
    }
    HlDcmdRecord descriptor;
    std::memcpy(&descriptor, plcp->data, sizeof descriptor);
    if (descriptor.dataLength < sizeof(ZR_SAS_CONFIG_PAGE)) {
        HL_LOG(HL_LOG_ERROR, "%s: dataTransferLength (0x%x) < ZR_SAS_CONFIG_PAGE (0x%x)",
               descriptor.dataLength, static_cast<unsigned>(sizeof(ZR_SAS_CONFIG_PAGE)));
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    uint64_t address = 0;
    std::memcpy(&address, static_cast<uint8_t*>(plcp->data) + offsetof(HlDcmdRecord, buffer), sizeof address);
    if (address == 0) {
        HL_LOG(HL_LOG_ERROR, "%s: [pSasCfgPage] is NULL");
        return HL_ERR_NULL_POINTER;
    }
    SasConfigCall call{reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address)),
                       descriptor.dataLength - kZrConfigPageHeaderSize,
                       {}};
    std::memcpy(&call.head, call.record, sizeof call.head);

    ConfigPageRequest icp{};
    icp.ctrlId = plcp->ctrlId;
    icp.request.header.pageType = call.head.pageType;
    icp.request.header.pageNumber = call.head.pageNumber;
    icp.request.extPageType = call.head.extPageType;
    icp.request.pageAddress = call.head.pageAddress;
    uint32_t status = GetConfigPageSize(&icp);
    if (status != HL_SUCCESS || icp.dataLen == 0) {
        HL_LOG(HL_LOG_ERROR,
               status != HL_SUCCESS ? "%s: Getting configuration page size failed. Page type =0x%x, Ext Page "
                                      "type =0x%x, Page number =0x%x"
                                    : "%s: Invalid configuration page requested. Page type =0x%x, Ext Page "
                                      "type =0x%x, Page number =0x%x",
               call.head.pageType, call.head.extPageType, call.head.pageNumber);
        return HL_ERR_CONFIG_PAGE;
    }
    uint32_t pageSize = icp.dataLen;
    icp.pData = static_cast<uint8_t*>(std::calloc(1, pageSize));
    if (!icp.pData) {
        HL_LOG(HL_LOG_ERROR, "%s: [ptrConfigPage] Memory alloc failed");
        return HL_ERR_NO_MEMORY;
    }
    uint32_t dwords = recordExtended(call.head) ? call.head.extPageLength : call.head.pageLength;
    if (dwords == 0)
        dwords = call.room / 4;
    uint32_t callerBytes = dwords * 4;

    switch (call.head.action) {
    case MPI_CONFIG_ACTION_PAGE_HEADER:
        HL_LOG(HL_LOG_INFO, "%s: Buffer Size (0x%x) actual page Size (0x%x) ", callerBytes, pageSize);
        status = GetConfigPageSize(&icp);
        if (status == HL_SUCCESS)
            writeBackHeader(call, icp, true);
        break;
    case MPI_CONFIG_ACTION_READ_CURRENT:
    case MPI_CONFIG_ACTION_READ_DEFAULT:
    case MPI_CONFIG_ACTION_READ_NVRAM:
        status = GetConfigPage(&icp, call.head.action);
        if (status == HL_SUCCESS) {
            writeBackHeader(call, icp, false);
            uint32_t count = std::min({icp.dataLen, callerBytes, call.room});
            std::memcpy(call.record + kZrConfigPageHeaderSize, icp.pData, count);
            CHLDebug_DumpBuffer(HL_LOG_DUMP, "ptrConfigPage =    ", icp.pData, icp.dataLen);
        } else {
            HL_LOG(HL_LOG_ERROR, "%s: GetConfigPage failed. rval:0x%x", status);
        }
        break;
    case MPI_CONFIG_ACTION_WRITE_CURRENT:
        status = readModifyWrite(call, icp, callerBytes, MPI_CONFIG_ACTION_READ_CURRENT,
                                 MPI_CONFIG_ACTION_WRITE_CURRENT,
                                 "MPI2_CONFIG_ACTION_PAGE_WRITE_CURRENT dump icp.dataLen");
        break;
    case MPI_CONFIG_ACTION_PAGE_DEFAULT:
        status = readModifyWrite(call, icp, callerBytes, MPI_CONFIG_ACTION_PAGE_DEFAULT,
                                 MPI_CONFIG_ACTION_PAGE_DEFAULT,
                                 "MPI2_CONFIG_ACTION_PAGE_DEFAULT dump icp.dataLen");
        break;
    case MPI_CONFIG_ACTION_WRITE_NVRAM:
        status = readModifyWrite(call, icp, callerBytes, MPI_CONFIG_ACTION_READ_NVRAM,
                                 MPI_CONFIG_ACTION_WRITE_NVRAM,
                                 "MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM dump icp.dataLen");
        break;
    default:
        status = HL_SUCCESS;
        break;
    }
    std::free(icp.pData);
    HL_LOG(HL_LOG_ENTRY, "%s: Exit rval 0x%x", status);
    return status;
}
