// SMART data of drives: the SMART READ DATA of SATA drives and the
// informational-exceptions log page of SAS and NVMe drives; the SMART
// Command Transport of SATA solid-state drives with the two vendor actions
// built on it; the NAND vendor of a model text and the SMART support test.
#include <cstring>
#include <iterator>
#include <string>

#include "base/DebugLog.h"
#include "mfi/PdDataMfi.h"
#include "mfi/PdRequestTable.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/scsi/AtaData.h"
#include "records/scsi/AtaSct.h"

namespace {

constexpr uint32_t kSector = 512;

// Direction codes of a pass-through request.
constexpr uint8_t kDirNone = 0;
constexpr uint8_t kDirOut = 1;
constexpr uint8_t kDirIn = 2;

// The SMART subcommand of each command code: its features value, whether
// the log address (LBA low) is set, direction and STP flags.
struct SmartCommandForm {
    int code;
    uint8_t features;
    bool logAddress;
    uint8_t direction;
    uint32_t stpFlags;
};
constexpr SmartCommandForm kSmartCommands[] = {
    {PdDataMfi::kSmartReadData, 0xD0, false, kDirIn, kStpFlagsRead},
    {PdDataMfi::kSmartReadThresholds, 0xD1, false, kDirIn, kStpFlagsRead},
    {PdDataMfi::kSmartReadLog, 0xD5, true, kDirIn, kStpFlagsRead},
    {PdDataMfi::kSmartWriteLog, 0xD6, true, kDirOut, kStpFlagsWrite},
};

constexpr uint8_t kSctStatusLog = 0xE0;
constexpr uint8_t kSctDataLog = 0xE1;

// The vendor SCT actions.
constexpr uint16_t kSctDiagIdentify = 0xC002;
constexpr uint16_t kSctBlockInfo = 0xC03B;

struct NandVendor {
    char letter;
    const char* name;
};
constexpr NandVendor kNandVendors[] = {
    {'G', "Samsung"}, {'I', "Intel"}, {'M', "Micron"}, {'S', "Sandisk"}, {'T', "Toshiba"},
};

// The form's register FIS with its count, in blocks, for the length.
void setBlockCount(PdRequestForm& form, uint32_t length)
{
    auto fis = recordAt<AtaRegisterFisH2D>(form.bytes);
    fis.count = static_cast<uint8_t>(length >> 9);
    putRecord(form.bytes, fis);
}

static_assert(sizeof(AtaSctCommand) == kSector);

AtaSctCommand sctCommand(uint16_t action)
{
    AtaSctCommand command{};
    command.actionCode = action;
    return command;
}

}  // namespace

int PdDataMfi::PdSmartInfo(uint8_t* buffer, uint32_t length, uint8_t interfaceCode)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    uint16_t deviceId = pdInfo->deviceId;
    if (interfaceCode == INTF_TYPE_SATA) {
        PdRequestForm form = pdRequestForm(PdRequest::SmartReadData);
        setBlockCount(form, length);
        rc = sendStp(form, deviceId, buffer, length);
        debugLog(4, "Drive deviceID=%d (PdDataMfi::PdSmartInfo) firing SCSI for smart retCode=%d", deviceId,
                 rc);
        // A failed read is reported as such, whatever the transport's status.
        return rc;
    }
    if (interfaceCode == INTF_TYPE_SAS || interfaceCode == INTF_TYPE_NVME)
        return sendScsi(pdRequestForm(PdRequest::LogInfoExceptions), deviceId, buffer, length);
    return 0;
}

int PdDataMfi::HandleSmartCommand(int code, uint8_t logSelector, uint8_t* buffer, uint32_t length)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    PdRequestForm form = pdRequestForm(PdRequest::SmartCommand);
    form.direction = kDirNone;
    form.stpFlags = 0;
    for (const SmartCommandForm& c : kSmartCommands)
        if (c.code == code) {
            auto fis = recordAt<AtaRegisterFisH2D>(form.bytes);
            fis.features = c.features;
            if (c.logAddress)
                fis.lbaLow = logSelector == 1 ? kSctDataLog : kSctStatusLog;
            putRecord(form.bytes, fis);
            form.direction = c.direction;
            form.stpFlags = c.stpFlags;
        }
    setBlockCount(form, length);
    return sendStp(form, pdInfo->deviceId, buffer, length) != 0 ? 1 : 0;
}

