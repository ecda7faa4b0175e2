// Power-on hours by interface, and the connector names of a drive's paths.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "MfiRig.h"
#include "records/mfi/ZrEnclList.h"
#include "records/mfi/ZrSasTopology.h"

namespace {

constexpr uint16_t kDrive = 4;

// What the drive answers, looked up by the handler when a request comes. The handler holds a
// reference, so this object must live as long as requests can come, and a test can read senseReads
// from it afterwards.
struct DriveAnswers {
    // The page codes the drive lists as supported. 0x10 is the self-test results page of the SCSI
    // standard; without it the call ends with "Un-supported drive option".
    std::vector<uint8_t> logPages = {0x00, 0x10};
    std::vector<uint8_t> selfTestLog;
    // Each sense read uses up one entry of sense key, ASC and ASCQ. An empty entry makes that read
    // fail. Once the queue is empty, reads succeed and leave the buffer as it came.
    std::deque<std::vector<uint8_t>> senses;
    uint32_t sendDiagnostic = 0;
    std::vector<uint8_t> smart;
    int senseReads = 0;
};

// Plays the drive for pass-through requests. STP requests get the SMART data; the others are told
// apart by their SCSI opcode: 0x1D is SEND DIAGNOSTIC, 0x03 REQUEST SENSE and 0x4D LOG SENSE.
void answerDrive(MfiRig& rig, DriveAnswers& a)
{
    rig.onPassThru([&a](uint8_t command, uint8_t* record, uint32_t) -> uint32_t {
        if (command == HL_PASSTHRU_STP) {
            std::memcpy(record + sizeof(HlStpRecord) + 20, a.smart.data(), a.smart.size());
            return 0;
        }
        HlScsiRecord h;
        // Copied out, because a byte buffer need not be aligned for the struct.
        std::memcpy(&h, record, sizeof h);
        uint8_t* data = record + sizeof h;
        switch (h.cdb[0]) {
        case 0x1D:
            return a.sendDiagnostic;
        case 0x03: {
            ++a.senseReads;
            if (a.senses.empty())
                return 0;
            std::vector<uint8_t> s = a.senses.front();
            a.senses.pop_front();
            if (s.empty())
                return 0x2D;
            // Fixed-format sense data holds the sense key in byte 2, the ASC in byte 12 and the
            // ASCQ in byte 13.
            data[2] = s[0];
            data[12] = s[1];
            data[13] = s[2];
            return 0;
        }
        case 0x4D:
            // The low six bits are the page code. Page 0 is the list of pages, with its length in
            // byte 3 and the codes from byte 4; a request for another page gets the self-test log,
            // whatever its code.
            if ((h.cdb[2] & 0x3F) == 0) {
                data[3] = static_cast<uint8_t>(a.logPages.size());
                std::memcpy(data + 4, a.logPages.data(), a.logPages.size());
            } else {
                std::memcpy(data, a.selfTestLog.data(), a.selfTestLog.size());
            }
            return 0;
        default:
            return 2;
        }
    });
}

// Builds log page 0x10 with one entry. Behind the 4-byte page header and the 4-byte parameter
// header, byte 8 is the self-test result; bytes 10 and 11 are the hours, high byte first, so 0x01
// and 0x00 make 256.
std::vector<uint8_t> selfTestLog(uint8_t result, uint8_t high, uint8_t low)
{
    std::vector<uint8_t> log(32, 0);
    log[0] = 0x10;
    log[8] = result;
    log[10] = high;
    log[11] = low;
    return log;
}

TEST(PdPowerOnHours, SasHoursFromTheSelfTestLog)
{
    MfiRig rig;
    rig.drive(kDrive).intfType = 0x20;
    DriveAnswers a;
    a.selfTestLog = selfTestLog(0x20, 0x01, 0x00);
    answerDrive(rig, a);
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    uint64_t hours = 0;
    std::string text;
    // The last argument of 1 skips the self-test, which is why no sense read is counted below.
    ASSERT_EQ(pd.getPDPowerOnHours(&hours, text, 1), 0);
    EXPECT_EQ(hours, 256u);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(a.senseReads, 0);
}

TEST(PdPowerOnHours, SataHoursFromSmartAttributeNine)
{
    MfiRig rig;
    rig.drive(kDrive).intfType = 0x30;
    DriveAnswers a;
    a.smart.assign(512, 0);
    // A later attribute 9 replaces an earlier one.
    uint8_t* early = a.smart.data() + 2;
    early[0] = 9;
    early[5] = 99;
    // The table starts at byte 2 with 12 bytes an entry, so this is entry 3 at offset 38.
    uint8_t* e = a.smart.data() + 2 + 12 * 3;
    e[0] = 9;
    // Byte 5 holds 16. Bytes 9 to 11, low byte first, make 0x36EE80 or 3600000, the milliseconds
    // of one hour. The expected 17 is the 16 plus that hour.
    e[5] = 0x10;
    e[9] = 0x80;
    e[10] = 0xEE;
    e[11] = 0x36;
    answerDrive(rig, a);
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    uint64_t hours = 0;
    std::string text;
    ASSERT_EQ(pd.getPDPowerOnHours(&hours, text, 1), 0);
    EXPECT_EQ(hours, 17u);
}

TEST(PdPowerOnHours, SelfTestIsWaitedFor)
{
    MfiRig rig;
    rig.drive(kDrive).intfType = 0x20;
    DriveAnswers a;
    a.selfTestLog = selfTestLog(0x20, 0x00, 0x07);
    // 2, 4, 9 is the standard sense for a self-test in progress. Two reads see it; the third finds
    // no sense and ends the wait.
    a.senses = {{2, 4, 9}, {2, 4, 9}, {0, 0, 0}};
    answerDrive(rig, a);
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    uint64_t hours = 0;
    std::string text;
    ASSERT_EQ(pd.getPDPowerOnHours(&hours, text, 0), 0);
    EXPECT_EQ(hours, 7u);
    EXPECT_EQ(a.senseReads, 3);
}

TEST(PdPowerOnHours, SelfTestWaitEndsAfterSixtyReads)
{
    MfiRig rig;
    rig.drive(kDrive).intfType = 0x20;
    DriveAnswers a;
    a.selfTestLog = selfTestLog(0x20, 0x00, 0x07);
    // More entries than the limit of 60, so the wait must end by its own count. With a shorter
    // queue the later reads would find no sense and the test would pass as finished.
    a.senses.assign(100, {2, 4, 9});
    answerDrive(rig, a);
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    uint64_t hours = 0;
    std::string text;
    EXPECT_EQ(pd.getPDPowerOnHours(&hours, text, 0), -1);
    EXPECT_EQ(text, "Self test failed on the drive");
    EXPECT_EQ(a.senseReads, 60);
}

struct FailureCase {
    const char* name;
    uint8_t intfType;
    uint8_t bridge;
    std::function<void(DriveAnswers&)> setUp;
    uint8_t skipSelfTest;
    int result;
    const char* text;
};

TEST(PdPowerOnHours, FailuresAndTheirTexts)
{
    // The two rows with zero hours differ in the result byte alone: with 0x27 zero hours are an
    // error, with 0x20 they are taken as a valid answer.
    const FailureCase cases[] = {
        {"diagnostic refused", 0x20, 0, [](DriveAnswers& a) { a.sendDiagnostic = 0x2D; }, 0, 0x2D,
         "Self test failed or un-supported on the drive."},
        {"self-test failed", 0x20, 0,
         [](DriveAnswers& a) {
             // A hardware error with ASC 0x3E and ASCQ 3, the standard code for a failed
             // self-test.
             a.senses = {{4, 0x3E, 3}};
         },
         0, -1, "Self test failed on the drive"},
        // A sense read that fails reads as no sense.
        {"sense unreadable", 0x20, 0,
         [](DriveAnswers& a) {
             // This is one empty entry and not an empty queue, so the handler fails the read with
             // 0x2D. The hours are read all the same.
             a.senses = {{}};
             a.selfTestLog = selfTestLog(0x20, 0, 3);
         },
         0, 0, ""},
        {"no self-test page", 0x20, 0,
         [](DriveAnswers& a) {
             a.logPages = {0x00, 0x0D};
         },
         1, -1, "Un-supported drive option"},
        {"no hours and no short test", 0x50, 0,
         [](DriveAnswers& a) { a.selfTestLog = selfTestLog(0x27, 0, 0); }, 1, -1,
         "Unable to retrieve accumulated power on hours from the drive"},
        {"no hours after a short test", 0x50, 0,
         [](DriveAnswers& a) { a.selfTestLog = selfTestLog(0x20, 0, 0); }, 1, 0, ""},
        {"bridged SATA", 0x30, 1, [](DriveAnswers&) {}, 1, -1, "Un-supported drive"},
        {"parallel SCSI", 0x10, 0, [](DriveAnswers&) {}, 1, -1, "Un-supported drive"},
    };
    for (const FailureCase& k : cases) {
        SCOPED_TRACE(k.name);
        MfiRig rig;
        _ZR_PD_INFO& info = rig.drive(kDrive);
        info.intfType = k.intfType;
        info.satBridgeExists = k.bridge;
        DriveAnswers a;
        k.setUp(a);
        answerDrive(rig, a);
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        // A start value that shows whether a failing call has touched the output.
        uint64_t hours = 99;
        std::string text;
        EXPECT_EQ(pd.getPDPowerOnHours(&hours, text, k.skipSelfTest), k.result);
        EXPECT_EQ(text, k.text);
        EXPECT_EQ(hours, k.result == 0 ? hours : 99u);
    }
}

TEST(PdConnectorName, SplittingAndOrderingOfTwoPathTexts)
{
    struct Split {
        const char* name;
        int result;
        int first;
        int second;
    };
    for (const Split& k : {Split{"A1 x4", 0, 1, 4}, Split{"A0.0 x4", 1, -1, -1}, Split{"Port 4-7", 0, 4, 7},
                           Split{"C2", 1, -1, -1}, Split{"C3-3", 1, -1, -1}, Split{"", 1, -1, -1}}) {
        // The start value of 9 shows that a failed split still overwrites both numbers with -1.
        int first = 9;
        int second = 9;
        EXPECT_EQ(PdDataMfi::splitConnectorName(k.name, &first, &second), k.result) << k.name;
        EXPECT_EQ(first, k.first) << k.name;
        EXPECT_EQ(second, k.second) << k.name;
    }
    struct Sort {
        const char* one;
        const char* two;
        const char* joined;
    };
    // "A0.1 x4" cannot be split into two numbers, yet the pair comes out in order. If one side is
    // empty, the other stands alone without the " & ".
    for (const Sort& k :
         {Sort{"A1 x4", "A0 x4", "A0 x4 & A1 x4"}, Sort{"A0.1 x4", "A0.0 x4", "A0.0 x4 & A0.1 x4"},
          Sort{"Port 4-7", "Port 0-3", "Port 0-3 & Port 4-7"}, Sort{"", "B2", "B2"}, Sort{"A9", "", "A9"}}) {
        std::string out;
        PdDataMfi::sortConName(k.one, k.two, out);
        EXPECT_EQ(out, k.joined);
    }
    std::string untouched = "kept";
    PdDataMfi::sortConName("", "", untouched);
    EXPECT_EQ(untouched, "kept");
}

// A controller of 16 PHYs: PHYs 0-3 on connector 0 (port 0), 4-7 on
// connector 1 (port 1), 8-15 disabled.
struct Wiring {
    std::vector<std::string> connectors = {"A0", "A1"};
    // Kept apart from the names so that a test can announce more connectors than it fills in.
    uint32_t connectorCount = 2;
    // Connector index and port number of each PHY; the index 0xFF marks a PHY that is not in use.
    std::vector<std::pair<uint8_t, uint8_t>> phys;
    std::vector<std::pair<uint8_t, uint8_t>> lanes;

