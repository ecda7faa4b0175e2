// The controller's event log: ZR_EVT_LOG_INFO (its sequence numbers), the
// 256-byte event record ZR_EVT_RECORD with its argument layouts, the list of
// records a list request answers, and the selector word of the count and list
// requests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mfi/ZrConfig.h"

// The named log requests share the upper half 0x0104 and differ only in the byte above the lowest,
// 1 to 4 here. Compare the whole opcode, since the upper half alone would take a clear for a read.
constexpr uint32_t ZR_DCMD_CTRL_EVENT_GET_INFO = 0x01040100;
constexpr uint32_t ZR_DCMD_CTRL_EVENT_CLEAR = 0x01040200;
// Mailbox bytes 0-3 the first sequence number, 4-7 the selector.
constexpr uint32_t ZR_DCMD_CTRL_EVENT_GET = 0x01040300;
// Takes a selector word in the same form as the list request, the one makeEventSelector builds
// further down.
constexpr uint32_t ZR_DCMD_CTRL_EVENT_COUNT = 0x01040400;
// The opcode table lists it; nothing here sends it, so its name gives only
// its family and code.
constexpr uint32_t ZR_DCMD_CTRL_EVENT_OP_05 = 0x01040500;

#pragma pack(push, 1)

// Five packed 32-bit numbers, 20 bytes in all. Each is a place in a counter that wraps, so compare
// them through EventSeqOrder and not with a plain less-than.
struct ZR_EVT_LOG_INFO {
    // The newest number comes before the oldest here, while EventSeqOrder's first constructor
    // takes the oldest first. Both are uint32_t, so a swap would compile unnoticed; the
    // constructor that takes this record puts them in the right order.
    uint32_t newestSeqNum;
    uint32_t oldestSeqNum;
    // The first event after the last clear of the log.
    uint32_t clearSeqNum;
    // The first event after the last orderly shutdown.
    uint32_t shutdownSeqNum;
    // The first event after the last boot.
    uint32_t bootSeqNum;
};

// A drive as the events name it.
struct ZR_EVT_PD_ADDRESS {
    // This 4-byte address is embedded in many argument layouts, so a change of its size would move
    // every field that follows it there.
    uint16_t deviceId;
    uint8_t enclIndex;
    uint8_t slotNumber;
};

// A virtual drive as the events name it.
struct ZR_EVT_LD_ADDRESS {
    // As long as a drive's address, but the ID is followed by reserved bytes where the drive's
    // address has its enclosure index and slot. The two cannot stand in for each other.
    uint16_t targetId;
    uint8_t reserved2[2];
};

// The argument layouts, by argument type; offsets count from the arguments
// (byte 32 of the record).
namespace zr_evt_args {

// The two lengths are single bytes and can claim up to 255, more than the 16 bytes of cdb or the
// 64 of sense. Cap them at the array sizes before copying or printing.
struct CdbSense {
    ZR_EVT_PD_ADDRESS pd;
    uint8_t cdbLength;
    uint8_t senseLength;
    uint8_t reserved6[2];
    uint8_t cdb[16];
    uint8_t sense[64];
};
struct Ld {
    ZR_EVT_LD_ADDRESS ld;
};
// The virtual drive comes first here, at record byte 32, and the count follows at byte 36.
struct LdCount {
    ZR_EVT_LD_ADDRESS ld;
    uint32_t count;
};
// Layouts with a 64-bit block address put it first, so the virtual drive sits at record byte 40
// and not 32. Code that takes the first four argument bytes for a drive whatever the type would
// read part of the block address.
struct LdLba {
    uint64_t lba;
    ZR_EVT_LD_ADDRESS ld;
};
struct LdOwner {
    ZR_EVT_LD_ADDRESS ld;
    uint32_t previousOwner;
    uint32_t newOwner;
};
// Two block addresses fill record bytes 32 to 47, then the virtual drive stands at 48 and the
// physical one at 52. PdLbaLd has the two drives the other way round, so the order cannot be
// carried over from one to the other.
struct LdLbaPdLba {
    uint64_t ldLba;
    uint64_t pdLba;
    ZR_EVT_LD_ADDRESS ld;
    ZR_EVT_PD_ADDRESS pd;
};
struct LdState {
    ZR_EVT_LD_ADDRESS ld;
    uint32_t previousState;
    uint32_t newState;
};
struct LdStrip {
    uint64_t strip;
    ZR_EVT_LD_ADDRESS ld;
};
struct Pd {
    ZR_EVT_PD_ADDRESS pd;
};
struct PdError {
    ZR_EVT_PD_ADDRESS pd;
    uint32_t error;
};
struct PdLba {
    uint64_t lba;
    ZR_EVT_PD_ADDRESS pd;
};
// The physical drive, at record byte 40, precedes the virtual drive at 44.
struct PdLbaLd {
    uint64_t lba;
    ZR_EVT_PD_ADDRESS pd;
    ZR_EVT_LD_ADDRESS ld;
};
struct PdState {
    ZR_EVT_PD_ADDRESS pd;
    uint32_t previousState;
    uint32_t newState;
};
struct Pci {
    uint16_t vendorId;
    uint16_t deviceId;
    uint16_t subVendorId;
    uint16_t subDeviceId;
};
struct Rate {
    uint32_t rate;
};
// The text takes up all 96 argument bytes. One that fills them leaves no room for a terminating
// null, and a read as a C string would run on into description, so bound it by the array's size.
struct Text {
    char text[96];
};
struct Time {
    // Seconds since 2000-01-01 00:00:00 local time.
    uint32_t time;
    uint32_t secondsSincePowerOn;
};
// The text starts after the two words, at record byte 40, and has 64 bytes, not the 96 of Text. A
// shared print routine needs the length of the layout at hand.
struct Ecc {
    uint32_t ecar;
    uint32_t elog;
    char text[64];
};
// The LD's properties record before and after the change.
struct LdProperties {
    ZR_EVT_LD_ADDRESS ld;
    ZR_LD_PROPERTIES previous;
    ZR_LD_PROPERTIES current;
};
struct PdSpare {
    ZR_EVT_PD_ADDRESS pd;
    // Its array references end where moreArrayRefs begins, so reference i is spare.arrayRef[i]
    // below 16 and moreArrayRefs[i - 16] from there on: reference 20 is moreArrayRefs[4]. Together
    // they hold 16 + 26 = 42, the bound for any loop over spare.arrayCount.
    ZR_SPARE spare;
    // The arguments' room after the spare record: array references 16 on,
    // for a spare event that names more arrays than the record holds.
    uint16_t moreArrayRefs[26];
};
struct PdIndex {
    ZR_EVT_PD_ADDRESS pd;
    uint32_t index;
};
struct DiagPass {
    uint32_t passCount;
    char name[64];
};
// The name starts 8 bytes later than in DiagPass, at record byte 44 instead of 36, so the two
// results need separate reads although both begin with passCount.
struct DiagFail {
    uint32_t passCount;
    uint32_t failureOffset;
    uint8_t goodData;
    uint8_t badData;
    uint8_t reserved10[2];
    char name[64];
};
// Both block addresses come before the drive, which therefore stands at record byte 48.
struct PdLbaLba {
    uint64_t badLba;
    uint64_t remappedLba;
    ZR_EVT_PD_ADDRESS pd;
};
struct PortPhy {
    uint32_t port;
    uint32_t phy;
};
struct PdMissing {
    ZR_EVT_PD_ADDRESS pd;
    uint32_t array;
    uint32_t row;
};
struct PdAddress {
    // This layout does not begin with ZR_EVT_PD_ADDRESS. The enclosure's device ID takes bytes
    // 2-3, which pushes enclIndex and slotNumber to bytes 4 and 5. Read through the Pd layout, the
    // two halves of that ID would pass for an enclosure index and a slot.
    uint16_t deviceId;
    uint16_t enclDeviceId;
    uint8_t enclIndex;
    uint8_t slotNumber;
    uint8_t reserved6[2];
    uint64_t sasAddress[2];
};
// Two drives: a copyback's target, then its source.
struct PdPair {
    ZR_EVT_PD_ADDRESS pd;
    ZR_EVT_PD_ADDRESS source;
};
struct PdPathInfo {
    // Keeps redundantPath at record byte 36; without these four bytes it would slide to 32.
    uint8_t reserved0[4];
    uint32_t redundantPath;
};
// A drive's media-error report.
struct PdMediaErrors {
    uint16_t deviceId;
    uint8_t enclId;
    uint8_t slotNumber;
    // Fixed-width fields with no length beside them, and nothing in the layout promises a
    // terminating null. Vendor, model and serial lie back to back, so an unbounded string read of
    // one would run into the next.
    char vendor[4];
    char model[16];
    char serial[10];
    // Bit 0 the unit (1 TB, 0 GB), bits 1-15 the capacity.
    uint16_t capacity;
    // Bit 0: the report holds a period instead of the regions' counts.
    uint8_t flags;
    uint8_t reserved37;
    uint16_t badMediaErrorCount;
    // Bit 0 of flags must be tested before either member is read, as both start at the same byte.
    // On a little-endian host a period of 300 minutes (0x012C) read as counts would show 44 errors
    // in region 0 and 1 in region 1.
    union {
        // The error counts of 16 equal regions of the drive, region 0 first.
        uint8_t regionErrors[16];
        // The period in minutes, with flags bit 0.
        uint16_t periodMinutes;
    };
};

}  // namespace zr_evt_args

