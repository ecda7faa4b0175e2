#include "sim/hostlink/DriveDcmdAnswers.h"

#include <string>
#include <vector>

#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DriveRecord.h"
#include "sim/hostlink/SimStatus.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

using nlohmann::json;

constexpr uint32_t kErrorStatsSize = 516;
constexpr uint32_t kHotSpareSize = 40;
constexpr uint16_t kMaxSpareArrays = 16;

uint16_t mbox16(const DcmdCall& call, unsigned byte)
{
    return static_cast<uint16_t>(call.mbox(byte) | call.mbox(byte + 1) << 8);
}

std::string stateOf(const json& drive) { return textAt(drive, "state", "UGood"); }

// The drive the reference in mailbox bytes 0-3 names, with its sequence
// number checked.
json* driveByReference(const DcmdCall& call, uint32_t* status)
{
    json* drive = findDrive(call.controller, mbox16(call, 0));
    if (!drive) {
        *status = kStatusNoSuchDevice;
        return nullptr;
    }
    if (seqNumOf(*drive) != mbox16(call, 2)) {
        *status = kStatusStaleReference;
        return nullptr;
    }
    return drive;
}

void changed(const DcmdCall& call) { call.changed(); }

// Starting and ending operations that keep the state they interrupted.
uint32_t enterState(const DcmdCall& call, json& drive, const char* state, const char* keep)
{
    drive[keep] = stateOf(drive);
    drive["state"] = state;
    drive.erase("paused");
    changed(call);
    return kStatusOk;
}

uint32_t leaveState(const DcmdCall& call, json& drive, const char* state, const char* keep,
                    const char* fallback)
{
    if (stateOf(drive) != state)
        return kStatusWrongState;
    drive["state"] = textAt(drive, keep, fallback);
    drive.erase(keep);
    drive.erase("paused");
    changed(call);
    return kStatusOk;
}

uint32_t setState(const DcmdCall& call, json& drive)
{
    const char* name = driveStateName(call.mbox(4));
    if (!name)
        return kStatusInvalidParameter;
    drive["state"] = name;
    changed(call);
    return kStatusOk;
}

uint32_t setFlag(const DcmdCall& call, json& drive, const char* name, bool on)
{
    if (on)
        drive[name] = true;
    else
        drive.erase(name);
    changed(call);
    return kStatusOk;
}

uint32_t rebuildStart(const DcmdCall& c, json& d) { return enterState(c, d, "Rbld", "stateBeforeRebuild"); }
uint32_t rebuildAbort(const DcmdCall& c, json& d)
{
    return leaveState(c, d, "Rbld", "stateBeforeRebuild", "Offln");
}
uint32_t clearStart(const DcmdCall& c, json& d) { return setFlag(c, d, "clearing", true); }
uint32_t clearAbort(const DcmdCall& c, json& d) { return setFlag(c, d, "clearing", false); }
uint32_t locateStart(const DcmdCall& c, json& d) { return setFlag(c, d, "locate", true); }
uint32_t locateStop(const DcmdCall& c, json& d) { return setFlag(c, d, "locate", false); }
uint32_t missingMark(const DcmdCall& c, json& d) { return setFlag(c, d, "missing", true); }
uint32_t missingReplace(const DcmdCall& c, json& d) { return setFlag(c, d, "missing", false); }
uint32_t removalPrepare(const DcmdCall& c, json& d) { return setFlag(c, d, "preparedForRemoval", true); }
uint32_t removalUndo(const DcmdCall& c, json& d) { return setFlag(c, d, "preparedForRemoval", false); }
uint32_t eraseStart(const DcmdCall& c, json& d) { return setFlag(c, d, "erasing", true); }
uint32_t eraseAbort(const DcmdCall& c, json& d) { return setFlag(c, d, "erasing", false); }
uint32_t sanitizeStart(const DcmdCall& c, json& d)
{
    return enterState(c, d, "Sntze", "stateBeforeSanitize");
}
uint32_t accept(const DcmdCall&, json&) { return kStatusOk; }

