// The drive detail over a scripted controller: its members and order, the
// titles, the paths of "Port Information", the bridge rows, the rows that
// show under their conditions and the report of a controller whose model
// adapter cannot be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DocJson.h"
#include "MfiRig.h"
#include "base/CommandSettings.h"

namespace {

constexpr uint16_t kDrive = 9;

// A SAS HDD in enclosure 252, slot 3, with two paths.
_ZR_PD_INFO& sasDrive(MfiRig& rig, uint16_t enclosure = 252)
{
    // The reference leads to the rig's own record, so a test can still change the drive until it
    // asks for the report.
    _ZR_PD_INFO& info = rig.drive(kDrive, enclosure, 3);
    info.intfType = 0x20;
    info.intfTypeEx = 2;
    info.fwState = 0;
    info.pathCount = 2;
    info.pathSasAddr[0] = 0x5000C50000000001ull;
    info.pathSasAddr[1] = 0x5000C50000000002ull;
    // The port rows show code 4 as 12.0Gb/s and code 3 as 6.0Gb/s. The two differ so that a row
    // tells which field its speed came from.
    info.linkSpeed = 4;
    info.linkSpeedOther = 3;
    info.temperature = 37;
    // Vendor in 8 characters, product in 16 with trailing blanks and revision in 4, starting at
    // byte 8 as in standard INQUIRY data.
    std::memcpy(info.inquiryData + 8, "ZEPHDISKZD2000SAS       A1B2", 28);
    return info;
}

// Makes the report and turns it into ordered JSON, so that a test can compare the order of the
// members as well as their values.
OrderedJson detailOf(MfiRig& rig)
{
    // As the fan-out numbers it: /c0.
    rig.controller()->getControllerId()->setIndex(0);
    json::Object out;
    PhysicalDevice* pd = RaidManager::getInstance(rig.controller())->getPd(kDrive);
    EXPECT_EQ(pd->PdInfoDetail(out), 0);
    return docJson(out);
}

std::vector<std::string> namesOf(const OrderedJson& object)
{
    std::vector<std::string> names;
    for (auto& [name, value] : object.items())
        names.push_back(name);
    return names;
}

// The result refers into doc. A caller that passes a temporary must copy what it needs within the
// same statement. Both names have to exist, as the const operator[] of the JSON library does not
// add a missing member.
const OrderedJson& section(const OrderedJson& doc, const std::string& path, const std::string& name)
{
    return doc["Drive " + path + " - Detailed Information"]["Drive " + path + " " + name];
}

TEST(PdDetail, MembersAndTitles)
{
    // 0 is an enclosure number like 252 and shows as /e0, while 0xFFFF means no enclosure and
    // drops the /e part from the path.
    for (uint16_t enclosure : {252, 0, 0xFFFF}) {
        MfiRig rig;
        sasDrive(rig, enclosure);
        OrderedJson doc = detailOf(rig);
        std::string path = enclosure == 0xFFFF ? "/c0/s3" : "/c0/e" + std::to_string(enclosure) + "/s3";
        EXPECT_EQ(namesOf(doc), (std::vector<std::string>{"Drive " + path, "Legacy Message",
                                                          "Drive " + path + " - Detailed Information"}));
        EXPECT_EQ(
            namesOf(doc["Drive " + path + " - Detailed Information"]),
            (std::vector<std::string>{"Drive " + path + " State", "Drive " + path + " Device attributes",
                                      "Drive " + path + " Policies/Settings", "Inquiry Data"}));
    }
}

// Several drives into one object: one legend each.
TEST(PdDetail, EachDriveAddsItsLegend)
{
    MfiRig rig;
    sasDrive(rig);
    rig.controller()->getControllerId()->setIndex(0);
    json::Object out;
    PhysicalDevice* pd = RaidManager::getInstance(rig.controller())->getPd(kDrive);
    ASSERT_EQ(pd->PdInfoDetail(out), 0);
    ASSERT_EQ(pd->PdInfoDetail(out), 0);
    // One report has three members. The second one, for the same drive, repeats the two names with
    // the path, so the fourth member is its legend.
    EXPECT_EQ(namesOf(docJson(out)).size(), 4u);
}

TEST(PdDetail, FailedRecordAddsNothing)
{
    MfiRig rig;
    json::Object out;
    // The rig was given no drive, so reading the record fails. The status 12 comes back as the
    // result.
    PhysicalDevice* pd = RaidManager::getInstance(rig.controller())->getPd(kDrive);
    EXPECT_EQ(pd->PdInfoDetail(out), 12);
    EXPECT_TRUE(out.Empty());
}

// The inquiry data: the answer's first 128 bytes, or the stored 96 when the
// INQUIRY fails.
TEST(PdDetail, InquiryDataDump)
{
    MfiRig rig;
    sasDrive(rig);
    // All pass-through requests are refused, which leaves the inquiry data stored in the record as
    // the source of the dump.
    rig.onPassThru([](uint8_t, uint8_t*, uint32_t) { return 0x2Du; });
    OrderedJson doc = detailOf(rig);
    std::string dump = doc["Drive /c0/e252/s3 - Detailed Information"]["Inquiry Data"]["wrap"];
    // A byte takes three characters, two hex digits and a blank, so 96 bytes make 288.
    EXPECT_EQ(dump.size(), 96u * 3);
    // Character 24 belongs to byte 8, where the vendor starts: 5a 45 50 48 is ZEPH.
    EXPECT_EQ(dump.substr(24, 12), "5a 45 50 48 ");

    MfiRig again;
    sasDrive(again);
    again.onPassThru([](uint8_t, uint8_t* record, uint32_t) {
        HlScsiRecord h;
        std::memcpy(&h, record, sizeof h);
        // A zero in CDB byte 1 means the EVPD bit is clear, so this is the standard INQUIRY;
        // requests for VPD pages are still refused. The handler fills 256 bytes, twice what the
        // dump may show.
        if (h.cdb[0] == 0x12 && h.cdb[1] == 0)
            std::memset(record + sizeof h, 0xAB, 256);
        return h.cdb[0] == 0x12 && h.cdb[1] == 0 ? 0u : 0x2Du;
    });
    dump = detailOf(again)["Drive /c0/e252/s3 - Detailed Information"]["Inquiry Data"]["wrap"];
    EXPECT_EQ(dump.size(), 128u * 3);
    EXPECT_EQ(dump.substr(0, 6), "ab ab ");
}

struct PortCase {
    uint8_t pathCount;
    // Bit 0 marks path 0 as passive and bit 1 path 1, so 0x02 makes port 1 the passive one.
    uint8_t pathFlags;
    bool oem;
    // The address of path 1; 0 stands for a path without one.
    uint64_t second;
    const char* ports;
};

TEST(PdDetail, PortInformation)
{
    // With flags 0x01 port 0 is passive and shows 6.0Gb/s, the speed from linkSpeedOther, in place
    // of its usual 12.0Gb/s. Port 1 shows 6.0Gb/s wherever it is listed.
    const PortCase cases[] = {
        {0, 0x00, false, 2, "[]"},
        // At most two paths, whatever the count.
        {4, 0x00, false, 2,
         R"([{"Port":0,"Status":"Active","Linkspeed":"12.0Gb/s","SAS address":"0x5000c50000000001"},)"
         R"({"Port":1,"Status":"Active","Linkspeed":"6.0Gb/s","SAS address":"0x2"}])"},
        // Only the passive port says so; it runs at the other path's speed.
        {2, 0x02, false, 2,
         R"([{"Port":0,"Status":"Active","Linkspeed":"12.0Gb/s","SAS address":"0x5000c50000000001"},)"
         R"({"Port":1,"Status":"Passive","Linkspeed":"6.0Gb/s","SAS address":"0x2"}])"},
        {2, 0x01, false, 2,
         R"([{"Port":0,"Status":"Passive","Linkspeed":"6.0Gb/s","SAS address":"0x5000c50000000001"},)"
         R"({"Port":1,"Status":"Active","Linkspeed":"6.0Gb/s","SAS address":"0x2"}])"},
        {2, 0x00, false, 0,
         R"([{"Port":0,"Status":"Active","Linkspeed":"12.0Gb/s","SAS address":"0x5000c50000000001"},)"
         R"({"Port":1,"Status":"Active","Linkspeed":"6.0Gb/s","SAS address":"0x0"}])"},
        // With the OEM terminology a path without address is left out.
        {2, 0x00, true, 0,
         R"([{"Port":0,"Status":"Active","Linkspeed":"12.0Gb/s","SAS address":"0x5000c50000000001"}])"},
    };
    for (const PortCase& c : cases) {
        MfiRig rig;
        _ZR_PD_INFO& info = sasDrive(rig);
        info.pathCount = c.pathCount;
        info.pathFlags = c.pathFlags;
        info.pathSasAddr[1] = c.second;
        commandSettings().ctrlMode3 = c.oem;
        OrderedJson ports = section(detailOf(rig), "/c0/e252/s3", "Policies/Settings")["Port Information"];
        // The setting is global and not part of the rig, so it is put back before the next case.
        // The report is finished by then and ports is a copy.
        commandSettings().ctrlMode3 = false;
        EXPECT_EQ(ports.dump(), c.ports) << int(c.pathCount) << "/" << int(c.pathFlags) << "/" << c.oem;
    }
}

TEST(PdDetail, NvmePortsCarryWwids)
{
    MfiRig rig;
    _ZR_PD_INFO& info = sasDrive(rig);
    // Only the interface type and the number of paths differ from the SAS drive; the address keeps
    // its value and its row is named "WWID".
    info.intfType = 0x50;
    info.pathCount = 1;
    OrderedJson ports = section(detailOf(rig), "/c0/e252/s3", "Policies/Settings")["Port Information"];
    EXPECT_EQ(ports.dump(),
              R"([{"Port":0,"Status":"Active","Linkspeed":"12.0Gb/s","WWID":"0x5000c50000000001"}])");
}

// The version rows show only what the answer filled; without the page they
// are left out and the identity rows stay.
TEST(PdDetail, BridgeRows)
{
    for (bool answered : {true, false}) {
        MfiRig rig;
        _ZR_PD_INFO& info = sasDrive(rig);
        info.intfType = 0x30;
        info.intfTypeEx = 3;
        info.satBridgeExists = 1;
        std::memcpy(info.bridgeVendor, "ZEPHBRDG", 8);
        // The expected text ends before the byte 0x01, so the XYZ behind it must not show.
        std::memcpy(info.bridgeProductId, "SAS-SATA\x01XYZ", 12);
        // Expected are four characters, 01 and two blanks: the 0x7F does not show, but the width
        // of the field is kept.
        std::memcpy(info.bridgeRevision, "01\x7F", 3);
        rig.onPassThru([answered](uint8_t, uint8_t* record, uint32_t) -> uint32_t {
            HlScsiRecord h;
            std::memcpy(&h, record, sizeof h);
            // LOG SENSE for page 0x35 is the one request that gets past this test. The identity
            // rows therefore have to come from the drive record.
            if (h.cdb[0] != 0x4D || (h.cdb[2] & 0x3F) != 0x35)
                return 0x2D;
            if (!answered)
                return 0x100;
            // Just the firmware version is written. The other two versions then show as rows with
            // empty text and are not left out.
            std::memcpy(record + sizeof h + 126, "FW1", 3);
            return 0;
        });
        OrderedJson p = section(detailOf(rig), "/c0/e252/s3", "Policies/Settings");
        EXPECT_EQ(p["SasSataBridge Vendor"], "ZEPHBRDG");
        EXPECT_EQ(p["SasSataBridge Product Id"], "SAS-SATA");
        EXPECT_EQ(p["SasSataBridge Product Revision Level"], "01  ");
        if (answered) {
            EXPECT_EQ(p["SasSataBridge FW Version"], "FW1");
            EXPECT_EQ(p["SasSataBridge BTLDR Version"], "");
            EXPECT_EQ(p["SasSataBridge CFG Version"], "");
        } else {
            // A page that fails takes its rows away altogether, unlike a version that is merely
            // empty.
            EXPECT_FALSE(p.contains("SasSataBridge FW Version"));
        }
    }
}

// Without the controller's model adapter every capability test answers
// unsupported, and the report is still made.
TEST(PdDetail, WithoutAdapterCapabilitiesAreUnsupported)
{
    MfiRig rig;
    // The controller announces these features, so the "N/A" values and missing rows below cannot
    // be put down to its flags. They follow from the missing adapter.
    rig.flag(zr_ctrl_info::ncqControl);
    rig.flag(zr_ctrl_info::pdWriteCacheControl);
    rig.flag(zr_ctrl_info::pdTemperature);
    rig.flag(zr_ctrl_info::unmapOnLds);
    rig.flag(zr_ctrl_info::enclosureEnumeration);
    _ZR_PD_INFO& info = sasDrive(rig);
    info.intfType = 0x30;
    info.intfTypeEx = 3;
    info.eraseCaps = 0x80;
    info.statsValid = 1;
    // This switch belongs to no single rig. It has to be false again before the second half of the
    // test, and for the tests that come later.
    RigRmData::noAdapter() = true;
    OrderedJson doc = detailOf(rig);
    const OrderedJson& state = section(doc, "/c0/e252/s3", "State");
    const OrderedJson& attributes = section(doc, "/c0/e252/s3", "Device attributes");
    const OrderedJson& policies = section(doc, "/c0/e252/s3", "Policies/Settings");
    // The record's temperature needs the adapter's word; the log page is asked.
    EXPECT_EQ(state["Drive Temperature"], "N/A");
    EXPECT_FALSE(state.contains("Estimated Life Remaining in Percent"));
    EXPECT_FALSE(state.contains("Unrecovered Medium Error Count"));
    EXPECT_FALSE(state.contains("SSD Life Left"));
    EXPECT_EQ(attributes["NCQ setting"], "N/A");
    EXPECT_EQ(attributes["Write Cache"], "N/A");
    EXPECT_EQ(policies["Enclosure position"], "Unavailable");
    EXPECT_FALSE(policies.contains("Connected Port Number"));
    EXPECT_FALSE(policies.contains("Unmap capable"));

    // With the adapter the same drive shows what the controller supports.
    RigRmData::noAdapter() = false;
    MfiRig with;
    with.flag(zr_ctrl_info::ncqControl);
    with.flag(zr_ctrl_info::pdTemperature);
    _ZR_PD_INFO& same = sasDrive(with);
    same.intfType = 0x30;
    same.intfTypeEx = 3;
    // With the controller's ncqControl flag set, this property makes the row read "Enabled".
    same.properties = 0x20;
    OrderedJson shown = detailOf(with);
    // 37 * 9 / 5 + 32 = 98.6, shown with two decimals.
    EXPECT_EQ(section(shown, "/c0/e252/s3", "State")["Drive Temperature"], " 37C (98.60 F)");
    EXPECT_EQ(section(shown, "/c0/e252/s3", "Device attributes")["NCQ setting"], "Enabled");
}

TEST(PdDetail, TapeFormOnly)
{
    MfiRig rig;
    _ZR_PD_INFO& info = sasDrive(rig);
    // Type 1 is the sequential-access device of the SCSI standard. It swaps the whole drive report
    // for one member, without the legend and the sections.
    info.deviceType = 1;
    // A speed code without a name of its own; the row stays and reads "Unknown".
    info.linkSpeed = 128;
    info.fwState = 1;
    OrderedJson doc = detailOf(rig);
    // ASSERT, because doc is not const: looking up a missing member below would add it as null.
    ASSERT_EQ(namesOf(doc), (std::vector<std::string>{"Tape Drive /c0/e252/s3"}));
    const OrderedJson& tape = doc["Tape Drive /c0/e252/s3"];
    EXPECT_EQ(namesOf(tape),
              (std::vector<std::string>{"Device Id", "Slot No", "SCSI Device Type", "SAS address",
                                        "Interface Type", "Link Speed", "Manufacturer Id", "Model Number",
                                        "SN", "Firmware Revision", "State", "Inquiry Data"}));
    EXPECT_EQ(tape["Link Speed"], "Unknown");
    EXPECT_EQ(tape["State"], "UBad");
    EXPECT_EQ(tape["SAS address"], "0x5000c50000000001");
}

}  // namespace