// One event in exactly 256 bytes: a 32-byte head, 96 bytes of arguments and 128 of description. A
// list steps from record to record by this size, so a new field has to come out of a reserved
// range and must not lengthen the record.
struct ZR_EVT_RECORD {
    uint32_t seqNum;
    // Bits 24-31 all set: bits 0-23 count seconds since the controller booted;
    // else seconds since 2000-01-01 00:00:00 local time.
    uint32_t timeStamp;
    // Says which event it is, but not how args is laid out; that is argType's part.
    uint32_t code;
    // Bits of the kind a selector's locale mask holds, so test it with AND and not for equality: a
    // record may carry more than one.
    uint16_t locale;
    uint8_t reserved14;
    // Signed, because records may carry classes below ZR_EVT_CLASS_INFO. Read as unsigned, -1
    // would become 255 and rank above ZR_EVT_CLASS_FATAL.
    int8_t eventClass;
    // Selects the layout of args.
    uint8_t argType;
    // Fills the head up to byte 32, where the offsets in zr_evt_args start.
    uint8_t reserved17[15];
    // Only the member that argType names has meaning. With ZR_EVT_ARGS_PD_STATE (15), for
    // instance, args.pdState.newState is the word at record byte 40, while the same bytes under
    // ZR_EVT_ARGS_LD_LBA (4) are args.ldLba.ld. For a type with no layout of its own, use bytes.
    union {
        uint8_t bytes[96];
        zr_evt_args::CdbSense cdbSense;
        zr_evt_args::Ld ld;
        zr_evt_args::LdCount ldCount;
        zr_evt_args::LdLba ldLba;
        zr_evt_args::LdOwner ldOwner;
        zr_evt_args::LdLbaPdLba ldLbaPdLba;
        zr_evt_args::LdState ldState;
        zr_evt_args::LdStrip ldStrip;
        zr_evt_args::Pd pd;
        zr_evt_args::PdError pdError;
        zr_evt_args::PdLba pdLba;
        zr_evt_args::PdLbaLd pdLbaLd;
        zr_evt_args::PdState pdState;
        zr_evt_args::Pci pci;
        zr_evt_args::Rate rate;
        zr_evt_args::Text text;
        zr_evt_args::Time time;
        zr_evt_args::Ecc ecc;
        zr_evt_args::LdProperties ldProperties;
        zr_evt_args::PdSpare pdSpare;
        zr_evt_args::PdIndex pdIndex;
        zr_evt_args::DiagPass diagPass;
        zr_evt_args::DiagFail diagFail;
        zr_evt_args::PdLbaLba pdLbaLba;
        zr_evt_args::PortPhy portPhy;
        zr_evt_args::PdMissing pdMissing;
        zr_evt_args::PdAddress pdAddress;
        zr_evt_args::PdPair pdPair;
        zr_evt_args::PdPathInfo pdPathInfo;
        zr_evt_args::PdMediaErrors pdMediaErrors;
    } args;
    // At most 127 characters are shown.
    char description[128];
};

