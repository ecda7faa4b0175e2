// Identity reads: the SATA identity strings, the OEM platform checks, the
// bridge version's status, and the DPM and error-counter requests.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "MfiRig.h"
#include "mfi/OemIdentity.h"

namespace {

constexpr uint16_t kDrive = 2;

// Puts text into an ATA string field, the two bytes of each word swapped.
void putAta(uint8_t* at, size_t width, const std::string& text)
{
    std::string padded = text + std::string(width - text.size(), ' ');
    for (size_t i = 0; i < width; i += 2) {
        at[i] = static_cast<uint8_t>(padded[i + 1]);
        at[i + 1] = static_cast<uint8_t>(padded[i]);
    }
}

using PageScript = std::function<uint32_t(const uint8_t* cdb, uint8_t* data)>;

void answerScsi(MfiRig& rig, PageScript script)
{
    rig.onPassThru([script](uint8_t command, uint8_t* record, uint32_t) -> uint32_t {
        if (command != HL_PASSTHRU_SCSI)
            return 2;
        return script(record + offsetof(HlScsiRecord, cdb), record + sizeof(HlScsiRecord));
    });
}

TEST(PdDiag, SataIdentityInReadingOrder)
{
    MfiRig rig;
    rig.drive(kDrive).intfType = 0x30;
    answerScsi(rig, [](const uint8_t*, uint8_t* data) {
        putAta(data + 20, 20, "SERIAL42");
        putAta(data + 54, 40, "ZS960 MODEL");
        putAta(data + 46, 8, "FW01");
        return 0u;
    });
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    uint8_t out[68];
    uint8_t length = 0;
    ASSERT_EQ(pd.getSATAPDRevision(out, &length), 0);
    EXPECT_EQ(length, 68);
    EXPECT_EQ(std::string(out, out + 20), "SERIAL42" + std::string(12, ' '));
    EXPECT_EQ(std::string(out + 20, out + 31), "ZS960 MODEL");
    EXPECT_EQ(std::string(out + 60, out + 68), "FW01    ");
}

TEST(PdDiag, OemDriveChecks)
{
    const OemIdentity& oem = kOemIdentity;
    // A directly attached SATA drive by its model number.
    {
        MfiRig rig;
        rig.drive(kDrive).intfType = 0x30;
        answerScsi(rig, [&](const uint8_t*, uint8_t* data) {
            putAta(data + 54, 40, std::string(34, 'M') + oem.driveName);
            putAta(data + 74, 8, "FRU12345");
            return 0u;
        });
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        uint8_t isOem = 7;
        uint8_t fru[12] = {};
        ASSERT_EQ(pd.checkifVESTRAdrive(&isOem, fru), 0);
        EXPECT_EQ(isOem, 1);
        EXPECT_EQ(std::string(fru, fru + 8), "FRU12345");
    }
    // A SAS drive by its vendor, and one that matches nothing.
    for (bool match : {true, false}) {
        MfiRig rig;
        rig.drive(kDrive).intfType = 0x20;
        answerScsi(rig, [&](const uint8_t* cdb, uint8_t* data) {
            EXPECT_EQ(cdb[0], 0x12);
            std::memcpy(data + 8, match ? oem.driveVendors[1] : "OTHERVND", 8);
            std::memcpy(data + 114, "FIELD-UNIT-1", 12);
            return 0u;
        });
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        uint8_t isOem = 7;
        uint8_t fru[12] = {'-', '-'};
        ASSERT_EQ(pd.checkifVESTRAdrive(&isOem, fru), 0);
        EXPECT_EQ(isOem, match ? 1 : 0);
        EXPECT_EQ(std::string(fru, fru + 2), match ? "FI" : "--");
    }
}

TEST(PdDiag, EnclosureSerialIsBoundedByItsArea)
{
    MfiRig rig;
    rig.drive(252, 252);
    answerScsi(rig, [](const uint8_t* cdb, uint8_t* data) {
        if (cdb[1] == 0) {
            std::memcpy(data + 8, "ZEPH    VirtualSES      ", 24);
        } else if (cdb[2] == 0x00) {
            const uint8_t list[] = {0, 0, 0, 2, 0x00, 0x80};
            std::memcpy(data, list, sizeof list);
        } else {
            // The page claims 200 characters; the request returns 28 bytes.
            data[1] = 0x80;
            data[3] = 200;
            std::memset(data + 4, 'S', 252);
        }
        return 0u;
    });
    PdDataMfi enclosure(rig.controller(), new PdIdMfi(255, 255, 252, 252));
    uint8_t isOem = 7;
    uint8_t a[kEnclosureSerialSize + 8];
    std::memset(a, 'x', sizeof a);
    uint8_t b3[3], b[8], b6[6];
    uint32_t w = 9;
    ASSERT_EQ(enclosure.checkifVESTRAEnclosure(&isOem, a, b3, b, b6, &w), 0);
    EXPECT_EQ(isOem, 0);
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a)), std::string(24, 'S'));
    EXPECT_EQ(a[kEnclosureSerialSize], 'x');
}

