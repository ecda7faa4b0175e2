// The SAS topology walk of the enclosure display over scripted expanders,
// the controller ports of a zoned expander, and the texts built without the
// firmware: connector joins, inquiry texts, PSoC versions, legends.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cli/CpController.h"
#include "commands/raid/enclosure/ShowEncInfoCp.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrSasTopology.h"
#include "tests/DocText.h"
#include "tests/mfi/RecordingController.h"

namespace {

// Builds a small simulated SAS domain and runs ShowEncInfoCp::getTopology over it. A test fills
// domain, devices and phys, and the callbacks that Walk::SetUp puts on the recording controller
// read these when the walk asks, so they can change up to the moment it starts. What the walk
// found is read back through loopCount, expanderMap, discoverTrace and endDeviceCount, next to the
// fixture's own count of REPORT GENERAL requests. The tests after the walk pass plain data to
// static functions of ShowEncInfoCp and need no controller.
constexpr uint32_t kPdList = 0x02010000;

// What an expander PHY leads to in DISCOVER: device type (1 end, 2 edge),
// protocol target bits of byte 15, address, the PHY at the other end and
// the virtual-PHY bit.
struct Link {
    uint8_t type = 0;
    uint8_t targets = 0;
    uint64_t address = 0;
    uint8_t phy = 0;
    bool isVirtual = false;
};

// A Link's index in the vector is its PHY number on that expander. An address without an entry in
// expanders answers SMP with a failure status, and one without an entry in zoned counts as not
// zoned.
struct Domain {
    std::map<uint64_t, std::vector<Link>> expanders;
    std::map<uint64_t, bool> zoned;
};

Link drive(uint64_t address) { return {1, 0x08, address, 0, false}; }
Link ses(uint64_t address, uint8_t targets = 0x08) { return {1, targets, address, 0, true}; }
Link expander(uint64_t address, uint8_t phy) { return {2, 0x02, address, phy, false}; }
Link controllerPhy(uint8_t phy) { return {1, 0, 0x500605B000000000ull, phy, false}; }

void putBe64(uint8_t* at, uint64_t v)
{
    for (int i = 7; i >= 0; --i, v >>= 8)
        at[i] = static_cast<uint8_t>(v);
}

class Walk : public testing::Test {
protected:
    void SetUp() override
    {
        rig.on(kPdList, [this](const DcmdCall& call, uint8_t* buffer) {
            std::vector<uint8_t> bytes(8 + 24 * devices.size(), 0);
            ZR_PD_LIST head{static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(devices.size())};
            std::memcpy(bytes.data(), &head, sizeof head);
            // data() of an empty vector may be null, which memcpy must not get even for a length
            // of zero.
            if (!devices.empty())
                std::memcpy(bytes.data() + 8, devices.data(), 24 * devices.size());
            std::memcpy(buffer, bytes.data(), std::min<size_t>(call.length, bytes.size()));
            return 0u;
        });
        rig.on(ZR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS, [this](const DcmdCall&, uint8_t* buffer) {
            std::memcpy(buffer, &phys, sizeof phys);
            return 0u;
        });
        rig.onSmp([this](uint64_t address, const std::vector<uint8_t>& request, uint8_t* response, uint32_t) {
            auto it = domain.expanders.find(address);
            if (it == domain.expanders.end())
                return 0x0Cu;
            response[0] = 0x41;
            response[1] = request[1];
            if (request[1] == 0x00) {
                ++reportGenerals;
                response[9] = static_cast<uint8_t>(it->second.size());
                putBe64(response + 12, address + 0x100);
                // Both values have bit 1 set, so bit 0 alone decides what arrives as
                // ZoningEnabled.
                response[36] = domain.zoned[address] ? 3 : 2;
            } else if (request[1] == 0x10) {
                // at() throws if the walk asks for a PHY beyond the count that REPORT GENERAL
                // gave.
                const Link& l = it->second.at(request[9]);
                response[12] = static_cast<uint8_t>(l.type << 4);
                response[15] = l.targets;
                putBe64(response + 24, l.address);
                response[32] = l.phy;
                response[43] = l.isVirtual ? 0x80 : 0;
            }
            return 0u;
        });
        std::memset(&phys, 0, sizeof phys);
    }

