#include "sim/it/ItDevices.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "records/mpi/MpiDevicePages.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/shared/JsonValues.h"

namespace sim::it {

namespace {

constexpr uint16_t kFirstDriveHandle = 9;
constexpr uint16_t kSecondPathOffset = 0x100;
constexpr uint16_t kFirstSwitchHandle = 0x70;
// The enclosure of what names none: the controller's own connection, or the
// entry of that handle. Never 0, which ends the library's device walk.
constexpr uint16_t kOwnEnclosureHandle = 1;
// The default addresses of SEP devices, apart from those of drives.
constexpr uint64_t kSepAddressBase = 0x5000C50100000000ull;
constexpr uint8_t kNoLane = 0xFF;
constexpr uint8_t kRate12G = 0x0B;
constexpr uint8_t kRate6G = 0x0A;
constexpr uint8_t kPcieRate8GT = 4;
constexpr uint32_t kDirectAttached = 0x0800;
constexpr uint32_t kDefaultLanes = 8;
constexpr uint8_t kFirstNvmeLane = 4;
// An enclosure's logical id, unless given: this plus its handle << 8.
constexpr uint64_t kBareLogicalIdBase = 0x500605B0000000E0ull;
// Deeper than any cascade of expanders; a loop of parents reaches nothing.
constexpr int kMaxLevels = 128;

const json& objectAt(const json& entry, const char* key)
{
    static const json empty = json::object();
    auto it = entry.find(key);
    return it != entry.end() && it->is_object() ? *it : empty;
}

json& listOf(json& entry, const char* key)
{
    static json empty = json::array();
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_array()) {
        empty = json::array();
        return empty;
    }
    return *it;
}

bool onPcie(const json& drive)
{
    std::string intf = textAt(drive, "interface", "SAS");
    std::string bus = textAt(drive, "bus", intf == "NVMe" ? "pcie" : "sas");
    return bus == "pcie";
}

uint64_t deviceIdOf(const json& drive) { return numberAt(drive, "deviceId", 0); }

// The derived numbers below fit their fields: the topology check refuses a
// state where one does not.
uint64_t driveHandleOf(const json& drive)
{
    return numberAt(drive, "handle", kFirstDriveHandle + deviceIdOf(drive));
}
uint16_t driveHandle(const json& drive) { return static_cast<uint16_t>(driveHandleOf(drive)); }

// A SAS drive may have a second path; its handle is its own, or the drive's
// plus 0x100.
bool hasSecondPath(const json& drive) { return drive.contains("secondPath") && !onPcie(drive); }
uint64_t secondPathHandleOf(const json& drive, uint64_t own)
{
    return numberAt(objectAt(drive, "secondPath"), "handle", own + kSecondPathOffset);
}
uint16_t secondPathHandle(const json& drive, uint16_t own)
{
    return static_cast<uint16_t>(secondPathHandleOf(drive, own));
}

// An enclosure, its SEP and an expander give their handles: the topology
// check refuses an entry without one.
uint16_t enclosureHandleOf(const json& entry) { return numberAt<uint16_t>(entry, "handle", 0); }
uint64_t sepHandleOf(const json& entry) { return numberAt(objectAt(entry, "sep"), "handle", 0); }
uint64_t switchHandleOf(const json& entry)
{
    return numberAt(objectAt(entry, "switch"), "handle",
                    kFirstSwitchHandle + uint64_t{enclosureHandleOf(entry)});
}
uint64_t expanderHandleOf(const json& expander) { return numberAt(expander, "handle", 0); }
uint64_t logicalIdOf(const json& entry)
{
    return numberAt(entry, "logicalId", kBareLogicalIdBase | uint64_t{enclosureHandleOf(entry)} << 8);
}
uint16_t enclosureOf(const json& entry)
{
    return numberAt<uint16_t>(entry, "enclosureHandle", kOwnEnclosureHandle);
}

uint32_t sasDeviceInfo(const json& drive, bool direct)
{
    uint32_t info = MPI_SAS_DEVICE_END_DEVICE | (direct ? kDirectAttached : 0);
    if (textAt(drive, "interface", "SAS") == "SATA")
        info |= MPI_SAS_DEVICE_SATA_DEVICE | MPI_SAS_DEVICE_STP_TARGET;
    else
        info |= MPI_SAS_DEVICE_SSP_TARGET;
    return numberAt<uint32_t>(drive, "deviceInfo", info);
}

std::string connectorOf(const Adapter& adapter, const json& entry, uint8_t phy, uint16_t parent)
{
    if (entry.contains("connector"))
        return textAt(entry, "connector");
    // The PHYs are built only for a device that sits on one: every request
    // walks every device.
    if (parent != kControllerHandle)
        return "";
    std::vector<ItPhy> phys = adapter.phys();
    if (phy < phys.size())
        return phys[phy].connector.substr(0, 4);
    return "";
}

ItDevice driveView(const Adapter& adapter, json& drive)
{
    ItDevice d{};
    d.kind = DeviceKind::Drive;
    d.entry = &drive;
    d.pcie = onPcie(drive);
    d.handle = driveHandle(drive);
    d.enclosureHandle = enclosureOf(drive);
    d.slot = numberAt<uint16_t>(drive, "slot", static_cast<uint16_t>(deviceIdOf(drive)));
    d.parentHandle = numberAt<uint16_t>(drive, "parentHandle", kControllerHandle);
    d.accessStatus = numberAt<uint8_t>(drive, "accessStatus", 0);
    if (d.pcie) {
        d.address = numberAt(drive, "wwid", sasAddress(adapter.topology(), drive));
        d.phy = numberAt<uint8_t>(drive, "lane", kFirstNvmeLane);
        d.port = numberAt<uint8_t>(drive, "port", d.phy);
        uint32_t kind =
            textAt(drive, "interface", "NVMe") == "NVMe" ? MPI_PCIE_DEVICE_NVME : MPI_PCIE_DEVICE_SCSI;
        d.deviceInfo = numberAt<uint32_t>(drive, "deviceInfo", kind | 0x10);
        d.linkRate = numberAt<uint8_t>(drive, "linkRate", kPcieRate8GT);
    } else {
        d.address = sasAddress(adapter.topology(), drive);
        d.phy = static_cast<uint8_t>(*drivePhyOf(drive));
        d.port = numberAt<uint8_t>(drive, "port", d.phy);
        d.deviceInfo = sasDeviceInfo(drive, d.parentHandle == kControllerHandle);
        bool sata = textAt(drive, "interface", "SAS") == "SATA";
        d.linkRate = numberAt<uint8_t>(drive, "linkRate", sata ? kRate6G : kRate12G);
    }
    d.connector = connectorOf(adapter, drive, d.phy, d.parentHandle);
    return d;
}

// The view of a drive over its second path.
ItDevice secondView(const Adapter& adapter, const ItDevice& first)
{
    const json& path = objectAt(*first.entry, "secondPath");
    ItDevice d = first;
    d.secondPath = true;
    d.handle = secondPathHandle(*first.entry, first.handle);
    d.address = numberAt(path, "sasAddress", first.address + 1);
    d.enclosureHandle = numberAt<uint16_t>(path, "enclosureHandle", first.enclosureHandle);
    d.parentHandle = numberAt<uint16_t>(path, "parentHandle", first.parentHandle);
    d.phy = numberAt<uint8_t>(path, "phy", static_cast<uint8_t>(first.phy + 4));
    d.port = numberAt<uint8_t>(path, "port", d.phy);
    d.accessStatus = numberAt<uint8_t>(path, "accessStatus", first.accessStatus);
    d.connector = connectorOf(adapter, path, d.phy, d.parentHandle);
    return d;
}

uint16_t switchHandle(const json& enclosure)
{
    return enclosure.contains("switch") && enclosure["switch"].is_object()
               ? static_cast<uint16_t>(switchHandleOf(enclosure))
               : 0;
}

ItDevice sepView(const Adapter& adapter, json& enclosure, const ItEnclosure& e)
{
    const json& sep = objectAt(enclosure, "sep");
    ItDevice d{};
    d.kind = DeviceKind::Sep;
    d.entry = &enclosure;
    d.handle = e.sepHandle;
    d.enclosureHandle = e.handle;
    d.slot = numberAt<uint16_t>(sep, "slot", e.slots);
    // A SEP of its own address: the drives' default addresses count from 0.
    d.address = numberAt(enclosure, "sasAddress",
                         kSepAddressBase | numberAt(adapter.topology(), "id") << 16 | e.sepHandle);
    d.parentHandle = numberAt<uint16_t>(sep, "parentHandle", kControllerHandle);
    d.phy = numberAt<uint8_t>(sep, "phy", 0);
    d.port = numberAt<uint8_t>(sep, "port", d.phy);
    d.deviceInfo = numberAt<uint32_t>(
        sep, "deviceInfo", MPI_SAS_DEVICE_END_DEVICE | MPI_SAS_DEVICE_SEP | MPI_SAS_DEVICE_SSP_TARGET);
    d.accessStatus = numberAt<uint8_t>(sep, "accessStatus", 0);
    d.linkRate = kRate12G;
    d.connector = connectorOf(adapter, sep, d.phy, d.parentHandle);
    // The SEP of a managed switch is a PCIe device behind the switch, on
    // no lane of the controller.
    if (enclosure.contains("switch")) {
        d.pcie = true;
        d.deviceInfo = numberAt<uint32_t>(sep, "deviceInfo", MPI_PCIE_DEVICE_SCSI);
        d.phy = kNoLane;
        d.port = kNoLane;
        d.parentHandle = switchHandle(enclosure);
        d.linkRate = kPcieRate8GT;
    }
    return d;
}

// A managed PCIe switch on the controller's lanes.
ItDevice switchView(json& enclosure, const ItEnclosure& e)
{
    json& sw = enclosure["switch"];
    ItDevice d{};
    d.kind = DeviceKind::Expander;
    d.entry = &sw;
    d.pcie = true;
    d.handle = switchHandle(enclosure);
    d.enclosureHandle = e.handle;
    d.address = numberAt(sw, "wwid", 0x500605B0FF000000ull | d.handle);
    d.parentHandle = kControllerHandle;
    d.phy = numberAt<uint8_t>(sw, "lane", kFirstNvmeLane);
    d.port = d.phy;
    d.deviceInfo = MPI_PCIE_DEVICE_SWITCH;
    d.linkRate = kPcieRate8GT;
    return d;
}

ItDevice expanderView(json& expander)
{
    ItDevice d{};
    d.kind = DeviceKind::Expander;
    d.entry = &expander;
    d.handle = static_cast<uint16_t>(expanderHandleOf(expander));
    d.enclosureHandle = enclosureOf(expander);
    d.address = numberAt(expander, "sasAddress", 0x500605B000EE0000ull | uint64_t{d.handle} << 4);
    d.parentHandle = numberAt<uint16_t>(expander, "parentHandle", kControllerHandle);
    d.phy = numberAt<uint8_t>(expander, "phy", 0);
    d.port = numberAt<uint8_t>(expander, "port", d.phy);
    uint32_t type = textAt(expander, "type", "edge") == "fanout" ? MPI_SAS_DEVICE_FANOUT_EXPANDER
                                                                 : MPI_SAS_DEVICE_EDGE_EXPANDER;
    d.deviceInfo = numberAt<uint32_t>(expander, "deviceInfo", type | 0x0100);
    d.linkRate = kRate12G;
    return d;
}

std::vector<ItEnclosure> enclosureEntries(const Adapter& adapter)
{
    std::vector<ItEnclosure> list;
    for (json& entry : listOf(adapter.topology(), "enclosures")) {
        if (!entry.is_object())
            continue;
        ItEnclosure e{};
        e.entry = &entry;
        e.handle = enclosureHandleOf(entry);
        e.logicalId = logicalIdOf(entry);
        bool hasSep = entry.contains("sep");
        e.sepHandle = hasSep ? static_cast<uint16_t>(sepHandleOf(entry)) : 0;
        uint16_t method = numberAt<uint16_t>(entry, "method",
                                             entry.contains("switch") ? MPI_ENCLOSURE_MGMT_PCIE_SES
                                             : hasSep                 ? MPI_ENCLOSURE_MGMT_SES
                                                                      : MPI_ENCLOSURE_MGMT_SGPIO);
        e.slots = numberAt<uint16_t>(entry, "slots", 8);
        e.startSlot = numberAt<uint16_t>(entry, "startSlot", 0);
        e.chassisSlot = numberAt<uint8_t>(entry, "chassisSlot", 0);
        e.level = numberAt<uint8_t>(entry, "level", 0);
        e.oemrd = numberAt<uint8_t>(entry, "oemrd", 0);
        uint16_t flags = method & MPI_ENCLOSURE_MGMT_MASK;
        if (entry.contains("chassisSlot"))
            flags |= MPI_ENCLOSURE_CHASSIS_SLOT_VALID;
        std::string oemrd = textAt(entry, "oemrdState", entry.contains("oemrd") ? "valid" : "");
        if (oemrd == "valid" || oemrd == "collecting")
            flags |= MPI_ENCLOSURE_OEMRD_VALID;
        if (oemrd == "collecting")
            flags |= MPI_ENCLOSURE_OEMRD_COLLECTING;
        e.flags = numberAt<uint16_t>(entry, "flags", flags);
        list.push_back(e);
    }
    return list;
}

// The enclosures' SEP devices and managed switches, then the expanders, in
// the topology's order.
std::vector<ItDevice> otherDevices(const Adapter& adapter)
{
    std::vector<ItDevice> devices;
    for (const ItEnclosure& e : enclosureEntries(adapter)) {
        if (e.sepHandle != 0)
            devices.push_back(sepView(adapter, *e.entry, e));
        if (switchHandle(*e.entry) != 0)
            devices.push_back(switchView(*e.entry, e));
    }
    for (json& expander : listOf(adapter.topology(), "expanders"))
        if (expander.is_object())
            devices.push_back(expanderView(expander));
    // An expander behind another is reached through its parent's port.
    for (ItDevice& d : devices) {
        if (d.kind != DeviceKind::Expander || d.entry->contains("port"))
            continue;
        uint16_t parent = d.parentHandle;
        for (int depth = 0; parent != kControllerHandle && depth < kMaxLevels; ++depth) {
            auto it = std::find_if(devices.begin(), devices.end(), [&](const ItDevice& e) {
                return e.kind == DeviceKind::Expander && e.handle == parent;
            });
            if (it == devices.end())
                break;
            d.port = numberAt<uint8_t>(*it->entry, "port", it->phy);
            parent = it->parentHandle;
        }
    }
    return devices;
}

// Whether the controller's PHY (lane, for PCIe) n is disabled: it has no
// link, so nothing is reached through it.
bool linkOff(const Adapter& adapter, bool pcie, uint32_t n)
{
    const json& list = listAt(adapter.topology(), pcie ? "laneSettings" : "phys");
    return n < list.size() && list[n].is_object() && list[n].value("disabled", false);
}

// Whether any PHY or lane is disabled: only then can a device on the
// controller's own PHYs be out of reach.
bool anyLinkOff(const Adapter& adapter)
{
    for (const char* key : {"phys", "laneSettings"})
        for (const json& entry : listAt(adapter.topology(), key))
            if (entry.is_object() && entry.value("disabled", false))
                return true;
    return false;
}

uint32_t laneWidth(const ItDevice& d) { return numberAt<uint32_t>(*d.entry, "width", 4); }

// The PHYs of its parent an expander takes from its phy on (a wide port).
uint8_t widthOf(const json& expander)
{
    return static_cast<uint8_t>(std::max<uint64_t>(numberAt(expander, "width", 1), 1));
}

// Whether one of the controller's PHYs (lanes) from phy on is enabled.
bool onLink(const Adapter& adapter, bool pcie, uint32_t phy, uint32_t width)
{
    for (uint32_t n = phy; n < phy + width; ++n)
        if (!linkOff(adapter, pcie, n))
            return true;
    return false;
}

// Which devices the controller still reaches: one on an enabled one of the
// controller's PHYs (lanes) it takes, or one whose parent (an expander, an
// enclosure's switch) is itself reached, level by level. A parent the
// topology no longer holds reaches nothing. The parents are read from their
// entries alone: every request to a device asks.
class Reach {
public:
    explicit Reach(const Adapter& adapter) : adapter(adapter)
    {
        for (const json& x : listOf(adapter.topology(), "expanders"))
            if (x.is_object())
                parents.emplace(static_cast<uint16_t>(expanderHandleOf(x)),
                                Hop{numberAt<uint16_t>(x, "parentHandle", kControllerHandle),
                                    numberAt<uint8_t>(x, "phy", 0), widthOf(x), false});
        for (const json& e : listOf(adapter.topology(), "enclosures")) {
            if (!e.is_object())
                continue;
            if (e.contains("switch") && e["switch"].is_object())
                parents.emplace(static_cast<uint16_t>(switchHandleOf(e)),
                                Hop{kControllerHandle, numberAt<uint8_t>(e["switch"], "lane", kFirstNvmeLane),
                                    numberAt<uint32_t>(e["switch"], "width", 4), true});
        }
    }

