/*
 * Builds the configuration pages that describe a simulated controller's devices, enclosures, PHYs
 * and PCIe lanes. devicePage() is the way in: it chooses by page type and number, resolves the
 * page address to a device, PHY or link, and has a builder copy the topology's values into a fresh
 * record that is returned as raw bytes. Its results keep two cases apart: known is false for a
 * page this code does not serve, and true without bytes when the address names nothing. For a
 * header-only request several pages then return a zeroed record of their usual size instead.
 */
#include "sim/it/DevicePages.h"

#include <cstring>

#include "records/mpi/MpiDevicePages.h"
#include "sim/it/ItDevices.h"
#include "sim/it/KeyedPages.h"
#include "sim/shared/JsonValues.h"

namespace sim::it {

namespace {

constexpr uint8_t kLaneMaxRate16GT = 0x50;

// Copies the record's bytes as they lie in memory, so Record has to be trivially copyable and
// already laid out as the page needs it.
template <typename Record>
void append(std::vector<uint8_t>& bytes, const Record& record)
{
    size_t at = bytes.size();
    bytes.resize(at + sizeof record);
    std::memcpy(bytes.data() + at, &record, sizeof record);
}

// For pages that hold a logical and a physical rate in one byte, where both are the same: rate 0xB
// gives 0xBB.
uint8_t bothNibbles(uint8_t rate) { return static_cast<uint8_t>((rate & 0xF) << 4 | (rate & 0xF)); }

// The device the page address names among devices ascending by handle.
template <typename Device>
std::optional<Device> addressed(const std::vector<Device>& devices, uint32_t address, uint32_t handleForm)
{
    // Depends on ascending handles, as the first larger one ends the search: among 9, 11 and 14,
    // the next after 9 is 11, and after 14 there is none. MPI_HANDLE_START gives the first device,
    // and an unknown form matches nothing.
    uint32_t form = address & MPI_PGAD_FORM_MASK;
    uint16_t handle = static_cast<uint16_t>(address & 0xFFFF);
    for (const Device& d : devices) {
        if (form == MPI_PGAD_FORM_GET_NEXT_HANDLE && (handle == MPI_HANDLE_START || d.handle > handle))
            return d;
        if (form == handleForm && d.handle == handle)
            return d;
    }
    return std::nullopt;
}

// A SAS (or PCIe) device by the page address. By handle, and by the next
// handle, the device needs no list of all: discovery and every drive's
// report ask so.
std::optional<ItDevice> busDeviceAt(const Adapter& adapter, uint32_t address, bool pcie)
{
    uint32_t form = address & MPI_PGAD_FORM_MASK;
    uint16_t handle = static_cast<uint16_t>(address & 0xFFFF);
    if (form == MPI_PGAD_FORM_GET_NEXT_HANDLE)
        return nextDevice(adapter, handle, pcie);
    if (form == MPI_DEVICE_PGAD_FORM_HANDLE) {
        std::optional<ItDevice> d = deviceByHandle(adapter, handle);
        // An unknown handle ends here with no device. One that belongs to the other bus goes on to
        // a search of the wanted bus's own list.
        if (!d || d->pcie == pcie)
            return d;
    }
    return addressed(pcie ? pcieDevicesOf(adapter) : sasDevicesOf(adapter), address,
                     MPI_DEVICE_PGAD_FORM_HANDLE);
}

// Falls back to a shared empty object, so callers can ask for fields with defaults whether or not
// the topology has an entry for the PHY.
const json& phyEntry(const Adapter& adapter, uint8_t phy)
{
    static const json empty = json::object();
    const json& list = listAt(adapter.topology(), "phys");
    return phy < list.size() && list[phy].is_object() ? list[phy] : empty;
}

const json& phyErrors(const Adapter& adapter, uint8_t phy)
{
    static const json empty = json::object();
    const json& list = listAt(adapter.topology(), "phyErrors");
    return phy < list.size() && list[phy].is_object() ? list[phy] : empty;
}

std::vector<uint8_t> sasDevicePage(const ItDevice& d)
{
    MpiSasDevicePage0 p{};
    p.slot = d.slot;
    p.enclosureHandle = d.enclosureHandle;
    p.sasAddress = d.address;
    p.parentDevHandle = d.parentHandle;
    p.phyNum = d.phy;
    p.accessStatus = d.accessStatus;
    p.devHandle = d.handle;
    p.attachedPhyIdentifier = numberAt<uint8_t>(*d.entry, "attachedPhy", 0);
    p.deviceInfo = d.deviceInfo;
    p.flags = 0x0001;
    p.physicalPort = d.port;
    p.maxPortConnections = 1;
    p.deviceName = d.address;
    std::memcpy(p.connectorName, d.connector.data(),
                std::min<size_t>(d.connector.size(), sizeof p.connectorName));
    return bytesOf(p);
}

std::vector<uint8_t> pcieDevicePage(const ItDevice& d)
{
    const json& drive = *d.entry;
    MpiPcieDevicePage0 p{};
    p.slot = d.slot;
    p.enclosureHandle = d.enclosureHandle;
    p.wwid = d.address;
    p.parentDevHandle = d.parentHandle;
    p.portNum = d.port;
    p.accessStatus = d.accessStatus;
    p.devHandle = d.handle;
    p.physicalPort = d.port;
    p.deviceInfo = d.deviceInfo;
    p.supportedLinkRates = numberAt<uint8_t>(drive, "supportedRates", 0x0F);
    // Without maxWidth the drive's present width is its maximum too: a width of 2 alone gives 2 in
    // both fields, and neither key gives 4.
    p.maxPortWidth = numberAt<uint8_t>(drive, "maxWidth", numberAt<uint8_t>(drive, "width", 4));
    p.negotiatedPortWidth = numberAt<uint8_t>(drive, "width", 4);
    p.negotiatedLinkRate = d.linkRate;
    p.enclosureLevel = numberAt<uint8_t>(drive, "enclosureLevel", 0);
    std::memcpy(p.connectorName, d.connector.data(),
                std::min<size_t>(d.connector.size(), sizeof p.connectorName));
    return bytesOf(p);
}

std::vector<uint8_t> pcieDevicePage2(const ItDevice& d)
{
    const json& pci = (*d.entry).value("pci", json::object());
    MpiPcieDevicePage2 p{};
    p.devHandle = d.handle;
    p.vendorId = numberAt<uint16_t>(pci, "vendorId", 0x1E5A);
    p.deviceId = numberAt<uint16_t>(pci, "deviceId", 0x0A54);
    // Follows the vendor reported above, so an entry that sets vendorId alone gets the same
    // subsystem vendor.
    p.subsystemVendorId = numberAt<uint16_t>(pci, "subVendorId", p.vendorId);
    p.subsystemId = numberAt<uint16_t>(pci, "subDeviceId", 0x0001);
    p.revisionId = numberAt<uint8_t>(pci, "revisionId", 1);
    return bytesOf(p);
}

std::vector<uint8_t> enclosurePage(const ItEnclosure& e)
{
    MpiSasEnclosurePage0 p{};
    p.enclosureLogicalId = e.logicalId;
    p.flags = e.flags;
    p.enclosureHandle = e.handle;
    p.numSlots = e.slots;
    p.startSlot = e.startSlot;
    p.chassisSlot = e.chassisSlot;
    p.enclosureLevel = e.level;
    // An enclosure without a SEP has the handle 0 here and 0xFFFF on the page.
    p.sepDevHandle = e.sepHandle ? e.sepHandle : 0xFFFF;
    p.oemrd = e.oemrd;
    return bytesOf(p);
}

std::vector<uint8_t> expanderPage0(const ItDevice& d)
{
    MpiSasExpanderPage0 p{};
    p.physicalPort = d.port;
    p.enclosureHandle = d.enclosureHandle;
    p.sasAddress = d.address;
    p.devHandle = d.handle;
    p.parentDevHandle = d.parentHandle;
    p.numPhys = expanderPhys(d);
    return bytesOf(p);
}

// PHY n of an expander, or of the controller itself (handle 1).
std::optional<std::vector<uint8_t>> expanderPage1(const Adapter& adapter, uint16_t handle, uint8_t phy)
{
    // The PHY count depends on the owner: the controller's own PHYs for its handle, otherwise
    // those of the expander. The handle of a device that is no expander, or a PHY at or past the
    // count, names no page.
    uint8_t phys = 0;
    if (handle == kControllerHandle) {
        phys = static_cast<uint8_t>(adapter.phys().size());
    } else {
        std::optional<ItDevice> expander = deviceByHandle(adapter, handle);
        if (!expander || expander->kind != DeviceKind::Expander)
            return std::nullopt;
        phys = expanderPhys(*expander);
    }
    if (phy >= phys)
        return std::nullopt;
    MpiSasExpanderPage1 p{};
    p.numPhys = phys;
    p.phy = phy;
    p.expanderDevHandle = handle;
    // A disabled PHY of the controller has no link, even in a wide port.
    if (handle == kControllerHandle && phyEntry(adapter, phy).value("disabled", false)) {
        p.negotiatedLinkRate = bothNibbles(MPI_SAS_RATE_PHY_DISABLED);
        return bytesOf(p);
    }
    std::vector<ItDevice> devices = sasDevicesOf(adapter);
    // Fills in what is known of the far end. A PHY for which it is not called is still answered,
    // with no attached device.
    auto attach = [&](const ItDevice& d, uint8_t port, uint8_t attachedPhy) {
        p.physicalPort = port;
        p.attachedDevHandle = d.handle;
        p.attachedDeviceInfo = d.deviceInfo;
        p.negotiatedLinkRate = bothNibbles(d.linkRate);
        p.hwLinkRate = 0xB8;
        p.programmedLinkRate = 0xB8;
        p.attachedPhyIdentifier = attachedPhy;
    };
    // A device covers wideWidth() PHYs in a row, and its own PHYs run alongside: at PHY 4 with a
    // width of 4 and attachedPhy 0, PHY 6 leads to PHY 0 + (6 - 4) = 2 of the device.
    for (const ItDevice& d : devices)
        if (d.parentHandle == handle && phy >= d.phy && phy < d.phy + wideWidth(d)) {
            uint8_t first = numberAt<uint8_t>(*d.entry, "attachedPhy", 0);
            attach(d, d.port, static_cast<uint8_t>(first + (phy - d.phy)));
            return bytesOf(p);
        }
    // The PHYs through which an expander hangs on its parent lead back to it.
    if (handle != kControllerHandle)
        for (const ItDevice& self : devices) {
            if (self.handle != handle)
                continue;
            // Seen from below, attachedPhy is the expander's own first PHY towards its parent, and
            // self.phy is the first PHY on the parent. With attachedPhy 8, a width of 4 and
            // self.phy 0, PHY 10 leads to the parent's PHY 0 + (10 - 8) = 2.
            uint8_t first = numberAt<uint8_t>(*self.entry, "attachedPhy", 0);
            if (phy < first || phy >= first + wideWidth(self))
                break;
            // Only a parent that is itself an expander in the list is filled in; otherwise the PHY
            // is answered as unattached.
            for (const ItDevice& parent : devices)
                if (parent.handle == self.parentHandle && parent.kind == DeviceKind::Expander)
                    attach(parent, self.port, static_cast<uint8_t>(self.phy + (phy - first)));
            break;
        }
    return bytesOf(p);
}

// SAS PHY Page 2 and PCIe Link Page 2: the events a list holds by PHY or
// link, each {code, value}.
std::vector<uint8_t> eventCounterPage(const json& events)
{
    MpiEventCounterPage head{};
    std::vector<uint8_t> bytes;
    std::vector<MpiEventCounterEntry> entries;
    if (events.is_array())
        for (const json& e : events) {
            // numEvents is one byte, so entries after the 255th are left out, or the count would
            // no longer match what follows the head. Elements that are no objects take no place.
            if (!e.is_object() || entries.size() == 255)
                continue;
            entries.push_back({numberAt<uint8_t>(e, "code", 0), {}, numberAt<uint32_t>(e, "value", 0)});
        }
    head.numEvents = static_cast<uint8_t>(entries.size());
    bytes = bytesOf(head);
    for (const MpiEventCounterEntry& e : entries)
        append(bytes, e);
    return bytes;
}

// Null stands for an index beyond the list, so the callers test the type before they read fields.
const json& byIndex(const Adapter& adapter, const char* key, uint32_t index)
{
    static const json empty = json();
    const json& list = listAt(adapter.topology(), key);
    return index < list.size() ? list[index] : empty;
}

// The controller's own side of PHY handle - 1, at handles 1 to NumPhys.
std::optional<std::vector<uint8_t>> controllerPhyDevicePage(const Adapter& adapter, uint32_t address)
{
    if ((address & MPI_PGAD_FORM_MASK) != MPI_DEVICE_PGAD_FORM_HANDLE)
        return std::nullopt;
    const uint16_t handle = static_cast<uint16_t>(address & 0xFFFF);
    std::vector<ItPhy> phys = adapter.phys();
    // Handles start at 1 for PHY 0, so with eight PHYs handle 3 is PHY 2 and handle 9 names none.
    // Refusing 0 also keeps handle - 1 below from wrapping.
    if (handle == 0 || handle > phys.size())
        return std::nullopt;
    MpiSasDevicePage0 p{};
    p.sasAddress = runningPhyAddress(adapter, handle - 1u);
    p.devHandle = handle;
    p.phyNum = static_cast<uint8_t>(handle - 1);
    p.deviceInfo = MPI_SAS_DEVICE_INITIATORS | MPI_SAS_DEVICE_END_DEVICE;
    p.physicalPort = static_cast<uint8_t>(handle - 1);
    return bytesOf(p);
}

// The links the controller's lanes belong to, as PCIe IO Unit Page 0 tells.
bool isControllerLink(const Adapter& adapter, uint32_t link)
{
    uint32_t lanes = laneCount(adapter);
    for (uint32_t n = 0; n < lanes; ++n) {
        // A lane with a device belongs to the link of the device's port, a free lane to a link of
        // its own number. With one drive of port 0 on lanes 0 to 3 and lane 4 free, links 0 and 4
        // exist, but 1 to 3 do not.
        std::optional<ItDevice> d = attachedToLane(adapter, static_cast<uint8_t>(n));
        if ((d ? d->port : n) == link)
            return true;
    }
    return false;
}

std::optional<std::vector<uint8_t>> pcieLinkPage(const Adapter& adapter, uint8_t number, uint32_t address)
{
    if ((address & MPI_PGAD_FORM_MASK) != MPI_PCIE_LINK_PGAD_FORM_LINK)
        return std::nullopt;
    const uint32_t link = address & 0xFF;
    if (!isControllerLink(adapter, link))
        return std::nullopt;
    if (number == 2)
        return eventCounterPage(byIndex(adapter, "linkEvents", link));
    const json& errors = byIndex(adapter, "linkErrors", link);
    // An element of another type is read as an empty object, which gives counts of 0. The
    // conditional yields a copy, and the reference keeps it alive to the end of the function.
    const json& e = errors.is_object() ? errors : json::object();
    MpiPcieLinkPage1 p{};
    p.link = static_cast<uint8_t>(link);
    p.correctableErrorCount = numberAt<uint32_t>(e, "correctable", 0);
    p.nonFatalErrorCount = numberAt<uint16_t>(e, "nonFatal", 0);
    p.fatalErrorCount = numberAt<uint16_t>(e, "fatal", 0);
    return bytesOf(p);
}

// Pages 1 and 2 read their own lists and are answered for a disabled PHY too; only page 0 looks at
// the PHY's entry and its device.
std::optional<std::vector<uint8_t>> sasPhyPage(const Adapter& adapter, uint8_t number, uint8_t phy)
{
    if (phy >= adapter.phys().size())
        return std::nullopt;
    if (number == 2)
        return eventCounterPage(byIndex(adapter, "phyEvents", phy));
    if (number == 1) {
        const json& e = phyErrors(adapter, phy);
        MpiSasPhyPage1 p{};
        p.invalidDwordCount = numberAt<uint32_t>(e, "invalidDword", 0);
        p.runningDisparityErrorCount = numberAt<uint32_t>(e, "disparity", 0);
        p.lossDwordSynchCount = numberAt<uint32_t>(e, "lossOfSync", 0);
        p.phyResetProblemCount = numberAt<uint32_t>(e, "phyReset", 0);
        return bytesOf(p);
    }
    if (number != 0)
        return std::nullopt;
    MpiSasPhyPage0 p{};
    p.ownerDevHandle = kControllerHandle;
    p.programmedLinkRate = 0xB8;
    p.hwLinkRate = 0xB8;
    const json& entry = phyEntry(adapter, phy);
    // Set ahead of the return for a disabled PHY, so that a virtual PHY is marked as such in both
    // cases.
    if (entry.value("virtual", false))
        p.phyInfo |= MPI_SAS_PHYINFO_VIRTUAL_PHY;
    // A disabled PHY has no link, so nothing is attached to it.
    if (entry.value("disabled", false)) {
        p.negotiatedLinkRate = bothNibbles(MPI_SAS_RATE_PHY_DISABLED);
        return bytesOf(p);
    }
    if (std::optional<ItDevice> d = attachedToPhy(adapter, phy)) {
        p.attachedDevHandle = d->handle;
        // The PHY at the device's end moves along with the controller's: attachedPhy 0 and d->phy
        // 4 give 1 for PHY 5.
        p.attachedPhyIdentifier =
            static_cast<uint8_t>(numberAt<uint8_t>(*d->entry, "attachedPhy", 0) + (phy - d->phy));
        p.negotiatedLinkRate = bothNibbles(d->linkRate);
    }
    return bytesOf(p);
}

std::vector<uint8_t> sasIoUnitPage0(const Adapter& adapter)
{
    uint8_t phys = static_cast<uint8_t>(adapter.phys().size());
    MpiSasIoUnitPage0 head{};
    head.numPhys = phys;
    std::vector<uint8_t> bytes = bytesOf(head);
    for (uint8_t n = 0; n < phys; ++n) {
        const json& entry = phyEntry(adapter, n);
        MpiSasIoUnit0Phy phy{};
        // A PHY without a device is a port of its own number; an attached device replaces that
        // with its port, so the PHYs of a wide port share one.
        phy.port = n;
        phy.controllerPhyDeviceInfo = MPI_SAS_DEVICE_INITIATORS | MPI_SAS_DEVICE_END_DEVICE;
        phy.controllerDevHandle = kControllerHandle;
        if (std::optional<ItDevice> d = attachedToPhy(adapter, n)) {
            phy.port = d->port;
            phy.attachedDevHandle = d->handle;
            phy.negotiatedLinkRate = bothNibbles(d->linkRate);
        }
        // A configured rate takes the place of the whole byte. This has to come before the
        // disabled case, which would otherwise lose its mark in the high four bits.
        phy.negotiatedLinkRate = numberAt<uint8_t>(entry, "rate", phy.negotiatedLinkRate);
        // A disabled PHY negotiates nothing: its logical rate says so.
        if (entry.value("disabled", false)) {
            phy.phyFlags = MPI_PHYFLAGS_PHY_DISABLED;
            phy.negotiatedLinkRate =
                static_cast<uint8_t>(MPI_SAS_RATE_PHY_DISABLED << 4 | (phy.negotiatedLinkRate & 0x0F));
        }
        phy.portFlags = numberAt<uint8_t>(entry, "portFlags", 0);
        append(bytes, phy);
    }
    return bytes;
}

// Both pages are a head followed by one record for each lane, and differ in the types of these. A
// number other than 0 builds page 1; devicePage() lets only 0 and 1 through.
std::vector<uint8_t> pcieIoUnitPage(const Adapter& adapter, uint8_t number)
{
    uint32_t lanes = laneCount(adapter);
    std::vector<uint8_t> bytes;
    if (number == 0) {
        MpiPcieIoUnitPage0 head{};
        head.numPhys = static_cast<uint8_t>(lanes);
        bytes = bytesOf(head);
    } else {
        MpiPcieIoUnitPage1 head{};
        head.numPhys = static_cast<uint8_t>(lanes);
        head.controlFlags = numberAt<uint16_t>(adapter.topology(), "pcieControlFlags", 0);
        bytes = bytesOf(head);
    }
    const json& laneList = listAt(adapter.topology(), "laneSettings");
    for (uint32_t n = 0; n < lanes; ++n) {
        const json& settings = n < laneList.size() && laneList[n].is_object() ? laneList[n] : json::object();
        std::optional<ItDevice> d = attachedToLane(adapter, static_cast<uint8_t>(n));
        uint8_t flags = settings.value("disabled", false) ? MPI_PHYFLAGS_PHY_DISABLED : 0;
        if (number == 0) {
            MpiPcieIoUnit0Lane lane{};
            // Has to agree with isControllerLink(), or a link told here would have no link page.
            lane.link = d ? d->port : static_cast<uint8_t>(n);
            lane.phyFlags = flags;
            lane.controllerDevHandle = kControllerHandle;
            if (d) {
                lane.attachedDevHandle = d->handle;
                lane.negotiatedLinkRate = d->linkRate;
            }
            append(bytes, lane);
        } else {
            MpiPcieIoUnit1Lane lane{};
            lane.link = d ? d->port : static_cast<uint8_t>(n);
            lane.linkFlags = numberAt<uint8_t>(settings, "linkFlags", 0);
            lane.phyFlags = flags;
            lane.maxMinLinkRate = numberAt<uint8_t>(settings, "maxRate", kLaneMaxRate16GT);
            append(bytes, lane);
        }
    }
    return bytes;
}

std::vector<uint8_t> manufacturingPage30(const Adapter& adapter)
{
    MpiManufacturingPage30 p{};
    p.flags = numberAt<uint32_t>(adapter.topology(), "mfg30Flags", 1);
    return bytesOf(p);
}

// A page of nominal size for a header request whose address names nothing.
template <typename Page>
std::vector<uint8_t> blank()
{
    return std::vector<uint8_t>(sizeof(Page), 0);
}

}  // namespace

std::optional<std::vector<uint8_t>> devicePage(const Adapter& adapter, const PageId& id, bool headerOnly,
                                               bool* known)
{
    *known = true;
    // This page has no extended type, so the test after it would turn it away.
    if (id.type == MPI_PAGE_TYPE_MANUFACTURING && id.number == 30)
        return manufacturingPage30(adapter);
    if (!id.extended()) {
        *known = false;
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> page;
    // Within the switch, a return leaves known true, with or without a page, and a break leads to
    // the end, where it becomes false.
    switch (id.extType) {
    case MPI_EXT_PAGE_SAS_DEVICE:
        if (id.number != 0)
            break;
        // The order decides what a handle shows: a device on the bus comes first, then the
        // controller's own PHY of that number, and the blank page only for a header request.
        if (auto d = busDeviceAt(adapter, id.address, false))
            page = sasDevicePage(*d);
        else if (auto own = controllerPhyDevicePage(adapter, id.address))
            page = own;
        else if (headerOnly)
            page = blank<MpiSasDevicePage0>();
        return page;
    case MPI_EXT_PAGE_PCIE_DEVICE:
        if (id.number != 0 && id.number != 2)
            break;
        if (auto d = busDeviceAt(adapter, id.address, true))
            page = id.number == 0 ? pcieDevicePage(*d) : pcieDevicePage2(*d);
        else if (headerOnly)
            page = id.number == 0 ? blank<MpiPcieDevicePage0>() : blank<MpiPcieDevicePage2>();
        return page;
    case MPI_EXT_PAGE_ENCLOSURE:
        if (id.number != 0)
            break;
        if ((id.address & MPI_PGAD_FORM_MASK) == MPI_ENCLOSURE_PGAD_FORM_HANDLE) {
            if (auto e = namedEnclosure(adapter, static_cast<uint16_t>(id.address & 0xFFFF)))
                page = enclosurePage(*e);
        } else if (auto e = addressed(enclosuresOf(adapter), id.address, MPI_ENCLOSURE_PGAD_FORM_HANDLE)) {
            page = enclosurePage(*e);
        } else if (headerOnly)
            page = blank<MpiSasEnclosurePage0>();
        return page;
    case MPI_EXT_PAGE_SAS_EXPANDER: {
        if (id.number == 0) {
            // Filtered first, so that a get-next request steps from expander to expander; the
            // order by handle that addressed() needs is carried over from the full list.
            std::vector<ItDevice> expanders;
            for (const ItDevice& d : sasDevicesOf(adapter))
                if (d.kind == DeviceKind::Expander)
                    expanders.push_back(d);
            if (auto d = addressed(expanders, id.address, MPI_EXPANDER_PGAD_FORM_HANDLE))
                page = expanderPage0(*d);
            else if (headerOnly)
                page = blank<MpiSasExpanderPage0>();
            return page;
        }
        if (id.number != 1)
            break;
        // The address has the PHY in bits 16 to 23 and the handle below: 0x00050009 asks for PHY 5
        // of handle 9. Other forms give no page of a PHY here.
        if ((id.address & MPI_PGAD_FORM_MASK) == MPI_EXPANDER_PGAD_FORM_HANDLE_PHY)
            page = expanderPage1(adapter, static_cast<uint16_t>(id.address & 0xFFFF),
                                 static_cast<uint8_t>(id.address >> 16 & 0xFF));
        if (!page && headerOnly)
            page = blank<MpiSasExpanderPage1>();
        return page;
    }
    case MPI_EXT_PAGE_SAS_PHY:
        if (id.number > 2)
            break;
        page = sasPhyPage(adapter, id.number, static_cast<uint8_t>(id.address & 0xFF));
        if (!page && headerOnly)
            page = id.number == 0   ? blank<MpiSasPhyPage0>()
                   : id.number == 1 ? blank<MpiSasPhyPage1>()
                                    : blank<MpiEventCounterPage>();
        return page;
    case MPI_EXT_PAGE_PCIE_LINK:
        if (id.number != 1 && id.number != 2)
            break;
        return pcieLinkPage(adapter, id.number, id.address);
    case MPI_EXT_PAGE_SAS_IO_UNIT:
        if (id.number != 0)
            break;
        // The IO unit pages describe the whole controller, so their address is not looked at.
        return sasIoUnitPage0(adapter);
    case MPI_EXT_PAGE_PCIE_IO_UNIT:
        if (id.number > 1)
            break;
        return pcieIoUnitPage(adapter, id.number);
    default:
        break;
    }
    *known = false;
    return std::nullopt;
}

}  // namespace sim::it
