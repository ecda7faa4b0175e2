// The controller's back-end DCMDs: its connectors, PHYs and PCIe lanes, and
// its enclosure list in both forms.
#include <string>
#include <vector>

#include "records/mfi/ZrEnclList.h"
#include "records/mfi/ZrSasTopology.h"
#include "records/mfi/ZrStatus.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/devices/Expanders.h"
#include "sim/devices/SesPages.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/DeviceNames.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

using nlohmann::json;

// Each extended enclosure entry takes this many bytes.
constexpr uint32_t kExtEntryLength = 40;

// Resolves what a PHY faces, in a fixed order of precedence: an address written in the state wins,
// then one that expanderLink works out, then 0 for nothing attached. The attached PHY number
// starts as the state's value, or as the PHY's own index where it gives none, and expanderLink
// gets the same pointer, so it can replace it. phyConnections relies on the 0 to choose its
// default device type.
uint64_t attachedAddress(const json& controller, const json& phy, size_t index, uint8_t* attachedPhy)
{
    *attachedPhy = numberAt<uint8_t>(phy, "attachedPhy", index);
    if (phy.contains("sasAddress"))
        return numberAt(phy, "sasAddress");
    uint64_t address = 0;
    if (expanderLink(controller, phy, index, &address, attachedPhy))
        return address;
    return 0;
}

uint8_t driveCountOf(const json& controller, uint16_t enclosure)
{
    uint8_t n = 0;
    // A drive that names no enclosure reads as all ones here, which no 16-bit id can equal. A
    // default of 0 would count such drives into an enclosure whose id is 0.
    for (const json& d : listAt(controller, "drives"))
        if (numberAt(d, "enclosure", ~0ull) == enclosure)
            ++n;
    return n;
}

// One enclosure's values, gathered once for both list forms. fieldsOf fills it by position, so the
// member order must stay in step with the list there; swapping two uint8_t members would still
// compile and mix up the answers.
struct EnclosureFields {
    uint16_t deviceId, slots;
    uint8_t powerSupplies, fans, sensors, alarms, sims, fault, type, further, position, connector, subType;
    uint16_t drives;
};

EnclosureFields fieldsOf(const json& controller, const json& e, size_t index)
{
    uint16_t id = numberAt<uint16_t>(e, "deviceId");
    // Any state other than "OK" sets the fault byte, and an enclosure without a state counts as
    // OK. Positions default to the index plus one, so the first enclosure gets 1. The drive count
    // is not read from the enclosure but counted from the controller's drives by this id.
    return {id,
            numberAt<uint16_t>(e, "slots", 8),
            sesElementCount(e, "powerSupplies"),
            sesElementCount(e, "fans"),
            sesElementCount(e, "temperatureSensors"),
            sesElementCount(e, "alarms"),
            sesElementCount(e, "sims"),
            static_cast<uint8_t>(textAt(e, "state", "OK") != "OK" ? 1 : 0),
            static_cast<uint8_t>(namedCodeOrNumber(e, "type", kEnclosureTypeNames, 2, 0, 0xFF)),
            numberAt<uint8_t>(e, "further", 0),
            numberAt<uint8_t>(e, "position", index + 1),
            numberAt<uint8_t>(e, "connector", 0),
            numberAt<uint8_t>(e, "subType", 0),
            driveCountOf(controller, id)};
}

// The fields both list forms carry at the same width.
template <typename Entry>
void fillEntry(const EnclosureFields& f, Entry* e)
{
    e->deviceId = f.deviceId;
    e->powerSupplyCount = f.powerSupplies;
    e->fanCount = f.fans;
    e->temperatureSensorCount = f.sensors;
    e->alarmCount = f.alarms;
    e->simCount = f.sims;
    e->fault = f.fault;
    e->enclosureType = f.type;
    e->further = f.further;
    e->position = f.position;
    e->connectorIndex = f.connector;
}

uint32_t fixedList(const DcmdCall& call)
{
    ZR_ENCL_LIST list{};
    const json& enclosures = listAt(call.controller, "enclosures");
    // The fixed record has room for ZR_MAX_ENCLOSURES entries; enclosures after that are left out,
    // and the count covers only the entries filled.
    for (size_t i = 0; i < enclosures.size() && i < ZR_MAX_ENCLOSURES; ++i) {
        EnclosureFields f = fieldsOf(call.controller, enclosures[i], i);
        ZR_ENCL_ENTRY& e = list.entries[i];
        fillEntry(f, &e);
        // Slots and drives are narrowed to a byte in this form, while extendedList passes them on
        // as they are; that is why fillEntry leaves both to its callers.
        e.slotCount = static_cast<uint8_t>(f.slots);
        e.driveCount = static_cast<uint8_t>(f.drives);
        list.count = static_cast<uint32_t>(i + 1);
    }
    return answerWith(call, &list, sizeof list);
}

