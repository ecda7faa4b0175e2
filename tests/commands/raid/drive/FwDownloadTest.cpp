#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/raid/drive/DrvOrEncFWDwnldCp.h"
#include "records/hostlink/HlRecords.h"
#include "tests/mfi/RecordingController.h"

namespace {

constexpr size_t kHeader = sizeof(HlScsiRecord);

struct Sent {
    std::vector<uint8_t> cdb;
    std::vector<uint8_t> data;
    uint16_t target;
};

std::vector<Sent> sentOf(const RecordingController& rec)
{
    std::vector<Sent> out;
    for (const PassThruCall& call : rec.passThrus()) {
        HlScsiRecord header;
        std::memcpy(&header, call.record.data(), sizeof header);
        Sent s;
        s.cdb.assign(header.cdb, header.cdb + header.cdbLength);
        s.data.assign(call.record.begin() + kHeader, call.record.end());
        s.target = header.targetId;
        out.push_back(s);
    }
    return out;
}

uint32_t be24(const uint8_t* at) { return uint32_t{at[0]} << 16 | uint32_t{at[1]} << 8 | at[2]; }

std::vector<uint8_t> imageOf(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + 1);
    return bytes;
}

class FwDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        rec.onPassThru([](uint8_t, uint8_t*, uint32_t) { return 0u; });
    }
    RecordingController rec;
    DrvOrEncFWDwnldCp cp;
    std::string error;
};

TEST_F(FwDownload, Mode7SendsChunksAndActivatesSeparately)
{
    cp.setImage(imageOf(70000));
    ASSERT_EQ(cp.Mode7PdFwDownload(rec.controller(), 6, 2, false, &error), 0);
    std::vector<Sent> sent = sentOf(rec);
    ASSERT_EQ(sent.size(), 3u);
    const uint32_t lengths[] = {32768, 32768, 4464};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i].cdb[0], 0x3B);
        EXPECT_EQ(sent[i].cdb[1], 0x07);
        EXPECT_EQ(be24(&sent[i].cdb[3]), 32768u * i);
        EXPECT_EQ(be24(&sent[i].cdb[6]), lengths[i]);
        EXPECT_EQ(sent[i].data.size(), lengths[i]);
        EXPECT_EQ(sent[i].target, 6);
    }

    RecordingController again;
    again.onPassThru([](uint8_t, uint8_t*, uint32_t) { return 0u; });
    ASSERT_EQ(cp.Mode7PdFwDownload(again.controller(), 6, 2, true, &error), 0);
    sent = sentOf(again);
    ASSERT_EQ(sent.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sent[i].cdb[1], 0x0E);
    EXPECT_EQ(sent[3].cdb[1], 0x0F);
    EXPECT_EQ(be24(&sent[3].cdb[6]), 0u);
    EXPECT_TRUE(sent[3].data.empty());
}

// The last chunk goes out whole, padded with zeros to a sector.
TEST_F(FwDownload, SataChunksAreWholeSectors)
{
    std::vector<uint8_t> image = imageOf(70000);
    cp.setImage(image);
    ASSERT_EQ(cp.Mode7PdFwDownload(rec.controller(), 7, INTF_TYPE_SATA, true, &error), 0);
    std::vector<Sent> sent = sentOf(rec);
    ASSERT_EQ(sent.size(), 3u);
    const uint8_t sectors[] = {64, 64, 9};
    const uint8_t at[] = {0, 64, 128};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(sent[i].cdb.size(), 12u);
        EXPECT_EQ(sent[i].cdb[0], 0xA1);
        EXPECT_EQ(sent[i].cdb[3], 0x03);
        EXPECT_EQ(sent[i].cdb[4], sectors[i]);
        EXPECT_EQ(sent[i].cdb[6], at[i]);
        EXPECT_EQ(sent[i].cdb[9], 0x92);
        EXPECT_EQ(sent[i].data.size(), sectors[i] * 512u);
    }
    const std::vector<uint8_t>& last = sent[2].data;
    EXPECT_TRUE(std::equal(image.begin() + 65536, image.end(), last.begin()));
    EXPECT_TRUE(std::all_of(last.begin() + 4464, last.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(FwDownload, Mode5SendsThePaddedImageWithItsLength)
{
    cp.setImage(imageOf(1000));
    cp.setBufferId(3);
    ASSERT_EQ(cp.Mode5PdFwDownload(rec.controller(), 6, 2, &error), 0);
    ASSERT_EQ(cp.Mode5PdFwDownload(rec.controller(), 7, INTF_TYPE_SATA, &error), 0);
    std::vector<Sent> sent = sentOf(rec);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].cdb[1], 0x05);
    EXPECT_EQ(sent[0].cdb[2], 3);
    EXPECT_EQ(be24(&sent[0].cdb[6]), 1000u);
    EXPECT_EQ(sent[0].data.size(), 1024u);
    EXPECT_EQ(sent[1].cdb[3], 0x07);
    EXPECT_EQ(sent[1].cdb[4], 2);
    EXPECT_EQ(sent[1].data.size(), 1024u);
}