// A head of 8 bytes followed by the records. The array is declared with one element but stands for
// count of them, so sizeof gives 264 and fits neither an empty list (8 bytes) nor one of two
// records (520).
struct ZR_EVT_RECORD_LIST {
    // Comes with the answer, so check it against the number of records the buffer was sized for
    // before walking event.
    uint32_t count;
    uint8_t reserved4[4];
    // count records; a list of n takes eventListSize(n) bytes.
    ZR_EVT_RECORD event[1];
};

#pragma pack(pop)

// These checks tie the structs to the byte positions of the controller's records at build time.
// When one fails after an edit, the struct has moved and has to be put back; changing the expected
// number would only hide that the fields no longer match the data.
static_assert(sizeof(ZR_EVT_LOG_INFO) == 20);
static_assert(offsetof(ZR_EVT_LOG_INFO, clearSeqNum) == 8);
static_assert(offsetof(ZR_EVT_LOG_INFO, bootSeqNum) == 16);
static_assert(sizeof(ZR_EVT_RECORD) == 256);
static_assert(offsetof(ZR_EVT_RECORD, timeStamp) == 4);
static_assert(offsetof(ZR_EVT_RECORD, code) == 8);
static_assert(offsetof(ZR_EVT_RECORD, locale) == 12);
static_assert(offsetof(ZR_EVT_RECORD, eventClass) == 15);
static_assert(offsetof(ZR_EVT_RECORD, argType) == 16);
static_assert(offsetof(ZR_EVT_RECORD, args) == 32);
// The union is as long as its longest member, so a layout that outgrew 96 bytes would push
// description past 128 and stop the build here.
static_assert(offsetof(ZR_EVT_RECORD, description) == 128);
static_assert(offsetof(ZR_EVT_RECORD, args.cdbSense.cdbLength) == 36);
static_assert(offsetof(ZR_EVT_RECORD, args.cdbSense.cdb) == 40);
static_assert(offsetof(ZR_EVT_RECORD, args.cdbSense.sense) == 56);
static_assert(offsetof(ZR_EVT_RECORD, args.ldCount.count) == 36);
static_assert(offsetof(ZR_EVT_RECORD, args.ldLba.ld) == 40);
static_assert(offsetof(ZR_EVT_RECORD, args.ldOwner.newOwner) == 40);
static_assert(offsetof(ZR_EVT_RECORD, args.ldLbaPdLba.pdLba) == 40);
static_assert(offsetof(ZR_EVT_RECORD, args.ldLbaPdLba.ld) == 48);
static_assert(offsetof(ZR_EVT_RECORD, args.ldLbaPdLba.pd) == 52);
static_assert(offsetof(ZR_EVT_RECORD, args.ldState.newState) == 40);
static_assert(offsetof(ZR_EVT_RECORD, args.ldStrip.ld) == 40);
static_assert(offsetof(ZR_EVT_RECORD, args.pdError.error) == 36);
static_assert(offsetof(ZR_EVT_RECORD, args.pdLbaLd.pd) == 40);
static_assert(offsetof(ZR_EVT_RECORD, args.pdLbaLd.ld) == 44);
static_assert(offsetof(ZR_EVT_RECORD, args.pdState.newState) == 40);
static_assert(offsetof(ZR_EVT_RECORD, args.pci.subDeviceId) == 38);
static_assert(offsetof(ZR_EVT_RECORD, args.time.secondsSincePowerOn) == 36);
static_assert(offsetof(ZR_EVT_RECORD, args.ecc.text) == 40);
static_assert(offsetof(ZR_EVT_RECORD, args.ldProperties.previous) == 36);
static_assert(offsetof(ZR_EVT_RECORD, args.ldProperties.previous.name) == 40);
static_assert(offsetof(ZR_EVT_RECORD, args.ldProperties.previous.noBgi) == 60);
// 68 - 36 = 32: the earlier and the later properties are two 32-byte records back to back, so a
// change of ZR_LD_PROPERTIES shows up here as well.
static_assert(offsetof(ZR_EVT_RECORD, args.ldProperties.current) == 68);
static_assert(offsetof(ZR_EVT_RECORD, args.pdSpare.spare.spareType) == 40);
static_assert(offsetof(ZR_EVT_RECORD, args.pdSpare.spare.arrayCount) == 43);
static_assert(offsetof(ZR_EVT_RECORD, args.pdSpare.spare.arrayRef) == 44);
// 44 + 16 * 2 = 76, so the further references follow the record's own 16 without a gap. Reading on
// in moreArrayRefs depends on this.
static_assert(offsetof(ZR_EVT_RECORD, args.pdSpare.moreArrayRefs) == 76);
static_assert(sizeof(zr_evt_args::PdSpare) == sizeof(ZR_EVT_RECORD::args));
static_assert(offsetof(ZR_EVT_RECORD, args.pdIndex.index) == 36);
static_assert(offsetof(ZR_EVT_RECORD, args.diagPass.name) == 36);
static_assert(offsetof(ZR_EVT_RECORD, args.diagFail.goodData) == 40);
static_assert(offsetof(ZR_EVT_RECORD, args.diagFail.badData) == 41);
static_assert(offsetof(ZR_EVT_RECORD, args.diagFail.name) == 44);
static_assert(offsetof(ZR_EVT_RECORD, args.pdLbaLba.pd) == 48);
static_assert(offsetof(ZR_EVT_RECORD, args.portPhy.phy) == 36);
static_assert(offsetof(ZR_EVT_RECORD, args.pdMissing.row) == 40);
static_assert(offsetof(ZR_EVT_RECORD, args.pdAddress.enclDeviceId) == 34);
static_assert(offsetof(ZR_EVT_RECORD, args.pdAddress.enclIndex) == 36);
static_assert(offsetof(ZR_EVT_RECORD, args.pdAddress.slotNumber) == 37);
static_assert(offsetof(ZR_EVT_RECORD, args.pdAddress.sasAddress) == 40);
static_assert(offsetof(ZR_EVT_RECORD, args.pdPair.source) == 36);
static_assert(offsetof(ZR_EVT_RECORD, args.pdPathInfo.redundantPath) == 36);
static_assert(offsetof(ZR_EVT_RECORD, args.pdMediaErrors.enclId) == 34);
static_assert(offsetof(ZR_EVT_RECORD, args.pdMediaErrors.vendor) == 36);
static_assert(offsetof(ZR_EVT_RECORD, args.pdMediaErrors.model) == 40);
static_assert(offsetof(ZR_EVT_RECORD, args.pdMediaErrors.serial) == 56);
// A capacity word of 9 is binary 1001: bit 0 set gives the unit 1 TB, and 9 >> 1 = 4, so the drive
// has 4 TB. A word of 8 would be 4 GB.
static_assert(offsetof(ZR_EVT_RECORD, args.pdMediaErrors.capacity) == 66);
static_assert(offsetof(ZR_EVT_RECORD, args.pdMediaErrors.flags) == 68);
static_assert(offsetof(ZR_EVT_RECORD, args.pdMediaErrors.badMediaErrorCount) == 70);
static_assert(offsetof(ZR_EVT_RECORD, args.pdMediaErrors.regionErrors) == 72);
static_assert(offsetof(ZR_EVT_RECORD, args.pdMediaErrors.periodMinutes) == 72);
static_assert(offsetof(ZR_EVT_RECORD, args.text.text) == 32);
static_assert(sizeof(zr_evt_args::Text) == sizeof(ZR_EVT_RECORD::args));
static_assert(offsetof(ZR_EVT_RECORD_LIST, event) == 8);