    bool operator()(const ItDevice& d)
    {
        if (d.parentHandle == kControllerHandle)
            return onLink(adapter, d.pcie, d.phy, d.pcie ? laneWidth(d) : wideWidth(d));
        return parentReached(d.parentHandle, 0);
    }

private:
    struct Hop {
        uint16_t parent;
        uint8_t phy;
        uint32_t width;
        bool pcie;
    };

    bool parentReached(uint16_t handle, int depth)
    {
        auto known = reached.find(handle);
        if (known != reached.end())
            return known->second;
        auto hop = parents.find(handle);
        bool result = false;
        if (hop != parents.end() && depth < kMaxLevels)
            result = hop->second.parent == kControllerHandle
                         ? onLink(adapter, hop->second.pcie, hop->second.phy, hop->second.width)
                         : parentReached(hop->second.parent, depth + 1);
        reached[handle] = result;
        return result;
    }

    const Adapter& adapter;
    std::unordered_map<uint16_t, Hop> parents;
    std::unordered_map<uint16_t, bool> reached;
};

// Every device of the topology, reached or not: the drives (each followed
// by its second path), then the others.
std::vector<ItDevice> everyDevice(const Adapter& adapter)
{
    std::vector<ItDevice> devices;
    for (json& drive : listOf(adapter.topology(), "drives")) {
        if (!drive.is_object())
            continue;
        ItDevice d = driveView(adapter, drive);
        devices.push_back(d);
        if (hasSecondPath(drive))
            devices.push_back(secondView(adapter, d));
    }
    std::vector<ItDevice> others = otherDevices(adapter);
    devices.insert(devices.end(), others.begin(), others.end());
    return devices;
}

// The devices the controller reaches, ascending by handle.
std::vector<ItDevice> allDevices(const Adapter& adapter)
{
    Reach reach(adapter);
    std::vector<ItDevice> list;
    for (const ItDevice& d : everyDevice(adapter))
        if (reach(d))
            list.push_back(d);
    std::stable_sort(list.begin(), list.end(),
                     [](const ItDevice& a, const ItDevice& b) { return a.handle < b.handle; });
    return list;
}

// Whether every device the topology lists is reached: no link is off and
// every parent a device names is the controller or an expander or switch
// of the topology. Cheaper than viewing every device, and the usual case.
bool everyDeviceReached(const Adapter& adapter)
{
    if (anyLinkOff(adapter))
        return false;
    std::unordered_set<uint64_t> parents = {kControllerHandle};
    for (const json& entry : listOf(adapter.topology(), "enclosures"))
        if (entry.is_object() && entry.contains("switch"))
            parents.insert(switchHandleOf(entry));
    for (const json& expander : listOf(adapter.topology(), "expanders"))
        if (expander.is_object())
            parents.insert(expanderHandleOf(expander));
    auto named = [&](const json& entry) {
        return parents.count(numberAt(entry, "parentHandle", kControllerHandle));
    };
    for (const json& expander : listOf(adapter.topology(), "expanders"))
        if (expander.is_object() && !named(expander))
            return false;
    for (const json& entry : listOf(adapter.topology(), "enclosures"))
        if (entry.is_object() && entry.contains("sep") && !entry.contains("switch") &&
            !named(objectAt(entry, "sep")))
            return false;
    for (const json& drive : listOf(adapter.topology(), "drives"))
        if (drive.is_object() &&
            (!named(drive) || (hasSecondPath(drive) && !named(objectAt(drive, "secondPath")))))
            return false;
    return true;
}

}  // namespace

