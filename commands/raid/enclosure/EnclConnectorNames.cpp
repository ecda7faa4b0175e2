// The connector text of an enclosure: the controller connectors through which
// it is cabled with the number of PHYs (or PCIe lanes) that reach it, two
// paths joined, or "Internal" when it reaches the controller through none.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/DebugLog.h"
#include "commands/raid/enclosure/ShowEncInfoCp.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrSasTopology.h"

namespace {

constexpr uint8_t kFree = 0xFF;
constexpr uint8_t kPcieSubType = 7;

bool oemMode() { return commandSettings().ctrlMode3; }

// Records a connector index in the first place that holds it or is free;
// an index the controller does not have is dropped.
void noteConnector(std::vector<uint8_t>& places, size_t& used, uint8_t connector)
{
    if (connector >= places.size()) {
        debugLog(4, "ShowEncInfoCp::getConnameAndPhyInfo connector index %d beyond the %zu connectors",
                 connector, places.size());
        return;
    }
    for (size_t j = 0; j < places.size(); ++j) {
        if (places[j] == connector)
            return;
        if (places[j] == kFree) {
            places[j] = connector;
            ++used;
            return;
        }
    }
}

}  // namespace

void ShowEncInfoCp::getEnclConnectorText(uint16_t deviceId, uint8_t subType, uint16_t partner,
                                         std::string& out, RaidManager* manager)
{
    debugLog(3, "Entering ShowEncInfoCp::getEnclConnectorText");
    std::string own;
    std::string other;
    getConnectorname(deviceId, subType, own, manager);
    // No partner has no record to read.
    if (partner != ZR_DEVICE_ID_NONE)
        getConnectorname(partner, subType, other, manager);
    if (isEnclDeviceInMultiPath(deviceId, manager))
        joinConnectorNames(own, other, out);
    else
        out = own;
}

void ShowEncInfoCp::getConnectorname(uint16_t deviceId, uint8_t subType, std::string& out,
                                     RaidManager* manager)
{
    debugLog(3, "Entering ShowEncInfoCp::getConnectorname");
    Adapter* adapter = nullptr;
    const _ZR_PD_INFO* info = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter || enclInfo(deviceId, manager, &info) != 0)
        return;
    uint8_t more8 = 0;
    uint8_t more16 = 0;
    if (adapter->moreThan8Phys(&more8) != 0)
        more8 = 0;
    if (adapter->moreThan16Phys(&more16) != 0)
        more16 = 0;
    std::string text[2];
    bool looked[2] = {false, false};
    for (int path = 0; path < 2 && (more8 || more16); ++path) {
        if (info->pathSasAddr[path] == 0)
            continue;
        uint8_t port = more16 ? info->connectedPortNumber[path]
                              : static_cast<uint8_t>(info->connectedPortBitmap >> (4 * path) & 0x0F);
        getConnameAndPhyInfo(port, subType, text[path], manager);
        looked[path] = true;
    }
    if (looked[0] && looked[1])
        joinConnectorNames(text[0], text[1], out);
    else if (looked[0])
        out = text[0];
    else if (looked[1])
        out = text[1];
    else if (!oemMode())
        out = "Internal";
}

