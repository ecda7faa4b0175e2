// The configuration pages of a simulated IT controller: current, NVRAM and
// default copies of each page, built from its topology entry or given raw
// in it ("pages"), with writes kept in the state file. The keys that build a
// persistent page describe its NVRAM copy, which starts out current too.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "sim/it/ItAdapter.h"

namespace sim::it {

struct PageId {
    // Without attribute bits; 0x0F names an extended page.
    uint8_t type;
    uint8_t extType;
    uint8_t number;
    uint32_t address;

    bool extended() const { return type == 0x0F; }
    // "type/ext/number", as traces and faults name a page.
    std::string text() const;
};

struct Page {
    // Each copy starts with the page's header.
    std::vector<uint8_t> current;
    std::vector<uint8_t> nvram;
    std::vector<uint8_t> defaults;
    // 0x00 read-only, 0x10 changeable, 0x20 persistent.
    uint8_t attribute = 0;
};

// None when the controller has no such page (or, for the pages of what is
// attached, no device at the page address; a header request is answered).
std::optional<Page> findPage(const Adapter& adapter, const PageId& id, bool headerOnly = false);
// Keeps the page's copies in the topology, so the next run reads them.
void storePage(const Adapter& adapter, const PageId& id, const Page& page);
// The page's entry under "pages", added when it has none.
json& pageEntry(const Adapter& adapter, const PageId& id);

// The keys that build a persistent page (board numbers, SBR, trace buffer
// sizes, boot devices, PCIe control flags) follow a new NVRAM copy.
void mirrorNvramKeys(const Adapter& adapter, const PageId& id, const std::vector<uint8_t>& nvram);

// A clean: the NVRAM copies of the manufacturing pages, or of the other
// persistent pages, go back to their defaults; the current copies follow at
// the next hard reset.
void cleanNvramCopies(const Adapter& adapter, bool manufacturing, bool others);

// A hard reset: the NVRAM copy of every persistent page becomes its current
// one. True when a page changed.
bool applyNvramCopies(const Adapter& adapter);
// The PHYs' disabled flags follow a SAS IO Unit Page 1 copy.
void applyPhyFlags(const Adapter& adapter, const std::vector<uint8_t>& page1);

// The topology keys of the IO unit pages 250: the event counters in bit
// order, null for a counter that holds no value.
inline constexpr const char* kSasEventCounters = "sasEventCounters";
inline constexpr const char* kPcieEventCounters = "pcieEventCounters";
// Sets the counters that hold a value to 0, keeping which do.
void clearEventCounters(const Adapter& adapter, const char* key);
// Counts events in counter n, when it holds a value.
void countEvents(const Adapter& adapter, const char* key, uint32_t n, uint32_t events);

// Writes the page's header (length, type and attribute) over the start of a
// copy, padded to whole dwords.
void stampHeader(const PageId& id, uint8_t attribute, std::vector<uint8_t>* bytes);

std::string toHex(const std::vector<uint8_t>& bytes);
// A page record's bytes.
template <typename Record>
std::vector<uint8_t> bytesOf(const Record& record)
{
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}
// The bytes of hex text (parseHex); none for another text.
std::vector<uint8_t> fromHex(const std::string& text);

}  // namespace sim::it
