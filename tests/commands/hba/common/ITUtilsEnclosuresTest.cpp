// The enclosure list HBA commands use, both list forms, the folding of the
// two paths of a dual-ported enclosure, and the enclosures' SCSI reads.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "commands/hba/common/ITUtils.h"
#include "records/mfi/ZrEnclList.h"
#include "tests/commands/hba/common/HbaScript.h"

namespace {

// One scripted enclosure. A partner of 0xFFFF stands for no partner, and subType leaves the script
// in the extended list alone, since the plain entries built below never carry it.
struct Encl {
    uint16_t id;
    uint8_t connector;
    uint16_t drives;
    uint16_t partner;
    uint8_t subType = 0;
};

class ITUtilsEnclosures : public HbaScript {
protected:
    std::vector<Encl> list;
    bool extended = false;
    bool partners = true;
    // Bytes of an extended entry as written; 0 takes the form's own.
    uint32_t entryLength = 0;

    void SetUp() override
    {
        HbaScript::SetUp();
        // The script captures the fixture, so a test may change list, extended, partners or
        // entryLength after SetUp and the next request sees the new values. Cached answers do not,
        // which is why read() drops the caches first.
        answer() = [this](LibCommand& cmd) -> uint32_t {
            auto* data = static_cast<uint8_t*>(cmd.data);
            if (cmd.cmdType == 1 && cmd.cmd == 0) {
                data[1507] = partners ? 1 : 0;
                // This bit decides which list form the code under test asks for, so a test picks
                // the form here and not through an argument.
                data[1959] = extended ? 0x10 : 0;
                return 0;
            }
            // Drive information is asked for by enclosure id. The partner id comes from here and
            // not from either list form, so an id that is not in list reads as having no partner.
            if (cmd.cmdType == 2) {
                uint16_t id;
                std::memcpy(&id, cmd.cmdFields, 2);
                _ZR_PD_INFO pd{};
                pd.deviceId = id;
                pd.enclDeviceId = id;
                pd.enclPartnerDevId = 0xFFFF;
                for (const Encl& e : list)
                    if (e.id == id)
                        pd.enclPartnerDevId = e.partner;
                std::memcpy(data, &pd, sizeof pd);
                return 0;
            }
            // Field byte 8 tells the two list forms apart. This branch must stay ahead of the next
            // one, which takes the same command with no look at that byte.
            if (cmd.cmdType == 1 && cmd.cmd == 5 && cmd.cmdFields[8] == 0) {
                ZR_ENCL_LIST plain{};
                plain.count = static_cast<uint32_t>(list.size());
                for (size_t i = 0; i < list.size(); ++i) {
                    plain.entries[i].deviceId = list[i].id;
                    plain.entries[i].connectorIndex = list[i].connector;
                    // The plain entry keeps the drive count in one byte, so counts above 255 can
                    // be scripted in the extended form only.
                    plain.entries[i].driveCount = static_cast<uint8_t>(list[i].drives);
                    plain.entries[i].enclosureType = 2;
                    plain.entries[i].slotCount = 12;
                }
                std::memcpy(data, &plain, sizeof plain);
                return 0;
            }
            if (cmd.cmdType == 1 && cmd.cmd == 5) {
                // The default entry is 38 bytes, above the 30 the walk needs. Two enclosures then
                // give a total of 8 + 2 * 38 = 84, with the second entry starting at byte 46.
                const uint32_t length = entryLength ? entryLength : 30 + 2 * 4;
                const uint32_t total = 8 + length * static_cast<uint32_t>(list.size());
                // Tiny entry lengths would make a very short answer: two entries of 4 bytes total
                // 16. The buffer is kept at 40 bytes or more while the stated total stays 16.
                std::vector<uint8_t> bytes(std::max(total, 40u), 0);
                std::memcpy(bytes.data(), &total, 4);
                uint32_t count = static_cast<uint32_t>(list.size());
                std::memcpy(bytes.data() + 4, &count, 4);
                for (size_t i = 0; i < list.size(); ++i) {
                    ZR_EXT_ENCL_ENTRY e{};
                    e.length = length;
                    e.deviceId = list[i].id;
                    e.slotCount = 4;
                    e.connectorIndex = list[i].connector;
                    e.driveCount = list[i].drives;
                    e.subType = list[i].subType;
                    e.enclosureType = 2;
                    // An entry is written only if it fits whole. With a short entryLength the
                    // stride is smaller than the structure, so later entries may overlap or be
                    // left out.
                    if (8 + length * i + sizeof e <= bytes.size())
                        std::memcpy(bytes.data() + 8 + length * i, &e, sizeof e);
                }
                // The answer is cut to the caller's buffer, yet its first word still states the
                // full total, which is how a caller can tell that it must ask again with more
                // room.
                std::memcpy(data, bytes.data(), std::min<size_t>(bytes.size(), cmd.dataSize));
                return 0;
            }
            // A command the script does not know fails, so a new request in the code under test
            // shows up as an error and not as zeroed data.
            return 0x800E;
        };
    }
    std::vector<ExtEnclEntry> read(uint8_t fold, int* status = nullptr)
    {
        // Without this the list of an earlier read would be served again and a changed script
        // would go unnoticed.
        ITUtils::resetCommandCaches();
        ExtEnclEntry* out = nullptr;
        // A start value that no test expects shows whether the call sets the count.
        uint32_t count = 99;
        int rc = ITUtils::GetCLIEnclListFunc(kKind, kCtrl, &out, &count, fold);
        if (status)
            *status = rc;
        // The callee hands over an array made with new[], so it is owned here before the entries
        // are copied out.
        std::unique_ptr<ExtEnclEntry[]> owned(out);
        std::vector<ExtEnclEntry> entries;
        // The loop runs to count inclusive to take in the closing zeroed entry, so the vector is
        // one longer than the count. After a failure out is null and the vector stays empty.
        for (uint32_t i = 0; out && i <= count; ++i)
            entries.push_back(out[i]);
        return entries;
    }
};

TEST_F(ITUtilsEnclosures, PartnersFoldIntoTheEntryOnTheLowerConnector)
{
    for (bool form : {false, true}) {
        extended = form;
        // Enclosures 2 and 3 name each other. 3 sits on connector 0 and stays, taking over the
        // drives of 2: 4 + 3 = 7. 5 has no partner and is kept as it is.
        list = {{2, 1, 3, 3}, {3, 0, 4, 2}, {5, 0, 1, 0xFFFF}};
        std::vector<ExtEnclEntry> folded = read(1);
        ASSERT_EQ(folded.size(), 3u) << form;
        EXPECT_EQ(folded[0].deviceId, 3) << form;
        EXPECT_EQ(folded[0].driveCount, 7) << form;
        EXPECT_EQ(folded[1].deviceId, 5) << form;
        EXPECT_EQ(folded[2].deviceId, 0) << form;  // the closing zeroed entry
        // Unfolded, the three enclosures and the closing entry make four.
        EXPECT_EQ(read(0).size(), 4u) << form;
        // Equal connectors: the lower device id stays.
        list = {{7, 1, 2, 6}, {6, 1, 2, 7}};
        folded = read(1);
        ASSERT_EQ(folded.size(), 2u);
        EXPECT_EQ(folded[0].deviceId, 6);
    }
    EXPECT_EQ(read(1).back().deviceId, 0);
}

TEST_F(ITUtilsEnclosures, NothingFoldsWithoutPartnerIdsOrAMatch)
{
    // Partner 9 is not in the list, so 2 has nothing to fold with. Two entries and the closing one
    // remain.
    list = {{2, 0, 1, 9}, {3, 1, 1, 0xFFFF}};
    EXPECT_EQ(read(1).size(), 3u);
    partners = false;
    // These two name each other and would fold, so the count of 3 shows that the cleared
    // controller flag alone prevents it.
    list = {{2, 0, 1, 3}, {3, 1, 1, 2}};
    requests().clear();
    EXPECT_EQ(read(1).size(), 3u);
    // The drive information of every enclosure is still read.
    size_t reads = 0;
    for (const HbaRequest& r : sent())
        reads += r.cmd.cmdType == 2;
    EXPECT_EQ(reads, 2u);
}

TEST_F(ITUtilsEnclosures, TheExtendedFormCarriesTheSubtype)
{
    extended = true;
    // 300 drives do not fit in a byte, where they would read as 44, so this also proves that the
    // count stays 16 bits wide on its way out.
    list = {{2, 0, 300, 0xFFFF, 5}};
    std::vector<ExtEnclEntry> entries = read(0);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].subType, 5);
    EXPECT_EQ(entries[0].driveCount, 300);
    EXPECT_EQ(entries[0].slotCount, 4);
    // One enclosure is asked for again with the whole size.
    size_t lists = 0;
    for (const HbaRequest& r : sent())
        lists += r.cmd.cmdType == 1 && r.cmd.cmd == 5;
    EXPECT_EQ(lists, 2u);
}

