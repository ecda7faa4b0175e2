// The MFI provider's send path: the DCMD and driver records, the busy
// translation, and statuses carried in full.
#include <gtest/gtest.h>

#include <ostream>

#include "CaptureDp.h"
#include "records/hostlink/HlRecords.h"
#include "transport/DcmdMfiDpParams.h"
#include "transport/DriverMfiDPParams.h"
#include "transport/HostlinkMfiDp.h"
#include "transport/SystemVmware.h"

namespace {

TEST(LibraryBinding, ControllerInformationDcmdRecord)
{
    CaptureController c;
    uint8_t buffer[2488];
    DcmdMfiDpParams p(0x01010000, 0u, 0u, 0u, buffer, sizeof buffer, 0, 0, 0);
    ASSERT_EQ(c.controller.execute(&p), 0);
    ASSERT_EQ(CaptureDp::calls().size(), 1u);
    const CapturedCall& call = CaptureDp::calls()[0];
    EXPECT_EQ(call.cmd.cmdType, 6);
    EXPECT_EQ(call.cmd.cmd, 3);
    EXPECT_EQ(call.cmd.ctrlId, 2u);
    ASSERT_EQ(call.cmd.dataSize, 36u);
    EXPECT_EQ(u32At(call.data, 0), 2488u);
    EXPECT_EQ(u32At(call.data, 4), 0x01010000u);
    EXPECT_EQ(u32At(call.data, 8), 0u);
    EXPECT_EQ(call.data[12], 2);
    EXPECT_EQ(call.data[13] | call.data[14] | call.data[15], 0);
    EXPECT_EQ(call.data[16], 1);
    EXPECT_EQ(u64At(call.data.data(), 28), reinterpret_cast<uintptr_t>(buffer));
    // The params carry the controller's id after the send.
    EXPECT_EQ(p.getControllerId(), &c.id);
}

struct BusyCase {
    const char* name;
    uint32_t libraryStatus;
    bool driver;
    int32_t expected;
};

void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }

class BusyTranslation : public testing::TestWithParam<BusyCase> {};

TEST_P(BusyTranslation, OnlyDcmdsTurnBusyInto250)
{
    const BusyCase& b = GetParam();
    CaptureController c;
    CaptureDp::answer() = [&](LibCommand&) { return b.libraryStatus; };
    uint8_t buffer[2488];
    int32_t status;
    if (b.driver) {
        DriverMfiDPParams p(0xF0010100, 0, 0, 0, buffer, sizeof buffer, 0, 0, 0);
        status = c.controller.execute(&p);
    } else {
        DcmdMfiDpParams p(0x01010000, 0u, 0u, 0u, buffer, sizeof buffer, 0, 0, 0);
        status = c.controller.execute(&p);
    }
    EXPECT_EQ(status, b.expected);
}

INSTANTIATE_TEST_SUITE_P(Statuses, BusyTranslation,
                         testing::Values(BusyCase{"DcmdBusy", 0x8046, false, 250},
                                         BusyCase{"Dcmd249", 249, false, 250},
                                         BusyCase{"DriverBusy", 0x8046, true, 0x8046},
                                         // Statuses pass whole: none narrows to success.
                                         BusyCase{"Dcmd1FF", 0x1FF, false, 0x1FF},
                                         BusyCase{"DcmdHighHalf", 0x10000, false, 0x10000},
                                         BusyCase{"DriverHighHalf", 0x10000, true, 0x10000}),
                         [](const testing::TestParamInfo<BusyCase>& info) { return info.param.name; });

TEST(LibraryBinding, UnknownOpcodeIsRefusedWithoutARequest)
{
    CaptureController c;
    uint8_t buffer[16];
    DcmdMfiDpParams p(0x01FF0000, 0u, 0u, 0u, buffer, sizeof buffer, sizeof buffer, 0, 0);
    EXPECT_EQ(c.controller.execute(&p), -1);
    DcmdMfiDpPrvParams prv(0x01FF0000, 0u, 0u, 0u, buffer, sizeof buffer, sizeof buffer, 0, 0);
    EXPECT_EQ(c.controller.execute(&prv), -1);
    DriverMfiDPParams driver(0xF0990000, 0, 0, 0, buffer, sizeof buffer, 0, 0, 0);
    EXPECT_EQ(c.controller.execute(&driver), -1);
    EXPECT_TRUE(CaptureDp::calls().empty());
}

