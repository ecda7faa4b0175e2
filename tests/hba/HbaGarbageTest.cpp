// An IT controller with broken firmware or a broken driver: every MPI
// request, or every driver request, answers success with pseudo-random
// bytes. Initialisation and every read request of the library must end
// with a status, within the bounds of their buffers, and leave no thread.
#include <sys/resource.h>

#include <cstring>
#include <vector>

#include "HbaDevicesFixture.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlDevicePages.h"
#include "hba/library/HlEvents.h"
#include "hba/library/HlPassThru.h"
#include "records/mfi/ZrOob.h"
#include "records/mpi/MpiPages.h"

using nlohmann::json;

namespace {

// The read requests: type, command, whether it names a device.
struct ReadRequest {
    uint8_t type;
    uint8_t cmd;
    bool perDevice;
};

const ReadRequest kReads[] = {
    {HL_SYSTEM_CMD_TYPE, 3, false}, {HL_SYSTEM_CMD_TYPE, 4, false},  {HL_SYSTEM_CMD_TYPE, 5, false},
    {HL_SYSTEM_CMD_TYPE, 6, false}, {HL_SYSTEM_CMD_TYPE, 12, false}, {HL_CTRL_CMD_TYPE, 6, false},
    {HL_CTRL_CMD_TYPE, 44, false},  {HL_CTRL_CMD_TYPE, 52, false},   {HL_CTRL_CMD_TYPE, 53, false},
    {HL_CTRL_CMD_TYPE, 55, false},  {HL_CTRL_CMD_TYPE, 0, false},    {HL_CTRL_CMD_TYPE, 1, false},
    {HL_CTRL_CMD_TYPE, 4, false},   {HL_CTRL_CMD_TYPE, 5, false},    {HL_CTRL_CMD_TYPE, 11, false},
    {HL_CTRL_CMD_TYPE, 19, false},  {HL_CTRL_CMD_TYPE, 20, false},   {HL_CTRL_CMD_TYPE, 21, false},
    {HL_CTRL_CMD_TYPE, 50, false},  {HL_PD_CMD_TYPE, 0, true},       {HL_PD_CMD_TYPE, 20, true},
    {HL_EVENT_CMD_TYPE, 0, false},  {HL_EVENT_CMD_TYPE, 1, false},   {HL_ENCL_CMD_TYPE, 0, true},
    {HL_ENCL_CMD_TYPE, 1, true},    {HL_ENCL_CMD_TYPE, 5, true},
};

const uint32_t kDcmdReads[] = {ZR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS, ZR_DCMD_SAS_CONFIG_GET_CONNECTORS,
                               ZR_DCMD_PCIE_GET_LANE_CONNECTIONS, ZR_DCMD_CTRL_OOB_STATE_GET};

// Drives of every kind, an SES enclosure with its SEP and a firmware log.
json attachments()
{
    json a = defaultAttachments();
    a["enclosures"].push_back(
        {{"handle", 2},
         {"logicalId", "0x5000CCAA00000000"},
         {"method", 1},
         {"slots", 4},
         {"sasAddress", "0x5000CCAA000000F1"},
         {"sep", {{"handle", 0x40}, {"phy", 5}}},
         {"ses", {{"elements", {{{"type", 0x17}, {"count", 4}}, {{"type", 2}, {"count", 2}}}}}}});
    a["events"] =
        json::array({{{"time", 100}, {"seq", 1}, {"code", 2}}, {{"time", 0}, {"seq", 2}, {"code", 27}}});
    return a;
}

struct GarbageCase {
    const char* name;
    json faults;
};

}  // namespace

class HbaGarbage : public HbaDevicesTest, public ::testing::WithParamInterface<uint64_t> {
protected:
    void SetUp() override
    {
        HbaDevicesTest::SetUp();
        setenv("ARCADM_SLEEP_SCALE", "0", 1);
    }
    void runReads()
    {
        std::vector<uint8_t> buffer(64 * 1024);
        for (const ReadRequest& r : kReads) {
            for (uint16_t id = 0; id < (r.perDevice ? 8 : 1); ++id) {
                std::fill(buffer.begin(), buffer.end(), 0);
                LibCommand c = libControllerCommand(r.type, r.cmd, kFirst, buffer.data(),
                                                    static_cast<uint32_t>(buffer.size()));
                std::memcpy(c.cmdFields, &id, sizeof id);
                ProcessLibCommandIT(&c);
            }
        }
        for (uint32_t opcode : kDcmdReads)
            dcmd(opcode, buffer.data(), static_cast<uint32_t>(buffer.size()));
        std::vector<uint8_t> page;
        configPage(MPI_PAGE_TYPE_MANUFACTURING, 0, 7, 1024, &page);
        for (uint16_t id = 0; id < 8; ++id) {
            std::vector<uint8_t> inquiry = scsiFrame(id, {0x12, 0, 0, 0, 96, 0}, 96);
            passThru(HL_PASSTHRU_SCSI, inquiry);
        }
    }
};