TEST_F(FwDownload, ModeESendsNothingToSataAndALargeIdIsRefused)
{
    cp.setImage(imageOf(100));
    EXPECT_EQ(cp.ModeEPdFwDownload(rec.controller(), 7, INTF_TYPE_SATA, &error), -1);
    EXPECT_EQ(error, "ModeE PD FW Flash is not supported on SATA Drives.");
    error.clear();
    // Device 300 would reach device 44 through the 8-bit target.
    EXPECT_EQ(cp.Mode5PdFwDownload(rec.controller(), 300, 2, &error), -1);
    EXPECT_NE(error.find("300"), std::string::npos);
    EXPECT_TRUE(rec.passThrus().empty());
    // An empty image in mode E is one command of length 0.
    cp.setImage({});
    EXPECT_EQ(cp.ModeEPdFwDownload(rec.controller(), 6, 2, &error), 0);
    ASSERT_EQ(sentOf(rec).size(), 1u);
    EXPECT_EQ(be24(&sentOf(rec)[0].cdb[6]), 0u);
}

TEST(FwDownloadRules, CommandCountsAndLimits)
{
    EXPECT_EQ(DrvOrEncFWDwnldCp::commandCount(1000, 32768, 7, false), 1u);
    EXPECT_EQ(DrvOrEncFWDwnldCp::commandCount(1000, 32768, 7, true), 2u);
    EXPECT_EQ(DrvOrEncFWDwnldCp::commandCount(70000, 32768, 7, false), 3u);
    EXPECT_EQ(DrvOrEncFWDwnldCp::commandCount(70000, 32768, 5, true), 1u);
    EXPECT_EQ(DrvOrEncFWDwnldCp::imageLimitError(8355840, 32768, 7, false), "");
    EXPECT_NE(DrvOrEncFWDwnldCp::imageLimitError(8355841, 32768, 7, false), "");
    EXPECT_NE(DrvOrEncFWDwnldCp::imageLimitError(1u << 24, 1u << 20, 7, false), "");
    EXPECT_NE(DrvOrEncFWDwnldCp::imageLimitError(1u << 24, 0, 5, false), "");
    EXPECT_EQ(DrvOrEncFWDwnldCp::imageLimitError((1u << 24) - 1, 0, 5, false), "");
    EXPECT_NE(DrvOrEncFWDwnldCp::imageLimitError(1000, 256 * 512, 7, true), "");
    EXPECT_EQ(DrvOrEncFWDwnldCp::imageLimitError(1000, 255 * 512, 7, true), "");
    EXPECT_NE(DrvOrEncFWDwnldCp::imageLimitError(1u << 25, 0, 5, true), "");
}

TEST(FwDownloadRules, DeprecatedPathsByTheirFirstDot)
{
    EXPECT_TRUE(DrvOrEncFWDwnldCp::isDeprecatedPath("/tmp/fw.dlp"));
    EXPECT_TRUE(DrvOrEncFWDwnldCp::isDeprecatedPath("/tmp/fw.DLP"));
    EXPECT_FALSE(DrvOrEncFWDwnldCp::isDeprecatedPath("/tmp/fw.Dlp"));
    EXPECT_FALSE(DrvOrEncFWDwnldCp::isDeprecatedPath("./fw.dlp"));
    EXPECT_FALSE(DrvOrEncFWDwnldCp::isDeprecatedPath("fw"));
    EXPECT_FALSE(DrvOrEncFWDwnldCp::isDeprecatedPath("a.dl"));
    EXPECT_TRUE(DrvOrEncFWDwnldCp::isDeprecatedPath("a.dlpx"));
}

TEST(FwDownloadRules, MapBits)
{
    ZR_FW_DOWNLOAD_PARAMS record{};
    EXPECT_TRUE(DrvOrEncFWDwnldCp::markInMap(record.map, 9));
    EXPECT_TRUE(DrvOrEncFWDwnldCp::markInMap(record.map, 10));
    EXPECT_TRUE(DrvOrEncFWDwnldCp::markInMap(record.map, 2057));
    EXPECT_TRUE(DrvOrEncFWDwnldCp::markInMap(record.map, 8191));
    EXPECT_FALSE(DrvOrEncFWDwnldCp::markInMap(record.map, 8192));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    EXPECT_EQ(bytes[9], 0x06);
    EXPECT_EQ(bytes[265], 0x02);
    EXPECT_EQ(bytes[1031], 0x80);
}

}  // namespace
