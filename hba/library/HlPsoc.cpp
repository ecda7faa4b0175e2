/*
 * Sends Tool Box requests over the controller's two-wire bus and folds the driver's status and the
 * reply's IOCStatus into one library code. The transfers all end in sendIstwi: the channel
 * operations reach it through channelCall, which checks the caller's buffer, while the version and
 * part number reads call it directly with fixed 8-byte buffers. PsocOperation picks a channel
 * operation after a firmware check, and PsocGetPartNumber picks one of two reads by device id and
 * turns the bytes into decimal text. The bus is a shared resource: a reserve has to be paired with
 * a release.
 */
#include "hba/library/HlPsoc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Sleep.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlImages.h"
#include "hba/library/HlSystem.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlStatus.h"
#include "records/mpi/MpiMessages.h"
#include "records/mpi/PsocBoot.h"

namespace {

// A selector must be as long as the request's deviceSelector, because sendIstwi copies by the size
// of that field.
constexpr uint8_t kChannelSelector[4] = {0xE1, 0x01, 0x6E, 0x00};
constexpr uint8_t kVersionSelector[4] = {0xE2, 0x01, 0x60, 0x00};
constexpr uint8_t kPartNumberSelector[4] = {0xE1, 0x01, 0x60, 0x00};
constexpr unsigned kReadPauseMs = 50;
// Firmware up to this major number cannot reach the PSoC.
constexpr int kLastMajorWithoutPsoc = 23;

// The direction decides which length field of the frame is set, which ioctl buffer is attached and
// how large a frame is sent.
enum class Data { None, In, Out };

// Filled by position in brace lists, so reordering the fields silently changes the calls below.
// The pointers are borrowed for the length of the call.
struct IstwiCall {
    uint32_t ctrlId;
    uint8_t action;
    const uint8_t* selector;
    void* data;
    uint32_t length;
    Data direction;
    // The read of the part number looks at the reply's IOCStatus only.
    bool checkSentinel;
    const char* caller;
};

// Returns the driver's status when the request could not be sent, or HL_IOC_STATUS_FLAG plus the
// masked IOCStatus when it was delivered and refused. Callers can therefore tell the two failures
// apart.
uint32_t sendIstwi(const IstwiCall& call)
{
    if (!GetCtrl(call.ctrlId)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: pCtrl is NULL, ctrlId 0x%x", call.caller, call.ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    MpiIstwiRequest frame{};
    frame.tool = MPI_TOOLBOX_ISTWI;
    frame.function = MPI_FUNCTION_TOOLBOX;
    frame.msgFlags = 1;
    frame.action = call.action;
    // Just one of the two lengths is set; the other, and both for reserve and release, stay zero
    // from the initialisation above.
    if (call.direction == Data::Out)
        frame.txDataLength = static_cast<uint16_t>(call.length);
    if (call.direction == Data::In)
        frame.rxDataLength = static_cast<uint16_t>(call.length);
    std::memcpy(frame.deviceSelector, call.selector, sizeof frame.deviceSelector);
    uint8_t reply[MPI_TOOLBOX_REPLY_SIZE] = {};
    MpiIoctl ioctl{};
    ioctl.ctrlId = call.ctrlId;
    ioctl.pMessageFrame = &frame;
    ioctl.messageFrameSize = call.direction == Data::None ? sizeof frame : MPI_ISTWI_DATA_FRAME_SIZE;
    ioctl.pReplyFrame = reply;
    ioctl.replyFrameSize = sizeof reply;
    if (call.direction == Data::In) {
        ioctl.pDataRead = call.data;
        ioctl.dataReadSize = call.length;
    } else if (call.direction == Data::Out) {
        ioctl.pDataWrite = call.data;
        ioctl.dataWriteSize = call.length;
        ioctl.direction = 1;
    }
    uint32_t status;
    if (call.checkSentinel) {
        status = HlSendMpi(&ioctl, call.caller);
    } else {
        // The reply buffer starts zeroed, and a zero IOCStatus reads as success. The marker is
        // planted first so that a frame the native driver left untouched can be told from a good
        // answer.
        uint16_t noReply = MPI_IOCSTATUS_NO_REPLY;
        if (gHLSystemIT.nativeDriver)
            std::memcpy(reply + offsetof(MpiDefaultReply, iocStatus), &noReply, sizeof noReply);
        status = SendMpiIoctl(&ioctl);
    }
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: failed while programming PSOC", call.caller);
        return status;
    }
    uint16_t masked = HlReplyIocStatus(reply);
    if (masked != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: reqStatus == 1 : PSOC Programming failed, maskedIOCStatus=0x%x",
                     call.caller, masked);
        return HL_IOC_STATUS_FLAG + masked;
    }
    return HL_SUCCESS;
}

