/*
 * Answers the driver's diagnostic buffer and trigger callbacks out of the adapter's topology, the
 * JSON state that also keeps their results. diagRequest unpacks the call, hands trigger requests
 * to triggerRequest and the rest to bufferRequest, and reports their true or false as the driver
 * status. A buffer has to be registered before a read, release or unregister can find it, and a
 * nonzero uniqueId is what marks it as registered. Requests that change the topology mark the
 * state file dirty; those that only read it do not.
 */
#include "sim/it/ItDiagBuffers.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "records/mpi/ItDiagRecords.h"
#include "records/mpi/ItDriverRecords.h"
#include "sim/it/ConfigPages.h"
#include "sim/shared/JsonValues.h"

namespace sim::it {

namespace {

constexpr uint32_t kDefaultCapabilities = 0x38;

// Returns a reference into the parent, so what the caller writes lands in the topology. A missing
// key, or a value that is not an object, becomes an empty object first; bufferOf looks up without
// this, so that a query creates nothing.
json& objectIn(json& parent, const char* key)
{
    if (!parent.contains(key) || !parent[key].is_object())
        parent[key] = json::object();
    return parent[key];
}

// The registered buffer of a type, none when nothing is registered.
json* bufferOf(const Adapter& adapter, uint8_t type)
{
    if (type > IT_DIAG_EXTENDED)
        return nullptr;
    json& all = adapter.topology();
    auto it = all.find("diagBuffers");
    if (it == all.end() || !it->is_object())
        return nullptr;
    auto b = it->find(kDiagBufferTypes[type]);
    // An entry without a uniqueId, or with 0, counts as not registered, which is why registration
    // refuses id 0. The pointer leads into the live topology: writes through it change the state,
    // and it must not be used once the entry is erased.
    return b != it->end() && b->is_object() && numberAt(*b, "uniqueId", 0) != 0 ? &*b : nullptr;
}

// Searches the types in ascending order, so of two buffers sharing an id the lower type is found.
// Id 0 finds nothing, since bufferOf passes over such entries. *type is set only on a hit.
json* bufferById(const Adapter& adapter, uint32_t uniqueId, uint8_t* type)
{
    for (uint8_t t = 0; t <= IT_DIAG_EXTENDED; ++t)
        if (json* b = bufferOf(adapter, t); b && numberAt(*b, "uniqueId", 0) == uniqueId) {
            *type = t;
            return b;
        }
    return nullptr;
}

bool supported(const Adapter& adapter, uint8_t type)
{
    return type <= IT_DIAG_EXTENDED &&
           (adapter.iocFact("iocCapabilities", kDefaultCapabilities) & itDiagCapability(type));
}

// Byte k of a buffer: its topology pattern repeated, else a count that
// tells positions apart across 256-byte blocks.
uint8_t patternByte(const json& buffer, const std::vector<uint8_t>& pattern, uint64_t k)
{
    (void)buffer;
    // k counts from the start of the buffer, not of the read, so that reads in chunks join up:
    // with a 3-byte pattern, a read at offset 4 begins at pattern byte 1.
    if (!pattern.empty())
        return pattern[k % pattern.size()];
    // Byte 255 is 255, byte 256 is 257 cut to 1, and byte 512 is 514 cut to 2.
    return static_cast<uint8_t>(k + k / 256);
}

constexpr uint16_t kRegisteredFlags = IT_DIAG_APP_OWNED | IT_DIAG_APP_VALID_DATA | IT_DIAG_APP_FW_ACCESS;

template <typename Payload>
bool payloadOf(uint8_t* request, uint64_t length, Payload* payload)
{
    if (length < sizeof(ItDriverHeader) + sizeof *payload)
        return false;
    std::memcpy(payload, request + sizeof(ItDriverHeader), sizeof *payload);
    return true;
}

// Writes over the bytes payloadOf read, with no length check of its own, so it may only follow a
// payloadOf that succeeded for the same payload type.
template <typename Payload>
void answer(uint8_t* request, const Payload& payload)
{
    std::memcpy(request + sizeof(ItDriverHeader), &payload, sizeof payload);
}

// True when the driver did it.
bool bufferRequest(const Adapter& adapter, StateFile& state, uint32_t callback, uint8_t* request,
                   uint64_t length)
{
    switch (callback) {
    case IT_CB_DIAG_QUERY: {
        ItDiagQuery q;
        if (!payloadOf(request, length, &q))
            return false;
        json* b = bufferOf(adapter, q.bufferType);
        if (!b) {
            // A type the driver knows but holds no buffer of: an answer
            // without the valid-data bit, only the driver's own flag.
            if (!supported(adapter, q.bufferType) || q.uniqueId != 0)
                return false;
            q.applicationFlags =
                adapter.topology().value("dynamicBuffers", false) ? IT_DIAG_APP_DYNAMIC_BUFFERS : 0;
            q.totalSize = 0;
            q.uniqueId = 0;
            answer(request, q);
            return true;
        }
        // Id 0 in the query takes whatever buffer of the type is registered; another id has to
        // match. With buffer 7 registered, a query for 0 answers 7 and one for 8 fails.
        if (q.uniqueId && numberAt(*b, "uniqueId", 0) != q.uniqueId)
            return false;
        q.applicationFlags = numberAt<uint16_t>(*b, "applicationFlags", 0);
        q.totalSize = numberAt<uint32_t>(*b, "size", 0);
        q.uniqueId = numberAt<uint32_t>(*b, "uniqueId", 0);
        answer(request, q);
        return true;
    }
    case IT_CB_DIAG_REGISTER: {
        ItDiagRegister r;
        if (!payloadOf(request, length, &r) || !supported(adapter, r.bufferType) || r.requestedSize == 0 ||
            r.uniqueId == 0)
            return false;
        // One buffer per type: another id is refused until the first is unregistered, even if that
        // one is released. The same id may register again, with a new size and flags.
        json* b = bufferOf(adapter, r.bufferType);
        if (b && numberAt(*b, "uniqueId", 0) != r.uniqueId)
            return false;
        json& all = objectIn(adapter.topology(), "diagBuffers");
        json& entry = objectIn(all, kDiagBufferTypes[r.bufferType]);
        entry["uniqueId"] = r.uniqueId;
        entry["size"] = r.requestedSize;
        entry["diagnosticFlags"] = r.diagnosticFlags;
        // Owned by the application, holding valid data, written by the
        // firmware; dynamic allocation as the driver offers it.
        entry["applicationFlags"] =
            r.applicationFlags | kRegisteredFlags |
            (adapter.topology().value("dynamicBuffers", false) ? IT_DIAG_APP_DYNAMIC_BUFFERS : 0);
        entry["releasedCondition"] = 0;
        state.markDirty();
        return true;
    }
    case IT_CB_DIAG_UNREGISTER:
    case IT_CB_DIAG_RELEASE: {
        uint32_t uniqueId = 0;
        if (!payloadOf(request, length, &uniqueId))
            return false;
        uint8_t type = 0;
        json* b = bufferById(adapter, uniqueId, &type);
        if (!b)
            return false;
        // Unregistering erases the whole entry, its pattern included, and leaves b dangling. A
        // release keeps the entry and its id, so the buffer can still be queried and read; it
        // loses the firmware access flag and gains the released bits.
        if (callback == IT_CB_DIAG_UNREGISTER)
            adapter.topology()["diagBuffers"].erase(kDiagBufferTypes[type]);
        else {
            (*b)["releasedCondition"] =
                numberAt(*b, "releasedCondition", 0) | IT_DIAG_RELEASED | IT_DIAG_RELEASED_BY_USER;
            (*b)["applicationFlags"] = numberAt<uint16_t>(*b, "applicationFlags", 0) & ~IT_DIAG_APP_FW_ACCESS;
        }
        state.markDirty();
        return true;
    }
    case IT_CB_DIAG_EXT_QUERY: {
        ItDiagExtQuery q;
        if (!payloadOf(request, length, &q))
            return false;
        uint8_t type = 0;
        json* b = bufferById(adapter, q.uniqueId, &type);
        if (!b)
            return false;
        q.releasedCondition = numberAt<uint16_t>(*b, "releasedCondition", 0);
        q.triggerType = numberAt<uint32_t>(*b, "triggerType", 0);
        const json& info = listAt(*b, "triggerInfo");
        for (size_t i = 0; i < 2 && i < info.size(); ++i) {
            q.triggerInfo[i] = numberOf<uint32_t>(info[i], "triggerInfo");
        }
        answer(request, q);
        return true;
    }
    case IT_CB_DIAG_READ: {
        ItDiagRead r;
        if (!payloadOf(request, length, &r))
            return false;
        uint8_t type = 0;
        json* b = bufferById(adapter, r.uniqueId, &type);
        uint64_t size = b ? numberAt(*b, "size", 0) : 0;
        // The sum is made in 64 bits: offset 0xFFFFFFFF plus 1 gives 0x100000000 and fails against
        // the size, where 32 bits would wrap to 0 and pass. A read may end exactly at the size.
        if (!b || r.bytesToRead > IT_DIAG_READ_CHUNK || uint64_t{r.startingOffset} + r.bytesToRead > size)
            return false;
        auto* target =
            reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(uint64_t{r.bufferHigh} << 32 | r.bufferLow));
        if (!target)
            return false;
        std::vector<uint8_t> pattern = fromHex(textAt(*b, "pattern"));
        for (uint32_t k = 0; k < r.bytesToRead; ++k)
            target[k] = patternByte(*b, pattern, uint64_t{r.startingOffset} + k);
        return true;
    }
    default:
        return false;
    }
}

bool triggerRequest(const Adapter& adapter, StateFile& state, uint8_t* request, uint64_t length)
{
    ItDiagTrigger t;
    if (length < sizeof t)
        return false;
    std::memcpy(&t, request, sizeof t);
    if (t.triggerType < IT_TRIGGER_MASTER || t.triggerType > IT_TRIGGER_MPI)
        return false;
    const char* name = kDiagTriggerTables[t.triggerType - 1];
    if (t.direction == IT_TRIGGER_SET || t.direction == IT_TRIGGER_CLEAR) {
        json& table = objectIn(adapter.topology(), "diagTriggers");
        // A clear is stored as a set of all zeros, not by removing the key. t is a local copy, so
        // the request keeps its data.
        if (t.direction == IT_TRIGGER_CLEAR)
            std::memset(t.data, 0, sizeof t.data);
        table[name] = toHex(std::vector<uint8_t>(t.data, t.data + sizeof t.data));
        state.markDirty();
        return true;
    }
    if (t.direction != IT_TRIGGER_GET)
        return false;
    const json& table = adapter.topology().value("diagTriggers", json::object());
    std::vector<uint8_t> data = fromHex(textAt(table, name));
    // Stored data shorter than the field is filled up with zeros, longer data is cut. Without the
    // memset the answer would carry data bytes the request came with.
    std::memset(t.data, 0, sizeof t.data);
    if (!data.empty())
        std::memcpy(t.data, data.data(), std::min(data.size(), sizeof t.data));
    std::memcpy(request, &t, sizeof t);
    return true;
}

}  // namespace

