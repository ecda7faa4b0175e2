// The rows of the link configuration display: the link text of an entry and
// the connectors of a lane group, bounded by what the records hold.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "records/mfi/ZrLinkConfig.h"
#include "records/mfi/ZrSasTopology.h"

namespace link_config {

// "s-e:xW" per link from the start lane, comma-separated; at most 16 links.
std::string linkText(const ZR_PCIE_LINK_CFG_INFO& entry, unsigned start);

// The connector indexes of a lane group: the first lane's, and the first
// other one after it; 0xFF for none. A lane base at or past the lanes the
// table holds has none.
struct Connectors {
    uint8_t first = 0xFF;
    uint8_t second = 0xFF;
};
Connectors connectorsOf(const ZR_PCIE_LANE_CONNECTIONS& lanes, unsigned laneBase);

// The connector names joined by ", "; a name that cannot be had adds nothing.
std::string connectorText(Connectors connectors, const std::function<bool(uint8_t, std::string&)>& nameOf);

struct Row {
    std::string conn;
    bool hasConn = false;
    unsigned configId = 0;
    std::string linkConfig;
};

struct Sections {
    std::vector<Row> current;
    std::vector<Row> pending;
    std::vector<Row> available;
};

// The three sections from the record's header and its entries.
Sections buildSections(const ZR_PCIE_LINK_CONFIG& header, const std::vector<ZR_PCIE_LINK_CFG_INFO>& entries,
                       const ZR_PCIE_LANE_CONNECTIONS& lanes,
                       const std::function<bool(uint8_t, std::string&)>& nameOf);

// The kind's text, "Unknown" for a kind without one.
std::string kindText(uint8_t kind);

// The number of a connector name of at most three characters: the digits
// after its first one; none for any other name.
std::optional<uint8_t> connectorNumber(const std::string& name);

// The lane group that serves the connectors: 0xFF when no lane leads to
// either (or none is named); -1 when they are on different groups. At most
// the lanes the table holds are read.
int laneGroupOf(const ZR_PCIE_LANE_CONNECTIONS& lanes, std::optional<uint8_t> first,
                std::optional<uint8_t> second, uint8_t* group);

}  // namespace link_config

namespace json {
class Object;
}

// The row of a link configuration set: "Ctrl", "Status", "ConnName" (when
// there is one), "LinkCfgId", then "ErrMsg" and "ErrCd", or "Description".
void addCtrlLinkCfgRow(uint8_t controller, int32_t status, unsigned configId, const std::string& connectors,
                       const std::string& text, json::Object& row);
