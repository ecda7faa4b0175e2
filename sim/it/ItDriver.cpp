/*
 * Answers the simulated driver's requests from the adapter's topology and turns both kinds of MPI
 * command record into one call of the MPI engine. driverRequest checks the buffer against the
 * bytes its caller vouches for, then writes its answers back into that buffer. mgmtMpiCommand and
 * ioctlMpiCommand differ in where the message frame lies; both end in execute, which builds the
 * MpiRequest. pciConfigSpace returns the image the topology gives or builds one from its PCI
 * fields. The state file is only passed on to executeMpi.
 */
#include "sim/it/ItDriver.h"

#include <cerrno>
#include <cstring>

#include "records/RecordBytes.h"
#include "records/mpi/ItDriverRecords.h"
#include "sim/it/ConfigPages.h"
#include "sim/it/ItDevices.h"
#include "sim/shared/JsonValues.h"

namespace sim::it {

namespace {

constexpr uint8_t kCapabilityList = 0x50;
constexpr uint8_t kPcieCapability = 0x68;
constexpr uint8_t kMsiCapability = 0xA8;

void putU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    std::memcpy(&bytes[at], &value, sizeof value);
}

// Copies instead of casting, so the caller's bytes need no alignment. On false the record is left
// as it was.
template <typename Record>
bool recordAt(const uint8_t* buffer, uint64_t bound, Record* record)
{
    if (!buffer || bound < sizeof *record)
        return false;
    std::memcpy(record, buffer, sizeof *record);
    return true;
}

ItAdapterInfo adapterInfo(const Adapter& a)
{
    ItAdapterInfo info{};
    info.adapterType = a.adapterType();
    info.portNumber = a.portNumber();
    info.pciDeviceId = static_cast<uint32_t>(a.pci("deviceId"));
    info.revision = static_cast<uint32_t>(a.pci("revisionId", 1));
    info.subsystemId = static_cast<uint32_t>(a.pci("subDeviceId"));
    info.subsystemVendorId = static_cast<uint32_t>(a.pci("subVendorId"));
    info.mpiVersion = static_cast<uint32_t>(a.iocFact("msgVersion", 0x0206)) << 16;
    info.biosVersion = a.x86BiosVersion();
    std::string text = a.driverText();
    // Text longer than the field is cut; after shorter text the rest stays zero from info{}.
    std::memcpy(info.driverVersion, text.data(), std::min(text.size(), sizeof info.driverVersion));
    info.scsiId = numberAt<uint8_t>(a.topology().value("adapter", json::object()), "scsiId", 0);
    // Device in bits 0 to 4, function in 5 to 7, bus from 8 up: bus 3, device 2, function 1 gives
    // 0x300 | 0x20 | 0x02 = 0x322. The masks keep a value too large from spilling into its
    // neighbour.
    info.pciLocation = static_cast<uint32_t>((a.pci("device") & 0x1F) | (a.pci("function") & 0x7) << 5 |
                                             (a.pci("bus") & 0xFFFFFF) << 8);
    info.segment = static_cast<uint32_t>(a.pci("domain"));
    return info;
}

// The records carry addresses as plain 64-bit numbers and count the frame in 32-bit words, the
// other sizes in bytes: 7 frame words become 28 bytes.
MpiOutcome execute(const Adapter& adapter, StateFile& state, uint64_t frame, uint64_t frameWords,
                   uint64_t reply, uint64_t replySize, uint64_t dataRead, uint64_t dataReadSize,
                   uint64_t dataWrite, uint64_t dataWriteSize, uint64_t sense, uint64_t senseSize)
{
    auto pointer = [](uint64_t address) {
        return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
    };
    MpiRequest request{pointer(frame),     static_cast<uint32_t>(frameWords * 4),
                       pointer(reply),     static_cast<uint32_t>(replySize),
                       pointer(dataRead),  static_cast<uint32_t>(dataReadSize),
                       pointer(dataWrite), static_cast<uint32_t>(dataWriteSize)};
    // A null data or sense address takes its size down to 0, whatever the record says, so that the
    // engine is not told of room that has no buffer behind it.
    if (!request.dataRead)
        request.dataReadSize = 0;
    if (!request.dataWrite)
        request.dataWriteSize = 0;
    request.sense = pointer(sense);
    request.senseSize = request.sense ? static_cast<uint32_t>(senseSize) : 0;
    return executeMpi(adapter, state, request);
}

}  // namespace

