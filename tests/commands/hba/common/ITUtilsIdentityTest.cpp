// Identity requests to drives: the SCSI and NVMe frames they send, the ATA
// strings, the world-wide names of VPD page 0x83 and the LUN search.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "commands/hba/common/ITUtils.h"
#include "tests/commands/hba/common/HbaScript.h"
#include "transport/ControllerId.h"
#include "transport/HlItController.h"

namespace {

class ITUtilsIdentity : public HbaScript {
protected:
    // id has to be declared before hba, which takes its address while the fixture is being built.
    HlItCtrlId id{kCtrl, 0, 0, 0, 0, 1, 1};
    HlItController hba{&id};
    // The answer of each CDB opcode and LUN: data bytes and a status.
    std::function<uint32_t(uint8_t* frame, uint8_t* data)> scsi;

    void SetUp() override
    {
        HbaScript::SetUp();
        // Page 0x83 is read only for this family; a later test leaves it unset and sees no
        // request.
        id.setFamily(kKind);
        answer() = [this](LibCommand& cmd) -> uint32_t {
            auto* frame = static_cast<uint8_t*>(cmd.data);
            // With no scsi handler set, a request succeeds and its data is left as the caller
            // prepared it.
            return scsi ? scsi(frame, frame + 64) : 0;
        };
    }
    static std::vector<uint8_t> cdbOf(const HbaRequest& r)
    {
        // Byte 11 of the frame holds the CDB length, so the copy has the length the request states
        // and a wrong one fails the comparison.
        return {r.data.begin() + 12, r.data.begin() + 12 + r.data[11]};
    }
};

TEST_F(ITUtilsIdentity, InquiryOrIdentifyByInterface)
{
    uint8_t out[128] = {};
    scsi = [](uint8_t*, uint8_t* data) {
        data[0] = 0x5A;
        return 0u;
    };
    struct Case {
        int intf;
        std::vector<uint8_t> cdb;
    };
    // Interfaces 2 and 5 get a standard INQUIRY for 0x80 = 128 bytes. Interface 3 gets ATA
    // PASS-THROUGH(12), whose command byte 0xEC is IDENTIFY DEVICE.
    const Case cases[] = {
        {2, {0x12, 0, 0, 0, 0x80, 0}},
        {5, {0x12, 0, 0, 0, 0x80, 0}},
        {3, {0xA1, 0x08, 0x0B, 0, 0, 0, 0, 0, 0, 0xEC, 0, 0}},
    };
    for (const Case& c : cases) {
        requests().clear();
        out[0] = 0;
        EXPECT_EQ(ITUtils::readInquiryData(kKind, kCtrl, c.intf, 0x0123, out, 4), 0);
        // The frame goes out with 64 bytes of head and 128 of data, 192 in all. The device id is
        // little-endian in bytes 0 and 1, the LUN is in byte 3, and the data length is the word at
        // byte 60.
        const HbaRequest r = sent()[0];
        EXPECT_EQ(r.cmd.cmdType, 6);
        EXPECT_EQ(r.cmd.cmd, 0);
        EXPECT_EQ(r.cmd.dataSize, 192u);
        EXPECT_EQ(r.data[0] | r.data[1] << 8, 0x0123);
        EXPECT_EQ(r.data[2], 1);
        EXPECT_EQ(r.data[3], 4);
        EXPECT_EQ(r.data[4], 2);
        EXPECT_EQ(r.data[8], 6);
        EXPECT_EQ(HbaRequest::word(r.data, 60), 128u);
        EXPECT_EQ(cdbOf(r), c.cdb) << c.intf;
        EXPECT_EQ(out[0], 0x5A);
    }
    // A drive of no known interface is asked nothing.
    requests().clear();
    EXPECT_EQ(ITUtils::readInquiryData(kKind, kCtrl, 0, 1, out, 0), -1);
    EXPECT_TRUE(sent().empty());
    // A failed read leaves the output alone.
    scsi = [](uint8_t*, uint8_t* data) {
        data[0] = 0x11;
        return 0x820Cu;
    };
    out[0] = 0;
    EXPECT_EQ(ITUtils::readInquiryData(kKind, kCtrl, 2, 1, out, 0), 0x820C);
    EXPECT_EQ(out[0], 0);
}

TEST_F(ITUtilsIdentity, AtaStringsAreSwappedIntoReadingOrder)
{
    scsi = [](uint8_t*, uint8_t* data) {
        // ATA strings hold the two characters of each 16-bit word in swapped order: "SE" is stored
        // as 'E', 'S'. Text is taken in pairs, so n must be even.
        auto words = [&](size_t at, const char* text, size_t n) {
            for (size_t i = 0; i < n; i += 2) {
                data[at + i] = static_cast<uint8_t>(text[i + 1]);
                data[at + i + 1] = static_cast<uint8_t>(text[i]);
            }
        };
        // Byte offsets of IDENTIFY words 10, 23 and 27, which hold the serial number, firmware
        // revision and model.
        words(20, "SERIAL0123456789ABCD", 20);
        words(46, "FW1.2.3 ", 8);
        words(54, "DISK MODEL X1                           ", 40);
        return 0u;
    };
    // The record is 20 + 40 + 8 = 68 bytes: serial, model, then firmware, which is not the order
    // of the source data. It has no terminator, so it is compared by length.
    uint8_t record[68] = {};
    EXPECT_EQ(ITUtils::getAtaIdentifyStrings(kKind, kCtrl, 3, 7, record), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record), 68),
              "SERIAL0123456789ABCDDISK MODEL X1                           FW1.2.3 ");
    EXPECT_EQ(sent()[0].data[12], 0xA1);
}

