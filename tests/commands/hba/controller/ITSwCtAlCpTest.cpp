// The HBA controller report over a scripted HBA: the sections in order, each
// builder's rows from crafted records, the one status row of the latest
// failing step and the status the report then returns.
#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "cli/CpController.h"
#include "cli/OsCtPrint.h"
#include "commands/hba/controller/ITSwCtAlCp.h"
#include "json/PrintDocument.h"
#include "records/mfi/ZrLists.h"
#include "tests/CapturedJson.h"
#include "tests/DocText.h"
#include "tests/JsonCells.h"
#include "tests/commands/hba/common/ScriptedHba.h"

namespace {

using ordered = nlohmann::ordered_json;

// Runs the HBA controller report against scripted answers, which are byte buffers that a test
// patches before it asks. run() takes the whole path: it processes the command, prints the result
// and parses the captured JSON into one controller block. build() calls a single section builder
// and hands back what it filled. An entry in statuses makes the matching request fail with that
// code, which is how the error paths are reached. Both helpers raise ctrlId before they ask, so
// bytes patched between two calls take effect.
class HbaShowAll : public ScriptedHba {
protected:
    void SetUp() override
    {
        ScriptedHba::SetUp();
        OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
        info[2] = 0xE6;
        // Bytes 10 and 11 are the chip revision, which appears in brackets after the adapter type,
        // as in ZR5608(B0).
        std::memcpy(info.data() + 10, "B0", 2);
        std::memcpy(info.data() + 1344, "ZephHBA 2400-8i", 15);
        // 0xFFFF as the enclosure id means the drive sits in none, so its path reads /c0/s0 with
        // no enclosure part.
        drive(0, 0xFFFF, 0, 2);
        drive(1, 0xFFFF, 1, 3);
    }
    void TearDown() override
    {
        // run() leaves its format set after it returns, so text is restored here for the tests
        // that follow.
        setOutputFormat(kOutputText);
        ScriptedHba::TearDown();
    }

    // The report's result and block, as the root would print it after.
    ordered run(int format = kOutputJson)
    {
        setOutputFormat(format);
        startCommand();
        // The properties are kept per controller id for the process: each run
        // asks as a controller of its own.
        HlItCtrlId runId(++ctrlId, 0, 0, 0, 0, 1, 0);
        runId.setFamily(family);
        HlItController runHba(&runId);
        ITCpController controller(&runHba, nullptr);
        ITSwCtAlCp processor;
        // Capturing starts before process() because a failing request may print its message there,
        // ahead of the block that handleOuput() writes.
        testing::internal::CaptureStdout();
        result = processor.process(&controller, &cmd);
        processor.handleOuput(result, "");
        text = testing::internal::GetCapturedStdout();
        // Text output can't be parsed as JSON, so the caller gets an empty value and reads the
        // text member instead.
        if (format != kOutputJson)
            return {};
        ordered all = capturedJson<ordered>(text);
        EXPECT_EQ(all["Controllers"].size(), 1u);
        return all["Controllers"][0];
    }
    // One builder's section.
    json::Object build(int (ITSwCtAlCp::*builder)(uint8_t, uint32_t, json::Object&), int expected = 0)
    {
        ITSwCtAlCp processor;
        json::Object section;
        // The new id matters here too: the properties are kept per controller, and a repeated id
        // would return the bytes of an earlier call. The section is returned even when an error
        // was expected, so a test can check that it stayed empty.
        EXPECT_EQ((processor.*builder)(kKind, ++ctrlId, section), expected);
        return section;
    }
    // ordered_json keeps the order of insertion, so comparing these names also checks the order in
    // which sections are printed.
    static std::vector<std::string> keys(const ordered& object)
    {
        std::vector<std::string> all;
        for (auto it = object.begin(); it != object.end(); ++it)
            all.push_back(it.key());
        return all;
    }

