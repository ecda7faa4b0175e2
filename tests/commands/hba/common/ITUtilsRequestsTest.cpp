// The plain requests of the HBA request layer: each request's record, the
// caches of drive information and controller properties, the drive and
// enclosure lists, SCSI pass-through, and what happens without a provider.
#include <gtest/gtest.h>

#include <memory>

#include "base/CommandSettings.h"
#include "commands/hba/common/ITUtils.h"
#include "records/mfi/ZrLists.h"
#include "tests/commands/hba/common/HbaScript.h"

namespace {

// Calls the ITUtils request functions with a scripted controller behind them and checks both
// directions of the exchange. A test assigns answer() to fill cmd.data or return a status, makes
// the call, then reads sent() for the commands that went out. The return value and the caller's
// buffer show what the function made of the answer. Drive information and controller properties
// are cached between calls, so request counts depend on the order of calls, and the drive cache
// tests start with a reset. Loops clear requests() where a case expects its count to start at
// zero.
class ITUtilsRequests : public HbaScript {};

// One row per operation: what it sends.
struct RecordCase {
    const char* name;
    // The calls differ in signature, so each is wrapped in a function without arguments that
    // returns the status.
    std::function<int()> call;
    uint8_t type, cmd;
    uint16_t device;
    uint8_t parameter;
    // Expected dataSize. Zero also means that the command must carry a null data pointer.
    uint32_t size;
};

// Runs the table with the fixture's own answer in place, so a status of 0 is expected throughout
// and the checks concern the outgoing command.
TEST_F(ITUtilsRequests, EachOperationSendsItsRecord)
{
    // Larger than the largest reply in the table, the 6152 bytes of the drive list.
    std::vector<uint8_t> out(8192);
    _ZR_PD_INFO pd{};
    uint8_t* none = nullptr;
    // The lambdas capture by reference, so out, pd and none have to stay alive until the loop
    // below has run them. getPdInfo is called with true, which forces a request even if the drive
    // is already cached.
    const RecordCase cases[] = {
        {"getHlCtrlInfo", [&] { return ITUtils::getHlCtrlInfo(kKind, kCtrl, out.data()); }, 1, 0, 0, 0, 2488},
        {"getHlCtrlProp", [&] { return ITUtils::getHlCtrlProp(kKind, kCtrl, out.data()); }, 1, 1, 0, 0, 64},
        {"GetPdList", [&] { return ITUtils::GetPdList(kKind, kCtrl, out.data()); }, 1, 4, 0, 0, 6152},
        {"getPdInfo", [&] { return ITUtils::getPdInfo(kKind, kCtrl, 0x1234, &pd, true); }, 2, 0, 0x1234, 0,
         512},
        {"FirePDInfo", [&] { return ITUtils::FirePDInfo(kKind, &pd, 0x77, kCtrl); }, 2, 0, 0x77, 0, 512},
        {"GetEnclListFunc", [&] { return ITUtils::GetEnclListFunc(kKind, out.data(), kCtrl); }, 1, 5, 0, 0,
         4616},
        {"getCtrlPciIds", [&] { return ITUtils::getCtrlPciIds(kKind, kCtrl, out.data()); }, 1, 11, 0, 0, 112},
        {"hlResetCtrl", [&] { return ITUtils::hlResetCtrl(kKind, kCtrl); }, 1, 26, 0, 0, 0},
        {"issueRTTDumpRequest", [&] { return ITUtils::issueRTTDumpRequest(kKind, kCtrl, 7, &none, 0); }, 1,
         51, 0, 7, 0},
    };
    for (const RecordCase& c : cases) {
        // Without this the records of earlier rows would add up and the size check below would
        // fail from the second row on.
        requests().clear();
        EXPECT_EQ(c.call(), 0) << c.name;
        const std::vector<HbaRequest> s = sent();
        // Stops the test here when nothing was sent, because s[0] is read next.
        ASSERT_EQ(s.size(), 1u) << c.name;
        const LibCommand& cmd = s[0].cmd;
        EXPECT_EQ(cmd.cmdType, c.type) << c.name;
        EXPECT_EQ(cmd.cmd, c.cmd) << c.name;
        EXPECT_EQ(cmd.flags, 0) << c.name;
        EXPECT_EQ(cmd.ctrlId, kCtrl) << c.name;
        EXPECT_EQ(s[0].deviceField(), c.device) << c.name;
        EXPECT_EQ(s[0].parameter(), c.parameter) << c.name;
        EXPECT_EQ(cmd.dataSize, c.size) << c.name;
        // Ties pointer and size together: hlResetCtrl and issueRTTDumpRequest send size 0 and no
        // buffer, while the other rows must have one.
        EXPECT_EQ(cmd.data == nullptr, c.size == 0) << c.name;
    }
}

// Two fresh reads leave two records; a cached read answers the older one,
// and a new processor's cache starts empty.
TEST_F(ITUtilsRequests, DriveInformationCacheServesTheOldestRecord)
{
    ITUtils::resetPdInfoCache();
    // Counts the answers, so the slot number of a record tells which request it came from.
    uint8_t generation = 0;
    answer() = [&](LibCommand& cmd) {
        auto* record = static_cast<_ZR_PD_INFO*>(cmd.data);
        // The drive id asked for stands in the first two bytes of the command fields and is echoed
        // into the record.
        std::memcpy(&record->deviceId, cmd.cmdFields, 2);
        record->slotNumber = ++generation;
        return 0u;
    };
    _ZR_PD_INFO out{};
    EXPECT_EQ(ITUtils::getPdInfo(kKind, kCtrl, 4, &out, false), 0);  // empty cache: sent
    // True bypasses the cache although the first call has filled it. This answer is number 2 and
    // is added beside record 1 instead of replacing it, hence the count of 2 below.
    EXPECT_EQ(ITUtils::getPdInfo(kKind, kCtrl, 4, &out, true), 0);
    EXPECT_EQ(out.slotNumber, 2);
    EXPECT_EQ(ITUtils::pdInfoCache()->getCount(), 2);
    // Served from the cache: the slot number falls back from 2 to 1 and the number of requests
    // stays at 2.
    EXPECT_EQ(ITUtils::getPdInfo(kKind, kCtrl, 4, &out, false), 0);
    EXPECT_EQ(out.slotNumber, 1);
    EXPECT_EQ(sent().size(), 2u);
    // With the cache emptied, the same call has to send again, which makes the third request.
    ITUtils::resetPdInfoCache();
    EXPECT_EQ(ITUtils::getPdInfo(kKind, kCtrl, 4, &out, false), 0);
    EXPECT_EQ(sent().size(), 3u);
}

TEST_F(ITUtilsRequests, FailedDriveReadLeavesRecordAndCacheAlone)
{
    ITUtils::resetPdInfoCache();
    answer() = [](LibCommand&) { return 0x820Cu; };
    _ZR_PD_INFO out{};
    // A marker that a copied reply would overwrite; it has to survive the failed read.
    out.slotNumber = 9;
    EXPECT_EQ(ITUtils::getPdInfo(kKind, kCtrl, 4, &out, true), 0x820C);
    EXPECT_EQ(out.slotNumber, 9);
    EXPECT_EQ(ITUtils::pdInfoCache()->getCount(), 0);
}

TEST_F(ITUtilsRequests, PropertiesAreReadOncePerController)
{
    answer() = [](LibCommand& cmd) {
        // The first byte names the controller, so properties handed out for the wrong one would
        // show.
        static_cast<uint8_t*>(cmd.data)[0] = static_cast<uint8_t>(cmd.ctrlId);
        return 0u;
    };
    uint8_t out[64] = {};
    EXPECT_EQ(ITUtils::getHlCtrlProp(kKind, 1, out), 0);
    // Cleared so that the 1 expected below can only have been written by the second call, which
    // sends nothing.
    out[0] = 0;
    EXPECT_EQ(ITUtils::getHlCtrlProp(kKind, 1, out), 0);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(sent().size(), 1u);
    // The cache is kept per controller: number 2 is not answered with the record of number 1 and
    // costs a second request.
    EXPECT_EQ(ITUtils::getHlCtrlProp(kKind, 2, out), 0);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(sent().size(), 2u);
}

TEST_F(ITUtilsRequests, ControllerInformationIsCopiedAlsoAfterAFailure)
{
    answer() = [](LibCommand& cmd) {
        static_cast<uint8_t*>(cmd.data)[5] = 0x5A;
        return 0x800Au;
    };
    // Filled with 0xFF so that untouched bytes stand out. Byte 6, which the answer does not set,
    // must become 0: the record is copied beyond the changed byte, and it was zeroed before it was
    // sent.
    std::vector<uint8_t> out(2488, 0xFF);
    EXPECT_EQ(ITUtils::getHlCtrlInfo(kKind, kCtrl, out.data()), 0x800A);
    EXPECT_EQ(out[5], 0x5A);
    EXPECT_EQ(out[6], 0);
}

// Count 0 or 1: only the head and the first entry reach the caller; more
// than 256 entries are cut to the buffer.
TEST_F(ITUtilsRequests, DriveListCopiesOnlyItsEntries)
{
    // A missing buffer is refused before a request is made.
    EXPECT_EQ(ITUtils::GetPdList(kKind, kCtrl, nullptr), -1);
    EXPECT_TRUE(sent().empty());
    for (uint32_t count : {0u, 1u, 3u, 300u}) {
        // Writes the count at byte 4 and fills the whole entry area with 0xAB, whatever the count
        // says, so entries copied beyond the count become visible.
        answer() = [count](LibCommand& cmd) {
            auto* bytes = static_cast<uint8_t*>(cmd.data);
            std::memcpy(bytes + 4, &count, 4);
            std::memset(bytes + 8, 0xAB, cmd.dataSize - 8);
            return 0u;
        };
        // The 64 extra bytes lie behind the largest list, 8 + 24 * 256 = 6152, and show a copy
        // that runs past it.
        std::vector<uint8_t> out(6152 + 64, 0);
        ASSERT_EQ(ITUtils::GetPdList(kKind, kCtrl, out.data()), 0);
        size_t copied = 0;
        // The eight head bytes are counted without a look at them, since they hold the count and
        // no filler. After them the first byte that is not 0xAB ends the copied part.
        while (copied < out.size() && (copied < 8 || out[copied] == 0xAB))
            ++copied;
        // Count 0 and count 1 both give 8 + 24 = 32 bytes, count 3 gives 80, and count 300 is held
        // at 256 entries, 6152 bytes.
        const size_t entries = std::min<uint32_t>(std::max(count, 1u), 256);
        EXPECT_EQ(copied, 8 + 24 * entries) << count;
        uint32_t stored = 0;
        std::memcpy(&stored, out.data() + 4, 4);
        // The count handed to the caller is cut as well, 300 to 256, so a loop over it stays
        // inside the buffer.
        EXPECT_EQ(stored, std::min(count, 256u));
    }
}

// The first answer of 40 bytes holds no whole entry: any list longer than
// that is asked for again with its size, a single enclosure included.
TEST_F(ITUtilsRequests, ExtendedEnclosureListAsksAgainForItsSize)
{
    // The first element fixes the type as a pair of two unsigned numbers; the braces after it are
    // converted to that type.
    for (auto [total, requestsSent] : {std::pair{40u, 1u}, {48u, 2u}, {200u, 2u}}) {
        requests().clear();
        // The init-capture makes a copy under the same name, because a structured binding cannot
        // be captured directly before C++20.
        answer() = [total = total](LibCommand& cmd) {
            auto* bytes = static_cast<uint8_t*>(cmd.data);
            std::memcpy(bytes, &total, 4);
            // Marks the last byte only when the buffer is large enough for the whole list. The
            // first request, with 40 bytes, therefore never gets the mark.
            if (cmd.dataSize >= total && total > 40)
                bytes[total - 1] = 0xEE;
            return 0u;
        };
        uint8_t* list = nullptr;
        ASSERT_EQ(ITUtils::GetEnclListFuncExt(kKind, &list, kCtrl), 0);
        // The caller owns the returned list, which is released as an array.
        std::unique_ptr<uint8_t[]> owned(list);
        ASSERT_EQ(sent().size(), requestsSent);
        EXPECT_EQ(sent()[0].cmd.dataSize, 40u);
        EXPECT_EQ(sent()[0].parameter(), 1);
        // The recorded data is the request as it was sent: the answer writes the total into this
        // same word, yet it reads 0 here. The second request carries the total in it.
        EXPECT_EQ(HbaRequest::word(sent()[0].data, 0), 0u);
        if (requestsSent == 2) {
            EXPECT_EQ(sent()[1].cmd.dataSize, total);
            EXPECT_EQ(HbaRequest::word(sent()[1].data, 0), total);
            EXPECT_EQ(list[total - 1], 0xEE);
        }
    }
    answer() = [](LibCommand&) { return 0x800Cu; };
    // An address that is never dereferenced. It is there to show that a failed call does not store
    // into the caller's pointer.
    uint8_t* untouched = reinterpret_cast<uint8_t*>(1);
    EXPECT_EQ(ITUtils::GetEnclListFuncExt(kKind, &untouched, kCtrl), 0x800C);
    EXPECT_EQ(untouched, reinterpret_cast<uint8_t*>(1));
}

// A first answer claiming more than any list of 256 enclosures can hold is
// broken: it is refused without a second request, not allocated.
TEST_F(ITUtilsRequests, ExtendedEnclosureListBeyondAnyListIsRefused)
{
    // The last value lies 16 below the end of the 32-bit range, so even a small addition to it in
    // 32 bits would wrap to a small size.
    for (uint32_t total : {33561609u, 0x82000000u, 0xFFFFFFF0u}) {
        requests().clear();
        answer() = [total](LibCommand& cmd) {
            std::memcpy(cmd.data, &total, 4);
            return 0u;
        };
        uint8_t* untouched = reinterpret_cast<uint8_t*>(1);
        EXPECT_EQ(ITUtils::GetEnclListFuncExt(kKind, &untouched, kCtrl), -1) << total;
        EXPECT_EQ(untouched, reinterpret_cast<uint8_t*>(1));
        // One request proves that the size was judged from the first answer alone.
        EXPECT_EQ(sent().size(), 1u);
    }
}

TEST_F(ITUtilsRequests, EnclosureDriveCountAddsToTheCounter)
{
    answer() = [](LibCommand& cmd) {
        auto* bytes = static_cast<uint8_t*>(cmd.data);
        // Enclosure 2 has entries of type 0, 1 and 13, enclosure 3 has two of type 0. Type 13 is
        // the SCSI code of an enclosure device and is not counted as a drive.
        const uint16_t encl[] = {2, 2, 3, 2, 3};
        const uint8_t type[] = {0, 1, 0, 13, 0};
        uint32_t count = 5;
        std::memcpy(bytes + 4, &count, 4);
        for (int i = 0; i < 5; ++i) {
            ZR_PD_ADDRESS e{};
            e.enclDeviceId = encl[i];
            e.scsiDevType = type[i];
            std::memcpy(bytes + 8 + 24 * i, &e, sizeof e);
        }
        return 0u;
    };
    uint64_t counter = 10;
    // The counter is added to and not set: 10 + 2 for enclosure 2 + 2 for enclosure 3 gives 14.
    EXPECT_EQ(ITUtils::getEnclPdCount(kKind, kCtrl, 2, &counter), 0);
    EXPECT_EQ(ITUtils::getEnclPdCount(kKind, kCtrl, 3, &counter), 0);
    EXPECT_EQ(counter, 14u);
    answer() = [](LibCommand&) { return 0x800Au; };
    // A failed list read comes back as -1; the controller's own status 0x800A is not passed on.
    EXPECT_EQ(ITUtils::getEnclPdCount(kKind, kCtrl, 2, &counter), -1);
}

TEST_F(ITUtilsRequests, ScsiPassThroughFrame)
{
    // A SCSI INQUIRY whose allocation length, 36, matches the data buffer.
    const uint8_t cdb[6] = {0x12, 0, 0, 0, 36, 0};
    uint8_t data[36] = {};
    answer() = [](LibCommand& cmd) {
        // The payload starts at byte 64 of the frame, behind the header and the CDB.
        std::memset(static_cast<uint8_t*>(cmd.data) + 64, 0x41, 36);
        return 0u;
    };
    // The last argument is the direction: 2 reads from the device, 1 (used further down) sends
    // data to it. It arrives in byte 4 of the frame, and the 1 before it in byte 2.
    EXPECT_EQ(ITUtils::SendScsiPassThrough(kKind, kCtrl, 0x21, data, sizeof data, cdb, 6, 1, 2), 0);
    ASSERT_EQ(sent().size(), 1u);
    const HbaRequest r = sent()[0];
    EXPECT_EQ(r.cmd.cmdType, 6);
    EXPECT_EQ(r.cmd.cmd, 0);
    EXPECT_EQ(r.deviceField(), 0x21);
    // One byte more than the 64 bytes of header plus the data: 36 + 65 = 101.
    EXPECT_EQ(r.cmd.dataSize, 36u + 65);
    EXPECT_EQ(r.data[0], 0x21);
    EXPECT_EQ(r.data[2], 1);
    EXPECT_EQ(r.data[3], 0);
    EXPECT_EQ(r.data[4], 2);
    EXPECT_EQ(r.data[8], 0);
    EXPECT_EQ(r.data[11], 6);
    // The CDB starts at byte 12, right after its length in byte 11.
    EXPECT_EQ(0, std::memcmp(r.data.data() + 12, cdb, 6));
    EXPECT_EQ(HbaRequest::word(r.data, 60), 36u);
    EXPECT_EQ(data[35], 0x41);

    // Data out travels in the frame; a failed read copies nothing back.
    std::memset(data, 0x33, sizeof data);
    requests().clear();
    answer() = [](LibCommand&) { return 0x820Cu; };
    EXPECT_EQ(ITUtils::SendScsiPassThrough(kKind, kCtrl, 0x21, data, sizeof data, cdb, 6, 1, 1), 0x820C);
    EXPECT_EQ(sent()[0].data[64], 0x33);
    std::memset(data, 0, sizeof data);
    EXPECT_EQ(ITUtils::SendScsiPassThrough(kKind, kCtrl, 0x21, data, sizeof data, cdb, 6, 1, 2), 0x820C);
    EXPECT_EQ(data[0], 0);

    requests().clear();
    // A CDB of 17 bytes is refused by the call itself, before a frame is sent.
    const uint8_t longCdb[17] = {};
    EXPECT_EQ(ITUtils::SendScsiPassThrough(kKind, kCtrl, 0x21, data, sizeof data, longCdb, 17, 1, 2), -1);
    EXPECT_TRUE(sent().empty());
}

// Unknown devices are reported with the library's own code too.
TEST_F(ITUtilsRequests, FirePdInfoTellsTheUserWhatWasNotFound)
{
    // The status is returned unchanged in all four rows. Only the printed text differs, and 0x800C
    // prints nothing.
    for (auto [status, text] : {std::pair{0x820Cu, "Device ID not found\n"},
                                {12u, "Device ID not found\n"},
                                {0x800Au, "Invalid controller ID\n"},
                                {0x800Cu, ""}}) {
        answer() = [status = status](LibCommand& cmd) {
            std::memset(cmd.data, 0x7F, cmd.dataSize);
            return status;
        };
        _ZR_PD_INFO out{};
        // Capturing starts right before the call, so the comparison sees just what FirePDInfo
        // prints.
        testing::internal::CaptureStdout();
        EXPECT_EQ(ITUtils::FirePDInfo(kKind, &out, 9, kCtrl), static_cast<int>(status));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), text);
    }
}

