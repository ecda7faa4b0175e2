/*
 * Answers capacity, LUN, link, security and VPD queries from the JSON that describes a device, and
 * takes the time stamp an enclosure is sent. answerDriveQuery picks a handler by opcode and, where
 * needed, by service action or page. The handler reads its CDB through cdbOf, builds a complete
 * record, and passes it to answer, which cuts it to the room available. A handler that refuses a
 * request sets sense data and still returns true, because the command has been dealt with; false
 * leaves it to other code. Only setTimestamp changes the device's JSON.
 */
#include "sim/devices/DriveQueries.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "records/RecordBytes.h"
#include "records/scsi/ScsiCdb.h"
#include "records/scsi/ScsiData.h"
#include "records/scsi/TcgDiscovery.h"
#include "sim/devices/AtaData.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

constexpr uint8_t kGood = 0;
constexpr uint8_t kPhyControlPage = 0x19;
constexpr uint8_t kSasProtocol = 6;
constexpr uint8_t kRate12G = 0x0B;
constexpr uint16_t kRotation7200 = 7200;
// The whole of the answers that the records hold only the start of.
constexpr size_t kReadCapacity16Size = 32;
constexpr size_t kBlockCharacteristicsSize = 64;

// The CDB as the command's record, zeros past the length it came with.
template <typename Cdb>
Cdb cdbOf(const DeviceCommand& c)
{
    return recordFrom<Cdb>(c.cdb, c.cdbLength);
}

// Copies the smallest of the record size, the allocation length and the caller's buffer, so a
// 32-byte answer with an allocation of 8 returns 8 bytes. Truncation is not an error: the status
// is good even when nothing is copied, and returned is 0 without a buffer.
void answer(DeviceCommand& c, const std::vector<uint8_t>& bytes, uint32_t allocation)
{
    uint32_t n = static_cast<uint32_t>(std::min<size_t>({bytes.size(), allocation, c.dataLength}));
    if (n && c.data)
        std::memcpy(c.data, bytes.data(), n);
    c.returned = c.data ? n : 0;
    c.scsiStatus = kGood;
}

TcgFeatureDescriptor tcgFeature(uint16_t code, uint8_t flags)
{
    TcgFeatureDescriptor feature{};
    feature.header.featureCode.set(code);
    // The version occupies the high four bits of its byte, so version 1 is stored as 0x10. The
    // length below counts only the bytes after the feature header.
    feature.header.version = 1 << 4;
    feature.header.length = sizeof feature - sizeof feature.header;
    feature.flags = flags;
    return feature;
}

// Returns the first entry with this number, so a duplicate LUN later in the list is ignored. The
// pointer refers into the caller's vector and is valid only while that vector is unchanged.
const DriveLun* lunOf(const std::vector<DriveLun>& luns, uint8_t lun)
{
    for (const DriveLun& l : luns)
        if (l.lun == lun)
            return &l;
    return nullptr;
}

