#include "sim/devices/DriveQueries.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "sim/devices/AtaData.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

constexpr uint8_t kGood = 0;
constexpr uint8_t kPhyControlPage = 0x19;
constexpr uint8_t kSasProtocol = 6;
constexpr size_t kPhyDescriptor = 48;
constexpr uint8_t kRate12G = 0x0B;
constexpr uint16_t kRotationSsd = 0x0001;
constexpr uint16_t kRotation7200 = 7200;
constexpr size_t kDiscoveryHeader = 48;

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return uint32_t{be16(p)} << 16 | be16(p + 2); }

void answer(DeviceCommand& c, const std::vector<uint8_t>& bytes, uint32_t allocation)
{
    uint32_t n = static_cast<uint32_t>(std::min<size_t>({bytes.size(), allocation, c.dataLength}));
    if (n && c.data)
        std::memcpy(c.data, bytes.data(), n);
    c.returned = c.data ? n : 0;
    c.scsiStatus = kGood;
}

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
    uint64_t last = lun->sizeBlocks ? lun->sizeBlocks - 1 : 0;
    if (sixteen) {
        std::vector<uint8_t> data(32, 0);
        putBe64(&data[0], last);
        putBe32(&data[8], f.blockSize);
        data[13] = static_cast<uint8_t>(numberAt<uint8_t>(c.device, "physicalBlockExponent", 0) & 0xF);
        answer(c, data, be32(c.cdb + 10));
    } else {
        std::vector<uint8_t> data(8, 0);
        putBe32(&data[0], static_cast<uint32_t>(std::min<uint64_t>(last, 0xFFFFFFFF)));
        putBe32(&data[4], f.blockSize);
        answer(c, data, 8);
    }
    return true;
}

bool reportLuns(DeviceCommand& c)
{
    std::vector<DriveLun> luns = driveLuns(c.device);
    std::vector<uint8_t> data(8 + 8 * luns.size(), 0);
    putBe32(&data[0], static_cast<uint32_t>(8 * luns.size()));
    for (size_t i = 0; i < luns.size(); ++i)
        data[8 + 8 * i + 1] = luns[i].lun;
    answer(c, data, be32(c.cdb + 6));
    return true;
}

// The PHY control and discover page of a SAS drive: one descriptor per
// port, the SAS address at +8 and the hardware maximum rate at +33.
bool phyControlPage(DeviceCommand& c)
{
    DriveFacts f = driveFacts(c.controller, c.device);
    if (c.enclosure || f.interfaceCode != INTF_TYPE_SAS) {
        setSense(c, 5, 0x24, 0);
        return true;
    }
    uint8_t rate = numberAt<uint8_t>(c.device, "maxLinkRate", kRate12G);
    const json& second = c.device.value("secondPath", json::object());
    uint64_t addresses[2] = {f.sasAddress, numberAt(second, "sasAddress", f.sasAddress + 1)};
    std::vector<uint8_t> data(4 + 8 + 2 * kPhyDescriptor, 0);
    uint8_t* page = &data[4];
    page[0] = 0x40 | kPhyControlPage;
    page[1] = 1;
    putBe16(page + 2, static_cast<uint16_t>(data.size() - 4 - 4));
    page[5] = kSasProtocol;
    page[7] = 2;
    for (int i = 0; i < 2; ++i) {
        uint8_t* d = page + 8 + i * kPhyDescriptor;
        d[1] = static_cast<uint8_t>(i);
        putBe64(d + 8, addresses[i]);
        d[32] = 0x88;
        d[33] = static_cast<uint8_t>(0x80 | (rate & 0xF));
    }
    data[0] = static_cast<uint8_t>(data.size() - 1);
    answer(c, data, c.cdb[4]);
    return true;
}