// The head (size, count) and one entry of 40 bytes per enclosure.
uint32_t extendedList(const DcmdCall& call)
{
    const json& enclosures = listAt(call.controller, "enclosures");
    // Sized by the number of enclosures, without the fixed list's limit. The zero fill matters:
    // any byte of a 40-byte step that the entry struct does not cover is answered as 0.
    std::vector<uint8_t> list(sizeof(ZR_EXT_ENCL_LIST_HEAD) + enclosures.size() * kExtEntryLength, 0);
    // The size field counts the entries without the head: two enclosures give size 80 and count 2,
    // none gives 0 and 0.
    ZR_EXT_ENCL_LIST_HEAD head{static_cast<uint32_t>(list.size() - sizeof head),
                               static_cast<uint32_t>(enclosures.size())};
    std::memcpy(list.data(), &head, sizeof head);
    for (size_t i = 0; i < enclosures.size(); ++i) {
        EnclosureFields f = fieldsOf(call.controller, enclosures[i], i);
        ZR_EXT_ENCL_ENTRY e{};
        e.length = kExtEntryLength;
        fillEntry(f, &e);
        e.slotCount = f.slots;
        e.subType = f.subType;
        e.driveCount = f.drives;
        std::memcpy(list.data() + sizeof head + i * kExtEntryLength, &e, sizeof e);
    }
    return answerWith(call, list.data(), list.size());
}

uint32_t sasConnectors(const DcmdCall& call)
{
    ZR_SAS_CONNECTORS c{};
    const json& connectors = listAt(call.controller, "connectors");
    const json& phys = listAt(call.controller, "phys");
    for (size_t i = 0; i < connectors.size() && i < ZR_MAX_CONNECTORS; ++i) {
        ZR_SAS_CONNECTOR& entry = c.connectors[i];
        entry.location = static_cast<uint8_t>(namedCodeOrNumber(
            connectors[i], "location", kConnectorLocationNames, ZR_CONNECTOR_LOCATION_INTERNAL, 0, 0xFF));
        copyText(entry.name, sizeof entry.name, textAt(connectors[i], "name"));
        // The state keeps the link on the PHY, so each connector's map is built by scanning the
        // PHYs. The map is one bit per PHY, low bit first in each byte: PHY 10 sets bit 2 of byte
        // 1, which is 0x04. A PHY without a connector reads as 0xFF rather than being taken for
        // connector 0.
        for (size_t p = 0; p < phys.size() && p < 16; ++p)
            if (numberAt(phys[p], "connector", 0xFF) == i)
                entry.phyMap[p / 8] |= static_cast<uint8_t>(1 << (p % 8));
        c.count = static_cast<uint32_t>(i + 1);
    }
    return answerWith(call, &c, sizeof c);
}

// Each PHY: the address and PHY of what it is attached to, its connector
// (0xFF: disabled), and the word of device type, protocols, port and link
// speeds.
uint32_t phyConnections(const DcmdCall& call)
{
    ZR_SAS_PHY_CONNECTIONS t{};
    const json& phys = listAt(call.controller, "phys");
    for (size_t i = 0; i < phys.size() && i < ZR_MAX_PHYS; ++i) {
        const json& phy = phys[i];
        ZR_SAS_PHY_CONNECTION& entry = t.phys[i];
        uint8_t attachedPhy = 0;
        uint64_t address = attachedAddress(call.controller, phy, i, &attachedPhy);
        bool disabled = phy.value("disabled", false);
        entry.sasAddress = address;
        entry.attachedPhy = attachedPhy;
        // Disabling a PHY hides its configured connector, and its port further down, but the
        // attached address is still answered.
        entry.connectorIndex = disabled ? 0xFF : numberAt<uint8_t>(phy, "connector", 0xFF);
        // Without a "device" key the type follows the address: an edge expander (2) when there is
        // one, none (0) otherwise.
        auto type = static_cast<uint32_t>(
            namedCodeOrNumber(phy, "device", kPhyDeviceNames, address ? 2 : 0, 0, 0xFF));
        uint32_t info = type;
        // The protocol bits depend on the type: an end device sets bits 3 and 8 for SATA or bit 9
        // otherwise, and expanders set bit 7.
        if (type == 1)
            info |= phy.value("sata", false) ? 1u << 3 | 1u << 8 : 1u << 9;
        else if (type >= 2)
            info |= 1u << 7;
        // The port number takes bits 11 to 16 and bit 17 marks it as present, so port 0 can be
        // told from no port.
        if (phy.contains("port") && !disabled)
            info |= static_cast<uint32_t>(numberAt<uint8_t>(phy, "port") & 0x3F) << 11 | 1u << 17;
        uint32_t maxSpeed = numberAt<uint32_t>(phy, "maxLinkSpeed", 8);
        info |= (maxSpeed & 0x3F) << 18;
        // Bits 18 to 23 hold the maximum speed, bits 24 to 31 the current one, which defaults to
        // the maximum, or to 0xFF when nothing is attached. A non-SATA end device on port 2 with
        // default speeds gives 0x08221201.
        info |= static_cast<uint32_t>(numberAt<uint8_t>(phy, "linkSpeed", type ? maxSpeed : 0xFF)) << 24;
        entry.info = info;
        t.count = static_cast<uint32_t>(i + 1);
    }
    return answerWith(call, &t, sizeof t);
}