std::optional<uint64_t> drivePhyOf(const json& drive)
{
    if (onPcie(drive))
        return std::nullopt;
    return numberAt(drive, "phy", deviceIdOf(drive));
}

std::vector<DeviceHandle> deviceHandles(const json& controller)
{
    std::vector<DeviceHandle> list;
    static const json none = json::array();
    auto entries = [&](const char* key) -> const json& {
        auto it = controller.find(key);
        return it != controller.end() && it->is_array() ? *it : none;
    };
    auto add = [&](uint64_t handle, const json& entry, std::string at, const char* derivation) {
        list.push_back({handle, std::move(at), entry.contains("handle") ? nullptr : derivation});
    };
    const json& drives = entries("drives");
    for (size_t i = 0; i < drives.size(); ++i) {
        const json& drive = drives[i];
        if (!drive.is_object())
            continue;
        std::string at = "/drives/" + std::to_string(i);
        uint64_t own = driveHandleOf(drive);
        add(own, drive, at, "9 plus its deviceId");
        if (hasSecondPath(drive))
            add(secondPathHandleOf(drive, own), objectAt(drive, "secondPath"), at + "/secondPath",
                "its drive's plus 0x100");
    }
    const json& enclosures = entries("enclosures");
    for (size_t i = 0; i < enclosures.size(); ++i) {
        const json& entry = enclosures[i];
        if (!entry.is_object())
            continue;
        std::string at = "/enclosures/" + std::to_string(i);
        if (entry.contains("sep"))
            add(sepHandleOf(entry), objectAt(entry, "sep"), at + "/sep", nullptr);
        if (entry.contains("switch") && entry["switch"].is_object())
            add(switchHandleOf(entry), entry["switch"], at + "/switch", "0x70 plus its enclosure's handle");
    }
    const json& expanders = entries("expanders");
    for (size_t i = 0; i < expanders.size(); ++i)
        if (expanders[i].is_object())
            add(expanderHandleOf(expanders[i]), expanders[i], "/expanders/" + std::to_string(i), nullptr);
    return list;
}