// An entry shorter than 30 bytes ends the walk; no entry is read past the
// list's size.
TEST_F(ITUtilsEnclosures, ExtendedEntriesAreWalkedWithinTheList)
{
    extended = true;
    list = {{2, 0, 1, 0xFFFF}, {3, 0, 1, 0xFFFF}};
    entryLength = 0;
    EXPECT_EQ(read(0).size(), 3u);
    // Here 4 is both the stride and the length stated in the entry. The walk stops at the first
    // entry and the call still succeeds, with the closing entry alone.
    entryLength = 4;
    int status = -5;
    EXPECT_EQ(read(0, &status).size(), 1u);
    EXPECT_EQ(status, 0);
}

// The plain list holds 32 entries whatever its count says.
TEST_F(ITUtilsEnclosures, PlainListCountIsCutToItsEntries)
{
    for (uint16_t i = 0; i < 32; ++i)
        list.push_back({static_cast<uint16_t>(100 + i), 0, 1, 0xFFFF});
    // The script is copied before it is replaced. Calling answer() from inside the new one would
    // make it call itself without end.
    auto serve = answer();
    answer() = [serve](LibCommand& cmd) -> uint32_t {
        uint32_t rc = serve(cmd);
        if (cmd.cmdType == 1 && cmd.cmd == 5) {
            uint32_t count = 1000;
            std::memcpy(cmd.data, &count, 4);
        }
        return rc;
    };
    // 32 entries and the closing one, where trusting the count of 1000 would read far past the
    // list.
    EXPECT_EQ(read(0).size(), 33u);
}