uint32_t recoverLocked(const DcmdCall& call, json& drive)
{
    drive["security"]["locked"] = false;
    changed(call);
    return kStatusOk;
}

uint32_t secureJbod(const DcmdCall& call, json& drive)
{
    if (stateOf(drive) != "JBOD")
        return kStatusWrongState;
    drive["security"]["enabled"] = true;
    drive["security"]["secured"] = true;
    changed(call);
    return kStatusOk;
}

// Byte 4: 0 suspends, 1 resumes the rebuild or copyback the drive runs.
uint32_t suspendResume(const DcmdCall& call, json& drive, const char* state)
{
    if (stateOf(drive) != state)
        return kStatusWrongState;
    return setFlag(call, drive, "paused", call.mbox(4) == 0);
}

uint32_t rebuildSuspend(const DcmdCall& c, json& d) { return suspendResume(c, d, "Rbld"); }
uint32_t copybackSuspend(const DcmdCall& c, json& d) { return suspendResume(c, d, "Cpybck"); }

// Bytes 0-3 name the drive that receives the copy, bytes 4-7 its source.
uint32_t copybackStart(const DcmdCall& call, json& target)
{
    json* source = findDrive(call.controller, mbox16(call, 4));
    if (!source)
        return kStatusNoSuchDevice;
    if (seqNumOf(*source) != mbox16(call, 6))
        return kStatusStaleReference;
    target["copyBackSource"] = numberAt(*source, "deviceId");
    return enterState(call, target, "Cpybck", "stateBeforeCopyback");
}

uint32_t copybackAbort(const DcmdCall& call, json& drive)
{
    drive.erase("copyBackSource");
    return leaveState(call, drive, "Cpybck", "stateBeforeCopyback", "UGood");
}

// A drive operation without data: whether mailbox bytes 0-3 carry the
// drive's reference (else bytes 0-1 its device id), and what it does.
struct DriveOperation {
    uint32_t opcode;
    bool byReference;
    uint32_t (*apply)(const DcmdCall& call, json& drive);
};

constexpr DriveOperation kOperations[] = {
    {0x02020400, true, accept},          {0x02030100, true, setState},
    {0x02040100, true, rebuildStart},    {0x02040200, true, rebuildAbort},
    {0x02050100, true, clearStart},      {0x02050200, true, clearAbort},
    {0x02070100, false, locateStart},    {0x02070200, false, locateStop},
    {0x02080100, true, missingMark},     {0x02080200, true, missingReplace},
    {0x02090100, true, removalPrepare},  {0x02090200, true, removalUndo},
    {0x020B0100, true, copybackStart},   {0x020B0200, true, copybackAbort},
    {0x020C0100, true, recoverLocked},   {0x020C0300, true, accept},
    {0x020C0500, true, secureJbod},      {0x020E0100, true, rebuildSuspend},
    {0x020E0200, true, copybackSuspend}, {0x020F0100, true, eraseStart},
    {0x020F0200, true, eraseAbort},      {0x020F0300, true, sanitizeStart},
};

uint16_t scaled(uint64_t percent)
{
    return static_cast<uint16_t>(std::min<uint64_t>(percent, 100) * 65535 / 100);
}

void putU16(uint8_t* at, uint16_t v) { std::memcpy(at, &v, sizeof v); }
void putU32(uint8_t* at, uint32_t v) { std::memcpy(at, &v, sizeof v); }

uint32_t driveOperation(const DcmdCall& call)
{
    for (const DriveOperation& op : kOperations) {
        if (op.opcode != call.record.opcode)
            continue;
        uint32_t status = kStatusOk;
        json* drive =
            op.byReference ? driveByReference(call, &status) : findDrive(call.controller, mbox16(call, 0));
        if (!drive)
            return status != kStatusOk ? status : kStatusNoSuchDevice;
        return op.apply(call, *drive);
    }
    return kStatusInvalidCommand;
}

