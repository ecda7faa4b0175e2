// The driver's diagnostic-buffer and diagnostic-trigger requests (management
// callbacks 28 and 30 to 35) and the library's caller records of the
// diagnostic-buffer requests 1/52 to 1/58. Shared by the HBA library and the
// simulated driver.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t IT_CB_DIAG_TRIGGER = 28;
constexpr uint32_t IT_CB_DIAG_REGISTER = 30;
constexpr uint32_t IT_CB_DIAG_UNREGISTER = 31;
constexpr uint32_t IT_CB_DIAG_RELEASE = 32;
constexpr uint32_t IT_CB_DIAG_QUERY = 33;
constexpr uint32_t IT_CB_DIAG_READ = 34;
constexpr uint32_t IT_CB_DIAG_EXT_QUERY = 35;

// Buffer types and the IOC capability bit of each.
constexpr uint8_t IT_DIAG_TRACE = 0;
constexpr uint8_t IT_DIAG_SNAPSHOT = 1;
constexpr uint8_t IT_DIAG_EXTENDED = 2;
constexpr uint32_t itDiagCapability(uint8_t type) { return 1u << (3 + type); }
constexpr uint32_t IT_DIAG_DEFAULT_UNIQUE_ID = 0xABCDEF00;
// The most one read moves, and the room the driver writes it into.
constexpr uint32_t IT_DIAG_READ_CHUNK = 0x10000;
// The read request's descriptor length (header and read payload).
constexpr uint32_t IT_DIAG_READ_DESCRIPTOR = 40;
// Application-flag bits of a query: owned by an application, holding valid
// data, accessed by the firmware, and buffers of any size at run time.
constexpr uint16_t IT_DIAG_APP_OWNED = 1u << 0;
constexpr uint16_t IT_DIAG_APP_VALID_DATA = 1u << 1;
constexpr uint16_t IT_DIAG_APP_FW_ACCESS = 1u << 2;
constexpr uint16_t IT_DIAG_APP_DYNAMIC_BUFFERS = 1u << 3;
// Released-condition bits of the extended query.
constexpr uint16_t IT_DIAG_RELEASED = 1u << 0;
constexpr uint16_t IT_DIAG_RELEASED_BY_USER = 1u << 1;
constexpr uint16_t IT_DIAG_RELEASED_BY_TRIGGER = 1u << 2;
constexpr uint16_t IT_DIAG_RELEASED_BY_SYSFS = 1u << 3;
// Trigger types.
constexpr uint32_t IT_TRIGGER_MASTER = 1;
constexpr uint32_t IT_TRIGGER_EVENT = 2;
constexpr uint32_t IT_TRIGGER_SCSI_SENSE = 3;
constexpr uint32_t IT_TRIGGER_MPI = 4;
constexpr uint32_t IT_TRIGGER_DATA_MAX = 164;
constexpr uint32_t IT_TRIGGER_MAX_ENTRIES = 20;
// What 1/58 does with a trigger table.
constexpr uint32_t IT_TRIGGER_SET = 0;
constexpr uint32_t IT_TRIGGER_GET = 1;
constexpr uint32_t IT_TRIGGER_CLEAR = 2;

#pragma pack(push, 1)

// Parameter 1 of callbacks 28 and 30 to 35; parameter 2 is a 64-bit driver
// status, 1 before the call and 0 when the driver did it.
struct ItDiagDescriptor {
    uint64_t length;
    uint64_t buffer;
};

struct ItDiagQuery {
    uint8_t reserved0;
    uint8_t bufferType;
    uint16_t applicationFlags;
    uint8_t reserved4[96];
    uint32_t totalSize;
    uint8_t reserved104[4];
    uint32_t uniqueId;
};

struct ItDiagExtQuery {
    uint32_t uniqueId;
    uint16_t releasedCondition;
    uint16_t reserved6;
    uint32_t triggerType;
    uint32_t triggerInfo[2];
    uint8_t reserved20[8];
};

struct ItDiagRegister {
    uint8_t first;
    uint8_t bufferType;
    uint16_t applicationFlags;
    uint32_t diagnosticFlags;
    uint32_t productSpecific[23];
    uint32_t requestedSize;
    uint32_t uniqueId;
};

struct ItDiagRead {
    uint32_t reserved0;
    uint32_t startingOffset;
    uint32_t bytesToRead;
    uint32_t uniqueId;
    uint32_t reserved16;
    uint32_t bufferLow;
    uint32_t bufferHigh;
};

struct ItDiagTrigger {
    uint32_t header[3];
    uint32_t direction;
    uint32_t triggerType;
    uint8_t data[IT_TRIGGER_DATA_MAX];
};

// The caller records of 1/52 to 1/58.
struct HlDiagQueryRecord {
    uint8_t bufferType;
    uint8_t reserved1;
    uint16_t applicationFlags;
    uint8_t reserved4[96];
    uint32_t totalSize;
    uint8_t reserved104[4];
    uint32_t uniqueId;
};

