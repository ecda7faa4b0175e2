// The PCIe link configuration case of the set command: one of the
// configurations the controller offers, for the lane group of the named
// connectors or for all of them. A controller that cannot change it, or a
// configuration it does not offer, ends the line.
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "commands/raid/controller/LinkConfigRows.h"
#include "commands/raid/controller/StCtPrCp.h"
#include "grammar/Tokens.h"
#include "mfi/DcmdRequest.h"
#include "model/Adapter.h"
#include "records/mfi/ZrLinkConfig.h"
#include "records/mfi/ZrSasTopology.h"
#include "records/mfi/ZrStatus.h"

namespace {

constexpr uint8_t kKindNone = 0;
constexpr uint8_t kKindHomogeneous = 1;
constexpr uint8_t kKindHeterogeneous = 2;
constexpr const char* kNoConnection = "Failed to connect with Adapter";

}  // namespace

int StCtPrCp::processLinkConfig(uint8_t group, uint8_t configId, std::string& text)
{
    debugLog(3, "Entering StCtPrCp::processLinkConfig");
    debugLog(4, "StCtPrCp::processLinkConfig CSW Index:%d, configID:%d", group, configId);
    DcmdMailbox mailbox;
    mailbox.set8(0, group).set8(1, configId);
    int status = sendDcmd(domain, ZR_DCMD_PCIE_LINK_CONFIG_SET, mailbox, nullptr, 0);
    if (status == ZR_STATUS_REBOOT_REQUIRED)
        text = getfwerrordescription(status);
    return status;
}

void StCtPrCp::checkLinkConfig(KeyValueListHandle& options)
{
    uint8_t pcie = 0;
    if (adapter->isPCIESupported(&pcie) != 0 || !pcie) {
        char text[100];
        std::snprintf(text, sizeof text, "%s does not support Lane Configuration",
                      Resource::getInstance()->getWord(Resource::kCtrlObj));
        return endLine(-1, text);
    }
    ZR_PCIE_LINK_CONFIG header{};
    std::vector<uint8_t> head(zrLinkConfigLength(1), 0);
    int status = sendDcmd(domain, ZR_DCMD_PCIE_LINK_CONFIG_GET, DcmdMailbox::zero(), head.data(),
                          static_cast<uint32_t>(head.size()), static_cast<uint32_t>(head.size()));
    if (status != 0)
        return endLine(-1, kNoConnection);
    std::memcpy(&header, head.data(), sizeof header);
    const unsigned count = header.entryCount;
    std::vector<uint8_t> record(zrLinkConfigLength(count), 0);
    status = sendDcmd(domain, ZR_DCMD_PCIE_LINK_CONFIG_GET, DcmdMailbox::zero(), record.data(),
                      static_cast<uint32_t>(record.size()), static_cast<uint32_t>(record.size()));
    if (status != 0)
        return endLine(status, kNoConnection);
    const uint8_t kind = header.kind & 7;
    if (kind == kKindNone)
        return endLine(-1, "Link Configuration changes not supported");
    if (kind != kKindHomogeneous && kind != kKindHeterogeneous)
        return endLine(-1, "Unknown link configuration");

    // The names one by one, then the grammar's whole list once more.
    std::vector<std::string> names;
    const int given = options.countKey(cur::TOKEN_CONNECTOR_NAME);
    for (int i = 0; i < (given > 1 ? given - 1 : given) && names.size() < 2; ++i)
        names.push_back(options.getKeyValue(cur::TOKEN_CONNECTOR_NAME, i)->getValue());
    std::string connectors = names.empty() ? "" : names[0];
    if (names.size() > 1)
        connectors += "'" + names[1];
    std::optional<uint8_t> first = names.empty() ? std::nullopt : link_config::connectorNumber(names[0]);
    std::optional<uint8_t> second = names.size() > 1 ? link_config::connectorNumber(names[1]) : std::nullopt;

    const uint32_t configId = optionOf(options.getKeyValue(cur::TOKEN_LINK_CONFIG_ID)).number;
    bool offered = false;
    for (unsigned i = 0; i < count && !offered; ++i) {
        ZR_PCIE_LINK_CFG_INFO entry{};
        std::memcpy(&entry, record.data() + zrLinkConfigLength(i), sizeof entry);
        offered = entry.linkConfigIndex == configId;
    }
    if (!offered)
        return endLine(-1, "Invalid config index");

    auto linkRow = [this, configId, connectors](int rc, const std::string& text) {
        json::Object row;
        addCtrlLinkCfgRow(ctrlNumber, rc, configId, connectors, text, row);
        return row;
    };
    uint8_t group = ZR_LINK_ALL_GROUPS;
    if (kind != kKindHomogeneous && (first || second)) {
        ZR_PCIE_LANE_CONNECTIONS lanes{};
        status = adapter->getAllLaneConnectionInfo(&lanes);
        debugLog(4, "StCtPrCp::processLinkConfig called getAllLaneConnectionInfo retcode=%d", status);
        if (status != 0)
            return refuseWith(linkRow(status, "Failed to get Lane Information"), status);
        if (link_config::laneGroupOf(lanes, first, second, &group) != 0)
            return refuseWith(linkRow(-1, "Invalid connector index specified"), -1);
    }

    Change change;
    change.cached = false;
    auto text = std::make_shared<std::string>();
    const auto id = static_cast<uint8_t>(configId);
    change.write = [this, group, id, text] { return processLinkConfig(group, id, *text); };
    change.report = [this, linkRow, text](int rc) {
        if (rc == ZR_STATUS_REBOOT_REQUIRED) {
            showMade(linkRow(0, *text), false);
            statusText = "System reboot required";
            return 0;
        }
        // A configuration that is in force already needs no row.
        if (rc != 0)
            failureRows.Insert(linkRow(rc, getfwerrordescription(rc)));
        return rc;
    };
    plan(std::move(change));
}