// The DFF summary: flash type, temperature and life-left thresholds, flags.
uint32_t pdGetSmartInfo(const DcmdCall& call)
{
    json* drive = findDrive(call.controller, mbox16(call, 0));
    if (!drive)
        return kStatusNoSuchDevice;
    DriveFacts f = driveFacts(call.controller, *drive);
    const json& dff = drive->value("dff", json::object());
    uint8_t record[32] = {};
    record[8] = static_cast<uint8_t>(numberAt(dff, "nandType", f.ssd ? 2 : 0));
    record[9] = static_cast<uint8_t>(numberAt(dff, "tempWarn", 60));
    record[10] = static_cast<uint8_t>(numberAt(dff, "tempError", 70));
    record[11] = static_cast<uint8_t>(numberAt(dff, "lifeCurve", 0));
    record[12] = static_cast<uint8_t>(numberAt(dff, "lifeLeft", f.ssd ? 98 : 0));
    record[13] = static_cast<uint8_t>(numberAt(dff, "lifeWarn", 10));
    record[14] = static_cast<uint8_t>(numberAt(dff, "lifeError", 5));
    record[15] = static_cast<uint8_t>(numberAt(dff, "lifeFraction", 0));
    uint8_t flags = 0;
    if (dff.value("throttling", false))
        flags |= 0x01;
    if (dff.value("locked", false))
        flags |= 0x02;
    if (dff.value("serviceable", true))
        flags |= 0x04;
    record[16] = flags;
    return answerWith(call, record, sizeof record);
}

// Byte 0: 0 read, 1 clear; byte 1: 1 by device id (bytes 2-3), 2 by slot
// (bytes 2-3) of an enclosure (bytes 4-5). Counters index a 256-entry table.
uint32_t pdErrorStats(const DcmdCall& call)
{
    bool clear = call.mbox(0) == 1;
    uint8_t by = call.mbox(1);
    uint16_t index = mbox16(call, 2);
    json* drive = nullptr;
    const char* counter = "drive";
    if (by == 1) {
        drive = findDrive(call.controller, index);
        if (!drive)
            return kStatusNoSuchDevice;
    } else if (by == 2) {
        counter = "slot";
        uint16_t enclosure = mbox16(call, 4);
        if (!findEnclosure(call.controller, enclosure))
            return kStatusNoSuchDevice;
        for (json& d : call.controller["drives"])
            if (numberAt(d, "enclosure", ~0ull) == enclosure && numberAt(d, "slot", ~0ull) == index)
                drive = &d;
    } else {
        return kStatusInvalidParameter;
    }
    if (clear) {
        if (drive) {
            (*drive)["errorCounters"][counter] = 0;
            changed(call);
        }
        return kStatusOk;
    }
    if (call.record.dataLength < kErrorStatsSize)
        return kStatusInvalidParameter;
    std::vector<uint8_t> record(kErrorStatsSize, 0);
    if (drive && index < 256)
        putU16(&record[4 + 2 * index],
               static_cast<uint16_t>(numberAt(drive->value("errorCounters", json::object()), counter)));
    return answerWith(call, record.data(), record.size());
}

// Running operations and their progress: rebuild, clear, copyback, erase and
// sanitize, as the drive's state and flags show them.
uint32_t pdGetProgress(const DcmdCall& call)
{
    json* drive = findDrive(call.controller, mbox16(call, 0));
    if (!drive)
        return kStatusNoSuchDevice;
    std::string state = stateOf(*drive);
    uint16_t done = scaled(numberAt(drive->value("progress", json::object()), "percent", 0));
    bool paused = drive->value("paused", false);
    uint32_t active = 0;
    uint32_t pausedBits = 0;
    uint8_t record[32] = {};
    if (state == "Rbld" || state == "Cpybck") {
        uint32_t bit = state == "Rbld" ? 0x01 : 0x08;
        active |= bit;
        pausedBits |= paused ? bit : 0;
        putU16(record + 4, done);
    }
    if (drive->value("clearing", false) || drive->value("erasing", false) || state == "Sntze") {
        active |= drive->value("clearing", false) ? 0x04 : 0;
        active |= drive->value("erasing", false) ? 0x10 : 0;
        active |= state == "Sntze" ? 0x40 : 0;
        putU16(record + 12, done);
    }
    putU32(record, active);
    putU32(record + 16, pausedBits);
    return answerWith(call, record, sizeof record);
}