std::vector<DriveSlot> driveSlots(const json& controller)
{
    std::unordered_map<uint64_t, uint64_t> listed;
    for (const json& entry : listAt(controller, "enclosures"))
        if (entry.is_object())
            listed.emplace(enclosureHandleOf(entry), logicalIdOf(entry));
    std::vector<DriveSlot> list;
    const json& drives = listAt(controller, "drives");
    for (size_t i = 0; i < drives.size(); ++i) {
        const json& drive = drives[i];
        if (!drive.is_object())
            continue;
        uint64_t handle = numberAt(drive, "enclosureHandle", kOwnEnclosureHandle);
        if (auto it = listed.find(handle); it != listed.end())
            list.push_back({it->second, handle, numberAt(drive, "slot", deviceIdOf(drive)), i,
                            drive.contains("slot") ? nullptr : "its deviceId"});
    }
    return list;
}

std::vector<ItEnclosure> enclosuresOf(const Adapter& adapter)
{
    std::vector<ItEnclosure> list = enclosureEntries(adapter);
    if (list.empty() || everyDeviceReached(adapter))
        return list;
    // An enclosure none of whose devices is reached is gone; one that holds
    // no device stays.
    Reach reach(adapter);
    std::unordered_map<uint16_t, bool> reached;
    for (const ItDevice& d : everyDevice(adapter)) {
        bool& any = reached[d.enclosureHandle];
        any = any || reach(d);
    }
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const ItEnclosure& e) {
                                  auto it = reached.find(e.handle);
                                  return it != reached.end() && !it->second;
                              }),
               list.end());
    return list;
}

