/*
 * Builds the identity, size, address and counter values that simulated drives and enclosures
 * answer with, filling in a default where an entry lacks a key. Lookups by device id go through a
 * cached index of the list, confirm the entry it names and fall back to a scan. The fact builders
 * return copies, so a later change to an entry shows only in facts built afterwards. The sector
 * image and the field stores write into buffers the caller owns and must have sized.
 */
#include "sim/devices/DeviceFacts.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "records/BigEndian.h"
#include "records/RecordBytes.h"
#include "sim/shared/DeviceNames.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/ListCache.h"

namespace sim {

namespace {

// The key must be present: without that test an entry with no id would read as ~0 and match a
// search for that value.
bool hasId(const json& entry, uint64_t deviceId)
{
    return entry.is_object() && entry.contains("deviceId") && numberAt(entry, "deviceId", ~0ull) == deviceId;
}

// Where each device id first stands in one list of the state. Requests look
// drives up by id many times each: a scan per lookup made every request cost
// in proportion to the drives. Nothing here changes a device id, adds to or
// replaces a list in place, so an index stays right while the document and
// the list's length do; the entry found is checked all the same.
using FirstPlaces = std::unordered_map<uint64_t, size_t>;

FirstPlaces firstPlaces(const json& list)
{
    FirstPlaces first;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        // try_emplace keeps the first place of a repeated id, the same entry the scan in findIn
        // would reach. Ids 5, 9, 5 give 5 at 0 and 9 at 1.
        if (entry.is_object() && entry.contains("deviceId"))
            first.try_emplace(numberAt(entry, "deviceId", ~0ull), i);
    }
    return first;
}

const FirstPlaces& indexOf(const json& entries) { return cachedFor<FirstPlaces>(entries, firstPlaces).value; }

const json* findIn(const json& controller, const char* list, uint64_t deviceId)
{
    const json& entries = listAt(controller, list);
    const FirstPlaces& first = indexOf(entries);
    auto it = first.find(deviceId);
    // A stale place fails the bounds or id check and falls through to the scan, so it costs time
    // but never yields the wrong entry. An id missing from the index is scanned for as well.
    if (it != first.end() && it->second < entries.size() && hasId(entries[it->second], deviceId))
        return &entries[it->second];
    for (const json& entry : entries)
        if (hasId(entry, deviceId))
            return &entry;
    return nullptr;
}

uint32_t counterAt(const json& object, const char* key) { return numberAt<uint32_t>(object, key); }

}  // namespace

const json* findDrive(const json& controller, uint64_t deviceId)
{
    return findIn(controller, "drives", deviceId);
}

json* findDrive(json& controller, uint64_t deviceId)
{
    // as_const picks the const lookup; casting the result back is allowed because the caller's
    // controller is itself mutable.
    return const_cast<json*>(findIn(std::as_const(controller), "drives", deviceId));
}

const json* findEnclosure(const json& controller, uint64_t deviceId)
{
    return findIn(controller, "enclosures", deviceId);
}

json* findEnclosure(json& controller, uint64_t deviceId)
{
    return const_cast<json*>(findIn(std::as_const(controller), "enclosures", deviceId));
}

json* findEnclosureByAddress(json& controller, uint64_t address)
{
    auto it = controller.find("enclosures");
    if (it == controller.end() || !it->is_array())
        return nullptr;
    // Compares the derived address too, so an enclosure without a "sasAddress" of its own is still
    // found.
    for (json& entry : *it)
        if (entry.is_object() && sasAddress(controller, entry) == address)
            return &entry;
    return nullptr;
}

uint64_t sasAddress(const json& controller, const json& device)
{
    uint64_t address = 0;
    // An address that cannot be read as a number counts as missing.
    if (device.contains("sasAddress") && toNumber(device["sasAddress"], &address))
        return address;
    // The device id fills the low 16 bits and the controller id sits above it: controller 1,
    // device 9 gives 0x5000C50000010009. A device id over 0xFFFF would run into the controller's
    // bits.
    return 0x5000C50000000000ull | numberAt(controller, "id") << 16 | numberAt(device, "deviceId");
}

