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