std::optional<ItEnclosure> enclosureByHandle(const Adapter& adapter, uint16_t handle)
{
    for (const ItEnclosure& e : enclosuresOf(adapter))
        if (e.handle == handle)
            return e;
    return std::nullopt;
}

std::optional<ItEnclosure> namedEnclosure(const Adapter& adapter, uint16_t handle)
{
    if (std::optional<ItEnclosure> e = enclosureByHandle(adapter, handle))
        return e;
    for (const ItEnclosure& e : enclosureEntries(adapter))
        if (e.handle == handle)
            return std::nullopt;
    for (const ItDevice& d : allDevices(adapter))
        if (handle != 0 && d.enclosureHandle == handle) {
            ItEnclosure bare{};
            bare.handle = handle;
            bare.logicalId = kBareLogicalIdBase | uint64_t{handle} << 8;
            bare.flags = MPI_ENCLOSURE_MGMT_SGPIO;
            return bare;
        }
    return std::nullopt;
}

std::vector<ItDevice> sasDevicesOf(const Adapter& adapter)
{
    std::vector<ItDevice> list;
    for (const ItDevice& d : allDevices(adapter))
        if (!d.pcie)
            list.push_back(d);
    return list;
}

std::vector<ItDevice> pcieDevicesOf(const Adapter& adapter)
{
    std::vector<ItDevice> list;
    for (const ItDevice& d : allDevices(adapter))
        if (d.pcie)
            list.push_back(d);
    return list;
}