TEST_F(ITUtilsEnclosures, NoEnclosureAndFailures)
{
    // An empty list is a success that still returns an array holding the closing entry, whereas
    // the failure below returns no array and a count of 0.
    std::vector<ExtEnclEntry> none = read(1);
    ASSERT_EQ(none.size(), 1u);
    answer() = [](LibCommand&) { return 0x800Au; };
    ExtEnclEntry* out = nullptr;
    uint32_t count = 5;
    ITUtils::resetCommandCaches();
    EXPECT_EQ(ITUtils::GetCLIEnclListFunc(kKind, kCtrl, &out, &count, 1), 0x800A);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(out, nullptr);
}

// One processor's reports of many drives ask for the list again and again:
// the HBA is asked once for both forms, a failed read is asked again, and
// the next processor asks afresh.
TEST_F(ITUtilsEnclosures, AProcessorReadsEachFormOnce)
{
    list = {{2, 1, 3, 3}, {3, 0, 4, 2}};
    auto listReads = [this] {
        size_t n = 0;
        for (const HbaRequest& r : sent())
            n += r.cmd.cmdType == 1 && r.cmd.cmd == 5;
        return n;
    };
    // Unlike read(), this leaves the caches alone. It returns the count without the closing entry,
    // or 99 for a failed call.
    auto get = [](uint8_t fold) {
        ExtEnclEntry* out = nullptr;
        uint32_t count = 0;
        int rc = ITUtils::GetCLIEnclListFunc(kKind, kCtrl, &out, &count, fold);
        std::unique_ptr<ExtEnclEntry[]> owned(out);
        return rc == 0 ? count : 99u;
    };
    ITUtils::resetCommandCaches();
    requests().clear();
    // Asking folded and unfolded by turns also shows that folding leaves the cached list intact,
    // or the unfolded count would drop from 2 to 1.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(get(1), 1u);
        EXPECT_EQ(get(0), 2u);
    }
    EXPECT_EQ(listReads(), 1u);
    // Every read after the first is answered in full, into its own array.
    EXPECT_EQ(read(1).size(), 2u);
    std::function<uint32_t(LibCommand&)> good = answer();
    // Only the list request fails; the other commands still get their normal answers.
    answer() = [good](LibCommand& cmd) { return cmd.cmdType == 1 && cmd.cmd == 5 ? 0x800Au : good(cmd); };
    ITUtils::resetCommandCaches();
    requests().clear();
    EXPECT_EQ(get(0), 99u);
    answer() = good;
    EXPECT_EQ(get(0), 2u);
    EXPECT_EQ(get(1), 1u);
    // One read failed and one succeeded. The folded call after it was served from the second, so a
    // failure is not cached but a success is.
    EXPECT_EQ(listReads(), 2u);
}

