// The controller-level requests: the controller information record with its
// components, ports, board, temperatures, spin-up and PSoC fields, the
// properties, PCI, drive list and drive map requests, the firmware version
// probes, the driver information, and the PSoC requests.
#include <cstring>

#include "HbaFixture.h"
#include "hba/library/HlCtrlInfo.h"
#include "hba/library/HlImages.h"
#include "hba/library/HlPages.h"
#include "hba/library/HlSystem.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mpi/FirmwareImage.h"

namespace {

using nlohmann::json;

class HbaCtrlInfo : public HbaTest {
protected:
    void start(const json& extra = json::object(), const std::vector<json>& faults = {})
    {
        json topology = topologyOf({hbaController(extra)});
        topology["faults"] = faults;
        useTopology(topology);
        ASSERT_EQ(init(), 0u);
    }
    uint32_t info(ZR_CTRL_INFO* record)
    {
        return send(HL_CTRL_CMD_TYPE, HL_GET_CTRL_INFO, kFirst, record, sizeof *record);
    }
    static std::string component(const ZR_CTRL_INFO& record, const char* name)
    {
        for (uint32_t i = 0; i < record.imageComponentCount && i < ZR_MAX_IMAGE_COMPONENTS; ++i)
            if (std::strncmp(record.imageComponent[i].name, name, 8) == 0)
                return std::string(record.imageComponent[i].version,
                                   strnlen(record.imageComponent[i].version, 32));
        return "<none>";
    }
    static bool bit(const ZR_CTRL_INFO& record, uint16_t offset, uint8_t b)
    {
        return testFlag(record, {offset, b});
    }
};

TEST_F(HbaCtrlInfo, RecordOfTheDefaultHba)
{
    start();
    ZR_CTRL_INFO r{};
    ASSERT_EQ(info(&r), 0u);
    EXPECT_EQ(r.vendorId, 0x1000);
    EXPECT_EQ(r.deviceId, 0xE6);
    EXPECT_EQ(r.subDeviceId, 0x4050);
    // The stepping the board names (Manufacturing Page 0), not the table's
    // A1 of PCI revision 1.
    EXPECT_EQ(std::string(r.chipRevision, 2), "B0");
    EXPECT_STREQ(r.productName, "ZephHBA 2400-8i");
    EXPECT_EQ(std::string(r.serialNo, 11), "ZH5C0004321");
    EXPECT_EQ(component(r, "APP "), "30.00.00.00");
    EXPECT_EQ(component(r, "BIOS"), "10.10.00.00");
    EXPECT_EQ(component(r, "NVDATA"), "14.00.00.00");
    EXPECT_EQ(component(r, "PSOC"), "<none>");
    EXPECT_STREQ(r.packageVersion, "30.00.00.00");
    EXPECT_EQ(r.flashSize, 16);
    EXPECT_EQ(r.deviceInterface, 0x7A);
    EXPECT_EQ(r.maxPciLinkSpeed, 3);
    EXPECT_EQ(r.devicePcieSpeed, 4);
    EXPECT_EQ(r.frontEndPortCount, 1);
    EXPECT_EQ(r.frontEndPortAddr, 0x500605B000000000ull);
    EXPECT_EQ(r.maxPdsInAllArrays, 256);
    EXPECT_EQ(r.maxConcurrentCmds, 9856);
    EXPECT_EQ(r.maxSgeCount, 128);
    EXPECT_EQ(r.maxRequestSize, 32u);
    EXPECT_EQ(r.rocTemperature, 45);
    EXPECT_EQ(r.ctrlTemperature, 35);
    EXPECT_EQ(r.pdSpinUpPerMinute, 60);
    EXPECT_EQ(r.hwPresent, 0x20);
    for (auto [offset, b] : {std::pair<uint16_t, uint8_t>{32, 1},
                             {1457, 2},
                             {1457, 3},
                             {1501, 1},
                             {1506, 2},
                             {1506, 5},
                             {1506, 6},
                             {1507, 0},
                             {1528, 0},
                             {1959, 4},
                             {2121, 4},
                             {2123, 2},
                             {2124, 2}})
        EXPECT_TRUE(bit(r, offset, b)) << offset << "." << int(b);
    for (auto [offset, b] :
         {std::pair<uint16_t, uint8_t>{2027, 2}, {2120, 5}, {2123, 6}, {2381, 1}, {1520, 4}})
        EXPECT_FALSE(bit(r, offset, b)) << offset << "." << int(b);
    const auto* prop = reinterpret_cast<const ZR_CTLR_PROP*>(r.properties);
    EXPECT_EQ(prop->autoRbld, 1);
    EXPECT_EQ(prop->batteryWarning, 1);
    EXPECT_EQ(prop->loadBalanceMode, 1);
    EXPECT_EQ(prop->spinupDriveCount, 2);
    EXPECT_EQ(prop->onOffProperties[1] & 0x20, 0x20);
    EXPECT_NE(log().find("PrintVersions: ImageComponent[0x0] => Name : APP     Version : 30.00.00.00"),
              std::string::npos);
}

TEST_F(HbaCtrlInfo, SteppingFromThePciRevisionWhenTheBoardNamesNone)
{
    start({{"pci", {{"chipRevision", nullptr}, {"revisionId", 3}}}});
    ZR_CTRL_INFO r{};
    ASSERT_EQ(info(&r), 0u);
    EXPECT_EQ(std::string(r.chipRevision, 2), "C0");
}

TEST_F(HbaCtrlInfo, CopyIsCutToTheBufferAndTheRestZeroed)
{
    start();
    ZR_CTRL_INFO whole{};
    ASSERT_EQ(info(&whole), 0u);
    std::vector<uint8_t> small(1000, 0xEE);
    ASSERT_EQ(send(HL_CTRL_CMD_TYPE, HL_GET_CTRL_INFO, kFirst, small.data(), 1000), 0u);
    EXPECT_EQ(std::memcmp(small.data(), &whole, 1000), 0);
    std::vector<uint8_t> large(4096, 0xEE);
    ASSERT_EQ(send(HL_CTRL_CMD_TYPE, HL_GET_CTRL_INFO, kFirst, large.data(), 4096), 0u);
    EXPECT_EQ(std::memcmp(large.data(), &whole, sizeof whole), 0);
    EXPECT_EQ(std::count(large.begin() + sizeof whole, large.end(), 0),
              4096 - static_cast<long>(sizeof whole));
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, HL_GET_CTRL_INFO, kFirst, nullptr, 4096), 0x800Bu);
}

