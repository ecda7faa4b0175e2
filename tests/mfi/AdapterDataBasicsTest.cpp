// The basic controller information and the bus rows: members in order, their
// formats, and the failures that end them or only leave a row out. The PCI
// and driver information come from the simulated library, the DCMDs from the
// recording controller.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include <nlohmann/json.hpp>

#include "AdapterDataFixture.h"
#include "base/CommandSettings.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrCtrlTime.h"
#include "records/mfi/ZrPersonality.h"
#include "transport/ControllerRegistration.h"
#include "transport/SystemVmware.h"

namespace {

// The simulated library beside the build, with a state file that knows the
// recording controller's library id.
class AdapterDataBasics : public AdapterDataTest {
protected:
    AdapterDataBasics()
    {
        controller = {
            {"id", 2},
            {"kind", "mfi"},
            {"pci", {{"bus", 3}, {"device", 0}, {"function", 1}, {"domain", 0x10}, {"linkWidth", 8}}},
            {"driver", {{"name", "zr_sas"}, {"version", "7.730.01.00"}}}};
        SystemVmware::setProgramDirectoryForTests(HOSTLINK_DIR);

        std::memcpy(info.productName, "ZephRAID 9470-8i", 16);
        std::memcpy(info.serialNo, "SV-INFO", 7);
        std::memcpy(info.packageVersion, "52.30.0-5220", 12);
        info.vendorId = 0x1000;
        info.deviceId = 0x005D;
        info.subVendorId = 0x1000;
        info.subDeviceId = 0x4712;
        info.hostInterface = 0x02;
        info.deviceInterface = 0x72;
        info.imageComponentCount = 3;
        setComponent(0, "APP ", "5.300.01");
        setComponent(1, "BIOS", "7.30");
        setComponent(2, "APP ", "5.300.02");
        setInfoFlag(zr_ctrl_info::pciSlotNumber);
        setInfoFlag(zr_ctrl_info::pcieLinkInfoValid);
        infoBytes()[2024] = 0x01;
        mfc.sasAddress = 0x5000C500A0B1C2D3;

        board.mfgDate = 0x2A2F;
        std::memset(board.serialNumber, 'B', sizeof board.serialNumber);
        serve(ZR_DCMD_CTRL_MFC_BOARD_INFO_GET, &board, sizeof board);
        firmware.reply(ZR_DCMD_CTRL_PCI_SLOT_GET, {5});
        clock = {2024, 3, 11, 10, 12, 5, 0};
        serve(ZR_DCMD_CTRL_TIME_GET, &clock, sizeof clock);
        personality.current = ZR_PERSONALITY_RAID | ZR_PERSONALITY_JBOD;
        serve(ZR_DCMD_CTRL_PERSONALITY_GET, &personality, sizeof personality);
        firmware.reply(ZR_DCMD_CTRL_OEM_GET, {0});
        commandSettings().ctrlMode3 = false;
    }

    void setComponent(unsigned i, const char* name, const char* version)
    {
        std::memcpy(info.imageComponent[i].name, name, std::strlen(name));
        std::memcpy(info.imageComponent[i].version, version, std::strlen(version));
    }

    // Writes the state file; the library reads it at its first request.
    void writeState(const nlohmann::json& faults = nlohmann::json::array())
    {
        nlohmann::json state = {{"schema", 1}, {"faults", faults}, {"controllers", {controller}}};
        std::ofstream(stateDirectory.path + "/state.json") << state.dump();
    }

    // The test's state file: the library's session ends with the test.
    struct StateDirectory {
        StateDirectory()
        {
            std::string pattern = std::filesystem::temp_directory_path() / "mfi-XXXXXX";
            if (mkdtemp(pattern.data()))
                path = pattern;
            setenv("ARCADM_SIM_STATE", (path + "/state.json").c_str(), 1);
            unsetenv("ARCADM_SIM_TRACE");
        }
        ~StateDirectory()
        {
            restartDiscoveryForTests();
            std::filesystem::remove_all(path);
        }
        std::string path;
    };

