// The record builders both sides of the wire share: the bytes they put where
// the standards place them, and the readers that take them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "records/RecordBytes.h"
#include "records/mfi/ZrFwDownload.h"
#include "records/scsi/AtaData.h"
#include "records/scsi/ScsiData.h"

namespace {

// Builds command blocks and sense records from known arguments and compares them byte for byte
// with literal arrays, then hands built or hand-filled records to the reader functions and checks
// the values that come back. Each test makes its own records, so the tests share no state and may
// run in any order.
TEST(RecordBuilders, CommandBlocksTravelAsTheStandardsPlaceTheirBytes)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> expected;
    };
    // The values have unequal bytes so that a swapped order shows: the offset 0x010203 travels
    // high byte first as 01 02 03, while the sector offset 0x5678 travels low byte first as 78 56.
    const Case cases[] = {
        {"WRITE BUFFER mode 7: 24-bit offset and length",
         recordBytes(writeBufferCdb(ZR_WB_MODE_OFFSETS_SAVE, 2, 0x010203, 0x040506)),
         {0x3B, 0x07, 0x02, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x00}},
        {"DOWNLOAD MICROCODE: count and LBA low, then the offset in LBA mid and high",
         recordBytes(ataDownloadMicrocodeCdb(0x06, ZR_ATA_DM_OFFSETS, 0x34, 0x12, 0x5678)),
         {0xA1, 0x0A, 0x06, 0x03, 0x34, 0x12, 0x78, 0x56, 0xA0, 0x92, 0x00, 0x00}},
        {"fixed sense data: the key, ten more bytes, ASC and ASCQ",
         recordBytes(scsiFixedSense(0x05, 0x24, 0x01)),
         {0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x24, 0x01, 0, 0, 0, 0}},
        {"descriptor sense data: the key, ASC and ASCQ in a row",
         recordBytes(scsiDescriptorSense(0x02, 0x04, 0x09)),
         {0x72, 0x02, 0x04, 0x09, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, c.expected) << c.what;
}

TEST(RecordBuilders, DownloadMicrocodeReadsBackWhatWasBuilt)
{
    // The sector count arrives as two bytes, low one first: 0xFF and 0x01 read back as 0x01FF, 511
    // sectors.
    const AtaPassThrough12Cdb cdb = ataDownloadMicrocodeCdb(0xC6, ZR_ATA_DM_OFFSETS, 0xFF, 0x01, 0xBEEF);
    EXPECT_EQ(ataDownloadSectors(cdb), 0x01FFu);
    EXPECT_EQ(ataDownloadSectorOffset(cdb), 0xBEEFu);
}

TEST(RecordBuilders, IdentifyTextsReadInOrderWordByWord)
{
    // Identify texts keep the two characters of each 16-bit word swapped, so BA DC FE reads as
    // ABCDEF. The copies leave out the literal's ending null, and the rest of each field stays
    // zero.
    AtaIdentifyData id{};
    const char serial[] = "BADCFE";
    std::copy(serial, serial + 6, id.serialNumber);
    const char model[] = "OMED";
    std::copy(model, model + 4, id.modelNumber);
    const AtaIdentityTexts texts = ataIdentityTexts(id);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(texts.serialNumber), 6), "ABCDEF");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(texts.modelNumber), 4), "MODE");
}

TEST(RecordBuilders, ARecordFromAShortBufferIsZeroPastIt)
{
    // Only the first three bytes count. The 0xFF at index 4 lies within the buffer offset, so a
    // reader that ignored the length would return a nonzero offset.
    const uint8_t given[] = {0x12, 0x01, 0x83, 0x00, 0xFF, 0x00};
    const auto cdb = recordFrom<ScsiBufferCdb>(given, 3);
    EXPECT_EQ(cdb.operationCode, 0x12);
    EXPECT_EQ(cdb.bufferId, 0x83);
    EXPECT_EQ(cdb.bufferOffset.get(), 0u);
    EXPECT_EQ(cdb.length.get(), 0u);
}

}  // namespace