bool readCapacity(DeviceCommand& c, bool sixteen)
{
    DriveFacts f = driveFacts(c.controller, c.device);
    // Sense key 5 is an illegal request and code 0x20 an invalid operation code. Setting
    // "readCapacity16" to false makes a disk refuse the 16-byte form while it still answers the
    // 10-byte one.
    if (c.enclosure || f.deviceType != kTypeDisk || (sixteen && !c.device.value("readCapacity16", true))) {
        setSense(c, 5, 0x20, 0);
        return true;
    }
    std::vector<DriveLun> luns = driveLuns(c.device);
    const DriveLun* lun = lunOf(luns, c.lun);
    if (!lun) {
        setSense(c, 5, 0x25, 0);
        return true;
    }
    // The command reports the address of the last block, not the block count: 1000 blocks give
    // 999. The test keeps a size of 0 from wrapping to the largest 64-bit value.
    uint64_t last = lun->sizeBlocks ? lun->sizeBlocks - 1 : 0;
    if (sixteen) {
        ScsiReadCapacity16Data capacity{};
        capacity.returnedLogicalBlockAddress.set(last);
        capacity.logicalBlockLength.set(f.blockSize);
        capacity.physicalBlockExponent =
            static_cast<uint8_t>(numberAt<uint8_t>(c.device, "physicalBlockExponent", 0) & 0xF);
        answer(c, recordBytes(capacity, kReadCapacity16Size),
               cdbOf<ScsiServiceActionIn16Cdb>(c).allocationLength.get());
    } else {
        ScsiReadCapacity10Data capacity{};
        // The field has 32 bits. A larger address is reported as 0xFFFFFFFF, which by SCSI
        // convention tells the host to use READ CAPACITY (16).
        capacity.returnedLogicalBlockAddress.set(std::min<uint64_t>(last, 0xFFFFFFFF));
        capacity.logicalBlockLength.set(f.blockSize);
        // The 10-byte CDB has no allocation length, so the record's own size stands in and only
        // the caller's buffer can shorten the answer.
        answer(c, recordBytes(capacity), sizeof capacity);
    }
    return true;
}

bool reportLuns(DeviceCommand& c)
{
    std::vector<DriveLun> luns = driveLuns(c.device);
    ScsiReportLunsHeader header{};
    // Set from the full list before any truncation, so a host whose allocation was too small can
    // read the length it needs and ask again.
    header.lunListLength.set(sizeof(ScsiLun) * luns.size());
    std::vector<uint8_t> data = recordBytes(header, sizeof header + sizeof(ScsiLun) * luns.size());
    for (size_t i = 0; i < luns.size(); ++i) {
        ScsiLun lun{};
        lun.lun = luns[i].lun;
        putRecord(&data[sizeof header + sizeof lun * i], lun);
    }
    answer(c, data, cdbOf<ScsiReportLunsCdb>(c).allocationLength.get());
    return true;
}

// The PHY control and discover page of a SAS drive: one descriptor per
// port, with its SAS address and its hardware maximum rate.
bool phyControlPage(DeviceCommand& c)
{
    DriveFacts f = driveFacts(c.controller, c.device);
    if (c.enclosure || f.interfaceCode != INTF_TYPE_SAS) {
        setSense(c, 5, 0x24, 0);
        return true;
    }
    uint8_t rate = numberAt<uint8_t>(c.device, "maxLinkRate", kRate12G);
    const json& second = c.device.value("secondPath", json::object());
    // Without a "secondPath" address the second port takes the first port's address plus one, the
    // same rule drivePhy in the expander code follows.
    uint64_t addresses[2] = {f.sasAddress, numberAt(second, "sasAddress", f.sasAddress + 1)};
    ScsiPhyControlModeData mode{};
    // The mode data length does not count its own field.
    mode.header.modeDataLength = sizeof mode - sizeof mode.header.modeDataLength;
    // The subpage format bit.
    mode.page.pageCode = 0x40 | kPhyControlPage;
    mode.page.subpageCode = 1;
    // The bytes after the page's length field.
    mode.page.pageLength.set(sizeof mode - offsetof(ScsiPhyControlModeData, page.reserved4));
    mode.page.protocolIdentifier = kSasProtocol;
    mode.page.numberOfPhys = std::size(mode.phys);
    for (size_t i = 0; i < std::size(mode.phys); ++i) {
        ScsiSasPhyModeDescriptor& d = mode.phys[i];
        d.phyIdentifier = static_cast<uint8_t>(i);
        d.sasAddress.set(addresses[i]);
        // Both minimum rates 1.5 Gb/s.
        d.minimumLinkRate = 0x88;
        // The low four bits carry the configured hardware maximum, so the default 0x0B gives 0x8B;
        // the mask keeps a larger configured value out of the upper half.
        d.maximumLinkRate = static_cast<uint8_t>(0x80 | (rate & 0xF));
    }
    answer(c, recordBytes(mode), cdbOf<ScsiModeSense6Cdb>(c).allocationLength);
    return true;
}

