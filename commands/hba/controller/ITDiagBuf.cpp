#include "commands/hba/controller/ITDiagBuf.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/FileIO.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "grammar/Tokens.h"
#include "records/hostlink/LibCommand.h"
#include "records/mpi/ItDiagRecords.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITDiagBuf);

namespace {

constexpr uint8_t kQuery = 52;
constexpr uint8_t kExtendedQuery = 53;
constexpr uint8_t kRegister = 54;
constexpr uint8_t kRead = 55;
constexpr uint8_t kUnregister = 56;
constexpr uint8_t kRelease = 57;

int hexDigit(char c)
{
    uint8_t d = ITUtils::hexCharValue(c, 16);
    return d == 255 ? -1 : d;
}

int convHex(const std::string& text, unsigned digits, uint32_t* value)
{
    uint32_t result = 0;
    size_t i = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 2 : 0;
    unsigned taken = 0;
    for (; i < text.size(); ++i) {
        if (taken == digits)
            return 1;
        int d = hexDigit(text[i]);
        if (d < 0)
            return 2;
        result = result * 16 + static_cast<uint32_t>(d);
        ++taken;
    }
    *value = result;
    return 0;
}

std::string format(const char* pattern, unsigned value)
{
    char text[128];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

}  // namespace

CommandProcessor* ITDiagBuf::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<ITDiagBuf>(kind, kinds, {CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3});
}

ArrayList<unsigned short>* ITDiagBuf::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_DIAG_BUFF}); }

int ITDiagBuf::convStrU8(const std::string& text, uint8_t* value)
{
    debugLog(3, "ITDiagBuf::convStrU8 : %s", text.c_str());
    uint32_t v = 0;
    int rc = convHex(text, 2, &v);
    if (rc == 0)
        *value = static_cast<uint8_t>(v);
    return rc;
}

int ITDiagBuf::convStrU16(const std::string& text, uint16_t* value)
{
    debugLog(3, "ITDiagBuf::convStrU16 : %s", text.c_str());
    uint32_t v = 0;
    int rc = convHex(text, 4, &v);
    if (rc == 0)
        *value = static_cast<uint16_t>(v);
    return rc;
}

int ITDiagBuf::convStrU32(const std::string& text, uint32_t* value)
{
    debugLog(3, "ITDiagBuf::convStrU32 : %s", text.c_str());
    return convHex(text, 8, value);
}

int ITDiagBuf::convStr2U32s(const std::string& text, uint32_t* first, uint32_t* second)
{
    debugLog(3, "ITDiagBuf::convStr2U32s : %s", text.c_str());
    uint32_t* current = first;
    *first = 0;
    // Each half holds eight digits whole; a ninth would push the first out.
    unsigned digits = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i >= 17)
            return 1;
        if (text[i] == ':') {
            current = second;
            digits = 0;
            continue;
        }
        int d = hexDigit(text[i]);
        if (d < 0)
            return 2;
        if (++digits > 8)
            return 1;
        *current = *current * 16 + static_cast<uint32_t>(d);
    }
    return 0;
}

