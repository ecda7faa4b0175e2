// The drive carrier's failure record the simulated firmware answers.
#include <gtest/gtest.h>

#include <cstring>

#include "HostlinkLibrary.h"
#include "records/mfi/ZrPdCarrier.h"

namespace {

class SimCarrier : public testing::Test {
protected:
    void SetUp() override
    {
        nlohmann::json state = nlohmann::json::parse(std::ifstream(SIM_DEFAULT_TOPOLOGY));
        nlohmann::json& drive = state["controllers"][0]["drives"][1];
        drive["carrier"] = {{"firmwareVersion", 17},
                            {"driveFailure", 1},
                            {"driveInstall", 1},
                            {"controllerFirmware", {5, 20, 0, 10}},
                            {"boardName", "ZR-9460"},
                            {"sasAddress", "0x500605B00A1B2C3D"},
                            {"serial", "CARRIER1"},
                            {"failureTime", {1, 2, 3, 4, 5}},
                            {"powerOnMinutes", 10000},
                            {"senseKey", 3},
                            {"asc", 0x11}};
        dir.write(state);
        ASSERT_EQ(lib.init(), 0u);
        HlCtrlList list{};
        ASSERT_EQ(lib.send(HL_SYSTEM_CMD_TYPE, HL_GET_CTRL_LIST, 0, &list, sizeof list), 0u);
        ctrl = list.ctrlId[0];
    }
    void TearDown() override { EXPECT_EQ(lib.close(), 0u); }

    uint32_t carrier(uint16_t device, ZR_PD_CARRIER_DATA* out)
    {
        HlDcmdRecord record{};
        record.dataLength = sizeof *out;
        record.opcode = ZR_DCMD_PD_GET_CARRIER_DATA;
        record.direction = HL_DIR_READ;
        record.mbox[0] = device;
        record.buffer = reinterpret_cast<uintptr_t>(out);
        return lib.send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_DCMD, ctrl, &record, sizeof record);
    }

    StateDir dir;
    HostlinkLibrary lib;
    uint32_t ctrl = 0;
};

TEST_F(SimCarrier, RecordFromTheDriveEntry)
{
    ZR_PD_CARRIER_DATA r{};
    ASSERT_EQ(carrier(1, &r), 0u);
    EXPECT_EQ(r.recordVersion, 1);
    EXPECT_EQ(r.carrierFwVersion, 17);
    EXPECT_EQ(r.events, 0x05);
    const uint8_t fw[4] = {5, 20, 0, 10};
    EXPECT_EQ(std::memcmp(r.ctrlFwVersion, fw, 4), 0);
    EXPECT_EQ(std::string(r.boardName, 7), "ZR-9460");
    EXPECT_EQ(r.sasAddress[0], 0x50);
    EXPECT_EQ(r.sasAddress[7], 0x3D);
    EXPECT_STREQ(r.serialNumber, "CARRIER1");
    EXPECT_EQ(std::string(r.modelNumber, 9), "ZD2000SAS");
    EXPECT_EQ(r.bayNumber, 1);
    uint32_t minutes = 0;
    std::memcpy(&minutes, r.powerOnMinutes, 4);
    EXPECT_EQ(minutes, 10000u);
    EXPECT_EQ(r.failureTime[4], 5);
    EXPECT_EQ(r.senseKey, 3);
    EXPECT_EQ(r.asc, 0x11);
}

// A drive without a carrier entry answers the defaults; an unknown device
// id is refused.
TEST_F(SimCarrier, DefaultsAndUnknownDevice)
{
    ZR_PD_CARRIER_DATA r{};
    ASSERT_EQ(carrier(6, &r), 0u);
    EXPECT_EQ(r.events, 0);
    EXPECT_EQ(r.bayNumber, 6);
    EXPECT_STREQ(r.serialNumber, "Z1A00005");
    EXPECT_EQ(r.pciSubsystemVendorId, 0x1000);
    EXPECT_EQ(carrier(77, &r), 0x0Cu);
}

}  // namespace
