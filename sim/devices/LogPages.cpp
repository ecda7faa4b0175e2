#include "sim/devices/LogPages.h"

#include <algorithm>
#include <cstring>

#include "records/RecordBytes.h"
#include "records/scsi/ScsiData.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

constexpr uint8_t kSasProtocol = 6;
// A parameter's control byte: binary values, in a list.
constexpr uint8_t kBinaryList = 0x03;
// The self-test results of a self-test that failed.
constexpr uint8_t kSelfTestFailed = 7;
// The ASC of a failure prediction threshold exceeded.
constexpr uint8_t kFailurePredicted = 0x5D;
constexpr uint8_t kReferenceTemperature = 65;

ScsiLogParameterHeader parameter(uint16_t code, size_t recordSize)
{
    ScsiLogParameterHeader header{};
    header.parameterCode.set(code);
    header.control = kBinaryList;
    header.parameterLength = static_cast<uint8_t>(recordSize - sizeof header);
    return header;
}

// A page record's bytes, its length the bytes after its header.
template <typename Page>
std::vector<uint8_t> pageBytes(uint8_t code, Page page)
{
    page.header.pageCode = code;
    page.header.pageLength.set(sizeof page - sizeof page.header);
    return recordBytes(page);
}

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

// A page of the given code: its header, then the parameters.
std::vector<uint8_t> withHeader(uint8_t code, const std::vector<uint8_t>& parameters)
{
    ScsiLogPageHeader header{};
    header.pageCode = code;
    header.pageLength.set(parameters.size());
    std::vector<uint8_t> page = recordBytes(header, sizeof header + parameters.size());
    std::copy(parameters.begin(), parameters.end(), page.begin() + sizeof header);
    return page;
}

ScsiTemperatureParameter temperatureParameter(uint16_t code, uint8_t degrees)
{
    ScsiTemperatureParameter p{};
    p.header = parameter(code, sizeof p);
    p.temperature = degrees;
    return p;
}

std::vector<uint8_t> temperaturePage(const DriveFacts& f)
{
    ScsiTemperatureLogPage page{};
    page.temperature = temperatureParameter(0, f.temperature);
    page.referenceTemperature = temperatureParameter(1, kReferenceTemperature);
    return pageBytes(0x0D, page);
}

// The most recent result first: a background short self-test, stamped with
// the drive's power-on hours.
std::vector<uint8_t> selfTestPage(const json& drive, const DriveFacts& f)
{
    ScsiSelfTestLogPage page{};
    ScsiSelfTestResultParameter& latest = page.latest;
    latest.header = parameter(1, sizeof latest);
    bool failed = textAt(drive.value("selfTest", json::object()), "result", "pass") == "fail";
    latest.selfTestResults =
        static_cast<uint8_t>(SCSI_SELF_TEST_BACKGROUND_SHORT | (failed ? kSelfTestFailed : 0));
    latest.accumulatedPowerOnHours.set(std::min<uint32_t>(f.powerOnHours, 0xFFFF));
    return pageBytes(0x10, page);
}

// One port with one PHY and its four counters.
std::vector<uint8_t> protocolPortPage(const DriveFacts& f)
{
    ScsiSasPortLogParameter port{};
    ScsiSasPhyLogDescriptor phy{};
    port.header = parameter(1, sizeof port + sizeof phy);
    port.protocolIdentifier = kSasProtocol;
    port.numberOfPhys = 1;
    phy.descriptorLength = sizeof phy - offsetof(ScsiSasPhyLogDescriptor, attached);
    phy.sasAddress.set(f.sasAddress);
    phy.invalidDwordCount.set(f.phyErrors.invalidDword);
    phy.runningDisparityErrorCount.set(f.phyErrors.disparity);
    phy.lossOfDwordSynchronization.set(f.phyErrors.lossOfSync);
    phy.phyResetProblem.set(f.phyErrors.phyReset);
    std::vector<uint8_t> parameters = recordBytes(port, sizeof port + sizeof phy);
    putRecord(&parameters[sizeof port], phy);
    return withHeader(0x18, parameters);
}

std::vector<uint8_t> exceptionsPage(const json& drive, const DriveFacts& f)
{
    bool predicted = numberAt(drive.value("smart", json::object()), "predictiveFailure") != 0;
    ScsiInformationalExceptionsParameter p{};
    p.header = parameter(0, sizeof p);
    p.additionalSenseCode = predicted ? kFailurePredicted : 0x00;
    p.mostRecentTemperature = f.temperature;
    return withHeader(0x2F, recordBytes(p));
}

// The bridge's firmware, boot loader and configuration versions.
std::vector<uint8_t> bridgePage(const json& drive)
{
    ScsiBridgeVersionLogPage page{};
    const json& bridge = drive.value("bridge", json::object());
    putPadded(page.firmwareVersion, sizeof page.firmwareVersion, textAt(bridge, "firmware", "1.00"));
    putPadded(page.bootLoaderVersion, sizeof page.bootLoaderVersion, textAt(bridge, "bootLoader", "1.00"));
    putPadded(page.configurationVersion, sizeof page.configurationVersion, textAt(bridge, "config", "1"));
    return pageBytes(0x35, page);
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