    Wiring()
    {
        for (uint8_t p = 0; p < 16; ++p)
            phys.push_back({p < 4 ? 0 : p < 8 ? 1 : 0xFF, p < 4 ? 0 : p < 8 ? 1 : 0x3F});
    }
    // The handlers capture this and build their tables when a request comes. The Wiring must
    // therefore outlive the requests.
    void install(MfiRig& rig)
    {
        rig.onDcmd(0x07030000, [this](const DcmdCall&, uint8_t* buffer) {
            ZR_SAS_CONNECTORS c{};
            c.count = connectorCount;
            for (size_t i = 0; i < connectors.size() && i < 8; ++i)
                std::strncpy(c.connectors[i].name, connectors[i].c_str(), 16);
            std::memcpy(buffer, &c, sizeof c);
            return 0u;
        });
        rig.onDcmd(0x07010000, [this](const DcmdCall&, uint8_t* buffer) {
            ZR_SAS_PHY_CONNECTIONS t{};
            // The full number is announced, while the loop below stops at the table's 24 entries.
            t.count = static_cast<uint32_t>(phys.size());
            for (size_t i = 0; i < phys.size() && i < 24; ++i) {
                t.phys[i].connectorIndex = phys[i].first;
                bool valid = phys[i].first != 0xFF;
                // The port number starts at bit 11, and bit 17 marks a PHY in use: port 1 gives
                // 0x800 | 0x20000 = 0x20800. The 0x3F of an unused PHY fills bits 11 to 16 and
                // leaves bit 17 clear.
                t.phys[i].info = uint32_t(phys[i].second) << 11 | (valid ? 1u << 17 : 0);
            }
            std::memcpy(buffer, &t, sizeof t);
            return 0u;
        });
        rig.onDcmd(0x0C010000, [this](const DcmdCall&, uint8_t* buffer) {
            ZR_PCIE_LANE_CONNECTIONS t{};
            t.count = static_cast<uint32_t>(lanes.size());
            for (size_t i = 0; i < lanes.size(); ++i) {
                t.lanes[i].connectorIndex = lanes[i].first;
                // Bit 7 is set and the number starts at bit 1, so 3 gives 0x86.
                t.lanes[i].link = static_cast<uint8_t>(0x80 | lanes[i].second << 1);
            }
            std::memcpy(buffer, &t, sizeof t);
            return 0u;
        });
    }
};

// Path 0 is on connector 1 and path 1 on connector 0, so a name joined in path order would come
// out wrong. Through the returned reference a test can change the drive before it asks for the
// name.
_ZR_PD_INFO& twoPathDrive(MfiRig& rig, uint8_t portBitmap)
{
    _ZR_PD_INFO& info = rig.drive(kDrive, 252, 0);
    info.pathSasAddr[0] = 0x5000C50000000001ull;
    info.pathSasAddr[1] = 0x5000C50000000002ull;
    info.connectedPortBitmap = portBitmap;
    info.connectorIndex[0] = 1;
    info.connectorIndex[1] = 0;
    return info;
}

std::string connectorName(MfiRig& rig, size_t size = 100)
{
    PhysicalDevice* pd = RaidManager::getInstance(rig.controller())->getPd(kDrive);
    std::vector<char> out(size, 0);
    // The start text shows whether the call wrote a name: without one, "none" stays and the result
    // is still 0.
    std::strcpy(out.data(), size > 4 ? "none" : "");
    EXPECT_EQ(pd->getPDConnectorName(out.data(), size), 0);
    return out.data();
}

TEST(PdConnectorName, TwoPathsSortedByConnectorWithLaneCounts)
{
    MfiRig rig;
    rig.flag(zr_ctrl_info::moreThan8Phys);
    Wiring w;
    w.install(rig);
    // The low half of the bitmap is path 0's port, here 1, and the high half path 1's, here 0.
    // Port 1 has PHYs 4-7 on A1 and port 0 has PHYs 0-3 on A0, four lanes each.
    twoPathDrive(rig, 0x01);
    EXPECT_EQ(connectorName(rig), "A0 x4 & A1 x4");
}

TEST(PdConnectorName, MoreThanSixteenPhysUseThePortNumbers)
{
    MfiRig rig;
    rig.flag(zr_ctrl_info::morePorts);
    Wiring w;
    w.install(rig);
    // No wired port matches 0xFF, so the name can come only from the port number set below.
    _ZR_PD_INFO& info = twoPathDrive(rig, 0xFF);
    info.pathSasAddr[1] = 0;
    info.connectedPortNumber[0] = 1;
    EXPECT_EQ(connectorName(rig), "A1 x4");
}

TEST(PdConnectorName, PortsOnTwoConnectorsAreJoined)
{
    MfiRig rig;
    rig.flag(zr_ctrl_info::moreThan8Phys);
    Wiring w;
    // Port 0 on PHYs of both connectors.
    for (auto& phy : w.phys)
        if (phy.first != 0xFF)
            phy.second = 0;
    // All eight used PHYs now belong to port 0, so a single path gets both connector names and one
    // common count, x8.
    w.install(rig);
    _ZR_PD_INFO& info = twoPathDrive(rig, 0x00);
    info.pathSasAddr[1] = 0;
    EXPECT_EQ(connectorName(rig), "A0 & A1 x8");
}

TEST(PdConnectorName, EightPhysOrFewerGiveNoName)
{
    MfiRig rig;
    Wiring w;
    w.install(rig);
    // The same drive and wiring as in the sorted case; what is missing is the flag for more PHYs.
    twoPathDrive(rig, 0x01);
    EXPECT_EQ(connectorName(rig), "none");
}

TEST(PdConnectorName, EnclosureThatIsNoExpanderDropsTheLaneCount)
{
    MfiRig rig;
    rig.flag(zr_ctrl_info::moreThan8Phys);
    Wiring w;
    w.connectors = {"Port 0-3", "Port 4-7"};
    w.install(rig);
    twoPathDrive(rig, 0x01);
    rig.onDcmd(0x09010000, [](const DcmdCall&, uint8_t* buffer) {
        ZR_ENCL_LIST list{};
        list.count = 1;
        // This has to be the enclosure that twoPathDrive puts the drive in, or the entry would not
        // apply to it.
        list.entries[0].deviceId = 252;
        list.entries[0].enclosureType = 2;
        std::memcpy(buffer, &list, sizeof list);
        return 0u;
    });
    // Each path text keeps the blank its connector name is written with.
    EXPECT_EQ(connectorName(rig), "Port 0-3  & Port 4-7 ");
}

TEST(PdConnectorName, NvmeWidthFromTheDriveRecord)
{
    MfiRig rig;
    rig.flag(zr_ctrl_info::moreThan8Phys);
    rig.flag(zr_ctrl_info::nvmeWidths);
    Wiring w;
    // Two lanes are wired, but "x4" is expected: with nvmeWidths set, the width comes from the
    // drive's record and not from counting lanes.
    w.lanes = {{1, 3}, {1, 3}};
    w.install(rig);
    _ZR_PD_INFO& info = twoPathDrive(rig, 0x03);
    info.pathSasAddr[1] = 0;
    info.intfTypeEx = 5;
    info.nvmeMaxWidth = 0x31;
    EXPECT_EQ(connectorName(rig), "A1 x4");
}

TEST(PdConnectorName, LanesCountedWithoutWidths)
{
    MfiRig rig;
    rig.flag(zr_ctrl_info::moreThan8Phys);
    Wiring w;
    // The third lane shares neither the connector nor the number of the first two and is not
    // counted.
    w.lanes = {{1, 3}, {1, 3}, {0, 2}};
    w.install(rig);
    _ZR_PD_INFO& info = twoPathDrive(rig, 0x03);
    info.pathSasAddr[1] = 0;
    info.intfTypeEx = 5;
    EXPECT_EQ(connectorName(rig), "A1 x2");
}

TEST(PdConnectorName, OversizedCountsStayWithinTheTables)
{
    MfiRig rig;
    rig.flag(zr_ctrl_info::moreThan8Phys);
    Wiring w;
    w.connectorCount = 255;
    w.connectors = {"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7"};
    w.phys.clear();
    // Each PHY gets a connector index of its own, 0 to 23, and all are on port 0. Those on indexes
    // 8 to 23 add no name but still count towards the x24.
    for (uint8_t p = 0; p < 24; ++p)
        w.phys.push_back({p, 0});
    w.install(rig);
    _ZR_PD_INFO& info = twoPathDrive(rig, 0x00);
    info.pathSasAddr[1] = 0;
    // Connectors beyond the eight entries have no name.
    EXPECT_EQ(connectorName(rig), "C0 & C1 & C2 & C3 & C4 & C5 & C6 & C7 x24");
    // Eleven characters and the terminating null fill the 12 bytes, so the name is cut in the
    // middle.
    EXPECT_EQ(connectorName(rig, 12), "C0 & C1 & C");
}

TEST(PdConnectorName, IndexesOfTheDrive)
{
    MfiRig rig;
    twoPathDrive(rig, 0);
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    uint8_t a = 0, b = 0;
    // The indexes come back in path order; they are not sorted as the names are.
    ASSERT_EQ(pd.getPDConnectorIndexes(&a, &b), 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

}  // namespace
