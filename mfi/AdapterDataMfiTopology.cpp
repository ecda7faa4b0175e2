// How the controller's back end is wired: connectors, PHYs and PCIe lanes,
// from records fetched once (the lane table on every call), and the
// capability bits the drive data asks about.
#include <cstring>
#include <string>

#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/DcmdRequest.h"
#include "records/mfi/ZrAutoConfig.h"
#include "records/mfi/ZrCtrlInfoFields.h"

// The command goes out on each call and nothing is kept. behaviour is written only on a return of
// 0, so test the code before reading it.
int AdapterDataMfi::getAutoPDCache(uint8_t* behaviour)
{
    debugLog(3, "Entering AdapterDataMfi::getAutoPDCache");
    ZR_AUTO_CONFIG_PARAMS record{};
    int rc = sendDcmd(controller, ZR_DCMD_CFG_AUTO_CONFIG, DcmdMailbox::zero(), &record, sizeof record,
                      sizeof record);
    // The low byte of the behaviour code.
    if (rc == 0)
        *behaviour = static_cast<uint8_t>(record.behaviour);
    debugLog(3, "Exiting AdapterDataMfi::getAutoPDCache retCode = %d", rc);
    return rc;
}

// The connector getters below start here and go on only after a return of 0, because they
// dereference sasConnectors without a test of their own.
int AdapterDataMfi::getConnectors()
{
    return fetchRecord(controller, "getConnectors", sasConnectors, ZR_DCMD_SAS_CONFIG_GET_CONNECTORS);
}

int AdapterDataMfi::getAllPhyConnections()
{
    return fetchRecord(controller, "getAllPhyConnections", phyConnections,
                       ZR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS);
}

int AdapterDataMfi::getConnectorCount(uint8_t* count)
{
    debugLog(3, "Entering AdapterDataMfi::getConnectorCount");
    int rc = getConnectors();
    if (rc != 0)
        return rc;
    *count = static_cast<uint8_t>(sasConnectors->count);
    debugLog(3, "Exiting AdapterDataMfi::getConnectorCount");
    return 0;
}

int AdapterDataMfi::getConnectorLocation(uint8_t index, uint8_t* location)
{
    debugLog(3, "Entering AdapterDataMfi::getConnectorLocation");
    int rc = getConnectors();
    if (rc != 0)
        return rc;
    // The limit is the capacity of the connector array, tested after the fetch, so a failed
    // command's own code is returned ahead of -1. On either failure location keeps its old value.
    if (index >= ZR_MAX_CONNECTORS)
        return -1;
    *location = sasConnectors->connectors[index].location;
    debugLog(3, "Exiting AdapterDataMfi::getConnectorLocation");
    return 0;
}

// On success the caller receives a new string and must delete it. An index out of range sets the
// pointer to null, while a failed fetch returns before the pointer is written.
int AdapterDataMfi::getConnectorName(uint8_t index, std::string** name)
{
    debugLog(3, "Entering AdapterDataMfi::getConnectorName");
    int rc = getConnectors();
    if (rc != 0)
        return rc;
    if (index >= ZR_MAX_CONNECTORS) {
        *name = nullptr;
        return -1;
    }
    const char* text = sasConnectors->connectors[index].name;
    *name = new std::string(printableText(text, sizeof sasConnectors->connectors[index].name));
    debugLog(3, "Exiting AdapterDataMfi::getConnectorName");
    return 0;
}

int AdapterDataMfi::getConnectorsValue(ZR_SAS_CONNECTORS* connectors)
{
    debugLog(3, "Entering AdapterDataMfi::getConnectorsValue");
    int rc = getConnectors();
    if (rc != 0)
        return rc;
    // The caller gets its own copy, so changing it leaves the held record, which the other getters
    // read, as it was.
    std::memcpy(connectors, sasConnectors.get(), sizeof *connectors);
    debugLog(3, "Exiting AdapterDataMfi::getConnectorsValue");
    return 0;
}

int AdapterDataMfi::getPhyCount(uint32_t* count)
{
    debugLog(3, "Entering AdapterDataMfi::getPhyCount");
    int rc = getAllPhyConnections();
    if (rc != 0)
        return rc;
    *count = phyConnections->count;
    debugLog(3, "Exiting AdapterDataMfi::getPhyCount");
    return 0;
}