// Without a data provider (a command for RAID controllers only, or another
// kind) nothing is sent, and -1 reads "Invalid data".
TEST_F(ITUtilsRequests, WithoutProviderNothingIsSent)
{
    uint8_t out[2488] = {};
    _ZR_PD_INFO pd{};
    // Kind 16 has no provider here, even with raidOnly still unset.
    EXPECT_EQ(ITUtils::getHlCtrlInfo(16, kCtrl, out), -1);
    commandSettings().raidOnly = true;
    EXPECT_EQ(ITUtils::getHlCtrlInfo(kKind, kCtrl, out), -1);
    EXPECT_EQ(ITUtils::getPdInfo(kKind, kCtrl, 1, &pd, true), -1);
    EXPECT_EQ(ITUtils::GetManufacturingPage0(kKind, kCtrl, out), -1);
    EXPECT_EQ(ITUtils::readInquiryData(kKind, kCtrl, 2, 1, out, 0), -1);
    // Put back because commandSettings() hands out state that does not belong to this test.
    commandSettings().raidOnly = false;
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(ITUtils::retrieveHLErrorString(-1), "Invalid data");
}

// Receiver for SetErrorResponse, which can take this local type only as a template; setStatusText
// stores the code and the text for the checks below.
struct StatusHolder {
    void setStatusText(int code, const std::string& text)
    {
        status = code;
        description = text;
    }
    int status = 0;
    std::string description;
};