TEST_F(ITUtilsEnclosures, PsocVersionAndSerialNumber)
{
    answer() = [](LibCommand& cmd) -> uint32_t {
        auto* frame = static_cast<uint8_t*>(cmd.data);
        // The CDB starts at byte 12 of the frame and the data at byte 64, so frame[14] below is
        // CDB byte 2, the page code of an INQUIRY.
        uint8_t* data = frame + 64;
        if (frame[12] == 0x3C) {
            std::memcpy(data, "PSOC-VERSION-001", 16);
            return 0;
        }
        if (frame[14] == 0x00) {
            // The list of supported pages: byte 3 says three follow, and 0x80, the serial number
            // page, is the last of them.
            const uint8_t pages[] = {0, 0, 0, 3, 0x00, 0x83, 0x80};
            std::memcpy(data, pages, sizeof pages);
            return 0;
        }
        data[3] = 10;
        std::memcpy(data + 4, "ESN-000123", 10);
        return 0;
    };
    uint8_t psoc[16];
    EXPECT_EQ(ITUtils::getExpanderPsocVersion(kCtrl, kKind, 0x123, psoc), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(psoc), 16), "PSOC-VERSION-001");
    std::vector<HbaRequest> s = sent();
    EXPECT_EQ(s[0].data[0] | s[0].data[1] << 8, 0x123);
    EXPECT_EQ(s[0].deviceField(), 0);
    EXPECT_EQ(s[0].data[11], 10);
    EXPECT_EQ(s[0].cmd.dataSize, 80u);
    // READ BUFFER keeps its allocation length in CDB bytes 6 to 8, here 16, which with the 64-byte
    // frame makes the 80 above.
    EXPECT_EQ(std::vector<uint8_t>(s[0].data.begin() + 12, s[0].data.begin() + 22),
              (std::vector<uint8_t>{0x3C, 0x01, 0x05, 0, 0, 0, 0, 0, 0x10, 0}));

    requests().clear();
    char serial[256];
    std::memset(serial, 0, sizeof serial);
    // The callers' placeholder. The serial number must replace it, and the zeros behind it end the
    // string.
    std::memcpy(serial, "N/A", 3);
    EXPECT_EQ(ITUtils::getEnclSerialNum(kCtrl, kKind, 0x123, reinterpret_cast<uint8_t*>(serial)), 0);
    EXPECT_STREQ(serial, "ESN-000123");
    s = sent();
    ASSERT_EQ(s.size(), 2u);
    // Both INQUIRYs are 6-byte CDBs.
    EXPECT_EQ(s[0].data[11], 6);
    EXPECT_EQ(std::vector<uint8_t>(s[0].data.begin() + 12, s[0].data.begin() + 18),
              (std::vector<uint8_t>{0x12, 0x01, 0x00, 0x00, 32, 0x00}));
    EXPECT_EQ(s[0].cmd.dataSize, 96u);
    EXPECT_EQ(s[1].data[11], 6);
    EXPECT_EQ(std::vector<uint8_t>(s[1].data.begin() + 12, s[1].data.begin() + 18),
              (std::vector<uint8_t>{0x12, 0x01, 0x80, 0x00, 252, 0x00}));
    EXPECT_EQ(s[1].data[8], 10);
    EXPECT_EQ(s[1].cmd.dataSize, 320u);
}

TEST_F(ITUtilsEnclosures, SerialNumberNeedsItsPage)
{
    answer() = [](LibCommand& cmd) -> uint32_t {
        uint8_t* data = static_cast<uint8_t*>(cmd.data) + 64;
        // The same bytes as in the test above but with a length of 2, so 0x80 lies past the list's
        // end and must not count as supported.
        const uint8_t pages[] = {0, 0, 0, 2, 0x00, 0x83, 0x80};
        std::memcpy(data, pages, sizeof pages);
        return 0;
    };
    uint8_t serial[256] = {'N', '/', 'A'};
    EXPECT_EQ(ITUtils::getEnclSerialNum(kCtrl, kKind, 3, serial), -1);
    // Page 0x80 is never asked for, and the placeholder stays.
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_STREQ(reinterpret_cast<char*>(serial), "N/A");
}

}  // namespace
