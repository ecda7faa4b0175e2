#include "sim/it/MpiEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "records/RecordBytes.h"
#include "records/mpi/MpiDeviceMessages.h"
#include "records/mpi/MpiFlash.h"
#include "records/mpi/MpiMessages.h"
#include "records/mpi/MpiSecurityTool.h"
#include "sim/it/DeviceChanges.h"
#include "sim/it/DeviceRequests.h"
#include "sim/it/FlashImages.h"
#include "sim/it/FlashRequests.h"
#include "sim/it/ItEvents.h"
#include "sim/it/MpiCall.h"
#include "sim/it/PsocBoot.h"
#include "sim/it/SecurityTool.h"
#include "sim/shared/Faults.h"
#include "sim/shared/Garbage.h"
#include "sim/shared/JsonValues.h"

namespace sim::it {

namespace {

constexpr uint16_t kInternalError = 0x0004;
constexpr uint8_t kPartNumberSelector[4] = {0xE1, 0x01, 0x60, 0x00};
constexpr uint8_t kVersionSelector[4] = {0xE2, 0x01, 0x60, 0x00};

void status(MpiCall& call, uint16_t iocStatus, uint32_t logInfo = 0)
{
    MpiDefaultReply answer{};
    answer.function = call.outcome.function;
    reply(call, answer, iocStatus, logInfo);
}

void iocFacts(MpiCall& call)
{
    const Adapter& a = call.adapter;
    MpiIocFactsReply r{};
    r.msgVersion = static_cast<uint16_t>(a.iocFact("msgVersion", 0x0206));
    r.msgLength = sizeof r / 4;
    r.function = MPI_FUNCTION_IOC_FACTS;
    r.headerVersion = static_cast<uint16_t>(a.iocFact("headerVersion", 0x2A00));
    r.iocNumber = static_cast<uint8_t>(a.iocNumber());
    r.iocExceptions = static_cast<uint16_t>(a.iocFact("iocExceptions", 0));
    r.maxChainDepth = static_cast<uint8_t>(a.iocFact("maxChainDepth", 128));
    r.whoInit = static_cast<uint8_t>(a.iocFact("whoInit", 4));
    r.numberOfPorts = static_cast<uint8_t>(a.iocFact("numberOfPorts", 1));
    r.maxMsixVectors = static_cast<uint8_t>(a.iocFact("maxMsixVectors", 96));
    r.requestCredit = static_cast<uint16_t>(a.iocFact("requestCredit", 9856));
    r.productId = static_cast<uint16_t>(a.iocFact("productId", 0x2221));
    r.iocCapabilities = static_cast<uint32_t>(a.iocFact("iocCapabilities", 0x38));
    r.fwVersion = static_cast<uint32_t>(a.iocFact("fwVersion", a.firmwareVersion()));
    r.iocRequestFrameSize = static_cast<uint16_t>(a.iocFact("iocRequestFrameSize", 32));
    r.iocMaxChainSegmentSize = static_cast<uint16_t>(a.iocFact("iocMaxChainSegmentSize", 8));
    r.maxInitiators = static_cast<uint16_t>(a.iocFact("maxInitiators", 32));
    r.maxTargets = static_cast<uint16_t>(a.iocFact("maxTargets", 1024));
    r.maxSasExpanders = static_cast<uint16_t>(a.iocFact("maxSasExpanders", 64));
    r.maxEnclosures = static_cast<uint16_t>(a.iocFact("maxEnclosures", 65));
    r.protocolFlags = static_cast<uint16_t>(a.iocFact("protocolFlags", 2));
    r.highPriorityCredit = static_cast<uint16_t>(a.iocFact("highPriorityCredit", 104));
    r.maxReplyDescriptorPostQueueDepth =
        static_cast<uint16_t>(a.iocFact("maxReplyDescriptorPostQueueDepth", 65504));
    r.replyFrameSize = static_cast<uint8_t>(a.iocFact("replyFrameSize", 32));
    r.maxVolumes = static_cast<uint8_t>(a.iocFact("maxVolumes", 0));
    r.maxDevHandle = static_cast<uint16_t>(a.iocFact("maxDevHandle", 1106));
    r.maxPersistentEntries = static_cast<uint16_t>(a.iocFact("maxPersistentEntries", 128));
    r.minDevHandle = static_cast<uint16_t>(a.iocFact("minDevHandle", 9));
    reply(call, r, 0);
}

void portFacts(MpiCall& call)
{
    MpiPortFactsReply r{};
    r.msgLength = sizeof r / 4;
    r.function = MPI_FUNCTION_PORT_FACTS;
    r.portType = call.adapter.portType();
    r.maxPostedCmdBuffers = 128;
    reply(call, r, 0);
}

bool writable(uint8_t attribute)
{
    return attribute == MPI_PAGE_ATTR_CHANGEABLE || attribute == MPI_PAGE_ATTR_PERSISTENT;
}

// The written bytes replace the copy's body; its header stays the page's.
void overwrite(const MpiCall& call, const PageId& id, std::vector<uint8_t>* copy)
{
    size_t head = id.extended() ? sizeof(MpiExtPageHeader) : sizeof(MpiPageHeader);
    size_t n = std::min<size_t>(call.request.dataWriteSize, copy->size());
    if (call.request.dataWrite && n > head)
        std::copy(call.request.dataWrite + head, call.request.dataWrite + n,
                  copy->begin() + static_cast<long>(head));
}

void config(MpiCall& call, const MpiConfigRequest& frame, Page page)
{
    const PageId& id = call.outcome.page;
    const std::vector<uint8_t>* answer = &page.current;
    bool store = false;
    switch (frame.action) {
    case MPI_CONFIG_ACTION_PAGE_HEADER:
    case MPI_CONFIG_ACTION_READ_CURRENT:
        break;
    case MPI_CONFIG_ACTION_READ_NVRAM:
        answer = &page.nvram;
        break;
    case MPI_CONFIG_ACTION_READ_DEFAULT:
        answer = &page.defaults;
        break;
    case MPI_CONFIG_ACTION_PAGE_DEFAULT:
        // The current copy goes back to the defaults.
        page.current = page.defaults;
        store = true;
        break;
    case MPI_CONFIG_ACTION_WRITE_CURRENT:
    case MPI_CONFIG_ACTION_WRITE_NVRAM:
        if (!writable(page.attribute)) {
            status(call, MPI_IOCSTATUS_CONFIG_INVALID_ACTION);
            return;
        }
        // A persistent page keeps two copies: an NVRAM write waits for the
        // next reset, a current write lasts until it. Other pages have one.
        if (page.attribute != MPI_PAGE_ATTR_PERSISTENT || frame.action == MPI_CONFIG_ACTION_WRITE_CURRENT)
            overwrite(call, id, &page.current);
        if (frame.action == MPI_CONFIG_ACTION_WRITE_NVRAM)
            overwrite(call, id, &page.nvram);
        store = true;
        break;
    default:
        status(call, MPI_IOCSTATUS_CONFIG_INVALID_ACTION);
        return;
    }
    if (store) {
        if (id.extended() && id.extType == MPI_EXT_PAGE_LOG && id.number == 0)
            storeLogPage0(call.adapter, page.current);
        else
            storePage(call.adapter, id, page);
        if (frame.action == MPI_CONFIG_ACTION_WRITE_NVRAM && page.attribute == MPI_PAGE_ATTR_PERSISTENT)
            mirrorNvramKeys(call.adapter, id, page.nvram);
        // The PHYs run as the current copy of SAS IO Unit Page 1 says.
        if (frame.action == MPI_CONFIG_ACTION_WRITE_CURRENT && id.extended() &&
            id.extType == MPI_EXT_PAGE_SAS_IO_UNIT && id.number == 1) {
            applyPhyFlags(call.adapter, page.current);
            reportTopology(call.adapter, call.state);
        }
        call.state.markDirty();
    }
    bool reads =
        frame.action == MPI_CONFIG_ACTION_READ_CURRENT || frame.action == MPI_CONFIG_ACTION_READ_NVRAM ||
        frame.action == MPI_CONFIG_ACTION_READ_DEFAULT || frame.action == MPI_CONFIG_ACTION_PAGE_DEFAULT;
    if (reads && call.request.dataRead)
        std::memcpy(call.request.dataRead, answer->data(),
                    std::min<size_t>(answer->size(), call.request.dataReadSize));
    MpiConfigReply r{};
    r.action = frame.action;
    r.msgLength = sizeof r / 4;
    r.function = MPI_FUNCTION_CONFIG;
    std::memcpy(&r.header, answer->data(), sizeof r.header);
    if (id.extended()) {
        MpiExtPageHeader ext;
        std::memcpy(&ext, answer->data(), sizeof ext);
        r.extPageLength = ext.extPageLength;
        r.extPageType = ext.extPageType;
    }
    reply(call, r, 0);
}

void fwUpload(MpiCall& call, const MpiFwUploadRequest& frame)
{
    char detail[64];
    std::snprintf(detail, sizeof detail, " image=%u offset=0x%X size=0x%X", frame.imageType,
                  frame.imageOffset, frame.imageSize);
    call.outcome.detail = detail;
    std::vector<uint8_t> piece;
    uint32_t wanted = std::min(frame.imageSize, call.request.dataReadSize);
    std::optional<uint32_t> size =
        readFlashImage(call.adapter, call.state, frame.imageType, frame.imageOffset, wanted, &piece);
    MpiFwUploadReply r{};
    r.imageType = frame.imageType;
    r.msgLength = sizeof r / 4;
    r.function = MPI_FUNCTION_FW_UPLOAD;
    if (!size || (frame.imageSize > 0 && frame.imageOffset >= *size)) {
        r.actualImageSize = size.value_or(0);
        reply(call, r, MPI_IOCSTATUS_INVALID_FIELD);
        return;
    }
    if (call.request.dataRead && wanted) {
        std::memset(call.request.dataRead, 0, wanted);
        std::memcpy(call.request.dataRead, piece.data(), piece.size());
    }
    r.actualImageSize = *size;
    reply(call, r, 0);
}

void toolBox(MpiCall& call, const MpiIstwiRequest& frame)
{
    if (frame.tool == MPI_TOOLBOX_SECURITY) {
        securityTool(call);
        return;
    }
    if (frame.tool == MPI_TOOLBOX_CLEAN) {
        toolBoxClean(call);
        return;
    }
    if (frame.tool != MPI_TOOLBOX_ISTWI) {
        status(call, MPI_IOCSTATUS_INVALID_FUNCTION);
        return;
    }
    if (psocBootRequest(call, frame))
        return;
    if (frame.action == MPI_ISTWI_READ && call.request.dataRead) {
        std::vector<uint8_t> bytes(8, 0);
        std::vector<uint8_t> psoc = call.adapter.psoc();
        bool psocSelector = std::memcmp(frame.deviceSelector, kPartNumberSelector, 4) == 0 ||
                            std::memcmp(frame.deviceSelector, kVersionSelector, 4) == 0;
        if (psocSelector && !psoc.empty())
            bytes = psoc;
        uint32_t n = std::min<uint32_t>(frame.rxDataLength, call.request.dataReadSize);
        std::memset(call.request.dataRead, 0, n);
        std::memcpy(call.request.dataRead, bytes.data(), std::min<size_t>(n, bytes.size()));
    }
    status(call, 0);
}

// Broken firmware: the reply and the data read back are pseudo-random
// bytes, under an IOCStatus of success.
void answerGarbage(MpiCall& call, uint64_t seed)
{
    const MpiRequest& r = call.request;
    uint64_t state = garbageStream(seed);
    if (r.dataRead)
        fillGarbage(r.dataRead, r.dataReadSize, &state);
    if (r.sense)
        fillGarbage(r.sense, r.senseSize, &state);
    if (!r.reply || r.replySize < sizeof(MpiDefaultReply)) {
        call.outcome.replied = false;
        return;
    }
    fillGarbage(r.reply, std::min<uint32_t>(r.replySize, MPI_CONFIG_REPLY_FRAME_SIZE), &state);
    uint16_t success = 0;
    std::memcpy(r.reply + offsetof(MpiDefaultReply, iocStatus), &success, sizeof success);
    call.outcome.iocStatus = 0;
}

// A fault in place of the answer: an IOCStatus, no reply at all, or
// garbage.
bool faulted(MpiCall& call)
{
    const MpiOutcome& o = call.outcome;
    std::string page = o.config ? o.page.text() : std::string();
    std::optional<uint64_t> action;
    if (o.config)
        action = o.action;
    auto fault = takeFault(call.state, "mpi",
                           {{"adapter", call.adapter.name()},
                            {"function", o.function},
                            {"page", std::nullopt, o.config ? page.c_str() : nullptr},
                            {"action", action},
                            {"handle", o.handle},
                            {"operation", o.operation}});
    if (!fault)
        return false;
    if (fault->value("noReply", false)) {
        call.outcome.replied = false;
        return true;
    }
    if (fault->contains("garbage")) {
        answerGarbage(call, numberAt(*fault, "garbage", 0));
        return true;
    }
    status(call, numberAt<uint16_t>(*fault, "iocStatus", kInternalError),
           numberAt<uint32_t>(*fault, "iocLogInfo", 0));
    return true;
}

}  // namespace

MpiOutcome executeMpi(const Adapter& adapter, StateFile& state, const MpiRequest& request)
{
    MpiOutcome outcome;
    MpiCall call{adapter, state, request, outcome};
    if (!request.frame || request.frameSize < sizeof(MpiRequestHeader)) {
        status(call, MPI_IOCSTATUS_INVALID_FUNCTION);
        return outcome;
    }
    const auto head = recordAt<MpiRequestHeader>(request.frame);
    outcome.function = head.function;
    MpiConfigRequest configFrame{};
    if (outcome.function == MPI_FUNCTION_CONFIG && frameAs(call.request, &configFrame) &&
        request.frameSize >= sizeof configFrame) {
        outcome.config = true;
        outcome.action = configFrame.action;
        uint8_t type = configFrame.header.pageType & MPI_PAGE_TYPE_MASK;
        outcome.page = {type, type == MPI_PAGE_TYPE_EXTENDED ? configFrame.extPageType : uint8_t{0},
                        configFrame.header.pageNumber, configFrame.pageAddress};
    }
    if (outcome.function == MPI_FUNCTION_SAS_IO_UNIT_CONTROL)
        outcome.operation = frameOf<MpiSasIoUnitControlRequest>(request).operation;
    else if (outcome.function != MPI_FUNCTION_CONFIG && outcome.function != MPI_FUNCTION_SMP_PASSTHROUGH &&
             outcome.function != MPI_FUNCTION_TOOLBOX && outcome.function != MPI_FUNCTION_FW_UPLOAD &&
             outcome.function != MPI_FUNCTION_FW_DOWNLOAD)
        outcome.handle = head.devHandle;
    describeDeviceRequest(request, &outcome);
    if (faulted(call))
        return outcome;
    switch (outcome.function) {
    case MPI_FUNCTION_IOC_FACTS:
        iocFacts(call);
        break;
    case MPI_FUNCTION_PORT_FACTS:
        portFacts(call);
        break;
    case MPI_FUNCTION_CONFIG: {
        bool header = configFrame.action == MPI_CONFIG_ACTION_PAGE_HEADER;
        std::optional<Page> page = outcome.config ? findPage(adapter, outcome.page, header) : std::nullopt;
        // An empty slot's page has a header; reading it is refused.
        if (uint16_t refused = outcome.config && !header ? securityPageRefusal(adapter, outcome.page) : 0)
            status(call, refused);
        else if (!page)
            status(call, MPI_IOCSTATUS_CONFIG_INVALID_PAGE);
        else
            config(call, configFrame, *page);
        break;
    }
    case MPI_FUNCTION_FW_UPLOAD: {
        MpiFwUploadRequest frame{};
        frameAs(call.request, &frame);
        fwUpload(call, frame);
        break;
    }
    case MPI_FUNCTION_FW_DOWNLOAD:
        fwDownload(call);
        break;
    case MPI_FUNCTION_TOOLBOX: {
        MpiIstwiRequest frame{};
        frameAs(call.request, &frame);
        toolBox(call, frame);
        break;
    }
    default:
        if (!executeDeviceRequest(adapter, state, request, &outcome))
            status(call, MPI_IOCSTATUS_INVALID_FUNCTION);
        break;
    }
    return outcome;
}

}  // namespace sim::it
