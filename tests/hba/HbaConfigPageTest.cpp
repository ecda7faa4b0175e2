// MPI configuration page access: the header request and page-size cache,
// pages that grow the caller's buffer, the statuses of refused requests,
// the configuration-page DCMD record with its bounds, and the IO Unit page
// writer.
#include <cstring>

#include "HbaFixture.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlPages.h"
#include "hba/library/HlSystem.h"
#include "records/mfi/ZrSasConfigPage.h"
#include "records/mpi/MpiPages.h"

namespace {

using nlohmann::json;

// A raw page of n bytes whose bytes after the header count up from 1.
json rawPage(int type, int number, int bytes, const char* attribute = "0x20", int ext = 0)
{
    std::string hex;
    char digits[3];
    for (int i = 0; i < bytes; ++i) {
        std::snprintf(digits, sizeof digits, "%02X", i < 8 ? 0 : i & 0xFF);
        hex += digits;
    }
    return {{"type", type}, {"ext", ext}, {"number", number}, {"attribute", attribute}, {"current", hex}};
}

class HbaConfigPage : public HbaTest {
protected:
    void start(const std::vector<json>& pages, const std::vector<json>& faults = {})
    {
        json topology = topologyOf({hbaController({{"pages", pages}})});
        topology["faults"] = faults;
        useTopology(topology);
        ASSERT_EQ(init(), 0u);
        clearTrace();
    }
    uint32_t read(uint8_t type, uint8_t number, uint32_t size, uint8_t action = 1, uint8_t ext = 0,
                  uint32_t* learned = nullptr)
    {
        ConfigPageRequest icp{};
        icp.ctrlId = kFirst;
        icp.pData = static_cast<uint8_t*>(std::calloc(1, size));
        icp.dataLen = size;
        icp.request.header.pageType = type;
        icp.request.header.pageNumber = number;
        icp.request.extPageType = ext;
        uint32_t status = GetConfigPage(&icp, action);
        if (learned)
            *learned = icp.dataLen;
        std::free(icp.pData);
        return status;
    }
    // A configuration-page DCMD for the record in buffer, of length bytes.
    uint32_t dcmd(std::vector<uint8_t>& buffer, uint32_t length)
    {
        HlDcmdRecord descriptor{};
        descriptor.dataLength = length;
        descriptor.opcode = 0x07040000;
        descriptor.buffer = reinterpret_cast<uintptr_t>(buffer.data());
        LibCommand cmd = libControllerCommand(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_DCMD, kFirst, &descriptor,
                                              sizeof descriptor);
        return GetSASConfigPageFunc(&cmd);
    }
    static std::vector<uint8_t> record(uint8_t action, uint8_t type, uint8_t number, uint8_t pageLength,
                                       size_t size)
    {
        std::vector<uint8_t> buffer(size, 0xEE);
        std::memset(buffer.data(), 0, kZrConfigPageHeaderSize);
        buffer[0] = action;
        buffer[offsetof(ZR_SAS_CONFIG_PAGE, pageLength)] = pageLength;
        buffer[offsetof(ZR_SAS_CONFIG_PAGE, pageNumber)] = number;
        buffer[offsetof(ZR_SAS_CONFIG_PAGE, pageType)] = type;
        return buffer;
    }
};

TEST_F(HbaConfigPage, FirstReadAsksTheHeaderAndTheCacheServesTheNext)
{
    start({rawPage(9, 11, 48)});
    EXPECT_EQ(read(9, 11, 48), 0u);
    EXPECT_EQ(read(9, 11, 48), 0u);
    EXPECT_EQ(traced("action=0 page=9/0/11"), 1u);
    EXPECT_EQ(traced("action=1 page=9/0/11"), 1u);
    // Once the kept answer is gone the page size is still known.
    HlReadCacheDrop();
    EXPECT_EQ(read(9, 11, 48), 0u);
    EXPECT_EQ(traced("action=0 page=9/0/11"), 1u);
    EXPECT_EQ(traced("action=1 page=9/0/11"), 2u);
}

TEST_F(HbaConfigPage, PagesOutsideTheCacheAndLogPageZeroAskTheHeaderEveryTime)
{
    start({rawPage(9, 30, 40), rawPage(15, 1, 16, "0x00", 0xE1), rawPage(15, 0, 68, "0x10", 0x14)});
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(read(9, 30, 40), 0u);
        EXPECT_EQ(read(15, 1, 16, 1, 0xE1), 0u);
        EXPECT_EQ(read(15, 0, 68, 1, 0x14), 0u);
        HlReadCacheDrop();
    }
    EXPECT_EQ(traced("action=0 page=9/0/30"), 2u);
    EXPECT_EQ(traced("action=0 page=15/225/1"), 2u);
    EXPECT_EQ(traced("action=0 page=15/20/0"), 2u);
}