// What the drive's state allows, unless the topology's "allowedOps" (hex)
// says otherwise.
uint32_t pdGetAllowedOps(const DcmdCall& call)
{
    json* drive = findDrive(call.controller, mbox16(call, 0));
    if (!drive)
        return kStatusNoSuchDevice;
    std::vector<uint8_t> given;
    if (hexAt(*drive, "allowedOps", &given)) {
        given.resize(4, 0);
        return answerWith(call, given.data(), 4);
    }
    std::string s = stateOf(*drive);
    bool configured = s == "Onln" || s == "Offln" || s == "Failed" || s == "Rbld" || s == "Cpybck";
    uint8_t ops[4] = {};
    ops[0] |= s == "Offln" || s == "Failed" || s == "UBad" ? 0x01 : 0;
    ops[0] |= s == "Onln" ? 0x02 : 0;
    ops[0] |= configured || s == "HotSpare" ? 0x04 : 0;
    ops[0] |= s == "UGood" ? 0x08 | 0x20 | 0x80 : 0;
    ops[0] |= s == "UBad" || s == "JBOD" ? 0x10 : 0;
    ops[0] |= s == "HotSpare" ? 0x40 : 0;
    ops[1] |= s == "Offln" || s == "Failed" ? 0x01 | 0x02 : 0;
    ops[1] |= s == "Rbld" ? 0x04 : 0;
    ops[1] |= 0x08;
    ops[1] |= s == "UGood" && !drive->value("clearing", false) ? 0x10 : 0;
    ops[1] |= drive->value("foreign", false) && !drive->value("foreignImportable", true) ? 0x20 : 0;
    ops[2] |= drive->value("fwDownloadBlocked", false) ? 0x01 : 0;
    bool erasable = s == "UGood" || s == "JBOD";
    ops[3] |= erasable && !drive->value("erasing", false) ? 0x01 : 0;
    ops[3] |= drive->value("erasing", false) ? 0x02 : 0;
    ops[3] |= driveFacts(call.controller, *drive).deviceType == kTypeDisk ? 0x04 : 0;
    return answerWith(call, ops, sizeof ops);
}

}  // namespace

uint32_t driveKeyId(const DcmdCall& call)
{
    json* drive = findDrive(call.controller, mbox16(call, 0));
    if (!drive)
        return kStatusNoSuchDevice;
    char text[256] = {};
    copyText(text, sizeof text - 1, textAt(drive->value("security", json::object()), "keyId"));
    return answerWith(call, text, sizeof text);
}