    // An enclosure's own SES device is entered with id equal to enclosure, a drive with the id of
    // its enclosure, and a drive wired straight to the controller with 0xFFFF.
    void device(uint16_t id, uint16_t enclosure, uint64_t address)
    {
        ZR_PD_ADDRESS a{};
        a.deviceId = id;
        a.enclDeviceId = enclosure;
        a.sasAddr[0] = address;
        devices.push_back(a);
    }
    // Controller PHY p attached to address (device type 1 end, 2 edge) on
    // the port, to the attached PHY.
    void controllerLink(uint8_t p, uint64_t address, uint8_t type, uint8_t port, uint8_t attachedPhy)
    {
        phys.phys[p].sasAddress = address;
        phys.phys[p].attachedPhy = attachedPhy;
        phys.phys[p].connectorIndex = 0;
        // The port sits from bit 11 and bit 17 marks it valid. An end device on port 1 gives 1 |
        // 0x200 | 0x800 | 0x20000 = 0x20A01.
        phys.phys[p].info = type | (type == 1 ? 1u << 9 : 1u << 7) | uint32_t{port} << 11 | 1u << 17;
        if (phys.count <= p)
            phys.count = p + 1u;
    }
    std::vector<uint8_t> discoveredPhysOf(const ShowEncInfoCp& cp, uint64_t address)
    {
        std::vector<uint8_t> list;
        for (auto [a, phy] : cp.discoverTrace())
            if (a == address)
                list.push_back(phy);
        return list;
    }

