// The SMART Command Transport of SATA solid-state drives: the command block
// written to log 0xE0 and the status block read from it, the records of the
// vendor block-information action (its query record and its first answer)
// and the answer of the vendor diagnostic identify. Little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct AtaSctCommand {
    uint16_t actionCode;
    uint16_t functionCode;
    // The action's first parameter: the block-information action's block
    // value (bits 0-10).
    uint16_t parameter;
    uint8_t reserved6[506];
};

// The caller's query record of the block-information action: five 16-bit
// fields that weigh into the index of the second answer, and the block
// value that the answer there may replace.
struct SctBlockInfoQuery {
    uint8_t reserved0[8];
    // Weight 16.
    uint16_t a;
    // Weight 32.
    uint16_t b;
    // Weight 256.
    uint16_t c;
    // Weight 2.
    uint16_t d;
    uint16_t blockValue;
    uint16_t reserved18;
    // Weight 4.
    uint16_t e;
};

// The first answer of the block-information action: byte 3 decides first,
// then byte 2; the block value queried follows.
struct SctBlockInfoAnswer {
    uint8_t reserved0[2];
    uint8_t secondCheck;
    uint8_t firstCheck;
    uint16_t blockValue;
};

// The status block read from log 0xE0.
struct AtaSctStatus {
    uint16_t formatVersion;
    uint16_t sctVersion;
    uint16_t sctSpecification;
    uint32_t statusFlags;
    uint8_t deviceState;
    uint8_t reserved11[3];
    uint16_t extendedStatusCode;
    // The last action and function written.
    uint16_t actionCode;
    uint16_t functionCode;
};

// The answer of the vendor diagnostic identify action: the drive's model
// and serial number, padded with zeros.
struct SctDiagIdentifyAnswer {
    uint8_t reserved0[8];
    uint8_t model[40];
    uint8_t serial[20];
};

#pragma pack(pop)

static_assert(sizeof(AtaSctCommand) == 512);
static_assert(offsetof(AtaSctCommand, functionCode) == 2);
static_assert(offsetof(AtaSctCommand, parameter) == 4);
static_assert(sizeof(SctBlockInfoQuery) == 22);
static_assert(offsetof(SctBlockInfoQuery, a) == 8);
static_assert(offsetof(SctBlockInfoQuery, b) == 10);
static_assert(offsetof(SctBlockInfoQuery, c) == 12);
static_assert(offsetof(SctBlockInfoQuery, d) == 14);
static_assert(offsetof(SctBlockInfoQuery, blockValue) == 16);
static_assert(offsetof(SctBlockInfoQuery, e) == 20);
static_assert(sizeof(SctBlockInfoAnswer) == 6);
static_assert(offsetof(SctBlockInfoAnswer, blockValue) == 4);
static_assert(sizeof(AtaSctStatus) == 20);
static_assert(offsetof(AtaSctStatus, sctVersion) == 2);
static_assert(offsetof(AtaSctStatus, sctSpecification) == 4);
static_assert(offsetof(AtaSctStatus, extendedStatusCode) == 14);
static_assert(offsetof(AtaSctStatus, actionCode) == 16);
static_assert(offsetof(AtaSctStatus, functionCode) == 18);
static_assert(sizeof(SctDiagIdentifyAnswer) == 68);
static_assert(offsetof(SctDiagIdentifyAnswer, model) == 8);
static_assert(offsetof(SctDiagIdentifyAnswer, serial) == 48);
static_assert(offsetof(SctBlockInfoAnswer, secondCheck) == 2);
static_assert(offsetof(SctBlockInfoAnswer, firstCheck) == 3);