TEST_F(HbaCtrlInfo, PortsFillBothAddressTablesUpToTwentyFour)
{
    start();
    for (uint8_t ports : {uint8_t{30}, uint8_t{12}}) {
        HlController& ctrl = gHLSystemIT.controllers[0];
        ctrl.portCount = ports;
        for (unsigned p = 0; p < HL_MAX_PORTS; ++p)
            ctrl.sasAddress[p] = 0x5000000000000100ull + p;
        ZR_CTRL_INFO r{};
        ASSERT_EQ(GetCtrlInfoFunc(kFirst, &r), 0u);
        EXPECT_EQ(r.backEndPortCount, ports);
        EXPECT_EQ(r.backEndPortAddr[7], 0x5000000000000107ull);
        EXPECT_EQ(r.backEndPortAddrExt[3], 0x500000000000010Bull);
        EXPECT_EQ(r.backEndPortAddrExt[15], ports == 30 ? 0x5000000000000117ull : 0);
        EXPECT_EQ(bit(r, 2027, 2), ports > 16);
    }
}

TEST_F(HbaCtrlInfo, SerialFallsBackToTheWwidWithoutATracerNumber)
{
    start({{"serialNo", ""}, {"sasAddress", "0x500605B0ABCDEF12"}});
    ZR_CTRL_INFO r{};
    ASSERT_EQ(info(&r), 0u);
    EXPECT_EQ(std::string(r.serialNo, 16), "500605b0abcdef12");
}

struct TemperatureCase {
    uint16_t value;
    uint8_t units;
    uint8_t byte;
    bool sensor;
};

