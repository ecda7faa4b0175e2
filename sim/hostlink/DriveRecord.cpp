/*
 * Turns one drive or enclosure of the topology JSON into a fixed-layout _ZR_PD_INFO record.
 * buildPdInfo zeroes the record, finds the device, writes its ids and INQUIRY data, then hands the
 * rest to fillDrive or fillEnclosure. Paths are first worked out as plain Path values, which
 * fillPaths then encodes. Other helpers reduce JSON flags to bit fields. Some steps OR bits into
 * the record or count up from a field's present value, so they depend on that zeroing.
 */
#include "sim/hostlink/DriveRecord.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "records/mfi/ZrPdInfo.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/devices/InquiryData.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// The speed codes of the drive records: 1.5 to 22.5 Gb/s as 1-5, PCIe
// generations from 128.
constexpr uint8_t kSpeedSas12 = 4;
constexpr uint8_t kSpeedSata6 = 3;
constexpr uint8_t kSpeedPcie8 = 130;

// One route from the controller to a device, before encoding. The defaults describe a device with
// no known connector: 0xFF, port 0, active.
struct Path {
    uint8_t connector = 0xFF;
    uint8_t port = 0;
    bool passive = false;
};

// The port of the first PHY on the connector.
uint8_t portOfConnector(const json& controller, uint8_t connector)
{
    const json& phys = listAt(controller, "phys");
    if (phys.is_array())
        for (const json& phy : phys)
            if (numberAt(phy, "connector", 0xFF) == connector)
                return numberAt<uint8_t>(phy, "port", 0);
    // An unmatched connector gives port 0, which the caller cannot tell from a real port 0.
    return 0;
}

Path pathThrough(const json& controller, const json& enclosure)
{
    Path p;
    // An enclosure that names no connector is taken to be on connector 0, unlike a drive's own
    // path, which falls back to 0xFF.
    p.connector = numberAt<uint8_t>(enclosure, "connector", 0);
    p.port = portOfConnector(controller, p.connector);
    return p;
}

// The topology's "paths", else one path through the enclosure (two when it
// has a partner), else the drive's own connector.
std::vector<Path> pathsOf(const json& controller, const json& device, const json* enclosure)
{
    std::vector<Path> paths;
    auto given = device.find("paths");
    // An array given here wins even when it is empty: the drive then has no paths and pathCount
    // becomes 0.
    if (given != device.end() && given->is_array()) {
        for (const json& p : *given) {
            Path path;
            path.connector = numberAt<uint8_t>(p, "connector", 0xFF);
            // The connector must be read first, since a path without a port takes the port of that
            // connector.
            path.port = numberAt<uint8_t>(p, "port", portOfConnector(controller, path.connector));
            path.passive = p.value("passive", false);
            paths.push_back(path);
            // The record's path fields are filled for two paths, so further entries are dropped
            // here and pathCount stays at 2.
            if (paths.size() == 2)
                break;
        }
        return paths;
    }
    if (enclosure) {
        paths.push_back(pathThrough(controller, *enclosure));
        // A partner id that matches no enclosure adds nothing, which leaves the single path
        // through the drive's own enclosure.
        if (enclosure->contains("partner"))
            if (const json* partner = findEnclosure(controller, numberAt(*enclosure, "partner")))
                paths.push_back(pathThrough(controller, *partner));
        return paths;
    }
    // Without a connector this still counts as one path, with connector 0xFF and port 0.
    Path own;
    if (device.contains("connector")) {
        own.connector = numberAt<uint8_t>(device, "connector");
        own.port = numberAt<uint8_t>(device, "port", portOfConnector(controller, own.connector));
    }
    paths.push_back(own);
    return paths;
}