// Each lane: the attached device's id, clock mode and type, its connector,
// speeds and the port it belongs to.
uint32_t laneConnections(const DcmdCall& call)
{
    ZR_PCIE_LANE_CONNECTIONS t{};
    const json& lanes = listAt(call.controller, "lanes");
    const bool extended = hasFlag(call.controller, "curSpeedNvme");
    for (size_t i = 0; i < lanes.size() && i < ZR_MAX_LANES; ++i) {
        const json& lane = lanes[i];
        ZR_PCIE_LANE_CONNECTION& entry = t.lanes[i];
        entry.wwid = numberAt(lane, "wwid", 0);
        entry.laneId = numberAt<uint16_t>(lane, "laneId", i);
        auto clock = static_cast<uint8_t>(namedCodeOrNumber(lane, "clock", kLaneClockNames, 1, 0, 0xFF));
        auto type = static_cast<uint8_t>(namedCodeOrNumber(lane, "device", kLaneDeviceNames, 3, 0, 0xFF));
        // The clock takes the low two bits and the type the four above: the defaults, clock 1 and
        // type 3, give 1 | 3 << 2 = 0x0D.
        entry.clockAndType = static_cast<uint8_t>((clock & 3) | (type & 0x0F) << 2);
        entry.connectorIndex = numberAt<uint8_t>(lane, "connector", 0);
        entry.supportedSpeeds = numberAt<uint8_t>(lane, "speeds", 0x0F);
        // Byte 14 is the current speed unless the controller reports the
        // maximum there and the current one after it.
        if (extended) {
            entry.maxSpeed = numberAt<uint8_t>(lane, "maxSpeed", 0x04);
            entry.currentSpeed = numberAt<uint8_t>(lane, "speed", 0x04);
        } else {
            entry.maxSpeed = numberAt<uint8_t>(lane, "speed", 0x04);
        }
        // Bit 0 is disabled, bits 1 to 6 the port and bit 7 says that a port is given: an enabled
        // lane on port 5 answers 0x8A.
        uint8_t link = lane.value("disabled", false) ? 1 : 0;
        if (lane.contains("port"))
            link |= static_cast<uint8_t>(0x80 | (numberAt(lane, "port") & 0x3F) << 1);
        entry.link = link;
        t.count = static_cast<uint32_t>(i + 1);
    }
    return answerWith(call, &t, sizeof t);
}

// Mailbox byte 0 the lane, byte 1 one speed bit of those it supports; the
// speed waits for the next restart.
uint32_t setLaneSpeed(const DcmdCall& call)
{
    json& lanes = call.controller["lanes"];
    unsigned n = call.mbox(0);
    // A controller without a lane list fails the array test and is answered like a lane number out
    // of range.
    if (!lanes.is_array() || n >= lanes.size() || n >= ZR_MAX_LANES)
        return ZR_STATUS_NO_SUCH_DEVICE;
    json& lane = lanes[n];
    unsigned speed = call.mbox(1);
    unsigned supported = numberAt<uint8_t>(lane, "speeds", 0x0F);
    // Exactly one bit may be set: 6 & 5 leaves 4, so 6 is refused, while 4 & 3 is 0 and 4 passes
    // if the lane supports it.
    if (speed == 0 || (speed & (speed - 1)) != 0 || !(supported & speed))
        return ZR_STATUS_INVALID_ARGUMENTS;
    // Kept apart from "speed", so laneConnections goes on answering the old speed until
    // applyRequestedLaneSpeeds moves it over.
    lane["requestedSpeed"] = speed;
    call.changed();
    return ZR_STATUS_REBOOT_REQUIRED;
}

// Mailbox byte 0: 0 the fixed list, 1 the extended one.
uint32_t enclosureList(const DcmdCall& call)
{
    switch (call.mbox(0)) {
    case 0:
        return fixedList(call);
    case 1:
        return extendedList(call);
    default:
        return ZR_STATUS_INVALID_ARGUMENTS;
    }
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS, phyConnections},
    {ZR_DCMD_SAS_CONFIG_GET_CONNECTORS, sasConnectors},
    {ZR_DCMD_PCIE_GET_LANE_CONNECTIONS, laneConnections},
    {ZR_DCMD_PCIE_SET_LANE_SPEED, setLaneSpeed},
    {ZR_DCMD_ENCL_GET_LIST, enclosureList},
};

}  // namespace

DcmdRoutes topologyRoutes() { return kRoutes; }

// Completes what setLaneSpeed left pending. Returns true only when some lane changed, and since
// the request is erased, a second call finds nothing to do.
bool applyRequestedLaneSpeeds(json& controller)
{
    auto it = controller.find("lanes");
    if (it == controller.end() || !it->is_array())
        return false;
    bool changed = false;
    for (json& lane : *it) {
        if (!lane.is_object() || !lane.contains("requestedSpeed"))
            continue;
        // Both keys are written because laneConnections answers "speed" alone or the two together,
        // depending on the curSpeedNvme flag.
        lane["speed"] = lane["requestedSpeed"];
        lane["maxSpeed"] = lane["requestedSpeed"];
        lane.erase("requestedSpeed");
        changed = true;
    }
    return changed;
}

}  // namespace sim