class HbaCtrlInfoTemperature : public HbaCtrlInfo, public testing::WithParamInterface<TemperatureCase> {};

TEST_P(HbaCtrlInfoTemperature, RocTemperatureByItsUnits)
{
    const TemperatureCase& c = GetParam();
    start({{"temperatures", {{"roc", c.value}, {"rocUnits", c.units}}}});
    ZR_CTRL_INFO r{};
    ASSERT_EQ(info(&r), 0u);
    EXPECT_EQ(r.rocTemperature, c.byte);
    EXPECT_EQ(bit(r, 1457, 2), c.sensor);
}

INSTANTIATE_TEST_SUITE_P(Units, HbaCtrlInfoTemperature,
                         testing::Values(TemperatureCase{212, 1, 100, true}, TemperatureCase{20, 1, 0, true},
                                         TemperatureCase{600, 1, 254, true},
                                         TemperatureCase{0x0123, 2, 0x23, true},
                                         TemperatureCase{50, 0, 0xFF, false}));

TEST_F(HbaCtrlInfo, SpinupRateKeepsItsLowByte)
{
    for (auto [delay, rate] : {std::pair{1, 224}, {0, 0}}) {
        start({{"spinup", {{"drives", 8}, {"delay", delay}}}});
        ZR_CTRL_INFO r{};
        ASSERT_EQ(info(&r), 0u);
        EXPECT_EQ(r.pdSpinUpPerMinute, rate) << delay;
        close();
        gHLSystemIT = HLSystemIT{};
    }
}

TEST_F(HbaCtrlInfo, DifferingNvdataVersionsShowBoth)
{
    start({{"firmware", {{"nvdata", "14.00.00.00"}, {"nvdataPersistent", "14.00.01.00"}}}});
    ZR_CTRL_INFO r{};
    ASSERT_EQ(info(&r), 0u);
    EXPECT_EQ(component(r, "NVDATA"), "14.00.00.00 (D) 14.00.01.00 (P)");
}

TEST_F(HbaCtrlInfo, PsocVersionBecomesComponentPartNumberAndFirmwareVersion)
{
    start({{"psoc", {0, 0, 0, 1, 0, 0, 0, 5}}});
    ZR_CTRL_INFO r{};
    ASSERT_EQ(info(&r), 0u);
    EXPECT_EQ(component(r, "PSOC"), "00010005");
    EXPECT_EQ(std::string(r.psocPartNumber), "00010");
    EXPECT_EQ(r.psocFirmwareVersion, 5);
    EXPECT_TRUE(bit(r, 2121, 3));
    EXPECT_TRUE(bit(r, 2125, 2));
    EXPECT_TRUE(bit(r, 2125, 5));
    // The bus is reserved, read and released: three requests, told apart
    // by their action in the trace.
    EXPECT_EQ(traced("func=0x17 tool=3 action=0x10 sel=0xE1016E00 "), 1u);
    EXPECT_EQ(traced("func=0x17 tool=3 action=0x01 sel=0xE1016000 "), 1u);
    EXPECT_EQ(traced("func=0x17 tool=3 action=0x11 sel=0xE1016E00 "), 1u);
    // Read once: the next answer uses the kept bytes.
    size_t reads = traced("func=0x17");
    ASSERT_EQ(info(&r), 0u);
    EXPECT_EQ(traced("func=0x17"), reads);
}

TEST_F(HbaCtrlInfo, OldFirmwareReadsNoPsoc)
{
    start({{"psoc", {0, 0, 0, 1, 0, 0, 0, 5}}, {"firmware", {{"version", "23.00.00.00"}}}});
    ZR_CTRL_INFO r{};
    ASSERT_EQ(info(&r), 0u);
    EXPECT_EQ(component(r, "PSOC"), "<none>");
    EXPECT_EQ(traced("func=0x17"), 0u);
    EXPECT_NE(log().find("PSOC reading part number is not supported"), std::string::npos);
}