TEST(LibraryBinding, FixedLengthIsSentWholeOrNotAtAll)
{
    CaptureController c;
    uint8_t buffer[512];
    // Asked for less than the table's 512: the firmware is still asked for 512.
    DcmdMfiDpParams whole(0x02020000, 0u, 0u, 0u, buffer, sizeof buffer, 100, 0, 0);
    ASSERT_EQ(c.controller.execute(&whole), 0);
    DcmdMfiDpParams shortBuffer(0x02020000, 0u, 0u, 0u, buffer, 100, 100, 0, 0);
    EXPECT_EQ(c.controller.execute(&shortBuffer), -1);
    DcmdMfiDpParams noBuffer(0x02020000, 0u, 0u, 0u, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(c.controller.execute(&noBuffer), -1);
    // No data phase, no buffer.
    DcmdMfiDpParams none(0x03040010, 0u, 0u, 0u, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(c.controller.execute(&none), 0);
    ASSERT_EQ(CaptureDp::calls().size(), 2u);
    EXPECT_EQ(u32At(CaptureDp::calls()[0].data, 0), 512u);
    EXPECT_EQ(u32At(CaptureDp::calls()[1].data, 0), 0u);
}

TEST(LibraryBinding, DriverRecordUsesItsOwnTable)
{
    CaptureController c;
    uint8_t buffer[112];
    DriverMfiDPParams both(0xF0020B00, 7, 8, 9, buffer, sizeof buffer, 0, 0, 0);
    ASSERT_EQ(c.controller.execute(&both), 0);
    DriverMfiDPParams given(0xF0020B00, 0, 0, 0, buffer, sizeof buffer, 40, 0, 0);
    ASSERT_EQ(c.controller.execute(&given), 0);
    DriverMfiDPParams fixed(0xF0010100, 0, 0, 0, buffer, sizeof buffer, 40, 0, 0);
    ASSERT_EQ(c.controller.execute(&fixed), 0);
    // A fixed length the buffer cannot hold is not sent.
    DriverMfiDPParams small(0xF0010100, 0, 0, 0, buffer, 40, 40, 0, 0);
    EXPECT_EQ(c.controller.execute(&small), -1);
    ASSERT_EQ(CaptureDp::calls().size(), 3u);
    const std::vector<uint8_t>& r = CaptureDp::calls()[0].data;
    EXPECT_EQ(u32At(r, 0), 12u);
    EXPECT_EQ(u32At(r, 4), 0xF0020B00u);
    EXPECT_EQ(u32At(r, 8), 0xF0020000u);
    EXPECT_EQ(r[12], 3);
    EXPECT_EQ(u32At(r, 16), 7u);
    EXPECT_EQ(u32At(r, 24), 9u);
    EXPECT_EQ(u32At(CaptureDp::calls()[1].data, 0), 40u);
    // A fixed length whatever the caller asks.
    EXPECT_EQ(u32At(CaptureDp::calls()[2].data, 0), 112u);
}

TEST(LibraryBinding, PrivateDcmdSendsItsOwnLengthAndDirection)
{
    CaptureController c;
    uint8_t buffer[24];
    DcmdMfiDpPrvParams p(0x010E8481, 0u, 0u, 0u, buffer, sizeof buffer, 0, 0, 0);
    ASSERT_EQ(c.controller.execute(&p), 0);
    const std::vector<uint8_t>& r = CaptureDp::calls().at(0).data;
    EXPECT_EQ(u32At(r, 0), 24u);
    EXPECT_EQ(r[12], 2);
}

TEST(LibraryBinding, WithoutTheLibraryEveryRequestAnswersOne)
{
    // No library is found beside this process's directory stand-in.
    SystemVmware::setProgramDirectoryForTests("/nonexistent");
    HostlinkMfiDp* dp = HostlinkMfiDp::getInstance();
    LibCommand cmd{};
    EXPECT_EQ(dp->processLibCommand(&cmd), 1u);
    EXPECT_EQ(dp->unloadLibrary(), 0);
    EXPECT_EQ(getMfiDataProvider(0), dp);
    EXPECT_EQ(getMfiDataProvider(255), dp);
    EXPECT_EQ(getMfiDataProvider(1), nullptr);
}

}  // namespace