TEST_F(ITUtilsIdentity, PageEightyThreeAndWorldWideNames)
{
    std::vector<uint8_t> page;
    // page is captured by reference, so it can be filled in below. The word at byte 60 of the
    // frame returns how many bytes were really sent.
    scsi = [&page](uint8_t* frame, uint8_t* data) {
        std::memcpy(data, page.data(), std::min<size_t>(page.size(), 255));
        uint32_t length = static_cast<uint32_t>(std::min<size_t>(page.size(), 255));
        std::memcpy(frame + 60, &length, 4);
        return 0u;
    };
    // A designation descriptor: a 4-byte head with the type in its second byte and the body length
    // in its fourth, then the body.
    auto descriptor = [](uint8_t type, std::vector<uint8_t> body) {
        std::vector<uint8_t> d = {0x03, type, 0, static_cast<uint8_t>(body.size())};
        d.insert(d.end(), body.begin(), body.end());
        return d;
    };
    auto pageOf = [](std::vector<std::vector<uint8_t>> descriptors) {
        std::vector<uint8_t> p = {0, 0x83, 0, 0};
        for (auto& d : descriptors)
            p.insert(p.end(), d.begin(), d.end());
        // The page length leaves out the 4-byte page head. The three descriptors below take 8 + 28
        // + 20 bytes, so it is 56.
        p[3] = static_cast<uint8_t>(p.size() - 4);
        return p;
    };
    std::string name = "naa.5000C500A1B2C3D4";
    std::vector<uint8_t> nameString(name.begin(), name.end());
    // Name strings are padded with zeros: 20 characters are filled up to 24, and the padding must
    // not reach the printed name.
    nameString.resize(24, 0);
    std::vector<uint8_t> naa(16);
    for (int i = 0; i < 16; ++i)
        naa[i] = static_cast<uint8_t>(0x60 + i);
    // The first descriptor is of neither wanted type and has to be stepped over by its length. The
    // other two serve different interfaces, so both answers come from one page.
    page = pageOf({descriptor(0x01, {1, 2, 3, 4}), descriptor(0x08, nameString), descriptor(0x03, naa)});

    _ZR_PD_INFO pd{};
    pd.deviceId = 5;
    pd.intfTypeEx = 2;
    char wwn[512] = {};
    EXPECT_EQ(ITUtils::getWWN(&hba, wwn, 0, pd), 0);
    // Interface 2 takes the type 8 name string and drops its "naa." prefix.
    EXPECT_STREQ(wwn, "5000C500A1B2C3D4");
    const HbaRequest r = sent()[0];
    EXPECT_EQ(cdbOf(r), (std::vector<uint8_t>{0x12, 0x01, 0x83, 0x00, 0x80, 0x00}));
    EXPECT_EQ(r.data[2], 0);
    EXPECT_EQ(r.data[8], 0);
    // The CDB asks for 128 bytes, but the frame carries room for 255: 64 + 255 = 319.
    EXPECT_EQ(r.cmd.dataSize, 319u);

    pd.intfTypeEx = 5;
    std::memset(wwn, 0, sizeof wwn);
    EXPECT_EQ(ITUtils::getWWN(&hba, wwn, 0, pd), 0);
    // Interface 5 takes the type 3 descriptor, whose 16 bytes print as 32 hex digits.
    EXPECT_STREQ(wwn, "606162636465666768696A6B6C6D6E6F");

    // SATA: the page is read, the name comes from the stored page.
    pd.intfTypeEx = 3;
    for (int i = 0; i < 8; ++i)
        pd.vpdPage83[8 + i] = static_cast<uint8_t>(0xA0 + i);
    std::memset(wwn, 0, sizeof wwn);
    EXPECT_EQ(ITUtils::getWWN(&hba, wwn, 0, pd), 0);
    EXPECT_STREQ(wwn, "A0A1A2A3A4A5A6A7");
    // The read must succeed even though its data is not used for SATA: on failure its status is
    // returned and no name is written.
    scsi = [](uint8_t*, uint8_t*) { return 0x820Cu; };
    std::memset(wwn, 0, sizeof wwn);
    EXPECT_EQ(ITUtils::getWWN(&hba, wwn, 0, pd), 0x820C);
    EXPECT_STREQ(wwn, "");
}