namespace {

// The device of a handle, reached or not. Only the device found is viewed
// whole: every request to a device looks it up. Handles are the devices'
// own (the topology check refuses two alike), so the first of the handle
// is the one.
std::optional<ItDevice> viewOf(const Adapter& adapter, uint16_t handle)
{
    std::optional<ItDevice> found;
    for (json& drive : listOf(adapter.topology(), "drives")) {
        if (!drive.is_object())
            continue;
        uint16_t own = driveHandle(drive);
        bool second = own != handle && hasSecondPath(drive) && secondPathHandle(drive, own) == handle;
        if (own != handle && !second)
            continue;
        ItDevice d = driveView(adapter, drive);
        found = second ? secondView(adapter, d) : d;
        break;
    }
    if (!found)
        for (const ItDevice& d : otherDevices(adapter))
            if (d.handle == handle) {
                found = d;
                break;
            }
    return found;
}

}  // namespace

std::optional<ItDevice> deviceByHandle(const Adapter& adapter, uint16_t handle)
{
    std::optional<ItDevice> found = viewOf(adapter, handle);
    // A device out of reach answers as none, as in the list.
    if (found && !Reach(adapter)(*found))
        return std::nullopt;
    return found;
}

std::optional<ItDevice> nextDevice(const Adapter& adapter, uint16_t after, bool pcie)
{
    // The handles alone, then the devices viewed one by one in handle order
    // until one is reached: a walk through every device would view each
    // device at every step.
    std::vector<uint16_t> handles;
    auto consider = [&](uint16_t h, bool onBus) {
        if (onBus == pcie && (after == MPI_HANDLE_START || h > after))
            handles.push_back(h);
    };
    for (json& drive : listOf(adapter.topology(), "drives")) {
        if (!drive.is_object())
            continue;
        uint16_t own = driveHandle(drive);
        consider(own, onPcie(drive));
        if (hasSecondPath(drive))
            consider(secondPathHandle(drive, own), false);
    }
    for (const json& entry : listOf(adapter.topology(), "enclosures")) {
        if (!entry.is_object())
            continue;
        // The SEP of a managed switch is on PCIe.
        if (entry.contains("sep"))
            consider(static_cast<uint16_t>(sepHandleOf(entry)), entry.contains("switch"));
        if (entry.contains("switch") && entry["switch"].is_object())
            consider(static_cast<uint16_t>(switchHandleOf(entry)), true);
    }
    for (const json& expander : listOf(adapter.topology(), "expanders"))
        if (expander.is_object())
            consider(static_cast<uint16_t>(expanderHandleOf(expander)), false);
    std::sort(handles.begin(), handles.end());
    Reach reach(adapter);
    for (uint16_t h : handles)
        if (std::optional<ItDevice> d = viewOf(adapter, h); d && reach(*d))
            return d;
    return std::nullopt;
}