// Expects a zeroed record, because the flags and the port bitmap are built up with OR.
void fillPaths(const json& controller, const std::vector<Path>& paths, uint64_t address, _ZR_PD_INFO* info)
{
    info->pathCount = static_cast<uint8_t>(paths.size());
    // A path that does not exist has no connector.
    std::fill(std::begin(info->connectorIndex), std::end(info->connectorIndex), ZR_CONNECTOR_NONE);
    // The bitmap's meaning depends on the PHY count. Up to 8 PHYs it has one bit per port: ports 1
    // and 3 give 0x02 | 0x08 = 0x0A. Above 8 a bit per port no longer fits the byte, so each path
    // gets a nibble with its port number: ports 3 and 9 give 0x93.
    bool portNibbles = listAt(controller, "phys").size() > 8;
    for (size_t i = 0; i < paths.size() && i < 2; ++i) {
        info->connectorIndex[i] = paths[i].connector;
        info->connectedPortNumber[i] = paths[i].port;
        // The second path gets the device's address plus one, so the two paths have distinct
        // addresses.
        info->pathSasAddr[i] = address + i;
        // Bit i marks path i as passive: a passive second path alone gives 0x02.
        if (paths[i].passive)
            info->pathFlags |= static_cast<uint8_t>(1 << i);
        if (portNibbles)
            info->connectedPortBitmap |= static_cast<uint8_t>((paths[i].port & 0x0F) << (4 * i));
        else if (paths[i].port < 8)
            info->connectedPortBitmap |= static_cast<uint8_t>(1 << paths[i].port);
    }
}

// A member of an array that an EPD virtual drive spans.
bool inEpdVolume(const json& controller, uint16_t deviceId)
{
    for (const json& vd : listAt(controller, "virtualDrives")) {
        if (!vd.value("epd", false))
            continue;
        for (const json& refValue : listAt(vd, "arrays")) {
            uint64_t ref = 0;
            // A reference that is no number, or that names no array, is treated as an array
            // without drives, so the search goes on.
            const json* array = toNumber(refValue, &ref) ? findArray(controller, ref) : nullptr;
            for (const json& member : array ? listAt(*array, "drives") : json::array()) {
                uint64_t id = 0;
                if (toNumber(member, &id) && id == deviceId)
                    return true;
            }
        }
    }
    return false;
}

// Bits 1-4 of ddfState: in a virtual drive, global spare, dedicated spare,
// foreign.
uint8_t ddfStateOf(const json& controller, const json& drive, uint16_t deviceId)
{
    // The bits add up: a foreign drive that is also a dedicated spare gives 0x10 | 0x08 = 0x18. A
    // drive with none of these roles gives 0.
    uint8_t ddf = inArray(controller, deviceId) ? 0x02 : 0;
    if (const json* spare = spareOf(controller, deviceId))
        ddf |= spareType(*spare) == SpareType::Dedicated ? 0x08 : 0x04;
    if (drive.value("foreign", false))
        ddf |= 0x10;
    return ddf;
}

// Packs the flags into bits 0-5 and fdeType into bits 6-8. With fde, secured and fdeType 2 the
// result is 0x01 | 0x04 | 0x80 = 0x85.
uint16_t securityOf(const json& drive)
{
    const json& s = drive.value("security", json::object());
    uint16_t bits = 0;
    // The position of a name is its bit number, so the order is part of the record's layout;
    // allowedOpsOf also tests bits 0 and 2 by value.
    const char* const names[] = {"fde", "enabled", "secured", "locked", "foreignLocked", "ekmLocked"};
    for (int i = 0; i < 6; ++i)
        if (s.value(names[i], false))
            bits |= static_cast<uint16_t>(1 << i);
    bits |= static_cast<uint16_t>((numberAt(s, "fdeType", 0) & 7) << 6);
    return bits;
}

uint8_t eraseCapsOf(const json& drive, bool ssd)
{
    // Bit 7 marks an SSD and the low bits add the listed erase kinds: an SSD with crypto and block
    // gives 0x80 | 0x03 | 0x08 = 0x8B.
    uint8_t caps = ssd ? 0x80 : 0;
    const json& erase = listAt(drive, "erase");
    if (erase.is_array())
        for (const json& e : erase) {
            // An entry that is not a string becomes empty text, which matches no kind and is
            // ignored like an unknown name.
            std::string kind = e.is_string() ? e.get<std::string>() : "";
            if (kind == "crypto")
                caps |= 0x03;
            else if (kind == "overwrite")
                caps |= 0x04;
            else if (kind == "block")
                caps |= 0x08;
        }
    return caps;
}

