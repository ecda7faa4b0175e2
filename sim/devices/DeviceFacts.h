// What the simulated drives and enclosures are, read from their topology
// entries with derived defaults, so a drive written with a few keys answers
// every request: interface codes, identity texts, addresses, sizes, the
// sector image and the counters its requests report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/mfi/ZrPdInfo.h"

namespace sim {

using nlohmann::json;

// SCSI peripheral device types.
constexpr uint8_t kTypeDisk = 0x00;
constexpr uint8_t kTypeTape = 0x01;
constexpr uint8_t kTypeEnclosure = 0x0D;

// The model a drive entry names without one, the product an enclosure's.
constexpr const char* kDefaultDriveModel = "ZD-SIM";
constexpr const char* kDefaultEnclosureProduct = "VirtualSES";

// The four PHY error counters that SAS log pages, the SATA PHY event log and
// the SMP PHY error log report.
struct PhyErrors {
    uint32_t invalidDword = 0;
    uint32_t disparity = 0;
    uint32_t lossOfSync = 0;
    uint32_t phyReset = 0;
};

struct DriveFacts {
    uint16_t deviceId = 0;
    uint8_t interfaceCode = INTF_TYPE_SAS;
    // A SATA drive behind a SAS-SATA bridge.
    bool bridged = false;
    uint8_t deviceType = kTypeDisk;
    bool ssd = false;
    std::string vendor, model, serial, firmware;
    uint64_t sizeBlocks = 0;
    uint16_t blockSize = 512;
    uint8_t temperature = 0;
    uint32_t powerOnHours = 0;
    uint64_t sasAddress = 0;
    bool writeCache = false;
    PhyErrors phyErrors;
};

struct EnclosureFacts {
    uint16_t deviceId = 0;
    std::string vendor, product, serial, revision;
    uint64_t sasAddress = 0;
    uint8_t phyCount = 0;
};

// Entries by device id; null when the controller has none.
const json* findDrive(const json& controller, uint64_t deviceId);
json* findDrive(json& controller, uint64_t deviceId);
const json* findEnclosure(const json& controller, uint64_t deviceId);
json* findEnclosure(json& controller, uint64_t deviceId);
// The enclosure whose expander has that SAS address.
json* findEnclosureByAddress(json& controller, uint64_t sasAddress);

// A device's "sasAddress", else one made of the controller and device ids,
// distinct per device.
uint64_t sasAddress(const json& controller, const json& device);

DriveFacts driveFacts(const json& controller, const json& drive);
EnclosureFacts enclosureFacts(const json& controller, const json& enclosure);

// The hex bytes at key of an object (parseHex), or none.
bool hexAt(const json& object, const char* key, std::vector<uint8_t>* out);

// Writes a block of the drive's sector image (its "sectors" patches over
// zeros) into out, which holds blockSize bytes.
void readSectorImage(const json& drive, uint64_t lba, uint16_t blockSize, uint8_t* out);

// The drive's PHY error counters, and clearing them.
PhyErrors phyErrorsOf(const json& drive);
void clearPhyErrors(json& drive);

// Big-endian stores of SCSI fields.
void putBe16(uint8_t* at, uint16_t value);
void putBe32(uint8_t* at, uint32_t value);
void putBe64(uint8_t* at, uint64_t value);

// A text into a fixed field, blank-padded as SCSI and NVMe texts are.
void putPadded(uint8_t* at, size_t width, const std::string& text);

}  // namespace sim
