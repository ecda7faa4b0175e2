// The answers the HBA library keeps for one command: which requests only
// read, and image uploads sent once until a change.
#include <vector>

#include "HbaFixture.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlImages.h"
#include "hba/library/HlOsServices.h"
#include "records/mpi/MpiDeviceMessages.h"
#include "records/mpi/MpiFlash.h"
#include "records/mpi/MpiMessages.h"

namespace {

// Checks which requests count as plain reads and which answers are fetched once and then served
// again. The table-driven part builds a small message frame for each row and hands it straight to
// HlRequestOnlyReads, with no controller started. The fixture-based parts send requests through
// the library and count trace lines to see what really went out. Those counts add up from the last
// clearTrace(), or from the start of the test where it is not called, so the order of calls and
// checks within a test matters.
struct ReadCase {
    const char* name;
    std::vector<std::pair<size_t, uint8_t>> bytes;
    bool writesData;
    bool reads;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as raw bytes instead of its name.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class HbaRequestOnlyReads : public testing::TestWithParam<ReadCase> {};

TEST_P(HbaRequestOnlyReads, TellsReadsFromChanges)
{
    const ReadCase& c = GetParam();
    // The highest index a row writes is kCdb + 14 = 78, so 96 bytes keep the unchecked writes
    // below in bounds. A new row must stay under 96 too.
    std::vector<uint8_t> frame(96, 0);
    for (auto [at, value] : c.bytes)
        frame[at] = value;
    MpiIoctl request{};
    request.pMessageFrame = frame.data();
    request.messageFrameSize = static_cast<uint32_t>(frame.size());
    // Data going out is judged apart from the frame: the rows Inquiry and ReadWithDataOut have the
    // same bytes and differ just in this size, 0 against 512, yet the second counts as a change.
    request.dataWriteSize = c.writesData ? 512 : 0;
    EXPECT_EQ(HlRequestOnlyReads(request), c.reads);
}

constexpr size_t kFunction = 3;
// The SCSI command starts here, so later command bytes are written as kCdb plus their place. The
// ATA command code is byte 9 of the 12-byte pass-through (0xA1) but byte 14 of the 16-byte one
// (0x85).
constexpr size_t kCdb = 64;

// Bytes a row does not name stay zero. Several rows come in pairs that differ in one byte, to show
// which byte decides: the two SMART rows share opcode 0x85 and ATA command 0xB0, and the feature
// at kCdb + 4 makes 0xD0 a read and 0xD3 a change. AtaMicrocode sends no data in this table, so it
// must be told by its command code and not by its direction. The names become part of the test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Requests, HbaRequestOnlyReads,
    testing::Values(
        ReadCase{"PageHeader", {{kFunction, MPI_FUNCTION_CONFIG}, {0, 0}}, false, true},
        ReadCase{"PageRead", {{kFunction, MPI_FUNCTION_CONFIG}, {0, 1}}, false, true},
        ReadCase{"NvramRead", {{kFunction, MPI_FUNCTION_CONFIG}, {0, 6}}, false, true},
        ReadCase{"PageWrite", {{kFunction, MPI_FUNCTION_CONFIG}, {0, 2}}, true, false},
        ReadCase{"PageToDefaults", {{kFunction, MPI_FUNCTION_CONFIG}, {0, 3}}, false, false},
        ReadCase{"NvramWrite", {{kFunction, MPI_FUNCTION_CONFIG}, {0, 4}}, true, false},
        ReadCase{"ImageUpload", {{kFunction, MPI_FUNCTION_FW_UPLOAD}}, false, true},
        ReadCase{"ImageDownload", {{kFunction, MPI_FUNCTION_FW_DOWNLOAD}}, true, false},
        ReadCase{"IoUnitControl", {{kFunction, MPI_FUNCTION_SAS_IO_UNIT_CONTROL}}, false, false},
        ReadCase{"Inquiry", {{kFunction, MPI_FUNCTION_SCSI_IO_REQUEST}, {kCdb, 0x12}}, false, true},
        ReadCase{"ReceiveDiagnostic", {{kFunction, MPI_FUNCTION_SCSI_IO_REQUEST}, {kCdb, 0x1C}}, false, true},
        ReadCase{"SendDiagnostic", {{kFunction, MPI_FUNCTION_SCSI_IO_REQUEST}, {kCdb, 0x1D}}, true, false},
        ReadCase{"WriteBuffer", {{kFunction, MPI_FUNCTION_SCSI_IO_REQUEST}, {kCdb, 0x3B}}, true, false},
        ReadCase{"ReadWithDataOut", {{kFunction, MPI_FUNCTION_SCSI_IO_REQUEST}, {kCdb, 0x12}}, true, false},
        ReadCase{"AtaIdentify",
                 {{kFunction, MPI_FUNCTION_SCSI_IO_REQUEST}, {kCdb, 0xA1}, {kCdb + 9, 0xEC}},
                 false,
                 true},
        ReadCase{"AtaMicrocode",
                 {{kFunction, MPI_FUNCTION_SCSI_IO_REQUEST}, {kCdb, 0x85}, {kCdb + 14, 0x92}},
                 false,
                 false},
        ReadCase{
            "AtaSmartRead",
            {{kFunction, MPI_FUNCTION_SCSI_IO_REQUEST}, {kCdb, 0x85}, {kCdb + 14, 0xB0}, {kCdb + 4, 0xD0}},
            false,
            true},
        ReadCase{
            "AtaSmartSave",
            {{kFunction, MPI_FUNCTION_SCSI_IO_REQUEST}, {kCdb, 0x85}, {kCdb + 14, 0xB0}, {kCdb + 4, 0xD3}},
            false,
            false},
        ReadCase{"SepReadStatus",
                 {{kFunction, MPI_FUNCTION_SCSI_ENCLOSURE_PROCESSOR}, {4, MPI_SEP_ACTION_READ_STATUS}},
                 false,
                 true},
        ReadCase{"SepWriteStatus",
                 {{kFunction, MPI_FUNCTION_SCSI_ENCLOSURE_PROCESSOR}, {4, MPI_SEP_ACTION_WRITE_STATUS}},
                 false,
                 false},
        ReadCase{"SmpReportGeneral", {{kFunction, MPI_FUNCTION_SMP_PASSTHROUGH}, {33, 0x00}}, false, true},
        ReadCase{"SmpPhyControl", {{kFunction, MPI_FUNCTION_SMP_PASSTHROUGH}, {33, 0x91}}, false, false},
        ReadCase{"SerialBusRead",
                 {{kFunction, MPI_FUNCTION_TOOLBOX}, {0, MPI_TOOLBOX_ISTWI}, {21, MPI_ISTWI_READ}},
                 false,
                 true},
        ReadCase{"SerialBusWrite",
                 {{kFunction, MPI_FUNCTION_TOOLBOX}, {0, MPI_TOOLBOX_ISTWI}, {21, MPI_ISTWI_WRITE}},
                 true,
                 false},
        ReadCase{"OtherTool", {{kFunction, MPI_FUNCTION_TOOLBOX}, {0, 9}}, false, false},
        ReadCase{"NvmeCommand", {{kFunction, MPI_FUNCTION_NVME_ENCAPSULATED}}, false, false}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(HbaRequestOnlyReadsFrames, AFrameTooShortToTellIsAChange)
{
    // Byte 0 is 1, the action of a page read, but the function code would be byte 3, past the end
    // of these two bytes. What cannot be told counts as a change.
    uint8_t frame[2] = {1, 0};
    MpiIoctl request{};
    request.pMessageFrame = frame;
    request.messageFrameSize = sizeof frame;
    EXPECT_FALSE(HlRequestOnlyReads(request));
    // The size stays at 2, so this is a missing frame with a non-zero length.
    request.pMessageFrame = nullptr;
    EXPECT_FALSE(HlRequestOnlyReads(request));
}

class HbaKeptUploads : public HbaTest {};

TEST_F(HbaKeptUploads, AnImagePieceIsUploadedOnceUntilAChangeIsSent)
{
    ASSERT_EQ(init(), 0u);
    std::vector<uint8_t> first(256);
    std::vector<uint8_t> again(256);
    // The start reads the flash's head too.
    HlReadCacheDrop();
    // Dropped before and cleared after: the drop keeps the first upload from being served out of
    // what the start read, and the clearing makes the counts below begin at zero.
    clearTrace();
    uint32_t actual = 0;
    ASSERT_EQ(UploadImage(kFirst, MPI_FW_IMAGE_FIRMWARE, first.data(), 256, 0, &actual), 0u);
    uint32_t kept = 0;
    // A second buffer is used so that the comparison shows the bytes reached this caller and were
    // not just left over from the first call.
    ASSERT_EQ(UploadImage(kFirst, MPI_FW_IMAGE_FIRMWARE, again.data(), 256, 0, &kept), 0u);
    EXPECT_EQ(again, first);
    // A served answer must report its length as well, not just fill the buffer.
    EXPECT_EQ(kept, actual);
    EXPECT_EQ(traced("func=0x12 image=1 offset=0x0 size=0x100"), 1u);
    // Another piece is a request of its own.
    ASSERT_EQ(UploadImage(kFirst, MPI_FW_IMAGE_FIRMWARE, again.data(), 128, 128, nullptr), 0u);
    // The shorter pattern counts uploads of whatever range. Bytes 128 to 255 lie within the 0 to
    // 255 already kept, and still the request goes out: a kept answer serves the same range, not a
    // part of it.
    EXPECT_EQ(traced("func=0x12"), 2u);
    // A page write may change what the flash holds to the library's eyes.
    ConfigPageRequest icp{};
    std::vector<uint8_t> page(48);
    icp.ctrlId = kFirst;
    icp.pData = page.data();
    icp.dataLen = static_cast<uint32_t>(page.size());
    icp.request.header.pageType = MPI_PAGE_TYPE_MANUFACTURING;
    icp.request.header.pageNumber = 11;
    // The status is not looked at; the test turns on the upload after this write going out again.
    WriteConfigPage(&icp, MPI_CONFIG_ACTION_WRITE_CURRENT);
    ASSERT_EQ(UploadImage(kFirst, MPI_FW_IMAGE_FIRMWARE, again.data(), 256, 0, nullptr), 0u);
    // One from before the write and one after it. The 128-byte piece does not match this pattern,
    // as its offset and size differ.
    EXPECT_EQ(traced("func=0x12 image=1 offset=0x0 size=0x100"), 2u);
}

class HbaKeptDriverAnswers : public HbaTest {};

TEST_F(HbaKeptDriverAnswers, AdapterInformationAndPciSpaceAreAskedOnceUntilAChange)
{
    ASSERT_EQ(init(), 0u);
    HlDriverInfo driver{};
    HlPciInfo pci{};
    // The trace is not cleared after init(), so the counts below cover what the start asked as
    // well as these four requests.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(send(HL_CTRL_CMD_TYPE, HL_GET_DRIVER_INFO, kFirst, &driver, sizeof driver), 0u);
        ASSERT_EQ(send(HL_CTRL_CMD_TYPE, HL_GET_PCI_INFO, kFirst, &pci, sizeof pci), 0u);
    }
    // The discovery, the version log and both requests share one answer.
    EXPECT_EQ(traced("call=cb16 adapter=0 "), 1u);
    // The space after the number ends it, so an adapter whose number merely begins with 0 would
    // not match.
    EXPECT_EQ(traced("call=cb17 adapter=0 "), 1u);
    EXPECT_STREQ(driver.osName, "VMkernel");
    EXPECT_STREQ(driver.osVersion, "7.0");
    // A reset may bring other firmware: both are asked anew.
    ASSERT_EQ(ResetControllerFunc(kFirst), 0u);
    ASSERT_EQ(send(HL_CTRL_CMD_TYPE, HL_GET_DRIVER_INFO, kFirst, &driver, sizeof driver), 0u);
    ASSERT_EQ(send(HL_CTRL_CMD_TYPE, HL_GET_PCI_INFO, kFirst, &pci, sizeof pci), 0u);
    // One call from before the reset and one from after it, whoever asked first in either stretch.
    EXPECT_EQ(traced("call=cb16 adapter=0 "), 2u);
    EXPECT_EQ(traced("call=cb17 adapter=0 "), 2u);
}

TEST_F(HbaKeptDriverAnswers, TheHostIsAskedOnceForItsKernelAndConsole)
{
    ASSERT_EQ(init(), 0u);
    HlDriverInfo driver{};
    ASSERT_EQ(send(HL_CTRL_CMD_TYPE, HL_GET_DRIVER_INFO, kFirst, &driver, sizeof driver), 0u);
    // Closing comes before the counts so that what it asks of the host is part of them.
    EXPECT_EQ(close(), 0u);
    // The version log and the request read the name and the release; the
    // event monitor's start and the close check the console.
    EXPECT_EQ(traced("call=host:uname"), 1u);
    EXPECT_EQ(traced("call=host:incos"), 1u);
}

TEST_F(HbaKeptDriverAnswers, AFailedHostAnswerIsAskedAgain)
{
    // init() is not called here: the two functions are used directly, so no start can use up the
    // faults first.
    useTopology([&] {
        nlohmann::json t = topologyOf({hbaController()});
        // A count of 1 makes the first call of each kind fail and lets the later ones through.
        t["faults"] = {{{"request", "platform"}, {"call", "host:uname"}, {"count", 1}},
                       {{"request", "platform"}, {"call", "host:incos"}, {"count", 1}}};
        return t;
    }());
    int major = 0;
    int minor = 0;
    // The failure is not kept, so the second call asks the host again; that answer is kept and
    // serves the third.
    EXPECT_EQ(hl_get_kernel_version(&major, &minor), -1);
    EXPECT_EQ(hl_get_kernel_version(&major, &minor), 0);
    EXPECT_EQ(hl_get_kernel_version(&major, &minor), 0);
    EXPECT_EQ(major, 7);
    // The same three steps for the console: failed, asked again, served.
    EXPECT_FALSE(HlConsoleCheck("test"));
    EXPECT_TRUE(HlConsoleCheck("test"));
    EXPECT_TRUE(HlConsoleCheck("test"));
    // Three calls of each function, two of which reached the host.
    EXPECT_EQ(traced("call=host:uname"), 2u);
    EXPECT_EQ(traced("call=host:incos"), 2u);
}

}  // namespace
