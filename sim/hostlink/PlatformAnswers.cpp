// High availability, snapdump, out-of-band management, NVMe initialisation
// errors and their repair, and the platform-security certificate slots.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrHa.h"
#include "records/mfi/ZrNvmeErrors.h"
#include "records/mfi/ZrOob.h"
#include "records/mfi/ZrPlatformSecurity.h"
#include "records/mfi/ZrSnapDump.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/ControllerClock.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/FieldRecords.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

uint32_t getHaMode(const DcmdCall& call)
{
    // The answer is a single byte, whatever the state holds under the key.
    auto mode = numberAt<uint8_t>(call.controller, "haMode");
    return answerWith(call, &mode, sizeof mode);
}

uint32_t setHaMode(const DcmdCall& call)
{
    // The new mode comes from mailbox byte 0, not from the data buffer. changed() follows the
    // edit, as it does in the other handlers here that alter the state.
    call.controller["haMode"] = call.mbox(0);
    call.changed();
    return ZR_STATUS_OK;
}

// Two dumps kept and 15 seconds to the reset unless the topology says other.
ZR_SNAPDUMP_PROPERTIES snapDumpProperties(const json& controller)
{
    // The order matters: the defaults go in first and the state's fields are laid over them, so a
    // field the state leaves out keeps its default.
    ZR_SNAPDUMP_PROPERTIES record{};
    record.saveCount = 2;
    record.ocrDelay = 15;
    fillRecord(controller.value("snapdump", json::object()), zr_snapdump::kFields, &record, sizeof record);
    return record;
}

// The controller keeps its save count of dumps: the first taken (the lowest
// id, ids count up) go first.
void keepSaveCount(json& controller)
{
    // The count is read from the state, so a caller that alters it must store it before calling
    // this.
    uint8_t saveCount = snapDumpProperties(controller).saveCount;
    json& snapdump = entryAt(controller, "snapdump");
    if (!snapdump.contains("dumps") || !snapdump["dumps"].is_array())
        return;
    json& dumps = snapdump["dumps"];
    // Ids decide the age, not the place in the list. With a save count of 2 and the ids 3, 4 and
    // 5, the dump with id 3 goes. A save count of 0 empties the list.
    while (dumps.size() > saveCount) {
        auto oldest = std::min_element(dumps.begin(), dumps.end(), [](const json& a, const json& b) {
            return numberAt(a, "id") < numberAt(b, "id");
        });
        dumps.erase(oldest);
    }
}

uint32_t getSnapDumpProperties(const DcmdCall& call)
{
    // The flag gates each snapdump request before its arguments are looked at, so a controller
    // without the feature answers the same to them all.
    if (!hasFlag(call.controller, "snapDump"))
        return ZR_STATUS_NOT_SUPPORTED;
    ZR_SNAPDUMP_PROPERTIES record = snapDumpProperties(call.controller);
    return answerWith(call, &record, sizeof record);
}

// Read-only properties refuse a write, as does a changed save count that
// cannot change.
uint32_t setSnapDumpProperties(const DcmdCall& call)
{
    // Checks the request against the properties in force, stores it, trims the dumps to the new
    // count and logs an event only if the properties read back differ. Nothing is stored before
    // the last refusal.
    if (!hasFlag(call.controller, "snapDump"))
        return ZR_STATUS_NOT_SUPPORTED;
    ZR_SNAPDUMP_PROPERTIES wanted{};
    if (!receive(call, &wanted, sizeof wanted))
        return ZR_STATUS_INVALID_ARGUMENTS;
    ZR_SNAPDUMP_PROPERTIES current = snapDumpProperties(call.controller);
    // With the save count fixed, a request that repeats the current count still passes, so its
    // other fields can be written.
    if ((current.flags & ZR_SNAPDUMP_READ_ONLY) ||
        ((current.flags & ZR_SNAPDUMP_FIXED_SAVE_COUNT) && wanted.saveCount != current.saveCount))
        return ZR_STATUS_INVALID_ARGUMENTS;
    // The two lock bits are the controller's own.
    wanted.flags =
        static_cast<uint8_t>((wanted.flags & ZR_SNAPDUMP_PREBOOT_TRACE_OFF) |
                             (current.flags & (ZR_SNAPDUMP_READ_ONLY | ZR_SNAPDUMP_FIXED_SAVE_COUNT)));
    // Trimming comes after the store because keepSaveCount reads the stored count: lowered from 5
    // to 2, the ids 1 to 5 shrink to 4 and 5 at once.
    json& stored = entryAt(call.controller, "snapdump");
    storeRecord(stored, zr_snapdump::kFields, &wanted, sizeof wanted);
    keepSaveCount(call.controller);
    ZR_SNAPDUMP_PROPERTIES now = snapDumpProperties(call.controller);
    // The comparison takes the properties as rebuilt from the state, not as asked for, so a
    // request that tried only to flip a lock bit logs nothing.
    if (std::memcmp(&current, &now, sizeof now) != 0)
        logControllerEvent(call.controller, ZR_EVT_CODE_SNAPDUMP_PROPERTIES_CHANGED);
    call.changed();
    return ZR_STATUS_OK;
}