int ITDiagBuf::parseArguements(CmdObject* cmd)
{
    KeyValueListHandle options(cmd);
    auto text = [&](int key) { return std::string(options.getKeyValue(key)->getValueCStr()); };
    diagType = options.countKey(cur::TOKEN_TRACE) > 0 ? IT_DIAG_TRACE : IT_DIAG_SNAPSHOT;
    if (options.countKey(cur::TOKEN_SIZE) > 0) {
        diagBufSize = keyValueToUInt(options.getKeyValue(cur::TOKEN_SIZE));
        if (diagBufSize % 4 != 0)
            return handleOuput(-1, "Size provided by user is not proper");
        if (diagType == IT_DIAG_TRACE && diagBufSize < kMinTraceSize)
            return handleOuput(-1,
                               "Invalid size specified for Trace Buffer. Size should be greater than 128KB");
        if (diagType == IT_DIAG_SNAPSHOT && diagBufSize < kMinSnapshotSize)
            return handleOuput(-1,
                               "Invalid size specified for Snapshot Buffer. Size should be greater than 2MB");
        if (diagBufSize > kMaxSize)
            return handleOuput(-1, "User specified buffer size unsupported. Size should be less than 4MB");
    }
    if (options.countKey(cur::TOKEN_PROD_MASK) > 0 && convStrU32(text(cur::TOKEN_PROD_MASK), &prodMask) != 0)
        return handleOuput(-1, "User specified Prod Mask is invalid");
    if (options.countKey(cur::TOKEN_PL_MASK) > 0 &&
        convStr2U32s(text(cur::TOKEN_PL_MASK), &PLMask[0], &PLMask[1]) != 0)
        return handleOuput(-1, "User specified PL Mask is invalid");
    if (options.countKey(cur::TOKEN_IOP_MASK) > 0 &&
        convStr2U32s(text(cur::TOKEN_IOP_MASK), &IOPMask[0], &IOPMask[1]) != 0)
        return handleOuput(-1, "User specified IOP Mask is invalid");
    if (options.countKey(cur::TOKEN_IR_MASK) > 0 &&
        convStr2U32s(text(cur::TOKEN_IR_MASK), &IRMask[0], &IRMask[1]) != 0)
        return handleOuput(-1, "User specified IR Mask is invalid");
    debugLog(3,
             "ITDiagBuf::parseArguements prodMask:0x%x PLMask:0x%x:0x%x IOPMask:0x%x:0x%x IRMask:0x%x:0x%x",
             prodMask, PLMask[0], PLMask[1], IOPMask[0], IOPMask[1], IRMask[0], IRMask[1]);
    if (options.countKey(cur::TOKEN_FILEPATH) > 0) {
        diagFileName = text(cur::TOKEN_FILEPATH);
        if (diagFileName.empty())
            return handleOuput(-1, "File Name is not valid");
    }
    if (options.countKey(cur::TOKEN_SET) > 0)
        return parseTriggers(cmd);
    return 0;
}

int ITDiagBuf::sendSized(uint32_t ctrlId, uint8_t kind, uint8_t command, void* record, uint32_t size)
{
    LibCommand lib = libControllerCommand(HL_CTRL_CMD_TYPE, command, ctrlId, record, size);
    return it_request::send(kind, lib);
}

void ITDiagBuf::addPropValueRow(const std::string& property, const std::string& value)
{
    json::Object row;
    row["Prop"] = json::String(property);
    row["Value"] = json::String(value);
    diagRows.Insert(row);
}