    CmdObject cmd;
    int result = 0;
    std::string text;
    uint32_t ctrlId = kCtrl;
    // run() builds the controller id from this, while build() passes kKind whatever it holds.
    uint8_t family = kKind;
};

TEST_F(HbaShowAll, SectionsInOrderOnAHealthyHba)
{
    ordered block = run();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(block["Command Status"]["Status"], "Success");
    EXPECT_FALSE(block["Command Status"].contains("Detailed Status"));
    const ordered& data = block["Response Data"];
    EXPECT_EQ(keys(data),
              (std::vector<std::string>{"Basics", "Version", "PCI Version", "Pending Images in Flash",
                                        "Status", "Supported Adapter Operations", "HwCfg", "Policies", "Boot",
                                        "Defaults", "Capabilities", "Scheduled Tasks",
                                        "Security Protocol properties", "Physical Device Information"}));
    EXPECT_EQ(keys(data["Basics"])[0], "Controller");
    EXPECT_EQ(data["Basics"]["Adapter Type"], "  ZR5608(B0)");
    EXPECT_EQ(data["Scheduled Tasks"], "NA");
    EXPECT_EQ(data["Security Protocol properties"].dump(), R"({"Security Protocol":"None"})");
    EXPECT_EQ(data["Policies"]["Policies Table"].size(), 9u);
    EXPECT_EQ(data["Defaults"].size(), 26u);
    EXPECT_EQ(keys(data["Physical Device Information"]),
              (std::vector<std::string>{"Drive /c0/s0", "Drive /c0/s0 - Detailed Information", "Drive /c0/s1",
                                        "Drive /c0/s1 - Detailed Information"}));
    // Neither enclosures nor drives: neither member.
    listed.clear();
    // The second run repeats the report on the same fixture with the device list emptied.
    block = run();
    EXPECT_FALSE(block["Response Data"].contains("Enclosure Information"));
    EXPECT_FALSE(block["Response Data"].contains("Physical Device Information"));
}

TEST_F(HbaShowAll, TheLatestFailureHoldsTheOnlyRowAndTheStatus)
{
    // The properties fail Policies, Boot and Defaults: one row, the last.
    statuses["1/1"] = 0x4022;
    ordered block = run();
    EXPECT_EQ(result, 0x4022);
    EXPECT_EQ(block["Command Status"]["Status"], "Failure");
    EXPECT_EQ(block["Command Status"]["Detailed Status"].dump(),
              R"([{"Ctrl":0,"Status":"Failed","ErrCd":16418,"ErrMsg":"Failed to get Defaults Info"}])");
    // A failed builder still leaves its section in the report, as an empty object.
    for (const char* name : {"Policies", "Boot", "Defaults"})
        EXPECT_EQ(block["Response Data"][name].dump(), "{}") << name;
    // The steps after a failure go on: Capabilities is built although three sections before it
    // failed.
    EXPECT_EQ(block["Response Data"]["Capabilities"]["Supported Drives"], "NONE");

    // A later failing step takes the row; the drive step's own text.
    statuses["1/4"] = 0x800C;
    // The properties request still fails in this run as well, so two codes compete, and the row
    // and the return value both come from the later one.
    block = run();
    EXPECT_EQ(result, 0x800C);
    EXPECT_EQ(block["Command Status"]["Detailed Status"].dump(),
              R"([{"Ctrl":0,"Status":"Failed","ErrCd":32780,"ErrMsg":"Failed to get PD Info"}])");
    EXPECT_FALSE(block["Response Data"].contains("Physical Device Information"));

    // A failed section before a succeeding drive step still fails the report.
    statuses.clear();
    statuses["1/19"] = 0x800C;
    // Here the drive step succeeds last, which must not reset the status that the version step
    // left behind.
    block = run();
    EXPECT_EQ(result, 0x800C);
    EXPECT_EQ(block["Command Status"]["Detailed Status"][0]["ErrMsg"], "Failed to get Version Info");
    EXPECT_TRUE(block["Response Data"].contains("Physical Device Information"));
}

TEST_F(HbaShowAll, AFailedPciRequestPrintsNoBlockOfItsOwn)
{
    statuses["1/11"] = 0x800B;
    ordered block = run();
    EXPECT_EQ(result, 0x800B);
    // The address is still printed after the failure, with zeros in place of the values that were
    // not read.
    EXPECT_EQ(block["Response Data"]["Basics"]["PCI Address"], "00:00:00:00");
    EXPECT_EQ(block["Response Data"]["PCI Version"]["Bus Number"], 0);
    EXPECT_EQ(block["Command Status"]["Detailed Status"][0]["ErrMsg"], "Failed to get BUS Info");
    // The driver request's failure is printed, in text.
    statuses.clear();
    statuses["1/19"] = 0x800C;
    // A text run returns no JSON, so the check below searches the captured text.
    run(kOutputText);
    EXPECT_NE(text.find("\nError executing command _GET_DRIVER_VER.\nReturn Code: 0x800c \n"),
              std::string::npos)
        << text;
}

TEST_F(HbaShowAll, StripSizesAndTheSecuritySections)
{
    struct Case {
        uint8_t min, max;
        const char* minText;
        const char* maxText;
    };
    // A strip size is 512 bytes shifted left by its code: 1 gives 1 KB, 4 gives 8 KB, and 11 gives
    // 512 * 2048 bytes, or 1 MB. Code 32 is beyond the known sizes and reads as Unknown.
    const Case cases[] = {
        {0, 0, "512Bytes", "512Bytes"}, {1, 11, "1 KB", "1.000 MB"}, {4, 32, "8 KB", "Unknown"}};
    for (const Case& c : cases) {
        info[1512] = c.min;
        info[1513] = c.max;
        ordered block = run();
        EXPECT_EQ(block["Response Data"]["Capabilities"]["Min Strip Size"], c.minText);
        EXPECT_EQ(block["Response Data"]["Capabilities"]["Max Strip Size"], c.maxText);
    }
    // Secure boot supported: its section. The platform-security pages are
    // not served: no section, and the row.
    setInfoBit(2121, 4);
    info[2383] = 0x05;
    info[2382] = 3;
    setInfoBit(2123, 6);
    ordered block = run();
    EXPECT_EQ(block["Response Data"]["Secure Boot"]["Secure Boot Enabled"], "Yes");
    EXPECT_EQ(block["Response Data"]["Secure Boot"]["Remaining Secure Boot Key Slots"], 3);
    // The healthy run prints this section with the protocol "None". A failed read must drop the
    // section instead of falling back to that text, which would report a failure as a plain
    // absence.
    EXPECT_FALSE(block["Response Data"].contains("Security Protocol properties"));
    EXPECT_EQ(block["Command Status"]["Detailed Status"][0]["ErrMsg"],
              "Failed to get Security Protocol details");
}

TEST_F(HbaShowAll, StatusRowsAndAdapterOperations)
{
    json::Object status = build(&ITSwCtAlCp::getStatusInfo);
    EXPECT_EQ(status.Size(), 6u);
    EXPECT_EQ(cellOf(status, "Controller Status"), "OK");
    // These two bits together bring in the mismatch row, taking the section from six rows to
    // seven.
    setInfoBit(2124, 2);
    setInfoBit(2381, 2);
    status = build(&ITSwCtAlCp::getStatusInfo);
    EXPECT_EQ(status.Size(), 7u);
    EXPECT_EQ(cellOf(status, "Package Stamp Mismatch"), "Yes");

    // Bit 0 is clear, so PI is not supported and the LDPI type rows are left out, although bits 1
    // to 3 are set.
    info[1956] = 0x0E;
    json::Object operations = build(&ITSwCtAlCp::getAdapterOperations);
    EXPECT_EQ(operations.Size(), 29u);
    EXPECT_EQ(cellOf(operations, "Support PI"), "No");
    EXPECT_EQ(cellOf(operations, "Support LDPI Type1"), "<absent>");
    // Bits 0 and 1 are set: PI is supported, which adds three type rows (29 + 3 = 32), and only
    // type 1 of the two checked here reads Yes.
    info[1956] = 0x03;
    operations = build(&ITSwCtAlCp::getAdapterOperations);
    EXPECT_EQ(operations.Size(), 32u);
    EXPECT_EQ(cellOf(operations, "Support LDPI Type1"), "Yes");
    EXPECT_EQ(cellOf(operations, "Support LDPI Type2"), "No");
    // The 32-bit word's bits by row.
    info[1504] = 1u << 5;
    info[1507] = 1u << 5;
    operations = build(&ITSwCtAlCp::getAdapterOperations);
    EXPECT_EQ(cellOf(operations, "Alarm Control"), "Yes");
    EXPECT_EQ(cellOf(operations, "support EKM"), "Yes");
    EXPECT_EQ(cellOf(operations, "Cluster Support"), "No");

    info[10] = 'C';
    // The zero ends the revision after one character, replacing the "B0" from set-up.
    info[11] = 0;
    // The temperature byte is unsigned, so 0xFF prints as 255 and not as -1.
    info[1993] = 0xFF;
    json::Object hw = build(&ITSwCtAlCp::getHwConfig);
    EXPECT_EQ(cellOf(hw, "ChipRevision"), " C");
    EXPECT_EQ(cellOf(hw, "ROC temperature(Degree Celsius)"), "255");
    EXPECT_EQ(cellOf(hw, "NVRAM Size"), "0KB");

    statuses["1/0"] = 0x800A;
    EXPECT_TRUE(build(&ITSwCtAlCp::getHwConfig, 0x800A).Empty());
}

TEST_F(HbaShowAll, PoliciesBootAndDefaultsFromTheProperties)
{
    struct Case {
        uint16_t leak;
        const char* hours;
    };
    // The rate is stored in minutes and shown in whole hours, rounded down: 1439 / 60 gives 23,
    // and 59 gives 0.
    for (const Case& c : {Case{1439, "23"}, Case{60, "1"}, Case{59, "0"}}) {
        std::memcpy(prop.data() + 22, &c.leak, 2);
        EXPECT_EQ(cellOf(build(&ITSwCtAlCp::getPolicies), "ECC Bucket Leak Rate (hrs)"), c.hours);
    }
    json::Object policies = build(&ITSwCtAlCp::getPolicies);
    // rfind() with position 0 can match nowhere but at the start, so this fixes the first two rows
    // of the table and leaves the later ones open.
    EXPECT_EQ(DocText::of(policies["Policies Table"])
                  .rfind(R"([{"Policy":"Predictive Fail Poll Interval","Current":"0 sec","Default":""},)"
                         R"({"Policy":"Interrupt Throttle Active Count","Current":"0","Default":""},)",
                         0),
              0u);
    EXPECT_EQ(cellOf(policies, "Auto Rebuild"), "On");
    EXPECT_EQ(cellOf(policies, "Load Balance Mode"), "Auto");
    EXPECT_EQ(cellOf(policies, "Auto detect BackPlane"), "SGPIO/i2c SEP");
    prop[8] = 45;
    // This byte is the coercion mode: 3 reads as none here, and the defaults below read 2 as 1 GB.
    prop[17] = 3;
    prop[19] = 1;
    prop[24] = 2;
    prop[27] = 1;
    prop[29] = 1;
    prop[30] = 4;
    prop[33] = 0x84 | 0x08;
    policies = build(&ITSwCtAlCp::getPolicies);
    // The search is for the whole row, which ties the current value of 45 to its own default of
    // 30%.
    EXPECT_NE(DocText::of(policies).find(R"({"Policy":"Rebuild Rate","Current":"45 %","Default":"30%"})"),
              std::string::npos);
    EXPECT_EQ(cellOf(policies, "Drive Coercion Mode"), "none");
    EXPECT_EQ(cellOf(policies, "Auto Rebuild"), "Off");
    EXPECT_EQ(cellOf(policies, "Restore HotSpare on Insertion"), "On");
    EXPECT_EQ(cellOf(policies, "Reorder Host Requests"), "Off");
    EXPECT_EQ(cellOf(policies, "Load Balance Mode"), "None");
    EXPECT_EQ(cellOf(policies, "Auto detect BackPlane"), "SGPIO/i2c SEP");
    EXPECT_EQ(cellOf(policies, "Disable Online Controller Reset"), "On");
    EXPECT_EQ(cellOf(policies, "Use drive activity for locate"), "On");
    EXPECT_EQ(cellOf(build(&ITSwCtAlCp::getBootInfo), "Allow Boot with Preserved Cache"), "Off");

    // The spin-down time is a two-byte field at offset 38, so it is copied from a 16-bit variable.
    uint16_t spinDown = 30;
    std::memcpy(prop.data() + 38, &spinDown, 2);
    prop[17] = 2;
    // The defaults are built from the same property bytes as the policies, so the coercion mode
    // written just above shows up here too.
    json::Object defaults = build(&ITSwCtAlCp::getDefaultsInfo);
    EXPECT_EQ(cellOf(defaults, "Default spin down time (mins)"), "30");
    EXPECT_EQ(cellOf(defaults, "Coercion Mode"), "1 GB");
    EXPECT_EQ(cellOf(defaults, "Time taken to detect CME"), "60 sec");
    // The properties failing leave the defaults empty, the information read.
    statuses["1/1"] = 0x800C;
    EXPECT_TRUE(build(&ITSwCtAlCp::getDefaultsInfo, 0x800C).Empty());
}

TEST_F(HbaShowAll, CapabilitiesBySupportBits)
{
    struct Case {
        uint8_t interfaces;
        bool nvme;
        const char* drives;
    };
    // Bit 0 of the interface byte stands for SAS and bit 1 for SATA, while NVMe comes from a
    // separate bit in another byte. The names are joined in that fixed order, and NONE appears
    // when no bit is set.
    const Case cases[] = {
        {0, false, "NONE"}, {2, false, "SATA"}, {1, true, "SAS, NVMe"}, {3, true, "SAS, SATA, NVMe"}};
    for (const Case& c : cases) {
        info[1520] = c.interfaces;
        // Written in both directions, so an NVMe bit from one case can't carry over into the next.
        info[2120] = c.nvme ? 0x10 : 0;
        EXPECT_EQ(cellOf(build(&ITSwCtAlCp::getCapabilities), "Supported Drives"), c.drives);
    }
    EXPECT_EQ(cellOf(build(&ITSwCtAlCp::getCapabilities), "Enable JBOD"), "Not Allowed");
    // The same row turns from "Not Allowed" to "Yes" with this one bit.
    setInfoBit(1569, 5);
    const uint32_t transfer = 2048;
    std::memcpy(info.data() + 1468, &transfer, 4);
    json::Object capabilities = build(&ITSwCtAlCp::getCapabilities);
    EXPECT_EQ(cellOf(capabilities, "Enable JBOD"), "Yes");
    EXPECT_EQ(cellOf(capabilities, "Max Data Transfer Size"), "2048 sectors");
}

TEST_F(HbaShowAll, BasicsVersionAndBus)
{
    // With the device byte from set-up unchanged, this value turns the adapter type from ZR5608
    // into ZR5616.
    mfgPage5[4] = 16;
    info[0] = 0x00;
    info[1] = 0x10;
    info[32] = 0x02;
    info[106] = 3;
    // The bus number becomes the second part of the PCI address, in two hex digits: 0x1a gives
    // 00:1a:00:00.
    const uint32_t bus = 0x1a;
    std::memcpy(pciInfo.data(), &bus, 4);
    json::Object basics = build(&ITSwCtAlCp::getBasicInfo);
    EXPECT_EQ(cellOf(basics, "Adapter Type"), "  ZR5616(B0)");
    EXPECT_EQ(cellOf(basics, "PCI Address"), "00:1a:00:00");
    // An unlisted device byte gives UNKNOWN, and the zero first character empties the revision
    // though byte 11 still holds '0'. The brackets are printed all the same.
    info[2] = 0x77;
    info[10] = 0;
    EXPECT_EQ(cellOf(build(&ITSwCtAlCp::getBasicInfo), "Adapter Type"), " UNKNOWN()");

    json::Object busInfo = build(&ITSwCtAlCp::getBusInfo);
    EXPECT_EQ(DocText::of(busInfo["Vendor Id"]), "4096h");
    EXPECT_EQ(cellOf(busInfo, "Host Interface"), "PCIE");
    EXPECT_EQ(cellOf(busInfo, "Device Interface"), "PCIe-8GT/s");
    // With byte 106 back at zero, byte 104 supplies the device interface.
    info[106] = 0;
    info[104] = 0x60;
    EXPECT_EQ(cellOf(build(&ITSwCtAlCp::getBusInfo), "Device Interface"), "SAS-12G");

    std::memcpy(info.data() + 1600, "30.00.00.00", 11);
    // The component count sits at offset 180 and the entries follow from 184, 72 bytes apart, each
    // with eight bytes of name and then its version. Entry 1 therefore starts at 256 and its
    // version at 264.
    const uint32_t components = 3;
    std::memcpy(info.data() + 180, &components, 4);
    auto component = [&](int n, const char* name, const char* version) {
        std::memcpy(info.data() + 184 + 72 * n, name, std::strlen(name));
        std::memcpy(info.data() + 192 + 72 * n, version, std::strlen(version));
    };
    component(0, "BIOS", "10.10");
    // The name includes its trailing blank. This entry supplies the firmware version, which is
    // printed before the BIOS version although the BIOS entry comes first in the list.
    component(1, "APP ", "30.01");
    // A component with no row of its own: its name and version must not appear in the section.
    component(2, "PSOC", "1.2");
    std::memcpy(driverInfo.data() + 40, "zr_it", 5);
    std::memcpy(driverInfo.data() + 60, "30.100.00.00", 12);
    json::Object version = build(&ITSwCtAlCp::getVersionInfo);
    EXPECT_EQ(DocText::of(version),
              R"({"Firmware Package Build":"30.00.00.00","Firmware Version":"30.01","Bios Version":"10.10",)"
              R"("Driver Name":"zr_it","Driver Version":"30.100.00.00"})");
    EXPECT_EQ(cellOf(build(&ITSwCtAlCp::getPendingImagesInfo), "Image name"), "No pending images");
}

TEST_F(HbaShowAll, EnclosureRowsAndTheDriveOrder)
{
    // The last number is the state, where 2 shows as Fault and 0 as OK.
    enclosures = {{8, 0, 2}, {2, 0, 0}};
    // An enclosure is itself a listed device, with its own id as its enclosure id and the SCSI
    // device type 0x0D for enclosure services.
    drive(8, 8, 0, 2, 0x0D);
    // The product id takes 16 bytes padded with blanks, and the row shows it trimmed.
    std::memcpy(drives[8].inquiryData + 16, "ZE-SES-8        ", 16);
    // Enclosure 2's own record answers the list, not the row's fresh read.
    drive(2, 2, 0, 2, 0x0D);
    // The one permitted read lets the device be found; the next read fails. The row must still
    // appear, with dashes for the texts, and the builder must still return 0.
    failingDrives[2] = 0x820C;
    okReads[2] = 1;
    ITSwCtAlCp processor;
    json::Object target;
    ASSERT_EQ(processor.getEnclosureInfo(kKind, kCtrl, target), 0);
    EXPECT_EQ(
        DocText::of(target),
        R"({"Enclosure Information":[{"EID":8,"State":"Fault","Slots":0,"PD":0,"PS":0,"Fans":0,"TSs":0,)"
        R"("Alms":0,"SIM":0,"ProdID":"ZE-SES-8","VendorSpecific":"INQSERIAL01"},)"
        R"({"EID":2,"State":"OK","Slots":0,"PD":0,"PS":0,"Fans":0,"TSs":0,"Alms":0,"SIM":0,)"
        R"("ProdID":"-","VendorSpecific":"-"}]})");

    // A drive list in its raw layout: the entry count at offset 4, then 24-byte entries from
    // offset 8. The triples below hold device id, enclosure id and slot.
    std::vector<uint8_t> list(ITUtils::kPdListSize, 0);
    const std::vector<std::array<uint16_t, 3>> entries = {
        {10, 8, 3}, {11, 0xFFFF, 0}, {12, 8, 1}, {13, 2, 5}};
    const uint32_t count = static_cast<uint32_t>(entries.size());
    std::memcpy(list.data() + 4, &count, 4);
    for (size_t i = 0; i < entries.size(); ++i) {
        ZR_PD_ADDRESS e{};
        e.deviceId = entries[i][0];
        e.enclDeviceId = entries[i][1];
        e.slotNumber = static_cast<uint8_t>(entries[i][2]);
        std::memcpy(list.data() + 8 + 24 * i, &e, sizeof e);
    }
    processor.buildSortedPdList(list.data());
    std::vector<uint16_t> order;
    for (const HbaDriveEntry& pd : processor.sortedDrives())
        order.push_back(pd.device);
    // Drives are ordered by enclosure id and then by slot: 13 in enclosure 2, then 12 and 10 in
    // slots 1 and 3 of enclosure 8. Drive 11 has no enclosure, and its 0xFFFF sorts it last.
    EXPECT_EQ(order, (std::vector<uint16_t>{13, 12, 10, 11}));
}

TEST_F(HbaShowAll, AKindWithoutTheLibrarySendsNothing)
{
    family = 16;
    // The log is emptied first, so the check for no requests covers this run alone.
    requests().clear();
    ordered block = run();
    // The failure is a plain -1 and not a firmware status, as no request was made; the report
    // still prints its block.
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(block["Command Status"]["Status"], "Failure");
    EXPECT_FALSE(block["Response Data"].contains("Physical Device Information"));
}

TEST_F(HbaShowAll, HelpersNoCommandCalls)
{
    EXPECT_EQ(ds3PolicyText(0), "dflt");
    EXPECT_EQ(ds3PolicyText(1), "auto");
    EXPECT_EQ(ds3PolicyText(2), "max");
    EXPECT_EQ(ds3PolicyText(6), "maxnchc");
    EXPECT_EQ(ds3PolicyText(254), "none");
    // 7 matches no policy and falls back to the text of code 0.
    EXPECT_EQ(ds3PolicyText(7), "dflt");
    EXPECT_EQ(ITSwCtAlCp::modeCodeToKeyword(254), "none");
    EXPECT_EQ(pdListLegend().substr(0, 40), "EID-Enclosure Device ID|Slt-Slot No.|DID");
    json::Object row;
    addPolicyRow("P", "C", "D", row);
    EXPECT_EQ(DocText::of(row), R"({"Policy":"P","Current":"C","Default":"D"})");
}

}  // namespace

