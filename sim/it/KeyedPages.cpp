#include "sim/it/KeyedPages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "records/mpi/MpiPages.h"
#include "sim/shared/JsonValues.h"

namespace sim::it {

namespace {

constexpr uint8_t kVpdPage = 1;
constexpr uint8_t kAddressPage = 5;

bool isKeyed(const PageId& id)
{
    return id.type == MPI_PAGE_TYPE_MANUFACTURING && id.address == 0 &&
           (id.number == kVpdPage || id.number == kAddressPage);
}

bool isKeyedEntry(const json& entry)
{
    return entry.is_object() &&
           isKeyed({static_cast<uint8_t>(numberAt<uint8_t>(entry, "type") & 0x0F), 0,
                    numberAt<uint8_t>(entry, "number"), numberAt<uint32_t>(entry, "address")});
}

std::string addressText(uint64_t address)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(address));
    return text;
}

uint64_t wordAt(const std::vector<uint8_t>& bytes, size_t at)
{
    uint64_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

size_t phyEntry(size_t n) { return offsetof(MpiManufacturingPage5, phy) + sizeof(MpiManufacturing5Phy) * n; }

// The keyed entries left with no copy of their own go.
void dropEmptyEntries(json& topology)
{
    auto list = topology.find("pages");
    if (list == topology.end() || !list->is_array())
        return;
    auto& entries = *list;
    for (size_t n = entries.size(); n-- > 0;)
        if (isKeyedEntry(entries[n]) && !entries[n].contains("current"))
            entries.erase(n);
}

}  // namespace

std::vector<uint8_t> manufacturingPage1(const Adapter& a)
{
    MpiManufacturingPage1 page{};
    std::vector<uint8_t> vpd = fromHex(textAt(a.topology(), "vpd"));
    std::copy_n(vpd.begin(), std::min(vpd.size(), sizeof page.vpd), page.vpd);
    return bytesOf(page);
}

uint64_t phyDeviceName(const Adapter& adapter, size_t n)
{
    std::vector<ItPhy> phys = adapter.phys();
    const uint64_t address = n < phys.size() ? phys[n].sasAddress : 0;
    const json& list = listAt(adapter.topology(), "phys");
    return n < list.size() && list[n].is_object() ? numberAt(list[n], "deviceName", address) : address;
}

uint64_t runningPhyAddress(const Adapter& adapter, size_t n)
{
    std::optional<Page> page = findPage(adapter, {MPI_PAGE_TYPE_MANUFACTURING, 0, kAddressPage, 0});
    if (page && phyEntry(n) + sizeof(uint64_t) <= page->current.size())
        return wordAt(page->current, phyEntry(n));
    std::vector<ItPhy> phys = adapter.phys();
    return n < phys.size() ? phys[n].sasAddress : 0;
}

bool storeKeyedPage(const Adapter& adapter, const PageId& id, const Page& page)
{
    if (!isKeyed(id))
        return false;
    json& topology = adapter.topology();
    if (id.number == kVpdPage) {
        const size_t from = offsetof(MpiManufacturingPage1, vpd);
        std::vector<uint8_t> vpd(sizeof(MpiManufacturingPage1::vpd), 0);
        if (page.nvram.size() > from)
            std::copy_n(page.nvram.begin() + from, std::min(vpd.size(), page.nvram.size() - from),
                        vpd.begin());
        topology["vpd"] = toHex(vpd);
    } else {
        const size_t count = adapter.phys().size();
        for (size_t n = 0; n < count && phyEntry(n) + sizeof(MpiManufacturing5Phy) <= page.nvram.size();
             ++n) {
            json* phy = adapter.phyState(n);
            if (!phy)
                break;
            const uint64_t wwid = wordAt(page.nvram, phyEntry(n));
            const uint64_t deviceName = wordAt(page.nvram, phyEntry(n) + sizeof(uint64_t));
            (*phy)["sasAddress"] = addressText(wwid);
            (*phy)["deviceName"] = addressText(deviceName);
        }
    }
    // The keys hold the NVRAM copy; what runs until the reset stays here.
    json& entry = pageEntry(adapter, id);
    entry["attribute"] = page.attribute;
    entry.erase("nvram");
    entry.erase("default");
    if (page.current != page.nvram)
        entry["current"] = toHex(page.current);
    else
        entry.erase("current");
    dropEmptyEntries(topology);
    return true;
}

bool applyKeyedCopies(const Adapter& adapter)
{
    auto list = adapter.topology().find("pages");
    if (list == adapter.topology().end() || !list->is_array())
        return false;
    bool changed = false;
    for (json& entry : *list)
        if (isKeyedEntry(entry) && !entry.contains("nvram") && entry.contains("current")) {
            entry.erase("current");
            changed = true;
        }
    dropEmptyEntries(adapter.topology());
    return changed;
}

}  // namespace sim::it
