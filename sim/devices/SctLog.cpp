#include "sim/devices/SctLog.h"

#include <cstring>
#include <string>

#include "records/RecordBytes.h"
#include "records/mfi/ZrStatus.h"
#include "records/scsi/AtaSct.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

using nlohmann::json;

constexpr uint8_t kReadLog = 0xD5;
constexpr uint8_t kWriteLog = 0xD6;
constexpr uint8_t kStatusLog = 0xE0;
constexpr uint8_t kDataLog = 0xE1;
constexpr uint32_t kBlock = 512;

// The vendor actions the drives know.
constexpr uint16_t kDiagIdentify = 0xC002;
constexpr uint16_t kBlockInfo = 0xC03B;

void putLe16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// The status block: format and transport versions, the last action and
// function and its extended status (0, done without error).
void statusBlock(const json& pending, uint8_t* out)
{
    std::memset(out, 0, kBlock);
    putLe16(out, 3);
    putLe16(out + 2, 1);
    putLe16(out + 4, 1);
    putLe16(out + 16, numberAt<uint16_t>(pending, "action"));
    putLe16(out + 18, numberAt<uint16_t>(pending, "function"));
}

// Diagnostic identify: the drive's model and serial number.
void identifyAnswer(const json& drive, uint8_t* out)
{
    std::memset(out, 0, kBlock);
    std::string model = textAt(drive, "model"), serial = textAt(drive, "serial");
    std::memcpy(out + 8, model.data(), model.size() < 40 ? model.size() : 40);
    std::memcpy(out + 48, serial.data(), serial.size() < 20 ? serial.size() : 20);
}

// Block information: the first answer's bytes 2 and 3 from the drive's
// "sct" entry; the second (function 1) a table of 512 16-bit values, each
// its index unless the entry's "blockTable" lists it.
uint32_t blockInfoAnswer(const json& drive, const json& pending, uint8_t* out, uint32_t length)
{
    const json& sct = drive.value("sct", json::object());
    if (numberAt(pending, "function") == 0) {
        if (length != kBlock)
            return ZR_STATUS_INVALID_ARGUMENTS;
        std::memset(out, 0, kBlock);
        out[2] = numberAt<uint8_t>(sct, "blockInfoByte2");
        out[3] = numberAt<uint8_t>(sct, "blockInfoByte3");
        putLe16(out + 4, numberAt<uint16_t>(pending, "block"));
        return ZR_STATUS_OK;
    }
    if (length != 2 * kBlock)
        return ZR_STATUS_INVALID_ARGUMENTS;
    const json& table = listAt(sct, "blockTable");
    for (uint32_t i = 0; i < length / 2; ++i) {
        putLe16(out + 2 * i,
                i < table.size() ? numberOf<uint16_t>(table[i], "blockTable") : static_cast<uint16_t>(i));
    }
    return ZR_STATUS_OK;
}

}  // namespace

bool serveSctLog(const uint8_t* fis, uint8_t* data, uint32_t length, json& drive, uint32_t* status,
                 bool* changed)
{
    uint8_t command = fis[3], log = fis[4];
    if ((command != kReadLog && command != kWriteLog) || (log != kStatusLog && log != kDataLog))
        return false;
    // The sector count must cover the transfer.
    if (!data || length == 0 || length % kBlock != 0 || fis[12] != length / kBlock) {
        *status = ZR_STATUS_INVALID_ARGUMENTS;
        return true;
    }
    if (command == kWriteLog) {
        if (log != kStatusLog || length != kBlock) {
            *status = ZR_STATUS_DEVICE_ERROR;
            return true;
        }
        const auto command = recordAt<AtaSctCommand>(data);
        uint16_t action = command.actionCode;
        if (action != kDiagIdentify && action != kBlockInfo) {
            *status = ZR_STATUS_DEVICE_ERROR;
            return true;
        }
        drive["sctPending"] = {{"action", action},
                               {"function", uint16_t{command.functionCode}},
                               {"block", command.parameter & 0x7FF}};
        *changed = true;
        *status = ZR_STATUS_OK;
        return true;
    }
    const json& pending = drive.value("sctPending", json::object());
    if (log == kStatusLog) {
        if (length != kBlock) {
            *status = ZR_STATUS_INVALID_ARGUMENTS;
            return true;
        }
        statusBlock(pending, data);
        *status = ZR_STATUS_OK;
        return true;
    }
    uint64_t action = numberAt(pending, "action");
    if (action == kDiagIdentify && length == kBlock) {
        identifyAnswer(drive, data);
        *status = ZR_STATUS_OK;
    } else if (action == kBlockInfo) {
        *status = blockInfoAnswer(drive, pending, data, length);
    } else {
        // No command was written first.
        *status = ZR_STATUS_DEVICE_ERROR;
    }
    return true;
}

}  // namespace sim