DriveFacts driveFacts(const json& controller, const json& drive)
{
    DriveFacts f;
    f.deviceId = numberAt<uint16_t>(drive, "deviceId");
    f.interfaceCode = static_cast<uint8_t>(driveInterface(drive));
    f.bridged = f.interfaceCode == INTF_TYPE_SATA && drive.value("bridged", false);
    f.deviceType = static_cast<uint8_t>(namedCode(drive, "type", kDeviceTypeNames, kTypeDisk));
    f.ssd = driveMedia(drive) == DriveMedia::Ssd;
    f.vendor = textAt(drive, "vendor", "ZEPHDISK");
    f.model = textAt(drive, "model", kDefaultDriveModel);
    // Needs deviceId set above: device 12 without a serial becomes SIM12.
    f.serial = textAt(drive, "serial", "SIM" + std::to_string(f.deviceId));
    f.firmware = textAt(drive, "firmware", "0001");
    f.sizeBlocks = numberAt(drive, "sizeBlocks", 0);
    f.blockSize = numberAt<uint16_t>(drive, "blockSize", 512);
    // The default covers only a missing key; an entry that says 0 is corrected here, so no user of
    // the facts sees a zero block size.
    if (f.blockSize == 0)
        f.blockSize = 512;
    const json& smart = drive.value("smart", json::object());
    f.temperature = numberAt<uint8_t>(smart, "temperature", 30);
    f.powerOnHours = numberAt<uint32_t>(drive, "powerOnHours", 0);
    f.sasAddress = sasAddress(controller, drive);
    f.writeCache = drive.value("writeCache", false);
    f.phyErrors = phyErrorsOf(drive);
    return f;
}

// Without "phys" the PHY count comes from the slots and is capped before it is narrowed: 8 slots
// give 12, and 300 give 304, stored as 255 where a bare cast would leave 48.
EnclosureFacts enclosureFacts(const json& controller, const json& enclosure)
{
    EnclosureFacts f;
    f.deviceId = numberAt<uint16_t>(enclosure, "deviceId");
    f.vendor = textAt(enclosure, "vendor", "ZEPH");
    f.product = textAt(enclosure, "product", kDefaultEnclosureProduct);
    f.serial = textAt(enclosure, "serial", "ZE" + std::to_string(f.deviceId));
    f.revision = textAt(enclosure, "revision", textAt(enclosure, "firmware", "0100"));
    f.sasAddress = sasAddress(controller, enclosure);
    // An expander has a PHY per slot and four towards the controller.
    f.phyCount = numberAt<uint8_t>(
        enclosure, "phys",
        static_cast<uint8_t>(std::min<uint64_t>(numberAt<uint16_t>(enclosure, "slots", 8) + 4, 0xFF)));
    return f;
}

bool hexAt(const json& object, const char* key, std::vector<uint8_t>* out)
{
    std::string text = textAt(object, key);
    return !text.empty() && parseHex(text, out);
}

void readSectorImage(const json& drive, uint64_t lba, uint16_t blockSize, uint8_t* out)
{
    std::memset(out, 0, blockSize);
    auto it = drive.find("sectors");
    if (it == drive.end() || !it->is_array())
        return;
    std::vector<uint8_t> bytes;
    // Patches apply in list order, so a later one overwrites an earlier one where they overlap.
    for (const json& patch : *it) {
        if (numberAt(patch, "lba", ~0ull) != lba || !hexAt(patch, "hex", &bytes))
            continue;
        uint64_t offset = numberAt(patch, "offset", 0);
        // Must precede the subtraction below, which would wrap for an offset past the block.
        if (offset >= blockSize)
            continue;
        // A patch is cut at the block's end: 4 bytes at offset 510 of a 512-byte block write 2,
        // and the rest does not carry into the next block.
        size_t n = std::min<uint64_t>(bytes.size(), blockSize - offset);
        std::copy_n(bytes.begin(), n, out + offset);
    }
}

PhyErrors phyErrorsOf(const json& drive)
{
    const json& e = drive.value("phyErrors", json::object());
    return {counterAt(e, "invalidDword"), counterAt(e, "disparity"), counterAt(e, "lossOfSync"),
            counterAt(e, "phyReset")};
}

void clearPhyErrors(json& drive)
{
    // Replaces the whole value, so other keys kept under "phyErrors" go too.
    drive["phyErrors"] = {{"invalidDword", 0}, {"disparity", 0}, {"lossOfSync", 0}, {"phyReset", 0}};
}

namespace {

template <size_t N>
void putBigEndian(uint8_t* at, uint64_t value)
{
    BigEndian<N> number{};
    number.set(value);
    putRecord(at, number);
}

}  // namespace

void putBe16(uint8_t* at, uint16_t value) { putBigEndian<2>(at, value); }

void putBe32(uint8_t* at, uint32_t value) { putBigEndian<4>(at, value); }

void putBe64(uint8_t* at, uint64_t value) { putBigEndian<8>(at, value); }

void putPadded(uint8_t* at, size_t width, const std::string& text)
{
    // The field gets no terminator, and a longer text is cut: "AB" in a width of 4 is followed by
    // two blanks, "ABCDE" becomes "ABCD".
    std::memset(at, ' ', width);
    std::memcpy(at, text.data(), std::min(width, text.size()));
}

}  // namespace sim
