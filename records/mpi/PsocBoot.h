// The PSoC bootloader's requests as this program's bootloader host and the
// simulated board speak them over the PSoC channel: the host writes one
// request (its command byte, then the arguments) and reads the answer,
// kPsocBootAnswerSize bytes of which the first is the status.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/BigEndian.h"

// Answer: status, silicon id (32-bit, little-endian), silicon revision,
// bootloader version (3 bytes).
constexpr uint8_t kPsocBootEnter = 0x38;
// No answer; leaves the bootloader.
constexpr uint8_t kPsocBootExit = 0x3B;
// Argument: the application. Answer: status, valid, active.
constexpr uint8_t kPsocBootAppStatus = 0x3C;
// Argument: the application, which becomes the active one. Answer: status.
constexpr uint8_t kPsocBootSetActive = 0x3A;
// Answer: status, 0 when the active application's checksum holds.
constexpr uint8_t kPsocBootVerify = 0x31;
// Arguments: a count n, then n bytes of the row being sent. Answer: status.
constexpr uint8_t kPsocBootSendData = 0x37;
// Arguments: the application, the array id, the row (16-bit,
// little-endian), a count n, then the row's last n bytes; programs the row
// with the bytes sent before it. Answer: status.
constexpr uint8_t kPsocBootProgramRow = 0x39;

constexpr uint32_t kPsocBootAnswerSize = 9;
constexpr uint32_t kPsocBootProgramHead = 6;

#pragma pack(push, 1)

struct PsocBootEnterAnswer {
    uint8_t status;
    uint32_t siliconId;
    uint8_t siliconRevision;
    // Little-endian.
    uint8_t bootloaderVersion[3];
};

// The requests that carry arguments: an application's (status, set
// active), the data of a row being sent, and the programming of a row with
// its last bytes; the bytes follow the last two.
struct PsocBootApplicationRequest {
    uint8_t command;
    uint8_t application;
};

struct PsocBootSendDataHead {
    uint8_t command;
    uint8_t count;
};

struct PsocBootProgramRowHead {
    uint8_t command;
    uint8_t application;
    uint8_t arrayId;
    uint16_t row;
    uint8_t count;
};

struct PsocBootAppStatusAnswer {
    uint8_t status;
    uint8_t valid;
    uint8_t active;
    uint8_t reserved3[6];
};

// The head of a row of a PSoC image line (":AARRRRLLLL<data>CC" in hex): the
// array id, the row number and the data length; the data and the checksum
// byte follow.
struct PsocRowHead {
    uint8_t arrayId;
    Be16 rowNumber;
    Be16 dataLength;
};

// The header line of a PSoC image ("SSSSSSSSRRCC" in hex): the silicon id,
// its revision and the checksum type of the rows.
struct PsocHeaderLine {
    Be32 siliconId;
    uint8_t siliconRevision;
    uint8_t checksumType;
};

// What the PSoC answers to its part number selector: decimal digits, one a
// byte, the part number and then the firmware version.
struct PsocPartNumber {
    uint8_t partNumber[5];
    uint8_t version[3];
};

#pragma pack(pop)

static_assert(sizeof(PsocHeaderLine) == 6);
static_assert(offsetof(PsocHeaderLine, siliconRevision) == 4);
static_assert(offsetof(PsocHeaderLine, checksumType) == 5);
static_assert(sizeof(PsocPartNumber) == 8);
static_assert(offsetof(PsocPartNumber, version) == 5);
static_assert(sizeof(PsocBootEnterAnswer) == kPsocBootAnswerSize);
static_assert(offsetof(PsocBootEnterAnswer, siliconId) == 1);
static_assert(offsetof(PsocBootEnterAnswer, siliconRevision) == 5);
static_assert(offsetof(PsocBootEnterAnswer, bootloaderVersion) == 6);
static_assert(sizeof(PsocBootApplicationRequest) == 2);
static_assert(sizeof(PsocBootSendDataHead) == 2);
static_assert(sizeof(PsocBootProgramRowHead) == kPsocBootProgramHead);
static_assert(offsetof(PsocBootProgramRowHead, row) == 3);
static_assert(offsetof(PsocBootProgramRowHead, count) == 5);
static_assert(sizeof(PsocBootAppStatusAnswer) == kPsocBootAnswerSize);
static_assert(offsetof(PsocBootAppStatusAnswer, valid) == 1);
static_assert(offsetof(PsocBootAppStatusAnswer, active) == 2);
static_assert(sizeof(PsocRowHead) == 5);
static_assert(offsetof(PsocRowHead, rowNumber) == 1);
static_assert(offsetof(PsocRowHead, dataLength) == 3);

constexpr uint8_t kPsocBootOk = 0;
constexpr uint8_t kPsocBootNotReady = 0x01;
constexpr uint8_t kPsocBootNotEntered = 0x02;
constexpr uint8_t kPsocBootBadApplication = 0x03;
constexpr uint8_t kPsocBootActiveApplication = 0x04;
constexpr uint8_t kPsocBootChecksum = 0x05;
constexpr uint8_t kPsocBootBadRequest = 0x06;
