/*
 * Builds, overrides and stores the configuration pages of a simulated controller, with the
 * adapter's topology JSON as the one shared state. findPage takes a page from the device pages,
 * the security pages or the table of builders, lays a raw entry under "pages" over it, and stamps
 * the headers last. Writes go the other way: storePage keeps the three copies as hex, and
 * mirrorNvramKeys turns an NVRAM copy back into the keys the builders read. cleanNvramCopies
 * changes NVRAM copies, and applyNvramCopies must run afterwards to make them current.
 */
#include "sim/it/ConfigPages.h"

#include <cstdio>
#include <cstring>

#include "records/mpi/MpiDevicePages.h"
#include "records/mpi/MpiPages.h"
#include "sim/it/DevicePages.h"
#include "sim/it/ItEvents.h"
#include "sim/it/KeyedPages.h"
#include "sim/it/SecurityTool.h"
#include "sim/shared/JsonValues.h"

namespace sim::it {

namespace {

using Builder = std::vector<uint8_t> (*)(const Adapter&);

// Writes a record at an offset, growing the page with zeros as needed. Passing the present size as
// the offset appends, which is how the pages with a list of PHYs are built.
template <typename Record>
void put(std::vector<uint8_t>& bytes, size_t offset, const Record& record)
{
    if (bytes.size() < offset + sizeof record)
        bytes.resize(offset + sizeof record, 0);
    std::memcpy(bytes.data() + offset, &record, sizeof record);
}

// Fills a fixed-width page field: short text is padded with zeros, long text is cut. Text of the
// full width leaves no terminator, so readers must stop at the width, as textOf does.
void copyText(char* field, size_t width, const std::string& text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), std::min(text.size(), width));
}

// A missing key or a value of another type gives a shared empty object, so builders can read
// nested keys without checks and fall to their defaults. The result refers into the entry and must
// not outlive it.
const json& objectAt(const json& entry, const char* key)
{
    static const json empty = json::object();
    auto it = entry.find(key);
    return it != entry.end() && it->is_object() ? *it : empty;
}

// Like the other builders, this leaves the header zeroed: findPage stamps it once the length and
// attribute are known.
std::vector<uint8_t> iocPage0(const Adapter& a)
{
    MpiIocPage0 page{};
    page.vendorId = static_cast<uint16_t>(a.pci("vendorId", 0x1000));
    page.deviceId = static_cast<uint16_t>(a.pci("deviceId"));
    page.revisionId = static_cast<uint8_t>(a.pci("revisionId", 1));
    page.classCode = static_cast<uint32_t>(a.pci("classCode", 0x010700));
    page.subsystemVendorId = static_cast<uint16_t>(a.pci("subVendorId"));
    page.subsystemId = static_cast<uint16_t>(a.pci("subDeviceId"));
    return bytesOf(page);
}

std::vector<uint8_t> manufacturingPage0(const Adapter& a)
{
    MpiManufacturingPage0 page{};
    const json& entry = a.topology();
    copyText(page.chipName, sizeof page.chipName, textAt(objectAt(entry, "pci"), "chipName", "ZRSAS"));
    copyText(page.chipRevision, sizeof page.chipRevision, textAt(objectAt(entry, "pci"), "chipRevision"));
    copyText(page.boardName, sizeof page.boardName, textAt(entry, "productName"));
    copyText(page.boardAssembly, sizeof page.boardAssembly, textAt(entry, "assembly"));
    copyText(page.boardTracerNumber, sizeof page.boardTracerNumber, textAt(entry, "serialNo"));
    return bytesOf(page);
}

std::vector<uint8_t> manufacturingPage5(const Adapter& a)
{
    std::vector<ItPhy> phys = a.phys();
    MpiManufacturingPage5 head{};
    head.numPhys = static_cast<uint8_t>(phys.size());
    std::vector<uint8_t> bytes = bytesOf(head);
    // The record declares its own phy member, so the head is cut back to where that member starts;
    // otherwise the appended entries would begin after it.
    bytes.resize(offsetof(MpiManufacturingPage5, phy));
    for (size_t n = 0; n < phys.size(); ++n)
        put(bytes, bytes.size(), MpiManufacturing5Phy{phys[n].sasAddress, phyDeviceName(a, n)});
    return bytes;
}