TEST(PdDiag, OemEnclosureIdentityPages)
{
    const OemIdentity& oem = kOemIdentity;
    MfiRig rig;
    rig.drive(252, 252);
    answerScsi(rig, [&](const uint8_t* cdb, uint8_t* data) {
        if (cdb[1] == 0) {
            std::memset(data + 8, ' ', 24);
            std::memcpy(data + 8, oem.enclosureVendor, 3);
            std::memcpy(data + 16, oem.enclosureModels[1], 7);
            std::memcpy(data + 36, "ABCDEFGH", 8);
        } else if (cdb[2] == 0x01) {
            for (int i = 0; i < 32; ++i)
                data[i] = static_cast<uint8_t>(i);
        } else if (cdb[2] == 0xC3) {
            const uint8_t word[] = {0x78, 0x56, 0x34, 0x12};
            std::memcpy(data + 8, word, 4);
        }
        return 0u;
    });
    PdDataMfi enclosure(rig.controller(), new PdIdMfi(255, 255, 252, 252));
    uint8_t isOem = 0;
    uint8_t a[kEnclosureSerialSize] = {};
    uint8_t b3[3], b[8], b6[6];
    uint32_t w = 0;
    ASSERT_EQ(enclosure.checkifVESTRAEnclosure(&isOem, a, b3, b, b6, &w), 0);
    EXPECT_EQ(isOem, 1);
    EXPECT_EQ(std::string(a, a + 8), "ABCDEFGH");
    EXPECT_EQ(b3[0], 5);
    EXPECT_EQ(b[0], 8);
    EXPECT_EQ(b6[5], 31);
    EXPECT_EQ(w, 0x12345678u);
}

TEST(PdDiag, BridgeVersionStatusStaysAFailure)
{
    struct Case {
        uint32_t library;
        int result;
    };
    for (const Case& k : {Case{0, 0}, Case{0x2D, 0x2D}, Case{0x8100, 0xFF}, Case{0x12D, 0x2D}}) {
        MfiRig rig;
        answerScsi(rig, [&](const uint8_t*, uint8_t* data) {
            if (k.library == 0)
                std::memset(data, 'v', 158);
            return k.library;
        });
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        uint8_t page[158];
        std::memset(page, 0xEE, sizeof page);
        EXPECT_EQ(pd.getSasSataBridgeVersion(page, 40), k.result);
        // Cleared before the request, so a failure shows no stale bytes.
        if (k.result != 0) {
            EXPECT_EQ(page[0], 0);
        }
    }
}

TEST(PdDiag, DpmReadsNameTheDriveAndTheirType)
{
    MfiRig rig;
    rig.drive(kDrive);
    rig.onDcmd(0x0A020000, [](const DcmdCall& r, uint8_t* buffer) {
        std::memset(buffer, 0x44, r.length);
        return 0u;
    });
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    uint8_t summary[256] = {};
    ASSERT_EQ(pd.getDpmDataSum(4, summary), 0);
    std::vector<uint8_t> lct(3 * 80);
    ASSERT_EQ(pd.getDpmDataLCT(lct.data(), 3), 0);
    std::vector<uint8_t> histogram(800);
    ASSERT_EQ(pd.getDpmHistDataSum(histogram.data()), 0);
    std::vector<DcmdCall> sent = rig.dcmds(0x0A020000);
    ASSERT_EQ(sent.size(), 3u);
    const uint32_t types[] = {4, 2, 3};
    const uint32_t lengths[] = {256, 240, 800};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i].mboxWord(0), 0x01020002u);
        EXPECT_EQ(sent[i].mboxWord(1), types[i]);
        EXPECT_EQ(sent[i].mboxWord(2), 1u);
        EXPECT_EQ(sent[i].length, lengths[i]);
    }
    EXPECT_EQ(summary[255], 0x44);

    rig.failDcmd(0x0A020000, 0x2D);
    std::memset(summary, 0x11, sizeof summary);
    EXPECT_EQ(pd.getDpmDataSum(4, summary), 0x2D);
    EXPECT_EQ(summary[0], 0x11);
}