// A dump's time: a "YYYY-MM-DD hh:mm:ss" text, or seconds since 2000.
ClockTime dumpTime(const json& dump)
{
    const json& time = dump.value("time", json());
    ClockTime clock;
    // All six numbers must be read: "2024-05-06 07:08:09" is taken as it stands, while a text that
    // stops after the date does not count as a time here.
    if (time.is_string() &&
        std::sscanf(time.get<std::string>().c_str(), "%u-%u-%u %u:%u:%u", &clock.year, &clock.month,
                    &clock.day, &clock.hour, &clock.minute, &clock.second) == 6)
        return clock;
    return clockFromSeconds(numberAt<uint32_t>(dump, "time"));
}

ZR_SNAPDUMP_HEADER dumpHeader(const json& dump)
{
    // Fields are narrowed to the widths of the record. A dump without a header type is given 2,
    // the same value triggerSnapDump writes.
    ZR_SNAPDUMP_HEADER header{};
    header.id = numberAt<uint8_t>(dump, "id");
    ClockTime time = dumpTime(dump);
    header.year = static_cast<uint16_t>(time.year);
    header.month = static_cast<uint8_t>(time.month);
    header.day = static_cast<uint8_t>(time.day);
    header.hour = static_cast<uint8_t>(time.hour);
    header.minute = static_cast<uint8_t>(time.minute);
    header.second = static_cast<uint8_t>(time.second);
    header.trigger = numberAt<uint8_t>(dump, "type");
    header.headerType = numberAt<uint8_t>(dump, "headerType", 2);
    header.size = numberAt<uint32_t>(dump, "size");
    return header;
}