TEST_F(HbaCtrlInfo, FailedManufacturingPageFiveAnswersItsStatusAndWhatWasFilled)
{
    start(json::object(), {json{{"request", "mpi"}, {"page", "9/0/5"}, {"iocStatus", "0x22"}}});
    ZR_CTRL_INFO r{};
    EXPECT_EQ(info(&r), 0x4022u);
    EXPECT_EQ(r.deviceId, 0xE6);
    EXPECT_STREQ(r.productName, "ZephHBA 2400-8i");
    EXPECT_EQ(std::string(r.serialNo, 11), "ZH5C0004321");
    EXPECT_EQ(r.imageComponentCount, 0u);
}

// The PCI identity of IOC Page 0 does not change while the program runs:
// the page the preparation read serves every record; one it could not read
// is read by the record.
TEST_F(HbaCtrlInfo, IocPageZeroIsReadOncePerRun)
{
    start();
    const size_t reads = traced("page=1/0/0 ");
    EXPECT_GT(reads, 0u);
    ZR_CTRL_INFO r{};
    ASSERT_EQ(info(&r), 0u);
    ASSERT_EQ(info(&r), 0u);
    EXPECT_EQ(r.deviceId, 0xE6);
    EXPECT_EQ(r.subDeviceId, 0x4050);
    EXPECT_EQ(traced("page=1/0/0 "), reads);
}

TEST_F(HbaCtrlInfo, IocPageZeroThePreparationMissedIsReadByTheRecord)
{
    start(json::object(), {json{{"request", "mpi"}, {"page", "1/0/0"}, {"iocStatus", "0x22"}, {"count", 1}}});
    ZR_CTRL_INFO r{};
    ASSERT_EQ(info(&r), 0u);
    EXPECT_EQ(r.deviceId, 0xE6);
    // The refused read was asked again, and answered this time.
    EXPECT_EQ(traced("page=1/0/0 addr=0x00000000 rc=0 ioc=0x0022"), 1u);
    EXPECT_GE(traced("action=1 page=1/0/0 addr=0x00000000 rc=0 ioc=0x0000"), 1u);
}

struct BiosCase {
    const char* name;
    json firmware;
    const char* text;
};

void PrintTo(const BiosCase& c, std::ostream* os) { *os << c.name; }

class HbaCtrlInfoBios : public HbaCtrlInfo, public testing::WithParamInterface<BiosCase> {};

TEST_P(HbaCtrlInfoBios, BootImageComponentFromTheOptionRom)
{
    json firmware = GetParam().firmware;
    firmware["version"] = "30.00.00.00";
    start({{"firmware", firmware}});
    ZR_CTRL_INFO r{};
    ASSERT_EQ(info(&r), 0u);
    EXPECT_EQ(component(r, "BIOS"), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Images, HbaCtrlInfoBios,
                         testing::Values(BiosCase{"X86Alone", {{"bios", "08.37.00.00"}}, "08.37.00.00"},
                                         BiosCase{"X86AndEfi",
                                                  {{"bios", "08.37.00.00"}, {"efi", "18.00.01.00"}},
                                                  "08.37.00.00_18.00.01.00"},
                                         BiosCase{
                                             "EfiAndFcode",
                                             {{"bios", ""}, {"efi", "18.00.01.00"}, {"fcode", "1.00.03.00"}},
                                             "_18.00.01.00_01000300"},
                                         BiosCase{"NoImages", {{"bios", ""}}, "<none>"}),
                         [](const testing::TestParamInfo<BiosCase>& info) { return info.param.name; });

TEST_F(HbaCtrlInfo, PropertiesAreFixedButForTheSpinup)
{
    start({{"spinup", {{"drives", 4}, {"delay", 6}}}});
    ZR_CTLR_PROP prop{};
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, 1, kFirst, &prop, 63), 0x800Cu);
    ASSERT_EQ(send(HL_CTRL_CMD_TYPE, 1, kFirst, &prop, sizeof prop), 0u);
    EXPECT_EQ(prop.spinupDriveCount, 4);
    EXPECT_EQ(prop.spinupDelay, 6);
    EXPECT_EQ(prop.autoRbld, 1);
    EXPECT_EQ(prop.onOffProperties[0] & 1, 1);
    EXPECT_EQ(prop.onOffProperties[2] & 1, 0);
}

