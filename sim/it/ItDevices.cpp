#include "sim/it/ItDevices.h"

#include <algorithm>
#include <cstdio>

#include "records/mpi/MpiDevicePages.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/shared/JsonValues.h"

namespace sim::it {

namespace {

constexpr uint16_t kFirstDriveHandle = 9;
constexpr uint16_t kFirstSepHandle = 0x40;
constexpr uint16_t kFirstExpanderHandle = 0x60;
constexpr uint16_t kFirstSwitchHandle = 0x70;
// The default addresses of SEP devices, apart from those of drives.
constexpr uint64_t kSepAddressBase = 0x5000C50100000000ull;
constexpr uint8_t kNoLane = 0xFF;
constexpr uint8_t kRate12G = 0x0B;
constexpr uint8_t kRate6G = 0x0A;
constexpr uint8_t kPcieRate8GT = 4;
constexpr uint32_t kDirectAttached = 0x0800;
constexpr uint32_t kDefaultLanes = 8;
constexpr uint8_t kFirstNvmeLane = 4;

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

// A drive's handle: its own, or by its place among the drive entries.
uint16_t driveHandle(const json& drive, uint32_t index)
{
    return numberAt<uint16_t>(drive, "handle", kFirstDriveHandle + index);
}

// A SAS drive may have a second path; its handle is its own, or the drive's
// plus 0x100.
bool hasSecondPath(const json& drive) { return drive.contains("secondPath") && !onPcie(drive); }
uint16_t secondPathHandle(const json& drive, uint16_t own)
{
    return numberAt<uint16_t>(objectAt(drive, "secondPath"), "handle", own + 0x100);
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

uint16_t defaultEnclosureHandle(const Adapter& adapter)
{
    std::vector<ItEnclosure> enclosures = enclosuresOf(adapter);
    return enclosures.empty() ? 0 : enclosures.front().handle;
}

ItDevice driveView(const Adapter& adapter, json& drive, uint32_t index, uint8_t sasIndex,
                   uint16_t defaultEnclosure)
{
    ItDevice d{};
    d.kind = DeviceKind::Drive;
    d.entry = &drive;
    d.pcie = onPcie(drive);
    d.handle = driveHandle(drive, index);
    d.enclosureHandle = drive.contains("enclosureHandle") ? numberAt<uint16_t>(drive, "enclosureHandle", 0)
                                                          : defaultEnclosure;
    d.slot = numberAt<uint16_t>(drive, "slot", index);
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
        d.phy = numberAt<uint8_t>(drive, "phy", sasIndex);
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
    d.phy = numberAt<uint8_t>(path, "phy", first.phy + 4);
    d.port = numberAt<uint8_t>(path, "port", d.phy);
    d.accessStatus = numberAt<uint8_t>(path, "accessStatus", first.accessStatus);
    d.connector = connectorOf(adapter, path, d.phy, d.parentHandle);
    return d;
}

uint16_t switchHandle(const json& enclosure, const ItEnclosure& e)
{
    auto it = enclosure.find("switch");
    return static_cast<uint16_t>(it != enclosure.end() && it->is_object()
                                     ? numberAt(*it, "handle", kFirstSwitchHandle + e.handle)
                                     : 0);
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
        d.parentHandle = switchHandle(enclosure, e);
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
    d.handle = switchHandle(enclosure, e);
    d.enclosureHandle = e.handle;
    d.address = numberAt(sw, "wwid", 0x500605B0FF000000ull | d.handle);
    d.parentHandle = kControllerHandle;
    d.phy = numberAt<uint8_t>(sw, "lane", kFirstNvmeLane);
    d.port = d.phy;
    d.deviceInfo = MPI_PCIE_DEVICE_SWITCH;
    d.linkRate = kPcieRate8GT;
    return d;
}

ItDevice expanderView(json& expander, uint32_t index, uint16_t defaultEnclosure)
{
    ItDevice d{};
    d.kind = DeviceKind::Expander;
    d.entry = &expander;
    d.handle = numberAt<uint16_t>(expander, "handle", kFirstExpanderHandle + index);
    d.enclosureHandle = numberAt<uint16_t>(expander, "enclosureHandle", defaultEnclosure);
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

// The enclosures' SEP devices and managed switches, then the expanders, in
// the topology's order.
std::vector<ItDevice> otherDevices(const Adapter& adapter)
{
    std::vector<ItDevice> devices;
    std::vector<ItEnclosure> enclosures = enclosuresOf(adapter);
    for (const ItEnclosure& e : enclosures) {
        if (e.sepHandle != 0)
            devices.push_back(sepView(adapter, *e.entry, e));
        if (switchHandle(*e.entry, e) != 0)
            devices.push_back(switchView(*e.entry, e));
    }
    uint16_t defaultEnclosure = enclosures.empty() ? 0 : enclosures.front().handle;
    uint32_t n = 0;
    for (json& expander : listOf(adapter.topology(), "expanders"))
        if (expander.is_object())
            devices.push_back(expanderView(expander, n++, defaultEnclosure));
    // An expander behind another is reached through its parent's port.
    for (ItDevice& d : devices) {
        if (d.kind != DeviceKind::Expander || d.entry->contains("port"))
            continue;
        uint16_t parent = d.parentHandle;
        for (int depth = 0; parent != kControllerHandle && depth < 128; ++depth) {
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

// Whether any PHY or lane is disabled: only then is any device out of reach,
// so that every request need not walk the devices' parents.
bool anyLinkOff(const Adapter& adapter)
{
    for (const char* key : {"phys", "laneSettings"})
        for (const json& entry : listAt(adapter.topology(), key))
            if (entry.is_object() && entry.value("disabled", false))
                return true;
    return false;
}

uint32_t laneWidth(const ItDevice& d) { return numberAt<uint32_t>(*d.entry, "width", 4); }

// Whether the controller still reaches a device: it sits on an enabled one of
// the PHYs (lanes) it takes, or its parent is reached. A parent the topology
// lacks cuts no link.
bool reachable(const Adapter& adapter, const ItDevice& device, const std::vector<ItDevice>& others)
{
    const ItDevice* at = &device;
    for (int depth = 0; depth < 128; ++depth) {
        if (at->parentHandle == kControllerHandle) {
            uint32_t width = at->pcie ? laneWidth(*at) : wideWidth(*at);
            for (uint32_t n = at->phy; n < uint32_t{at->phy} + width; ++n)
                if (!linkOff(adapter, at->pcie, n))
                    return true;
            return false;
        }
        auto parent = std::find_if(others.begin(), others.end(), [&](const ItDevice& d) {
            return d.kind == DeviceKind::Expander && d.handle == at->parentHandle;
        });
        if (parent == others.end())
            return true;
        at = &*parent;
    }
    return true;
}

std::vector<ItDevice> allDevices(const Adapter& adapter)
{
    std::vector<ItDevice> devices;
    json& topology = adapter.topology();
    uint16_t defaultEnclosure = defaultEnclosureHandle(adapter);
    uint32_t index = 0;
    uint8_t sasIndex = 0;
    for (json& drive : listOf(topology, "drives")) {
        if (!drive.is_object())
            continue;
        ItDevice d = driveView(adapter, drive, index++, sasIndex, defaultEnclosure);
        if (!d.pcie)
            ++sasIndex;
        devices.push_back(d);
        if (hasSecondPath(drive))
            devices.push_back(secondView(adapter, d));
    }
    std::vector<ItDevice> others = otherDevices(adapter);
    devices.insert(devices.end(), others.begin(), others.end());
    if (anyLinkOff(adapter))
        devices.erase(std::remove_if(devices.begin(), devices.end(),
                                     [&](const ItDevice& d) { return !reachable(adapter, d, others); }),
                      devices.end());
    std::stable_sort(devices.begin(), devices.end(),
                     [](const ItDevice& a, const ItDevice& b) { return a.handle < b.handle; });
    return devices;
}

}  // namespace

std::vector<ItEnclosure> enclosuresOf(const Adapter& adapter)
{
    std::vector<ItEnclosure> list;
    uint16_t index = 0;
    for (json& entry : listOf(adapter.topology(), "enclosures")) {
        if (!entry.is_object())
            continue;
        ItEnclosure e{};
        e.entry = &entry;
        e.handle = numberAt<uint16_t>(entry, "handle", 1 + index);
        e.logicalId = numberAt(entry, "logicalId", 0x500605B0000000E0ull | uint64_t{e.handle} << 8);
        bool hasSep = entry.contains("sep");
        e.sepHandle =
            hasSep ? numberAt<uint16_t>(objectAt(entry, "sep"), "handle", kFirstSepHandle + index) : 0;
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
        ++index;
    }
    return list;
}

std::optional<ItEnclosure> enclosureByHandle(const Adapter& adapter, uint16_t handle)
{
    for (const ItEnclosure& e : enclosuresOf(adapter))
        if (e.handle == handle)
            return e;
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

std::optional<ItDevice> deviceByHandle(const Adapter& adapter, uint16_t handle)
{
    // The first of the handle in the list allDevices sorts: drives (each
    // followed by its second path) come before the other devices. Only the
    // device found is viewed whole: every request to a device looks it up.
    json& drives = listOf(adapter.topology(), "drives");
    // A device out of reach answers as none, as in the list.
    bool cut = anyLinkOff(adapter);
    std::vector<ItDevice> others;
    if (cut)
        others = otherDevices(adapter);
    uint32_t index = 0;
    for (size_t i = 0; i < drives.size(); ++i) {
        json& drive = drives[i];
        if (!drive.is_object())
            continue;
        uint32_t at = index++;
        uint16_t own = driveHandle(drive, at);
        bool second = own != handle && hasSecondPath(drive) && secondPathHandle(drive, own) == handle;
        if (own != handle && !second)
            continue;
        // The SAS drives before it number a PHY it does not name.
        uint8_t sasIndex = 0;
        auto phy = drive.find("phy");
        if (phy == drive.end() || phy->is_null())
            for (size_t j = 0; j < i; ++j)
                if (drives[j].is_object() && !onPcie(drives[j]))
                    ++sasIndex;
        ItDevice d = driveView(adapter, drive, at, sasIndex, defaultEnclosureHandle(adapter));
        if (second)
            d = secondView(adapter, d);
        if (!cut || reachable(adapter, d, others))
            return d;
    }
    if (!cut)
        others = otherDevices(adapter);
    for (const ItDevice& d : others)
        if (d.handle == handle && (!cut || reachable(adapter, d, others)))
            return d;
    return std::nullopt;
}

std::optional<ItDevice> nextDevice(const Adapter& adapter, uint16_t after, bool pcie)
{
    auto follows = [&](uint16_t h) { return after == MPI_HANDLE_START || h > after; };
    auto walk = [&]() -> std::optional<ItDevice> {
        for (const ItDevice& d : allDevices(adapter))
            if (d.pcie == pcie && follows(d.handle))
                return d;
        return std::nullopt;
    };
    // With a link off, reach decides which devices are there: only the
    // whole list tells.
    if (anyLinkOff(adapter))
        return walk();
    // The next handle from the handles alone, then that one device viewed:
    // a walk through every device views each device at every step.
    std::optional<uint16_t> next;
    auto consider = [&](uint16_t h, bool onBus) {
        if (onBus == pcie && follows(h) && (!next || h < *next))
            next = h;
    };
    uint32_t index = 0;
    for (json& drive : listOf(adapter.topology(), "drives")) {
        if (!drive.is_object())
            continue;
        uint16_t own = driveHandle(drive, index++);
        consider(own, onPcie(drive));
        if (hasSecondPath(drive))
            consider(secondPathHandle(drive, own), false);
    }
    for (const ItDevice& d : otherDevices(adapter))
        consider(d.handle, d.pcie);
    if (!next)
        return std::nullopt;
    std::optional<ItDevice> d = deviceByHandle(adapter, *next);
    // A device of the other bus under the same handle comes first there.
    return d && d->pcie == pcie ? d : walk();
}

uint8_t expanderPhys(const ItDevice& expander) { return numberAt<uint8_t>(*expander.entry, "phys", 12); }

std::optional<ItDevice> expanderByAddress(const Adapter& adapter, uint64_t address)
{
    for (const ItDevice& d : allDevices(adapter))
        if (d.kind == DeviceKind::Expander && d.address == address)
            return d;
    return std::nullopt;
}

uint8_t wideWidth(const ItDevice& d)
{
    return d.kind == DeviceKind::Expander
               ? static_cast<uint8_t>(std::max<uint64_t>(numberAt(*d.entry, "width", 1), 1))
               : 1;
}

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

HostView hostViewOf(const Adapter& adapter, const json& drive, uint32_t index)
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
    v.target = numberAt<uint32_t>(host, "target", index);
    v.lun = numberAt<uint32_t>(host, "lun", 0);
    (void)adapter;
    return v;
}

}  // namespace sim::it
