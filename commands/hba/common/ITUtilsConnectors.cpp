// The names of the adapter connectors a drive behind an HBA is attached
// through: the connector, PHY and lane tables, and the rules that split,
// order and join names and add the link width.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrSasTopology.h"

using namespace it_request;

namespace {

constexpr uint8_t kDirection = 2;
constexpr unsigned kMaxConnectors = ZR_MAX_CONNECTORS;
constexpr size_t kPathText = 50;
constexpr uint8_t kNone = 0xFF;

// Every drive's connector name reads the tables, each time anew in the
// library: the processor's first successful reads serve the rest.
CommandAnswers<std::vector<uint8_t>> tableAnswers;

int readTable(uint8_t kind, uint32_t ctrlId, uint8_t** table, uint32_t opcode, uint32_t size,
              const char* name)
{
    debugLog(4, "ITUtils::%s Entering", name);
    auto buffer = std::make_unique<uint8_t[]>(size);
    std::memset(buffer.get(), 0, size);
    const std::vector<uint8_t>* kept = tableAnswers.find(kind, ctrlId, opcode);
    if (kept && kept->size() == size) {
        std::memcpy(buffer.get(), kept->data(), size);
    } else {
        debugLog(4, "ITUtils::%s - Sending request to HL", name);
        int rc = sendDescriptor(kind, ctrlId, opcode, kDirection, buffer.get(), size, 0);
        debugLog(4, "ITUtils::%s - HL returned:%d", name, rc);
        if (rc != 0)
            return rc;
        tableAnswers.keep(kind, ctrlId, opcode, std::vector<uint8_t>(buffer.get(), buffer.get() + size));
    }
    if (table)
        *table = buffer.release();
    return 0;
}

// Only the low byte of a connector count is used.
uint8_t connectorCount(const ZR_SAS_CONNECTORS& table) { return static_cast<uint8_t>(table.count); }

// Keeps index in the first free of the first n places unless it is there.
void remember(uint8_t* places, unsigned n, uint8_t index)
{
    unsigned p = 0;
    for (; p < n && p < kMaxConnectors; ++p)
        if (places[p] == index || places[p] == kNone)
            break;
    if (p < kMaxConnectors && p < n && places[p] == kNone && index != kNone)
        places[p] = index;
}

void append(char* out, size_t size, const std::string& text)
{
    size_t used = strnlen(out, size);
    if (used + 1 >= size)
        return;
    std::snprintf(out + used, size - used, "%s", text.c_str());
}

}  // namespace

void it_request::forgetConnectorTables() { tableAnswers.clear(); }

int ITUtils::getConnectors(uint8_t kind, uint32_t ctrlId, uint8_t** table)
{
    return readTable(kind, ctrlId, table, ZR_DCMD_SAS_CONFIG_GET_CONNECTORS, kConnectorTableSize,
                     "getConnectors");
}

int ITUtils::getSASPhyConnections(uint8_t kind, uint32_t ctrlId, uint8_t** table)
{
    return readTable(kind, ctrlId, table, ZR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS, kPhyTableSize,
                     "getSASPhyConnections");
}

int ITUtils::getPCIELaneConnections(uint8_t kind, uint32_t ctrlId, uint8_t** table)
{
    return readTable(kind, ctrlId, table, ZR_DCMD_PCIE_GET_LANE_CONNECTIONS, kLaneTableSize,
                     "getPCIELaneConnections");
}

int ITUtils::getConnectorCount(uint8_t kind, uint32_t ctrlId, uint32_t* count)
{
    uint8_t* table = nullptr;
    int rc = getConnectors(kind, ctrlId, &table);
    if (rc == 0 && count)
        *count = connectorCount(get<ZR_SAS_CONNECTORS>(table));
    delete[] table;
    return rc;
}

int ITUtils::getConnectorNameStr(uint8_t kind, uint32_t ctrlId, uint8_t index, std::string* name)
{
    uint8_t* table = nullptr;
    int rc = getConnectors(kind, ctrlId, &table);
    if (rc != 0)
        return rc;
    std::unique_ptr<uint8_t[]> owned(table);
    const auto connectors = get<ZR_SAS_CONNECTORS>(table);
    // The table holds eight entries whatever its count says.
    if (index >= connectorCount(connectors) || index >= kMaxConnectors)
        return -1;
    const ZR_SAS_CONNECTOR& connector = connectors.connectors[index];
    if (name)
        *name = printableText(connector.name, sizeof connector.name);
    return 0;
}