    StateDirectory stateDirectory;
    nlohmann::json controller;
    ZR_MFC_BOARD_INFO board{};
    ZR_CTRL_TIME clock{};
    ZR_PERSONALITY_INFO personality{};
};

const std::vector<std::string> kBusRows = {"Vendor Id",        "Device Id",      "SubVendor Id",
                                           "SubDevice Id",     "Host Interface", "PCIe Link Rate",
                                           "Device Interface", "Bus Number",     "Device Number",
                                           "Function Number",  "Domain ID",      "PCIe Link Width"};

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(AdapterDataBasics, EveryRowInOrderWithItsFormat)
{
    writeState();
    json::Object target;
    ASSERT_EQ(data.getBasicCtrlInfo(target), 0);
    EXPECT_EQ(names(target),
              concat({"Product Name", "Serial Number", "PCI Slot Number", "SAS Address", "PCI Address",
                      "System Time", "Mfg. Date", "Controller Time", "FW Package Build", "FW Version",
                      "BIOS Version", "Driver Name", "Driver Version", "Current Personality"},
                     kBusRows));
    EXPECT_EQ(textOf(target, "Product Name"), "ZephRAID 9470-8i");
    EXPECT_EQ(textOf(target, "Serial Number"), std::string(16, 'B'));
    EXPECT_EQ(numberOf(target, "PCI Slot Number"), 5);
    EXPECT_EQ(textOf(target, "SAS Address"), " 5000c500a0b1c2d3");
    EXPECT_EQ(textOf(target, "PCI Address"), "10:03:00:01");
    EXPECT_TRUE(
        std::regex_match(textOf(target, "System Time"), std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)")));
    EXPECT_EQ(textOf(target, "Mfg. Date"), "01/15/21");
    EXPECT_EQ(textOf(target, "Controller Time"), "03/11/2024 10:12:05");
    EXPECT_EQ(textOf(target, "FW Package Build"), "52.30.0-5220");
    // The later of two firmware components wins.
    EXPECT_EQ(textOf(target, "FW Version"), "5.300.02");
    EXPECT_EQ(textOf(target, "BIOS Version"), "7.30");
    EXPECT_EQ(textOf(target, "Driver Name"), "zr_sas");
    EXPECT_EQ(textOf(target, "Driver Version"), "7.730.01.00");
    EXPECT_EQ(textOf(target, "Current Personality"), "RAID-Mode JBOD-Mode ");
    int32_t flag = 0;
    EXPECT_EQ(numberOf(target, "Vendor Id", &flag), 0x1000);
    EXPECT_EQ(flag, json::kSignedHex);
    EXPECT_EQ(textOf(target, "Host Interface"), "PCI-E");
    EXPECT_EQ(textOf(target, "Device Interface"), "SAS-12G");
    EXPECT_EQ(numberOf(target, "Domain ID"), 0x10);
    EXPECT_EQ(textOf(target, "PCIe Link Width"), "X8 Lane(s)");
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_GET_INFO), 1u);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_OEM_GET), 1u);
}

TEST_F(AdapterDataBasics, TerminologyThreeDualImagesAndAnAbsentAddress)
{
    writeState();
    commandSettings().ctrlMode3 = true;
    setInfoFlag(zr_ctrl_info::dualImageInfo);
    setInfoFlag(zr_ctrl_info::pciSlotNumber, false);
    mfc.sasAddress = 0;
    personality.current = ZR_PERSONALITY_RAID | ZR_PERSONALITY_JBOD;
    firmware.reply(ZR_DCMD_CTRL_OEM_GET, {2});
    firmware.fail(ZR_DCMD_CTRL_TIME_GET, 0x0C);
    json::Object target;
    ASSERT_EQ(data.getBasicCtrlInfo(target), 0);
    EXPECT_EQ(names(target),
              concat({"Product Name", "Serial Number", "SAS Address", "PCI Address", "System Time",
                      "Mfg. Date", "Driver Name", "Driver Version", "Current Personality"},
                     kBusRows));
    EXPECT_EQ(textOf(target, "Serial Number"), "SV-INFO");
    EXPECT_EQ(textOf(target, "SAS Address"), "N/A");
    EXPECT_EQ(textOf(target, "Current Personality"), "RAID-Mode eHBA-Mode");
    commandSettings().ctrlMode3 = false;
}

