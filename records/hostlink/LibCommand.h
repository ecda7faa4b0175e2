// The 40-byte request record of both controller libraries, and the command
// types and library-wide requests the program sends through it.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct LibCommand {
    uint8_t cmdType;
    uint8_t cmd;
    // 1 only in the library initialisation request.
    uint8_t flags;
    uint8_t reserved;
    // The controller id as the library knows it; 0 for the library as a whole.
    uint32_t ctrlId;
    // The SCSI and NVMe pass-through requests carry the target's device id in
    // bytes 0-1; every other request leaves them 0.
    uint8_t cmdFields[20];
    uint32_t dataSize;
    // Input of the request and room for its answer; owned by the caller.
    void* data;
};

// What the requests that carry fields put into cmdFields, as the record of
// the request's kind (through recordAt and putRecord). The requests of one
// device or logical drive name it at byte 0.
struct LibTargetFields {
    uint16_t deviceId;
    // The logical drive whose drives are asked for.
    uint8_t ldTargetId;
    uint8_t reserved3[17];
};

// The event requests: the first sequence number wanted, and at byte 8 the
// classes and locales wanted, or a registration's id or the address of its
// input.
struct LibEventFields {
    uint32_t firstSequence;
    uint8_t reserved4[4];
    union {
        uint32_t classLocale;
        uint32_t registrationId;
        uint64_t inputAddress;
    };
    uint8_t reserved16[4];
};

// The requests of one kind of thing, named at byte 8: the flash, erase and
// upload of images, the PHY and event-counter operations, the lists, pages
// and dumps asked for.
struct LibParameterFields {
    uint8_t reserved0[8];
    // The image kind or flash region, the operation, the list, page, dump or
    // logical drive asked for.
    uint8_t kind;
    // The PHY of a PHY or counter operation; a flash's leave to go back a
    // version.
    uint8_t option;
    // A flash: no controller reset after it.
    uint8_t noReset;
    uint8_t logged;
    // A flash: the components it may change.
    uint8_t mask;
    uint8_t reserved13[3];
    // The PSoC operation; an erase's second word.
    uint32_t operation;
};
#pragma pack(pop)

static_assert(sizeof(void*) == 8, "the library records carry 64-bit pointers");
static_assert(sizeof(LibCommand) == 40);
static_assert(offsetof(LibCommand, cmdType) == 0);
static_assert(offsetof(LibCommand, cmd) == 1);
static_assert(offsetof(LibCommand, flags) == 2);
static_assert(offsetof(LibCommand, ctrlId) == 4);
static_assert(offsetof(LibCommand, cmdFields) == 8);
static_assert(offsetof(LibCommand, dataSize) == 28);
static_assert(offsetof(LibCommand, data) == 32);
static_assert(sizeof(LibTargetFields) == sizeof(LibCommand::cmdFields));
static_assert(offsetof(LibTargetFields, ldTargetId) == 2);
static_assert(sizeof(LibEventFields) == sizeof(LibCommand::cmdFields));
static_assert(offsetof(LibEventFields, classLocale) == 8);
static_assert(sizeof(LibParameterFields) == sizeof(LibCommand::cmdFields));
static_assert(offsetof(LibParameterFields, kind) == 8);
static_assert(offsetof(LibParameterFields, option) == 9);
static_assert(offsetof(LibParameterFields, noReset) == 10);
static_assert(offsetof(LibParameterFields, logged) == 11);
static_assert(offsetof(LibParameterFields, mask) == 12);
static_assert(offsetof(LibParameterFields, operation) == 16);

// The one entry of a controller library.
using LibEntry = uint32_t (*)(LibCommand*);

// Command types.
constexpr uint8_t HL_SYSTEM_CMD_TYPE = 0;
constexpr uint8_t HL_CTRL_CMD_TYPE = 1;
constexpr uint8_t HL_PD_CMD_TYPE = 2;
constexpr uint8_t HL_PASSTHRU_CMD_TYPE = 6;
constexpr uint8_t HL_EVENT_CMD_TYPE = 7;
constexpr uint8_t HL_ENCL_CMD_TYPE = 8;

// Commands of HL_SYSTEM_CMD_TYPE.
constexpr uint8_t HL_LIB_INIT = 0;
constexpr uint8_t HL_GET_CTRL_LIST = 3;
constexpr uint8_t HL_LIB_CLOSE = 9;

// Commands of HL_CTRL_CMD_TYPE.
constexpr uint8_t HL_GET_CTRL_INFO = 0;
constexpr uint8_t HL_GET_PCI_INFO = 11;
constexpr uint8_t HL_GET_DRIVER_INFO = 19;

// Commands of HL_PASSTHRU_CMD_TYPE.
constexpr uint8_t HL_PASSTHRU_SCSI = 0;
constexpr uint8_t HL_PASSTHRU_STP = 2;
constexpr uint8_t HL_PASSTHRU_DCMD = 3;
constexpr uint8_t HL_PASSTHRU_NVME = 4;
constexpr uint8_t HL_PASSTHRU_SMP = 5;

// Buffer size of the initialisation request and the controller list.
constexpr uint32_t HL_LIB_INIT_SIZE = 260;

// A request for the controller the library knows by ctrlId, zeroed but for
// the fields given.
inline LibCommand libControllerCommand(uint8_t type, uint8_t command, uint32_t ctrlId, void* data,
                                       uint32_t size)
{
    LibCommand cmd{};
    cmd.cmdType = type;
    cmd.cmd = command;
    cmd.ctrlId = ctrlId;
    cmd.dataSize = size;
    cmd.data = data;
    return cmd;
}

// A library-wide request (initialisation, controller list, close).
inline LibCommand libSystemCommand(uint8_t command, void* data = nullptr, uint32_t size = 0)
{
    LibCommand cmd = libControllerCommand(HL_SYSTEM_CMD_TYPE, command, 0, data, size);
    cmd.flags = command == HL_LIB_INIT ? 1 : 0;
    return cmd;
}