std::vector<uint8_t> manufacturingPage7(const Adapter& a)
{
    std::vector<ItPhy> phys = a.phys();
    MpiManufacturingPage7 head{};
    copyText(head.enclosureName, sizeof head.enclosureName,
             textAt(a.topology(), "enclosureName", "Backplane"));
    head.numPhys = static_cast<uint8_t>(phys.size());
    // Here the entries follow the complete head, unlike Manufacturing Page 5, whose head is cut
    // first.
    std::vector<uint8_t> bytes = bytesOf(head);
    for (const ItPhy& phy : phys) {
        MpiManufacturing7Connector entry{};
        copyText(entry.connector, sizeof entry.connector, phy.connector);
        entry.location = phy.location;
        entry.receptacleId = phy.receptacle;
        put(bytes, bytes.size(), entry);
    }
    return bytes;
}

// The out-of-band interface of `oob` {enabled, mode, spdm, pldm,
// maxPayloadSize, maxPacketSize}.
std::vector<uint8_t> manufacturingPage19(const Adapter& a)
{
    MpiManufacturingPage19 page{};
    const json& oob = objectAt(a.topology(), "oob");
    uint32_t flags = numberAt<uint8_t>(oob, "mode") & MPI_MFG19_MODE_MASK;
    // Without an "oob" object the interface counts as enabled, while the SPDM and PLDM flags have
    // to be asked for.
    if (oob.value("enabled", true))
        flags |= MPI_MFG19_OOB_ENABLED;
    if (oob.value("spdm", false))
        flags |= MPI_MFG19_SPDM;
    if (oob.value("pldm", false))
        flags |= MPI_MFG19_PLDM;
    page.flags = flags;
    page.maxPayloadSize = numberAt<uint16_t>(oob, "maxPayloadSize", 1024);
    page.maxPacketSize = numberAt<uint16_t>(oob, "maxPacketSize", 64);
    return bytesOf(page);
}

// The serial boot ROM settings of `sbr` {nvram, current: hex of the bytes
// after the header}; the current copy is the NVRAM one unless given.
constexpr const char* kDefaultSbr = "00100097000000000000000000000000";