bool isDiagRequest(uint32_t callback)
{
    return callback == IT_CB_DIAG_TRIGGER ||
           (callback >= IT_CB_DIAG_REGISTER && callback <= IT_CB_DIAG_EXT_QUERY);
}

// params[0] points to the descriptor, params[1] to the 64-bit driver status. An errno means that
// nothing was tried and no status was written; a refused request still returns 0, with status 1,
// as when the id to release is not registered.
int diagRequest(const Adapter& adapter, StateFile& state, ItPlatformCall* call)
{
    if (call->paramCount != 2 || !call->params[0] || !call->params[1])
        return EFAULT;
    ItDiagDescriptor descriptor;
    std::memcpy(&descriptor, call->params[0], sizeof descriptor);
    auto* request = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(descriptor.buffer));
    if (!request)
        return EFAULT;
    bool done = call->id == IT_CB_DIAG_TRIGGER
                    ? triggerRequest(adapter, state, request, descriptor.length)
                    : bufferRequest(adapter, state, call->id, request,
                                    call->id == IT_CB_DIAG_READ ? sizeof(ItDriverHeader) + sizeof(ItDiagRead)
                                                                : descriptor.length);
    uint64_t driverStatus = done ? 0 : 1;
    std::memcpy(call->params[1], &driverStatus, sizeof driverStatus);
    return 0;
}

}  // namespace sim::it