TEST_F(HbaConfigPage, LongerPageArrivesInALargerBuffer)
{
    json phys = json::array();
    for (int i = 0; i < 4; ++i)
        phys.push_back({{"connector", "C" + std::to_string(i)}, {"receptacle", i + 1}});
    useTopology(topologyOf({hbaController({{"phys", phys}})}));
    ASSERT_EQ(init(), 0u);
    PageBuffer page(HL_MFG_PAGE7_SIZE);
    uint32_t size = 0;
    ASSERT_EQ(GetManufacturingPage7(kFirst, page.slot(), MPI_CONFIG_ACTION_READ_CURRENT, &size), 0u);
    EXPECT_EQ(size, 36u + 4 * 28);
    EXPECT_EQ(page.get()[offsetof(MpiManufacturingPage7, numPhys)], 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(page.get()) + 36 + 3 * 28 + 4, "C3");
}

// One command reads a page once: what was read is kept until a change.
TEST_F(HbaConfigPage, APageWrittenThenReadGivesTheNewAnswer)
{
    start({rawPage(9, 11, 48)});
    std::vector<uint8_t> before = record(1, 9, 11, 12, 80);
    ASSERT_EQ(dcmd(before, 80), 0u);
    ASSERT_EQ(dcmd(before, 80), 0u);
    EXPECT_EQ(traced("action=1 page=9/0/11"), 1u);
    EXPECT_EQ(before[31 + 8], 8);
    // The write's own read of the current copy is the one kept.
    std::vector<uint8_t> change = record(2, 9, 11, 12, 80);
    for (int i = 8; i < 48; ++i)
        change[31 + i] = 0x5A;
    ASSERT_EQ(dcmd(change, 80), 0u);
    EXPECT_EQ(traced("action=1 page=9/0/11"), 1u);
    std::vector<uint8_t> after = record(1, 9, 11, 12, 80);
    ASSERT_EQ(dcmd(after, 80), 0u);
    EXPECT_EQ(traced("action=1 page=9/0/11"), 2u);
    EXPECT_EQ(after[31 + 8], 0x5A);
    EXPECT_EQ(after[31 + 47], 0x5A);
}

TEST_F(HbaConfigPage, AFailedReadIsAskedAgainAndItsAnswerKept)
{
    start({rawPage(9, 11, 48)},
          {json{{"request", "mpi"}, {"page", "9/0/11"}, {"action", 1}, {"iocStatus", "0x22"}, {"count", 1}}});
    EXPECT_EQ(read(9, 11, 48), 0x4022u);
    EXPECT_EQ(read(9, 11, 48), 0u);
    EXPECT_EQ(read(9, 11, 48), 0u);
    EXPECT_EQ(traced("action=1 page=9/0/11"), 2u);
}

TEST_F(HbaConfigPage, CloseAndInitStartWithNothingKept)
{
    start({rawPage(9, 11, 48)});
    EXPECT_EQ(read(9, 11, 48), 0u);
    ASSERT_EQ(close(), 0u);
    gHLSystemIT = HLSystemIT{};
    ASSERT_EQ(init(), 0u);
    clearTrace();
    EXPECT_EQ(read(9, 11, 48), 0u);
    EXPECT_EQ(traced("action=1 page=9/0/11"), 1u);
}