namespace {

TEST(PdDetail, SectorAndDriveSizes)
{
    struct Case {
        uint16_t blockSize;
        // The physical sector is the logical one shifted left by this exponent: 512 << 3 = 4096.
        uint8_t exponent;
        uint64_t raw;
        const char *logical, *physical, *rawText;
    };
    // The raw size counts logical sectors: 2048 * 4096 bytes are 8 MB and 2048 * 512 are 1 MB,
    // whatever the exponent. A block size of 0 is taken as 512.
    const Case cases[] = {
        {4096, 0, 2048, "4 KB", "4 KB", "8.000 MB [0x800 Sectors]"},
        {512, 3, 2048, "512B", "4 KB", "1.000 MB [0x800 Sectors]"},
        {0, 0, 2048, "512B", "512B", "1.000 MB [0x800 Sectors]"},
    };
    for (const Case& c : cases) {
        MfiRig rig;
        _ZR_PD_INFO& info = sasDrive(rig);
        info.blockSize = c.blockSize;
        info.emulatedBlockSizeExp = c.exponent;
        info.rawSize = c.raw;
        OrderedJson a = section(detailOf(rig), "/c0/e252/s3", "Device attributes");
        EXPECT_EQ(a["Logical Sector Size"], c.logical) << c.blockSize;
        EXPECT_EQ(a["Physical Sector Size"], c.physical) << c.blockSize;
        EXPECT_EQ(a["Raw size"], c.rawText) << c.blockSize;
    }
}

}  // namespace