// Level 0 discovery of a self-encrypting drive ("sed": its locking state).
bool securityProtocolIn(DeviceCommand& c)
{
    auto sed = c.device.find("sed");
    if (sed == c.device.end() || !sed->is_object() || c.cdb[1] != 0x01 || be16(c.cdb + 2) != 0x0001) {
        setSense(c, 5, 0x20, 0);
        return true;
    }
    std::vector<uint8_t> data(kDiscoveryHeader, 0);
    // The TPer feature, then the locking feature.
    uint8_t tper[16] = {0x00, 0x01, 0x10, 12, 0x01};
    uint8_t locking[16] = {0x00, 0x02, 0x10, 12};
    locking[4] = static_cast<uint8_t>(0x01 | (sed->value("enabled", false) ? 0x02 : 0) |
                                      (sed->value("locked", false) ? 0x04 : 0));
    data.insert(data.end(), tper, tper + sizeof tper);
    data.insert(data.end(), locking, locking + sizeof locking);
    putBe32(&data[0], static_cast<uint32_t>(data.size() - 4));
    uint32_t allocation = be32(c.cdb + 6);
    if (c.cdb[4] & 0x80)
        allocation *= 512;
    answer(c, data, allocation);
    return true;
}

// The ATA information page of a SATA drive: the IDENTIFY data from 60.
bool ataInformationPage(DeviceCommand& c)
{
    DriveFacts f = driveFacts(c.controller, c.device);
    if (c.enclosure || f.interfaceCode != INTF_TYPE_SATA) {
        setSense(c, 5, 0x24, 0);
        return true;
    }
    std::vector<uint8_t> data(60 + kAtaSectorSize, 0);
    data[1] = 0x89;
    putBe16(&data[2], static_cast<uint16_t>(data.size() - 4));
    putPadded(&data[8], 8, "ATA");
    ataIdentify(f, &data[60]);
    answer(c, data, be16(c.cdb + 3));
    return true;
}

bool blockCharacteristicsPage(DeviceCommand& c)
{
    if (c.enclosure) {
        setSense(c, 5, 0x24, 0);
        return true;
    }
    DriveFacts f = driveFacts(c.controller, c.device);
    std::vector<uint8_t> data(64, 0);
    data[1] = 0xB1;
    putBe16(&data[2], 0x3C);
    putBe16(&data[4], f.ssd ? kRotationSsd : kRotation7200);
    answer(c, data, be16(c.cdb + 3));
    return true;
}

// SET TIMESTAMP of an enclosure's device: twelve bytes of parameter data,
// the time stamp in bytes 4 to 9; the enclosure keeps it in "timestamp" and
// counts the sets in "timestampsSet".
bool setTimestamp(DeviceCommand& c)
{
    if (!c.enclosure)
        return false;
    if (c.cdbLength < 12 || be32(c.cdb + 6) != 12 || c.dataLength < 12 || !c.data) {
        setSense(c, 5, 0x24, 0);
        return true;
    }
    uint64_t stamp = 0;
    for (int i = 4; i < 10; ++i)
        stamp = stamp << 8 | c.data[i];
    c.device["timestamp"] = stamp;
    c.device["timestampsSet"] = numberAt(c.device, "timestampsSet", 0) + 1;
    c.changed = true;
    c.returned = 0;
    c.scsiStatus = kGood;
    return true;
}

}  // namespace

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

bool answerDriveQuery(DeviceCommand& c)
{
    switch (c.cdb[0]) {
    case 0x25:
        return readCapacity(c, false);
    case 0x9E:
        return (c.cdb[1] & 0x1F) == 0x10 && readCapacity(c, true);
    case 0xA0:
        return reportLuns(c);
    case 0x1A:
        return (c.cdb[2] & 0x3F) == kPhyControlPage && c.cdb[3] == 1 && phyControlPage(c);
    case 0xA2:
        return securityProtocolIn(c);
    case 0xA4:
        return (c.cdb[1] & 0x1F) == 0x0F && setTimestamp(c);
    case 0x12:
        if ((c.cdb[1] & 1) == 0)
            return false;
        if (c.cdb[2] == 0x89)
            return ataInformationPage(c);
        if (c.cdb[2] == 0xB1)
            return blockCharacteristicsPage(c);
        return false;
    default:
        return false;
    }
}

}  // namespace sim