// Gives one SBR copy as a page: the key's hex when it is a string, else the default settings. The
// key's text holds no header, so mirrorNvramKeys must strip it again when it writes the key back.
std::vector<uint8_t> sbrBytes(const json& sbr, const char* key)
{
    auto it = sbr.find(key);
    // Room for the header, which stampHeader fills in later.
    std::vector<uint8_t> bytes(sizeof(MpiPageHeader), 0);
    std::vector<uint8_t> body =
        fromHex(it != sbr.end() && it->is_string() ? it->get<std::string>() : kDefaultSbr);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// Builds from the NVRAM key alone; findPage replaces the current copy afterwards when "current" is
// given.
std::vector<uint8_t> manufacturingPage2(const Adapter& a)
{
    return sbrBytes(objectAt(a.topology(), "sbr"), "nvram");
}

// The host trace buffer sizes of `htb` {decrement, maximum, minimum}, in KB.
std::vector<uint8_t> manufacturingPage11(const Adapter& a)
{
    MpiManufacturingPage11 page{};
    const json& htb = objectAt(a.topology(), "htb");
    page.hostTraceBufferDecrementSizeKB = numberAt<uint8_t>(htb, "decrement", 2);
    page.hostTraceBufferMaxSizeKB = numberAt<uint16_t>(htb, "maximum", 1024);
    page.hostTraceBufferMinSizeKB = numberAt<uint16_t>(htb, "minimum", 128);
    return bytesOf(page);
}

std::vector<uint8_t> manufacturingPage9(const Adapter& a)
{
    MpiManufacturingPage9 page{};
    page.capabilities = numberAt<uint16_t>(a.topology(), "mfg9Capabilities", 0x10);
    return bytesOf(page);
}

std::vector<uint8_t> ioUnitPage0(const Adapter& a)
{
    MpiIoUnitPage0 page{};
    // The shift binds before the or, so an adapter named 3 without an address of its own gets
    // 0x500605B000030000. Different names thus give different default values.
    page.uniqueValue = numberAt(a.topology(), "sasAddress", 0x500605B000000000ull | uint64_t{a.name()} << 16);
    const json& firmware = objectAt(a.topology(), "firmware");
    uint32_t nvdata = versionWord(textAt(firmware, "nvdata", "14.00.00.00"));
    page.nvdataVersionDefault = nvdata;
    uint32_t persistent = versionWord(textAt(firmware, "nvdataPersistent"));
    // A persistent version that reads as 0 counts as not given and follows the default one.
    page.nvdataVersionPersistent = persistent ? persistent : nvdata;
    return bytesOf(page);
}

std::vector<uint8_t> ioUnitPage7(const Adapter& a)
{
    MpiIoUnitPage7 page{};
    const json& t = objectAt(a.topology(), "temperatures");
    page.pcieSpeed = numberAt<uint8_t>(a.topology(), "pcieSpeed", 4);
    page.iocTemperature = numberAt<uint16_t>(t, "roc", 45);
    page.iocTemperatureUnits = numberAt<uint8_t>(t, "rocUnits", 2);
    page.boardTemperature = numberAt<uint16_t>(t, "board", 35);
    page.boardTemperatureUnits = numberAt<uint8_t>(t, "boardUnits", 2);
    return bytesOf(page);
}

std::vector<uint8_t> ioUnitPage11(const Adapter& a)
{
    MpiIoUnitPage11 page{};
    const json& spinup = objectAt(a.topology(), "spinup");
    page.spinupGroupDrives = numberAt<uint8_t>(spinup, "drives", 2);
    page.spinupDelay = numberAt<uint8_t>(spinup, "delay", 2);
    return bytesOf(page);
}

std::vector<uint8_t> ioUnitPage12(const Adapter& a)
{
    MpiIoUnitPage12 page{};
    const json& secure = objectAt(a.topology(), "secureBoot");
    page.byte5 = numberAt<uint8_t>(secure, "keySlots", 0);
    page.flags = numberAt<uint32_t>(secure, "flags", 0);
    return bytesOf(page);
}

// Lays out a head and then one fixed-size record per PHY. applyPhyFlags reads the flags back from
// the same offsets, so the two must change together.
std::vector<uint8_t> sasIoUnitPage1(const Adapter& a)
{
    MpiSasIoUnitPage1 head{};
    const json& delays = objectAt(a.topology(), "missingDelays");
    head.controlFlags = numberAt<uint16_t>(a.topology(), "sasControlFlags", 0);
    head.numPhys = static_cast<uint8_t>(a.phys().size());
    head.reportDeviceMissingDelay = numberAt<uint8_t>(delays, "report", 0);
    head.ioDeviceMissingDelay = numberAt<uint8_t>(delays, "io", 0);
    std::vector<uint8_t> bytes = bytesOf(head);
    const size_t first = bytes.size();
    bytes.resize(first + MPI_SAS_IO_UNIT1_PHY_SIZE * a.phys().size(), 0);
    const json& list = listAt(a.topology(), "phys");
    // The count of PHYs comes from the adapter, not from this list. A PHY the list does not reach,
    // or whose entry is no object, keeps a zeroed record: port 0 and not disabled.
    for (size_t n = 0; n < a.phys().size() && n < list.size(); ++n) {
        if (!list[n].is_object())
            continue;
        if (list[n].value("disabled", false))
            bytes[first + MPI_SAS_IO_UNIT1_PHY_SIZE * n + MPI_SAS_IO_UNIT1_PHY_FLAGS] =
                MPI_PHYFLAGS_PHY_DISABLED;
        // The port is the first byte of the PHY's record.
        bytes[first + MPI_SAS_IO_UNIT1_PHY_SIZE * n] = numberAt<uint8_t>(list[n], "port", 0);
    }
    return bytes;
}

std::vector<uint8_t> extManufacturingPage49(const Adapter& a)
{
    MpiExtManufacturingPage49 page{};
    page.flags = numberAt<uint32_t>(a.topology(), "securityFlags", 0);
    return bytesOf(page);
}

std::vector<uint8_t> ekmHelperPage(const Adapter& a)
{
    MpiEkmHelperPage page{};
    page.flags = numberAt<uint8_t>(a.topology(), "ekmFlags", 0);
    return bytesOf(page);
}

// A boot device of `bootDevices`: {form, id, slot}.
uint8_t bootDevice(const json& entry, MpiBootDevice* device)
{
    // The form is returned rather than stored because the page keeps it apart from the device
    // record. An absent entry gives id 0, slot 0 and the form for no device.
    device->id = numberAt(entry, "id", 0);
    device->slot = static_cast<uint16_t>(numberAt(entry, "slot", 0));
    return static_cast<uint8_t>(numberAt(entry, "form", MPI_BIOS_BOOT_FORM_NONE));
}

// The requested, alternate and current boot devices of `bootDevices`.
std::vector<uint8_t> biosPage2(const Adapter& a)
{
    MpiBiosPage2 page{};
    const json& devices = objectAt(a.topology(), "bootDevices");
    page.reqBootDeviceForm = bootDevice(objectAt(devices, "requested"), &page.requestedBootDevice);
    page.reqAltBootDeviceForm = bootDevice(objectAt(devices, "alternate"), &page.requestedAltBootDevice);
    page.currentBootDeviceForm = bootDevice(objectAt(devices, "current"), &page.currentBootDevice);
    return bytesOf(page);
}

std::vector<uint8_t> iocPage8(const Adapter& a)
{
    MpiIocPage8 page{};
    // The shift binds before the mask, so mode bits that do not fit the field are dropped instead
    // of spilling into other flags.
    page.flags = static_cast<uint16_t>(
        numberAt(a.topology(), "mappingMode", 0) << MPI_IOC8_MAPPING_MODE_SHIFT & MPI_IOC8_MAPPING_MODE_MASK);
    return bytesOf(page);
}

// The event counters of an IO unit page 250: a list of the counters in bit
// order, null for one that holds no value.
std::vector<uint8_t> ioUnitPage250(const Adapter& a, const char* key, uint32_t size, uint32_t counters)
{
    // The size is the caller's, since the SAS and PCIe pages differ in length; it must have room
    // for the given number of counters.
    std::vector<uint8_t> bytes(size, 0);
    const json& list = a.topology().value(key, json::array());
    uint16_t valid = 0;
    for (uint32_t n = 0; n < counters && list.is_array() && n < list.size(); ++n) {
        uint64_t value = 0;
        // A null keeps its place in the list but leaves its valid bit clear and its counter 0. The
        // list 5, null, 7 gives valid bits 101 in binary, with 5 in counter 0 and 7 in counter 2.
        if (!toNumber(list[n], &value))
            continue;
        valid = static_cast<uint16_t>(valid | 1u << n);
        uint32_t counter = static_cast<uint32_t>(value);
        std::memcpy(bytes.data() + offsetof(MpiIoUnitPage250, counter) + 4 * n, &counter, sizeof counter);
    }
    std::memcpy(bytes.data() + offsetof(MpiIoUnitPage250, validCounters), &valid, sizeof valid);
    return bytes;
}

std::vector<uint8_t> sasIoUnitPage250(const Adapter& a)
{
    return ioUnitPage250(a, kSasEventCounters, MPI_SAS_IO_UNIT_PAGE250_SIZE,
                         MPI_SAS_IO_UNIT_PAGE250_COUNTERS);
}

std::vector<uint8_t> pcieIoUnitPage250(const Adapter& a)
{
    return ioUnitPage250(a, kPcieEventCounters, MPI_PCIE_IO_UNIT_PAGE250_SIZE,
                         MPI_PCIE_IO_UNIT_PAGE250_COUNTERS);
}

// One row of the table of pages built from topology keys. The attribute belongs to the page as a
// whole and is stamped into all three of its copies.
struct BuiltPage {
    PageId id;
    uint8_t attribute;
    Builder build;
};

// Every row has page address 0, and sameId compares addresses, so a request with another address
// does not find these pages. cleanNvramCopies also walks this table for persistent pages that have
// no stored entry yet.
const BuiltPage kBuiltPages[] = {
    {{MPI_PAGE_TYPE_IOC, 0, 0, 0}, 0x00, iocPage0},
    {{MPI_PAGE_TYPE_IOC, 0, 8, 0}, 0x00, iocPage8},
    {{MPI_PAGE_TYPE_MANUFACTURING, 0, 0, 0}, MPI_PAGE_ATTR_PERSISTENT, manufacturingPage0},
    {{MPI_PAGE_TYPE_MANUFACTURING, 0, 2, 0}, MPI_PAGE_ATTR_PERSISTENT, manufacturingPage2},
    {{MPI_PAGE_TYPE_MANUFACTURING, 0, 5, 0}, MPI_PAGE_ATTR_PERSISTENT, manufacturingPage5},
    {{MPI_PAGE_TYPE_MANUFACTURING, 0, 7, 0}, 0x00, manufacturingPage7},
    {{MPI_PAGE_TYPE_MANUFACTURING, 0, 9, 0}, 0x00, manufacturingPage9},
    {{MPI_PAGE_TYPE_MANUFACTURING, 0, 11, 0}, MPI_PAGE_ATTR_PERSISTENT, manufacturingPage11},
    {{MPI_PAGE_TYPE_MANUFACTURING, 0, 19, 0}, MPI_PAGE_ATTR_PERSISTENT, manufacturingPage19},
    {{MPI_PAGE_TYPE_MANUFACTURING, 0, 1, 0}, MPI_PAGE_ATTR_PERSISTENT, manufacturingPage1},
    {{MPI_PAGE_TYPE_IO_UNIT, 0, 0, 0}, 0x00, ioUnitPage0},
    {{MPI_PAGE_TYPE_IO_UNIT, 0, 7, 0}, 0x00, ioUnitPage7},
    {{MPI_PAGE_TYPE_IO_UNIT, 0, 11, 0}, MPI_PAGE_ATTR_PERSISTENT, ioUnitPage11},
    {{MPI_PAGE_TYPE_IO_UNIT, 0, 12, 0}, 0x00, ioUnitPage12},
    {{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_SAS_IO_UNIT, 1, 0}, MPI_PAGE_ATTR_PERSISTENT, sasIoUnitPage1},
    {{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_EXT_MANUFACTURING, 49, 0}, 0x00, extManufacturingPage49},
    {{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_EKM_HELPER, 0, 0}, 0x00, ekmHelperPage},
    {{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_LOG, 0, 0}, MPI_PAGE_ATTR_CHANGEABLE, logPage0},
    {{MPI_PAGE_TYPE_BIOS, 0, 2, 0}, MPI_PAGE_ATTR_PERSISTENT, biosPage2},
    {{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_SAS_IO_UNIT, MPI_IO_UNIT_PAGE250, 0}, 0x00, sasIoUnitPage250},
    {{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_PCIE_IO_UNIT, MPI_IO_UNIT_PAGE250, 0}, 0x00, pcieIoUnitPage250},
};

// PCIe IO Unit Page 1 keeps the lane settings across resets.
uint8_t devicePageAttribute(const PageId& id)
{
    return id.extended() && id.extType == MPI_EXT_PAGE_PCIE_IO_UNIT && id.number == 1
               ? MPI_PAGE_ATTR_PERSISTENT
               : 0x00;
}

// The extended type counts just for extended pages; for the others it may hold anything without
// spoiling the match. Checking one side is enough, as the types are already equal.
bool sameId(const PageId& a, const PageId& b)
{
    return a.type == b.type && a.number == b.number && a.address == b.address &&
           (!a.extended() || a.extType == b.extType);
}

PageId idOf(const json& entry)
{
    // The mask drops attribute bits a raw entry may carry in its type, so 0x21 is read as type
    // 0x01. PageId expects the type without them.
    return {static_cast<uint8_t>(numberAt<uint8_t>(entry, "type") & 0x0F), numberAt<uint8_t>(entry, "ext"),
            numberAt<uint8_t>(entry, "number"), numberAt<uint32_t>(entry, "address")};
}

// Finds the first raw entry for a page, or null. The pointer leads into the "pages" array and may
// dangle once an entry is added to it.
json* storedEntry(json& topology, const PageId& id)
{
    auto list = topology.find("pages");
    if (list == topology.end() || !list->is_array())
        return nullptr;
    for (json& entry : *list)
        if (entry.is_object() && sameId(idOf(entry), id))
            return &entry;
    return nullptr;
}

// The fallback covers a missing key or one that is not a string. A string that yields no bytes
// does not use it and gives an empty copy.
std::vector<uint8_t> copyOf(const json& entry, const char* key, const std::vector<uint8_t>& fallback)
{
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? fromHex(it->get<std::string>()) : fallback;
}

}  // namespace