int ITUtils::getNVMeMaxWidth(uint8_t code)
{
    switch (code) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    case 4:
        return 8;
    default:
        return 0;
    }
}

int ITUtils::splitConnectorName(const char* name, int* first, int* second)
{
    int a = -1;
    int b = -1;
    const char* p = name ? name : "";
    auto number = [&p](int* out) {
        while (*p && !std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return;
        long v = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            v = std::min(v * 10 + (*p - '0'), 1000000L);
            ++p;
        }
        *out = static_cast<int>(v);
    };
    number(&a);
    number(&b);
    const bool splits = *p == '\0' && a >= 0 && b >= 0 && a != b;
    if (first)
        *first = splits ? a : -1;
    if (second)
        *second = b;
    return splits ? 0 : 1;
}

int ITUtils::sortConnectorName(const char* name1, const char* name2, char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return 0;
    const char* one = name1 ? name1 : "";
    const char* two = name2 ? name2 : "";
    int first1 = -1;
    int first2 = -1;
    int unused = -1;
    splitConnectorName(one, &first1, &unused);
    splitConnectorName(two, &first2, &unused);
    if (first1 >= 0 && first2 >= 0) {
        const bool swap = first2 < first1;
        std::snprintf(out, outSize, "%s & %s", swap ? two : one, swap ? one : two);
    } else if (*one && *two) {
        const bool swap = std::strcmp(two, one) < 0;
        std::snprintf(out, outSize, "%s & %s", swap ? two : one, swap ? one : two);
    } else if (*one || *two) {
        std::snprintf(out, outSize, "%s", *one ? one : two);
    }
    return 0;
}

int ITUtils::getConnectorName(uint8_t kind, uint32_t ctrlId, uint8_t port, char* out, size_t outSize,
                              uint8_t noWidth, const uint8_t* ctrlInfo, const _ZR_PD_INFO& drive)
{
    debugLog(3, "ITUtils::getConnectorName Entering");
    const uint8_t type = drive.intfTypeEx;
    debugLog(3, "ITUtils::getConnectorName - DeviceId:%d connectedPortNumbers:0x%02X interface:%d",
             drive.deviceId, port, type);
    uint8_t* connectors = nullptr;
    int rc = getConnectors(kind, ctrlId, &connectors);
    if (rc != 0)
        return rc;
    std::unique_ptr<uint8_t[]> ownedConnectors(connectors);
    const unsigned n = std::min<unsigned>(connectorCount(get<ZR_SAS_CONNECTORS>(connectors)), kMaxConnectors);
    uint8_t places[kMaxConnectors];
    std::memset(places, kNone, sizeof places);
    unsigned matched = 0;
    if (type == INTF_TYPE_NVME) {
        uint8_t* lanes = nullptr;
        if (getPCIELaneConnections(kind, ctrlId, &lanes) == 0) {
            std::unique_ptr<uint8_t[]> owned(lanes);
            const auto table = get<ZR_PCIE_LANE_CONNECTIONS>(lanes);
            const unsigned count = std::min(table.count, uint32_t{ZR_MAX_LANES});
            for (unsigned l = 0; l < count; ++l) {
                const ZR_PCIE_LANE_CONNECTION& lane = table.lanes[l];
                const bool valid = (lane.link & 0x80) != 0;
                if (!valid || (lane.link >> 1 & 0x3F) != port)
                    continue;
                ++matched;
                remember(places, n, lane.connectorIndex);
            }
        }
    } else {
        uint8_t* phys = nullptr;
        rc = getSASPhyConnections(kind, ctrlId, &phys);
        if (rc != 0)
            return rc;
        std::unique_ptr<uint8_t[]> owned(phys);
        const auto table = get<ZR_SAS_PHY_CONNECTIONS>(phys);
        const unsigned count = std::min(table.count, uint32_t{ZR_MAX_PHYS});
        for (unsigned p = 0; p < count; ++p) {
            const ZR_SAS_PHY_CONNECTION& phy = table.phys[p];
            const bool valid = (phy.info >> 17 & 1) != 0;
            const unsigned portNumber = phy.info >> 11 & 0x3F;
            if (!valid || portNumber != port)
                continue;
            ++matched;
            remember(places, n, phy.connectorIndex);
        }
    }
    unsigned stored = 0;
    while (stored < kMaxConnectors && places[stored] != kNone)
        ++stored;
    std::sort(places, places + stored);
    for (unsigned i = 0; i < stored; ++i) {
        std::string name;
        if (getConnectorNameStr(kind, ctrlId, places[i], &name) != 0)
            continue;
        if (out[0] == '\0')
            append(out, outSize, name + " ");
        else if (std::strncmp(out, name.c_str(), name.size()) != 0)
            append(out, outSize, "& " + name + " ");
    }
    const bool nvmeWidths = ctrlInfo && testFlag(ctrlInfo, zr_ctrl_info::nvmeWidths);
    if (type == INTF_TYPE_NVME && nvmeWidths) {
        const uint8_t width = drive.nvmeMaxWidth >> 4;
        if (width != 0)
            append(out, outSize, "x" + std::to_string(getNVMeMaxWidth(width)));
    } else if (noWidth != 1 && matched != 0) {
        append(out, outSize, "x" + std::to_string(matched));
    }
    debugLog(3, "ITUtils::getConnectorName - Drive deviceID=%d connname=%s exiting", drive.deviceId, out);
    return 0;
}

