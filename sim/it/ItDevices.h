// What is attached to a simulated IT controller, from its topology entry:
// enclosures, expanders, and the SAS and PCIe devices (drives, second paths
// of drives, enclosure SEP devices), each with the handle, address, PHY,
// port and DeviceInfo its device page carries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/it/ItAdapter.h"

namespace sim::it {

// The controller's own device handle, the parent of what its PHYs reach.
constexpr uint16_t kControllerHandle = 1;

// A device's handle as its entry gives it or derives it, never by where it
// stands in a list: a drive's own, else 9 plus its device id; its second
// path's own, else the drive's plus 0x100; a managed switch's own, else 0x70
// plus its enclosure's handle; an enclosure's SEP and an expander give
// theirs. Wider than a handle, so that the topology check sees one that
// does not fit.
struct DeviceHandle {
    uint64_t handle;
    // The device's entry below the controller ("/drives/3/secondPath").
    std::string entry;
    // How a handle not given is derived ("9 plus its deviceId"); null for
    // one given.
    const char* derivation;
};
std::vector<DeviceHandle> deviceHandles(const json& controller);
// The slot each drive takes in the listed enclosure it names: its own
// slot, else its device id. The enclosure is told by its logical id, so
// that one seen twice is one.
struct DriveSlot {
    uint64_t logicalId;
    uint64_t enclosureHandle;
    uint64_t slot;
    // The drive's index in the controller's list.
    size_t drive;
    // How a slot not given is derived; null for one given.
    const char* derivation;
};
std::vector<DriveSlot> driveSlots(const json& controller);
// A SAS drive's PHY of its parent: its own, else its device id; none for a
// drive on PCIe.
std::optional<uint64_t> drivePhyOf(const json& drive);

struct ItEnclosure {
    json* entry;
    uint16_t handle;
    uint64_t logicalId;
    uint16_t flags;
    uint16_t slots;
    uint16_t startSlot;
    uint8_t chassisSlot;
    uint8_t level;
    uint8_t oemrd;
    // 0 without a SEP device.
    uint16_t sepHandle;
};

enum class DeviceKind { Drive, Sep, Expander };

struct ItDevice {
    DeviceKind kind;
    // The drive, enclosure (of a SEP) or expander entry.
    json* entry;
    bool pcie;
    // The view of a drive's second path.
    bool secondPath;
    uint16_t handle;
    uint16_t enclosureHandle;
    uint16_t slot;
    // The SAS address, or a PCIe device's WWID.
    uint64_t address;
    uint16_t parentHandle;
    uint8_t phy;
    uint8_t port;
    uint32_t deviceInfo;
    uint8_t accessStatus;
    uint8_t linkRate;
    std::string connector;
};

// The enclosures the controller still reaches: an entry that holds devices
// but none the controller reaches is gone; one without devices stays.
std::vector<ItEnclosure> enclosuresOf(const Adapter& adapter);
std::optional<ItEnclosure> enclosureByHandle(const Adapter& adapter, uint16_t handle);
// The enclosure of a handle, as SAS Enclosure Page 0 by handle answers it:
// one of the list, or, for a handle that a device the controller reaches
// names but no entry holds (its entry left the state, or handle 1 of the
// drives that name none), the controller's own connection to its drives:
// SGPIO, no SEP, no slots, in no walk of the enclosures, so that its
// drives stand in no enclosure.
std::optional<ItEnclosure> namedEnclosure(const Adapter& adapter, uint16_t handle);
// Ascending by handle.
std::vector<ItDevice> sasDevicesOf(const Adapter& adapter);
std::vector<ItDevice> pcieDevicesOf(const Adapter& adapter);
// A SAS or PCIe device, any path.
std::optional<ItDevice> deviceByHandle(const Adapter& adapter, uint16_t handle);
// The SAS (or PCIe) device of the lowest handle after the given one, the
// first with MPI_HANDLE_START: what the walk by next handle answers.
std::optional<ItDevice> nextDevice(const Adapter& adapter, uint16_t after, bool pcie);
std::optional<ItDevice> expanderByAddress(const Adapter& adapter, uint64_t address);
// An expander's PHY count ("phys", 12 unless given).
uint8_t expanderPhys(const ItDevice& expander);

// What the controller's PHY or lane n reaches, if anything.
// The PHYs of the parent a device takes from its phy on (a wide port).
uint8_t wideWidth(const ItDevice& d);
std::optional<ItDevice> attachedToPhy(const Adapter& adapter, uint8_t phy);
std::optional<ItDevice> attachedToLane(const Adapter& adapter, uint8_t lane);
uint32_t laneCount(const Adapter& adapter);
// Whether the controller's PHY n is disabled, without a link.
bool phyDisabled(const Adapter& adapter, uint8_t phy);

// A drive's host view: whether the host sees it, its device UID and path.
struct HostView {
    bool visible;
    std::string uid;
    uint32_t channel;
    uint32_t target;
    uint32_t lun;
};
// The target is the drive's device id unless given.
HostView hostViewOf(const Adapter& adapter, const json& drive);
// The drives of the controller, in topology order.
std::vector<json*> drivesOf(const Adapter& adapter);

}  // namespace sim::it