TEST_P(HbaGarbage, EveryReadRequestEndsWithAStatus)
{
    uint64_t seed = GetParam();
    const GarbageCase cases[] = {
        {"mpi", json::array({{{"request", "mpi"}, {"garbage", seed}}})},
        {"driver", json::array({{{"request", "platform"}, {"garbage", seed}}})},
        {"both", json::array({{{"request", "mpi"}, {"garbage", seed}},
                              {{"request", "platform"}, {"garbage", seed}}})},
    };
    for (const GarbageCase& c : cases) {
        SCOPED_TRACE(c.name);
        json topology = topologyOf({hbaController(attachments())});
        topology["faults"] = c.faults;
        useTopology(topology);
        uint32_t started = init();
        if (started == 0 || gHLSystemIT.initialized)
            runReads();
        close();
        EXPECT_EQ(HlRunningEventThreads(), 0u);
    }
#ifndef __SANITIZE_ADDRESS__
    // Sizes the answers claim are bounded by what a controller can hold.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LE(usage.ru_maxrss, 256 * 1024) << "KB of resident memory at the peak";
#endif
}

INSTANTIATE_TEST_SUITE_P(Seeds, HbaGarbage, ::testing::Values(1u, 2u, 3u, 24301u));

// Answers that lie in one place, each of which once overran a buffer or
// kept the library busy for good.
TEST(HbaBrokenAnswers, ALogPageIsReadNoFurtherThanItsBytes)
{
    // The page's own length says 1000 entries; 68 bytes were read.
    std::vector<uint8_t> page(68, 0);
    MpiLogPage0 head{};
    head.header.extPageLength = 0xFFFF;
    head.numLogEntries = 1000;
    std::memcpy(page.data(), &head, sizeof head);
    EXPECT_EQ(HlLogEntries(page.data(), 68), 1u);
    EXPECT_EQ(HlLogEntries(page.data(), 19), 0u);
    head.header.extPageLength = 17;
    std::memcpy(page.data(), &head, sizeof head);
    EXPECT_EQ(HlLogEntries(page.data(), 68), 1u);
    EXPECT_EQ(HlLogEntries(page.data(), 20 + 4 * 48), 1u);
}

class HbaBrokenDevices : public HbaDevicesTest {};

TEST_F(HbaBrokenDevices, ADevicePageWithoutAHandleEndsTheWalk)
{
    // Every PCIe Device Page 0 after the start names handle 0.
    json pages = json::array({{{"type", 15},
                               {"ext", 29},
                               {"number", 0},
                               {"address", 0x0000FFFF},
                               {"attribute", 0},
                               {"current", std::string(2 * HL_PCIE_DEVICE_PAGE0_SIZE, '0')}}});
    json a = defaultAttachments();
    a["pages"] = pages;
    start(a);
    EXPECT_LE(traced("page=15/29/0 addr=0x0000FFFF"), 4u);
}

TEST_F(HbaBrokenDevices, AnOptionRomAreaOfGigabytesIsWalkedNoFurtherThanTwoMegabytes)
{
    json controller = hbaController(defaultAttachments());
    // No image at all: erased bytes over nearly 4 GiB.
    controller["firmware"]["optionRomSize"] = "0xF0000000";
    controller["firmware"]["bios"] = "00.00.00.00";
    useTopology(topologyOf({controller}));
    init();
    size_t uploads = traced("func=0x12");
    EXPECT_GT(uploads, 0u);
    // 512-byte windows over 2 MiB, per walk.
    EXPECT_LE(uploads, 3u * 4097u);
}

TEST_F(HbaBrokenDevices, AGarbageFaultAnswersSuccessWithBytesOfItsOwnForEachRequest)
{
    start(defaultAttachments(), {{{"request", "mpi"}, {"page", "9/0/5"}, {"action", 1}, {"garbage", 3}}});
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    ASSERT_EQ(configPage(MPI_PAGE_TYPE_MANUFACTURING, 0, 5, 32, &first), 0u);
    // Not the answer kept from the first read: the fault's own next one.
    HlReadCacheDrop();
    ASSERT_EQ(configPage(MPI_PAGE_TYPE_MANUFACTURING, 0, 5, 32, &second), 0u);
    EXPECT_NE(first, second);
    EXPECT_GE(traced("page=9/0/5 addr=0x00000000 rc=0 ioc=0x0000"), 2u);
}

TEST_F(HbaBrokenDevices, APageIsTakenNoLongerThanWhatWasRead)
{
    // The header step is answered as usual; the page itself is garbage.
    start(defaultAttachments(), {{{"request", "mpi"}, {"page", "15/16/0"}, {"action", 1}, {"garbage", 5}},
                                 {{"request", "mpi"}, {"page", "9/0/0"}, {"action", 1}, {"garbage", 5}}});
    struct Case {
        uint8_t type;
        uint8_t ext;
    };
    for (Case c : {Case{MPI_PAGE_TYPE_EXTENDED, 0x10}, Case{MPI_PAGE_TYPE_MANUFACTURING, 0}}) {
        for (int read = 0; read < 8; ++read) {
            ConfigPageRequest icp{};
            icp.ctrlId = kFirst;
            icp.pData = static_cast<uint8_t*>(std::calloc(1, 64));
            icp.dataLen = 64;
            icp.request.header.pageType = c.type;
            icp.request.extPageType = c.ext;
            ASSERT_EQ(GetConfigPage(&icp, MPI_CONFIG_ACTION_READ_CURRENT), 0u) << int(c.type);
            uint32_t own =
                c.type == MPI_PAGE_TYPE_EXTENDED ? uint32_t{icp.pData[4]} | icp.pData[5] << 8 : icp.pData[1];
            EXPECT_LE(own * 4, icp.dataLen) << int(c.type);
            std::free(icp.pData);
        }
    }
}