// Level 0 discovery of a self-encrypting drive ("sed": its locking state).
bool securityProtocolIn(DeviceCommand& c)
{
    const auto cdb = cdbOf<ScsiSecurityProtocolInCdb>(c);
    auto sed = c.device.find("sed");
    // Only protocol 1 with specific value 1, the level 0 discovery, is answered, and only when the
    // drive's "sed" is an object. Everything else gets the invalid operation code sense, as from a
    // drive without the command.
    if (sed == c.device.end() || !sed->is_object() || cdb.securityProtocol != 0x01 ||
        cdb.securityProtocolSpecific.get() != 0x0001) {
        setSense(c, 5, 0x20, 0);
        return true;
    }
    // The TPer feature, then the locking feature.
    TcgLevel0Discovery discovery{};
    discovery.header.lengthOfParameterData.set(sizeof discovery -
                                               sizeof discovery.header.lengthOfParameterData);
    discovery.tper = tcgFeature(TCG_FEATURE_TPER, TCG_TPER_SYNC_SUPPORTED);
    discovery.locking = tcgFeature(
        TCG_FEATURE_LOCKING, static_cast<uint8_t>(TCG_LOCKING_SUPPORTED |
                                                  (sed->value("enabled", false) ? TCG_LOCKING_ENABLED : 0) |
                                                  (sed->value("locked", false) ? TCG_LOCKED : 0)));
    uint32_t allocation = cdb.allocationLength.get();
    // With the top flag bit set, the CDB gives its allocation length in 512-byte units: a length
    // of 1 then allows 512 bytes.
    if (cdb.flags & 0x80)
        allocation *= 512;
    answer(c, recordBytes(discovery), allocation);
    return true;
}

// The ATA information page of a SATA drive, with its IDENTIFY data.
bool ataInformationPage(DeviceCommand& c)
{
    DriveFacts f = driveFacts(c.controller, c.device);
    if (c.enclosure || f.interfaceCode != INTF_TYPE_SATA) {
        setSense(c, 5, 0x24, 0);
        return true;
    }
    // ataIdentify fills a whole sector through a bare pointer, so the page's field must be exactly
    // that large or the write would not match it.
    static_assert(sizeof(ScsiAtaInformationVpdPage::identify) == kAtaSectorSize);
    ScsiAtaInformationVpdPage page{};
    page.header.pageCode = SCSI_VPD_ATA_INFORMATION;
    page.header.pageLength.set(sizeof page - sizeof page.header);
    putPadded(page.satVendorIdentification, sizeof page.satVendorIdentification, "ATA");
    ataIdentify(f, page.identify);
    answer(c, recordBytes(page), cdbOf<ScsiInquiryCdb>(c).allocationLength.get());
    return true;
}

bool blockCharacteristicsPage(DeviceCommand& c)
{
    if (c.enclosure) {
        setSense(c, 5, 0x24, 0);
        return true;
    }
    DriveFacts f = driveFacts(c.controller, c.device);
    ScsiBlockCharacteristicsVpdPage page{};
    page.header.pageCode = SCSI_VPD_BLOCK_DEVICE_CHARACTERISTICS;
    // The length describes the full 64-byte page after its 4-byte header, giving 60, although the
    // record holds only the start. recordBytes is given the full size so that the data matches
    // this length.
    page.header.pageLength.set(kBlockCharacteristicsSize - sizeof page.header);
    // Any drive that is not an SSD reports 7200 rpm.
    page.mediumRotationRate.set(f.ssd ? SCSI_ROTATION_NONE : kRotation7200);
    answer(c, recordBytes(page, kBlockCharacteristicsSize), cdbOf<ScsiInquiryCdb>(c).allocationLength.get());
    return true;
}