int ITDiagBuf::queryDiagBuff(uint32_t ctrlId, uint8_t kind, bool quiet)
{
    debugLog(3, "Entering ITDiagBuf::queryDiagBuff type:%u quiet:%d", diagType, quiet ? 1 : 0);
    HlDiagQueryRecord query{};
    query.bufferType = static_cast<uint8_t>(diagType);
    int rc = sendSized(ctrlId, kind, kQuery, &query, sizeof query);
    debugLog(3, "Exiting ITDiagBuf::queryDiagBuff status:0x%x", static_cast<unsigned>(rc));
    if (rc == kQueryDone)
        return 0;
    if (rc != 0)
        return rc;
    diagQryFlags = query.applicationFlags;
    uniqID = query.uniqueId;
    // Without a registered buffer the command keeps the size it registers.
    if (diagQryFlags & IT_DIAG_APP_VALID_DATA)
        diagBufSize = query.totalSize;
    if (quiet)
        return 0;
    if (!(diagQryFlags & IT_DIAG_APP_VALID_DATA))
        return handleOuput(-1, "No buffer registered.");
    const char* kLabel = "DB Query";
    addPropValueRow(kLabel,
                    format(diagType == IT_DIAG_TRACE ? "A %d KB trace buffer is currently registered"
                                                     : "A %d KB snap shot buffer is currently registered \n",
                           query.totalSize / 1024));
    if (diagQryFlags & IT_DIAG_APP_OWNED)
        addPropValueRow(kLabel, "Buffer owned by an application.");
    addPropValueRow(kLabel, "Buffer contains valid data.");
    if (diagQryFlags & IT_DIAG_APP_DYNAMIC_BUFFERS) {
        addPropValueRow(kLabel, "Driver supports Dynamic Buffer Allocation.");
        addPropValueRow(kLabel, "Application can register buffer with different size at run time.");
    } else {
        addPropValueRow(kLabel, "Driver does not support Dynamic Buffer Allocation.");
        addPropValueRow(kLabel, "Application cannot register buffer with different size at run time.");
    }
    int status = 0;
    if (diagQryFlags & IT_DIAG_APP_FW_ACCESS) {
        addPropValueRow(kLabel, "Buffer being accessed by firmware.");
    } else {
        addPropValueRow(kLabel, "Buffer released by firmware.");
        HlDiagExtQueryRecord ext{};
        ext.bufferType = static_cast<uint8_t>(diagType);
        ext.uniqueId = uniqID;
        int extRc = sendSized(ctrlId, kind, kExtendedQuery, &ext, sizeof ext);
        if (extRc != 0 && extRc != kQueryDone) {
            debugLog(3, "Unable to issue extended query ioctl - Error Code %x.",
                     static_cast<unsigned>(extRc));
            status = extRc;
        } else if (extRc == 0 && (ext.releasedCondition & IT_DIAG_RELEASED)) {
            const uint16_t c = ext.releasedCondition;
            if (c & IT_DIAG_RELEASED_BY_USER)
                addPropValueRow(kLabel, "Buffer released by user");
            if (c & IT_DIAG_RELEASED_BY_TRIGGER) {
                addPropValueRow(kLabel, "Buffer released because of trigger condition set by user");
                auto trigger = [&](const char* label, uint32_t value) {
                    char row[96];
                    std::snprintf(row, sizeof row, "%s : %x ", label, value);
                    addPropValueRow(kLabel, row);
                };
                switch (ext.triggerType) {
                case IT_TRIGGER_MASTER:
                    trigger("Trigger Master Entry Details", ext.triggerInfo[0]);
                    trigger("Trigger Master Entry Details", ext.triggerInfo[1]);
                    break;
                case IT_TRIGGER_EVENT:
                    trigger("Trigger Event Entry Details", ext.triggerInfo[0]);
                    break;
                case IT_TRIGGER_SCSI_SENSE:
                    trigger("Trigger SCSI Sense Entry Details", ext.triggerInfo[0]);
                    break;
                case IT_TRIGGER_MPI:
                    trigger("Trigger MPI Entry Details", ext.triggerInfo[0]);
                    trigger("Trigger MPI Entry Details", ext.triggerInfo[1]);
                    break;
                default:
                    break;
                }
            } else {
                addPropValueRow(kLabel, "Buffer not released because of any trigger condition");
            }
            if (c & IT_DIAG_RELEASED_BY_SYSFS)
                addPropValueRow(kLabel, "Buffer released by user using Linux SysFs Interface");
        }
    }
    (*responseData)["Diag Buffer"] = diagRows;
    return status;
}

int ITDiagBuf::registerDiagBuff(uint32_t ctrlId, uint8_t kind)
{
    HlDiagRegisterRecord record{};
    record.bufferType = static_cast<uint8_t>(diagType);
    record.requestedSize = diagBufSize;
    record.diagnosticFlags = diagType == IT_DIAG_SNAPSHOT ? 1 : 0;
    uint32_t words[7] = {prodMask, IOPMask[1], IOPMask[0], PLMask[1], PLMask[0], IRMask[1], IRMask[0]};
    static_assert(sizeof words <= sizeof record.productSpecific);
    std::memcpy(&record.productSpecific, words, sizeof words);
    int rc = sendSized(ctrlId, kind, kRegister, &record, sizeof record);
    debugLog(3, "ITDiagBuf::registerDiagBuff type:%u size:%u status:0x%x", diagType, diagBufSize,
             static_cast<unsigned>(rc));
    return rc;
}

int ITDiagBuf::readDiagBuff(uint32_t ctrlId, uint8_t kind)
{
    debugLog(3, "Entering ITDiagBuf::readDiagBuff size:%u", diagBufSize);
    std::vector<uint8_t> buffer(diagBufSize, 0);
    HlDiagReadRecord record{};
    record.bufferType = static_cast<uint8_t>(diagType);
    record.uniqueId = uniqID;
    record.length = diagBufSize;
    record.destination = reinterpret_cast<uintptr_t>(buffer.data());
    int rc = sendSized(ctrlId, kind, kRead, &record, sizeof record);
    if (rc != 0)
        return rc;
    // The old file stays whole until every byte of the new one is written.
    FileIO* io = FileIO::getInstance();
    FileHandle* out = io->openReplacing(diagFileName.c_str());
    if (!out)
        return -1;
    if (!buffer.empty() &&
        io->write(buffer.data(), 1, static_cast<uint32_t>(buffer.size()), out) != buffer.size()) {
        io->close(out);
        return -1;
    }
    if (io->commitReplacing(out) != 0)
        return -1;
    debugLog(3, "Exiting ITDiagBuf::readDiagBuff");
    return 0;
}