namespace {

// The SATA IDENTIFY answer of a drive: strings stored word-swapped.
void identifyAnswer(uint8_t* data, const char* model, const char* firmware)
{
    // Pads the text with blanks to the width and swaps the two characters of each 16-bit word, so
    // "SER123" is stored as "ES1R32". The width must be even, as the loop takes characters in
    // pairs.
    auto put = [data](size_t at, const char* text, size_t width) {
        std::string padded(text);
        padded.resize(width, ' ');
        for (size_t i = 0; i < width; i += 2) {
            data[at + i] = static_cast<uint8_t>(padded[i + 1]);
            data[at + i + 1] = static_cast<uint8_t>(padded[i]);
        }
    };
    // Bytes 20, 46 and 54 are words 10, 23 and 27 of the IDENTIFY data, the places of the serial
    // number, firmware revision and model.
    put(20, "SER123", 20);
    put(46, firmware, 8);
    put(54, model, 40);
    // An empty firmware becomes zeros and not blanks, which the report shows as "NA". An empty
    // model stays all blanks and reads as a single blank.
    if (firmware[0] == '\0')
        std::memset(data + 46, 0, 8);
}

// A drive with SMART support and the given DFF record.
void dffDrive(MfiRig& rig, std::vector<uint8_t> dff)
{
    rig.flag(zr_ctrl_info::allowedOpsValidation);
    rig.onDcmd(0x020A0000, [](const DcmdCall&, uint8_t* buffer) {
        buffer[3] = 0x04;
        return 0u;
    });
    // The rest is filled with zeros, so a case need only list the bytes up to the one it is about.
    dff.resize(32);
    // dff is captured by value, since the handler runs after this function has returned.
    rig.onDcmd(0x02020100, [dff](const DcmdCall& call, uint8_t* buffer) {
        // Copies no more than the request has room for, even if the record is longer.
        std::memcpy(buffer, dff.data(), std::min<size_t>(call.length, dff.size()));
        return 0u;
    });
}

struct RowCase {
    const char* what;
    // Runs after sasDrive has filled the record, so it sets only what differs from the SAS drive.
    std::function<void(MfiRig&, _ZR_PD_INFO&)> setup;
    const char* section;
    const char* row;
    // The row's text form; nullptr when the row is absent.
    const char* value;
};

// Every case has a rig and a drive of its own, built from one setup function. The small functions
// below return such setups with their values filled in, so that related cases differ in an
// argument alone.
TEST(PdDetail, RowsUnderTheirConditions)
{
    // The row shows 100 minus the used percentage and stops at 0: 3 gives 97, while 100 and 101
    // both give 0. The case "no life data" sets the flag alone and gets no row.
    auto lifeUsed = [](uint8_t pct) {
        return [pct](MfiRig& rig, _ZR_PD_INFO& i) {
            rig.flag(zr_ctrl_info::pdLifeRemaining);
            i.eraseCaps = 0x80;
            i.lifeUsedPct = pct;
        };
    };
    // The pointers are captured as they are; the cases pass string literals, which are still there
    // when the handler runs.
    auto sata = [](const char* model, const char* firmware) {
        return [model, firmware](MfiRig& rig, _ZR_PD_INFO& i) {
            i.intfType = 0x30;
            i.intfTypeEx = 3;
            rig.onPassThru([model, firmware](uint8_t, uint8_t* record, uint32_t) -> uint32_t {
                HlScsiRecord h;
                std::memcpy(&h, record, sizeof h);
                // 0xA1 is ATA PASS-THROUGH (12), which carries the IDENTIFY. All other requests
                // are refused, so the model, firmware and serial rows show what identifyAnswer
                // wrote.
                if (h.cdb[0] != 0xA1)
                    return 0x2D;
                identifyAnswer(record + sizeof h, model, firmware);
                return 0;
            });
        };
    };
    // The port numbers have three sources. With morePorts path 0 takes its 3 from
    // connectedPortNumber. With moreThan8Phys each half of the bitmap is a port: 0x21 is port 1 on
    // path 0 and port 2 on path 1. With neither the bitmap is a mask, and 0x05 has bits 0 and 2
    // set, shown as "0 2 ".
    auto ports = [](ZrFlag phys, uint8_t bitmap, bool second) {
        return [phys, bitmap, second](MfiRig& rig, _ZR_PD_INFO& i) {
            // A ZrFlag with offset 0 stands for no flag here, so the rig's controller is left as
            // it is.
            if (phys.offset != 0)
                rig.flag(phys);
            i.connectedPortBitmap = bitmap;
            i.connectedPortNumber[0] = 3;
            i.connectedPortNumber[1] = 7;
            if (!second)
                i.pathSasAddr[1] = 0;
        };
    };
    // The field holds a code and not the width: 3 shows as 4 lanes, 0 as "Unknown", and 6 as 0.
    auto nvmeWidth = [](uint8_t code) {
        return [code](MfiRig& rig, _ZR_PD_INFO& i) {
            rig.flag(zr_ctrl_info::nvmeWidths);
            i.intfType = 0x50;
            i.intfTypeEx = 5;
            i.nvmeMaxWidth = code;
        };
    };
    // The vendor is told from the letter after the dash in the model: the t of "ABC-t123" has a
    // name, the X of "ABC-X1" has none and leaves the row empty. With media type 0 the row is "NA"
    // although the model is the same.
    auto nand = [](uint8_t media, const char* model) {
        return [media, model](MfiRig&, _ZR_PD_INFO& i) {
            i.mediaType = media;
            // Cleared first, or the end of sasDrive's product text would remain behind a shorter
            // model.
            std::memset(i.inquiryData + 16, 0, 16);
            std::memcpy(i.inquiryData + 16, model, std::strlen(model));
        };
    };
    const ZrFlag none{};
    // In the BBM cases the lowest bit says whether the count is valid and the bits above it are
    // the count: 5 is binary 101, a valid 2, while 4 has the lowest bit clear and gives no row.
    const RowCase cases[] = {
        {"life used 3%", lifeUsed(3), "State", "Estimated Life Remaining in Percent", "97"},
        {"life used 100%", lifeUsed(100), "State", "Estimated Life Remaining in Percent", "0"},
        {"life used 101%", lifeUsed(101), "State", "Estimated Life Remaining in Percent", "0"},
        {"no life data", [](MfiRig& rig, _ZR_PD_INFO&) { rig.flag(zr_ctrl_info::pdLifeRemaining); }, "State",
         "Estimated Life Remaining in Percent", nullptr},
        {"BBM count", [](MfiRig&, _ZR_PD_INFO& i) { i.bbmErrorCount = 5; }, "State", "BBM Error Count", "2"},
        {"BBM count not valid", [](MfiRig&, _ZR_PD_INFO& i) { i.bbmErrorCount = 4; }, "State",
         "BBM Error Count", nullptr},
        {"no temperature in the record",
         [](MfiRig& rig, _ZR_PD_INFO& i) {
             rig.flag(zr_ctrl_info::pdTemperature);
             // 0xFF means that there is no reading, so the row is "N/A" although the controller
             // supports temperatures.
             i.temperature = 0xFF;
         },
         "State", "Drive Temperature", "N/A"},
        {"pending defects",
         [](MfiRig& rig, _ZR_PD_INFO& i) {
             rig.flag(zr_ctrl_info::pendingDefectCount);
             i.statsValid = 1;
             i.unrecoveredMediumErrorCount = 12;
         },
         "State", "Unrecovered Medium Error Count", "12"},
        {"unknown flash type",
         [](MfiRig& rig, _ZR_PD_INFO&) {
             // Byte 8 is the flash type. 3 has no name, so the row is left out and not shown
             // empty; 1 in the same place is cMLC.
             dffDrive(rig, {0, 0, 0, 0, 0, 0, 0, 0, 3});
         },
         "State", "SSD Flash Type", nullptr},
        {"flash rows around it",
         [](MfiRig& rig, _ZR_PD_INFO&) {
             // The same unknown type with byte 16 set as well: leaving out the type row must not
             // take the lock state row with it.
             dffDrive(rig, {0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 2});
         },
         "State", "Flash Module In  Locked State", "Yes"},
        {"cMLC",
         [](MfiRig& rig, _ZR_PD_INFO&) {
             dffDrive(rig, {0, 0, 0, 0, 0, 0, 0, 0, 1});
         },
         "State", "SSD Flash Type", "cMLC"},
        {"life left error threshold",
         [](MfiRig& rig, _ZR_PD_INFO&) {
             // Fourteen zeros put the 9 into byte 14, the error threshold.
             dffDrive(rig, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9});
         },
         "State", "SSD Life Left Error Threshold", "9"},
        {"the product line's threshold",
         [](MfiRig& rig, _ZR_PD_INFO&) {
             // The record is the same as in the case before. The controller flag changes the name
             // of the row, not its value.
             rig.flag(zr_ctrl_info::calvexController);
             dffDrive(rig, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9});
         },
         "State", "Calvex Life Left Error Threshold", "9"},
        {"SATA model trimmed", sata("ZS960A", "B1C2"), "Device attributes", "Model Number", "ZS960A"},
        {"SATA model all blanks", sata("", "B1C2"), "Device attributes", "Model Number", " "},
        {"SATA firmware", sata("ZS960A", "B1C2"), "Device attributes", "Firmware Revision", "B1C2    "},
        {"SATA firmware empty", sata("ZS960A", ""), "Device attributes", "Firmware Revision", "NA"},
        {"SATA serial", sata("ZS960A", "B1C2"), "Device attributes", "SN", "SER123              "},
        {"SAS firmware empty stays empty",
         [](MfiRig&, _ZR_PD_INFO& i) { std::memset(i.inquiryData + 32, 0, 4); }, "Device attributes",
         "Firmware Revision", ""},
        {"parallel SCSI has no model row",
         [](MfiRig&, _ZR_PD_INFO& i) {
             // Both type fields are set together, as in the SATA and NVMe setups, so that the
             // record does not contradict itself.
             i.intfType = 0x10;
             i.intfTypeEx = 1;
         },
         "Device attributes", "Model Number", nullptr},
        {"parallel SCSI has no firmware row",
         [](MfiRig&, _ZR_PD_INFO& i) {
             i.intfType = 0x10;
             i.intfTypeEx = 1;
         },
         "Device attributes", "Firmware Revision", nullptr},
        {"NAND vendor", nand(2, "ABC-t123"), "Device attributes", "NAND Vendor", "Toshiba"},
        {"unknown NAND letter", nand(2, "ABC-X1"), "Device attributes", "NAND Vendor", ""},
        {"NAND vendor of a disk", nand(0, "ABC-t123"), "Device attributes", "NAND Vendor", "NA"},
        {"lane width 4", nvmeWidth(3), "Device attributes", "Max lane width", "4"},
        {"lane width code 6", nvmeWidth(6), "Device attributes", "Max lane width", "0"},
        {"lane width unknown", nvmeWidth(0), "Device attributes", "Max lane width", "Unknown"},
        {"NVMe without identify", nvmeWidth(3), "Device attributes", "Model Number", "ZD2000SAS       "},
        {"more than 16 PHYs", ports(zr_ctrl_info::morePorts, 0, false), "Policies/Settings",
         "Connected Port Number", "3(path0) "},
        {"more than 8 PHYs", ports(zr_ctrl_info::moreThan8Phys, 0x21, true), "Policies/Settings",
         "Connected Port Number", "1(path0) 2(path1) "},
        {"8 PHYs or fewer", ports(none, 0x05, true), "Policies/Settings", "Connected Port Number", "0 2 "},
        {"OEM terminology", [](MfiRig&, _ZR_PD_INFO&) { commandSettings().ctrlMode3 = true; },
         "Policies/Settings", "Data Integrity Eligible", "No"},
        {"PI type", [](MfiRig&, _ZR_PD_INFO& i) { i.properties = 0x1A; }, "Policies/Settings", "PI type",
         "2"},
        {"PI eligible", [](MfiRig&, _ZR_PD_INFO& i) { i.properties = 0x1A; }, "Policies/Settings",
         "PI Eligible", "Yes"},
        {"not certified", [](MfiRig&, _ZR_PD_INFO& i) { i.certified = 1; }, "Policies/Settings", "Certified",
         "No"},
        {"unmap without the property", [](MfiRig& rig, _ZR_PD_INFO&) { rig.flag(zr_ctrl_info::unmapOnLds); },
         "Policies/Settings", "Unmap capable for LDs", "NA"},
        {"no unmap", [](MfiRig&, _ZR_PD_INFO&) {}, "Policies/Settings", "Unmap capable", nullptr},
        {"multipath", [](MfiRig&, _ZR_PD_INFO&) {}, "Policies/Settings", "Multipath", "Yes"},
    };
    for (const RowCase& c : cases) {
        MfiRig rig;
        _ZR_PD_INFO& info = sasDrive(rig);
        c.setup(rig, info);
        // A copy, because the document that section refers into is gone after this statement.
        OrderedJson s = section(detailOf(rig), "/c0/e252/s3", c.section);
        // The case with the OEM terminology sets this global. It is put back ahead of the continue
        // and the ASSERT, so that no way out of the loop leaves it set.
        commandSettings().ctrlMode3 = false;
        if (!c.value) {
            EXPECT_FALSE(s.contains(c.row)) << c.what;
            continue;
        }
        // A row that is missing has to end the test here, since the lookup below would add it as
        // null.
        ASSERT_TRUE(s.contains(c.row)) << c.what;
        const OrderedJson& v = s[c.row];
        // Strings are compared without their quotes and other values by their JSON text, so the
        // number 97 matches "97".
        EXPECT_EQ(v.is_string() ? v.get<std::string>() : v.dump(), c.value) << c.what;
    }
}

}  // namespace