    RecordingController rig;
    // Members are initialised in declaration order, so rig has to stay above cp.
    CpController cp{rig.controller(), nullptr};
    Domain domain;
    std::vector<ZR_PD_ADDRESS> devices;
    ZR_SAS_PHY_CONNECTIONS phys;
    int reportGenerals = 0;
};

constexpr uint64_t kE0 = 0x500605B0000E0000ull;
constexpr uint64_t kE1 = 0x500605B0000E1000ull;
constexpr uint64_t kE2 = 0x500605B0000E2000ull;

TEST_F(Walk, DirectDrivesNeedNoSmp)
{
    device(0, 0xFFFF, 0x5000C50000000001ull);
    device(1, 0xFFFF, 0x5000C50000000002ull);
    controllerLink(0, 0x5000C50000000001ull, 1, 0, 0);
    controllerLink(1, 0x5000C50000000002ull, 1, 1, 0);
    ShowEncInfoCp walk;
    EXPECT_EQ(walk.getTopology(&cp), 0);
    EXPECT_EQ(rig.smpCount(), 0u);
    EXPECT_EQ(walk.loopCount(), 0u);
}

// The visited record keeps the port of the path that marked it, so a drive
// reached twice through the same port is one device on any port.
TEST_F(Walk, ADriveOnTwoPhysOfOnePortIsOneDevice)
{
    // With port 0 alone the test would also pass if the port were never stored and read back as
    // zero. Each pass sets PHYs 0 and 1 again, so no link of the pass before is left.
    for (uint8_t port : {0, 1}) {
        devices.clear();
        device(0, 0xFFFF, 0x5000C50000000001ull);
        controllerLink(0, 0x5000C50000000001ull, 1, port, 0);
        controllerLink(1, 0x5000C50000000001ull, 1, port, 1);
        ShowEncInfoCp walk;
        ASSERT_EQ(walk.getTopology(&cp), 0);
        EXPECT_EQ(walk.endDeviceCount(), 1u) << int{port};
    }
}

TEST_F(Walk, AWidePortIsEnteredOnce)
{
    std::vector<Link> e0 = {controllerPhy(0), controllerPhy(1), controllerPhy(2), controllerPhy(3)};
    for (uint64_t s = 0; s < 8; ++s) {
        e0.push_back(drive(0x5000C50000000100ull + s));
        device(static_cast<uint16_t>(s), 252, 0x5000C50000000100ull + s);
    }
    e0.push_back(ses(0x500605B0000E003Eull));
    device(252, 252, 0x500605B0000E003Eull);
    domain.expanders[kE0] = e0;
    for (uint8_t p = 0; p < 4; ++p)
        controllerLink(p, kE0, 2, 0, p);
    ShowEncInfoCp walk;
    ASSERT_EQ(walk.getTopology(&cp), 0);
    EXPECT_EQ(reportGenerals, 1);
    // PHYs 0 to 3 are the far ends of the controller's own links and are not asked about; 4 to 11
    // lead to the drives and 12 to the SES device.
    EXPECT_EQ(discoveredPhysOf(walk, kE0), (std::vector<uint8_t>{4, 5, 6, 7, 8, 9, 10, 11, 12}));
    ASSERT_EQ(walk.loopCount(), 1u);
    const EnclExpanderMapEntry& e = walk.expanderMap()[0];
    EXPECT_EQ(e.sasAddress, kE0);
    EXPECT_EQ(e.logicalId, kE0 + 0x100);
    // The enclosure id comes by way of the SES PHY: its address belongs to device 252 in the
    // device list. NumPhys below counts the PHYs facing the controller too, 4 + 8 + 1 = 13.
    EXPECT_EQ(e.enclId, 252);
    EXPECT_EQ(e.NumPhys, 13);
    EXPECT_EQ(e.port, 0);
    EXPECT_EQ(e.ZoningEnabled, 0);
}

// The three expanders form a ring. Each link is entered at both ends: PHY 1 of kE0 names PHY 0 of
// kE1, and PHY 0 of kE1 names PHY 1 of kE0. Without a record of visited expanders the walk would
// go round without end.
TEST_F(Walk, ACascadeIsWalkedDepthFirst)
{
    domain.expanders[kE0] = {controllerPhy(0), expander(kE1, 0), expander(kE2, 0),
                             ses(0x5000000000000252ull)};
    domain.expanders[kE1] = {expander(kE0, 1), drive(0x5000C50000000201ull), ses(0x5000000000000253ull),
                             expander(kE2, 1)};
    domain.expanders[kE2] = {expander(kE0, 2), expander(kE1, 3), ses(0x5000000000000254ull)};
    domain.zoned[kE2] = true;
    device(252, 252, 0x5000000000000252ull);
    device(253, 253, 0x5000000000000253ull);
    device(254, 254, 0x5000000000000254ull);
    device(5, 253, 0x5000C50000000201ull);
    controllerLink(0, kE0, 2, 0, 0);
    ShowEncInfoCp walk;
    ASSERT_EQ(walk.getTopology(&cp), 0);
    // E2 is reached from E1 first, and from E0 finds it visited.
    std::vector<std::pair<uint64_t, uint8_t>> expected = {{kE0, 1}, {kE0, 2}, {kE0, 3}, {kE1, 0}, {kE1, 1},
                                                          {kE1, 2}, {kE1, 3}, {kE2, 0}, {kE2, 1}, {kE2, 2}};
    // An expander's PHYs are read in full before the walk goes down from any of them; otherwise
    // kE1's would follow right after {kE0, 1}. PHY 0 of kE0 is absent because it faces the
    // controller.
    EXPECT_EQ(walk.discoverTrace(), expected);
    EXPECT_EQ(reportGenerals, 3);
    ASSERT_EQ(walk.loopCount(), 3u);
    EXPECT_EQ(walk.expanderMap()[0].enclId, 252);
    EXPECT_EQ(walk.expanderMap()[1].enclId, 253);
    EXPECT_EQ(walk.expanderMap()[2].enclId, 254);
    EXPECT_EQ(walk.expanderMap()[2].ZoningEnabled, 1);
}

TEST_F(Walk, OnlyAVirtualPhyCarriesAnEnclosure)
{
    struct Case {
        const char* name;
        Link sesLink;
        // False does not remove the device: it is listed under enclosure 3 instead of its own id
        // 252, so it no longer counts as an enclosure's own device.
        bool sesInList;
        uint32_t entries;
    };
    const Case cases[] = {
        {"ssp target on a virtual PHY", ses(0x5000000000000252ull), true, 1},
        {"the same on a PHY that is not virtual", {1, 0x08, 0x5000000000000252ull, 0, false}, true, 0},
        {"no target bits, an enclosure's SES device", ses(0x5000000000000252ull, 0), true, 1},
        {"no target bits, not an SES device", ses(0x5000000000000252ull, 0), false, 0},
    };
    for (const Case& c : cases) {
        devices.clear();
        domain.expanders[kE0] = {controllerPhy(0), c.sesLink};
        device(252, c.sesInList ? 252 : 3, 0x5000000000000252ull);
        controllerLink(0, kE0, 2, 0, 0);
        ShowEncInfoCp walk;
        ASSERT_EQ(walk.getTopology(&cp), 0) << c.name;
        EXPECT_EQ(walk.loopCount(), c.entries) << c.name;
    }
}

TEST_F(Walk, AFailedDiscoverIsTheWalksStatus)
{
    domain.expanders[kE0] = {controllerPhy(0), drive(1)};
    controllerLink(0, kE0, 2, 0, 0);
    // Takes over from the fixture's handler. REPORT GENERAL succeeds with two PHYs, so the walk
    // goes on to PHY 1, and the 0x2D of that DISCOVER must come out as the result.
    rig.onSmp([](uint64_t, const std::vector<uint8_t>& request, uint8_t* response, uint32_t) {
        response[9] = 2;
        return request[1] == 0x10 ? 0x2Du : 0u;
    });
    ShowEncInfoCp walk;
    EXPECT_EQ(walk.getTopology(&cp), 0x2D);
}

TEST(EnclPorts, AZonedExpanderOnTwoPortsGivesBoth)
{
    ZR_SAS_PHY_CONNECTIONS record{};
    record.count = 9;
    for (int p = 0; p < 8; ++p) {
        record.phys[p].sasAddress = kE0;
        record.phys[p].info = 2 | uint32_t(p / 4) << 11 | 1u << 17;
    }
    // A PHY whose port number is not valid counts for nothing.
    record.phys[8].sasAddress = kE0;
    record.phys[8].info = 2 | 5u << 11;
    // 255 marks a free place. Eight PHYs fill two places, as a port already listed is not added
    // again.
    uint8_t ports[4] = {255, 255, 255, 255};
    EXPECT_EQ(ShowEncInfoCp::populatePortNumber(kE0, ports, record), 0);
    EXPECT_EQ(std::vector<uint8_t>(ports, ports + 4), (std::vector<uint8_t>{0, 1, 255, 255}));
}

TEST(EnclTexts, ConnectorNamesJoinByTheirNumbers)
{
    struct Case {
        const char* a;
        const char* b;
        const char* out;
    };
    // The first two rows are one pair in both orders: the lower connector number comes first
    // whichever argument has it. An empty name is left out together with the joining sign, and two
    // empty ones leave the caller's string as it was.
    const Case cases[] = {
        {"C1 x4", "C0 x4", "C0 x4 & C1 x4"},
        {"C0 x4", "C1 x4", "C0 x4 & C1 x4"},
        // Texts that do not parse are ordered alphabetically.
        {"C1 & C3 x4", "C0 x4", "C0 x4 & C1 & C3 x4"},
        {"Internal", "C0 x4", "C0 x4 & Internal"},
        {"C0 x4", "", "C0 x4"},
        {"", "Internal", "Internal"},
        {"", "", "untouched"},
    };
    for (const Case& c : cases) {
        std::string out = "untouched";
        ShowEncInfoCp::joinConnectorNames(c.a, c.b, out);
        EXPECT_EQ(out, c.out) << c.a << " / " << c.b;
    }
    struct Parse {
        const char* text;
        int result, first, second;
    };
    // A failure writes -1 to both numbers, so the preset 9 is gone in either case. Connector 4 is
    // refused, and the sign in C-1 is dropped, giving 1.
    const Parse parses[] = {{"C0 x4", 0, 0, 4},
                            {"C0 & C1 x8", 1, -1, -1},
                            {"C4 x4", 1, -1, -1},
                            {"Internal", 1, -1, -1},
                            {"C-1 x4", 0, 1, 4}};
    for (const Parse& p : parses) {
        int first = 9;
        int second = 9;
        EXPECT_EQ(ShowEncInfoCp::parseConnectorNumbers(p.text, &first, &second), p.result) << p.text;
        EXPECT_EQ(first, p.first) << p.text;
        EXPECT_EQ(second, p.second) << p.text;
    }
}

TEST(EnclTexts, InquiryTextsAreCutAtTrailingBlanks)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // A blank or an empty text becomes a single blank instead of an empty string; leading blanks
    // stay.
    const Case cases[] = {{"        ", " "}, {"", " "}, {"ZEPH    ", "ZEPH"}, {"A B  ", "A B"}, {" A", " A"}};
    for (const Case& c : cases) {
        char text[32] = {};
        std::strcpy(text, c.in);
        ShowEncInfoCp::trimInquiryText(text);
        EXPECT_STREQ(text, c.out) << '"' << c.in << '"';
    }
    _ZR_PD_INFO info{};
    // Offsets follow the standard INQUIRY data: vendor at 8, product at 16, revision at 32,
    // vendor-specific bytes from 36. The literal is split after \x01 because the 0 behind it would
    // be read as part of the escape. That control byte comes out as a blank in the revision.
    const char inquiry[] =
        "\x0D\0\0\0\0\0\0\0ZEPH    VirtualSES      01\x01"
        "0ZE252";
    std::memcpy(info.inquiryData, inquiry, sizeof inquiry);
    EnclInquiryText text{};
    ShowEncInfoCp::getInquiryData(&info, &text);
    EXPECT_STREQ(text.vendor, "ZEPH");
    EXPECT_STREQ(text.product, "VirtualSES");
    EXPECT_STREQ(text.revision, "01 0");
    EXPECT_STREQ(text.vendorSpecific, "ZE252");
}