// The headers of the saved dumps, as many as the buffer holds after the
// count; or a piece of a dump's bytes from an offset (byte i of dump d is
// d + i unless the topology gives them): the room asked for at byte 8, the
// bytes returned there, the data from byte 12.
uint32_t getSnapDump(const DcmdCall& call)
{
    if (!hasFlag(call.controller, "snapDump"))
        return ZR_STATUS_NOT_SUPPORTED;
    // A copy, not a reference into the state; the list below refers into it, so it must outlive
    // every use of the dumps.
    const json snapdump = call.controller.value("snapdump", json::object());
    const json& dumps = listAt(snapdump, "dumps");
    if (call.mbox(0) == ZR_SNAPDUMP_HEADERS) {
        std::vector<uint8_t> list(zrSnapDumpListSize(dumps.size()), 0);
        // The count is one byte, so at most 255 headers are listed; the loop runs to that byte and
        // not to the length of the list.
        list[0] = static_cast<uint8_t>(std::min<size_t>(dumps.size(), 255));
        for (size_t i = 0; i < list[0]; ++i) {
            ZR_SNAPDUMP_HEADER header = dumpHeader(dumps[i]);
            std::memcpy(list.data() + kZrSnapDumpListHeaderSize + sizeof header * i, &header, sizeof header);
        }
        return answerWith(call, list.data(), list.size());
    }
    ZR_SNAPDUMP_PIECE_HEAD head{};
    // The length check also protects the subtraction of the head's size further down, which would
    // wrap for a shorter buffer.
    if (call.mbox(0) != ZR_SNAPDUMP_DATA || !call.buffer || call.record.dataLength < sizeof head)
        return ZR_STATUS_INVALID_ARGUMENTS;
    // The head is copied out before anything is written, since the same buffer carries the request
    // in and the answer out.
    std::memcpy(&head, call.buffer, sizeof head);
    uint8_t id = call.mbox(1);
    uint32_t offset = call.mboxWord(1);
    for (const json& dump : dumps) {
        if (numberAt(dump, "id") != id)
            continue;
        // An offset equal to the size is accepted and gives a piece of 0 bytes, so a reader that
        // runs up to the end gets an empty answer, not an error. A dump with `failAt` refuses
        // offsets from that byte on.
        uint64_t size = numberAt<uint32_t>(dump, "size");
        if (offset > size || (dump.contains("failAt") && offset >= numberAt<uint32_t>(dump, "failAt")))
            return ZR_STATUS_INVALID_ARGUMENTS;
        // The smallest of four limits wins: what is left of the dump, what was asked for, the room
        // after the head, and the dump's piece limit. With size 4096, offset 4000 and 1024 bytes
        // asked for, at most 96 come back.
        uint64_t count = std::min<uint64_t>({size - offset, head.count, call.record.dataLength - sizeof head,
                                             numberAt<uint32_t>(dump, "pieceLimit", kZrSnapDumpPieceRoom)});
        std::vector<uint8_t> piece(sizeof head + count, 0);
        std::string data = textAt(dump, "data");
        uint8_t* bytes = piece.data() + sizeof head;
        // The made-up bytes wrap at 256: for dump 2 at offset 256, byte 3 of the piece is 2 + 256
        // + 3 = 261, stored as 5. A dump with data of its own starts from zeros instead.
        for (size_t i = 0; i < count; ++i)
            bytes[i] = data.empty() ? static_cast<uint8_t>(id + offset + i) : 0;
        // The data is hex text, two digits to a byte, so offset 8 starts at character 16. An
        // offset past the end of the text leaves the piece zero, even where the dump's stated size
        // is larger.
        if (!data.empty() && offset < data.size() / 2)
            fromHex(data.substr(2 * static_cast<size_t>(offset)), bytes, count);
        // The count asked for is replaced by the count returned; the other bytes of the head go
        // back as they came.
        head.count = static_cast<uint32_t>(count);
        std::memcpy(piece.data(), &head, sizeof head);
        // Clears the whole buffer, so that nothing of the request remains after a short piece. The
        // piece was built apart from it and is not touched.
        std::memset(call.buffer, 0, call.record.dataLength);
        return answerWith(call, piece.data(), piece.size());
    }
    return ZR_STATUS_NO_SUCH_DEVICE;
}

uint32_t clearSnapDump(const DcmdCall& call)
{
    // Clearing needs a flag of its own besides the general one. Only the dumps go; the snapdump
    // properties under the same key stay.
    if (!hasFlag(call.controller, "snapDump") || !hasFlag(call.controller, "clearSnapDump"))
        return ZR_STATUS_NOT_SUPPORTED;
    entryAt(call.controller, "snapdump")["dumps"] = json::array();
    logControllerEvent(call.controller, ZR_EVT_CODE_SNAPDUMP_CLEARED);
    call.changed();
    return ZR_STATUS_OK;
}

// A dump on demand: the next id, at the controller's clock, of
// `onDemandSize` bytes (4096); the oldest beyond the save count go.
uint32_t triggerSnapDump(const DcmdCall& call)
{
    if (!hasFlag(call.controller, "snapDump") || !hasFlag(call.controller, "onDemandSnapDump"))
        return ZR_STATUS_NOT_SUPPORTED;
    json& snapdump = entryAt(call.controller, "snapdump");
    json& dumps = entryList(snapdump, "dumps");
    // The next id is one past the highest, not the first free one: with 2 and 7 saved, the new
    // dump is 8. After a clear the ids start again at 1.
    uint64_t id = 0;
    for (const json& dump : dumps)
        id = std::max<uint64_t>(id, numberAt(dump, "id"));
    // An id has to fit the one byte that the header and the mailbox give it, so 255 is the last
    // that can be handed out; a trigger after it is refused until that dump is gone.
    if (id >= 255 || dumps.size() >= 255)
        return ZR_STATUS_INVALID_ARGUMENTS;
    // The dump is added first and the list trimmed after, so the new dump counts towards the save
    // count and, having the highest id, is the last to be dropped.
    dumps.push_back({{"id", id + 1},
                     {"time", clockText(controllerClock(call.controller))},
                     {"type", ZR_SNAPDUMP_TRIGGER_ON_DEMAND},
                     {"headerType", 2},
                     {"size", numberAt<uint32_t>(snapdump, "onDemandSize", 4096)}});
    keepSaveCount(call.controller);
    call.changed();
    return ZR_STATUS_OK;
}