uint8_t expanderPhys(const ItDevice& expander) { return numberAt<uint8_t>(*expander.entry, "phys", 12); }

std::optional<ItDevice> expanderByAddress(const Adapter& adapter, uint64_t address)
{
    for (const ItDevice& d : allDevices(adapter))
        if (d.kind == DeviceKind::Expander && d.address == address)
            return d;
    return std::nullopt;
}

uint8_t wideWidth(const ItDevice& d) { return d.kind == DeviceKind::Expander ? widthOf(*d.entry) : 1; }

std::optional<ItDevice> attachedToPhy(const Adapter& adapter, uint8_t phy)
{
    if (linkOff(adapter, false, phy))
        return std::nullopt;
    for (const ItDevice& d : sasDevicesOf(adapter))
        if (d.parentHandle == kControllerHandle && phy >= d.phy && phy < d.phy + wideWidth(d))
            return d;
    return std::nullopt;
}

std::optional<ItDevice> attachedToLane(const Adapter& adapter, uint8_t lane)
{
    if (linkOff(adapter, true, lane))
        return std::nullopt;
    for (const ItDevice& d : pcieDevicesOf(adapter)) {
        if (d.parentHandle != kControllerHandle)
            continue;
        if (lane >= d.phy && lane < d.phy + laneWidth(d))
            return d;
    }
    return std::nullopt;
}