namespace {

// Counts the recorded requests whose CDB begins with the given bytes, so a short prefix matches
// all variants of a command. The CDB starts at byte 12 of the record; the size check keeps the
// comparison within shorter records.
size_t scsiRequests(const MfiRig& rig, std::vector<uint8_t> cdb)
{
    size_t n = 0;
    for (const PassThruCall& call : rig.passThrus())
        if (call.record.size() >= 12 + cdb.size() &&
            std::equal(cdb.begin(), cdb.end(), call.record.begin() + 12))
            ++n;
    return n;
}

// The identity answers are asked once per drive, however many rows use
// them; a failed one is asked again.
TEST(PdDetail, IdentityAnswersAreAskedOnce)
{
    MfiRig sas;
    sasDrive(sas);
    // INQUIRY succeeds although nothing is written to the buffer. It is the success that lets an
    // answer be kept.
    sas.onPassThru([](uint8_t, uint8_t* record, uint32_t) -> uint32_t {
        HlScsiRecord h;
        std::memcpy(&h, record, sizeof h);
        return h.cdb[0] == 0x12 ? 0u : 0x2Du;
    });
    detailOf(sas);
    // The three bytes are the opcode, a clear EVPD bit and page 0; with EVPD set the same opcode
    // asks for the VPD page list checked next.
    EXPECT_EQ(scsiRequests(sas, {0x12, 0x00, 0x00}), 1u) << "standard INQUIRY";
    EXPECT_EQ(scsiRequests(sas, {0x12, 0x01, 0x00}), 2u) << "each form of the VPD page list once";

    MfiRig sata;
    sata.onPassThru([](uint8_t, uint8_t* record, uint32_t) -> uint32_t {
        HlScsiRecord h;
        std::memcpy(&h, record, sizeof h);
        if (h.cdb[0] != 0xA1)
            return 0x2D;
        identifyAnswer(record + sizeof h, "ZS960A", "B1C2");
        return 0;
    });
    _ZR_PD_INFO& info = sasDrive(sata);
    info.intfType = 0x30;
    info.intfTypeEx = 3;
    detailOf(sata);
    // The serial, model and firmware rows all draw on this one answer.
    EXPECT_EQ(scsiRequests(sata, {0xA1}), 1u) << "ATA IDENTIFY";

    MfiRig failing;
    _ZR_PD_INFO& same = sasDrive(failing);
    same.intfType = 0x30;
    same.intfTypeEx = 3;
    // No handler is set for this rig, so the IDENTIFY fails and each use asks again. A failure
    // that was kept would leave the count at 1.
    detailOf(failing);
    EXPECT_GT(scsiRequests(failing, {0xA1}), 1u) << "a failed IDENTIFY is not kept";
}

}  // namespace