void ShowEncInfoCp::getConnameAndPhyInfo(uint8_t port, uint8_t subType, std::string& out,
                                         RaidManager* manager)
{
    debugLog(3, "Entering ShowEncInfoCp::getConnameAndPhyInfo");
    Adapter* adapter = nullptr;
    uint32_t phyCount = 0;
    uint8_t connectorCount = 0;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter || adapter->getPhyCount(&phyCount) != 0 ||
        adapter->getConnectorCount(&connectorCount) != 0)
        return;
    std::vector<uint8_t> places(connectorCount, kFree);
    size_t used = 0;
    int width = 0;
    if (subType == kPcieSubType) {
        auto lanes = std::make_unique<ZR_PCIE_LANE_CONNECTIONS>();
        std::memset(lanes.get(), 0, sizeof *lanes);
        if (adapter->getAllLaneConnectionInfo(lanes.get()) == 0) {
            uint32_t count = std::min<uint32_t>(lanes->count, ZR_MAX_LANES);
            for (uint32_t k = 0; k < count; ++k) {
                uint8_t link = lanes->lanes[k].link;
                if ((link & 0x80) && (link >> 1 & 0x3F) == port) {
                    ++width;
                    noteConnector(places, used, lanes->lanes[k].connectorIndex);
                }
            }
        }
    } else {
        if (phyCount > kMaxControllerPhys) {
            debugLog(4, "ShowEncInfoCp::getConnameAndPhyInfo %u PHYs, only %zu are read", phyCount,
                     kMaxControllerPhys);
            phyCount = kMaxControllerPhys;
        }
        for (uint32_t l = 0; l < phyCount; ++l) {
            uint64_t address = 0;
            uint32_t phyPort = 0;
            uint8_t connector = kFree;
            if (adapter->getSASAddress(l, &address) != 0 || address == 0 ||
                adapter->getSASPortNumber(l, &phyPort) != 0 || phyPort != port)
                continue;
            uint32_t valid = 0;
            adapter->getSASPortNumberValid(l, &valid);
            ++width;
            if (adapter->getConnectorIndex(l, &connector) == 0)
                noteConnector(places, used, connector);
        }
    }
    std::sort(places.begin(), places.begin() + static_cast<long>(used));
    const bool oem = oemMode();
    for (size_t j = 0; j < used; ++j) {
        std::string* name = nullptr;
        if (adapter->getConnectorName(places[j], &name) != 0 || !name) {
            delete name;
            continue;
        }
        char text[64];
        if (j == 0 && (used > 1 || oem))
            std::snprintf(text, sizeof text, "%s ", name->c_str());
        else if (j == 0)
            std::snprintf(text, sizeof text, "%s x%d", name->c_str(), width);
        else if (oem)
            std::snprintf(text, sizeof text, "& %s ", name->c_str());
        else
            std::snprintf(text, sizeof text, "& %s x%d", name->c_str(), width);
        delete name;
        if (j == 0)
            out = text;
        else
            out += text;
    }
}

int ShowEncInfoCp::parseConnectorNumbers(const char* text, int* first, int* second)
{
    *first = -1;
    *second = -1;
    const char* p = text;
    int numbers[2] = {-1, -1};
    for (int& n : numbers) {
        while (*p && !std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        if (!*p)
            return 1;
        long value = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            value = std::min<long>(value * 10 + (*p - '0'), 0x7FFFFFFF);
            ++p;
        }
        n = static_cast<int>(value);
    }
    if (*p || numbers[0] == numbers[1])
        return 1;
    *first = numbers[0];
    *second = numbers[1];
    return 0;
}

int ShowEncInfoCp::joinConnectorNames(const std::string& first, const std::string& second, std::string& out)
{
    int na = -1;
    int nb = -1;
    int unused = -1;
    parseConnectorNumbers(first.c_str(), &na, &unused);
    parseConnectorNumbers(second.c_str(), &nb, &unused);
    if (na == -1 || nb == -1) {
        if (first.empty() || second.empty()) {
            if (!first.empty() || !second.empty())
                out = first.empty() ? second : first;
            return 0;
        }
        bool inOrder = std::strcmp(first.c_str(), second.c_str()) <= 0;
        out = inOrder ? first + " & " + second : second + " & " + first;
        return 0;
    }
    out = na <= nb ? first + " & " + second : second + " & " + first;
    return 0;
}

bool ShowEncInfoCp::isEnclDeviceInMultiPath(uint16_t deviceId, RaidManager* manager)
{
    debugLog(3, "Entering ShowEncInfoCp::isEnclDeviceInMultiPath");
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return false;
    uint8_t enumeration = 0;
    uint8_t partnerIds = 0;
    if (adapter->isEnclEnumSupported(&enumeration) != 0 ||
        adapter->isEnclPartnerDevIdSupported(&partnerIds) != 0 || !enumeration || !partnerIds)
        return false;
    const _ZR_PD_INFO* info = nullptr;
    if (enclInfo(deviceId, manager, &info) != 0)
        return false;
    return info->enclPartnerDevId != ZR_DEVICE_ID_NONE ||
           (info->connectorIndex[ZR_PD_PATH_0] != 0xFF && info->connectorIndex[ZR_PD_PATH_1] != 0xFF);
}