TEST_F(HbaConfigPage, KeptAnswersAreOfTheirOwnAddressAndTheLogPageIsReadEveryTime)
{
    start({rawPage(9, 11, 48), rawPage(15, 0, 68, "0x10", 0x14)});
    EXPECT_EQ(read(9, 11, 48), 0u);
    EXPECT_EQ(read(9, 11, 48, MPI_CONFIG_ACTION_READ_NVRAM), 0u);
    EXPECT_EQ(read(9, 11, 48, MPI_CONFIG_ACTION_READ_NVRAM), 0u);
    EXPECT_EQ(traced("action=1 page=9/0/11"), 1u);
    EXPECT_EQ(traced("action=6 page=9/0/11"), 1u);
    // The firmware log grows while the library reads it.
    EXPECT_EQ(read(15, 0, 68, 1, 0x14), 0u);
    EXPECT_EQ(read(15, 0, 68, 1, 0x14), 0u);
    EXPECT_EQ(traced("action=1 page=15/20/0"), 2u);
}

// A page the kept answer serves arrives in a grown buffer as a read does.
TEST_F(HbaConfigPage, AKeptPageGrowsTheCallersBuffer)
{
    start({rawPage(9, 11, 48)});
    uint32_t learned = 0;
    EXPECT_EQ(read(9, 11, 48), 0u);
    EXPECT_EQ(read(9, 11, 8, 1, 0, &learned), 0u);
    EXPECT_EQ(learned, 48u);
    EXPECT_EQ(traced("action=1 page=9/0/11"), 1u);
}

