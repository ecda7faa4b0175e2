// What the two halves of an HBA drive's detailed report share: the values
// read once per report, the member names, and the value texts of device
// bytes. Only the report's own files include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "json/Json.h"
#include "mfi/ExtEnclList.h"
#include "records/mfi/ZrPdInfo.h"

class Controller;
class PdDataMfi;

namespace drive_detail {

constexpr size_t kIdentitySize = 128;

struct Context {
    Controller* controller = nullptr;
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    unsigned ctrlIndex = 0;
    const uint8_t* ctrlInfo = nullptr;
    const _ZR_PD_INFO* pd = nullptr;
    uint8_t intf = 0;
    uint8_t lun = 0;
    // The drive's enclosure in the list, null when not found.
    const ExtEnclEntry* enclosure = nullptr;
    bool posSupported = false;
    const uint8_t* identity = nullptr;
    const uint8_t* nvme = nullptr;
    bool nvmeOk = false;
    PdDataMfi* driveData = nullptr;

    // "/cN/eE/sS", or "/cN/sS" for a drive in no enclosure.
    std::string path() const;
    // prefix + path + suffix.
    std::string key(const char* prefix, const char* suffix) const;
};

// Up to the first NUL, unprintable bytes replaced.
std::string storedDeviceText(const uint8_t* bytes, size_t count);
// Each byte but NUL, unprintable ones replaced.
std::string appendedDeviceText(const uint8_t* bytes, size_t count);
// The drive's unit serial number, else its INQUIRY bytes 36-55.
std::string serialNumber(const Context& ctx);
// "Inquiry Data" for SAS, SATA and NVMe attachment: the identity bytes as
// "%0.2x ", wrapped in text output.
void addInquiryData(const Context& ctx, json::Object& target);

// The Policies/Settings object of a disk.
json::Object policies(const Context& ctx);
// The tape's object, written into out.
void tapeReport(const Context& ctx, json::Object& out);

}  // namespace drive_detail
