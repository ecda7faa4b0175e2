/*
 * Keeps the certificate slots in the topology's platformSecurity entry and serves them in two
 * ways: as tool operations that export, import and invalidate, and as configuration pages built
 * afresh on each read. Both go through slotEntry, so an imported chain shows in the next read of
 * its slot's page. A slot without a stored entry is valid but empty. securityPage still builds a
 * page for such a slot, and securityPageRefusal supplies the status that refuses the read. The
 * measurement and version pages take their lists from the topology itself, yet are served only
 * when platformSecurity exists.
 */
#include "sim/it/SecurityTool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "records/mfi/ZrPlatformSecurity.h"
#include "records/mpi/MpiDeviceMessages.h"
#include "records/mpi/MpiMessages.h"
#include "records/mpi/MpiPages.h"
#include "records/mpi/MpiSecurityTool.h"
#include "sim/shared/JsonValues.h"

namespace sim::it {

namespace {

constexpr uint8_t kMaxSlotGroups = kZrPsecMaxSlotGroups;
constexpr size_t kChainLengthAt = kZrSecurityChainLength;
constexpr size_t kSlotFlagsAt = kZrSecuritySlotFlags;
constexpr size_t kChainAt = kZrSecurityChain;
constexpr uint8_t kSlotSealed = ZR_PSEC_SLOT_SEALED;
constexpr uint8_t kSlotHoldsChain = ZR_PSEC_SLOT_HOLDS_CHAIN;
constexpr size_t kGroupCountAt = kZrPsecPage50GroupCount;
constexpr size_t kSlotsPerGroupAt = kZrPsecPage50SlotsPerGroup;
constexpr size_t kGroupRecordsAt = kZrPsecPage50Groups;
constexpr size_t kGroupRecordSize = kZrPsecPage50GroupSize;
// Pages 51 and 52 hold at least one record each.
constexpr size_t kMinMeasurements = 1;
constexpr size_t kMinVersions = 1;
constexpr uint8_t kDerSequence = kZrDerSequence;

// Adds the entry when it is missing, so callers ask hasPlatform first; otherwise a mere page read
// would alter the topology.
json& platformOf(const Adapter& adapter)
{
    json& topology = adapter.topology();
    if (!topology.contains("platformSecurity") || !topology["platformSecurity"].is_object())
        topology["platformSecurity"] = json::object();
    return topology["platformSecurity"];
}

bool hasPlatform(const Adapter& adapter)
{
    auto it = adapter.topology().find("platformSecurity");
    return it != adapter.topology().end() && it->is_object();
}

uint8_t groupCount(const json& platform)
{
    // The limit is applied before the narrowing to a byte, so a large number cannot wrap to a
    // small one. Groups past the limit also fail validSlot.
    return static_cast<uint8_t>(std::min<uint64_t>(numberAt(platform, "slotGroups", 1), kMaxSlotGroups));
}
uint8_t slotsPerGroup(const json& platform) { return numberAt<uint8_t>(platform, "slotsPerGroup", 8); }

bool validSlot(const json& platform, uint8_t group, uint8_t slot)
{
    // Both numbers count from 0: with the defaults of one group and eight slots, group 0 has slots
    // 0 to 7.
    return group < groupCount(platform) && slot < slotsPerGroup(platform);
}

// Finds the first entry with these numbers, or with create appends one holding only them.
// Appending may move the array's elements, so pointers from earlier calls must not be used after
// it.
json* slotEntry(json& platform, uint8_t group, uint8_t slot, bool create)
{
    if (!platform.contains("slots") || !platform["slots"].is_array()) {
        if (!create)
            return nullptr;
        platform["slots"] = json::array();
    }
    for (json& entry : platform["slots"])
        if (entry.is_object() && numberAt(entry, "group") == group && numberAt(entry, "slot") == slot)
            return &entry;
    if (!create)
        return nullptr;
    platform["slots"].push_back({{"group", group}, {"slot", slot}});
    return &platform["slots"].back();
}

std::vector<uint8_t> chainOf(const json* slot)
{
    // A slot with no entry and a slot with no chain look alike to the callers.
    return slot ? fromHex(textAt(*slot, "chain")) : std::vector<uint8_t>();
}

void answer(MpiCall& call, const MpiSecurityToolRequest& frame, uint16_t iocStatus, uint32_t csrLength = 0)
{
    MpiSecurityToolReply r{};
    r.tool = frame.tool;
    // The length is counted in 32-bit words, hence the division by 4.
    r.msgLength = sizeof r / 4;
    r.function = frame.function;
    r.csrLength = csrLength;
    reply(call, r, iocStatus);
}

// The slot's signing request: the topology's, or a text naming the slot
// and the subject it was asked for.
std::vector<uint8_t> signingRequest(const json* slot, const MpiSecurityToolRequest& frame,
                                    const MpiRequest& r)
{
    // A stored request wins, and the subject sent with the operation is then ignored.
    if (slot && slot->contains("csr"))
        return fromHex(textAt(*slot, "csr"));
    std::string subject;
    // The subject may come without a terminating zero, so the search for one stops at the shorter
    // of the two lengths.
    if (r.dataWrite && frame.dataOutLength)
        subject.assign(reinterpret_cast<const char*>(r.dataWrite),
                       strnlen(reinterpret_cast<const char*>(r.dataWrite),
                               std::min(frame.dataOutLength, r.dataWriteSize)));
    // Group 0, slot 2 and subject CN=a give "CSR group 0 slot 2 subject CN=a".
    char head[64];
    std::snprintf(head, sizeof head, "CSR group %u slot %u subject ", frame.slotGroup, frame.slot);
    std::string text = head + subject;
    return std::vector<uint8_t>(text.begin(), text.end());
}

// At most this many records: the count is one byte.
constexpr size_t kMaxRecords = 255;

// Page 51 of `measurements`: [{specification, hashMask}].
std::vector<uint8_t> measurementPage(const json& topology)
{
    const json& list = listAt(topology, "measurements");
    const size_t count = std::min(list.size(), kMaxRecords);
    // An empty list still yields room for one zeroed record, while the count byte says 0.
    std::vector<uint8_t> page(
        sizeof(MpiExtManufacturingPage5x) + sizeof(MpiExtMfg51Record) * std::max(count, kMinMeasurements), 0);
    page[offsetof(MpiExtManufacturingPage5x, count)] = static_cast<uint8_t>(count);
    for (size_t i = 0; i < count; ++i) {
        MpiExtMfg51Record record{};
        record.specification = numberAt<uint8_t>(list[i], "specification", 1);
        record.hashMask = numberAt<uint32_t>(list[i], "hashMask", 0);
        std::memcpy(page.data() + sizeof(MpiExtManufacturingPage5x) + sizeof record * i, &record,
                    sizeof record);
    }
    return page;
}

// Page 52 of `spdmVersions`: ["major.minor.update", ...].
std::vector<uint8_t> versionPage(const json& topology)
{
    const json& list = listAt(topology, "spdmVersions");
    const size_t count = std::min(list.size(), kMaxRecords);
    std::vector<uint8_t> page(
        sizeof(MpiExtManufacturingPage5x) + sizeof(MpiExtMfg52Version) * std::max(count, kMinVersions), 0);
    page[offsetof(MpiExtManufacturingPage5x, count)] = static_cast<uint8_t>(count);
    for (size_t i = 0; i < count; ++i) {
        // Parts the text lacks stay 0, so "1.2" reads as 1.2.0, and an entry that is no string
        // gives 0.0.0.
        unsigned major = 0, minor = 0, update = 0;
        if (list[i].is_string())
            std::sscanf(list[i].get<std::string>().c_str(), "%u.%u.%u", &major, &minor, &update);
        MpiExtMfg52Version version{};
        // Each part keeps four bits: 1.2.3 becomes 0x12 in majorMinor and 0x30 in update. A part
        // above 15 loses its upper bits.
        version.majorMinor = static_cast<uint8_t>((major & 0xF) << 4 | (minor & 0xF));
        version.update = static_cast<uint8_t>((update & 0xF) << 4);
        std::memcpy(page.data() + sizeof(MpiExtManufacturingPage5x) + sizeof version * i, &version,
                    sizeof version);
    }
    return page;
}

}  // namespace

// Each path replies once, and the state changes only after the checks of its operation have
// passed.
void securityTool(MpiCall& call)
{
    auto frame = frameOf<MpiSecurityToolRequest>(call.request);
    const MpiRequest& r = call.request;
    char detail[96];
    // Set before the checks, so the trace line describes refused requests too.
    std::snprintf(detail, sizeof detail, " tool=9 op=%u group=%u slot=%u param=0x%X,0x%X out=%u in=%u",
                  frame.operation, frame.slotGroup, frame.slot, frame.parameter[0], frame.parameter[1],
                  frame.dataOutLength, frame.dataInLength);
    call.outcome.detail = detail;
    if (!hasPlatform(call.adapter)) {
        answer(call, frame, 0x0001);
        return;
    }
    json& platform = platformOf(call.adapter);
    if (!validSlot(platform, frame.slotGroup, frame.slot)) {
        answer(call, frame, MPI_IOCSTATUS_INVALID_FIELD);
        return;
    }
    // Looked up without create, so an export or an invalidation adds no entry for a slot never
    // used.
    json* slot = slotEntry(platform, frame.slotGroup, frame.slot, false);
    bool sealed = slot && slot->value("sealed", false);
    switch (frame.operation) {
    case MPI_SECURITY_OP_EXPORT_CSR: {
        std::vector<uint8_t> csr = signingRequest(slot, frame, r);
        uint32_t room = std::min(frame.dataInLength, r.dataReadSize);
        if (r.dataRead && room) {
            std::memset(r.dataRead, 0, room);
            if (!csr.empty())
                std::memcpy(r.dataRead, csr.data(), std::min<size_t>(csr.size(), room));
        }
        // The full length is reported even when the buffer took less: a request of 600 bytes with
        // room for 512 copies 512 and answers 600, which tells the caller that it was cut.
        answer(call, frame, 0, static_cast<uint32_t>(csr.size()));
        return;
    }
    case MPI_SECURITY_OP_IMPORT_CHAIN: {
        if (sealed) {
            answer(call, frame, MPI_IOCSTATUS_SLOT_LOCKED);
            return;
        }
        uint32_t length = std::min(frame.dataOutLength, r.dataWriteSize);
        // A null buffer gives an empty range here and is refused below as an invalid chain.
        std::vector<uint8_t> chain(r.dataWrite, r.dataWrite + (r.dataWrite ? length : 0));
        // Zeros at the end are dropped before the test, so a buffer of nothing but zeros counts as
        // empty.
        while (!chain.empty() && chain.back() == 0)
            chain.pop_back();
        // Only the first byte is looked at; the rest of the chain is stored as it came. The test
        // for empty must stand first, as there may be no first byte.
        if (chain.empty() || chain[0] != kDerSequence) {
            answer(call, frame, MPI_IOCSTATUS_CHAIN_INVALID);
            return;
        }
        // Bit 0 of the first parameter asks for the seal. A platform that cannot seal refuses the
        // whole import, and the slot keeps the chain it had.
        bool seal = frame.parameter[0] & 1;
        if (seal && !platform.value("sealable", true)) {
            answer(call, frame, MPI_IOCSTATUS_CANNOT_SEAL);
            return;
        }
        // The entry is made only now, so a refused import leaves none behind. An unsealed chain is
        // replaced. Once sealed is true, both import and invalidation answer slot locked, and no
        // operation here lifts the seal.
        json* entry = slotEntry(platform, frame.slotGroup, frame.slot, true);
        (*entry)["chain"] = toHex(chain);
        (*entry)["sealed"] = seal;
        call.state.markDirty();
        answer(call, frame, 0);
        return;
    }
    case MPI_SECURITY_OP_SLOT_MANAGEMENT:
        if (frame.parameter[0] != MPI_SECURITY_INVALIDATE_PARAMETER) {
            answer(call, frame, MPI_IOCSTATUS_INVALID_FIELD);
            return;
        }
        if (sealed) {
            answer(call, frame, MPI_IOCSTATUS_SLOT_LOCKED);
            return;
        }
        // Invalidating a slot with no entry succeeds and changes nothing. A stored csr survives,
        // so a later export still returns it.
        if (slot) {
            slot->erase("chain");
            slot->erase("sealed");
            call.state.markDirty();
        }
        answer(call, frame, 0);
        return;
    default:
        answer(call, frame, MPI_IOCSTATUS_INVALID_FIELD);
        return;
    }
}

// No value means the page is not served here, which differs from a served page whose slot is
// empty.
std::optional<std::vector<uint8_t>> securityPage(const Adapter& adapter, const PageId& id)
{
    if (!id.extended() || !hasPlatform(adapter))
        return std::nullopt;
    json& platform = platformOf(adapter);
    if (id.extType == MPI_EXT_PAGE_EXT_MANUFACTURING && id.number == kZrPsecPage50 && id.address == 0) {
        std::vector<uint8_t> page(kZrPsecPage50Size, 0);
        page[kGroupCountAt] = groupCount(platform);
        page[kSlotsPerGroupAt] = slotsPerGroup(platform);
        const json& groups = listAt(platform, "groups");
        // Each record takes two 32-bit masks, the base mask first. Groups missing from the list
        // keep zero masks.
        for (size_t g = 0; g < kMaxSlotGroups && g < groups.size(); ++g) {
            uint32_t masks[2] = {numberAt<uint32_t>(groups[g], "baseMask", 0),
                                 numberAt<uint32_t>(groups[g], "hashMask", 0)};
            std::memcpy(page.data() + kGroupRecordsAt + kGroupRecordSize * g, masks, sizeof masks);
        }
        return page;
    }
    if (id.extType == MPI_EXT_PAGE_EXT_MANUFACTURING && id.number == kZrPsecPage51 && id.address == 0)
        return measurementPage(adapter.topology());
    if (id.extType == MPI_EXT_PAGE_EXT_MANUFACTURING && id.number == kZrPsecPage52 && id.address == 0)
        return versionPage(adapter.topology());
    if (id.extType != MPI_EXT_PAGE_SECURITY || id.number != 0)
        return std::nullopt;
    // The low byte of the address is the slot and the next one the group: a low half of 0x0103
    // means group 1, slot 3. The upper half must equal that of zrSecurityPageAddress(0, 0).
    uint8_t group = static_cast<uint8_t>(id.address >> 8 & 0xFF);
    uint8_t slot = static_cast<uint8_t>(id.address & 0xFF);
    if ((id.address & 0xFFFF0000u) != zrSecurityPageAddress(0, 0) || !validSlot(platform, group, slot))
        return std::nullopt;
    const json* entry = slotEntry(platform, group, slot, false);
    std::vector<uint8_t> chain = chainOf(entry);
    std::vector<uint8_t> page(kZrSecurityPage0Size, 0);
    // A chain too long for the page is cut to the room after kChainAt, and the length field then
    // gives the cut length. The minimum keeps resize from ever growing it.
    chain.resize(std::min<size_t>(chain.size(), page.size() - kChainAt));
    uint16_t length = static_cast<uint16_t>(chain.size());
    std::memcpy(page.data() + kChainLengthAt, &length, sizeof length);
    // A chain that is not empty proves that entry is not null, so it can be read here. For an
    // empty slot the flags and the length stay 0.
    if (!chain.empty())
        page[kSlotFlagsAt] =
            static_cast<uint8_t>(kSlotHoldsChain | (entry->value("sealed", false) ? kSlotSealed : 0));
    if (!chain.empty())
        std::memcpy(page.data() + kChainAt, chain.data(), chain.size());
    return page;
}

uint16_t securityPageRefusal(const Adapter& adapter, const PageId& id)
{
    // Pages other than security page 0 are never refused here, nor is any page of a controller
    // without platformSecurity.
    if (!id.extended() || id.extType != MPI_EXT_PAGE_SECURITY || id.number != 0 || !hasPlatform(adapter))
        return 0;
    json& platform = platformOf(adapter);
    uint8_t group = static_cast<uint8_t>(id.address >> 8 & 0xFF);
    uint8_t slot = static_cast<uint8_t>(id.address & 0xFF);
    return chainOf(slotEntry(platform, group, slot, false)).empty() ? MPI_IOCSTATUS_INVALID_STATE : 0;
}

}  // namespace sim::it