TEST(EnclTexts, PsocVersionNeedsItsSignatureAndStructureVersion)
{
    // Bytes 0 to 3 are the signature and the structure version starts at byte 4. The digits 2 0 3
    // 4 5 and 0 2 are printed one by one, while the last byte is signed, so 0xFF shows as -1.
    uint8_t answer[16] = {0x33, 0xB9, 0x6B, 0x38, 1, 0, 0, 0, 2, 0, 3, 4, 5, 0, 2, 0xFF};
    EXPECT_EQ(ShowEncInfoCp::psocVersionText(answer), "20345.02.-1");
    // Byte 4 still holds 1, so the version is compared wider than one byte.
    answer[5] = 1;
    EXPECT_EQ(ShowEncInfoCp::psocVersionText(answer), "");
    answer[5] = 0;
    answer[0] = 0x34;
    EXPECT_EQ(ShowEncInfoCp::psocVersionText(answer), "");
}

TEST(EnclTexts, LegendsInBothWordings)
{
    bool& mode3 = commandSettings().ctrlMode3;
    // The setting is global, so it is put back at the end. The checks in between are EXPECT, which
    // go on after a failure; an ASSERT would return before the restore.
    const bool saved = mode3;
    mode3 = false;
    EXPECT_EQ(ShowEncInfoCp::getLegend(),
              "EID=Enclosure Device ID | PD=Physical drive count | PS=Power Supply count\n"
              "TSs=Temperature sensor count | Alms=Alarm count | SIM=SIM Count | ProdID=Product ID\n");
    EXPECT_EQ(ShowEncInfoCp::getPhyErrLegend(),
              "EID=Enclosure Device ID | PNO=Phy Number | InDwdCnt=Invalid Dword count\n"
              "RnDiErCnt=Running Disparity Error Count | LsDwSyCnt=Loss of Dword system count\n"
              "PRstPrbCnt=Phy reset prob count\n");
    EXPECT_EQ(ShowEncInfoCp::getStatusLegend(),
              "Slot=Slot Index | Temperature=Temperature in Degree Celsius\n");
    mode3 = true;
    EXPECT_EQ(ShowEncInfoCp::getLegend(),
              "Slot=Bay Count | SlotBP=Bays On Port | EID=Enclosure Device ID\n"
              "PD=Drive Count | PS=Power Supply Count| SIM=SIM Count\n"
              "TSs=Temperature Sensor Count |  Alms=Alarm Count | ProdID=Product ID\n");
    EXPECT_EQ(ShowEncInfoCp::getPhyErrLegend(),
              "Slot=Bay Count | EID=Enclosure Device ID | PNO=Phy Number |InDwdCnt=Invalid Dword Count\n"
              "RnDiErCnt=Running Disparity Error Count | LsDwSyCnt=Loss of Dword system Count\n"
              "PRstPrbCnt=Phy reset prob Count\n");
    EXPECT_EQ(ShowEncInfoCp::getStatusLegend(),
              "Slot=Slot Index | Temperature=Temperature in Degree Celsius\n");
    mode3 = saved;
}

TEST(EnclTexts, PhyCountersAreShownWithoutSign)
{
    json::Object row;
    // As a signed 32-bit value the first counter would come out as -1.
    ShowEncInfoCp::getPhyErrCntRow(252, 3, 0xFFFFFFFFu, 1, 2, 3, &row);
    EXPECT_EQ(DocText::of(row),
              R"({"EID":252,"PNO":3,"InDwdCnt":4294967295,"RnDiErCnt":1,"LsDwSyCnt":2,"PRstPrbCnt":3})");
}

}  // namespace