int ITDiagBuf::releaseDiagBuff(uint32_t ctrlId, uint8_t kind)
{
    HlDiagIdRecord record{};
    record.bufferType = static_cast<uint8_t>(diagType);
    record.uniqueId = uniqID;
    int rc = sendSized(ctrlId, kind, kRelease, &record, sizeof record);
    debugLog(3, "ITDiagBuf::releaseDiagBuff status:0x%x", static_cast<unsigned>(rc));
    return rc;
}

int ITDiagBuf::unregisterDiagBuff(uint32_t ctrlId, uint8_t kind)
{
    HlDiagIdRecord record{};
    record.bufferType = static_cast<uint8_t>(diagType);
    record.uniqueId = uniqID;
    int rc = sendSized(ctrlId, kind, kUnregister, &record, sizeof record);
    debugLog(3, "ITDiagBuf::unregisterDiagBuff status:0x%x", static_cast<unsigned>(rc));
    return rc;
}

int ITDiagBuf::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITDiagBuf::process");
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    if (!ITUtils::providerFor(controller ? controller->getController() : nullptr, &kind, &ctrlId))
        return handleOuput(-1, it_request::kNoProviderText);
    // A name too long to be made fails the read as one that cannot be
    // opened, before the command's requests.
    KeyValueListHandle given(cmd);
    KeyValue* output = given.getKeyValue(cur::TOKEN_FILEPATH);
    if (given.countKey(cur::TOKEN_DB_READ) > 0 && output &&
        !FileIO::outputNameFits(output->getValue().c_str()))
        return handleOuput(-1, std::string());
    uint32_t maxKB = 0;
    uint32_t minKB = 0;
    uint32_t decKB = 0;
    int rc = ITUtils::getHTBInfo(kind, ctrlId, &maxKB, &minKB, &decKB);
    if (rc != 0)
        return handleOuput(rc, "unable to retrieve host trace buffer");
    diagBufSize = maxKB * 1024;
    if (parseArguements(cmd) != 0)
        return -1;
    KeyValueListHandle options(cmd);
    auto has = [&](int key) { return options.countKey(key) > 0; };
    int status = -1;
    std::string text;
    if (has(cur::TOKEN_DB_REGISTER)) {
        status = queryDiagBuff(ctrlId, kind, true);
        if (status == 0 && !(diagQryFlags & IT_DIAG_APP_DYNAMIC_BUFFERS) && has(cur::TOKEN_SIZE))
            return handleOuput(-1, "Application cannot register buffer with different size at run time.");
        status = registerDiagBuff(ctrlId, kind);
        if (status == 0)
            text = "Buffer successfully Registered.";
    } else if (has(cur::TOKEN_DB_QUERY)) {
        status = queryDiagBuff(ctrlId, kind, false);
        if (status == 0)
            text = "Buffer successfully queried.";
    } else if (has(cur::TOKEN_DB_READ)) {
        status = queryDiagBuff(ctrlId, kind, false);
        if (status == 0 && (status = readDiagBuff(ctrlId, kind)) == 0)
            text = "Buffer successfully read.";
    } else if (has(cur::TOKEN_DB_RELEASE)) {
        status = queryDiagBuff(ctrlId, kind, false);
        if (status == 0 && (status = releaseDiagBuff(ctrlId, kind)) == 0)
            text = "Buffer successfully released.";
    } else if (has(cur::TOKEN_DB_UNREGISTER)) {
        status = queryDiagBuff(ctrlId, kind, false);
        if (status == 0 && (status = unregisterDiagBuff(ctrlId, kind)) == 0)
            text = "Buffer successfully unregistered.";
    } else if (has(cur::TOKEN_GET)) {
        text = "Get Trigger";
        status = getDiagTriggers(cmd, ctrlId, kind);
        if (responseData->Empty())
            text = "No valid values found for Get Trigger";
    } else if (has(cur::TOKEN_DELETE)) {
        text = "Delete Trigger";
        status = clearDiagTriggers(cmd, ctrlId, kind);
    } else if (has(cur::TOKEN_SET)) {
        text = "Set Trigger";
        status = setDiagTriggers(cmd, ctrlId, kind);
    }
    if (status != 0 && status != -1)
        text = ITUtils::retrieveHLErrorString(status);
    debugLog(3, "Exiting ITDiagBuf::process status:%d", status);
    return handleOuput(status, text);
}