TEST(ITUtilsHelpers, ErrorResponseAndHexDigits)
{
    StatusHolder holder;
    // 0x8019 has a fixed text here, while other codes are put into a general sentence in
    // lower-case hexadecimal. The wording is not that of retrieveHLErrorString, which answers
    // "Invalid data" for 0x8019.
    EXPECT_EQ(ITUtils::SetErrorResponse(&holder, 0x8019), 0x8019);
    EXPECT_EQ(holder.description, "Invalid input parameter");
    EXPECT_EQ(ITUtils::SetErrorResponse(&holder, 0x800A), 0x800A);
    EXPECT_EQ(holder.status, 0x800A);
    EXPECT_EQ(holder.description, "Command Failed. error 0x800a");
    EXPECT_EQ(ITUtils::hexCharValue('a', 16), 10);
    EXPECT_EQ(ITUtils::hexCharValue('A', 16), 10);
    EXPECT_EQ(ITUtils::hexCharValue('9', 16), 9);
    // 255 marks a character that is not a digit of the given base.
    EXPECT_EQ(ITUtils::hexCharValue('g', 16), 255);
    // F is worth 15, and digits in base 15 end at 14, so it is refused.
    EXPECT_EQ(ITUtils::hexCharValue('F', 15), 255);
}

}  // namespace