struct StatusCase {
    const char* name;
    json fault;
    uint8_t action;
    uint32_t status;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class HbaConfigPageStatus : public HbaConfigPage, public testing::WithParamInterface<StatusCase> {};

TEST_P(HbaConfigPageStatus, RefusedReadAnswersItsStatus)
{
    const StatusCase& c = GetParam();
    start({rawPage(9, 11, 48)}, c.fault.is_null() ? std::vector<json>{} : std::vector<json>{c.fault});
    EXPECT_EQ(read(9, 11, 48, c.action), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, HbaConfigPageStatus,
    testing::Values(StatusCase{"InvalidPage",
                               {{"request", "mpi"}, {"page", "9/0/11"}, {"action", 1}, {"iocStatus", "0x22"}},
                               1,
                               0x4022},
                    StatusCase{"NotReady",
                               {{"request", "mpi"},
                                {"page", "9/0/11"},
                                {"action", 1},
                                {"iocStatus", "0x20"},
                                {"iocLogInfo", "0x300F0001"}},
                               1,
                               0xF0001},
                    StatusCase{"InvalidActionOfTheFirmware",
                               {{"request", "mpi"}, {"page", "9/0/11"}, {"action", 1}, {"iocStatus", "0x20"}},
                               1,
                               0x4020},
                    StatusCase{"HeaderRefused",
                               {{"request", "mpi"}, {"page", "9/0/11"}, {"action", 0}, {"iocStatus", "0x22"}},
                               1,
                               0x4022},
                    StatusCase{"NoReplyOnTheManagementRoad",
                               {{"request", "mpi"}, {"page", "9/0/11"}, {"noReply", true}},
                               1,
                               0x8017},
                    StatusCase{"WriteActionIsNotARead", nullptr, 2, 0x8019}),
    [](const testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

TEST_F(HbaConfigPage, HeaderRequestOfTheDcmdRecordWritesLengthAndHeader)
{
    start({rawPage(9, 11, 48, "0x20")});
    std::vector<uint8_t> buffer = record(0, 9, 11, 0, 80);
    ASSERT_EQ(dcmd(buffer, 80), 0u);
    EXPECT_EQ(buffer[offsetof(ZR_SAS_CONFIG_PAGE, pageLength)], 12);
    // The page header at byte 31, where the processors read the length.
    EXPECT_EQ(buffer[31], 1);
    EXPECT_EQ(buffer[32], 12);
    EXPECT_EQ(buffer[33], 11);
    EXPECT_EQ(buffer[34], 0x29);
    EXPECT_EQ(buffer[35], 0xEE);
}

TEST_F(HbaConfigPage, DcmdReadCopiesNoMoreThanTheRecordHolds)
{
    start({rawPage(9, 11, 48)});
    // The record claims the whole page, but only 16 bytes follow its head.
    std::vector<uint8_t> buffer = record(1, 9, 11, 12, 100);
    ASSERT_EQ(dcmd(buffer, kZrConfigPageHeaderSize + 16), 0u);
    EXPECT_EQ(buffer[31 + 15], 15);
    EXPECT_EQ(buffer[31 + 16], 0xEE);
    // Without a length of its own the record takes what its room allows.
    buffer = record(1, 9, 11, 0, 100);
    ASSERT_EQ(dcmd(buffer, 100), 0u);
    EXPECT_EQ(buffer[31 + 47], 47);
    EXPECT_EQ(buffer[31 + 48], 0xEE);
}

TEST_F(HbaConfigPage, DcmdRefusesShortRecordsAndUnknownPages)
{
    start({rawPage(9, 11, 48)});
    std::vector<uint8_t> buffer = record(1, 9, 12, 0, 80);
    EXPECT_EQ(dcmd(buffer, 31), 0x800Cu);
    EXPECT_EQ(dcmd(buffer, 80), 0x8111u);
    HlDcmdRecord descriptor{};
    descriptor.dataLength = 80;
    LibCommand cmd =
        libControllerCommand(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_DCMD, kFirst, &descriptor, sizeof descriptor);
    EXPECT_EQ(GetSASConfigPageFunc(&cmd), 0x800Bu);
}

TEST_F(HbaConfigPage, DcmdWriteWhoseReadFailsWritesNothing)
{
    start({rawPage(9, 11, 48)},
          {json{{"request", "mpi"}, {"page", "9/0/11"}, {"action", 6}, {"iocStatus", "0x22"}}});
    std::vector<uint8_t> buffer = record(4, 9, 11, 12, 80);
    EXPECT_EQ(dcmd(buffer, 80), 0x4022u);
    EXPECT_EQ(traced("action=4"), 0u);
}

TEST_F(HbaConfigPage, DcmdNvramWriteReachesTheController)
{
    start({rawPage(9, 11, 48)});
    std::vector<uint8_t> buffer = record(4, 9, 11, 12, 80);
    for (int i = 8; i < 48; ++i)
        buffer[31 + i] = 0x5A;
    ASSERT_EQ(dcmd(buffer, 80), 0u);
    std::string nvram = state()["controllers"][0]["pages"][0]["nvram"];
    EXPECT_EQ(nvram.substr(16, 4), "5A5A");
    EXPECT_EQ(traced("action=6 page=9/0/11"), 1u);
    EXPECT_EQ(traced("action=4 page=9/0/11"), 1u);
}

struct DelayCase {
    const char* attribute;
    uint8_t report;
    uint8_t io;
    uint8_t wantReport;
    uint8_t wantIo;
    size_t writes;
};

class HbaConfigPageDelays : public HbaConfigPage, public testing::WithParamInterface<DelayCase> {};

TEST_P(HbaConfigPageDelays, IoUnitPage1WriterFillsOnlyZeroDelaysOfAWritablePage)
{
    const DelayCase& c = GetParam();
    start({json{{"type", 15}, {"ext", 16}, {"number", 1}, {"attribute", c.attribute}}});
    PageBuffer page(HL_SAS_IO_UNIT_PAGE1_SIZE);
    DevSel address{};
    address.ctrlId = kFirst;
    ASSERT_EQ(GetSasIOUnitPage1(&address, page.slot()), 0u);
    page.get()[offsetof(MpiSasIoUnitPage1, reportDeviceMissingDelay)] = c.report;
    page.get()[offsetof(MpiSasIoUnitPage1, ioDeviceMissingDelay)] = c.io;
    EXPECT_EQ(SetIOUnitPage1(&address, page.get()), 0u);
    EXPECT_EQ(page.get()[offsetof(MpiSasIoUnitPage1, reportDeviceMissingDelay)], c.wantReport);
    EXPECT_EQ(page.get()[offsetof(MpiSasIoUnitPage1, ioDeviceMissingDelay)], c.wantIo);
    EXPECT_EQ(traced("action=2 page=15/16/1"), c.writes);
}

INSTANTIATE_TEST_SUITE_P(Attributes, HbaConfigPageDelays,
                         testing::Values(DelayCase{"0x20", 0, 7, 60, 7, 1},
                                         DelayCase{"0x00", 0, 0, 60, 25, 0}));

}  // namespace