// The page address is left out, so pages that differ just by address share a name. An extended
// page of type 16 and number 1 reads 15/16/1; for a plain page the middle part is 0.
std::string PageId::text() const
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%u/%u/%u", type, extended() ? extType : 0, number);
    return buffer;
}

// Run this after the contents are final, as the length in the header is taken from the size of the
// copy. The old header is overwritten except for its version byte.
void stampHeader(const PageId& id, uint8_t attribute, std::vector<uint8_t>* bytes)
{
    size_t head = id.extended() ? sizeof(MpiExtPageHeader) : sizeof(MpiPageHeader);
    if (bytes->size() < head)
        bytes->resize(head, 0);
    // Lengths are counted in dwords, so a copy of 13 bytes is padded to 16 and has length 4.
    bytes->resize((bytes->size() + 3) / 4 * 4, 0);
    uint32_t dwords = static_cast<uint32_t>(bytes->size() / 4);
    if (id.extended()) {
        MpiExtPageHeader header{};
        // A version already in the first byte is kept; the zero left by the builders becomes 1.
        header.pageVersion = (*bytes)[0] ? (*bytes)[0] : 1;
        header.pageNumber = id.number;
        header.pageType = static_cast<uint8_t>(MPI_PAGE_TYPE_EXTENDED | attribute);
        header.extPageLength = static_cast<uint16_t>(dwords);
        header.extPageType = id.extType;
        std::memcpy(bytes->data(), &header, sizeof header);
    } else {
        MpiPageHeader header{};
        header.pageVersion = (*bytes)[0] ? (*bytes)[0] : 1;
        // The plain header has one byte for the length, so it stops at 255 dwords (1020 bytes)
        // while the copy itself keeps its full size.
        header.pageLength = static_cast<uint8_t>(dwords > 255 ? 255 : dwords);
        header.pageNumber = id.number;
        header.pageType = static_cast<uint8_t>(id.type | attribute);
        std::memcpy(bytes->data(), &header, sizeof header);
    }
}

