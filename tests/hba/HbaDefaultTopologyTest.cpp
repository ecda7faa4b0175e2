// The shipped default topology (sim/topologies/default.json) through the
// library: its HBA's four drives are found, listed and answer their records,
// a drive answers an INQUIRY through the pass-through and the configuration
// page record reads the controller's manufacturing page 5.
#include <fstream>

#include "HbaDevicesFixture.h"
#include "hba/library/HlPdInfo.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrSasConfigPage.h"

namespace {

using nlohmann::json;

class HbaDefaultTopology : public HbaDevicesTest {
protected:
    void SetUp() override
    {
        HbaDevicesTest::SetUp();
        std::ifstream in(SIM_DEFAULT_TOPOLOGY);
        ASSERT_TRUE(in.good());
        useTopology(json::parse(in));
        ASSERT_EQ(init(), 0u);
    }
};

TEST_F(HbaDefaultTopology, TheFourDrivesAreFoundAndListed)
{
    ASSERT_EQ(entries().size(), 4u);
    std::vector<uint8_t> list(6152, 0);
    ASSERT_EQ(send(HL_CTRL_CMD_TYPE, 4, kFirst, list.data(), static_cast<uint32_t>(list.size())), 0u);
    ZR_PD_LIST head;
    std::memcpy(&head, list.data(), sizeof head);
    EXPECT_EQ(head.count, 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        ZR_PD_ADDRESS a;
        std::memcpy(&a, list.data() + 8 + 24 * i, sizeof a);
        EXPECT_EQ(a.slotNumber, i);
        EXPECT_NE(a.sasAddr[0], 0u) << i;
    }
}

TEST_F(HbaDefaultTopology, EachKindOfDriveAnswersItsRecord)
{
    struct Case {
        uint8_t interface;
        uint8_t mediaType;
        uint64_t rawSize;
        const char* product;
    } cases[] = {
        {2, 0, 3907029167ull, "ZD2000SAS"},
        {2, 0, 3907029167ull, "ZD2000SAS"},
        {3, 1, 1875385007ull, "ZS960SATA"},
        {5, 1, 1875385007ull, "ZN960NVME"},
    };
    for (uint16_t id = 0; id < 4; ++id) {
        const Case& c = cases[id];
        _ZR_PD_INFO r{};
        LibCommand cmd = libControllerCommand(HL_PD_CMD_TYPE, 0, kFirst, &r, sizeof r);
        std::memcpy(cmd.cmdFields, &id, sizeof id);
        ASSERT_EQ(ProcessLibCommandIT(&cmd), 0u) << id;
        EXPECT_EQ(r.intfType >> 4, c.interface) << id;
        EXPECT_EQ(r.mediaType, c.mediaType) << id;
        EXPECT_EQ(r.rawSize, c.rawSize) << id;
        EXPECT_EQ(r.fwState, HL_PD_STATE_JBOD) << id;
        EXPECT_EQ(r.slotNumber, id) << id;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(r.inquiryData) + 16, std::strlen(c.product)), c.product)
            << id;
    }
}

TEST_F(HbaDefaultTopology, ADriveAnswersAnInquiryThroughThePassThrough)
{
    std::vector<uint8_t> frame = scsiFrame(1, {0x12, 0, 0, 0, 96, 0}, 96);
    ASSERT_EQ(passThru(HL_PASSTHRU_SCSI, frame), 0u);
    HlScsiRecord h = headerOf(frame);
    EXPECT_EQ(h.scsiStatus, 0);
    const char* data = reinterpret_cast<const char*>(frame.data() + sizeof h);
    EXPECT_EQ(std::string(data + 8, 8), "ZEPHDISK");
    EXPECT_EQ(std::string(data + 16, 9), "ZD2000SAS");
}

TEST_F(HbaDefaultTopology, TheConfigurationPageRecordReadsManufacturingPage5)
{
    std::vector<uint8_t> record;
    ASSERT_EQ(configPage(MPI_PAGE_TYPE_MANUFACTURING, 0, 5, 64, &record), 0u);
    const uint8_t* page = record.data() + kZrConfigPageHeaderSize;
    EXPECT_EQ(page[offsetof(MpiManufacturingPage5, numPhys)], 8);
}

}  // namespace