struct HlDiagExtQueryRecord {
    uint8_t bufferType;
    uint8_t reserved1[3];
    uint16_t releasedCondition;
    uint16_t reserved6;
    uint32_t triggerType;
    uint32_t triggerInfo[2];
    uint32_t uniqueId;
};

struct HlDiagRegisterRecord {
    uint8_t bufferType;
    uint8_t first;
    uint8_t reserved2[2];
    uint32_t requestedSize;
    uint32_t diagnosticFlags;
    uint32_t productSpecific[22];
    uint32_t lastProductSpecific;
    uint32_t uniqueId;
};

struct HlDiagReadRecord {
    uint8_t bufferType;
    uint8_t reserved1[3];
    uint32_t uniqueId;
    uint32_t length;
    uint64_t destination;
};

struct HlDiagIdRecord {
    uint8_t bufferType;
    uint8_t reserved1[3];
    uint32_t uniqueId;
};

struct HlDiagTriggerRecord {
    uint32_t triggerType;
    uint32_t direction;
    uint32_t length;
    uint64_t data;
};

// The trigger tables 1/58 carries: a count of valid entries, then 20 entries.
struct HlEventTrigger {
    uint16_t eventValue;
    uint16_t logQualifier;
};
struct HlMpiTrigger {
    uint16_t iocStatus;
    uint16_t reserved;
    uint32_t iocLogInfo;
};
struct HlScsiTrigger {
    uint8_t ascq;
    uint8_t asc;
    uint8_t senseKey;
    uint8_t reserved;
};
template <typename Entry>
struct HlTriggerTable {
    uint32_t count;
    Entry entry[IT_TRIGGER_MAX_ENTRIES];
};

#pragma pack(pop)

static_assert(sizeof(ItDiagDescriptor) == 16);
static_assert(sizeof(ItDiagQuery) == 112);
static_assert(offsetof(ItDiagQuery, bufferType) == 1);
static_assert(offsetof(ItDiagQuery, applicationFlags) == 2);
static_assert(offsetof(ItDiagQuery, totalSize) == 100);
static_assert(offsetof(ItDiagQuery, uniqueId) == 108);
static_assert(sizeof(ItDiagExtQuery) == 28);
static_assert(offsetof(ItDiagExtQuery, releasedCondition) == 4);
static_assert(offsetof(ItDiagExtQuery, triggerType) == 8);
static_assert(offsetof(ItDiagExtQuery, triggerInfo) == 12);
static_assert(sizeof(ItDiagRegister) == 108);
static_assert(offsetof(ItDiagRegister, diagnosticFlags) == 4);
static_assert(offsetof(ItDiagRegister, productSpecific) == 8);
static_assert(offsetof(ItDiagRegister, requestedSize) == 100);
static_assert(offsetof(ItDiagRegister, uniqueId) == 104);
static_assert(sizeof(ItDiagRead) == 28);
static_assert(offsetof(ItDiagRead, startingOffset) == 4);
static_assert(offsetof(ItDiagRead, uniqueId) == 12);
static_assert(offsetof(ItDiagRead, bufferLow) == 20);
static_assert(offsetof(ItDiagRead, bufferHigh) == 24);
static_assert(sizeof(ItDiagTrigger) == 184);
static_assert(offsetof(ItDiagTrigger, direction) == 12);
static_assert(offsetof(ItDiagTrigger, triggerType) == 16);
static_assert(offsetof(ItDiagTrigger, data) == 20);
static_assert(sizeof(HlDiagQueryRecord) == 112);
static_assert(offsetof(HlDiagQueryRecord, totalSize) == 100);
static_assert(offsetof(HlDiagQueryRecord, uniqueId) == 108);
static_assert(sizeof(HlDiagExtQueryRecord) == 24);
static_assert(offsetof(HlDiagExtQueryRecord, releasedCondition) == 4);
static_assert(offsetof(HlDiagExtQueryRecord, uniqueId) == 20);
static_assert(sizeof(HlDiagRegisterRecord) == 108);
static_assert(offsetof(HlDiagRegisterRecord, requestedSize) == 4);
static_assert(offsetof(HlDiagRegisterRecord, productSpecific) == 12);
static_assert(offsetof(HlDiagRegisterRecord, lastProductSpecific) == 100);
static_assert(offsetof(HlDiagRegisterRecord, uniqueId) == 104);
static_assert(sizeof(HlDiagReadRecord) == 20);
static_assert(offsetof(HlDiagReadRecord, destination) == 12);
static_assert(sizeof(HlDiagIdRecord) == 8);
static_assert(sizeof(HlDiagTriggerRecord) == 20);
static_assert(offsetof(HlDiagTriggerRecord, data) == 12);
static_assert(sizeof(HlTriggerTable<HlEventTrigger>) == 84);
static_assert(sizeof(HlTriggerTable<HlMpiTrigger>) == 164);
static_assert(sizeof(HlTriggerTable<HlScsiTrigger>) == 84);