TEST_F(AdapterDataBasics, PersonalityRowNeedsItsBitsAndItsAnswer)
{
    writeState();
    struct Case {
        uint8_t bits;
        uint8_t current;
        bool fails;
        const char* row;
    };
    for (const Case& c : {Case{0x00, 1, false, "<missing>"}, Case{0x02, 0, false, ""},
                          Case{0x03, 1, true, "<missing>"}, Case{0x01, 0xF6, false, "HBA-Mode SDS-Mode "}}) {
        SCOPED_TRACE(int(c.bits));
        infoBytes()[2024] = c.bits;
        personality.current = c.current;
        if (c.fails)
            firmware.fail(ZR_DCMD_CTRL_PERSONALITY_GET, 0x0C);
        AdapterDataMfi local(firmware.controller(), nullptr);
        json::Object target;
        ASSERT_EQ(local.getBasicCtrlInfo(target), 0);
        EXPECT_EQ(textOf(target, "Current Personality"), c.row);
    }
}

TEST_F(AdapterDataBasics, FailuresThatEndTheRows)
{
    writeState();
    struct Case {
        const char* name;
        uint32_t opcode;
        int rc;
        size_t rows;
    };
    const Case cases[] = {
        {"information", ZR_DCMD_CTRL_GET_INFO, 0x0C, 0},
        {"board", ZR_DCMD_CTRL_MFC_BOARD_INFO_GET, 0x0C, 0},
        {"manufacturing defaults", ZR_DCMD_CTRL_MFC_DATA_GET, 0x0C, 0},
        {"slot", ZR_DCMD_CTRL_PCI_SLOT_GET, 0x0C, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firmware.fail(c.opcode, static_cast<uint32_t>(c.rc));
        AdapterDataMfi local(firmware.controller(), nullptr);
        json::Object target;
        EXPECT_EQ(local.getBasicCtrlInfo(target), c.rc);
        EXPECT_EQ(target.Size(), c.rows);
    }
}

TEST_F(AdapterDataBasics, ADriverFailureEndsTheRowsAtIt)
{
    writeState({{{"request", "driverInfo"}, {"status", "0x0C"}, {"count", 1}}});
    json::Object target;
    EXPECT_EQ(data.getBasicCtrlInfo(target), 0x0C);
    EXPECT_EQ(names(target).back(), "BIOS Version");
}

TEST_F(AdapterDataBasics, AnUnreadablePciLocationFailsTheBusRowsWithItsFullStatus)
{
    writeState({{{"request", "pciInfo"}, {"status", "0x100"}}});
    json::Object target;
    EXPECT_EQ(data.getBasicCtrlInfo(target), 0x100);
    EXPECT_EQ(textOf(target, "PCI Address"), "NA");
    EXPECT_EQ(names(target).back(), "Device Interface");
}

TEST_F(AdapterDataBasics, ReportBasicsByDatesClockAndPciLocation)
{
    // Summer time in force: the controller's wall-clock time is shown as it
    // keeps it, without the daylight-saving hour.
    setenv("TZ", "America/New_York", 1);
    tzset();
    info.currentFwTime = 773150400;  // 2024-07-01 12:00:00
    board.mfgDate = 0x2E45;
    board.reworkDate = packDate(12, 31, 99);
    std::memcpy(board.revision, "REV-C000", 8);
    writeState();
    json::Object section;
    ASSERT_EQ(data.getShowBasic(section), 0);
    EXPECT_EQ(names(section), (std::vector<std::string>{
                                  "Model", "Serial Number", "PCI Slot Number", "Current Controller Date/Time",
                                  "Current System Date/time", "SAS Address", "PCI Address", "Mfg Date",
                                  "Rework Date", "Revision No"}));
    EXPECT_EQ(textOf(section, "Current Controller Date/Time"), "07/01/2024, 12:00:00");
    EXPECT_EQ(textOf(section, "SAS Address"), "5000c500a0b1c2d3");
    EXPECT_EQ(textOf(section, "PCI Address"), "10:03:00:01");
    EXPECT_EQ(textOf(section, "Mfg Date"), "02/05/23");
    EXPECT_EQ(textOf(section, "Rework Date"), "12/31/99");
    EXPECT_EQ(textOf(section, "Revision No"), "REV-C000");
    setenv("TZ", "UTC", 1);
    tzset();
}

TEST_F(AdapterDataBasics, ReportBasicsKeepTheirRowsWhenThePciLocationFails)
{
    // A failure whose low byte is 0 still fails the section.
    writeState({{{"request", "pciInfo"}, {"status", "0x100"}}});
    json::Object section;
    EXPECT_EQ(data.getShowBasic(section), 0xFF);
    EXPECT_EQ(textOf(section, "PCI Address"), "NA");
    EXPECT_EQ(names(section).back(), "Revision No");
}

TEST_F(AdapterDataBasics, BusRowsByInterfaceBitsLinkCodesAndWidth)
{
    struct Case {
        const char* name;
        uint8_t host;
        uint8_t rate;
        uint8_t device;
        uint8_t maxSpeed;
        bool link;
        unsigned width;
        const char* hostText;
        const char* rateText;
        const char* deviceText;
        const char* widthText;
    };
    const Case cases[] = {
        {"PCI-X first", 0x03, 1, 0x01, 0, true, 16, "PCI-X", "0x01 (2.5GT/s)", "SPI", "X10 Lane(s)"},
        {"no host bits", 0x00, 1, 0x60, 0, true, 4, "UNKNOWN", "<missing>", "SAS-12G", "X4 Lane(s)"},
        {"rate code 0", 0x02, 0, 0x80, 0, true, 8, "PCI-E", "0x00 (16GT/s)", "SAS-22.5G", "X8 Lane(s)"},
        {"unknown rate", 0x02, 9, 0x48, 0, true, 8, "PCI-E", "0x09 (Unrecognized Link Rate)", "SATA-6G",
         "X8 Lane(s)"},
        {"device link speed", 0x08, 1, 0xFF, 3, true, 8, "SAS-3G", "<missing>", "PCIe-8GT/s", "X8 Lane(s)"},
        {"unknown device speed", 0x02, 2, 0, 7, true, 8, "PCI-E", "0x02 (5GT/s)", "UNKNOWN", "X8 Lane(s)"},
        {"no device interface", 0x02, 2, 0, 0, true, 8, "PCI-E", "0x02 (5GT/s)", "<missing>", "X8 Lane(s)"},
        {"no link information", 0x02, 2, 0x04, 0, false, 8, "PCI-E", "<missing>", "SATA-1-5G", "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller["pci"]["linkWidth"] = c.width;
        writeState();
        info.hostInterface = c.host;
        info.pcieLinkRate = c.rate;
        info.deviceInterface = c.device;
        info.maxPciLinkSpeed = c.maxSpeed;
        setInfoFlag(zr_ctrl_info::pcieLinkInfoValid, c.link);
        AdapterDataMfi local(firmware.controller(), nullptr);
        json::Object bus;
        ASSERT_EQ(local.getShowBus(bus), 0);
        EXPECT_EQ(textOf(bus, "Host Interface"), c.hostText);
        EXPECT_EQ(textOf(bus, "PCIe Link Rate"), c.rateText);
        EXPECT_EQ(textOf(bus, "Device Interface"), c.deviceText);
        EXPECT_EQ(textOf(bus, "PCIe Link Width"), c.widthText);
        EXPECT_EQ(numberOf(bus, "Bus Number"), 3);
        EXPECT_EQ(numberOf(bus, "Function Number"), 1);
    }
}

TEST_F(AdapterDataBasics, BusRowsNeedTheInformation)
{
    writeState();
    firmware.fail(ZR_DCMD_CTRL_GET_INFO, 0x0C);
    json::Object bus;
    EXPECT_EQ(data.getShowBus(bus), 0x0C);
    EXPECT_TRUE(bus.Empty());
}

}  // namespace
