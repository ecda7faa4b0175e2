// Where a drive sits: its enclosure's position, connector index, connector
// name and location, the enclosure's partner, and the copyback partner. An
// enclosure is a device of its own, whose record names itself as enclosure;
// a drive asks its enclosure's device.
#include <string>

#include "base/DebugLog.h"
#include "mfi/PdDataMfi.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrPdInfo.h"

namespace {

// Enclosure records that name each other would otherwise send the queries
// round for ever.
constexpr int kMaxEnclosureHops = 4;
thread_local int enclosureHops = 0;

struct Hop {
    Hop() { ++enclosureHops; }
    ~Hop() { --enclosureHops; }
    bool tooFar() const { return enclosureHops > kMaxEnclosureHops; }
};

// The connector index of the enclosure's own device: its first active path
// that names a connector; index is left when none does.
void ownConnectorIndex(const _ZR_PD_INFO& info, uint8_t* index)
{
    for (int i = 0; i < 2 && i < info.pathCount; ++i)
        if ((info.pathFlags >> i & 1) == 0 && info.connectorIndex[i] != ZR_CONNECTOR_NONE) {
            *index = info.connectorIndex[i];
            return;
        }
}

bool enumerationSupported(Adapter* adapter)
{
    uint8_t supported = 0;
    return adapter->isEnclEnumSupported(&supported) == 0 && supported == 1;
}

}  // namespace

RaidManager* PdDataMfi::enclosureQueryModel(uint8_t skipCheck)
{
    if (skipCheck != 1 && !isPdInEnclosure())
        return nullptr;
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!manager || getAdapter(&adapter) != 0 || !enumerationSupported(adapter) || getZrPdInfo() != 0)
        return nullptr;
    return manager;
}

int PdDataMfi::getEnclosurePosition(uint8_t* position, uint8_t skipCheck)
{
    RaidManager* manager = enclosureQueryModel(skipCheck);
    if (!manager)
        return -1;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getEnclosurePosition) encID=%d pos=%d", pdInfo->deviceId,
             pdInfo->enclDeviceId, pdInfo->enclPosition);
    if (pdInfo->enclDeviceId == pdInfo->deviceId) {
        *position = pdInfo->enclPosition;
        return 0;
    }
    Hop hop;
    PhysicalDevice* enclosure = hop.tooFar() ? nullptr : manager->getPd(pdInfo->enclDeviceId);
    return enclosure && enclosure->getEnclosurePosition(position, skipCheck) == 0 ? 0 : -1;
}

int PdDataMfi::getEnclosureConnectorIndex(uint8_t* index, uint8_t skipCheck)
{
    RaidManager* manager = enclosureQueryModel(skipCheck);
    if (!manager)
        return -1;
    if (pdInfo->enclDeviceId == pdInfo->deviceId) {
        ownConnectorIndex(*pdInfo, index);
    } else {
        Hop hop;
        PhysicalDevice* enclosure = hop.tooFar() ? nullptr : manager->getPd(pdInfo->enclDeviceId);
        if (!enclosure || enclosure->getEnclosureConnectorIndex(index, skipCheck) != 0)
            return -1;
    }
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getEnclosureConnectorIndex) encID=%d pos=%d", pdInfo->deviceId,
             pdInfo->enclDeviceId, *index);
    return 0;
}

int PdDataMfi::getEnclosureConnectorName(std::string** name, uint8_t skipCheck)
{
    uint8_t index = ZR_CONNECTOR_NONE;
    if (getEnclosureConnectorIndex(&index, skipCheck) != 0)
        return -1;
    Adapter* adapter = nullptr;
    if (getAdapter(&adapter) != 0)
        return -1;
    if (index == ZR_CONNECTOR_NONE) {
        // A multipath enclosure: the drive's own connector, else the first.
        uint8_t partnerIds = 0;
        if (adapter->isEnclPartnerDevIdSupported(&partnerIds) != 0)
            return -1;
        index = 0;
        if (partnerIds) {
            index = pdInfo->connectorIndex[ZR_PD_PATH_0];
            if (index == ZR_CONNECTOR_NONE)
                index = pdInfo->connectorIndex[ZR_PD_PATH_1];
            if (index == ZR_CONNECTOR_NONE)
                index = 0;
        }
    }
    if (adapter->getConnectorName(index, name) != 0)
        return -1;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getEnclosureConnectorName) connName=%s", pdInfo->deviceId,
             *name ? (*name)->c_str() : "");
    return 0;
}

int PdDataMfi::getEnclosureConnectorLocation(uint8_t* location)
{
    debugLog(3, "Drive deviceID=%d (PdDataMfi::getEnclosureConnectorLocation)", loggedId());
    uint8_t index = ZR_CONNECTOR_NONE;
    if (getEnclosureConnectorIndex(&index, 0) != 0)
        return -1;
    Adapter* adapter = nullptr;
    if (getAdapter(&adapter) != 0)
        return -1;
    return adapter->getConnectorLocation(index, location) == 0 ? 0 : -1;
}

bool PdDataMfi::isPdInEnclosure()
{
    if (getZrPdInfo() != 0)
        return false;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::isPdInEnclosure) value=%d", pdInfo->deviceId,
             pdInfo->enclDeviceId);
    if (pdInfo->enclDeviceId == ZR_DEVICE_ID_NONE)
        return false;
    if (pdInfo->enclDeviceId == pdInfo->deviceId)
        return true;
    // Whatever cannot be asked leaves the drive in its enclosure.
    Adapter* adapter = nullptr;
    RaidManager* manager = RaidManager::getInstance(controller);
    if (getAdapter(&adapter) != 0 || !enumerationSupported(adapter) || !manager)
        return true;
    Hop hop;
    PhysicalDevice* enclosure = hop.tooFar() ? nullptr : manager->getPd(pdInfo->enclDeviceId);
    uint8_t index = ZR_CONNECTOR_NONE;
    uint8_t count = 0;
    if (!enclosure || enclosure->getEnclosureConnectorIndex(&index, 0) != 0 ||
        adapter->getConnectorCount(&count) != 0)
        return true;
    return index < count;
}

int PdDataMfi::getEnclPartnerDevId(uint16_t* deviceId)
{
    Adapter* adapter = nullptr;
    uint8_t supported = 0;
    if (!RaidManager::getInstance(controller) || getAdapter(&adapter) != 0 ||
        adapter->isEnclPartnerDevIdSupported(&supported) != 0 || !supported)
        return -1;
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    debugLog(
        4, "Drive deviceID=%d (PdDataMfi::getEnclPartnerDevId) enclPartnerDevID=%d PartnerDevIdsupported=%d",
        pdInfo->deviceId, pdInfo->enclPartnerDevId, supported);
    *deviceId = pdInfo->enclPartnerDevId;
    return 0;
}

int PdDataMfi::getCpyBkPartnerPD(PhysicalDevice** partner)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    RaidManager* manager = RaidManager::getInstance(controller);
    if (!manager)
        return -1;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getCpyBkPartnerPD) value=%d", pdInfo->deviceId,
             pdInfo->copyBackPartnerId);
    if (pdInfo->copyBackPartnerId == 0xFFFF)
        return -1;
    *partner = manager->getPd(pdInfo->copyBackPartnerId);
    return 0;
}