std::optional<Page> findPage(const Adapter& adapter, const PageId& id, bool headerOnly)
{
    // The sources are tried in a fixed order and a later one replaces an earlier one: device page,
    // security page, built page, then the raw entry. Changing the order changes which one wins.
    std::optional<Page> page;
    bool known = false;
    if (std::optional<std::vector<uint8_t>> bytes = devicePage(adapter, id, headerOnly, &known))
        page = Page{*bytes, *bytes, *bytes, devicePageAttribute(id)};
    if (std::optional<std::vector<uint8_t>> bytes = securityPage(adapter, id))
        page = Page{*bytes, *bytes, *bytes, 0x00};
    for (const BuiltPage& built : kBuiltPages)
        if (sameId(built.id, id)) {
            // One build serves as all three copies; the steps below set apart those that differ.
            std::vector<uint8_t> bytes = built.build(adapter);
            page = Page{bytes, bytes, bytes, built.attribute};
        }
    // BIOS Page 2's factory default names no boot device.
    if (page && sameId(id, PageId{MPI_PAGE_TYPE_BIOS, 0, 2, 0}))
        page->defaults = bytesOf(MpiBiosPage2{});
    // The builder knows just the NVRAM settings, so a "current" key makes the current copy differ
    // here, before a raw entry can override both.
    if (page && sameId(id, PageId{MPI_PAGE_TYPE_MANUFACTURING, 0, 2, 0})) {
        const json& sbr = objectAt(adapter.topology(), "sbr");
        if (sbr.contains("current"))
            page->current = sbrBytes(sbr, "current");
    }
    if (const json* entry = storedEntry(adapter.topology(), id)) {
        // A page given only raw serves its current copy for all three.
        bool built = page.has_value();
        Page base = built ? *page : Page{};
        // An entry may give some of the copies. Over a built page the others stay as built, so an
        // entry with "nvram" alone leaves the current and default copies untouched.
        std::vector<uint8_t> current = copyOf(*entry, "current", base.current);
        page = Page{current, copyOf(*entry, "nvram", built ? base.nvram : current),
                    copyOf(*entry, "default", built ? base.defaults : current),
                    static_cast<uint8_t>(numberAt<uint8_t>(*entry, "attribute", base.attribute) & 0xF0)};
    }
    if (!page)
        return std::nullopt;
    // Stamping comes last so that raw copies too carry the right length, number and attribute,
    // whatever header their hex held.
    for (std::vector<uint8_t>* copy : {&page->current, &page->nvram, &page->defaults})
        stampHeader(id, page->attribute, copy);
    return page;
}