TEST_F(HbaCtrlInfo, PropertiesKeepTheFixedValuesWhenTheSpinupPageFails)
{
    start(json::object(),
          {json{{"request", "mpi"}, {"page", "0/0/11"}, {"action", 1}, {"iocStatus", "0x22"}}});
    ZR_CTLR_PROP prop{};
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, 1, kFirst, &prop, sizeof prop), 0x4022u);
    EXPECT_EQ(prop.batteryWarning, 1);
    EXPECT_EQ(prop.spinupDriveCount, 0);
}

struct PciCase {
    const char* name;
    // Capabilities as (offset, id, next).
    std::vector<std::array<int, 3>> capabilities;
    uint8_t pointer;
    uint32_t linkCapabilities;
};

void PrintTo(const PciCase& c, std::ostream* os) { *os << c.name; }

class HbaCtrlInfoPci : public HbaCtrlInfo, public testing::WithParamInterface<PciCase> {};

TEST_P(HbaCtrlInfoPci, LinkFieldsComeFromABoundedCapabilityWalk)
{
    const PciCase& c = GetParam();
    std::vector<uint8_t> config(256, 0);
    config[2] = 0xE6;
    config[0x34] = c.pointer;
    config[0x3C] = 10;
    for (auto [at, id, next] : c.capabilities) {
        config[at] = static_cast<uint8_t>(id);
        config[at + 1] = static_cast<uint8_t>(next);
        if (id == 0x10 && at + 0x16 <= 256) {
            config[at + 0x0C] = 0x84;
            config[at + 0x12] = 0x42;
        }
    }
    std::string hex;
    char digits[3];
    for (uint8_t b : config) {
        std::snprintf(digits, sizeof digits, "%02X", b);
        hex += digits;
    }
    start({{"pci", {{"config", hex}, {"domain", 3}}}});
    HlPciInfo info{};
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, HL_GET_PCI_INFO, kFirst, &info, 111), 0x800Cu);
    ASSERT_EQ(send(HL_CTRL_CMD_TYPE, HL_GET_PCI_INFO, kFirst, &info, sizeof info), 0u);
    EXPECT_EQ(info.linkCapabilities, c.linkCapabilities);
    EXPECT_EQ(info.linkStatus, c.linkCapabilities ? 0x42u : 0u);
    EXPECT_EQ(info.interruptLine, 10);
    EXPECT_EQ(info.config[2], 0xE6);
    EXPECT_EQ(info.domain, 3u);
    EXPECT_EQ(info.bus, 5u);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, HbaCtrlInfoPci,
    testing::Values(PciCase{"ExpressLast", {{0x40, 1, 0x60}, {0x60, 5, 0x80}, {0x80, 0x10, 0}}, 0x40, 0x84},
                    PciCase{"NoExpress", {{0x40, 1, 0x60}, {0x60, 5, 0}}, 0x40, 0},
                    PciCase{"LoopEnds", {{0x40, 1, 0x60}, {0x60, 5, 0x40}}, 0x40, 0},
                    PciCase{"PointerPastTheSpace", {{0xEC, 0x10, 0}}, 0xEC, 0},
                    PciCase{"LowBitsOfAPointerIgnored", {{0x40, 0x10, 0}}, 0x43, 0x84}),
    [](const testing::TestParamInfo<PciCase>& info) { return info.param.name; });

TEST_F(HbaCtrlInfo, DriveListAndMapNeedTheirRoomAndAreEmptyWithoutDevices)
{
    start();
    std::vector<uint8_t> list(16, 0xEE);
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, 4, kFirst, list.data(), 3), 0x800Cu);
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, 4, kFirst, list.data(), 16), 0u);
    EXPECT_EQ(list[0], 0xEE);
    std::vector<uint8_t> map(10804, 0xEE);
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, 21, kFirst, map.data(), 10803), 0x800Cu);
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, 21, kFirst, map.data(), 10804), 0u);
    EXPECT_EQ(std::count(map.begin(), map.end(), 0), 10804);
}

struct FirmwareCase {
    const char* name;
    json extra;
    const char* version;
    uint8_t wide;
};