// The allowed-operation bits of the record: global spare, copyback,
// reprovision, JBOD, suspend and resume, removal and JBOD security.
void allowedOpsOf(const json& controller, const json& drive, uint16_t state, _ZR_PD_INFO* info)
{
    namespace op = zr_pd_allowed_ops;
    // Sets one operation's field to 1. Operations not allowed are left alone, so their 0 comes
    // from the cleared record.
    auto allow = [info](ZrField field) { writeZrField(info->allowedOps, field, 1); };
    bool jbod = hasFlag(controller, "jbodSupported");
    if (state == ZR_PD_STATE_UNCONFIGURED_GOOD)
        allow(op::makeSpare);
    if (state == ZR_PD_STATE_ONLINE)
        allow(op::startCopyback);
    if (state == ZR_PD_STATE_COPYBACK)
        allow(op::stopCopyback);
    if (state == ZR_PD_STATE_UNCONFIGURED_GOOD && jbod)
        allow(op::makeSystem);
    // A secured self-encrypting drive in no array can be reprovisioned.
    uint16_t security = securityOf(drive);
    // 0x05 is fde and secured together in securityOf's bits; one of them alone is not enough.
    if ((state == ZR_PD_STATE_UNCONFIGURED_GOOD || state == ZR_PD_STATE_SYSTEM) && (security & 0x05) == 0x05)
        allow(op::reprovision);
    // Paused decides which one of the pair is offered, resume or suspend, so a rebuilding or
    // copying drive is given one of them and not both.
    bool paused = drive.value("paused", false);
    if (state == ZR_PD_STATE_REBUILD)
        allow(paused ? op::resumeRebuild : op::suspendRebuild);
    if (state == ZR_PD_STATE_COPYBACK)
        allow(paused ? op::resumeCopyback : op::suspendCopyback);
    if (drive.value("preparedForRemoval", false))
        allow(op::preparedForRemoval);
    // Bit 0, fde, is enough here: the drive need not be secured yet.
    if (state == ZR_PD_STATE_SYSTEM && (securityOf(drive) & 1))
        allow(op::enableJbodSecurity);
}