// Reserve and release need no buffer, so data and dataSize are checked just for transfers. They
// are still passed on, but sendIstwi ignores them when the direction is None.
uint32_t channelCall(LibCommand* plcp, uint8_t action, Data direction, const char* caller)
{
    if (!plcp) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: plcp was NULL", caller);
        return HL_ERR_NULL_POINTER;
    }
    if (direction != Data::None && (!plcp->data || plcp->dataSize == 0)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Either plcp or pData/dataSize was NULL", caller);
        return HL_ERR_NULL_POINTER;
    }
    if (direction == Data::In)
        sleepMilliseconds(kReadPauseMs);
    return sendIstwi(
        {plcp->ctrlId, action, kChannelSelector, plcp->data, plcp->dataSize, direction, true, caller});
}

// True when the firmware is new enough to reach the PSoC.
bool firmwareAllowsPsoc(uint32_t ctrlId)
{
    // A version that cannot be read or parsed counts as too old: HlFirmwareMajor gives -1, which
    // is below the limit. Major 23 is refused and major 24 is accepted.
    char version[32] = {};
    if (GetFirmwareVersion(ctrlId, version) != HL_SUCCESS)
        return false;
    return HlFirmwareMajor(version) > kLastMajorWithoutPsoc;
}

uint32_t operationOf(const LibCommand* plcp)
{
    return recordAt<LibParameterFields>(plcp->cmdFields).operation;
}

}  // namespace

int HlFirmwareMajor(const char* text)
{
    int major = 0;
    int minor = 0;
    int unit = 0;
    int dev = 0;
    if (!text || std::sscanf(text, "%d.%d.%d.%d", &major, &minor, &unit, &dev) != 4)
        return -1;
    return major;
}

bool HlPsocByVersionSelector(uint32_t pciDeviceId)
{
    return pciDeviceId == 0xAC || pciDeviceId == 0xAF || pciDeviceId == 0xD1;
}

uint32_t psocReserveChannel(LibCommand* plcp)
{
    return channelCall(plcp, MPI_ISTWI_RESERVE_BUS, Data::None, "psocReserveChannel");
}

uint32_t psocReleaseChannel(LibCommand* plcp)
{
    return channelCall(plcp, MPI_ISTWI_RELEASE_BUS, Data::None, "psocReleaseChannel");
}

uint32_t psocIstwiRead(LibCommand* plcp)
{
    return channelCall(plcp, MPI_ISTWI_READ, Data::In, "psocIstwiRead");
}

uint32_t psocIstwiWrite(LibCommand* plcp)
{
    return channelCall(plcp, MPI_ISTWI_WRITE, Data::Out, "psocIstwiWrite");
}