int ITUtils::getPDConnectorName(Controller* controller, char* out, size_t outSize, const uint8_t* ctrlInfo,
                                const _ZR_PD_INFO& drive)
{
    char path[2][kPathText] = {};
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    getKindAndCtrlId(controller, &kind, &ctrlId);
    debugLog(3, "ITUtils::getPDConnectorName - Drive DevId:%d enclosure DevId:%d", drive.deviceId,
             drive.enclDeviceId);
    ExtEnclEntry* list = nullptr;
    uint32_t count = 0;
    if (GetCLIEnclListFunc(kind, ctrlId, &list, &count, 0) != 0) {
        debugLog(3, "ITUtils::getPDConnectorName - GetCLIEnclListFunc - Failed to get enclosure list.");
        return -1;
    }
    std::unique_ptr<ExtEnclEntry[]> owned(list);
    if (count == 0) {
        debugLog(3, "ITUtils::getPDConnectorName - GetCLIEnclListFunc - Enclosure count is 0. Exiting.");
        return -1;
    }
    uint8_t noWidth = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ExtEnclEntry& e = list[i];
        if (e.deviceId != drive.enclDeviceId)
            continue;
        debugLog(3, "ITUtils::getPDConnectorName - Enclosure match found!");
        const bool indexed =
            drive.connectorIndex[ZR_PD_PATH_0] != kNone || drive.connectorIndex[ZR_PD_PATH_1] != kNone;
        noWidth = e.type != 3 && e.subType != 5 && e.subType != 6 && indexed ? 1 : 0;
        break;
    }
    uint8_t ports[2] = {};
    bool named = true;
    if (ctrlInfo && testFlag(ctrlInfo, zr_ctrl_info::morePorts)) {
        ports[ZR_PD_PATH_0] = drive.connectedPortNumber[ZR_PD_PATH_0];
        ports[ZR_PD_PATH_1] = drive.connectedPortNumber[ZR_PD_PATH_1];
    } else if (ctrlInfo && testFlag(ctrlInfo, zr_ctrl_info::moreThan8Phys)) {
        ports[ZR_PD_PATH_0] = drive.connectedPortBitmap & 0x0F;
        ports[ZR_PD_PATH_1] = drive.connectedPortBitmap >> 4;
    } else {
        named = false;
    }
    bool has[2] = {false, false};
    for (int p = 0; named && p < 2; ++p) {
        if (drive.pathSasAddr[p] == 0)
            continue;
        has[p] = true;
        getConnectorName(kind, ctrlId, ports[p], path[p], sizeof path[p], noWidth, ctrlInfo, drive);
    }
    if (out && outSize) {
        if (has[0] && has[1])
            sortConnectorName(path[0], path[1], out, outSize);
        else if (has[0] || has[1])
            std::snprintf(out, outSize, "%s", has[0] ? path[0] : path[1]);
    }
    debugLog(3, "ITUtils::getPDConnectorName Drive deviceID=%d connName=%s", drive.deviceId, out ? out : "");
    return 0;
}