void fillDrive(const json& controller, const json& drive, _ZR_PD_INFO* info)
{
    DriveFacts f = driveFacts(controller, drive);
    auto state = static_cast<uint16_t>(driveState(drive));
    const json* enclosure = nullptr;
    // These two values stand for a drive outside an enclosure and are replaced below when the
    // topology names one.
    info->enclDeviceId = ZR_DEVICE_ID_NONE;
    info->enclIndex = 0xFF;
    if (drive.contains("enclosure")) {
        uint16_t id = numberAt<uint16_t>(drive, "enclosure", ZR_DEVICE_ID_NONE);
        // May be null when the id matches no enclosure. The id is still recorded, and pathsOf then
        // falls back to the drive's own connector unless the drive lists its paths.
        enclosure = findEnclosure(controller, id);
        info->enclDeviceId = id;
        info->enclIndex = enclosureIndex(controller, id);
    }
    info->slotNumber = numberAt<uint8_t>(drive, "slot", 0);
    info->notSupported = drive.value("unsupported", false) ? 1 : 0;
    info->deviceType = f.deviceType;
    bool nvme = f.interfaceCode == INTF_TYPE_NVME;
    // The interface picks the default speed code; a linkSpeed in the topology overrides it, and
    // the three speed fields then agree.
    uint8_t speed = nvme ? kSpeedPcie8 : f.interfaceCode == INTF_TYPE_SATA ? kSpeedSata6 : kSpeedSas12;
    info->pdSpeed = numberAt<uint8_t>(drive, "linkSpeed", speed);
    info->linkSpeed = info->pdSpeed;
    info->linkSpeedOther = info->pdSpeed;
    const json& errors = drive.value("errors", json::object());
    info->mediaErrorCount = numberAt<uint32_t>(errors, "media");
    info->otherErrorCount = numberAt<uint32_t>(errors, "other");
    info->predFailCount = numberAt<uint32_t>(drive.value("smart", json::object()), "predictiveFailure");
    info->fwState = state;
    info->ddfState = ddfStateOf(controller, drive, f.deviceId);
    zrPdSetInterface(*info, f.interfaceCode);
    info->intfTypeEx = f.interfaceCode;
    fillPaths(controller, pathsOf(controller, drive, enclosure), f.sasAddress, info);
    // Bit 7 joins the passive bits that fillPaths put in bits 0 and 1.
    if (drive.value("widePort", false))
        info->pathFlags |= 0x80;
    info->rawSize = f.sizeBlocks;
    info->nonCoercedSize = nonCoercedBlocks(drive);
    info->coercedSize = coercedBlocks(drive);
    info->powerState = drive.value("spunDown", false) ? 1 : 0;
    info->disabledForRemoval = drive.value("disabledForRemoval", false) ? 1 : 0;
    allowedOpsOf(controller, drive, state, info);
    info->copyBackPartnerId = numberAt<uint16_t>(drive, "copyBackPartner", ZR_DEVICE_ID_NONE);
    info->enclPartnerDevId = ZR_DEVICE_ID_NONE;
    info->security = securityOf(drive);
    info->mediaType = f.ssd ? 1 : 0;
    if (f.bridged) {
        info->satBridgeExists = 1;
        const json& bridge = drive.value("bridge", json::object());
        copyText(info->bridgeVendor, sizeof info->bridgeVendor, textAt(bridge, "vendor", "ZEPHBRDG"));
        copyText(info->bridgeProductId, sizeof info->bridgeProductId, textAt(bridge, "product", "SAS-SATA"));
        copyText(info->bridgeRevision, sizeof info->bridgeRevision, textAt(bridge, "revision", "0001"));
    }
    info->temperature = f.temperature;
    uint64_t physical = numberAt(drive, "physicalBlockSize", f.blockSize);
    // Finds how many times the logical block can double without passing the physical one, 8 at
    // most. For 512 and 4096 it steps through 1024, 2048 and 4096 and stops at 3, as 8192 is too
    // large; equal sizes give 0. Counting starts from the zero left by buildPdInfo.
    while (info->emulatedBlockSizeExp < 8 &&
           (uint64_t{f.blockSize} << (info->emulatedBlockSizeExp + 1)) <= physical)
        ++info->emulatedBlockSizeExp;
    info->blockSize = f.blockSize;
    if (nvme) {
        const json& width = drive.value("nvmeWidth", json::object());
        // The maximum width code goes in the low nibble and the link's in the high one, so the
        // defaults of 3 and 3 give 0x33.
        info->nvmeMaxWidth = static_cast<uint8_t>((numberAt(width, "max", 3) & 0x0F) |
                                                  (numberAt(width, "link", 3) & 0x0F) << 4);
    }
    // Bits 0-2 hold the protection type. A SATA drive with its write cache on and nothing else set
    // gives 0x20 | 0x40 = 0x60, since ncq defaults to on for SATA.
    uint8_t props = static_cast<uint8_t>(numberAt<uint8_t>(drive, "piType", 0) & 7);
    if (drive.value("pi", false))
        props |= 0x10;
    if (drive.value("ncq", f.interfaceCode == INTF_TYPE_SATA))
        props |= 0x20;
    if (f.writeCache)
        props |= 0x40;
    info->properties = props;
    uint8_t props2 = 0;
    if (drive.value("emergencySpare", false))
        props2 |= 0x01;
    if (drive.value("unmap", f.ssd))
        props2 |= 0x20;
    // Either the drive's own flag or membership in an EPD virtual drive is enough. The array
    // search runs just when the flag is not set.
    if (drive.value("epd", false) || inEpdVolume(controller, f.deviceId))
        props2 |= 0x80;
    info->properties2 = props2;
    info->eraseCaps = eraseCapsOf(drive, f.ssd);
    // For other media both life fields stay 0.
    if (f.ssd) {
        info->lifeUsedPct = numberAt<uint8_t>(drive, "lifeUsed", 2);
        info->lifeRemainingDays = numberAt<uint16_t>(drive, "lifeRemainingDays", 3650);
    }
}

