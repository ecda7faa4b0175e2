#include "sim/devices/InquiryData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "records/RecordBytes.h"
#include "records/scsi/ScsiData.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// The standard the devices claim: SPC-4.
constexpr uint8_t kVersionSpc4 = 0x06;

struct Identity {
    uint8_t type;
    std::string vendor, product, revision, serial;
    uint64_t address;
    uint8_t interfaceCode;
    std::string firmware;
};

Identity identityOf(const json& controller, const json& device, bool enclosure)
{
    if (enclosure) {
        EnclosureFacts e = enclosureFacts(controller, device);
        return {kTypeEnclosure, e.vendor,     e.product,     e.revision,
                e.serial,       e.sasAddress, INTF_TYPE_SAS, e.revision};
    }
    DriveFacts d = driveFacts(controller, device);
    std::string revision = d.firmware.size() > 4 ? d.firmware.substr(d.firmware.size() - 4) : d.firmware;
    return {d.deviceType, d.vendor, d.model, revision, d.serial, d.sasAddress, d.interfaceCode, d.firmware};
}

// The page codes the topology's "vpd" object lists, with their bytes.
std::vector<std::pair<uint8_t, std::vector<uint8_t>>> extraPages(const json& device)
{
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> pages;
    auto it = device.find("vpd");
    if (it == device.end() || !it->is_object())
        return pages;
    for (auto page = it->begin(); page != it->end(); ++page) {
        uint64_t code = 0;
        std::vector<uint8_t> bytes;
        if (!toNumber(json(page.key()), &code) || code > 0xFF || !page->is_string() ||
            !parseHex(page->get<std::string>(), &bytes))
            continue;
        pages.emplace_back(static_cast<uint8_t>(code), bytes);
    }
    return pages;
}

std::vector<uint8_t> pageWith(uint8_t code, const std::vector<uint8_t>& body)
{
    ScsiVpdPageHeader header{};
    header.pageCode = code;
    header.pageLength.set(body.size());
    std::vector<uint8_t> page = recordBytes(header, sizeof header + body.size());
    // Not memcpy: the body of a blank serial has no pointer to copy from.
    std::copy(body.begin(), body.end(), page.begin() + sizeof header);
    return page;
}

// A designation descriptor's head and its designator.
void appendDesignator(std::vector<uint8_t>& body, uint8_t codeSet, uint8_t type, const uint8_t* designator,
                      uint8_t length)
{
    ScsiDesignationDescriptor head{};
    head.codeSet = codeSet;
    head.designatorType = type;
    head.designatorLength = length;
    const size_t at = body.size();
    body.resize(at + sizeof head + length);
    putRecord(&body[at], head);
    std::memcpy(&body[at + sizeof head], designator, length);
}

// A drive also has the vendor page with its firmware release number.
std::vector<uint8_t> builtInPages(bool enclosure)
{
    return enclosure ? std::vector<uint8_t>{0x00, 0x80, 0x83} : std::vector<uint8_t>{0x00, 0x80, 0x83, 0xC0};
}

}  // namespace

std::vector<uint8_t> standardInquiry(const json& controller, const json& device, bool enclosure)
{
    Identity id = identityOf(controller, device, enclosure);
    ScsiInquiryFruData data{};
    ScsiInquiryData& inquiry = data.standard;
    // The additional length counts the bytes after its own.
    constexpr size_t kCounted = offsetof(ScsiInquiryData, additionalLength) + 1;
    inquiry.peripheral = id.type;
    inquiry.removable = id.type == kTypeTape ? SCSI_INQUIRY_RMB : 0x00;
    inquiry.version = kVersionSpc4;
    inquiry.responseDataFormat = SCSI_INQUIRY_FORMAT_2_HISUP;
    inquiry.additionalLength = kInquiryRecordPart - kCounted;
    inquiry.flags6 = enclosure ? SCSI_INQUIRY_ENCSERV : 0x00;
    inquiry.flags7 = SCSI_INQUIRY_CMDQUE;
    putPadded(inquiry.vendorIdentification, sizeof inquiry.vendorIdentification, id.vendor);
    putPadded(inquiry.productIdentification, sizeof inquiry.productIdentification, id.product);
    putPadded(inquiry.productRevisionLevel, sizeof inquiry.productRevisionLevel, id.revision);
    putPadded(inquiry.vendorSpecific, sizeof inquiry.vendorSpecific, id.serial);
    if (enclosure && device.value("safte", false)) {
        // A SAF-TE enclosure: processor device type and its signature.
        inquiry.peripheral = SCSI_TYPE_PROCESSOR;
        auto safte = recordAt<SafteInquiryVendorSpecific>(inquiry.vendorSpecific);
        std::memcpy(safte.signature, "SAF", 3);
        putRecord(inquiry.vendorSpecific, safte);
    }
    std::vector<uint8_t> fru;
    if (hexAt(device, "fru", &fru)) {
        // The field-replaceable-unit data of some platforms' drives.
        std::copy_n(fru.begin(), std::min(fru.size(), sizeof data.fru), data.fru);
        inquiry.additionalLength = sizeof data - kCounted;
    }
    return recordBytes(data, kInquirySize);
}

std::vector<uint8_t> deviceIdentification(const json& controller, const json& device, bool enclosure)
{
    Identity id = identityOf(controller, device, enclosure);
    std::vector<uint8_t> body;
    // An NAA designator first: SATA readers take its eight bytes at 8-15.
    Be64 naa{};
    naa.set(id.address);
    appendDesignator(body, SCSI_CODE_SET_BINARY, SCSI_DESIGNATOR_NAA, naa.bytes, sizeof naa);
    if (!enclosure && id.interfaceCode == INTF_TYPE_SAS) {
        char name[25] = {};
        std::snprintf(name, sizeof name, "naa.%016llX", static_cast<unsigned long long>(id.address));
        appendDesignator(body, SCSI_CODE_SET_UTF8, SCSI_DESIGNATOR_SCSI_NAME,
                         reinterpret_cast<uint8_t*>(name), sizeof name - 1);
    }
    return pageWith(SCSI_VPD_DEVICE_IDENTIFICATION, body);
}

bool vpdPage(const json& controller, const json& device, bool enclosure, uint8_t page,
             std::vector<uint8_t>* out)
{
    auto extras = extraPages(device);
    for (const auto& [code, bytes] : extras)
        if (code == page) {
            *out = bytes;
            return true;
        }
    std::vector<uint8_t> codes = builtInPages(enclosure);
    switch (page) {
    case SCSI_VPD_SUPPORTED_PAGES: {
        for (const auto& extra : extras)
            if (std::find(codes.begin(), codes.end(), extra.first) == codes.end())
                codes.push_back(extra.first);
        std::sort(codes.begin(), codes.end());
        *out = pageWith(SCSI_VPD_SUPPORTED_PAGES, codes);
        return true;
    }
    case SCSI_VPD_UNIT_SERIAL_NUMBER: {
        std::string serial = identityOf(controller, device, enclosure).serial;
        *out = pageWith(SCSI_VPD_UNIT_SERIAL_NUMBER, std::vector<uint8_t>(serial.begin(), serial.end()));
        return true;
    }
    case SCSI_VPD_DEVICE_IDENTIFICATION:
        *out = deviceIdentification(controller, device, enclosure);
        return true;
    case 0xC0:
        if (enclosure)
            return false;
        {
            std::vector<uint8_t> body(28, 0);
            putPadded(body.data(), 8, identityOf(controller, device, enclosure).firmware);
            *out = pageWith(0xC0, body);
        }
        return true;
    default:
        return false;
    }
}

}  // namespace sim