// Argument types.
constexpr uint8_t ZR_EVT_ARGS_NONE = 0;
// The values of argType, each paired with the union member of like name, such as ZR_EVT_ARGS_STR
// with args.text. The numbers have gaps (29 is followed by 32, 34 and 51), so a reader needs a
// default branch for the rest and cannot index a dense table with them unchecked.
constexpr uint8_t ZR_EVT_ARGS_CDB_SENSE = 1;
constexpr uint8_t ZR_EVT_ARGS_LD = 2;
constexpr uint8_t ZR_EVT_ARGS_LD_COUNT = 3;
constexpr uint8_t ZR_EVT_ARGS_LD_LBA = 4;
constexpr uint8_t ZR_EVT_ARGS_LD_OWNER = 5;
constexpr uint8_t ZR_EVT_ARGS_LD_LBA_PD_LBA = 6;
// This type and ZR_EVT_ARGS_PD_PROG have no member in the args union, so their arguments are
// reached as raw bytes.
constexpr uint8_t ZR_EVT_ARGS_LD_PROG = 7;
constexpr uint8_t ZR_EVT_ARGS_LD_STATE = 8;
constexpr uint8_t ZR_EVT_ARGS_LD_STRIP = 9;
constexpr uint8_t ZR_EVT_ARGS_PD = 10;
constexpr uint8_t ZR_EVT_ARGS_PD_ERR = 11;
constexpr uint8_t ZR_EVT_ARGS_PD_LBA = 12;
constexpr uint8_t ZR_EVT_ARGS_PD_LBA_LD = 13;
constexpr uint8_t ZR_EVT_ARGS_PD_PROG = 14;
constexpr uint8_t ZR_EVT_ARGS_PD_STATE = 15;
constexpr uint8_t ZR_EVT_ARGS_PCI = 16;
constexpr uint8_t ZR_EVT_ARGS_RATE = 17;
constexpr uint8_t ZR_EVT_ARGS_STR = 18;
constexpr uint8_t ZR_EVT_ARGS_TIME = 19;
constexpr uint8_t ZR_EVT_ARGS_ECC = 20;
constexpr uint8_t ZR_EVT_ARGS_LD_PROP = 21;
constexpr uint8_t ZR_EVT_ARGS_PD_SPARE = 22;
constexpr uint8_t ZR_EVT_ARGS_PD_INDEX = 23;
constexpr uint8_t ZR_EVT_ARGS_DIAG_PASS = 24;
constexpr uint8_t ZR_EVT_ARGS_DIAG_FAIL = 25;
constexpr uint8_t ZR_EVT_ARGS_PD_LBA_LBA = 26;
constexpr uint8_t ZR_EVT_ARGS_PORT_PHY = 27;
constexpr uint8_t ZR_EVT_ARGS_PD_MISSING = 28;
constexpr uint8_t ZR_EVT_ARGS_PD_ADDRESS = 29;
constexpr uint8_t ZR_EVT_ARGS_PD_PAIR = 32;
constexpr uint8_t ZR_EVT_ARGS_PD_PATHINFO = 34;
constexpr uint8_t ZR_EVT_ARGS_PD_MEDIA_ERRORS = 51;

