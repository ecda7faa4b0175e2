// Platform security: the certificate-slot management, certificate signing
// request and certificate chain records, and the pages that describe the
// security protocol (extended manufacturing pages 49 to 52 and security
// page 0 of a slot, in the ZR_SAS_CONFIG_PAGE format). Pages 49, 51 and 52
// are the MPI pages of records/mpi/MpiPages.h, as the HBAs have them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mpi/MpiPages.h"

constexpr uint32_t ZR_DCMD_CTRL_PSEC_CSR = 0x01300100;
constexpr uint32_t ZR_DCMD_CTRL_PSEC_CERT_CHAIN = 0x01300200;
constexpr uint32_t ZR_DCMD_CTRL_PSEC_SLOT_MGMT = 0x01300300;
// The slot operation that invalidates the slot's certificate chain.
constexpr uint8_t ZR_PSEC_SLOT_INVALIDATE = 1;
// Byte 2 bit 0 of the chain request: seal the slot.
constexpr uint8_t ZR_PSEC_CHAIN_SEAL = 1;

#pragma pack(push, 1)

struct ZR_CTRL_PSEC_SLOT_MGMT_REQ {
    uint8_t slotGroup;
    uint8_t slot;
    uint8_t operation;
    uint8_t reserved3[5];
};

struct ZR_CTRL_PSEC_CSR_REQ_RES {
    uint8_t slotGroup;
    uint8_t slot;
    uint8_t reserved2[6];
    uint32_t groupValue[2];
    // With its NUL.
    uint16_t subjectLength;
    uint8_t reserved18[6];
    char subject[256];
    uint16_t csrLength;
    uint8_t reserved282[6];
    uint8_t csr[1024];
};

struct ZR_CTRL_PSEC_CER_CHAIN_REQ {
    uint8_t slotGroup;
    uint8_t slot;
    uint8_t flags;
    uint8_t reserved3[5];
    uint8_t chain[4096];
};

#pragma pack(pop)

static_assert(sizeof(ZR_CTRL_PSEC_SLOT_MGMT_REQ) == 8);
static_assert(offsetof(ZR_CTRL_PSEC_SLOT_MGMT_REQ, operation) == 2);
static_assert(sizeof(ZR_CTRL_PSEC_CSR_REQ_RES) == 1312);
static_assert(offsetof(ZR_CTRL_PSEC_CSR_REQ_RES, groupValue) == 8);
static_assert(offsetof(ZR_CTRL_PSEC_CSR_REQ_RES, subjectLength) == 16);
static_assert(offsetof(ZR_CTRL_PSEC_CSR_REQ_RES, subject) == 24);
static_assert(offsetof(ZR_CTRL_PSEC_CSR_REQ_RES, csrLength) == 280);
static_assert(offsetof(ZR_CTRL_PSEC_CSR_REQ_RES, csr) == 288);
static_assert(sizeof(ZR_CTRL_PSEC_CER_CHAIN_REQ) == 4104);
static_assert(offsetof(ZR_CTRL_PSEC_CER_CHAIN_REQ, flags) == 2);
static_assert(offsetof(ZR_CTRL_PSEC_CER_CHAIN_REQ, chain) == 8);

// The extended manufacturing pages and their lengths.
constexpr uint8_t kZrPsecPage49 = 49;
constexpr uint8_t kZrPsecPage50 = 50;
constexpr uint8_t kZrPsecPage51 = 51;
constexpr uint8_t kZrPsecPage52 = 52;
// Page 49 (MpiExtManufacturingPage49); pages 51 and 52 with room for one
// record (MpiExtManufacturingPage5x and its MpiExtMfg51Record or
// MpiExtMfg52Version records).
constexpr uint32_t kZrPsecPage49Size = sizeof(MpiExtManufacturingPage49);
constexpr uint32_t kZrPsecPage50Size = sizeof(MpiExtManufacturingPage50);
constexpr uint32_t kZrPsecPage51Size = sizeof(MpiExtManufacturingPage5x) + sizeof(MpiExtMfg51Record);
constexpr uint32_t kZrPsecPage52Size = sizeof(MpiExtManufacturingPage5x) + sizeof(MpiExtMfg52Version);
static_assert(kZrPsecPage49Size == 16 && kZrPsecPage51Size == 32 && kZrPsecPage52Size == 20);

// Page 50 (MpiExtManufacturingPage50): the slot-group count, the slots a
// group, one algorithm record a group (base mask, then hash mask).
constexpr uint32_t kZrPsecPage50GroupCount = offsetof(MpiExtManufacturingPage50, slotGroupCount);
constexpr uint32_t kZrPsecPage50SlotsPerGroup = offsetof(MpiExtManufacturingPage50, slotsPerGroup);
constexpr uint32_t kZrPsecPage50Groups = offsetof(MpiExtManufacturingPage50, records);
constexpr uint32_t kZrPsecPage50GroupSize = sizeof(MpiExtMfg50CertRecord);
constexpr uint32_t kZrPsecMaxSlotGroups = 8;

// Security page 0 of a certificate slot: its length and its page address;
// the chain's length at 10, the slot's flags at 12, the chain from 168.
constexpr uint32_t kZrSecurityPage0Size = 4264;
constexpr uint32_t kZrSecurityChainLength = 10;
constexpr uint32_t kZrSecuritySlotFlags = 12;
constexpr uint32_t kZrSecurityChain = 168;
constexpr uint32_t kZrSecurityChainSize = 4096;
// Flags: sealed; holds a chain; any of bits 1 to 3: the slot is in use.
constexpr uint8_t ZR_PSEC_SLOT_SEALED = 1u << 0;
constexpr uint8_t ZR_PSEC_SLOT_HOLDS_CHAIN = 1u << 2;
constexpr uint8_t ZR_PSEC_SLOT_IN_USE = 0x0E;
// A DER certificate chain starts with a SEQUENCE.
constexpr uint8_t kZrDerSequence = 0x30;
constexpr uint32_t zrSecurityPageAddress(uint8_t slotGroup, uint8_t slot)
{
    return 0x10000000u + slotGroup * 256u + slot;
}
