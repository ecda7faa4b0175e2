// The detailed report of one drive behind an HBA, over crafted drive records
// and the drives' identity answers: its members and keys, the State and
// Device attributes rows, Policies/Settings with its ports, and the tape.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/hba/common/ITUtils.h"
#include "tests/DocText.h"
#include "tests/JsonCells.h"
#include "tests/commands/hba/common/ScriptedHba.h"

namespace {

// Each test scripts drive records, controller information bytes and identity answers on the
// fixture, asks for a fresh report and compares the document that comes back. The report is held
// in one shared object that the next report clears, so a reference into a section is good only
// until then. Lookups go through the detail key found in the report itself, then through a section
// named after the drive's path. A test that changes the script must report again before reading a
// cell. Where the order or absence of a request matters, the list of sent requests is checked too.
class DriveDetail : public ScriptedHba {
protected:
    json::Object out;

    // Returns the status of the detail call and leaves the document in the shared object. Both the
    // old document and the command caches are dropped first, so each call stands alone.
    int report(uint16_t device)
    {
        out.Clear();
        // Without this reset a report could be built from a record or controller answer cached by
        // the report before, and a script changed between two reports of the same device might go
        // unseen.
        ITUtils::resetCommandCaches();
        return ITUtils::hlPdInfoDetail(&hba, out, device);
    }
    static std::vector<std::string> names(const json::Object& object)
    {
        std::vector<std::string> all;
        for (const auto& member : object)
            all.push_back(member.name);
        return all;
    }
    // Reads the report through const references, which picks the const lookup of the document. The
    // result refers into the current report, so it must not be kept across another one.
    const json::Object& section(const std::string& name)
    {
        const json::Object& all = out;
        const json::Object& detail = all[detailKey()];
        return detail[name];
    }
    std::string detailKey() const
    {
        for (const auto& member : out)
            if (member.name.find(" - Detailed Information") != std::string::npos)
                return member.name;
        return "<none>";
    }
    // The path must be the one the report prints, "/c0/s1" for a drive with no enclosure or
    // "/c0/e8/s1" for one in enclosure 8, since it is part of the section's name.
    std::string attribute(const std::string& path, const std::string& name)
    {
        return cellOf(section("Drive " + path + " Device attributes"), name);
    }
    std::string policy(const std::string& path, const std::string& name)
    {
        return cellOf(section("Drive " + path + " Policies/Settings"), name);
    }
    // Reduces the sent requests to pairs of type and command, in sending order. Index i here is
    // the same request as index i of the sent list, which lets a test go from a pair back to the
    // request's data.
    std::vector<std::pair<uint8_t, uint8_t>> requestKinds()
    {
        std::vector<std::pair<uint8_t, uint8_t>> kinds;
        for (const HbaRequest& r : sent())
            kinds.emplace_back(r.cmd.cmdType, r.cmd.cmd);
        return kinds;
    }
};

TEST_F(DriveDetail, MembersAndKeysWithAndWithoutEnclosure)
{
    // Two drives in the same slot number: enclosure 0xFFFF gives the path /c0/s5, and enclosure 8
    // gives /c0/e8/s5.
    drive(5, 0xFFFF, 5, 2);
    drive(6, 8, 5, 2);
    enclosures = {{8, 1, 0}};
    ASSERT_EQ(report(5), 0);
    EXPECT_EQ(names(out), (std::vector<std::string>{"Drive /c0/s5", "Legacy Message",
                                                    "Drive /c0/s5 - Detailed Information"}));
    EXPECT_EQ(names(out["Drive /c0/s5 - Detailed Information"]),
              (std::vector<std::string>{"Drive /c0/s5 State", "Drive /c0/s5 Device attributes",
                                        "Drive /c0/s5 Policies/Settings", "Inquiry Data"}));
    EXPECT_EQ(cellOf(out, "Legacy Message"), ITUtils::getPdLegend());
    // The table row is the drive table's own, one row in an array.
    const json::Array& rows = out["Drive /c0/s5"];
    ASSERT_EQ(rows.Size(), 1u);
    json::Object row;
    bool flag = false;
    // Builds the expected row through the drive table's own call, so the two outputs are held
    // together without spelling the row out here.
    ITUtils::hlGetPdInfo(kKind, kCtrl, 5, row, &flag, nullptr);
    EXPECT_EQ(DocText::of(*rows.begin()), DocText::of(row));

    // The controller information, the drive fresh, the LUNs of a SAS drive,
    // then the enclosure list, in that order.
    requests().clear();
    ASSERT_EQ(report(6), 0);
    const auto kinds = requestKinds();
    // Stops the test before the fixed indexes below could run past the end of a short list.
    ASSERT_GE(kinds.size(), 4u);
    EXPECT_EQ(kinds[0], std::make_pair(uint8_t{1}, uint8_t{0}));
    EXPECT_EQ(kinds[1], std::make_pair(uint8_t{2}, uint8_t{0}));
    EXPECT_EQ(kinds[2], std::make_pair(uint8_t{6}, uint8_t{0}));
    // Byte 12 of the request data holds the SCSI operation code; 0xA0 is REPORT LUNS and 0x12,
    // looked for below, is INQUIRY.
    EXPECT_EQ(sent()[2].data[12], 0xA0);
    auto list = std::find(kinds.begin(), kinds.end(), std::make_pair(uint8_t{1}, uint8_t{5}));
    // The search starts at 3 because the first three requests are already pinned. It ends at the
    // first INQUIRY, or at the list's size when there is none.
    size_t inquiry = 3;
    while (inquiry < sent().size() && !(kinds[inquiry].first == 6 && sent()[inquiry].data[12] == 0x12))
        ++inquiry;
    // This also fails when the enclosure list was not asked for: its index is then the size of the
    // list, which the INQUIRY index cannot exceed.
    EXPECT_LT(static_cast<size_t>(list - kinds.begin()), inquiry);
    EXPECT_EQ(names(out)[0], "Drive /c0/e8/s5");
    EXPECT_EQ(names(out["Drive /c0/e8/s5 - Detailed Information"])[0], "Drive /c0/e8/s5 State");
}

TEST_F(DriveDetail, DevicesThatAddNothingAndFailuresThatStop)
{
    // Device 8 names itself as its enclosure, which marks it as the enclosure's own device. Device
    // 9 has the same device type but belongs to no enclosure, so the two take different ways to an
    // empty report.
    drive(8, 8, 0, 2, 0x0D);
    drive(9, 0xFFFF, 1, 2, 0x0D);
    drive(10, 0xFFFF, 2, 2, 3);
    drive(11, 0xFFFF, 3, 2);
    // The enclosure's own device: nothing, and no enclosure list asked.
    EXPECT_EQ(report(8), 0);
    EXPECT_TRUE(out.Empty());
    for (const HbaRequest& r : sent())
        EXPECT_FALSE(r.cmd.cmdType == 1 && r.cmd.cmd == 5);
    // Enclosure services and processor devices add nothing.
    EXPECT_EQ(report(9), 0);
    EXPECT_TRUE(out.Empty());
    EXPECT_EQ(report(10), 0);
    EXPECT_TRUE(out.Empty());

    // No record was scripted for device 99, so the drive read fails and its status is passed on
    // with nothing in the document.
    EXPECT_EQ(report(99), 0x820C);
    EXPECT_TRUE(out.Empty());
    // Drive 11 is in no enclosure, yet the failing enclosure list still stops its report. The
    // document must stay empty and not hold the parts built so far.
    statuses["1/5"] = 0x800C;
    EXPECT_EQ(report(11), 0x800C);
    EXPECT_TRUE(out.Empty());
    // The enclosure list is still set to fail here. The controller information is read first, so
    // its 0x800A is the status returned.
    statuses["1/0"] = 0x800A;
    EXPECT_EQ(report(11), 0x800A);
    EXPECT_TRUE(out.Empty());
}

TEST_F(DriveDetail, StateRowsWithTheBadBlockCounterOnlyWhenSupported)
{
    // Bit 0 of the counter word says that the count is supported and the bits above hold the
    // count: 5 << 1 | 1 is 11 and shows 5. The second drive's 10 carries the same count with bit 0
    // clear.
    drive(1, 0xFFFF, 1, 2).bbmErrorCount = 5u << 1 | 1;
    drive(2, 0xFFFF, 2, 2).bbmErrorCount = 5u << 1;
    ASSERT_EQ(report(1), 0);
    EXPECT_EQ(
        DocText::of(section("Drive /c0/s1 State")),
        R"({"Shield Counter":"N/A","Media Error Count":"N/A","Other Error Count":"N/A",)"
        R"("BBM Error Count":5,"Predictive Failure Count":"N/A","S.M.A.R.T alert flagged by drive":"N/A"})");
    ASSERT_EQ(report(2), 0);
    // An unsupported counter removes its row altogether, leaving five, where the other counters
    // stay as "N/A".
    EXPECT_EQ(section("Drive /c0/s2 State").Size(), 5u);
    EXPECT_EQ(cellOf(section("Drive /c0/s2 State"), "BBM Error Count"), "<absent>");
}

TEST_F(DriveDetail, ModelSerialAndFirmwareBySource)
{
    std::vector<uint8_t> identify(4096, 0);
    // The serial number fills 20 bytes from offset 4, the model 40 from offset 24 and the firmware
    // 8 from offset 64. Each has a control byte inside that must not reach the report. The literal
    // is split after \x01 because the digits 4 and 2 would otherwise be read as part of the hex
    // escape; the F after \x7f needs the same split.
    std::memcpy(identify.data() + 4,
                "NVMESERIAL\x01"
                "42       ",
                20);
    std::memcpy(identify.data() + 24, "ZN960NVME MODEL\x02                        ", 40);
    std::memcpy(identify.data() + 64,
                "NV01\x7f"
                "FW ",
                8);
    // The set-up functions capture the fixture and the Identify buffer by reference and run later
    // in the loop, so building the table scripts nothing yet.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* model;
        const char* serial;
        const char* firmware;
    };
    // The expected strings show where each cell came from, since every source holds different
    // text. Padding counts: INQUIRY text and the ATA firmware keep their trailing spaces, while
    // the ATA model loses them.
    const Case cases[] = {
        {"SAS: the INQUIRY product, the serial page",
         [&] {
             drive(1, 0xFFFF, 1, 2);
             serials[1] = "Z1A10001";
         },
         "ZD2000SAS       ", "Z1A10001", "A1B2"},
        {"SAS without a serial page: INQUIRY bytes 36-55", [&] { drive(1, 0xFFFF, 1, 2); },
         "ZD2000SAS       ", "INQSERIAL01         ", "A1B2"},
        {"SATA: the ATA strings, the model trimmed",
         [&] {
             drive(1, 0xFFFF, 1, 3);
             // The ATA serial differs from the serial page on purpose: the row must show the
             // page's Z2B10001, so the ATA strings supply the model and the firmware but not the
             // serial.
             ataStrings[1] = {"ATA MODEL S1                            ", "ATASERIAL0123456789X", "FW1.2   "};
             serials[1] = "Z2B10001";
         },
         "ATA MODEL S1", "Z2B10001", "FW1.2   "},
        {"SATA whose ATA strings fail", [&] { drive(1, 0xFFFF, 1, 3); }, "ZD2000SAS       ",
         "INQSERIAL01         ", "A1B2"},
        {"SATA behind a bridge: no ATA strings asked",
         [&] {
             drive(1, 0xFFFF, 1, 3).satBridgeExists = 1;
             // These strings are scripted although they must not be used. If the bridge flag were
             // ignored, the model would read "ATA MODEL S1" and not the INQUIRY product.
             ataStrings[1] = {"ATA MODEL S1", "ATASERIAL", "FW1.2"};
         },
         "ZD2000SAS       ", "INQSERIAL01         ", "A1B2"},
        {"NVMe: the Identify Controller data",
         [&] {
             drive(1, 0xFFFF, 1, 5);
             nvmeIdentify[1] = identify;
             // The serial page is answered as well, so NVMESERIAL42 in the row shows that the
             // Identify data comes first. In the next case Identify fails and VPDSERIAL takes its
             // place.
             serials[1] = "VPDSERIAL";
         },
         "ZN960NVME MODEL                         ", "NVMESERIAL42       ", "NV01FW "},
        {"NVMe whose Identify fails: INQUIRY and the serial page",
         [&] {
             drive(1, 0xFFFF, 1, 5);
             serials[1] = "VPDSERIAL";
         },
         "ZD2000SAS       ", "VPDSERIAL", "A1B2"},
        {"another interface: no model row", [&] { drive(1, 0xFFFF, 1, 0); }, "<absent>",
         "INQSERIAL01         ", "A1B2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All scripts are emptied before each set-up. ATA strings left from the SATA case, for
        // example, would answer the next one, which expects them to fail.
        drives.clear();
        serials.clear();
        ataStrings.clear();
        nvmeIdentify.clear();
        c.setUp();
        requests().clear();
        ASSERT_EQ(report(1), 0);
        EXPECT_EQ(attribute("/c0/s1", "Model Number"), c.model);
        EXPECT_EQ(attribute("/c0/s1", "SN"), c.serial);
        EXPECT_EQ(attribute("/c0/s1", "Firmware Revision"), c.firmware);
        EXPECT_EQ(attribute("/c0/s1", "Manufacturer Id"), "ZEPHDISK");
        // Matching cells alone would not show that the ATA strings went unasked, so the requests
        // are checked as well: 0xA1 is the ATA PASS-THROUGH operation code, and one with a length
        // other than 128 in byte 60 fails the case.
        if (drives[1].satBridgeExists) {
            // The identity read asks 128 bytes; the ATA strings would ask for more.
            for (const HbaRequest& r : sent())
                EXPECT_FALSE(r.cmd.cmdType == 6 && r.cmd.cmd == 0 && r.data[12] == 0xA1 && r.data[60] != 128);
        }
    }
    // The attribute rows in order; the NCQ row only for SATA attachment.
    drives.clear();
    drive(1, 0xFFFF, 1, 2);
    ASSERT_EQ(report(1), 0);
    EXPECT_EQ(names(section("Drive /c0/s1 Device attributes")),
              (std::vector<std::string>{"Manufacturer Id", "Model Number", "NAND Vendor", "SN", "WWN",
                                        "Firmware Revision", "Raw size", "Coerced size", "Non Coerced size",
                                        "Device Speed", "Link Speed", "Sector Size", "Config ID",
                                        "Number of Blocks", "Connector Name"}));
    drive(1, 0xFFFF, 1, 3);
    ASSERT_EQ(report(1), 0);
    std::vector<std::string> sata = names(section("Drive /c0/s1 Device attributes"));
    auto ncq = std::find(sata.begin(), sata.end(), "NCQ setting");
    // Must stop the test when the row is missing, because the neighbours are read through this
    // iterator.
    ASSERT_NE(ncq, sata.end());
    EXPECT_EQ(*(ncq - 1), "Link Speed");
    EXPECT_EQ(*(ncq + 1), "Sector Size");
    EXPECT_EQ(attribute("/c0/s1", "NCQ setting"), "N/A");
}

TEST_F(DriveDetail, SizesSectorsSpeedsAndBlocks)
{
    struct Case {
        uint16_t blockSize;
        uint64_t sectors;
        const char* size;
        const char* sector;
    };
    // The size is sectors times block size in steps of 1024, with extra digits cut and not
    // rounded: 0x3a386030 sectors of 4096 bytes are 3.6387 TB and show as 3.638. The bracket keeps
    // the count in the drive's own sectors. A block size of 0 counts as 512.
    const Case cases[] = {
        {512, 0x74706db0, "931.512 GB [0x74706db0 Sectors]", "512B"},
        {0, 0x74706db0, "931.512 GB [0x74706db0 Sectors]", "512B"},
        {4096, 0x3a386030, "3.638 TB [0x3a386030 Sectors]", "4 KB"},
        // Neither 512 bytes nor whole KB: the exact size, not 0 KB.
        {520, 2000000, "991.821 MB [0x1e8480 Sectors]", "520B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockSize);
        _ZR_PD_INFO& pd = drive(1, 0xFFFF, 1, 2);
        pd.blockSize = c.blockSize;
        pd.rawSize = pd.coercedSize = pd.nonCoercedSize = c.sectors;
        ASSERT_EQ(report(1), 0);
        EXPECT_EQ(attribute("/c0/s1", "Raw size"), c.size);
        EXPECT_EQ(attribute("/c0/s1", "Coerced size"), c.size);
        EXPECT_EQ(attribute("/c0/s1", "Non Coerced size"), c.size);
        EXPECT_EQ(attribute("/c0/s1", "Sector Size"), c.sector);
    }
    // Taken after the loop, so it refers to the report of the last case, the drive with 2000000
    // sectors of 520 bytes.
    const json::Object& attributes = section("Drive /c0/s1 Device attributes");
    EXPECT_EQ(DocText::of(attributes["Number of Blocks"]), "2000000u");

    // Codes from 1 to 5 are printed in Gb/s and those from 0x80 to 0x83 in GT/s. The codes 6 and
    // 0x84 lie just past each range and must give "Unknown".
    const std::pair<uint8_t, const char*> speeds[] = {
        {0, "Unknown"},    {1, "1.5Gb/s"},    {2, "3.0Gb/s"},     {3, "6.0Gb/s"},
        {4, "12.0Gb/s"},   {5, "22.5Gb/s"},   {6, "Unknown"},     {0x80, "2.5GT/s"},
        {0x81, "5.0GT/s"}, {0x82, "8.0GT/s"}, {0x83, "16.0GT/s"}, {0x84, "Unknown"},
    };
    for (const auto& [code, text] : speeds) {
        _ZR_PD_INFO& pd = drive(1, 0xFFFF, 1, 2);
        pd.pdSpeed = code;
        pd.linkSpeed = code;
        ASSERT_EQ(report(1), 0);
        EXPECT_EQ(attribute("/c0/s1", "Device Speed"), text) << int{code};
        EXPECT_EQ(attribute("/c0/s1", "Link Speed"), text) << int{code};
    }
}

TEST_F(DriveDetail, PositionPortsDiagnosticsAndSecurity)
{
    enclosures = {{8, 3, 0}};
    // The reference is kept so that later steps can change the scripted record in place; each
    // change shows at the next report.
    _ZR_PD_INFO& pd = drive(1, 8, 1, 2);
    drive(2, 9, 1, 2);
    ASSERT_EQ(report(1), 0);
    // Bit 5 of controller information byte 1506 decides whether a position is shown at all. While
    // it is clear the cell says "Unavailable", although the enclosure list already holds position
    // 3 for enclosure 8.
    EXPECT_EQ(policy("/c0/e8/s1", "Enclosure position"), "Unavailable");
    setInfoBit(1506, 5);
    ASSERT_EQ(report(1), 0);
    EXPECT_EQ(policy("/c0/e8/s1", "Enclosure position"), "3");
    // Drive 2 sits in enclosure 9, which is not in the list, so the position is "-" even with the
    // bit set.
    ASSERT_EQ(report(2), 0);
    EXPECT_EQ(policy("/c0/e9/s1", "Enclosure position"), "-");

    struct Ports {
        const char* name;
        int flagByte;
        uint8_t bitmap;
        uint8_t ports[2];
        uint64_t addresses[2];
        const char* text;
    };
    // The source of the port numbers depends on two controller flags. Bit 2 of byte 2027 selects
    // the per-path number array. Bit 2 of byte 1506 splits the bitmap: 0x31 gives 1 from the low
    // half for path 0 and 3 from the high half for path 1. With neither, each set bit is a port,
    // so 0x05 gives 0 and 2. Every entry ends in a space.
    const Ports ports[] = {
        {"more than 16 ports, path 1 absent", 2027, 0, {20, 21}, {0x5000C500, 0}, "20(path0) "},
        {"per-path numbers in the bitmap's halves",
         1506,
         0x31,
         {0, 0},
         {0x5000C500, 0x5000C501},
         "1(path0) 3(path1) "},
        {"a bitmap of connected ports", -1, 0x05, {0, 0}, {0x5000C500, 0}, "0 2 "},
        {"no path", 2027, 0, {20, 21}, {0, 0}, ""},
    };
    for (const Ports& p : ports) {
        SCOPED_TRACE(p.name);
        // Both flag bytes are zeroed so that a case is not read by the flag of the one before.
        // This also clears the position bit set earlier in byte 1506.
        info[2027] = 0;
        info[1506] = 0;
        // The -1 of the case without a flag must not reach the cast, where it would become a huge
        // index.
        if (p.flagByte >= 0)
            setInfoBit(static_cast<size_t>(p.flagByte), 2);
        pd.connectedPortBitmap = p.bitmap;
        pd.connectedPortNumber[0] = p.ports[0];
        pd.connectedPortNumber[1] = p.ports[1];
        pd.pathSasAddr[0] = p.addresses[0];
        pd.pathSasAddr[1] = p.addresses[1];
        ASSERT_EQ(report(1), 0);
        EXPECT_EQ(policy("/c0/e8/s1", "Connected Port Number"), p.text);
        // Multipath follows the two path addresses and not the port numbers: it is "Yes" just for
        // the case where both are non-zero.
        EXPECT_EQ(policy("/c0/e8/s1", "Multipath"), p.addresses[0] && p.addresses[1] ? "Yes" : "No");
    }

    // The first two bytes are the year, low byte first: 0x07E7 is 2023. The other fields are
    // printed without leading zeros, and the cell ends in a newline.
    const uint8_t stamp[8] = {0xE7, 0x07, 12, 3, 10, 5, 7, 0};
    std::memcpy(pd.diagCompletionTime, stamp, sizeof stamp);
    ASSERT_EQ(report(1), 0);
    EXPECT_EQ(policy("/c0/e8/s1", "Successful diagnostics completion on"), "12-3-2023  10:5:7\n");
    // A zero in byte 2 makes the whole time "N/A". The stamp stays this way for the rest of the
    // test, and the security checks below rely on it.
    pd.diagCompletionTime[2] = 0;
    ASSERT_EQ(report(1), 0);
    EXPECT_EQ(policy("/c0/e8/s1", "Successful diagnostics completion on"), "N/A");

    struct Security {
        bool supported;
        uint16_t word;
        const char* rows;
    };
    const char* unknown =
        R"("SED Capable":"N/A","SED Enabled":"N/A","Secured":"N/A","Needs EKM Attention":"N/A")";
    // Details appear only when the controller flag and bit 10 of the word are both set; the first
    // two cases each lack one. Bit 0 gives "SED Capable", and the value from bit 6 up selects the
    // type, 1 for TCG Enterprise and 3 for TCG Ruby. The last case shows the type printed even
    // when the drive is not capable. The unknown form has other row names, not just other values.
    const Security security[] = {
        {false, 0x040B, unknown},
        {true, 0x000B, unknown},
        {true, 0x040B | 1u << 6,
         R"("FDE Type":"TCG Enterprise","SED Capable":"Yes","SED Enabled":"Yes","Locked":"Yes")"},
        {true, 0x0401, R"("FDE Type":"None","SED Capable":"Yes","SED Enabled":"No","Locked":"No")"},
        {true, 0x0400 | 3u << 6,
         R"("FDE Type":"TCG Ruby","SED Capable":"No","SED Enabled":"No","Locked":"No")"},
    };
    for (const Security& s : security) {
        info[1507] = s.supported ? 0x04 : 0;
        pd.security = s.word;
        ASSERT_EQ(report(1), 0);
        std::string all = DocText::of(section("Drive /c0/e8/s1 Policies/Settings"));
        // The leading "N/A" is the diagnostics cell just before these rows and "PI Eligible" is
        // the row after them, so an extra or missing security row breaks the match.
        EXPECT_NE(all.find(std::string("\"N/A\",") + s.rows + ",\"PI Eligible\""), std::string::npos)
            << s.word << " " << all;
    }
    // The list holds for the last security case, whose details are known; "FDE Type" and "Locked"
    // would be missing from the unknown form.
    EXPECT_EQ(names(section("Drive /c0/e8/s1 Policies/Settings")),
              (std::vector<std::string>{
                  "Enclosure position", "Connected Port Number", "Sequence Number", "Commissioned Spare",
                  "Emergency Spare", "Last Predictive Failure Event Sequence Number",
                  "Successful diagnostics completion on", "FDE Type", "SED Capable", "SED Enabled", "Locked",
                  "PI Eligible", "Certified", "Wide Port Capable", "Multipath", "Port Information"}));
    pd.properties = 0x80;
    pd.properties2 = 0x01;
    pd.seqNum = 7;
    ASSERT_EQ(report(1), 0);
    EXPECT_EQ(policy("/c0/e8/s1", "Commissioned Spare"), "Yes");
    EXPECT_EQ(policy("/c0/e8/s1", "Emergency Spare"), "Yes");
    EXPECT_EQ(policy("/c0/e8/s1", "Sequence Number"), "7");
}

TEST_F(DriveDetail, PortInformationByPathCountAndBrokenPaths)
{
    struct Case {
        const char* name;
        uint8_t intf;
        uint8_t count;
        uint8_t broken;
        uint8_t link;
        uint8_t other;
        const char* ports;
    };
    // Each broken bit stands for the path of that number. The path count decides how many ports
    // are listed, at most two here, so the first case gives an empty array although path 0 has an
    // address.
    const Case cases[] = {
        {"no path", 2, 0, 0, 4, 3, "[]"},
        {"one SAS path", 2, 1, 0, 4, 3,
         R"([{"Port":0,"Status":"Active","Linkspeed":"12.0Gb/s","SAS address":"0x5000c50000000001"}])"},
        {"NVMe", 5, 1, 0, 0x82, 0x82,
         R"([{"Port":0,"Status":"Active","Link Speed":"8.0GT/s","SAS address":"0x5000c50000000001"}])"},
        {"two paths, none broken: path 1 at the other speed", 2, 2, 0, 4, 3,
         R"([{"Port":0,"Status":"Active","Linkspeed":"12.0Gb/s","SAS address":"0x5000c50000000001"},)"
         R"({"Port":1,"Status":"Active","Linkspeed":"6.0Gb/s","SAS address":"0x5000c50000000002"}])"},
        {"path 0 broken", 2, 2, 0x01, 4, 3,
         R"([{"Port":0,"Status":"Passive","Linkspeed":"6.0Gb/s","SAS address":"0x5000c50000000001"},)"
         R"({"Port":1,"Status":"Active","Linkspeed":"12.0Gb/s","SAS address":"0x5000c50000000002"}])"},
        {"four paths: two listed", 2, 4, 0x0C, 4, 0,
         R"([{"Port":0,"Status":"Active","Linkspeed":"12.0Gb/s","SAS address":"0x5000c50000000001"},)"
         R"({"Port":1,"Status":"Active","Linkspeed":"12.0Gb/s","SAS address":"0x5000c50000000002"}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _ZR_PD_INFO& pd = drive(1, 0xFFFF, 1, c.intf);
        pd.pathCount = c.count;
        pd.pathFlags = c.broken;
        pd.linkSpeed = c.link;
        pd.linkSpeedOther = c.other;
        pd.pathSasAddr[0] = 0x5000C50000000001;
        pd.pathSasAddr[1] = c.count > 1 ? 0x5000C50000000002 : 0;
        ASSERT_EQ(report(1), 0);
        EXPECT_EQ(DocText::of(section("Drive /c0/s1 Policies/Settings")["Port Information"]), c.ports);
    }
}

TEST_F(DriveDetail, InquiryDataIsTheIdentityInHex)
{
    std::vector<uint8_t> inquiry(128);
    // Steps of 3 make a wrong offset or order visible and wrap past 255: byte 127 is 381, kept as
    // 125 or 0x7d, the last value checked below.
    for (size_t i = 0; i < inquiry.size(); ++i)
        inquiry[i] = static_cast<uint8_t>(i * 3);
    drive(1, 0xFFFF, 1, 2);
    identities[1] = inquiry;
    ASSERT_EQ(report(1), 0);
    const json::Object& detail = out["Drive /c0/s1 - Detailed Information"];
    std::string text = DocText::of(detail["Inquiry Data"]);
    ASSERT_EQ(text.substr(0, 2), "~\"");
    std::string dump = cellText(detail["Inquiry Data"]);
    // Each of the 128 bytes takes two hex digits and a space, so the text has 384 characters and
    // the last byte starts at 381.
    EXPECT_EQ(dump.size(), 384u);
    EXPECT_EQ(dump.substr(0, 12), "00 03 06 09 ");
    EXPECT_EQ(dump.substr(381), "7d ");
    // A failed read shows zeros; an interface of no identity has no row.
    identities.clear();
    ASSERT_EQ(report(1), 0);
    EXPECT_EQ(cellText(out["Drive /c0/s1 - Detailed Information"]["Inquiry Data"]).substr(0, 6), "00 00 ");
    drive(1, 0xFFFF, 1, 8);
    ASSERT_EQ(report(1), 0);
    EXPECT_EQ(cellOf(out["Drive /c0/s1 - Detailed Information"], "Inquiry Data"), "<absent>");
}

TEST_F(DriveDetail, TapeReportOfElevenOrTwelveMembers)
{
    _ZR_PD_INFO& tape = drive(4, 0xFFFF, 4, 2, 1);
    // The product field is cut at its first zero byte, so "junk" must not show in the model.
    std::memcpy(tape.inquiryData + 16, "ZT-LTO\0junk     ", 16);
    tape.fwState = 1;
    // A disk shows this code as 8.0GT/s, but this SAS tape must show "Unknown".
    tape.linkSpeed = 0x82;
    serials[4] = "TAPESERIAL";
    ASSERT_EQ(report(4), 0);
    EXPECT_EQ(names(out), (std::vector<std::string>{"Tape Drive /c0/s4"}));
    const json::Object& object = out["Tape Drive /c0/s4"];
    // The text is cut before the hex dump, so the eleven members ahead of it are compared whole
    // and in order; the size check then accounts for the twelfth.
    EXPECT_EQ(DocText::of(object).substr(0, DocText::of(object).find(",\"Inquiry Data\"")),
              R"({"Device Id":4,"Slot No":4,"SCSI Device Type":"Tape","SAS address":"0x5000c50000000004",)"
              R"("Interface Type":"SAS","Link Speed":"Unknown","Manufacturer Id":"ZEPHDISK",)"
              R"("Model Number":"ZT-LTO","SN":"TAPESERIAL","Firmware Revision":"A1B2","State":"UBad")");
    EXPECT_EQ(object.Size(), 12u);
    // With interface type 0 the name comes from the extended type, where 6 reads "AHCI". The
    // report is then one member shorter.
    drive(4, 8, 4, 0, 1).intfTypeEx = 6;
    serials.clear();
    enclosures = {{8, 0, 0}};
    ASSERT_EQ(report(4), 0);
    // The conversion is called by name to turn the looked-up value into an object whose members
    // can be counted.
    EXPECT_EQ(out["Tape Drive /c0/e8/s4"].operator const json::Object&().Size(), 11u);
    EXPECT_EQ(cellOf(out["Tape Drive /c0/e8/s4"], "Interface Type"), "AHCI");
    EXPECT_EQ(cellOf(out["Tape Drive /c0/e8/s4"], "SN"), "INQSERIAL01         ");
}

}  // namespace