bool phyDisabled(const Adapter& adapter, uint8_t phy) { return linkOff(adapter, false, phy); }

uint32_t laneCount(const Adapter& adapter)
{
    return numberAt<uint32_t>(adapter.topology(), "lanes", kDefaultLanes);
}

std::vector<json*> drivesOf(const Adapter& adapter)
{
    std::vector<json*> list;
    for (json& drive : listOf(adapter.topology(), "drives"))
        if (drive.is_object())
            list.push_back(&drive);
    return list;
}

HostView hostViewOf(const Adapter& adapter, const json& drive)
{
    const json& host = objectAt(drive, "host");
    HostView v{};
    v.visible = host.value("visible", true);
    char uid[40];
    if (onPcie(drive))
        std::snprintf(
            uid, sizeof uid, "eui.%016llx",
            static_cast<unsigned long long>(numberAt(drive, "wwid", sasAddress(adapter.topology(), drive))));
    else
        std::snprintf(uid, sizeof uid, "naa.%016llx",
                      static_cast<unsigned long long>(sasAddress(adapter.topology(), drive)));
    v.uid = textAt(host, "uid", uid);
    v.channel = numberAt<uint32_t>(host, "channel", 0);
    v.target = numberAt<uint32_t>(host, "target", static_cast<uint32_t>(deviceIdOf(drive)));
    v.lun = numberAt<uint32_t>(host, "lun", 0);
    return v;
}

}  // namespace sim::it