// Event codes the program picks out or makes and the simulated firmware
// logs, by the event.
constexpr uint32_t ZR_EVT_CODE_FW_INIT_STARTED = 0;
// Values of ZR_EVT_RECORD::code. They are fixed by what the controller logs, so they must not be
// renumbered to close gaps.
constexpr uint32_t ZR_EVT_CODE_FW_VERSION = 1;
constexpr uint32_t ZR_EVT_CODE_CONFIG_CLEARED = 4;
constexpr uint32_t ZR_EVT_CODE_ALARM_DISABLED = 7;
constexpr uint32_t ZR_EVT_CODE_ALARM_ENABLED = 8;
constexpr uint32_t ZR_EVT_CODE_BGI_RATE_CHANGED = 9;
constexpr uint32_t ZR_EVT_CODE_CC_RATE_CHANGED = 14;
constexpr uint32_t ZR_EVT_CODE_FACTORY_DEFAULTS = 16;
constexpr uint32_t ZR_EVT_CODE_FLASH_ERROR = 20;
constexpr uint32_t ZR_EVT_CODE_FLASHING_IMAGE = 21;
constexpr uint32_t ZR_EVT_CODE_FLASH_COMPLETE = 22;
constexpr uint32_t ZR_EVT_CODE_FLUSH_RATE_CHANGED = 28;
constexpr uint32_t ZR_EVT_CODE_LOG_CLEARED = 30;
constexpr uint32_t ZR_EVT_CODE_PR_COMPLETE = 35;
constexpr uint32_t ZR_EVT_CODE_PR_PAUSED = 36;
constexpr uint32_t ZR_EVT_CODE_PR_RATE_CHANGED = 37;
constexpr uint32_t ZR_EVT_CODE_PR_RESUMED = 38;
constexpr uint32_t ZR_EVT_CODE_PR_STARTED = 39;
constexpr uint32_t ZR_EVT_CODE_REBUILD_RATE_CHANGED = 40;
constexpr uint32_t ZR_EVT_CODE_RECON_RATE_CHANGED = 41;
constexpr uint32_t ZR_EVT_CODE_SHUTDOWN_RECEIVED = 42;
constexpr uint32_t ZR_EVT_CODE_TIME_ESTABLISHED = 44;
// The numbers do not follow the course of an operation: for this one, aborted is 46, complete 48
// and started 53. Test for the single codes and do not infer progress from their order.
constexpr uint32_t ZR_EVT_CODE_LD_BGI_ABORTED = 46;
constexpr uint32_t ZR_EVT_CODE_LD_BGI_COMPLETE = 48;
constexpr uint32_t ZR_EVT_CODE_LD_BGI_STARTED = 53;
constexpr uint32_t ZR_EVT_CODE_LD_POLICY_CHANGE = 54;
constexpr uint32_t ZR_EVT_CODE_LD_CC_ABORTED = 56;
constexpr uint32_t ZR_EVT_CODE_LD_CC_DONE = 58;
// 0x3F is 63, so this entry keeps its place in the rising order.
constexpr uint32_t ZR_EVT_CODE_CC_INCONSISTENCY = 0x3F;
constexpr uint32_t ZR_EVT_CODE_LD_CC_STARTED = 66;
constexpr uint32_t ZR_EVT_CODE_LD_INIT_ABORTED = 67;
constexpr uint32_t ZR_EVT_CODE_LD_FAST_INIT_STARTED = 70;
constexpr uint32_t ZR_EVT_CODE_LD_FULL_INIT_STARTED = 71;
constexpr uint32_t ZR_EVT_CODE_LD_INIT_COMPLETE = 72;
constexpr uint32_t ZR_EVT_CODE_LD_PROPERTIES_UPDATED = 73;
constexpr uint32_t ZR_EVT_CODE_LD_RECON_COMPLETE = 74;
constexpr uint32_t ZR_EVT_CODE_LD_RECON_RESUMED = 78;
constexpr uint32_t ZR_EVT_CODE_LD_RECON_STARTED = 80;
constexpr uint32_t ZR_EVT_CODE_LD_STATE_CHANGE = 81;
constexpr uint32_t ZR_EVT_CODE_PD_CLEAR_ABORTED = 82;
constexpr uint32_t ZR_EVT_CODE_PD_CLEAR_FAILED = 83;
constexpr uint32_t ZR_EVT_CODE_PD_CLEAR_STARTED = 85;
constexpr uint32_t ZR_EVT_CODE_PD_CLEAR_COMPLETED = 86;
constexpr uint32_t ZR_EVT_CODE_PD_INSERTED = 91;
constexpr uint32_t ZR_EVT_CODE_PD_PREDICTIVE_FAILURE = 96;
constexpr uint32_t ZR_EVT_CODE_PD_REBUILD_ABORTED_BY_USER = 98;
constexpr uint32_t ZR_EVT_CODE_PD_REBUILD_COMPLETE = 100;
constexpr uint32_t ZR_EVT_CODE_PD_REBUILD_FAILED_SOURCE = 101;
constexpr uint32_t ZR_EVT_CODE_PD_REBUILD_FAILED_TARGET = 102;
constexpr uint32_t ZR_EVT_CODE_PD_REBUILD_RESUMED = 104;
constexpr uint32_t ZR_EVT_CODE_PD_REBUILD_STARTED = 105;
// A rebuild's start has two codes, 105 and this one, as a copyback's has 276 and 281. Code that
// waits for a start has to accept both.
constexpr uint32_t ZR_EVT_CODE_PD_REBUILD_AUTO_STARTED = 106;
constexpr uint32_t ZR_EVT_CODE_PD_REMOVED = 112;
constexpr uint32_t ZR_EVT_CODE_PD_STATE_CHANGE = 114;
constexpr uint32_t ZR_EVT_CODE_PD_STATE_CHANGE_BY_USER = 115;
constexpr uint32_t ZR_EVT_CODE_DEDICATED_SPARE_USELESS = 118;
// The topology codes run from here to 130, but 122 has no name in the list, so a range test would
// let it through as well.
constexpr uint32_t ZR_EVT_CODE_SAS_TOPOLOGY_LOOP_DETECTED = 119;
constexpr uint32_t ZR_EVT_CODE_SAS_TOPOLOGY_UNADDRESSABLE_DEVICE = 120;
constexpr uint32_t ZR_EVT_CODE_SAS_TOPOLOGY_MULTIPLE_PORTS_SAME_ADDRESS = 121;
constexpr uint32_t ZR_EVT_CODE_SAS_TOPOLOGY_SMP_TIMEOUT = 123;
constexpr uint32_t ZR_EVT_CODE_SAS_TOPOLOGY_OUT_OF_ROUTE_ENTRIES = 124;
constexpr uint32_t ZR_EVT_CODE_SAS_TOPOLOGY_INDEX_NOT_FOUND = 125;
constexpr uint32_t ZR_EVT_CODE_SAS_TOPOLOGY_SMP_FUNCTION_FAILED = 126;
constexpr uint32_t ZR_EVT_CODE_SAS_TOPOLOGY_SMP_CRC_ERROR = 127;
constexpr uint32_t ZR_EVT_CODE_SAS_TOPOLOGY_MULTIPLE_SUBTRACTIVE = 128;
constexpr uint32_t ZR_EVT_CODE_SAS_TOPOLOGY_TABLE_TO_TABLE = 129;
constexpr uint32_t ZR_EVT_CODE_SAS_TOPOLOGY_MULTIPLE_PATHS = 130;
constexpr uint32_t ZR_EVT_CODE_DEDICATED_SPARE_CREATED = 132;
constexpr uint32_t ZR_EVT_CODE_DEDICATED_SPARE_DISABLED = 133;
constexpr uint32_t ZR_EVT_CODE_GLOBAL_SPARE_CREATED = 135;
constexpr uint32_t ZR_EVT_CODE_GLOBAL_SPARE_DISABLED = 136;
constexpr uint32_t ZR_EVT_CODE_LD_CREATED = 138;
constexpr uint32_t ZR_EVT_CODE_LD_DELETED = 139;
constexpr uint32_t ZR_EVT_CODE_BBU_PRESENT = 141;
constexpr uint32_t ZR_EVT_CODE_BBU_CHARGING = 147;
constexpr uint32_t ZR_EVT_CODE_BBU_FAILED = 150;
constexpr uint32_t ZR_EVT_CODE_BBU_LEARN_STARTED = 151;
constexpr uint32_t ZR_EVT_CODE_BBU_LEARN_COMPLETED = 153;
constexpr uint32_t ZR_EVT_CODE_BBU_REMOVED = 161;
// The enclosure codes lie scattered between here and 243, with others such as 194, 218 and 223
// among them. No single range picks them out.
constexpr uint32_t ZR_EVT_CODE_ENCL_DISCOVERED_SES = 164;
constexpr uint32_t ZR_EVT_CODE_ENCL_COMMUNICATION_LOST = 166;
constexpr uint32_t ZR_EVT_CODE_ENCL_COMMUNICATION_RESTORED = 167;
constexpr uint32_t ZR_EVT_CODE_ENCL_FAN_FAILED = 168;
constexpr uint32_t ZR_EVT_CODE_ENCL_FAN_INSERTED = 169;
constexpr uint32_t ZR_EVT_CODE_ENCL_FAN_REMOVED = 170;
constexpr uint32_t ZR_EVT_CODE_ENCL_POWER_SUPPLY_FAILED = 171;
constexpr uint32_t ZR_EVT_CODE_ENCL_POWER_SUPPLY_INSERTED = 172;
constexpr uint32_t ZR_EVT_CODE_ENCL_POWER_SUPPLY_REMOVED = 173;
constexpr uint32_t ZR_EVT_CODE_ENCL_TEMP_BELOW_WARNING = 177;
constexpr uint32_t ZR_EVT_CODE_ENCL_TEMP_BELOW_ERROR = 178;
constexpr uint32_t ZR_EVT_CODE_ENCL_TEMP_ABOVE_WARNING = 179;
constexpr uint32_t ZR_EVT_CODE_ENCL_TEMP_ABOVE_ERROR = 180;
constexpr uint32_t ZR_EVT_CODE_ENCL_SAS_SATA_MIXING_UNSUPPORTED = 189;
// Write back back in force, or write through put in force, for want of a
// cache-protection module that is well.
constexpr uint32_t ZR_EVT_CODE_BBU_ENABLED = 194;
constexpr uint32_t ZR_EVT_CODE_BBU_DISABLED = 195;
constexpr uint32_t ZR_EVT_CODE_ENCL_POWER_SUPPLY_OFF = 204;
constexpr uint32_t ZR_EVT_CODE_ENCL_POWER_SUPPLY_ON = 205;
constexpr uint32_t ZR_EVT_CODE_ENCL_POWER_SUPPLY_CABLE_REMOVED = 206;
constexpr uint32_t ZR_EVT_CODE_ENCL_POWER_SUPPLY_CABLE_INSERTED = 207;
constexpr uint32_t ZR_EVT_CODE_ENCL_FAN_NORMAL = 208;
constexpr uint32_t ZR_EVT_CODE_FOREIGN_DETECTED = 218;
constexpr uint32_t ZR_EVT_CODE_FOREIGN_IMPORTED = 219;
constexpr uint32_t ZR_EVT_CODE_FOREIGN_CLEARED = 220;
constexpr uint32_t ZR_EVT_CODE_NVRAM_MISMATCH = 222;
constexpr uint32_t ZR_EVT_CODE_SAS_PORT_LINK_LOST = 223;
constexpr uint32_t ZR_EVT_CODE_SAS_PORT_LINK_RESTORED = 224;
constexpr uint32_t ZR_EVT_CODE_ENCL_TEMP_NORMAL = 233;
constexpr uint32_t ZR_EVT_CODE_ENCL_FAN_SPEED_CHANGED = 243;
// A drive that came or went, with its address.
constexpr uint32_t ZR_EVT_CODE_PD_INSERTED_INFO = 247;
constexpr uint32_t ZR_EVT_CODE_PD_REMOVED_INFO = 248;
// From here on the codes exceed 255 and need the full width of the field: 268 cut to one byte
// would read as 12.
constexpr uint32_t ZR_EVT_CODE_PD_RESET = 268;
constexpr uint32_t ZR_EVT_CODE_PD_COPYBACK_STARTED = 276;
constexpr uint32_t ZR_EVT_CODE_PD_COPYBACK_ABORTED = 277;
constexpr uint32_t ZR_EVT_CODE_PD_COPYBACK_COMPLETE = 278;
constexpr uint32_t ZR_EVT_CODE_PD_COPYBACK_RESUMED = 280;
constexpr uint32_t ZR_EVT_CODE_PD_COPYBACK_AUTO_STARTED = 281;
constexpr uint32_t ZR_EVT_CODE_PD_COPYBACK_ABORTED_BY_USER = 293;
constexpr uint32_t ZR_EVT_CODE_LD_CACHE_DISCARDED = 296;
constexpr uint32_t ZR_EVT_CODE_PD_MICROCODE_UPDATE_STARTED = 299;
constexpr uint32_t ZR_EVT_CODE_PD_MICROCODE_UPDATE_COMPLETED = 300;
constexpr uint32_t ZR_EVT_CODE_CTRL_PROPERTIES_CHANGED = 303;
constexpr uint32_t ZR_EVT_CODE_PR_PROPERTIES_CHANGED = 304;
constexpr uint32_t ZR_EVT_CODE_CC_SCHEDULE_CHANGED = 305;
constexpr uint32_t ZR_EVT_CODE_BBU_PROPERTIES_CHANGED = 306;
constexpr uint32_t ZR_EVT_CODE_KEY_CREATED = 308;
constexpr uint32_t ZR_EVT_CODE_KEY_ESCROW_VERIFIED = 310;
constexpr uint32_t ZR_EVT_CODE_KEY_CHANGED = 311;
constexpr uint32_t ZR_EVT_CODE_KEY_DESTROYED = 314;
constexpr uint32_t ZR_EVT_CODE_LD_SECURED = 316;
constexpr uint32_t ZR_EVT_CODE_PD_SECURITY_ACTIVATED = 318;
constexpr uint32_t ZR_EVT_CODE_PD_REPROVISIONED = 320;
constexpr uint32_t ZR_EVT_CODE_CACHE_DISCARDED_BY_USER = 325;
constexpr uint32_t ZR_EVT_CODE_LD_MIRROR_BROKEN = 390;
constexpr uint32_t ZR_EVT_CODE_LD_MIRROR_JOINED = 391;
// The suspend and resume codes up to 413 stand far from the start and end codes of the same
// operations, so code that follows an operation has to look in both places.
constexpr uint32_t ZR_EVT_CODE_LD_CC_SUSPENDED = 407;
constexpr uint32_t ZR_EVT_CODE_LD_CC_RESUMED = 408;
constexpr uint32_t ZR_EVT_CODE_LD_BGI_SUSPENDED = 409;
constexpr uint32_t ZR_EVT_CODE_LD_BGI_RESUMED = 410;
constexpr uint32_t ZR_EVT_CODE_LD_RECON_SUSPENDED = 411;
constexpr uint32_t ZR_EVT_CODE_PD_REBUILD_SUSPENDED = 412;
constexpr uint32_t ZR_EVT_CODE_PD_COPYBACK_SUSPENDED = 413;
constexpr uint32_t ZR_EVT_CODE_PD_ERASE_ABORTED = 420;
constexpr uint32_t ZR_EVT_CODE_PD_ERASE_FAILED = 421;
constexpr uint32_t ZR_EVT_CODE_PD_ERASE_STARTED = 423;
constexpr uint32_t ZR_EVT_CODE_PD_ERASE_COMPLETED = 424;
constexpr uint32_t ZR_EVT_CODE_LD_ERASE_ABORTED = 425;
constexpr uint32_t ZR_EVT_CODE_LD_ERASE_STARTED = 428;
constexpr uint32_t ZR_EVT_CODE_LD_ERASE_COMPLETE = 429;
constexpr uint32_t ZR_EVT_CODE_LD_BOOT_DEVICE = 492;
constexpr uint32_t ZR_EVT_CODE_PD_BOOT_DEVICE = 493;
constexpr uint32_t ZR_EVT_CODE_BOOT_DEVICE_RESET = 499;
constexpr uint32_t ZR_EVT_CODE_MAINTENANCE_MODE_ENTERED = 510;
constexpr uint32_t ZR_EVT_CODE_MAINTENANCE_MODE_LEFT = 511;
constexpr uint32_t ZR_EVT_CODE_PERSONALITY_CHANGED = 518;
constexpr uint32_t ZR_EVT_CODE_PD_LOCATE_STARTED = 540;
constexpr uint32_t ZR_EVT_CODE_PD_LOCATE_STOPPED = 541;
// 0x21F is 543, in rising order after 541. Its report has a layout of its own, args.pdMediaErrors.
constexpr uint32_t ZR_EVT_CODE_PD_MEDIA_ERRORS = 0x21F;
constexpr uint32_t ZR_EVT_CODE_LD_TRANSPORT_READY = 548;
constexpr uint32_t ZR_EVT_CODE_LD_TRANSPORT_READY_CLEARED = 549;
constexpr uint32_t ZR_EVT_CODE_PD_SANITIZE_FAILED = 594;
constexpr uint32_t ZR_EVT_CODE_PD_SANITIZE_STARTED = 596;
constexpr uint32_t ZR_EVT_CODE_PD_SANITIZE_COMPLETED = 597;
constexpr uint32_t ZR_EVT_CODE_SNAPDUMP_PROPERTIES_CHANGED = 608;
constexpr uint32_t ZR_EVT_CODE_SNAPDUMP_CLEARED = 613;
constexpr uint32_t ZR_EVT_CODE_CERT_CHAIN_LOADED = 622;
constexpr uint32_t ZR_EVT_CODE_CERT_CHAIN_INVALIDATED = 623;
constexpr uint32_t ZR_EVT_CODE_CERT_SLOT_SEALED = 624;
constexpr uint32_t ZR_EVT_CODE_CERT_CHAIN_IMPORT_FAILED = 625;
constexpr uint32_t ZR_EVT_CODE_CERT_BAD = 626;
constexpr uint32_t ZR_EVT_CODE_KEY_PAIR_BAD = 627;