// A PHY the table does not describe is refused rather than read as zeros.
int AdapterDataMfi::phyEntry(const char* name, uint32_t index, const ZR_SAS_PHY_CONNECTION** entry)
{
    // name is the calling method's, so the log shows the public getter rather than this shared
    // helper.
    debugLog(3, "Entering AdapterDataMfi::%s", name);
    int rc = getAllPhyConnections();
    if (rc != 0)
        return rc;
    // Both limits are needed: count comes from the controller and could exceed the array, while
    // entries past count describe no PHY. With a count of 8, index 7 passes and index 8 gives -1.
    // The entry handed out points into phyConnections, so the caller must not free it or use it
    // after that table is gone.
    if (index >= ZR_MAX_PHYS || index >= phyConnections->count) {
        debugLog(3, "Exiting AdapterDataMfi::%s for PHY %u of %u", name, index, phyConnections->count);
        return -1;
    }
    *entry = &phyConnections->phys[index];
    debugLog(3, "Exiting AdapterDataMfi::%s", name);
    return 0;
}

// entry must have room for a whole ZR_SAS_PHY_CONNECTION, which its byte pointer type does not
// show; it is written only on success.
int AdapterDataMfi::getPhyConnection(uint8_t* entry, uint8_t index)
{
    const ZR_SAS_PHY_CONNECTION* phy = nullptr;
    int rc = phyEntry("getPhyConnection", index, &phy);
    if (rc == 0)
        std::memcpy(entry, phy, sizeof *phy);
    return rc;
}

int AdapterDataMfi::getSASAddress(uint32_t index, uint64_t* address)
{
    const ZR_SAS_PHY_CONNECTION* phy = nullptr;
    int rc = phyEntry("getSASAddress", index, &phy);
    if (rc == 0)
        std::memcpy(address, &phy->sasAddress, sizeof *address);
    return rc;
}

// One field of a PHY entry: info is its 32-bit word, phy the entry.
#define PHY_FIELD(op, T, expr)                       \
    int AdapterDataMfi::op(uint32_t index, T* out)   \
    {                                                \
        const ZR_SAS_PHY_CONNECTION* phy = nullptr;  \
        int rc = phyEntry(#op, index, &phy);         \
        if (rc != 0)                                 \
            return rc;                               \
        [[maybe_unused]] uint32_t info = 0;          \
        std::memcpy(&info, &phy->info, sizeof info); \
        *out = static_cast<T>(expr);                 \
        return 0;                                    \
    }
// Each use below defines a getter that writes out only after phyEntry accepts the index. The last
// two read the same byte: a connectorIndex of 0xFF yields 255 from getConnectorIndex and 1 from
// isPhyDisable, while 3 yields 3 and 0.
PHY_FIELD(getSASPortNumber, uint32_t, zrPhyPortNumber(info))
PHY_FIELD(getSASPortNumberValid, uint32_t, zrPhyPortValid(info))
PHY_FIELD(getLinkSpeed, uint32_t, zrPhyLinkSpeed(info))
PHY_FIELD(getConnectorIndex, uint8_t, phy->connectorIndex)
PHY_FIELD(isPhyDisable, uint8_t, phy->connectorIndex == 0xFF ? 1 : 0)
#undef PHY_FIELD

int AdapterDataMfi::getAllLaneConnectionInfo(ZR_PCIE_LANE_CONNECTIONS* lanes)
{
    debugLog(3, "Entering AdapterDataMfi::getAllLaneConnectionInfo");
    if (!lanes)
        return -1;
    int rc = sendDcmd(controller, ZR_DCMD_PCIE_GET_LANE_CONNECTIONS, DcmdMailbox::zero(), lanes,
                      sizeof *lanes, sizeof *lanes);
    debugLog(3, "Exiting AdapterDataMfi::getAllLaneConnectionInfo retCode = %d", rc);
    return rc;
}

int AdapterDataMfi::getLaneConnectionInfo(uint8_t* entry, uint8_t lane)
{
    debugLog(3, "Entering AdapterDataMfi::getLaneConnectionInfo");
    // The table lives on the heap and is owned here, so the early return on a failed command
    // releases it too.
    auto table = std::make_unique<ZR_PCIE_LANE_CONNECTIONS>();
    std::memset(table.get(), 0, sizeof *table);
    int rc = getAllLaneConnectionInfo(table.get());
    if (rc != 0)
        return rc;
    // The reported count and the array's capacity both bound the read. With a count of 4, lanes 0
    // to 3 are copied and entry is written for no other lane.
    if (lane < table->count && lane < ZR_MAX_LANES)
        std::memcpy(entry, &table->lanes[lane], sizeof table->lanes[lane]);
    debugLog(3, "Exiting AdapterDataMfi::getLaneConnectionInfo");
    return 0;
}
