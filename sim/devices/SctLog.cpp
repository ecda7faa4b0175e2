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

// The status block: format and transport versions, the last action and
// function and its extended status (0, done without error).
void statusBlock(const json& pending, uint8_t* out)
{
    std::memset(out, 0, kBlock);
    AtaSctStatus status{};
    status.formatVersion = 3;
    status.sctVersion = 1;
    status.sctSpecification = 1;
    status.actionCode = numberAt<uint16_t>(pending, "action");
    status.functionCode = numberAt<uint16_t>(pending, "function");
    putRecord(out, status);
}

template <size_t N>
void putText(uint8_t (&at)[N], const std::string& text)
{
    std::memcpy(at, text.data(), text.size() < N ? text.size() : N);
}

// Diagnostic identify: the drive's model and serial number.
void identifyAnswer(const json& drive, uint8_t* out)
{
    std::memset(out, 0, kBlock);
    SctDiagIdentifyAnswer answer{};
    putText(answer.model, textAt(drive, "model"));
    putText(answer.serial, textAt(drive, "serial"));
    putRecord(out, answer);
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
        SctBlockInfoAnswer answer{};
        answer.secondCheck = numberAt<uint8_t>(sct, "blockInfoByte2");
        answer.firstCheck = numberAt<uint8_t>(sct, "blockInfoByte3");
        answer.blockValue = numberAt<uint16_t>(pending, "block");
        putRecord(out, answer);
        return ZR_STATUS_OK;
    }
    if (length != 2 * kBlock)
        return ZR_STATUS_INVALID_ARGUMENTS;
    const json& table = listAt(sct, "blockTable");
    for (uint32_t i = 0; i < length / 2; ++i) {
        uint16_t value =
            i < table.size() ? numberOf<uint16_t>(table[i], "blockTable") : static_cast<uint16_t>(i);
        putRecord(out + sizeof value * i, value);
    }
    return ZR_STATUS_OK;
}

}  // namespace

bool serveSctLog(const AtaRegisterFisH2D& fis, uint8_t* data, uint32_t length, json& drive, uint32_t* status,
                 bool* changed)
{
    // The SMART subcommand and the log's address.
    uint8_t command = fis.features, log = fis.lbaLow;
    if ((command != kReadLog && command != kWriteLog) || (log != kStatusLog && log != kDataLog))
        return false;
    // The sector count must cover the transfer.
    if (!data || length == 0 || length % kBlock != 0 || fis.count != length / kBlock) {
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
