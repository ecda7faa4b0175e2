#include "sim/devices/InquiryData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/devices/DeviceFacts.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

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
    std::vector<uint8_t> page(4 + body.size(), 0);
    page[1] = code;
    putBe16(&page[2], static_cast<uint16_t>(body.size()));
    // Not memcpy: the body of a blank serial has no pointer to copy from.
    std::copy(body.begin(), body.end(), page.begin() + 4);
    return page;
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
    std::vector<uint8_t> data(kInquirySize, 0);
    data[0] = id.type;
    data[1] = id.type == kTypeTape ? 0x80 : 0x00;
    data[2] = 0x06;
    data[3] = 0x12;
    data[4] = kInquiryRecordPart - 5;
    data[6] = enclosure ? 0x40 : 0x00;
    data[7] = 0x02;
    putPadded(&data[8], 8, id.vendor);
    putPadded(&data[16], 16, id.product);
    putPadded(&data[32], 4, id.revision);
    putPadded(&data[36], 20, id.serial);
    if (enclosure && device.value("safte", false)) {
        // A SAF-TE enclosure: processor device type and its signature.
        data[0] = 0x03;
        std::memcpy(&data[44], "SAF", 3);
    }
    std::vector<uint8_t> fru;
    if (hexAt(device, "fru", &fru)) {
        // The field-replaceable-unit data of some platforms' drives.
        std::copy_n(fru.begin(), std::min<size_t>(fru.size(), 12), data.begin() + 114);
        data[4] = 126 - 5;
    }
    return data;
}

std::vector<uint8_t> deviceIdentification(const json& controller, const json& device, bool enclosure)
{
    Identity id = identityOf(controller, device, enclosure);
    std::vector<uint8_t> body;
    // An NAA designator first: SATA readers take its eight bytes at 8-15.
    uint8_t naa[12] = {0x01, 0x03, 0x00, 0x08};
    putBe64(naa + 4, id.address);
    body.insert(body.end(), naa, naa + sizeof naa);
    if (!enclosure && id.interfaceCode == INTF_TYPE_SAS) {
        char name[25] = {};
        std::snprintf(name, sizeof name, "naa.%016llX", static_cast<unsigned long long>(id.address));
        uint8_t head[4] = {0x03, 0x08, 0x00, 24};
        body.insert(body.end(), head, head + 4);
        body.insert(body.end(), name, name + 24);
    }
    return pageWith(0x83, body);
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
    case 0x00: {
        for (const auto& extra : extras)
            if (std::find(codes.begin(), codes.end(), extra.first) == codes.end())
                codes.push_back(extra.first);
        std::sort(codes.begin(), codes.end());
        *out = pageWith(0x00, codes);
        return true;
    }
    case 0x80: {
        std::string serial = identityOf(controller, device, enclosure).serial;
        *out = pageWith(0x80, std::vector<uint8_t>(serial.begin(), serial.end()));
        return true;
    }
    case 0x83:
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
