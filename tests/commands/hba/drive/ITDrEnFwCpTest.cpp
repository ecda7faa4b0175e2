// The HBA microcode transfers over a scripted library: the CDBs by mode and
// interface, the chunks an image goes in, the preparation request and its
// refusals, a step the device refuses, the SCSI status names, the field
// limits, and the option checks in their order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/hba/drive/ITDrEnFwCp.h"
#include "grammar/Tokens.h"
#include "records/mfi/ZrPdInfo.h"
#include "tests/commands/hba/HbaCommandScript.h"

namespace {

using Bytes = std::vector<uint8_t>;

class HbaMicrocode : public HbaCommandScript {
protected:
    void SetUp() override
    {
        HbaCommandScript::SetUp();
        char here[PATH_MAX];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        oldDir = here;
        std::string pattern = (std::filesystem::temp_directory_path() / "arcadm-mc-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        cp.setCtrlType(kKind);
    }
    void TearDown() override
    {
        if (!oldDir.empty())
            (void)!chdir(oldDir.c_str());
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        HbaCommandScript::TearDown();
    }

    static std::string image(const std::string& name, size_t size)
    {
        std::ofstream out(name, std::ios::binary);
        for (size_t i = 0; i < size; ++i)
            out.put(static_cast<char>(i * 7 + 3));
        return name;
    }
    static std::vector<HbaRequest> passThroughs()
    {
        std::vector<HbaRequest> out;
        for (const HbaRequest& r : sent())
            if (r.cmd.cmdType == HL_PASSTHRU_CMD_TYPE && r.cmd.cmd == HL_PASSTHRU_SCSI)
                out.push_back(r);
        return out;
    }
    static Bytes cdbOf(const HbaRequest& r)
    {
        uint8_t length = r.data[offsetof(HlScsiRecord, cdbLength)];
        auto at = r.data.begin() + offsetof(HlScsiRecord, cdb);
        return Bytes(at, at + length);
    }
    static uint32_t dataLengthOf(const HbaRequest& r)
    {
        return HbaRequest::word(r.data, offsetof(HlScsiRecord, dataLength));
    }
    PdFwDownloadInfo measured(uint32_t size)
    {
        PdFwDownloadInfo info{};
        info.measured = 1;
        info.imageSize = size;
        return info;
    }

    std::string oldDir;
    std::string dir;
    ITDrEnFwCp cp;
};

TEST_F(HbaMicrocode, CdbsByModeAndInterface)
{
    std::string file = image("mc.bin", 1000);
    struct Case {
        const char* name;
        uint8_t mode;
        uint8_t intf;
        bool force;
        Bytes cdb;
        uint32_t dataLength;
    } cases[] = {
        {"mode 5 SAS",
         5,
         INTF_TYPE_SAS,
         false,
         {0x3B, 0x05, 0, 0, 0, 0, 0x00, 0x03, 0xE8, 0, 0, 0, 0, 0, 0, 0},
         1024},
        {"mode 5 NVMe",
         5,
         INTF_TYPE_NVME,
         false,
         {0x3B, 0x05, 0, 0, 0, 0, 0x00, 0x03, 0xE8, 0, 0, 0, 0, 0, 0, 0},
         1024},
        {"mode 5 SATA",
         5,
         INTF_TYPE_SATA,
         false,
         {0xA1, 0x0A, 0x06, 0x07, 2, 0, 0, 0, 0xA0, 0x92, 0, 0},
         1024},
        {"mode 7 SAS", 7, INTF_TYPE_SAS, false, {0x3B, 0x07, 0, 0, 0, 0, 0x00, 0x03, 0xE8, 0}, 1000},
        {"mode 7 forced", 7, INTF_TYPE_SAS, true, {0x3B, 0x0E, 0, 0, 0, 0, 0x00, 0x03, 0xE8, 0}, 1000},
        // The tail goes as whole blocks.
        {"mode 7 SATA",
         7,
         INTF_TYPE_SATA,
         true,
         {0xA1, 0x0A, 0xC6, 0x03, 2, 0, 0, 0, 0xA0, 0x92, 0, 0},
         1024},
    };
    for (const Case& c : cases) {
        requests().clear();
        cp.setForceActivate(c.force);
        EXPECT_EQ(cp.DoPDFirmwareDownload(9, kCtrl, c.intf, c.mode, file, measured(1000)), 0) << c.name;
        std::vector<HbaRequest> sentNow = passThroughs();
        ASSERT_EQ(sentNow.size(), 1u) << c.name;
        EXPECT_EQ(cdbOf(sentNow[0]), c.cdb) << c.name;
        EXPECT_EQ(dataLengthOf(sentNow[0]), c.dataLength) << c.name;
        EXPECT_EQ(sentNow[0].cmd.dataSize, c.dataLength + 64) << c.name;
        EXPECT_EQ(sentNow[0].deviceField(), 9) << c.name;
        EXPECT_EQ(sentNow[0].data[offsetof(HlScsiRecord, direction)], HL_DIR_WRITE) << c.name;
        EXPECT_EQ(sentNow[0].data[offsetof(HlScsiRecord, isPhysical)], 1) << c.name;
    }
    cp.setBufferId(2);
    requests().clear();
    EXPECT_EQ(cp.ModeEPdFwdownLoad(9, kCtrl, INTF_TYPE_SAS, file, measured(1000)), 0);
    EXPECT_EQ(cp.ModeFPdFwdownLoad(9, kCtrl, INTF_TYPE_SAS), 0);
    std::vector<HbaRequest> ef = passThroughs();
    ASSERT_EQ(ef.size(), 2u);
    EXPECT_EQ(cdbOf(ef[0]), (Bytes{0x3B, 0x0E, 2, 0, 0, 0, 0x00, 0x03, 0xE8, 0}));
    EXPECT_EQ(cdbOf(ef[1]), (Bytes{0x3B, 0x0F, 2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dataLengthOf(ef[1]), 0u);
    EXPECT_EQ(ef[1].cmd.dataSize, 96u);
}

TEST_F(HbaMicrocode, ChunksOfAnImage)
{
    struct Case {
        const char* name;
        size_t size;
        uint8_t mode;
        uint8_t intf;
        // (offset, WRITE BUFFER length or block count, data length) per request.
        std::vector<std::vector<uint32_t>> steps;
    } cases[] = {
        {"70000 bytes in mode 7",
         70000,
         7,
         INTF_TYPE_SAS,
         {{0, 32768, 32768}, {32768, 32768, 32768}, {65536, 4464, 4464}}},
        {"an exact multiple", 65536, 7, INTF_TYPE_SAS, {{0, 32768, 32768}, {32768, 32768, 32768}}},
        {"70000 bytes in mode 5", 70000, 5, INTF_TYPE_SAS, {{0, 70000, 70144}}},
        {"1 byte in mode 5", 1, 5, INTF_TYPE_SAS, {{0, 1, 512}}},
        {"70000 bytes to SATA in mode 7",
         70000,
         7,
         INTF_TYPE_SATA,
         {{0, 64, 32768}, {64, 64, 32768}, {128, 9, 4608}}},
    };
    for (const Case& c : cases) {
        requests().clear();
        std::string file = image("img.bin", c.size);
        EXPECT_EQ(
            cp.DoPDFirmwareDownload(4, kCtrl, c.intf, c.mode, file, measured(static_cast<uint32_t>(c.size))),
            0)
            << c.name;
        std::vector<HbaRequest> steps = passThroughs();
        ASSERT_EQ(steps.size(), c.steps.size()) << c.name;
        for (size_t i = 0; i < steps.size(); ++i) {
            Bytes cdb = cdbOf(steps[i]);
            bool sata = cdb[0] == 0xA1;
            uint32_t offset = sata ? (cdb[6] | cdb[7] << 8) : (cdb[3] << 16 | cdb[4] << 8 | cdb[5]);
            uint32_t length = sata ? (cdb[4] | cdb[5] << 8) : (cdb[6] << 16 | cdb[7] << 8 | cdb[8]);
            EXPECT_EQ((std::vector<uint32_t>{offset, length, dataLengthOf(steps[i])}), c.steps[i])
                << c.name << " step " << i;
        }
    }
    // chunksize=64: 65536-byte chunks.
    requests().clear();
    cp.setChunkSize(64 * 1024);
    std::string file = image("big.bin", 70000);
    EXPECT_EQ(cp.DoPDFirmwareDownload(4, kCtrl, INTF_TYPE_SAS, 7, file, measured(70000)), 0);
    EXPECT_EQ(passThroughs().size(), 2u);
}

TEST_F(HbaMicrocode, Preparation)
{
    PdFwDownloadInfo info{};
    info.timeout = 9;
    EXPECT_EQ(cp.PrepareForPDFirmwareDownload(kKind, kCtrl, 6, 7, &info, "missing.bin"), -2);
    image("empty.bin", 0);
    EXPECT_EQ(cp.PrepareForPDFirmwareDownload(kKind, kCtrl, 6, 7, &info, "empty.bin"), -3);
    EXPECT_TRUE(sent().empty());
    std::filesystem::create_directory("folder");
    EXPECT_LT(cp.PrepareForPDFirmwareDownload(kKind, kCtrl, 6, 7, &info, "folder"), -1);
    EXPECT_TRUE(sent().empty());

    EXPECT_EQ(cp.PrepareForPDFirmwareDownload(kKind, kCtrl, 6, 7, &info, image("mc.bin", 70000)), 0);
    EXPECT_EQ(info.imageSize, 70000u);
    EXPECT_EQ(info.measured, 1);
    EXPECT_EQ(info.timeout, 0);
    ASSERT_EQ(sent().size(), 1u);
    const HbaRequest r = sent()[0];
    EXPECT_EQ(r.cmd.cmdType, HL_PASSTHRU_CMD_TYPE);
    EXPECT_EQ(r.cmd.cmd, HL_PASSTHRU_DCMD);
    EXPECT_EQ(r.cmd.ctrlId, kCtrl);
    EXPECT_EQ(r.cmd.dataSize, 36u);
    EXPECT_EQ(HbaRequest::word(r.data, 0), 1032u);
    EXPECT_EQ(r.opcode(), 0x01130200u);
    EXPECT_EQ(r.direction(), 1);
    EXPECT_EQ(HbaRequest::word(r.data, 16), 6u);
    EXPECT_EQ(r.buffer.size(), 1032u);

    // Mode F opens no file; the library's code comes back.
    requests().clear();
    answer() = [](LibCommand&) { return 0x820Cu; };
    EXPECT_EQ(cp.PrepareForPDFirmwareDownload(kKind, kCtrl, 6, ITDrEnFwCp::kModeF, &info, ""), 0x820C);
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(HbaMicrocode, RefusedStepEndsTheTransfer)
{
    std::string file = image("mc.bin", 70000);
    int passes = 0;
    auto refuseSecond = [&passes](uint8_t status, uint32_t code) {
        return [&passes, status, code](LibCommand& c) -> uint32_t {
            if (c.cmd == HL_PASSTHRU_SCSI && ++passes == 2) {
                static_cast<uint8_t*>(c.data)[offsetof(HlScsiRecord, scsiStatus)] = status;
                return code;
            }
            return 0;
        };
    };
    answer() = refuseSecond(2, 0);
    EXPECT_EQ(cp.DoPDFirmwareDownload(4, kCtrl, INTF_TYPE_SAS, 7, file, measured(70000)), 2);
    EXPECT_EQ(passThroughs().size(), 2u);
    // The library's own code wins over the status byte.
    requests().clear();
    passes = 0;
    answer() = refuseSecond(2, 0x404C);
    EXPECT_EQ(cp.ModeEPdFwdownLoad(4, kCtrl, INTF_TYPE_SAS, file, measured(70000)), 0x404C);
    EXPECT_EQ(passThroughs().size(), 2u);
    requests().clear();
    passes = 0;
    answer() = refuseSecond(0x18, 0);
    EXPECT_EQ(cp.DoPDFirmwareDownload(4, kCtrl, INTF_TYPE_SATA, 7, file, measured(70000)), 0x18);
}

// The image is read whole before its first piece goes: a file cut while it
// goes out changes nothing sent, and the command's image is read once for
// every target.
TEST_F(HbaMicrocode, TheImageIsReadWholeBeforeItsFirstPiece)
{
    std::string file = image("mc.bin", 70000);
    answer() = [&file](LibCommand&) -> uint32_t {
        std::filesystem::resize_file(file, 0);
        return 0;
    };
    EXPECT_EQ(cp.ModeEPdFwdownLoad(4, kCtrl, INTF_TYPE_SAS, file, measured(70000)), 0);
    EXPECT_EQ(passThroughs().size(), 3u);
    EXPECT_EQ(cp.ModeEPdFwdownLoad(4, kCtrl, INTF_TYPE_SAS, "missing.bin", measured(1)), -1);

    answer() = [](LibCommand&) -> uint32_t { return 0; };
    image(file, 70000);
    cp.loadImage(file);
    std::filesystem::remove(file);
    requests().clear();
    PdFwDownloadInfo info{};
    EXPECT_EQ(cp.PrepareForPDFirmwareDownload(kKind, kCtrl, 6, 7, &info, file), 0);
    EXPECT_EQ(info.imageSize, 70000u);
    EXPECT_EQ(cp.DoPDFirmwareDownload(4, kCtrl, INTF_TYPE_SAS, 7, file, info), 0);
    ASSERT_EQ(passThroughs().size(), 3u);
    EXPECT_EQ(passThroughs()[2].data[sizeof(HlScsiRecord) + 4463], static_cast<uint8_t>(69999 * 7 + 3));
}

// A file past the bound of input files is refused before the preparation.
TEST_F(HbaMicrocode, AnImageLargerThanTheBoundIsNeverPrepared)
{
    std::filesystem::resize_file(image("big.bin", 1), kInputFileBound + 1);
    PdFwDownloadInfo info{};
    EXPECT_EQ(cp.PrepareForPDFirmwareDownload(kKind, kCtrl, 6, 7, &info, "big.bin"), -1);
    EXPECT_TRUE(sent().empty());
    // Nor sent when measured at another size than it has.
    image("mc.bin", 1000);
    EXPECT_EQ(cp.DoPDFirmwareDownload(4, kCtrl, INTF_TYPE_SAS, 7, "mc.bin", measured(999)), -1);
    EXPECT_TRUE(sent().empty());
}

TEST_F(HbaMicrocode, StatusNamesAndFieldLimits)
{
    EXPECT_EQ(ITDrEnFwCp::scsiStatusName(0x00), "Success");
    EXPECT_EQ(ITDrEnFwCp::scsiStatusName(0x02), "Check condition");
    EXPECT_EQ(ITDrEnFwCp::scsiStatusName(0x14), "Intermediate condition met");
    EXPECT_EQ(ITDrEnFwCp::scsiStatusName(0x30), "ACA active");
    EXPECT_EQ(ITDrEnFwCp::scsiStatusName(0x42), "0x42 (Not Defined)");

    const uint32_t chunk = 32768;
    EXPECT_TRUE(ITDrEnFwCp::fitsTransferFields(0xFFFFFF, chunk, 7, false));
    EXPECT_FALSE(ITDrEnFwCp::fitsTransferFields(0x1000000, chunk, 7, false));
    EXPECT_FALSE(ITDrEnFwCp::fitsTransferFields(0x1000000, 0, 5, false));
    EXPECT_FALSE(ITDrEnFwCp::fitsTransferFields(0x1000000, chunk, ITDrEnFwCp::kModeE, false));
    EXPECT_TRUE(ITDrEnFwCp::fitsTransferFields(0x1000000, chunk, ITDrEnFwCp::kModeF, false));
    EXPECT_TRUE(ITDrEnFwCp::fitsTransferFields(0xFFFF * 512, 0, 5, true));
    EXPECT_FALSE(ITDrEnFwCp::fitsTransferFields(0xFFFF * 512 + 1, 0, 5, true));
    // Mode 7 on SATA: the last chunk's block offset in 16 bits.
    EXPECT_TRUE(ITDrEnFwCp::fitsTransferFields(0x10000 * 512, chunk, 7, true));
    EXPECT_FALSE(ITDrEnFwCp::fitsTransferFields(0x10000 * 512 + 1, chunk, 7, true));

    // Nothing goes out for an image past the fields.
    std::string file = image("mc.bin", 10);
    EXPECT_EQ(cp.DoPDFirmwareDownload(4, kCtrl, INTF_TYPE_SAS, 5, file, measured(0x1000000)), -1);
    EXPECT_TRUE(passThroughs().empty());
}

TEST_F(HbaMicrocode, OptionRefusalsInOrder)
{
    struct Option {
        int key;
        std::string value;
    };
    struct Case {
        std::vector<Option> given;
        const char* text;
        // Requests sent: none, or only the controller information.
        size_t requests;
    } cases[] = {
        {{{cur::TOKEN_STATUS, ""}, {cur::TOKEN_CHUNK_SIZE, "0"}}, "Un-supported command", 0},
        {{{cur::TOKEN_CHUNK_SIZE, "0"}}, "Chunksize given is invalid", 1},
        {{{cur::TOKEN_CHUNK_SIZE, "16384"}, {cur::TOKEN_SOURCE_PATH, "mc.bin"}},
         "Chunksize given is invalid",
         1},
        {{{cur::TOKEN_SOURCE_PATH, ""}}, "source file name is missing", 1},
        {{{cur::TOKEN_MODE, "7"}}, "File option is missing", 1},
        {{{cur::TOKEN_SOURCE_PATH, "mc.bin"}, {cur::TOKEN_DELAY, "30"}, {cur::TOKEN_MODE, "6"}},
         "Unsupported command for IT controller",
         1},
        {{{cur::TOKEN_SOURCE_PATH, "mc.bin"}, {cur::TOKEN_PARALLEL, ""}},
         "Unsupported command for IT controller",
         1},
        {{{cur::TOKEN_SOURCE_PATH, "mc.bin"}, {cur::TOKEN_MODE, "6"}}, "Unsupported mode.", 1},
        {{{cur::TOKEN_SOURCE_PATH, "mc.bin"}, {cur::TOKEN_MODE, ""}}, "Unsupported mode.", 1},
        {{{cur::TOKEN_SOURCE_PATH, "mc.bin"}, {cur::TOKEN_MODE, "5"}, {cur::TOKEN_CHUNK_SIZE, "64"}},
         "Chunksize is not supported for this Mode.",
         1},
        {{{cur::TOKEN_SOURCE_PATH, "mc.bin"}, {cur::TOKEN_MODE, "5"}, {cur::TOKEN_FORCEACTIVATE, ""}},
         "Unsupported mode with forceactivate.",
         1},
    };
    for (const Case& c : cases) {
        requests().clear();
        cmd.getKeyValueList()->clear();
        options.clear();
        for (const Option& o : c.given)
            option(o.key, o.value);
        option(cur::TOKEN_OBJ_SLOT, "0");
        nlohmann::json block = run<ITDrEnFwCp>();
        EXPECT_EQ(result, -1) << c.text;
        EXPECT_EQ(block["Command Status"]["Description"], c.text);
        EXPECT_EQ(sent().size(), c.requests) << c.text;
    }
}

TEST_F(HbaMicrocode, NoDataProviderOnKind16)
{
    id.setFamily(16);
    option(cur::TOKEN_SOURCE_PATH, "mc.bin");
    option(cur::TOKEN_OBJ_SLOT, "0");
    run<ITDrEnFwCp>(kOutputText);
    EXPECT_EQ(result, -1);
    EXPECT_NE(text.find("Failed to get HostLinkIt data provider"), std::string::npos) << text;
    EXPECT_TRUE(sent().empty());
}

}  // namespace