void PrintTo(const FirmwareCase& c, std::ostream* os) { *os << c.name; }

class HbaCtrlInfoFirmware : public HbaCtrlInfo, public testing::WithParamInterface<FirmwareCase> {};

TEST_P(HbaCtrlInfoFirmware, VersionAndProcessorFromTheFlashHeaders)
{
    const FirmwareCase& c = GetParam();
    start(c.extra);
    char text[32] = {};
    EXPECT_EQ(GetFirmwareVersion(kFirst, text), 0u);
    EXPECT_STREQ(text, c.version);
    EXPECT_EQ(is64BitProcessorCapable(kFirst), c.wide);
    EXPECT_EQ(gHLSystemIT.controllers[0].is64BitCapable, c.wide);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, HbaCtrlInfoFirmware,
    testing::Values(
        FirmwareCase{"Generic", json::object(), "30.00.00.00", 0},
        FirmwareCase{"Mpi2OnMpi26",
                     {{"firmware", {{"layout", "mpi2"}, {"version", "31.00.02.00"}}}},
                     "31.00.02.00",
                     1},
        FirmwareCase{"Mpi2OnMpi25",
                     {{"firmware", {{"layout", "mpi2"}}}, {"iocFacts", {{"msgVersion", "0x0205"}}}},
                     "",
                     1},
        FirmwareCase{
            "Mpi2ThirtyTwoBit", {{"firmware", {{"layout", "mpi2"}, {"processor64", 0}}}}, "30.00.00.00", 0}),
    [](const testing::TestParamInfo<FirmwareCase>& info) { return info.param.name; });

struct DriverCase {
    const char* name;
    const char* text;
    const char* driverName;
    const char* driverVersion;
};

void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.name; }

class HbaCtrlInfoDriver : public HbaCtrlInfo, public testing::WithParamInterface<DriverCase> {};

TEST_P(HbaCtrlInfoDriver, DriverTextSplitsAtItsHyphens)
{
    const DriverCase& c = GetParam();
    start({{"driver", {{"text", c.text}}}});
    HlDriverInfo driver{};
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, HL_GET_DRIVER_INFO, kFirst, &driver, 111), 0x800Cu);
    ASSERT_EQ(send(HL_CTRL_CMD_TYPE, HL_GET_DRIVER_INFO, kFirst, &driver, sizeof driver), 0u);
    EXPECT_STREQ(driver.driverName, c.driverName);
    EXPECT_STREQ(driver.driverVersion, c.driverVersion);
    EXPECT_STREQ(driver.osName, "VMkernel");
    EXPECT_STREQ(driver.osVersion, "7.0");
}

INSTANTIATE_TEST_SUITE_P(Texts, HbaCtrlInfoDriver,
                         testing::Values(DriverCase{"NameAndVersion", "zr_it-30.100.00.00-1OEM", "zr_it",
                                                    "30.100.00.00"},
                                         DriverCase{"NoHyphen", "zr_it", "zr_it", ""},
                                         DriverCase{"NameCutToNineteen", "abcdefghijklmnopqrstuvwxyz-1",
                                                    "abcdefghijklmnopqrs", "1"}),
                         [](const testing::TestParamInfo<DriverCase>& info) { return info.param.name; });

TEST_F(HbaCtrlInfo, FailedAdapterInformationStillGivesTheOperatingSystem)
{
    start();
    useTopology([&] {
        json t = state();
        t["faults"] = {{{"request", "platform"}, {"call", "cb16"}}};
        return t;
    }());
    HlDriverInfo driver{};
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, HL_GET_DRIVER_INFO, kFirst, &driver, sizeof driver), 0x8017u);
    EXPECT_STREQ(driver.osName, "VMkernel");
    EXPECT_STREQ(driver.driverName, "");
}

struct PartCase {
    const char* name;
    std::vector<int> bytes;
    uint32_t size;
    std::string expected;
};

void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

class HbaCtrlInfoPsoc : public HbaCtrlInfo, public testing::WithParamInterface<PartCase> {};