int PdDataMfi::SmartGetCommandStatus(int)
{
    // Only whether the status could be read counts; the block is not looked at.
    uint8_t status[kSector] = {};
    return HandleSmartCommand(kSmartReadLog, 0, status, sizeof status) != 0 ? 1 : 0;
}

int PdDataMfi::SSDSmartSendCommand(uint8_t* block, uint32_t length)
{
    if (HandleSmartCommand(kSmartWriteLog, 0, block, length) != 0)
        return 1;
    return SmartGetCommandStatus(0);
}

int PdDataMfi::SSDSmartReadData(uint8_t* buffer, uint32_t length)
{
    if (HandleSmartCommand(kSmartReadLog, 1, buffer, length) != 0)
        return 1;
    return SmartGetCommandStatus(0);
}

int PdDataMfi::DiagIdentify(uint8_t* buffer)
{
    AtaSctCommand block = sctCommand(kSctDiagIdentify);
    if (SSDSmartSendCommand(reinterpret_cast<uint8_t*>(&block), sizeof block) != 0)
        return 1;
    return SSDSmartReadData(buffer, kSector);
}

int PdDataMfi::GetBlockInfo(uint16_t, uint8_t* record, uint32_t* result)
{
    auto query = recordAt<SctBlockInfoQuery>(record);
    AtaSctCommand block = sctCommand(kSctBlockInfo);
    block.parameter = query.blockValue & 0x07FF;
    auto* blockBytes = reinterpret_cast<uint8_t*>(&block);
    if (SSDSmartSendCommand(blockBytes, sizeof block) != 0)
        return 1;
    // The second exchange answers two sectors.
    uint8_t answer[2 * kSector] = {};
    if (SSDSmartReadData(answer, kSector) != 0)
        return 1;
    const auto first = recordAt<SctBlockInfoAnswer>(answer);
    uint8_t b2 = first.secondCheck, b3 = first.firstCheck;
    if (b3 == 0) {
        *result = PdDataMfi::kBlockInfoA000;
    } else if (b3 == 1 || b3 == 2 || b3 == 5) {
        *result = PdDataMfi::kBlockInfoA002;
    } else if (b2 == 0) {
        *result = PdDataMfi::kBlockInfoA000;
    } else if (b2 == 1) {
        *result = PdDataMfi::kBlockInfoA001;
    } else {
        block.functionCode = 1;
        if (SSDSmartSendCommand(blockBytes, sizeof block) != 0)
            return 1;
        if (SSDSmartReadData(answer, sizeof answer) != 0)
            return 1;
        unsigned index =
            (query.c * 256u | query.b * 32u | query.a * 16u | query.e * 4u | query.d * 2u) & 0x1FE;
        uint16_t value = recordAt<uint16_t>(answer + index);
        if (value != query.blockValue) {
            query.blockValue = value;
            putRecord(record, query);
        }
        *result = PdDataMfi::kBlockInfoA001;
    }
    return 0;
}

bool PdDataMfi::getPdNandVendor(std::string& vendor, const std::string& model)
{
    size_t dash = model.find('-');
    if (dash == std::string::npos)
        return false;
    if (dash + 1 < model.size()) {
        char letter = model[dash + 1];
        if (letter >= 'a' && letter <= 'z')
            letter = static_cast<char>(letter - 'a' + 'A');
        for (const NandVendor& v : kNandVendors)
            if (v.letter == letter)
                vendor = v.name;
    }
    return true;
}

int PdDataMfi::isSMARTSupported()
{
    uint8_t supported = 0;
    int value = 0;
    if (doesFWSupportPdValidation(&supported) == 0 && supported)
        value = static_cast<int>(readZrField(allowedOps, zr_pd_allowed_ops::smart));
    debugLog(4, "Drive deviceID=%d (PdDataMfi::isSMARTSupported) value=%d", loggedId(), value);
    return value;
}
