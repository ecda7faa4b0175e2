// Length and direction of every DCMD opcode, and of the vendor-private and
// driver opcodes, with the mailbox bytes some opcodes force to 1.
#pragma once

#include <cstdint>

struct DcmdRule {
    uint32_t opcode;
    uint32_t length;
    // kFixed: the table's length, whatever is requested;
    // kDefault: the table's length when none is requested;
    // kRequested: whatever is requested (0 when none).
    // A table length of kCallersLength is the caller's length.
    uint8_t lengthRule;
    // HL_DIR_NONE, _WRITE, _READ or _BOTH.
    uint8_t direction;
};

constexpr uint8_t kFixed = 0;
constexpr uint8_t kDefault = 1;
constexpr uint8_t kRequested = 2;

// The length of an opcode no table lists.
constexpr uint32_t DCMD_UNKNOWN_LENGTH = 0xFFFF;
// The tables' mark for a length they do not know (ZR_DCMD_CTRL_MFC_DATA_SET
// writes 80 bytes): the request takes the caller's length instead.
constexpr uint32_t kCallersLength = 0xFFFF;

// Null when the table does not list the opcode.
const DcmdRule* findDcmdRule(uint32_t opcode);
const DcmdRule* findPrivateDcmdRule(uint32_t opcode);
const DcmdRule* findDriverRule(uint32_t opcode);

// The data length a rule gives for a requested length; the caller's length
// is the requested one, else the size of its buffer.
uint32_t ruleLength(const DcmdRule& rule, uint32_t requested, uint32_t bufferSize);

// Whether a request's data fits the buffer it brings: a request without a
// data phase (direction none) or without data needs none.
bool dataFitsBuffer(uint8_t direction, uint32_t length, const void* data, uint32_t bufferSize);

// The mailbox byte (0 to 11) that an opcode forces to 1, or -1.
int forcedMailboxByte(uint32_t opcode);