// Event classes; the records may also carry negative ones.
constexpr int8_t ZR_EVT_CLASS_INFO = 0;
// The classes rise with severity, so a threshold can be a signed comparison, eventClass >=
// ZR_EVT_CLASS_WARNING, which leaves the negative ones out.
constexpr int8_t ZR_EVT_CLASS_WARNING = 1;
constexpr int8_t ZR_EVT_CLASS_CRITICAL = 2;
constexpr int8_t ZR_EVT_CLASS_FATAL = 3;

// The selector: bits 0-15 a locale mask, bits 24-31 a signed class.
constexpr uint16_t ZR_EVT_LOCALE_ALL = 0xFFFF;
// Locale values are single bits and combine with OR: LD and PD together give 0x0003.
constexpr uint16_t ZR_EVT_LOCALE_LD = 0x0001;
constexpr uint16_t ZR_EVT_LOCALE_PD = 0x0002;
// Negative classes for a selector, below every named event class. In the selector's top byte -1
// becomes 0xFF and -2 becomes 0xFE.
constexpr int8_t ZR_EVT_SELECT_LISTING = -1;
constexpr int8_t ZR_EVT_SELECT_LATEST = -2;

// ZR_EVT_LOCALE_ALL with -1 gives 0xFF00FFFF, and ZR_EVT_LOCALE_LD with -2 gives 0xFE000001. Bits
// 16-23 stay zero.
constexpr uint32_t makeEventSelector(uint16_t localeMask, int8_t eventClass)
{
    // The shift binds tighter than the OR, so only the class moves. It is made unsigned and 32
    // bits wide first, which keeps a set top bit out of signed arithmetic.
    return localeMask | static_cast<uint32_t>(static_cast<uint8_t>(eventClass)) << 24;
}
// Drops the class, and bits 16-23 with it.
constexpr uint16_t selectorLocale(uint32_t selector) { return static_cast<uint16_t>(selector & 0xFFFF); }
// The cast back to int8_t restores the sign: a top byte of 0xFE is 254 after the shift and -2
// after the cast, so a class given to makeEventSelector comes back unchanged.
constexpr int8_t selectorClass(uint32_t selector) { return static_cast<int8_t>(selector >> 24); }

