// The Tool Box request of the security tool: a certificate slot's signing
// request, a certificate chain written into a slot, and a slot's
// invalidation. Shared by the HBA library and the simulated controller.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct MpiSecurityToolRequest {
    uint8_t tool;
    uint8_t reserved1;
    uint8_t chainOffset;
    uint8_t function;
    uint8_t reserved4[4];
    uint8_t vp;
    uint8_t vf;
    uint8_t reserved10[2];
    uint8_t slotGroup;
    uint8_t slot;
    uint8_t operation;
    uint8_t reserved15;
    // Export: the two words of the slot group's security information;
    // import: the seal flag; invalidate: 0x0000FFFF.
    uint32_t parameter[2];
    uint8_t reserved24[8];
    // Where the data out and the data in go.
    uint8_t dataOutSgl;
    uint8_t dataInSgl;
    uint8_t reserved34[2];
    uint32_t dataOutLength;
    uint32_t dataInLength;
};

struct MpiSecurityToolReply {
    uint8_t tool;
    uint8_t reserved1;
    uint8_t msgLength;
    uint8_t function;
    uint8_t reserved4[10];
    uint16_t iocStatus;
    uint32_t iocLogInfo;
    // Export: the length of the signing request written into the data in.
    uint32_t csrLength;
};
#pragma pack(pop)

static_assert(sizeof(MpiSecurityToolRequest) == 44);
static_assert(offsetof(MpiSecurityToolRequest, slotGroup) == 12);
static_assert(offsetof(MpiSecurityToolRequest, operation) == 14);
static_assert(offsetof(MpiSecurityToolRequest, parameter) == 16);
static_assert(offsetof(MpiSecurityToolRequest, dataOutSgl) == 32);
static_assert(offsetof(MpiSecurityToolRequest, dataInSgl) == 33);
static_assert(offsetof(MpiSecurityToolRequest, dataOutLength) == 36);
static_assert(offsetof(MpiSecurityToolRequest, dataInLength) == 40);
static_assert(sizeof(MpiSecurityToolReply) == 24);
static_assert(offsetof(MpiSecurityToolReply, iocStatus) == 14);
static_assert(offsetof(MpiSecurityToolReply, csrLength) == 20);

constexpr uint8_t MPI_TOOLBOX_SECURITY = 9;
constexpr uint8_t MPI_SECURITY_OP_EXPORT_CSR = 1;
constexpr uint8_t MPI_SECURITY_OP_IMPORT_CHAIN = 2;
constexpr uint8_t MPI_SECURITY_OP_SLOT_MANAGEMENT = 3;
constexpr uint32_t MPI_SECURITY_INVALIDATE_PARAMETER = 0x0000FFFF;
constexpr uint32_t MPI_SECURITY_CSR_MAX = 1024;
constexpr uint32_t MPI_SECURITY_CHAIN_SIZE = 4096;
constexpr uint32_t MPI_SECURITY_SUBJECT_MAX = 256;
// The firmware's refusals of an import or a seal.
constexpr uint16_t MPI_IOCSTATUS_CHAIN_INVALID = 0xC0;
constexpr uint16_t MPI_IOCSTATUS_CANNOT_SEAL = 0xC1;
constexpr uint16_t MPI_IOCSTATUS_SLOT_LOCKED = 0xC2;