// Kind 0 the current settings, 1 the defaults (I2C, 1024-byte payloads,
// 64-byte packets unless the topology says other).
uint32_t getOob(const DcmdCall& call)
{
    uint8_t kind = call.mbox(0);
    if (kind != ZR_OOB_CURRENT && kind != ZR_OOB_DEFAULT)
        return ZR_STATUS_INVALID_ARGUMENTS;
    const json& oob = call.controller.value("oob", json::object());
    // Three layers, each over the one before: the built-in values, the topology's defaults and,
    // for kind 0, what was set. A field missing from the current settings therefore shows its
    // default.
    ZR_OOB_INFO record{1024, 64, ZR_OOB_MODE_I2C, {}};
    fillRecord(oob.value("default", json::object()), zr_oob::kFields, &record, sizeof record);
    if (kind == ZR_OOB_CURRENT)
        fillRecord(oob.value("current", json::object()), zr_oob::kFields, &record, sizeof record);
    return answerWith(call, &record, sizeof record);
}

uint32_t setOob(const DcmdCall& call)
{
    ZR_OOB_INFO record{};
    if (!receive(call, &record, sizeof record))
        return ZR_STATUS_INVALID_ARGUMENTS;
    // A mode other than these two is refused before the state is touched.
    if (record.mode != ZR_OOB_MODE_I2C && record.mode != ZR_OOB_MODE_PCIE)
        return ZR_STATUS_INVALID_ARGUMENTS;
    // Only the current settings are written; the defaults keep answering as the topology gave
    // them.
    json& oob = entryAt(call.controller, "oob");
    storeRecord(entryAt(oob, "current"), zr_oob::kFields, &record, sizeof record);
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t nvmeInitErrors(const DcmdCall& call)
{
    const json& errors = listAt(call.controller, "nvmeInitErrors");
    // The record tells its whole length in 16 bits, so the count is capped where header and
    // entries still fit in 65535 bytes; entries beyond that are left out.
    auto count =
        static_cast<uint16_t>(std::min<size_t>(errors.size(), (0xFFFF - kZrNvmeErrorListHeaderSize) / 16));
    std::vector<uint8_t> list(zrNvmeErrorListSize(count), 0);
    auto size = static_cast<uint16_t>(list.size());
    // The list is a plain byte vector of variable length, so its header fields are copied to their
    // offsets one by one.
    std::memcpy(list.data() + offsetof(ZR_PCIE_NVME_INIT_ERROR_LIST, size), &size, sizeof size);
    std::memcpy(list.data() + offsetof(ZR_PCIE_NVME_INIT_ERROR_LIST, count), &count, sizeof count);
    for (uint16_t i = 0; i < count; ++i) {
        _ZR_PCIE_NVME_INIT_ERROR_DEVICE device{};
        device.enclDeviceId = numberAt<uint16_t>(errors[i], "enclosure");
        device.slot = numberAt<uint16_t>(errors[i], "slot");
        device.flags = numberAt<uint8_t>(errors[i], "flags");
        device.reason = numberAt<uint8_t>(errors[i], "reason");
        device.connector = numberAt<uint8_t>(errors[i], "connector");
        std::memcpy(list.data() + kZrNvmeErrorListHeaderSize + sizeof device * i, &device, sizeof device);
    }
    return answerWith(call, list.data(), list.size());
}

// A start marks the device's repair (0xA1 for one that cannot be
// repaired), a stop clears the mark (0xA3 when there is none), a show tells
// it (0xA2 running, 0xA3 not); the entries stay.
uint32_t nvmeRepair(const DcmdCall& call)
{
    if (!hasFlag(call.controller, "nvmeErrorList"))
        return ZR_STATUS_NOT_SUPPORTED;
    ZR_PCIE_NVME_REPAIR request{};
    if (!receive(call, &request, sizeof request))
        return ZR_STATUS_INVALID_ARGUMENTS;
    // The device is looked up before the operation is judged: an unknown operation on a device
    // that is not listed answers that there is no such device.
    auto errors = call.controller.find("nvmeInitErrors");
    if (errors == call.controller.end() || !errors->is_array())
        return ZR_STATUS_NO_SUCH_DEVICE;
    // A device is known by enclosure and slot together, and the first entry that matches both
    // decides the answer.
    for (json& entry : *errors) {
        if (numberAt(entry, "enclosure") != request.enclDeviceId || numberAt(entry, "slot") != request.slot)
            continue;
        uint8_t flags = numberAt<uint8_t>(entry, "flags");
        bool running = flags & ZR_NVME_INIT_ERROR_REPAIRING;
        switch (call.mbox(0)) {
        case ZR_NVME_REPAIR_START:
            // Tested before the running mark, so a device that cannot be repaired gets this answer
            // in either case.
            if (!(flags & ZR_NVME_INIT_ERROR_CORRECTABLE))
                return ZR_STATUS_NVME_REPAIR_FAILED;
            if (running)
                return ZR_STATUS_NVME_REPAIR_RUNNING;
            entry["flags"] = flags | ZR_NVME_INIT_ERROR_REPAIRING;
            call.changed();
            return ZR_STATUS_OK;
        case ZR_NVME_REPAIR_SHOW:
            return running ? ZR_STATUS_NVME_REPAIR_RUNNING : ZR_STATUS_NVME_REPAIR_IDLE;
        case ZR_NVME_REPAIR_STOP:
            if (!running)
                return ZR_STATUS_NVME_REPAIR_IDLE;
            // Only the repairing bit is cleared; the correctable bit stays, so the repair can be
            // started again.
            entry["flags"] = flags & ~ZR_NVME_INIT_ERROR_REPAIRING;
            call.changed();
            return ZR_STATUS_OK;
        default:
            return ZR_STATUS_INVALID_ARGUMENTS;
        }
    }
    return ZR_STATUS_NO_SUCH_DEVICE;
}

json& slotEntry(json& controller, uint8_t group, uint8_t slot)
{
    // Finds the entry of a group and slot or appends an empty one, so callers always get an entry
    // to work on. Indexing a missing key yields null, which the next test turns into a list. The
    // reference holds only until the list grows, so it must not be kept over another call.
    json& slots = entryAt(controller, "platformSecurity")["slots"];
    if (!slots.is_array())
        slots = json::array();
    for (json& entry : slots)
        if (numberAt(entry, "group") == group && numberAt(entry, "slot") == slot)
            return entry;
    slots.push_back({{"group", group}, {"slot", slot}});
    return slots.back();
}

// The signing request of a slot: a text naming the slot and the subject.
uint32_t exportCsr(const DcmdCall& call)
{
    if (!hasFlag(call.controller, "platformSecurity"))
        return ZR_STATUS_NOT_SUPPORTED;
    // One record serves as request and answer: the group, slot and subject go back unchanged
    // beside the text.
    ZR_CTRL_PSEC_CSR_REQ_RES record{};
    if (!receive(call, &record, sizeof record))
        return ZR_STATUS_INVALID_ARGUMENTS;
    // A subject may fill its field with no zero at the end, so its length is bounded by the field.
    size_t subjectLength = strnlen(record.subject, sizeof record.subject);
    // Group 0, slot 1 and the subject "CN=a" give the middle line "slot 0/1 CN=a". No slot entry
    // is read or made for it.
    std::string csr = "-----BEGIN CERTIFICATE REQUEST-----\nslot " + std::to_string(record.slotGroup) + "/" +
                      std::to_string(record.slot) + " " + std::string(record.subject, subjectLength) +
                      "\n-----END CERTIFICATE REQUEST-----\n";
    // The text is cut to its field and not terminated there, so the reader has to go by the
    // length.
    record.csrLength = static_cast<uint16_t>(std::min(csr.size(), sizeof record.csr));
    std::memcpy(record.csr, csr.data(), record.csrLength);
    return answerWith(call, &record, sizeof record);
}

// A slot as the certificate events name it.
std::string slotText(unsigned group, unsigned slot)
{
    // Both numbers are printed in hex: slot 10 of group 1 reads "Slot a Group 1". Even two numbers
    // of eight digits take 28 characters and the closing zero, which fits.
    char text[32];
    std::snprintf(text, sizeof text, "Slot %x Group %x", slot, group);
    return text;
}

// A change the controller makes once it is reset, with `resetRequired`.
uint32_t slotChanged(const DcmdCall& call)
{
    // The change is stored and reported as such in both cases; the status only tells the caller
    // whether a reset is still needed.
    call.changed();
    return call.controller.value("platformSecurity", json::object()).value("resetRequired", false)
               ? ZR_STATUS_RESET_REQUIRED
               : ZR_STATUS_OK;
}

// Stores a slot's chain, its trailing zeros cut: a DER SEQUENCE, into a slot
// that is not sealed.
uint32_t importChain(const DcmdCall& call)
{
    if (!hasFlag(call.controller, "platformSecurity"))
        return ZR_STATUS_NOT_SUPPORTED;
    // On the heap: the chain is 4 KiB.
    auto request = std::make_unique<ZR_CTRL_PSEC_CER_CHAIN_REQ>();
    if (!receive(call, request.get(), sizeof *request))
        return ZR_STATUS_INVALID_ARGUMENTS;
    // The request has no length for the chain, so it is found from the end of the field. A field
    // of zeros comes out as length 0, which is refused below before the first byte is looked at.
    size_t length = sizeof request->chain;
    const uint8_t* chain = request->chain;
    while (length > 0 && chain[length - 1] == 0)
        --length;
    json& slot = slotEntry(call.controller, request->slotGroup, request->slot);
    // The seal is tested before the chain, so a sealed slot answers that it is locked even to a
    // chain that is not valid.
    if (slot.value("sealed", false))
        return ZR_STATUS_SLOT_LOCKED;
    if (length == 0 || chain[0] != kZrDerSequence)
        return ZR_STATUS_CHAIN_INVALID;
    slot["chain"] = toHex(chain, length);
    // Storing and sealing can be one request. After a seal neither another import nor an
    // invalidation gets through, as both handlers test this key.
    slot["sealed"] = (request->flags & ZR_PSEC_CHAIN_SEAL) != 0;
    logTextEvent(call.controller, ZR_EVT_CODE_CERT_CHAIN_LOADED, slotText(request->slotGroup, request->slot));
    // A sealing import logs two events, the load first and then the seal.
    if (slot["sealed"] == true)
        logTextEvent(call.controller, ZR_EVT_CODE_CERT_SLOT_SEALED,
                     slotText(request->slotGroup, request->slot));
    return slotChanged(call);
}

uint32_t manageSlot(const DcmdCall& call)
{
    if (!hasFlag(call.controller, "platformSecurity"))
        return ZR_STATUS_NOT_SUPPORTED;
    ZR_CTRL_PSEC_SLOT_MGMT_REQ request{};
    // Invalidation is the one operation taken; any other is refused before a slot entry is looked
    // up.
    if (!receive(call, &request, sizeof request) || request.operation != ZR_PSEC_SLOT_INVALIDATE)
        return ZR_STATUS_INVALID_ARGUMENTS;
    json& slot = slotEntry(call.controller, request.slotGroup, request.slot);
    if (slot.value("sealed", false))
        return ZR_STATUS_SLOT_LOCKED;
    // The entry itself stays with its group and slot, ready for the next import.
    slot.erase("chain");
    slot.erase("sealed");
    logTextEvent(call.controller, ZR_EVT_CODE_CERT_CHAIN_INVALIDATED,
                 slotText(request.slotGroup, request.slot));
    return slotChanged(call);
}

// Ties each request code to its handler. A new handler answers nothing until it has a line here.
constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CTRL_HA_MODE_GET, getHaMode},
    {ZR_DCMD_CTRL_HA_MODE_SET, setHaMode},
    {ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_GET, getSnapDumpProperties},
    {ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_SET, setSnapDumpProperties},
    {ZR_DCMD_CTRL_SNAPDUMP_GET, getSnapDump},
    {ZR_DCMD_CTRL_SNAPDUMP_CLEAR, clearSnapDump},
    {ZR_DCMD_CTRL_SNAPDUMP_TRIGGER, triggerSnapDump},
    {ZR_DCMD_CTRL_OOB_GET, getOob},
    {ZR_DCMD_CTRL_OOB_SET, setOob},
    {ZR_DCMD_PCIE_NVME_INIT_ERRORS, nvmeInitErrors},
    {ZR_DCMD_PCIE_NVME_REPAIR, nvmeRepair},
    {ZR_DCMD_CTRL_PSEC_CSR, exportCsr},
    {ZR_DCMD_CTRL_PSEC_CERT_CHAIN, importChain},
    {ZR_DCMD_CTRL_PSEC_SLOT_MGMT, manageSlot},
};

}  // namespace

// The table has static storage, so the routes handed out stay valid for the whole run.
DcmdRoutes platformRoutes() { return kRoutes; }

}  // namespace sim