// A time stamp with its top byte all ones counts seconds since boot.
constexpr bool isBootRelativeTime(uint32_t timeStamp) { return (timeStamp >> 24) == 0xFF; }
// Call it only once isBootRelativeTime holds: 0xFF00003C gives 60 seconds. On a calendar stamp it
// would strip the top byte and return a meaningless number. The 24 bits reach 16777215 seconds,
// about 194 days.
constexpr uint32_t secondsSinceBoot(uint32_t timeStamp) { return timeStamp & 0x00FFFFFF; }

// The bytes of a list of n records.
constexpr uint64_t eventListSize(uint64_t n)
{
    // No records take 8 bytes, one 264 and 15 take 3848. The sum is done in 64 bits, so any 32-bit
    // n fits, but a caller that stores the result in a 32-bit length has to check it first.
    return offsetof(ZR_EVT_RECORD_LIST, event) + sizeof(ZR_EVT_RECORD) * n;
}

// How the sequence numbers of one log order. They are the firmware's counter
// of `range` numbers (2^32 here, fewer for a narrower log), which wraps (0
// follows range - 1), so a number's place is its distance from the oldest
// event's, negative for one before it (serial-number order): a log spans far
// fewer than half the range, so each has one place.
class EventSeqOrder {
public:
    // Needs 64 bits because 2^32 itself does not fit in 32; only range - 1 is narrowed, to a mask
    // of all ones.
    static constexpr uint64_t kFullRange = uint64_t{1} << 32;
    // range is a power of two, at most 2^32.
    constexpr EventSeqOrder(uint32_t oldest, uint32_t newest, uint64_t range = kFullRange)
        : oldest_(oldest), newest_(newest), mask_(static_cast<uint32_t>(range - 1))
    {
    }
    // Always uses the full range. A log with a narrower counter has to go through the other
    // constructor with its own range.
    constexpr explicit EventSeqOrder(const ZR_EVT_LOG_INFO& info)
        : EventSeqOrder(info.oldestSeqNum, info.newestSeqNum)
    {
    }