std::vector<uint8_t> pciConfigSpace(const Adapter& a)
{
    const json& pci = a.topology().value("pci", json::object());
    auto raw = pci.find("config");
    if (raw != pci.end() && raw->is_string()) {
        // A given image is taken whole, and no other PCI field is mixed into it. It is padded with
        // zeros or cut to the full size, because driverRequest copies as many bytes as the vector
        // holds.
        std::vector<uint8_t> given = fromHex(raw->get<std::string>());
        given.resize(IT_PCI_CONFIG_SIZE, 0);
        return given;
    }
    std::vector<uint8_t> config(IT_PCI_CONFIG_SIZE, 0);
    PciConfigHeader head{};
    head.vendorId = static_cast<uint16_t>(a.pci("vendorId", 0x1000));
    head.deviceId = static_cast<uint16_t>(a.pci("deviceId"));
    head.command = 0x0006;
    // Status: the capability list is valid.
    head.status = 0x0010;
    // The revision is the low byte and the class code the three above it: the defaults 0x010700
    // and 1 give 0x01070001.
    head.classAndRevision = static_cast<uint32_t>(a.pci("classCode", 0x010700)) << 8 |
                            static_cast<uint8_t>(a.pci("revisionId", 1));
    head.subsystemVendorId = static_cast<uint16_t>(a.pci("subVendorId"));
    head.subsystemId = static_cast<uint16_t>(a.pci("subDeviceId"));
    head.capabilitiesPointer = kCapabilityList;
    head.interruptLine = static_cast<uint8_t>(a.pci("interruptLine", 11));
    head.interruptPin = 1;
    putRecord(config.data(), head);
    // Power management, PCI Express, MSI-X.
    config[kCapabilityList] = 0x01;
    // Each capability's second byte is the offset of the next one: 0x50 leads to 0x68, that to
    // 0xA8, whose 0 ends the list. A capability added here has to be linked in, or a walk of the
    // list will not find it.
    config[kCapabilityList + 1] = kPcieCapability;
    config[kPcieCapability] = 0x10;
    config[kPcieCapability + 1] = kMsiCapability;
    // Link speed is in the low four bits and link width in the six above: the default 0x84 is
    // speed 4, width 8, for the capabilities and the status alike.
    putU32(config, kPcieCapability + 0x0C, static_cast<uint32_t>(a.pci("linkCapabilities", 0x00000084)));
    putU32(config, kPcieCapability + 0x12, static_cast<uint32_t>(a.pci("linkStatus", 0x00000084)));
    config[kMsiCapability] = 0x11;
    config[kMsiCapability + 1] = 0;
    return config;
}

int driverRequest(const Adapter& adapter, uint32_t code, uint8_t* buffer, uint64_t bound)
{
    ItDriverHeader header{};
    if (!recordAt(buffer, bound, &header))
        return EFAULT;
    // Never more than the caller declared.
    if (header.totalSize > bound)
        return EINVAL;
    switch (code) {
    case IT_CB_ADAPTER_INFO: {
        if (bound < sizeof(ItAdapterInfoRequest))
            return EINVAL;
        ItAdapterInfoRequest answer{};
        // The caller's header goes back as it came, except for the controller number, which is
        // filled in here.
        answer.header = header;
        answer.header.iocNumber = adapter.iocNumber();
        answer.info = adapterInfo(adapter);
        std::memcpy(buffer, &answer, sizeof answer);
        return 0;
    }
    case IT_CB_PCI_CONFIG: {
        if (bound < sizeof(ItPciConfigRequest))
            return EINVAL;
        std::vector<uint8_t> config = pciConfigSpace(adapter);
        std::memcpy(buffer + sizeof header, config.data(), config.size());
        return 0;
    }
    // Succeeds without touching the buffer, the adapter or its topology.
    case IT_CB_HARD_RESET:
        return 0;
    case IT_CB_DEVICE_MAPPING: {
        ItDeviceMappingRequest record;
        if (!recordAt(buffer, bound, &record))
            return EINVAL;
        // The host's target and bus of a drive it sees; -1 for any other.
        std::optional<ItDevice> device = deviceByHandle(adapter, record.mapping.devHandle);
        // Only a drive the host sees gets its target and bus filled in. For an expander, a SEP, a
        // hidden drive or an unknown handle the record goes back with the values it came with, and
        // the request still succeeds.
        if (device && device->kind == DeviceKind::Drive) {
            HostView view = hostViewOf(adapter, *device->entry);
            if (view.visible) {
                record.mapping.targetId = static_cast<int32_t>(view.target);
                record.mapping.bus = static_cast<int32_t>(view.channel);
            }
        }
        std::memcpy(buffer, &record, sizeof record);
        return 0;
    }
    case IT_CB_DRIVER_PARAMS: {
        if (bound < sizeof(ItDriverParams))
            return EINVAL;
        ItDriverParams params{};
        params.header = header;
        params.support64BitItCommand = adapter.support64Bit();
        params.capabilities = static_cast<uint8_t>(
            numberAt(adapter.topology().value("adapter", json::object()), "driverCapabilities", 0));
        std::memcpy(buffer, &params, sizeof params);
        return 0;
    }
    default:
        return EINVAL;
    }
}

MpiOutcome mgmtMpiCommand(const Adapter& adapter, StateFile& state, const uint8_t* record, int* error)
{
    ItMgmtMpiCommand command;
    if (!recordAt(record, sizeof command, &command)) {
        *error = EFAULT;
        return {};
    }
    *error = 0;
    return execute(adapter, state, command.messageFrame, command.frameWords, command.replyFrame,
                   command.replyFrameSize, command.dataRead, command.dataReadSize, command.dataWrite,
                   command.dataWriteSize, command.senseData, command.senseDataSize);
}

MpiOutcome ioctlMpiCommand(const Adapter& adapter, StateFile& state, const uint8_t* record, int* error)
{
    ItIoctlMpiCommand command;
    if (!recordAt(record, sizeof command, &command)) {
        *error = EFAULT;
        return {};
    }
    *error = 0;
    // The frame starts right behind the record in the caller's memory, so its address comes from
    // the record pointer and not from the local copy, which holds no frame. The management record
    // gives the frame's address in a field instead.
    return execute(adapter, state, reinterpret_cast<uintptr_t>(record + sizeof command), command.frameWords,
                   command.replyFrame, command.replyFrameSize, command.dataRead, command.dataReadSize,
                   command.dataWrite, command.dataWriteSize, command.senseData, command.senseDataSize);
}

}  // namespace sim::it