// SET TIMESTAMP of an enclosure's device; the enclosure keeps the time
// stamp in "timestamp" and counts the sets in "timestampsSet".
bool setTimestamp(DeviceCommand& c)
{
    // Returning false leaves the command to other code when the target is a drive.
    if (!c.enclosure)
        return false;
    constexpr uint32_t kParameters = sizeof(ScsiTimestampParameters);
    // The length in the CDB must equal the parameter size exactly, while the buffer may be larger.
    // All checks come before the first write, so a refused command leaves the JSON as it was.
    if (c.cdbLength < sizeof(ScsiMaintenanceCdb) ||
        cdbOf<ScsiMaintenanceCdb>(c).length.get() != kParameters || c.dataLength < kParameters || !c.data) {
        setSense(c, 5, 0x24, 0);
        return true;
    }
    c.device["timestamp"] = uint64_t{recordAt<ScsiTimestampParameters>(c.data).timestamp.get()};
    c.device["timestampsSet"] = numberAt(c.device, "timestampsSet", 0) + 1;
    c.changed = true;
    c.returned = 0;
    c.scsiStatus = kGood;
    return true;
}

}  // namespace

// Entries may mix both forms. With a drive size of 500, the list [0, {"lun": 1, "sizeBlocks":
// 100}] gives LUN 0 with 500 blocks and LUN 1 with 100. An entry that is neither an object nor a
// number is skipped. The result is never empty, since an empty or unusable list falls back to LUN
// 0.
std::vector<DriveLun> driveLuns(const json& drive)
{
    uint64_t size = numberAt(drive, "sizeBlocks", 0);
    std::vector<DriveLun> luns;
    auto it = drive.find("luns");
    if (it != drive.end() && it->is_array()) {
        for (const json& entry : *it) {
            uint8_t number = 0;
            if (entry.is_object())
                luns.push_back({numberAt<uint8_t>(entry, "lun", 0), numberAt(entry, "sizeBlocks", size)});
            else if (toNumber(entry, &number))
                luns.push_back({number, size});
        }
    }
    if (luns.empty())
        luns.push_back({0, size});
    return luns;
}

// The opcode is read straight from the CDB, so the caller must supply at least one byte; later
// fields go through cdbOf, which treats those past the given length as zero.
bool answerDriveQuery(DeviceCommand& c)
{
    switch (c.cdb[0]) {
    case 0x25:
        return readCapacity(c, false);
    case 0x9E:
        // The service action is the low five bits of its byte. If it differs, the && yields false
        // without running the handler, and the command stays open for other code.
        return (cdbOf<ScsiServiceActionIn16Cdb>(c).serviceAction & 0x1F) == 0x10 && readCapacity(c, true);
    case SCSI_OP_REPORT_LUNS:
        return reportLuns(c);
    case 0x1A: {
        const auto cdb = cdbOf<ScsiModeSense6Cdb>(c);
        // The mask drops the two page control bits, so requests for current, changeable, default
        // and saved values all get the same page.
        return (cdb.pageCode & 0x3F) == kPhyControlPage && cdb.subpageCode == 1 && phyControlPage(c);
    }
    case 0xA2:
        return securityProtocolIn(c);
    case SCSI_OP_MAINTENANCE_OUT:
        return (cdbOf<ScsiMaintenanceCdb>(c).serviceAction & 0x1F) == SCSI_SA_SET_TIMESTAMP &&
               setTimestamp(c);
    case SCSI_OP_INQUIRY: {
        const auto cdb = cdbOf<ScsiInquiryCdb>(c);
        // Without the EVPD bit this is a standard INQUIRY, whose page code has no meaning here.
        if ((cdb.evpd & 1) == 0)
            return false;
        if (cdb.pageCode == SCSI_VPD_ATA_INFORMATION)
            return ataInformationPage(c);
        if (cdb.pageCode == SCSI_VPD_BLOCK_DEVICE_CHARACTERISTICS)
            return blockCharacteristicsPage(c);
        return false;
    }
    default:
        return false;
    }
}

}  // namespace sim