// The adapter is const but its topology is not: this may add to the state. A new entry holds the
// page's identity and no copies, which the caller fills in. The reference is good until another
// entry is added.
json& pageEntry(const Adapter& adapter, const PageId& id)
{
    json& topology = adapter.topology();
    if (json* entry = storedEntry(topology, id))
        return *entry;
    // A "pages" value that is not an array is replaced, as nothing in it could be looked up.
    if (!topology.contains("pages") || !topology["pages"].is_array())
        topology["pages"] = json::array();
    topology["pages"].push_back(
        {{"type", id.type}, {"ext", id.extType}, {"number", id.number}, {"address", id.address}});
    return topology["pages"].back();
}

void storePage(const Adapter& adapter, const PageId& id, const Page& page)
{
    // Pages that storeKeyedPage takes over get no raw entry here; one would override them in
    // findPage.
    if (storeKeyedPage(adapter, id, page))
        return;
    json* entry = &pageEntry(adapter, id);
    (*entry)["attribute"] = page.attribute;
    (*entry)["current"] = toHex(page.current);
    (*entry)["nvram"] = toHex(page.nvram);
    (*entry)["default"] = toHex(page.defaults);
}

namespace {

// Reads back a field written by copyText: it ends at the first zero byte, at the width or at the
// end of the copy, whichever comes first.
std::string textOf(const std::vector<uint8_t>& bytes, size_t offset, size_t width)
{
    std::string text;
    for (size_t n = offset; n < offset + width && n < bytes.size() && bytes[n] != 0; ++n)
        text.push_back(static_cast<char>(bytes[n]));
    return text;
}

// Reads a value at an offset, or 0 when the copy is too short to hold all of it. Going through
// memcpy keeps unaligned offsets valid.
template <typename T>
T valueAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value{};
    if (offset + sizeof value <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The reverse of bootDevice: it takes the form and the device from their separate offsets and
// writes the keys that biosPage2 reads.
json bootDeviceKeys(const std::vector<uint8_t>& page, size_t formAt, size_t deviceAt)
{
    return {{"form", formAt < page.size() ? page[formAt] : 0},
            {"id", valueAt<uint64_t>(page, deviceAt + offsetof(MpiBootDevice, id))},
            {"slot", valueAt<uint16_t>(page, deviceAt + offsetof(MpiBootDevice, slot))}};
}

}  // namespace

// Keeps the builder keys in step with an NVRAM copy, which must include its header since the
// offsets count from the start of the page. Pages without such keys are left alone. A page newly
// built from keys should gain a branch here if its NVRAM copy can be written.
void mirrorNvramKeys(const Adapter& adapter, const PageId& id, const std::vector<uint8_t>& nvram)
{
    json& topology = adapter.topology();
    if (sameId(id, PageId{MPI_PAGE_TYPE_MANUFACTURING, 0, 0, 0})) {
        topology["assembly"] = textOf(nvram, offsetof(MpiManufacturingPage0, boardAssembly), 16);
        topology["serialNo"] = textOf(nvram, offsetof(MpiManufacturingPage0, boardTracerNumber), 16);
    } else if (sameId(id, PageId{MPI_PAGE_TYPE_MANUFACTURING, 0, 2, 0})) {
        // Indexing creates the key when it is missing. An existing object is kept, so a "current"
        // copy beside the NVRAM one survives until applyNvramCopies.
        json& sbr = topology["sbr"];
        if (!sbr.is_object())
            sbr = json::object();
        // Drops the header, which sbrBytes puts back. The minimum keeps the start within a copy
        // shorter than a header.
        sbr["nvram"] = toHex(
            std::vector<uint8_t>(nvram.begin() + std::min(nvram.size(), sizeof(MpiPageHeader)), nvram.end()));
    } else if (sameId(id, PageId{MPI_PAGE_TYPE_MANUFACTURING, 0, 11, 0})) {
        topology["htb"] = {
            {"decrement",
             valueAt<uint8_t>(nvram, offsetof(MpiManufacturingPage11, hostTraceBufferDecrementSizeKB))},
            {"maximum", valueAt<uint16_t>(nvram, offsetof(MpiManufacturingPage11, hostTraceBufferMaxSizeKB))},
            {"minimum",
             valueAt<uint16_t>(nvram, offsetof(MpiManufacturingPage11, hostTraceBufferMinSizeKB))}};
    } else if (sameId(id, PageId{MPI_PAGE_TYPE_BIOS, 0, 2, 0})) {
        topology["bootDevices"] = {
            {"requested", bootDeviceKeys(nvram, offsetof(MpiBiosPage2, reqBootDeviceForm),
                                         offsetof(MpiBiosPage2, requestedBootDevice))},
            {"alternate", bootDeviceKeys(nvram, offsetof(MpiBiosPage2, reqAltBootDeviceForm),
                                         offsetof(MpiBiosPage2, requestedAltBootDevice))},
            {"current", bootDeviceKeys(nvram, offsetof(MpiBiosPage2, currentBootDeviceForm),
                                       offsetof(MpiBiosPage2, currentBootDevice))}};
    } else if (sameId(id, PageId{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_PCIE_IO_UNIT, 1, 0})) {
        topology["pcieControlFlags"] = valueAt<uint16_t>(nvram, offsetof(MpiPcieIoUnitPage1, controlFlags));
    }
}

// The attribute of a raw entry's page: its own, else the built page's, as
// every request reads the page.
uint8_t attributeOf(const Adapter& adapter, const json& entry)
{
    // A header request is enough for the attribute, and it is answered even when no device is at
    // the page address.
    std::optional<Page> page = findPage(adapter, idOf(entry), true);
    return page ? page->attribute : 0;
}

void cleanNvramCopies(const Adapter& adapter, bool manufacturing, bool others)
{
    // Manufacturing pages go by their own flag whatever their attribute; other pages must also be
    // persistent.
    auto cleaned = [&](uint8_t type, uint8_t attribute) {
        return type == MPI_PAGE_TYPE_MANUFACTURING ? manufacturing
                                                   : others && (attribute & 0xF0) == MPI_PAGE_ATTR_PERSISTENT;
    };
    // A built page never written whose NVRAM copy is not its default (BIOS
    // Page 2 naming a boot device) is kept first, so the clean can reach it.
    for (const BuiltPage& built : kBuiltPages) {
        // A page with a stored entry is left to the second loop, which resets it there; storing it
        // here again would gain nothing.
        if (built.attribute != MPI_PAGE_ATTR_PERSISTENT || !cleaned(built.id.type, built.attribute) ||
            storedEntry(adapter.topology(), built.id))
            continue;
        std::optional<Page> page = findPage(adapter, built.id);
        // Copies that already agree need no entry, so a clean does not fill the state with
        // untouched pages.
        if (page && page->nvram != page->defaults)
            storePage(adapter, built.id, *page);
    }
    // Taken after the first loop, since storePage may create or extend this array.
    json& pages = adapter.topology()["pages"];
    if (!pages.is_array())
        pages = json::array();
    for (json& page : pages) {
        // An entry without a default copy has nothing to go back to and is skipped.
        if (!page.is_object() || !page.contains("default") ||
            !cleaned(numberAt<uint8_t>(page, "type") & 0x0F, attributeOf(adapter, page)))
            continue;
        // The current copy stays as it is: applyNvramCopies brings it in line later.
        page["nvram"] = page["default"];
        mirrorNvramKeys(adapter, idOf(page), fromHex(page["default"].get<std::string>()));
    }
}

// Carries the disabled bits of the page over to the PHYs' state entries, the source sasIoUnitPage1
// builds from. Other fields of the page are not looked at.
void applyPhyFlags(const Adapter& adapter, const std::vector<uint8_t>& page1)
{
    const size_t count = adapter.phys().size();
    for (size_t n = 0; n < count; ++n) {
        const size_t at =
            sizeof(MpiSasIoUnitPage1) + MPI_SAS_IO_UNIT1_PHY_SIZE * n + MPI_SAS_IO_UNIT1_PHY_FLAGS;
        // A short copy ends the loop, and the PHYs beyond it keep their state.
        if (at >= page1.size())
            break;
        const bool disabled = (page1[at] & MPI_PHYFLAGS_PHY_DISABLED) != 0;
        json* phy = adapter.phyState(n);
        if (!phy || phy->value("disabled", false) == disabled)
            continue;
        // An enabled PHY is stored as no key at all, matching the default of false used when
        // reading it.
        if (disabled)
            (*phy)["disabled"] = true;
        else
            phy->erase("disabled");
    }
}

// Collects whether anything changed from the keyed pages, the SBR settings and the raw entries in
// turn. A missing "pages" list must therefore still return what the first two found.
bool applyNvramCopies(const Adapter& adapter)
{
    bool changed = applyKeyedCopies(adapter);
    // A current SBR copy given apart gives way to the NVRAM one.
    auto sbr = adapter.topology().find("sbr");
    if (sbr != adapter.topology().end() && sbr->is_object() && sbr->erase("current") > 0)
        changed = true;
    auto list = adapter.topology().find("pages");
    if (list == adapter.topology().end() || !list->is_array())
        return changed;
    for (json& entry : *list) {
        if (!entry.is_object() || (attributeOf(adapter, entry) & 0xF0) != MPI_PAGE_ATTR_PERSISTENT)
            continue;
        auto nvram = entry.find("nvram");
        // An entry with no current copy compares as null, which differs from the NVRAM text, so it
        // receives one. The comparison is of hex text, not of bytes; copies written by storePage
        // share one spelling.
        if (nvram == entry.end() || !nvram->is_string() || entry.value("current", json()) == *nvram)
            continue;
        entry["current"] = *nvram;
        changed = true;
        // This page's disabled bits also live in the PHYs' own state, which would keep the old
        // setting if just the copy moved.
        if (sameId(idOf(entry), PageId{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_SAS_IO_UNIT, 1, 0}))
            applyPhyFlags(adapter, fromHex(nvram->get<std::string>()));
    }
    return changed;
}

// A null has no number and is passed over, so the page's valid bits are the same before and after.
void clearEventCounters(const Adapter& adapter, const char* key)
{
    auto list = adapter.topology().find(key);
    if (list == adapter.topology().end() || !list->is_array())
        return;
    for (json& counter : *list)
        if (uint64_t value = 0; toNumber(counter, &value))
            counter = 0;
}

// Events for an index past the list or for a null counter are dropped. Adding 2 to a counter at
// 0xFFFFFFFF leaves 1.
void countEvents(const Adapter& adapter, const char* key, uint32_t n, uint32_t events)
{
    auto list = adapter.topology().find(key);
    if (list == adapter.topology().end() || !list->is_array() || n >= list->size())
        return;
    // A counter wraps at its 32 bits.
    if (uint32_t value = 0; toNumber((*list)[n], &value))
        (*list)[n] = static_cast<uint32_t>(value + events);
}

// Two uppercase digits per byte with no separators, so equal bytes give equal text;
// applyNvramCopies relies on that when it compares stored copies.
std::string toHex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0xF]);
    }
    return text;
}

// Failure is not reported: a caller sees an empty list. In findPage such a copy becomes a bare
// header, as stampHeader grows it to that size.
std::vector<uint8_t> fromHex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    parseHex(text, &bytes);
    return bytes;
}

}  // namespace sim::it