TEST_P(HbaCtrlInfoPsoc, PartNumberTextFitsTheCallersBuffer)
{
    const PartCase& c = GetParam();
    start({{"psoc", c.bytes}});
    std::vector<char> buffer(40, '#');
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, 50, kFirst, buffer.data(), c.size), 0u);
    EXPECT_EQ(std::string(buffer.data(), c.expected.size()), c.expected);
    EXPECT_EQ(buffer[c.expected.size()], '#');
}

INSTANTIATE_TEST_SUITE_P(
    Parts, HbaCtrlInfoPsoc,
    testing::Values(PartCase{"Whole", {0, 0, 0, 2, 0, 1, 0, 3}, 9, std::string("00020103\0", 9)},
                    PartCase{"FourBytes", {0, 0, 0, 2, 0, 1, 0, 3}, 4, "0002"},
                    PartCase{"AllZeroLeavesTheBuffer", {0, 0, 0, 0, 0, 0, 0, 0}, 9, ""}),
    [](const testing::TestParamInfo<PartCase>& info) { return info.param.name; });

TEST_F(HbaCtrlInfo, PsocOperationsNeedNewEnoughFirmwareAndData)
{
    for (auto [version, status] : {std::pair{"23.00.00.00", 0x8045u}, {"24.00.00.00", 0u}}) {
        start({{"firmware", {{"version", version}}}});
        uint8_t data[4] = {};
        LibCommand read = libControllerCommand(HL_CTRL_CMD_TYPE, 49, kFirst, data, sizeof data);
        uint32_t operation = 2;
        std::memcpy(read.cmdFields + 16, &operation, sizeof operation);
        EXPECT_EQ(ProcessLibCommandIT(&read), status) << version;
        LibCommand empty = read;
        operation = 3;
        std::memcpy(empty.cmdFields + 16, &operation, sizeof operation);
        empty.dataSize = 0;
        EXPECT_EQ(ProcessLibCommandIT(&empty), status ? status : 0x800Bu) << version;
        operation = 4;
        std::memcpy(empty.cmdFields + 16, &operation, sizeof operation);
        EXPECT_EQ(ProcessLibCommandIT(&empty), status ? status : 0x8037u) << version;
        close();
        gHLSystemIT = HLSystemIT{};
    }
}

TEST_F(HbaCtrlInfo, ChipSteppingNameIsTwoCharactersAndStatusTextsAreATable)
{
    struct Case {
        uint16_t device;
        uint8_t revision;
        const char* name;
    };
    for (const Case& c : {Case{0xE6, 1, "A1"}, Case{0xE1, 3, "C0"}, Case{0xAF, 0, "A0"},
                          Case{0x1234, 0x12, "X1"}, Case{0xE6, 7, "X7"}}) {
        char name[3] = {'#', '#', '#'};
        EXPECT_EQ(GetChipName(c.device, c.revision, name), 0u);
        EXPECT_EQ(std::string(name, 2), c.name) << std::hex << c.device;
        EXPECT_EQ(name[2], '#');
    }
    EXPECT_STREQ(IOCStatusToString(0x22), "Invalid Page");
    EXPECT_STREQ(IOCStatusToString(0x4C), "Externally Terminated");
    EXPECT_STREQ(IOCStatusToString(0x05), "");
    EXPECT_STREQ(IOCStatusToString(0x41), "");
}

TEST_F(HbaCtrlInfo, SeparateBiosVersionsAreWrittenOnlyAfterARead)
{
    start({{"firmware", {{"bios", "08.37.00.00"}, {"efi", "18.00.01.00"}}}});
    uint32_t x86 = 1, efi = 1, fcode = 1;
    ASSERT_EQ(GetAllBiosVersionsSplit(kFirst, &x86, &efi, &fcode), 0u);
    EXPECT_EQ(x86, 0x08250000u);
    EXPECT_EQ(efi, 0x12000100u);
    EXPECT_EQ(fcode, 0u);
    x86 = efi = fcode = 1;
    EXPECT_EQ(GetAllBiosVersionsSplit(kFirst + 1, &x86, &efi, &fcode), 0x800Au);
    EXPECT_EQ(x86 + efi + fcode, 3u);
}

}  // namespace