namespace {

TEST_F(HbaShowAll, TheDriveListOfNoCommand)
{
    // Set-up already lists drives 0 and 1. With the enclosure device of type 0x0D and the
    // processor device of type 3 there are four devices, of which two become rows.
    drive(8, 8, 0, 2, 0x0D);
    drive(2, 0xFFFF, 2, 2, 3);
    startCommand();
    ITSwCtAlCp processor;
    ASSERT_EQ(processor.getPhysicalDrives(kKind, kCtrl), 0);
    // getPhysicalDrives() takes no target object; its rows are read from the result parts that the
    // process shares.
    json::Object& data = sharedResultParts().responseData;
    // The enclosure's device counted, so the count is that of the rows; the
    // processor device gives an empty row, left out.
    EXPECT_EQ(cellOf(data, "Physical Drives"), "2");
    const json::Array& rows = data["PD LIST"];
    ASSERT_EQ(rows.Size(), 2u);
    // The enclosure part stays blank for a drive that sits in none.
    EXPECT_EQ(cellOf(*rows.begin(), "EID:Slt"), " :0");
    // Unlike the product id in the enclosure rows, the model keeps its padding to 16 characters.
    EXPECT_EQ(cellOf(*rows.begin(), "Model"), "ZD2000SAS       ");

    // The single requests print their failure at once.
    setOutputFormat(kOutputJson);
    uint8_t progress[32] = {};
    // Checked after the capture, which would hold a failure's message.
    testing::internal::CaptureStdout();
    // No status is scripted for this request, so the error is what the scripted HBA answers by
    // itself.
    const int rc = processor.getPdProgress(kKind, kCtrl, 1, progress);
    const ordered block = capturedJson<ordered>(testing::internal::GetCapturedStdout());
    EXPECT_EQ(rc, 0x800E);
    EXPECT_EQ(block["Controllers"][0]["Command Status"]["Description"], "GetPdProgress Failed.");
    EXPECT_EQ(sent().back().cmd.cmdType, 2);
    EXPECT_EQ(sent().back().cmd.cmd, 7);
    // The drive id passed in must reach the request's device field.
    EXPECT_EQ(sent().back().deviceField(), 1);
}

TEST(HbaShowAllTime, EpochAndDaylightShiftOfTheLocalZone)
{
    const char* before = std::getenv("TZ");
    // Copied before setenv(), which may invalidate the pointer that getenv() returned.
    const std::string saved = before ? before : "";
    setenv("TZ", "Europe/Berlin", 1);
    // tzset() makes the C library take over the changed zone before the local times are worked
    // out.
    tzset();
    // Midnight of 1 January 2000 in Berlin is 23:00 UTC the day before, so the value is 946684800
    // - 3600.
    EXPECT_EQ(getEpoch2000(), 946681200);
    EXPECT_EQ(getDstOffset(), 3600);
    // The saved text can't tell an unset variable from an empty one, so the pointer decides
    // whether TZ is restored or removed.
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    // Without this second call the library could keep the Berlin zone for tests that run later in
    // the same process.
    tzset();
}

}  // namespace