namespace {

// Bytes 0-3 the drive, 4-7 the data type, byte 8 = 1. The records are the
// DPM command's to read: empty ones of the sizes each type has.
uint32_t dpmData(const DcmdCall& call)
{
    uint32_t status = kStatusOk;
    if (!driveByReference(call, &status))
        return status;
    uint32_t type = call.record.mbox[1];
    uint32_t length = call.record.dataLength;
    bool fits = type == 2 ? length % 80 == 0 : type == 3 ? length == 800 : length <= 256;
    if (call.mbox(8) != 1 || !fits || type == 0 || type > 4)
        return kStatusInvalidParameter;
    std::vector<uint8_t> record(length, 0);
    return answerWith(call, record.data(), record.size());
}

// The 40-byte request: device id, sequence number, flags (bit 0 dedicated,
// 1 revertible, 2 enclosure affinity), array count at 7, references from 8.
uint32_t makeHotSpare(const DcmdCall& call)
{
    if (!call.buffer || call.record.dataLength < kHotSpareSize)
        return kStatusInvalidParameter;
    uint16_t id = 0;
    uint16_t seq = 0;
    std::memcpy(&id, call.buffer, 2);
    std::memcpy(&seq, call.buffer + 2, 2);
    uint8_t flags = call.buffer[4];
    uint8_t count = call.buffer[7];
    json* drive = findDrive(call.controller, id);
    if (!drive)
        return kStatusNoSuchDevice;
    if (seqNumOf(*drive) != seq)
        return kStatusStaleReference;
    if (stateOf(*drive) != "UGood")
        return kStatusWrongState;
    // A dedicated spare names its arrays; a global one none.
    if (count > kMaxSpareArrays || ((flags & 1) != 0) != (count > 0))
        return kStatusInvalidParameter;
    json arrays = json::array();
    for (uint8_t i = 0; i < count; ++i) {
        uint16_t ref = 0;
        std::memcpy(&ref, call.buffer + 8 + 2 * i, 2);
        if (!findArray(call.controller, ref))
            return kStatusNoArray;
        arrays.push_back(ref);
    }
    (*drive)["state"] = "HotSpare";
    call.controller["spares"].push_back({{"deviceId", id},
                                         {"type", count ? "dedicated" : "global"},
                                         {"arrays", arrays},
                                         {"revertible", (flags & 2) != 0},
                                         {"enclAffinity", (flags & 4) != 0}});
    changed(call);
    return kStatusOk;
}

uint32_t removeHotSpare(const DcmdCall& call)
{
    uint32_t status = kStatusOk;
    json* drive = driveByReference(call, &status);
    if (!drive)
        return status;
    if (stateOf(*drive) != "HotSpare")
        return kStatusWrongState;
    (*drive)["state"] = "UGood";
    json& spares = call.controller["spares"];
    for (size_t i = 0; spares.is_array() && i < spares.size(); ++i)
        if (numberAt(spares[i], "deviceId", ~0ull) == mbox16(call, 0)) {
            spares.erase(i);
            break;
        }
    changed(call);
    return kStatusOk;
}

uint32_t makeEpd(const DcmdCall& call)
{
    uint32_t status = kStatusOk;
    json* drive = driveByReference(call, &status);
    if (!drive)
        return status;
    (*drive)["epd"] = true;
    changed(call);
    return kStatusOk;
}

constexpr DcmdRoute kRoutes[] = {
    {0x02020100, pdGetSmartInfo},  {0x02020200, pdErrorStats},   {0x02060000, pdGetProgress},
    {0x020A0000, pdGetAllowedOps}, {0x0A020000, dpmData},        {0x04040000, makeHotSpare},
    {0x04050000, removeHotSpare},  {0x04070200, makeEpd},        {0x02020400, driveOperation},
    {0x02030100, driveOperation},  {0x02040100, driveOperation}, {0x02040200, driveOperation},
    {0x02050100, driveOperation},  {0x02050200, driveOperation}, {0x02070100, driveOperation},
    {0x02070200, driveOperation},  {0x02080100, driveOperation}, {0x02080200, driveOperation},
    {0x02090100, driveOperation},  {0x02090200, driveOperation}, {0x020B0100, driveOperation},
    {0x020B0200, driveOperation},  {0x020C0100, driveOperation}, {0x020C0300, driveOperation},
    {0x020C0500, driveOperation},  {0x020E0100, driveOperation}, {0x020E0200, driveOperation},
    {0x020F0100, driveOperation},  {0x020F0200, driveOperation}, {0x020F0300, driveOperation},
};

}  // namespace

DcmdRoutes driveOperationRoutes() { return kRoutes; }

}  // namespace sim