    // The reference point for all comparisons, at place 0. The object is a snapshot: when the log
    // moves on, build a new one from fresh log information.
    constexpr uint32_t oldest() const { return oldest_; }
    // May lie before the oldest, which is how an empty log reads. A walk from the oldest number
    // that stops on equality with this one must ask holdsNone first: with oldest 10 and newest 9
    // it would run through almost the whole counter.
    constexpr uint32_t newest() const { return newest_; }
    // Half the range and more behind reads as before the oldest.
    constexpr int64_t place(uint32_t seq) const
    {
        // Unsigned subtraction and the mask give the distance across a wrap: with range 65536 and
        // oldest 65530, number 4 is (4 - 65530) & 0xFFFF = 10 ahead.
        uint32_t ahead = (seq - oldest_) & mask_;
        // Distances above mask_ / 2 have the range taken off: with range 65536, number 65529
        // against oldest 65530 is 65535 ahead and so has place -1. The 64-bit arithmetic matters
        // at full range, where places run from -2^31 to 2^31 - 1 and the range itself exceeds 32
        // bits.
        return ahead > mask_ / 2 ? int64_t{ahead} - int64_t{mask_} - 1 : int64_t{ahead};
    }
    // The number at a place, within the range.
    constexpr uint32_t at(int64_t place) const { return (oldest_ + static_cast<uint32_t>(place)) & mask_; }
    // Gives the log's order across a wrap: with oldest 0xFFFFFFFE, 0xFFFFFFFF has place 1 and 0
    // has place 2, so the first precedes the second though it is the larger number. Equal numbers
    // do not precede each other.
    constexpr bool precedes(uint32_t a, uint32_t b) const { return place(a) < place(b); }
    constexpr bool beforeOldest(uint32_t seq) const { return place(seq) < 0; }
    // A number lies within the log's span when both this and beforeOldest are false. In an empty
    // log the newest has a negative place, so even the oldest number counts as after it.
    constexpr bool afterNewest(uint32_t seq) const { return place(seq) > place(newest_); }
    // A newest before the oldest: the log holds no event.
    constexpr bool holdsNone() const { return place(newest_) < 0; }

private:
    uint32_t oldest_;
    uint32_t newest_;
    // The range less one. It works as a modulus only because the range is a power of two, which
    // makes it a run of ones; the constructor does not check this. at() applies the same mask, so
    // it turns a place from place() back into its number.
    uint32_t mask_;
};