// Lengths that run past the 128 bytes read stop the walk there.
TEST_F(ITUtilsIdentity, WorldWideNameWalkStaysInThePage)
{
    scsi = [](uint8_t* frame, uint8_t* data) {
        std::memset(data, 0, 255);
        // The page claims 250 bytes and its one descriptor 240, while only 128 bytes were asked
        // for.
        data[3] = 250;
        data[4 + 1] = 0x08;
        data[4 + 3] = 240;
        std::memset(data + 8, 'A', 247);
        uint32_t length = 255;
        std::memcpy(frame + 60, &length, 4);
        return 0u;
    };
    _ZR_PD_INFO pd{};
    pd.intfTypeEx = 2;
    char wwn[512] = {};
    EXPECT_EQ(ITUtils::getWWN(&hba, wwn, 0, pd), 0);
    // The body starts at byte 8, so 120 characters lie within the 128, and the first four are
    // dropped as the prefix: 116 remain.
    EXPECT_EQ(std::strlen(wwn), 128u - 12);
    // Another family sends nothing and answers 0.
    HlItCtrlId other(kCtrl, 0, 0, 0, 0, 1, 1);
    HlItController raidLike(&other);
    requests().clear();
    uint8_t out[128] = {1};
    EXPECT_EQ(ITUtils::getVPDPage83(&raidLike, 1, out, 0), 0);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(out[0], 1);
}

TEST_F(ITUtilsIdentity, NvmeIdentifyFrame)
{
    answer() = [](LibCommand& cmd) {
        // The Identify data lies behind 228 bytes of frame, hence the request size of 228 + 4096 =
        // 4324.
        std::memset(static_cast<uint8_t*>(cmd.data) + 228, 0x4E, 4096);
        return 0u;
    };
    std::vector<uint8_t> out(4096);
    EXPECT_EQ(ITUtils::getNVMEIdentify(kKind, kCtrl, 0x33, out.data()), 0);
    const HbaRequest r = sent()[0];
    EXPECT_EQ(r.cmd.cmdType, 6);
    EXPECT_EQ(r.cmd.cmd, 4);
    EXPECT_EQ(r.cmd.dataSize, 4324u);
    EXPECT_EQ(r.data[0], 0x33);
    EXPECT_EQ(r.data[2], 2);
    EXPECT_EQ(r.data[6], 180);
    EXPECT_EQ(r.data[8], 64);
    // The NVMe command starts at byte 10: opcode 0x06 is Identify, and the 1 at its byte 40,
    // command dword 10, selects the controller structure.
    EXPECT_EQ(r.data[10], 0x06);
    EXPECT_EQ(r.data[10 + 40], 1);
    EXPECT_EQ(r.data[138], 0x32);
    EXPECT_EQ(r.data[140], 0);
    EXPECT_EQ(HbaRequest::word(r.data, 224), 4096u);
    // The last byte shows that the whole 4096 were copied.
    EXPECT_EQ(out[4095], 0x4E);
    answer() = [](LibCommand&) { return 0x4046u; };
    out[0] = 0;
    EXPECT_EQ(ITUtils::getNVMEIdentify(kKind, kCtrl, 0x33, out.data()), 0x4046);
    EXPECT_EQ(out[0], 0);
}

// REPORT LUNS, then INQUIRY of each LUN until a disk answers.
class ITUtilsLuns : public ITUtilsIdentity {
protected:
    std::vector<uint8_t> luns;
    // Peripheral device type by LUN. A LUN that is not listed answers 0, a disk.
    std::map<uint8_t, uint8_t> types;
    std::set<uint8_t> failing;
    // When not 0, this replaces the true list length in the REPORT LUNS answer, while the entries
    // sent stay those of luns.
    uint32_t claimed = 0;

