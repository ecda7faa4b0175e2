// The DCMD opcodes the library answers for IT controllers (6,3): the
// opcode table, connectors, PHY and lane connections, the controller state,
// the PHY loopback diagnostic, the preparation of a drive firmware
// download, the configuration-page record, and the ports' SAS addresses.
#include "HbaDevicesFixture.h"
#include "hba/library/HlPassThru.h"
#include "hba/library/HlPhyLanes.h"
#include "records/hostlink/HlPdFwDownload.h"
#include "records/mfi/ZrDiagnostics.h"
#include "records/mfi/ZrOob.h"
#include "records/mfi/ZrPlatformSecurity.h"
#include "records/mfi/ZrSasConfigPage.h"
#include "records/mfi/ZrSasTopology.h"
#include "records/mpi/MpiPages.h"

namespace {

using nlohmann::json;

class HbaDcmd : public HbaDevicesTest {
protected:
    static json phyList(std::vector<int> receptacles)
    {
        json phys = json::array();
        for (size_t n = 0; n < receptacles.size(); ++n)
            phys.push_back({{"connector", n < 4 ? "C0.0 (0-3)" : "C0.1 (4-7)"},
                            {"location", n < 4 ? 2 : 4},
                            {"receptacle", receptacles[n]}});
        return phys;
    }
};

TEST_F(HbaDcmd, TheOpcodeTable)
{
    start(defaultAttachments());
    std::vector<uint8_t> buffer(512, 0xEE);
    struct Case {
        uint32_t opcode;
        uint32_t length;
        uint32_t status;
    } cases[] = {
        {0x02020000, 512, 0x800E},
        {0x01010000, 512, 0x800E},
        {ZR_DCMD_CTRL_PSEC_CSR, 512, 0x800C},
        {HL_DCMD_UNSUPPORTED_READ, 75, 0x800C},
        {HL_DCMD_UNSUPPORTED_READ, 76, 0x800E},
        {ZR_DCMD_SAS_CONFIG_GET_CONNECTORS, 167, 0x800C},
        {ZR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS, 391, 0x800C},
        {ZR_DCMD_PCIE_GET_LANE_CONNECTIONS, 391, 0x800C},
        {ZR_DCMD_CTRL_OOB_STATE_GET, 3, 0x800C},
        {ZR_DCMD_CTRL_OOB_STATE_GET, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dcmd(c.opcode, buffer.data(), c.length), c.status)
            << std::hex << c.opcode << " " << c.length;
    EXPECT_NE(log().find("SendDCMDPassthru Invalid Opcode (0x2020000)"), std::string::npos);
    // The unsupported read clears what it was given.
    std::fill(buffer.begin(), buffer.end(), 0xEE);
    EXPECT_EQ(dcmd(HL_DCMD_UNSUPPORTED_READ, buffer.data(), 100), 0x800Eu);
    EXPECT_EQ(buffer[99], 0);
    EXPECT_EQ(buffer[100], 0xEE);
    EXPECT_EQ(dcmd(HL_DCMD_UNSUPPORTED_READ, nullptr, 100), 0x800Bu);
    EXPECT_EQ(dcmd(ZR_DCMD_SAS_CONFIG_GET_CONNECTORS, nullptr, 168), 0x800Bu);
}

TEST_F(HbaDcmd, ConfigurationPageRecordReadsManufacturingPage5)
{
    start(defaultAttachments());
    std::vector<uint8_t> record;
    ASSERT_EQ(configPage(MPI_PAGE_TYPE_MANUFACTURING, 0, 5, 64, &record), 0u);
    const uint8_t* page = record.data() + kZrConfigPageHeaderSize;
    EXPECT_EQ(page[offsetof(MpiManufacturingPage5, numPhys)], 8);
    uint64_t wwid = 0;
    std::memcpy(&wwid, page + offsetof(MpiManufacturingPage5, phy), sizeof wwid);
    EXPECT_EQ(wwid, 0x500605B000000000ull);
}

TEST_F(HbaDcmd, ConnectorsArePackedFromTheFront)
{
    json attachments = defaultAttachments();
    // Receptacles 2 and 5 in use; 0 and 9 are no receptacles.
    attachments["phys"] = phyList({2, 2, 0, 5, 9, 5, 5, 5});
    start(attachments);
    ZR_SAS_CONNECTORS record;
    std::memset(&record, 0xEE, sizeof record);
    ASSERT_EQ(dcmd(ZR_DCMD_SAS_CONFIG_GET_CONNECTORS, &record, sizeof record), 0u);
    EXPECT_EQ(record.count, 2u);
    EXPECT_EQ(record.connectors[0].phyMap[0], 0x03);
    EXPECT_EQ(record.connectors[0].location, 2);
    EXPECT_STREQ(record.connectors[0].name, "C0.0 (0-3)");
    EXPECT_EQ(record.connectors[1].phyMap[0], 0xE8);
    EXPECT_EQ(record.connectors[1].location, 3);
    EXPECT_EQ(record.connectors[2].phyMap[0], 0);
    EXPECT_EQ(record.connectors[7].name[0], 0);
    EXPECT_NE(log().find("Error Invalid ReceptacleID 0x9 for Ph 0x4"), std::string::npos);
}

TEST_F(HbaDcmd, ConnectorLocationsMayBeNamed)
{
    json attachments = defaultAttachments();
    attachments["phys"] = phyList({2, 2, 0, 5, 9, 5, 5, 5});
    for (json& phy : attachments["phys"])
        phy["location"] = phy["location"] == 4 ? "external" : "internal";
    start(attachments);
    ZR_SAS_CONNECTORS record{};
    ASSERT_EQ(dcmd(ZR_DCMD_SAS_CONFIG_GET_CONNECTORS, &record, sizeof record), 0u);
    EXPECT_EQ(record.connectors[0].location, 2);
    EXPECT_EQ(record.connectors[1].location, 3);
}

TEST_F(HbaDcmd, PhyConnectionsNameWhatEachPhyReaches)
{
    start(defaultAttachments());
    ZR_SAS_PHY_CONNECTIONS record;
    std::memset(&record, 0xEE, sizeof record);
    ASSERT_EQ(dcmd(ZR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS, &record, sizeof record), 0u);
    EXPECT_EQ(record.count, 8u);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(record.phys[n].sasAddress, uint64_t{cache().m_pdInfo[n].sasAddr}) << n;
        EXPECT_EQ(record.phys[n].connectorIndex, 0) << n;
        EXPECT_EQ(record.phys[n].info & 0x7, 1u) << n;
        EXPECT_EQ(zrPhyPortNumber(record.phys[n].info), static_cast<uint32_t>(n)) << n;
        EXPECT_EQ(zrPhyPortValid(record.phys[n].info), 1u) << n;
    }
    // SSP target for the SAS drives, SATA device and STP target for the SATA drive.
    EXPECT_EQ(record.phys[0].info >> 7 & 0x7, 4u);
    EXPECT_EQ(record.phys[2].info >> 3 & 1, 1u);
    EXPECT_EQ(record.phys[2].info >> 7 & 0x7, 2u);
    // A PHY with nothing attached keeps what the buffer held, but counts.
    EXPECT_EQ(record.phys[5].sasAddress, 0xEEEEEEEEEEEEEEEEull);
}

TEST_F(HbaDcmd, LaneConnectionsOfTheNvmeDrive)
{
    json attachments = defaultAttachments();
    attachments["laneSettings"] = {json::object(),
                                   {{"disabled", true}},
                                   json::object(),
                                   json::object(),
                                   {{"linkFlags", 1}, {"maxRate", 0x40}}};
    start(attachments);
    ZR_PCIE_LANE_CONNECTIONS record;
    std::memset(&record, 0xEE, sizeof record);
    ASSERT_EQ(dcmd(ZR_DCMD_PCIE_GET_LANE_CONNECTIONS, &record, sizeof record), 0u);
    EXPECT_EQ(record.count, 8u);
    const ZR_PCIE_LANE_CONNECTION& lane = record.lanes[4];
    EXPECT_EQ(lane.wwid, uint64_t{cache().m_pdInfo[3].sasAddr});
    EXPECT_EQ(lane.laneId, 0xFFFF);
    EXPECT_EQ(lane.clockAndType, 2 | 3 << 2);
    EXPECT_EQ(lane.connectorIndex, 1);
    EXPECT_EQ(lane.supportedSpeeds, 7);
    EXPECT_EQ(lane.link, 0x80 | 4 << 1);
    EXPECT_EQ(lane.maxSpeed, 4);
    EXPECT_EQ(lane.currentSpeed, 4);
    EXPECT_EQ(record.lanes[0].wwid, 0u);
    EXPECT_EQ(record.lanes[0].maxSpeed, 8);
    EXPECT_EQ(record.lanes[1].link & 0x80, 0);
    ZR_PCIE_LANE_CONNECTIONS topology{};
    ASSERT_EQ(GetPCIeLaneConnection(kFirst, &topology), 0u);
    EXPECT_EQ(topology.lanes[4].wwid, lane.wwid);
    EXPECT_EQ(topology.lanes[4].clockAndType >> 2, 3);
    EXPECT_EQ(topology.lanes[0].wwid, 0u);
}

TEST_F(HbaDcmd, TheControllerStateFollowsItsAnswer)
{
    struct Case {
        std::vector<json> faults;
        json drives;
        uint32_t status;
        uint32_t state;
    } cases[] = {
        {{}, defaultAttachments()["drives"], 0, 12},
        // A controller that works but has nothing attached.
        {{}, json::array(), 0, 12},
        {{{{"request", "mpi"},
           {"page", "15/18/0"},
           {"action", 1},
           {"iocStatus", "0x20"},
           {"iocLogInfo", "0xF0001"}}},
         defaultAttachments()["drives"],
         0,
         11},
        {{{{"request", "mpi"}, {"page", "15/18/0"}, {"action", 1}, {"iocStatus", "0x04"}}},
         defaultAttachments()["drives"],
         0x4004,
         0},
    };
    start(defaultAttachments());
    for (const Case& c : cases) {
        json topology = state();
        topology["faults"] = c.faults;
        topology["controllers"][0]["drives"] = c.drives;
        useTopology(topology);
        uint32_t value = 0xEEEEEEEE;
        EXPECT_EQ(dcmd(ZR_DCMD_CTRL_OOB_STATE_GET, &value, sizeof value), c.status);
        EXPECT_EQ(value, c.state);
    }
}

TEST_F(HbaDcmd, PhyLoopbackReportsEachPhy)
{
    json attachments = defaultAttachments();
    attachments["phyErrors"] = {{{"invalidDword", 3}}, json::object(), {{"disparity", 1}}};
    attachments["phys"] = phyList({1, 1, 1, 1, 2, 2, 2, 2});
    attachments["phys"][6]["disabled"] = true;
    attachments["phys"][7]["rate"] = "0xBB";
    json retry = {
        {"request", "mpi"}, {"function", 0x1B}, {"operation", 0x83}, {"iocStatus", 8}, {"count", 1}};
    start(attachments, {retry});
    std::vector<uint8_t> answer(72 + 24 * 8, 0xEE);
    EXPECT_EQ(dcmd(ZR_DCMD_CTRL_PHY_LOOPBACK, answer.data(), 72 + 24 * 8 - 1), 0x800Cu);
    EXPECT_EQ(dcmd(ZR_DCMD_CTRL_PHY_LOOPBACK, answer.data(), static_cast<uint32_t>(answer.size()), {181}),
              0x8037u);
    ASSERT_EQ(dcmd(ZR_DCMD_CTRL_PHY_LOOPBACK, answer.data(), static_cast<uint32_t>(answer.size()), {0}), 0u);
    EXPECT_EQ(answer[67], 0xEE);
    EXPECT_EQ(answer[68], 5);
    EXPECT_EQ(answer[69], 8);
    auto entry = [&](int n) { return answer.data() + 72 + 24 * n; };
    // The error logs were cleared first: the counters read 0.
    EXPECT_EQ(entry(0)[1], 0);
    EXPECT_EQ(entry(0)[2], 0x0B);
    EXPECT_EQ(entry(0)[4], 0);
    EXPECT_EQ(entry(1)[1], 0);
    EXPECT_EQ(entry(2)[1], 2);
    EXPECT_EQ(entry(3)[1], 2);
    EXPECT_EQ(entry(6)[0] & 1, 1);
    EXPECT_EQ(entry(6)[1], 1);
    EXPECT_EQ(entry(7)[1], 0);
    EXPECT_EQ(traced("func=0x1B op=0x08"), 8u);
    EXPECT_EQ(traced("func=0x1B op=0x83"), 2u);
    EXPECT_EQ(state()["controllers"][0]["phyErrors"][0].value("invalidDword", 9u), 0u);
    EXPECT_NE(log().find("failed first time, retrying"), std::string::npos);
    // 180 seconds are allowed.
    EXPECT_EQ(dcmd(ZR_DCMD_CTRL_PHY_LOOPBACK, answer.data(), static_cast<uint32_t>(answer.size()), {180}),
              0u);
}

TEST_F(HbaDcmd, LoopbackKeepsTheStatusOfAFailedStart)
{
    json fault = {{"request", "mpi"}, {"function", 0x1B}, {"operation", 0x83}, {"iocStatus", 7}};
    start(defaultAttachments(), {fault});
    std::vector<uint8_t> answer(72 + 24 * 8, 0);
    ASSERT_EQ(dcmd(ZR_DCMD_CTRL_PHY_LOOPBACK, answer.data(), static_cast<uint32_t>(answer.size()), {2}), 0u);
    EXPECT_EQ(answer[68], 0x07);
}

TEST_F(HbaDcmd, ADrivesFirmwarePreparationSetsOnlyMissingDelays)
{
    struct Case {
        json delays;
        size_t writes;
        uint64_t report;
        uint64_t io;
    } cases[] = {
        {{{"report", 10}, {"io", 5}}, 0, 10, 5},
        {{{"report", 0}, {"io", 5}}, 1, 60, 5},
        {json::object(), 1, 60, 25},
    };
    start(defaultAttachments());
    for (const Case& c : cases) {
        json topology = state();
        topology["controllers"][0].erase("pages");
        topology["controllers"][0]["missingDelays"] = c.delays;
        useTopology(topology);
        clearTrace();
        EXPECT_EQ(dcmd(HL_PD_FW_DOWNLOAD_PREPARE, nullptr, 0, {1, 0}), 0u);
        EXPECT_EQ(traced("action=2 page=15/16/1"), c.writes) << c.delays.dump();
        std::vector<uint8_t> record;
        ASSERT_EQ(configPage(MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_SAS_IO_UNIT, 1, 32, &record), 0u);
        EXPECT_EQ(record[kZrConfigPageHeaderSize + 18], c.report);
        EXPECT_EQ(record[kZrConfigPageHeaderSize + 19], c.io);
    }
    EXPECT_EQ(dcmd(HL_PD_FW_DOWNLOAD_PREPARE, nullptr, 0, {7, 0}), 0x820Cu);
}

TEST_F(HbaDcmd, VirtualPhysAreNotPorts)
{
    json attachments = defaultAttachments();
    attachments["phys"] = phyList({1, 1, 1, 1, 2, 2, 2, 2});
    attachments["phys"][7]["virtual"] = true;
    attachments["phys"][1]["disabled"] = true;
    start(attachments);
    EXPECT_EQ(ctrl().portCount, 7);
    EXPECT_EQ(ctrl().sasAddress[0], uint64_t{cache().m_pdInfo[0].sasAddr});
    // A disabled PHY's attachment is not recorded.
    EXPECT_EQ(ctrl().sasAddress[1], 0u);
    EXPECT_EQ(ctrl().sasAddress[2], uint64_t{byHandle(11)->sasAddr});
}

}  // namespace