TEST(PdDiag, ErrorStatisticsByDriveAndBySlot)
{
    MfiRig rig;
    rig.drive(kDrive, 252, 6);
    rig.onDcmd(0x02020200, [](const DcmdCall& r, uint8_t* buffer) {
        const uint8_t* mbox = r.mbox;
        if (mbox[0] == 1)
            return 0u;
        EXPECT_EQ(r.length, 516u);
        uint16_t counter = mbox[1] == 1 ? 11 : 22;
        uint16_t index = static_cast<uint16_t>(mbox[2] | mbox[3] << 8);
        std::memcpy(buffer + 4 + 2 * index, &counter, 2);
        return 0u;
    });
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    int drive = 0, slot = 0;
    ASSERT_EQ(pd.getPdErrorStats(&drive, &slot), 0);
    EXPECT_EQ(drive, 11);
    EXPECT_EQ(slot, 22);
    std::vector<DcmdCall> sent = rig.dcmds(0x02020200);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].mboxWord(0), 0x00020100u);
    EXPECT_EQ(sent[1].mboxWord(0), 0x00060200u);
    EXPECT_EQ(sent[1].mboxWord(1), 252u);

    ASSERT_EQ(pd.resetPdErrorStats(2), 0);
    ASSERT_EQ(pd.resetPdErrorStats(1), 0);
    EXPECT_EQ(pd.resetPdErrorStats(3), 0);
    sent = rig.dcmds(0x02020200);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2].mboxWord(0), 0x00060201u);
    EXPECT_EQ(sent[2].length, 0u);
    EXPECT_EQ(sent[3].mboxWord(0), 0x00020101u);
}

TEST(PdDiag, ErrorStatisticsOfADeviceIdPastTheRecord)
{
    MfiRig rig;
    rig.drive(300, 252, 1);
    rig.onDcmd(0x02020200, [](const DcmdCall&, uint8_t* buffer) {
        std::memset(buffer, 1, 516);
        return 0u;
    });
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, 300, 0xFFFF));
    int drive = -5, slot = 0;
    ASSERT_EQ(pd.getPdErrorStats(&drive, &slot), 0);
    EXPECT_EQ(drive, -5);
    EXPECT_EQ(slot, 0x0101);
}

struct WwnCase {
    const char* name;
    uint8_t intf;
    std::vector<uint8_t> page;
    const char* wwn;
};

TEST(PdDiag, WorldWideNameFromTheDesignators)
{
    std::vector<uint8_t> sas = {0x00, 0x83, 0x00, 40,   0x01, 0x03, 0x00, 0x08, 0x50, 0x00,
                                0xC5, 0x00, 0x11, 0x22, 0x33, 0x44, 0x03, 0x08, 0x00, 24};
    for (char c : std::string("naa.5000C50011223344"))
        sas.push_back(static_cast<uint8_t>(c));
    sas.resize(sas.size() + 4, 0);
    const WwnCase cases[] = {
        {"SAS name string", 2, sas, "5000C50011223344"},
        {"NVMe NAA",
         5,
         {0x00, 0x83, 0x00, 12, 0x01, 0x03, 0x00, 0x08, 0x60, 0x01, 0xAB, 0xCD, 0x00, 0x00, 0x00, 0x01},
         "6001ABCD00000001"},
        {"SATA designator",
         3,
         {0x00, 0x83, 0x00, 12, 0x01, 0x03, 0x00, 0x08, 0x50, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07},
         "5001020304050607"},
        // A name designator too short to hold its prefix is skipped.
        {"short name string", 2, {0x00, 0x83, 0x00, 7, 0x03, 0x08, 0x00, 0x03, 'n', 'a', 'a'}, ""},
        // A descriptor that claims to run past the page ends the walk.
        {"oversized descriptor", 5, {0x00, 0x83, 0x00, 0xFF, 0x01, 0x03, 0x00, 0xF0, 0x60, 0x01}, ""},
        {"other interface", 1, {0x00, 0x83, 0x00, 12, 0x01, 0x03, 0x00, 0x08, 0x50}, ""},
    };
    for (const WwnCase& k : cases) {
        SCOPED_TRACE(k.name);
        MfiRig rig;
        _ZR_PD_INFO& info = rig.drive(kDrive);
        info.intfTypeEx = k.intf;
        std::vector<uint8_t> page = k.page;
        page.resize(128, 0);
        std::memcpy(info.vpdPage83, page.data(), 64);
        std::memcpy(info.vpdPage83Ext, page.data() + 64, 64);
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        char wwn[512] = {};
        pd.getPdWwn(wwn, sizeof wwn);
        EXPECT_EQ(std::string(wwn), k.wwn);
    }
}

}  // namespace