void fillEnclosure(const json& controller, const json& enclosure, _ZR_PD_INFO* info)
{
    EnclosureFacts e = enclosureFacts(controller, enclosure);
    info->deviceType = kTypeEnclosure;
    info->enclDeviceId = e.deviceId;
    uint8_t index = enclosureIndex(controller, e.deviceId);
    info->enclIndex = index;
    // Positions count from 1 by default, so the enclosure at index 0 reports position 1.
    info->enclPosition = numberAt<uint8_t>(enclosure, "position", index + 1u);
    // A carrier or backplane gives its number of bays here.
    info->slotNumber = numberAt<uint8_t>(enclosure, "bays", 0xFF);
    zrPdSetInterface(*info, INTF_TYPE_SAS);
    info->intfTypeEx = INTF_TYPE_SAS;
    info->fwState = 0;
    // Just the enclosure's own path is listed, even when it has a partner; the partner appears as
    // an id in enclPartnerDevId.
    fillPaths(controller, {pathThrough(controller, enclosure)}, e.sasAddress, info);
    info->enclPartnerDevId = numberAt<uint16_t>(enclosure, "partner", ZR_DEVICE_ID_NONE);
    // Written byte by byte, most significant first, so the field's bytes do not depend on the
    // host's byte order. The SAS address stands in for a missing logical id.
    putBe64(reinterpret_cast<uint8_t*>(&info->enclosureLogicalId),
            numberAt(enclosure, "logicalId", e.sasAddress));
    info->copyBackPartnerId = ZR_DEVICE_ID_NONE;
    info->temperature = numberAt<uint8_t>(enclosure, "temperature", 25);
}

}  // namespace

uint16_t seqNumOf(const json& device) { return numberAt<uint16_t>(device, "seqNum"); }

bool buildPdInfo(const json& controller, uint64_t deviceId, _ZR_PD_INFO* info)
{
    // Comes before the lookup, so a caller that gets false holds a record of zeros rather than old
    // data.
    std::memset(info, 0, sizeof *info);
    const json* device = findDrive(controller, deviceId);
    bool enclosure = false;
    // Drives are searched first, so if a drive and an enclosure share an id, the drive is
    // reported.
    if (!device) {
        device = findEnclosure(controller, deviceId);
        enclosure = device != nullptr;
    }
    if (!device)
        return false;
    info->deviceId = static_cast<uint16_t>(deviceId);
    info->seqNum = seqNumOf(*device);
    std::vector<uint8_t> inquiry = standardInquiry(controller, *device, enclosure);
    // Copies the field's full size, so standardInquiry has to return at least that many bytes.
    std::memcpy(info->inquiryData, inquiry.data(), sizeof info->inquiryData);
    std::vector<uint8_t> page = deviceIdentification(controller, *device, enclosure);
    // Pads a short page with zeros and cuts a long one, so both copies below stay within the
    // vector. The page is then split: its start goes to vpdPage83 and the remainder to
    // vpdPage83Ext.
    page.resize(sizeof info->vpdPage83 + sizeof info->vpdPage83Ext, 0);
    std::memcpy(info->vpdPage83, page.data(), sizeof info->vpdPage83);
    std::memcpy(info->vpdPage83Ext, page.data() + sizeof info->vpdPage83, sizeof info->vpdPage83Ext);
    if (enclosure)
        fillEnclosure(controller, *device, info);
    else
        fillDrive(controller, *device, info);
    return true;
}

}  // namespace sim
