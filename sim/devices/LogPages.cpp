#include "sim/devices/LogPages.h"

#include <algorithm>
#include <cstring>

#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

std::vector<uint8_t> supportedPages(const DriveFacts& f)
{
    std::vector<uint8_t> pages = {0x00, 0x0D, 0x10};
    if (f.interfaceCode == INTF_TYPE_SAS)
        pages.push_back(0x18);
    pages.push_back(0x2F);
    if (f.bridged)
        pages.push_back(0x35);
    return pages;
}

std::vector<uint8_t> withHeader(uint8_t code, const std::vector<uint8_t>& parameters)
{
    std::vector<uint8_t> page(4, 0);
    page[0] = code;
    putBe16(&page[2], static_cast<uint16_t>(parameters.size()));
    page.insert(page.end(), parameters.begin(), parameters.end());
    return page;
}

std::vector<uint8_t> temperaturePage(const DriveFacts& f)
{
    return withHeader(0x0D, {0x00, 0x00, 0x03, 0x02, 0x00, f.temperature, 0x00, 0x01, 0x03, 0x02, 0x00, 65});
}

// The most recent result first: a background short self-test, stamped with
// the drive's power-on hours.
std::vector<uint8_t> selfTestPage(const json& drive, const DriveFacts& f)
{
    std::vector<uint8_t> p(20, 0);
    putBe16(&p[0], 1);
    p[2] = 0x03;
    p[3] = 0x10;
    bool failed = textAt(drive.value("selfTest", json::object()), "result", "pass") == "fail";
    p[4] = static_cast<uint8_t>(0x20 | (failed ? 7 : 0));
    putBe16(&p[6], static_cast<uint16_t>(std::min<uint32_t>(f.powerOnHours, 0xFFFF)));
    return withHeader(0x10, p);
}

// One port with one PHY and its four counters.
std::vector<uint8_t> protocolPortPage(const DriveFacts& f)
{
    std::vector<uint8_t> p(8 + 48, 0);
    putBe16(&p[0], 1);
    p[2] = 0x03;
    p[3] = static_cast<uint8_t>(p.size() - 4);
    p[5] = 0x06;
    p[7] = 1;
    uint8_t* d = &p[8];
    d[1] = 0;
    d[3] = 44;
    putBe64(d + 8, f.sasAddress);
    putBe32(d + 32, f.phyErrors.invalidDword);
    putBe32(d + 36, f.phyErrors.disparity);
    putBe32(d + 40, f.phyErrors.lossOfSync);
    putBe32(d + 44, f.phyErrors.phyReset);
    return withHeader(0x18, p);
}

std::vector<uint8_t> exceptionsPage(const json& drive, const DriveFacts& f)
{
    bool predicted = numberAt(drive.value("smart", json::object()), "predictiveFailure") != 0;
    return withHeader(
        0x2F, {0x00, 0x00, 0x03, 0x03, static_cast<uint8_t>(predicted ? 0x5D : 0x00), 0x00, f.temperature});
}

// The bridge's firmware, boot loader and configuration versions.
std::vector<uint8_t> bridgePage(const json& drive)
{
    std::vector<uint8_t> page(158, 0);
    page[0] = 0x35;
    putBe16(&page[2], static_cast<uint16_t>(page.size() - 4));
    const json& bridge = drive.value("bridge", json::object());
    putPadded(&page[126], 12, textAt(bridge, "firmware", "1.00"));
    putPadded(&page[138], 12, textAt(bridge, "bootLoader", "1.00"));
    putPadded(&page[150], 8, textAt(bridge, "config", "1"));
    return page;
}

}  // namespace

bool logPage(const json& controller, const json& drive, uint8_t page, std::vector<uint8_t>* out)
{
    DriveFacts f = driveFacts(controller, drive);
    std::vector<uint8_t> pages = supportedPages(f);
    if (std::find(pages.begin(), pages.end(), page) == pages.end())
        return false;
    switch (page) {
    case 0x00:
        *out = withHeader(0x00, pages);
        break;
    case 0x0D:
        *out = temperaturePage(f);
        break;
    case 0x10:
        *out = selfTestPage(drive, f);
        break;
    case 0x18:
        *out = protocolPortPage(f);
        break;
    case 0x2F:
        *out = exceptionsPage(drive, f);
        break;
    default:
        *out = bridgePage(drive);
        break;
    }
    return true;
}

}  // namespace sim
