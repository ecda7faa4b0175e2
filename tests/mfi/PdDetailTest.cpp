// The drive detail over a scripted controller: its members and order, the
// titles, the paths of "Port Information", the bridge rows and the report
// of a controller whose model adapter cannot be had.
#include <gtest/gtest.h>

#include <cstring>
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
    _ZR_PD_INFO& info = rig.drive(kDrive, enclosure, 3);
    info.intfType = 0x20;
    info.intfTypeEx = 2;
    info.fwState = 0;
    info.pathCount = 2;
    info.pathSasAddr[0] = 0x5000C50000000001ull;
    info.pathSasAddr[1] = 0x5000C50000000002ull;
    info.linkSpeed = 4;
    info.linkSpeedOther = 3;
    info.temperature = 37;
    std::memcpy(info.inquiryData + 8, "ZEPHDISKZD2000SAS       A1B2", 28);
    return info;
}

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

const OrderedJson& section(const OrderedJson& doc, const std::string& path, const std::string& name)
{
    return doc["Drive " + path + " - Detailed Information"]["Drive " + path + " " + name];
}

TEST(PdDetail, MembersAndTitles)
{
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
    EXPECT_EQ(namesOf(docJson(out)).size(), 4u);
}

TEST(PdDetail, FailedRecordAddsNothing)
{
    MfiRig rig;
    json::Object out;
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
    rig.onPassThru([](uint8_t, uint8_t*, uint32_t) { return 0x2Du; });
    OrderedJson doc = detailOf(rig);
    std::string dump = doc["Drive /c0/e252/s3 - Detailed Information"]["Inquiry Data"]["wrap"];
    EXPECT_EQ(dump.size(), 96u * 3);
    EXPECT_EQ(dump.substr(24, 12), "5a 45 50 48 ");

    MfiRig again;
    sasDrive(again);
    again.onPassThru([](uint8_t, uint8_t* record, uint32_t) {
        HlScsiRecord h;
        std::memcpy(&h, record, sizeof h);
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
    uint8_t pathFlags;
    bool oem;
    uint64_t second;
    const char* ports;
};

TEST(PdDetail, PortInformation)
{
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
        commandSettings().ctrlMode3 = false;
        EXPECT_EQ(ports.dump(), c.ports) << int(c.pathCount) << "/" << int(c.pathFlags) << "/" << c.oem;
    }
}

TEST(PdDetail, NvmePortsCarryWwids)
{
    MfiRig rig;
    _ZR_PD_INFO& info = sasDrive(rig);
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
        std::memcpy(info.bridgeProductId, "SAS-SATA\x01XYZ", 12);
        std::memcpy(info.bridgeRevision, "01\x7F", 3);
        rig.onPassThru([answered](uint8_t, uint8_t* record, uint32_t) -> uint32_t {
            HlScsiRecord h;
            std::memcpy(&h, record, sizeof h);
            if (h.cdb[0] != 0x4D || (h.cdb[2] & 0x3F) != 0x35)
                return 0x2D;
            if (!answered)
                return 0x100;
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
            EXPECT_FALSE(p.contains("SasSataBridge FW Version"));
        }
    }
}

// Without the controller's model adapter every capability test answers
// unsupported, and the report is still made.
TEST(PdDetail, WithoutAdapterCapabilitiesAreUnsupported)
{
    MfiRig rig;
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
    same.properties = 0x20;
    OrderedJson shown = detailOf(with);
    EXPECT_EQ(section(shown, "/c0/e252/s3", "State")["Drive Temperature"], " 37C (98.60 F)");
    EXPECT_EQ(section(shown, "/c0/e252/s3", "Device attributes")["NCQ setting"], "Enabled");
}

TEST(PdDetail, TapeFormOnly)
{
    MfiRig rig;
    _ZR_PD_INFO& info = sasDrive(rig);
    info.deviceType = 1;
    info.linkSpeed = 128;
    info.fwState = 1;
    OrderedJson doc = detailOf(rig);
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
        uint8_t exponent;
        uint64_t raw;
        const char *logical, *physical, *rawText;
    };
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
