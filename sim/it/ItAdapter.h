// One simulated IT controller as its topology entry describes it, with the
// defaults that let a short entry work: its probe number, adapter type,
// IOC Facts, PHYs, firmware, driver and PSoC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/mpi/MpiPages.h"
#include "sim/shared/Names.h"

namespace sim::it {

using nlohmann::json;

// Where a PHY's connector is (`phys` `location`).
inline constexpr NamedCode kPhyLocationNames[] = {{"internal", MPI_MANUFACTURING7_LOCATION_INTERNAL},
                                                  {"external", MPI_MANUFACTURING7_LOCATION_EXTERNAL}};

struct ItPhy {
    uint64_t sasAddress;
    std::string connector;
    uint8_t location;
    uint8_t receptacle;
};

class Adapter {
public:
    // The controller entry and its position among the IT controllers.
    Adapter(json& entry, uint32_t position) : entry(&entry), position(position) {}

    json& topology() const { return *entry; }
    // The name traces and faults use: the entry's id, else its position.
    uint32_t name() const;
    // The number the driver knows it by on both roads.
    uint32_t probe() const;
    uint32_t adapterType() const;
    uint32_t portNumber() const;
    uint32_t iocNumber() const;
    uint32_t hostNumber() const;
    uint8_t support64Bit() const;
    uint8_t portType() const;

    uint64_t pci(const char* key, uint64_t fallback = 0) const;
    std::string driverText() const;

    // Version words, most significant byte the major number.
    uint32_t firmwareVersion() const;
    uint32_t packageVersion() const;
    uint32_t nvdataVersion() const;
    uint32_t x86BiosVersion() const;
    uint32_t efiVersion() const;
    uint32_t fcodeVersion() const;
    bool genericLayout() const;
    uint32_t flashSize() const;
    // The option-ROM area its upload reports; 0: as large as its images.
    uint64_t optionRomSize() const;
    // Empty when the board carries no PSoC.
    std::vector<uint8_t> psoc() const;
    std::vector<ItPhy> phys() const;
    // PHY n's entry in the state, to be changed; the default PHYs are
    // written out first, as phys() gives them. Null past the PHYs.
    json* phyState(size_t n) const;

    uint64_t iocFact(const char* key, uint64_t fallback) const;

private:
    json* entry;
    uint32_t position;
};

// The IT controllers of the topology, in file order.
std::vector<Adapter> adapters(json& state);
std::optional<Adapter> findByProbe(json& state, uint32_t probe);
std::optional<Adapter> findByPciAddress(json& state, uint32_t bus, uint32_t device, uint32_t function);

// "30.00.00.00" as the word 0x1E000000; 0 for a text that is not one.
uint32_t versionWord(const std::string& text);
// The word as its text, each byte in two decimal digits, major first.
std::string versionText(uint32_t word);

}  // namespace sim::it