    void SetUp() override
    {
        ITUtilsIdentity::SetUp();
        scsi = [this](uint8_t* frame, uint8_t* data) -> uint32_t {
            uint32_t room = 0;
            // Read before anything is written, because the same word later returns the transferred
            // length.
            std::memcpy(&room, frame + 60, 4);
            if (frame[12] == 0xA0) {
                uint32_t length = claimed ? claimed : static_cast<uint32_t>(8 * luns.size());
                // The list length is big-endian and leaves out the 8-byte list head.
                data[0] = static_cast<uint8_t>(length >> 24);
                data[1] = static_cast<uint8_t>(length >> 16);
                data[2] = static_cast<uint8_t>(length >> 8);
                data[3] = static_cast<uint8_t>(length);
                size_t i = 0;
                // Entries take 8 bytes with the LUN in the second one, and an entry is sent only
                // if all of it fits in the room given.
                for (; i < luns.size() && 8 + 8 * i + 8 <= room; ++i)
                    data[8 + 8 * i + 1] = luns[i];
                // A short answer: its length comes back in the frame.
                uint32_t returned = static_cast<uint32_t>(std::min<size_t>(room, 8 + 8 * i));
                std::memcpy(frame + 60, &returned, 4);
                return 0;
            }
            if (failing.count(frame[3]))
                return 0x8017;
            data[0] = types.count(frame[3]) ? types[frame[3]] : 0;
            return 0;
        };
    }
    uint8_t search(int* status)
    {
        // A value no script uses, so that a LUN left untouched can be told from one that was
        // found.
        uint8_t lun = 0xEE;
        *status = ITUtils::GetPDLunInfo(kKind, kCtrl, 2, 9, &lun);
        return lun;
    }
};

TEST_F(ITUtilsLuns, FirstDiskLunIsTaken)
{
    luns = {0, 1};
    // LUN 0 is an enclosure services device, 0x0D, so the search must go on to the disk at LUN 1.
    types = {{0, 0x0D}, {1, 0x00}};
    int status = 0;
    EXPECT_EQ(search(&status), 1);
    EXPECT_EQ(status, 0);
    const std::vector<HbaRequest> s = sent();
    // The first request has room for the head and one entry, 16 bytes. Its answer states the real
    // length, 2 * 8, and the second request asks for 8 + 16 = 24.
    EXPECT_EQ(cdbOf(s[0]), (std::vector<uint8_t>{0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0}));
    EXPECT_EQ(s[0].cmd.dataSize, 80u);
    EXPECT_EQ(s[0].data[8], 6);
    EXPECT_EQ(cdbOf(s[1]), (std::vector<uint8_t>{0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 0, 0}));
    EXPECT_EQ(s[1].data[8], 10);
    EXPECT_EQ(s[1].cmd.dataSize, 64u + 24);
}

TEST_F(ITUtilsLuns, FortyLunsAreAllAskedFor)
{
    for (uint8_t i = 0; i < 40; ++i)
        luns.push_back(i);
    // LUNs 0 to 38 are tapes, and 39 is left out of the map and so answers as a disk. Reaching it
    // takes the full list, 8 + 40 * 8 = 328 bytes, a size that no longer fits in one byte.
    for (uint8_t i = 0; i < 39; ++i)
        types[i] = 0x01;
    int status = 0;
    EXPECT_EQ(search(&status), 39);
    EXPECT_EQ(sent()[1].cmd.dataSize, 64u + 328);
}

// A failed INQUIRY is no disk; an empty list leaves the LUN as it was.
TEST_F(ITUtilsLuns, FailedInquiryIsSkippedAndEmptyListKeepsTheLun)
{
    luns = {3, 4};
    failing = {3};
    int status = 0;
    EXPECT_EQ(search(&status), 4);
    EXPECT_EQ(status, 0);
    luns.clear();
    EXPECT_EQ(search(&status), 0xEE);
    EXPECT_EQ(status, 0);
    // With no disk found, the status of the failed INQUIRY comes back. Above, a disk found later
    // turned the result into 0.
    luns = {5};
    failing = {5};
    EXPECT_EQ(search(&status), 0xEE);
    EXPECT_EQ(status, 0x8017);
}

// A device claiming a list of gigabytes is asked for 256 LUNs at most, and
// only the entries it sent are walked.
TEST_F(ITUtilsLuns, ClaimedLengthIsBounded)
{
    luns = {7};
    types = {{7, 0x0D}};
    // Adding the 8-byte head to this length wraps to 0 in 32 bits, so the bound has to hold for
    // the sum as well.
    claimed = 0xFFFFFFF8;
    int status = 0;
    EXPECT_EQ(search(&status), 0xEE);
    // 256 entries and the head take 2056 bytes, behind the 64 of the frame.
    EXPECT_EQ(sent()[1].cmd.dataSize, 64u + 256 * 8 + 8);
    // 257 INQUIRYs at most: one per entry of the bounded list.
    EXPECT_LE(sent().size(), 2u + 256);
}

}  // namespace