uint32_t PsocOperation(LibCommand* plcp)
{
    if (!plcp) {
        HL_LOG(HL_LOG_ERROR, "%s: plcp was NULL");
        return HL_ERR_NULL_POINTER;
    }
    if (!GetCtrl(plcp->ctrlId)) {
        HL_LOG(HL_LOG_ERROR, "%s: pCtrl is NULL, ctrlId 0x%x", plcp->ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    // Checked before the operation is looked at, so old firmware answers "not supported" even for
    // an operation number that is invalid.
    if (!firmwareAllowsPsoc(plcp->ctrlId)) {
        HL_LOG(HL_LOG_ERROR, "%s: PSOC Command not supported.");
        return HL_ERR_PSOC_NOT_SUPPORTED;
    }
    uint32_t operation = operationOf(plcp);
    switch (operation) {
    case 0:
        return psocReserveChannel(plcp);
    case 1:
        return psocReleaseChannel(plcp);
    case 2:
        return psocIstwiRead(plcp);
    case 3:
        return psocIstwiWrite(plcp);
    case 4:
        HL_LOG(HL_LOG_ERROR, "%s: Unsupported PSOC operation 0x%x", operation);
        return HL_ERR_INVALID_INPUT;
    default:
        HL_LOG(HL_LOG_ERROR, "%s: Invalid PSOC operation 0x%x", operation);
        return HL_ERR_INVALID_INPUT;
    }
}

// The read length is fixed, so version must have room for 8 bytes.
uint32_t psocReadVersion(uint32_t ctrlId, uint8_t* version)
{
    if (!GetCtrl(ctrlId)) {
        HL_LOG(HL_LOG_ERROR, "%s: pCtrl is NULL, ctrlId %d", ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    return sendIstwi(
        {ctrlId, MPI_ISTWI_READ, kVersionSelector, version, 8, Data::In, true, "psocReadVersion"});
}

// Runs the whole sequence itself: reserve, pause, read, release. The output is written after all
// of them succeeded, so a failure leaves the caller's 8 bytes as they were.
uint32_t psocGetPartNo(uint32_t ctrlId, uint8_t* version)
{
    if (!GetCtrl(ctrlId)) {
        HL_LOG(HL_LOG_ERROR, "%s: pCtrl is NULL, ctrlId %d", ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    uint32_t status = sendIstwi(
        {ctrlId, MPI_ISTWI_RESERVE_BUS, kChannelSelector, nullptr, 0, Data::None, true, "psocGetPartNo"});
    if (status != HL_SUCCESS) {
        HL_LOG(HL_LOG_ERROR, "%s: psocReserveChannel failed, rval = 0x%x", status);
        return status;
    }
    // This path bypasses channelCall, so it has to make the pause before the read itself.
    sleepMilliseconds(kReadPauseMs);
    uint8_t bytes[8] = {};
    uint32_t read = sendIstwi(
        {ctrlId, MPI_ISTWI_READ, kPartNumberSelector, bytes, sizeof bytes, Data::In, false, "psocGetPartNo"});
    // Sent before the read's result is examined; returning early on a failed read would leave the
    // channel reserved.
    status = sendIstwi(
        {ctrlId, MPI_ISTWI_RELEASE_BUS, kChannelSelector, nullptr, 0, Data::None, true, "psocGetPartNo"});
    // When both the read and the release failed, the read's error is the one reported.
    if (read != HL_SUCCESS)
        return read;
    if (status != HL_SUCCESS) {
        HL_LOG(HL_LOG_ERROR, "%s: psocReleaseChannel failed, rval = 0x%x", status);
        return status;
    }
    std::memcpy(version, bytes, sizeof bytes);
    return HL_SUCCESS;
}

// Values are joined without padding: {1, 2, 0} gives "120", and a byte above 9 adds more than one
// character, so {1, 12} gives "112".
std::string psocDigits(const uint8_t* digits, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += std::to_string(digits[i]);
    return text;
}

uint32_t PsocGetPartNumber(LibCommand* plcp)
{
    if (!plcp) {
        HL_LOG(HL_LOG_ERROR, "%s: plcp was NULL");
        return HL_ERR_NULL_POINTER;
    }
    HlController* ctrl = GetCtrl(plcp->ctrlId);
    if (!ctrl) {
        HL_LOG(HL_LOG_ERROR, "%s: pCtrl is NULL, ctrlId 0x%x", plcp->ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    uint8_t bytes[8] = {};
    uint32_t status;
    // Devices read by the version selector skip the message version and firmware checks that the
    // other branch makes.
    if (HlPsocByVersionSelector(ctrl->pciDeviceId)) {
        status = psocReadVersion(plcp->ctrlId, bytes);
        if (status != HL_SUCCESS)
            HL_LOG(HL_LOG_ERROR, "%s: psocReadVersion failed 0x%x", status);
    } else {
        if (ctrl->iocFactsReply.msgVersion != 0x0206) {
            HL_LOG(HL_LOG_ERROR, "%s: PSOC not supported");
            return HL_ERR_PSOC_NOT_SUPPORTED;
        }
        char version[32] = {};
        // A missing or unreadable version and a version that is too old return the same code; the
        // log text is what separates them.
        if (GetFirmwareVersion(plcp->ctrlId, version) != HL_SUCCESS || HlFirmwareMajor(version) < 0) {
            HL_LOG(HL_LOG_ERROR, "%s: PSOC Command can not be supported.");
            return HL_ERR_PSOC_NOT_SUPPORTED;
        }
        if (HlFirmwareMajor(version) <= kLastMajorWithoutPsoc) {
            HL_LOG(HL_LOG_ERROR, "%s: PSOC Command not supported because of FW issue.");
            return HL_ERR_PSOC_NOT_SUPPORTED;
        }
        status = psocGetPartNo(plcp->ctrlId, bytes);
        if (status != HL_SUCCESS)
            HL_LOG(HL_LOG_ERROR, "%s: psocGetPartNo failed 0x%x", status);
    }
    if (status != HL_SUCCESS)
        return status;
    char text[32] = {};
    std::snprintf(text, sizeof text, "%s", psocDigits(bytes, sizeof(PsocPartNumber)).c_str());
    // Digits that are all zero mean there is no number to report: the caller's buffer stays
    // untouched and the result is still success. A text too long for 64 bits saturates to a
    // nonzero value and is still copied.
    if (std::strtoull(text, nullptr, 10) != 0) {
        if (plcp->data)
            std::memcpy(plcp->data, text, plcp->dataSize < sizeof text ? plcp->dataSize : sizeof text);
        HL_LOG(HL_LOG_INFO, "%s: psocVerString %s", text);
    }
    return HL_SUCCESS;
}
