// A virtual drive's allowed-operation and in-progress tests, its sector
// reads, the partition scan over the simulated sector images, and the mirror
// information's two reads.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "mfi/VdDataMfi.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrConfig.h"
#include "tests/mfi/ScriptedFirmware.h"
#include "tests/mfi/SimRaid.h"

namespace {

// A virtual drive of 1000 blocks whose firmware answers come from two members, info and word. The
// handlers read them at each request, so a test changes the next answer by assigning to them.
class VdOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        info.properties.ldRef.targetId = 4;
        info.parameters.state = 3;
        info.size = 1000;
        fw.handlers[ZR_DCMD_LD_GET_INFO] = [this](const SentDcmd& d, uint8_t* buffer) {
            std::memcpy(buffer, &info, std::min<size_t>(sizeof info, d.length));
            return 0u;
        };
        fw.handlers[ZR_DCMD_LD_GET_ALLOWED_OPS] = [this](const SentDcmd& d, uint8_t* buffer) {
            std::memcpy(buffer, word, std::min<size_t>(sizeof word, d.length));
            return 0u;
        };
    }
    void TearDown() override { RaidManager::releaseAll(); }
    // The extended flag is set in both cases, so the validation flag is the only difference. With
    // validation on, the extended read is what delivers byte 4 of the word, which two of the tests
    // below look at.
    void validate(bool on)
    {
        if (on)
            setFlag(fw.ctrlInfo, zr_ctrl_info::allowedOpsValidation);
        setFlag(fw.ctrlInfo, zr_ctrl_info::extLdAllowedOps);
    }
    void onlyBit(uint8_t byte, uint8_t bit)
    {
        // The other bits are cleared, so a test that looks at the wrong bit gets the wrong answer.
        std::memset(word, 0, sizeof word);
        word[byte] = static_cast<uint8_t>(1u << bit);
    }

    ScriptedFirmware fw;
    ZR_LD_INFO info{};
    uint8_t word[8] = {};
    VdDataMfi vd{fw.controller(), new VdIdMfi(4, 7)};
};

using OutTest = int (VdDataMfi::*)(uint8_t*);
using BoolTest = bool (VdDataMfi::*)();

// A test that reports through a byte and returns a status, with the byte and bit of the word it
// must depend on. Inverted means that a set bit answers no.
struct OutRow {
    const char* name;
    OutTest test;
    uint8_t byte;
    uint8_t bit;
    bool inverted;
    // Without validation: 1, or the bit of the word as last read.
    bool lastRead;
};

// The name is used both as text and as the member pointer, so a failure message cannot name a
// different method from the one called.
#define OUT_ROW(name, byte, bit, inverted, lastRead)           \
    {                                                          \
#name, &VdDataMfi::name, byte, bit, inverted, lastRead \
    }
const OutRow kOutRows[] = {
    OUT_ROW(isVdValidToStartInit, 0, 0, false, false), OUT_ROW(isVdValidToFullFGInit, 3, 0, true, false),
    OUT_ROW(isVdValidToStopInit, 0, 1, false, false),  OUT_ROW(isVdValidToStartCC, 0, 2, false, false),
    OUT_ROW(isVdValidToStopCC, 0, 3, false, false),    OUT_ROW(isVdValidToStartRecon, 0, 4, false, false),
    OUT_ROW(isVdValidToDelete, 0, 5, false, false),    OUT_ROW(isVdValidToMakeSecure, 0, 6, false, false),
    OUT_ROW(validToSuspendCCBGI, 2, 1, false, false),  OUT_ROW(validToSuspendRecon, 2, 3, false, false),
    OUT_ROW(validToResumeCCBGI, 2, 2, false, false),   OUT_ROW(validToResumeRecon, 2, 4, false, false),
    OUT_ROW(isDisassociatedSSC, 3, 1, false, false),   OUT_ROW(canBeAsstdToSSC, 1, 6, false, true),
};

// A test that returns only a bool and has no way to report a status. Each row therefore also fixes
// the answer given without validation and the one given when the read fails.
struct BoolRow {
    const char* name;
    BoolTest test;
    uint8_t byte;
    uint8_t bit;
    bool unvalidated;
    bool failedRead;
};

#define BOOL_ROW(name, byte, bit, unvalidated, failed)          \
    {                                                           \
#name, &VdDataMfi::name, byte, bit, unvalidated, failed \
    }
const BoolRow kBoolRows[] = {
    BOOL_ROW(isJoinMirrorSet, 2, 0, true, true),
    BOOL_ROW(isBreakMirrorSet, 1, 7, true, true),
    BOOL_ROW(isStartSecureEraseAllowed, 2, 5, true, true),
    BOOL_ROW(isStopSecureEraseAllowed, 2, 6, true, false),
    BOOL_ROW(isDisablePIAllowed, 3, 2, false, true),
    BOOL_ROW(isAllowedOpByte3Bit5, 3, 5, true, true),
    BOOL_ROW(isAllowedOpByte3Bit6, 3, 6, true, true),
    BOOL_ROW(isAllowedOpByte8Bit0, 4, 0, true, true),
    BOOL_ROW(isAllowedOpByte8Bit2, 4, 2, true, true),
};

TEST_F(VdOperations, ValidatedTestsReadTheirOwnBit)
{
    validate(true);
    for (const OutRow& row : kOutRows) {
        onlyBit(row.byte, row.bit);
        // 0xAA is neither answer, so a byte left unwritten would be noticed.
        uint8_t out = 0xAA;
        ASSERT_EQ((vd.*row.test)(&out), 0) << row.name;
        EXPECT_EQ(out, row.inverted ? 0 : 1) << row.name;
        // The same test runs again on an empty word. The opposite answer proves that the word is
        // read anew on each call and not kept from the last one.
        std::memset(word, 0, sizeof word);
        ASSERT_EQ((vd.*row.test)(&out), 0) << row.name;
        EXPECT_EQ(out, row.inverted ? 1 : 0) << row.name;
    }
    for (const BoolRow& row : kBoolRows) {
        onlyBit(row.byte, row.bit);
        EXPECT_TRUE((vd.*row.test)()) << row.name;
        std::memset(word, 0, sizeof word);
        EXPECT_FALSE((vd.*row.test)()) << row.name;
    }
}

// Without validation every test allows, but PI cannot be disabled and the
// SSD-cache association answers from a word never read.
TEST_F(VdOperations, UnvalidatedTestsAllowButThreeKeepTheirOwnAnswer)
{
    validate(false);
    // The firmware would now offer all ones, which would make the inverted test answer 0 and the
    // cache association answer 1. Getting the reverse shows that neither looked at it.
    std::memset(word, 0xFF, sizeof word);
    for (const OutRow& row : kOutRows) {
        uint8_t out = 0xAA;
        ASSERT_EQ((vd.*row.test)(&out), 0) << row.name;
        EXPECT_EQ(out, row.lastRead ? 0 : 1) << row.name;
    }
    for (const BoolRow& row : kBoolRows)
        EXPECT_EQ((vd.*row.test)(), row.unvalidated) << row.name;
    EXPECT_TRUE(fw.sent(ZR_DCMD_LD_GET_ALLOWED_OPS).empty());
}

TEST_F(VdOperations, AFailedReadLeavesTheAnswerAndTheStopEraseTestSaysNo)
{
    validate(true);
    fw.refuse(ZR_DCMD_LD_GET_ALLOWED_OPS, 0x0C);
    for (const OutRow& row : kOutRows) {
        uint8_t out = 0xAA;
        // The firmware's status is passed on unchanged and the caller's byte stays as it was.
        EXPECT_EQ((vd.*row.test)(&out), 0x0C) << row.name;
        EXPECT_EQ(out, 0xAA) << row.name;
    }
    // With no status to return, the failed read has to become a yes or no. Stopping an erase is
    // the only row that answers no.
    for (const BoolRow& row : kBoolRows)
        EXPECT_EQ((vd.*row.test)(), row.failedRead) << row.name;
}

// A refused validation query leaves the drive unvalidated for the stop-erase
// test, which allows.
TEST_F(VdOperations, ARefusedValidationQueryAllowsStoppingAnErase)
{
    fw.refuse(ZR_DCMD_CTRL_GET_INFO, 0x0C);
    EXPECT_TRUE(vd.isStopSecureEraseAllowed());
    uint8_t out = 0xAA;
    // The refusal that the bool test above turns into a yes is returned as a status by the tests
    // with an out parameter.
    EXPECT_EQ(vd.isVdValidToStartInit(&out), 0x0C);
    EXPECT_EQ(out, 0xAA);
}

TEST_F(VdOperations, AnOperationRunningOrPausedIsInProgress)
{
    using ProgressTest = int (VdDataMfi::*)(uint8_t*);
    struct Row {
        const char* name;
        ProgressTest test;
        uint8_t bit;
    };
    const Row rows[] = {{"FGI", &VdDataMfi::isFGIInProgress, 0x04},
                        {"CC", &VdDataMfi::isCCInProgress, 0x01},
                        {"BGI", &VdDataMfi::isBGIInProgress, 0x02},
                        {"ERASE", &VdDataMfi::isERASEInProgress, 0x10},
                        {"Recon", &VdDataMfi::isReconInProgress, 0x08}};
    uint8_t active = 0;
    uint8_t paused = 0;
    // Captures by reference, so the values assigned in the loop below are in effect at the next
    // request.
    fw.handlers[ZR_DCMD_LD_GET_PROGRESS] = [&](const SentDcmd&, uint8_t* buffer) {
        buffer[offsetof(ZR_LD_PROGRESS, active)] = active;
        buffer[offsetof(ZR_LD_PROGRESS, paused)] = paused;
        return 0u;
    };
    for (const Row& row : rows) {
        uint8_t out = 0xAA;
        active = row.bit;
        paused = 0;
        ASSERT_EQ((vd.*row.test)(&out), 0) << row.name;
        EXPECT_EQ(out, 1) << row.name;
        active = 0;
        // A paused operation is still unfinished, so the paused bit alone must count as in
        // progress.
        paused = row.bit;
        ASSERT_EQ((vd.*row.test)(&out), 0) << row.name;
        EXPECT_EQ(out, 1) << row.name << " paused";
        // Now every bit except the operation's own is set, in both bytes: for the consistency
        // check, bit 0x01 leaves 0xFE. A test that accepted any activity would fail here.
        paused = static_cast<uint8_t>(~row.bit);
        active = static_cast<uint8_t>(~row.bit);
        ASSERT_EQ((vd.*row.test)(&out), 0) << row.name;
        EXPECT_EQ(out, 0) << row.name << " other bits";
    }
    fw.refuse(ZR_DCMD_LD_GET_PROGRESS, 0x0C);
    uint8_t out = 0xAA;
    EXPECT_EQ(vd.isCCInProgress(&out), 0x0C);
    EXPECT_EQ(out, 0xAA);
}

// Picks the SCSI pass-through calls out of everything captured, so that the information requests
// the drive also makes do not disturb the counts.
std::vector<CapturedCall> scsiCalls()
{
    std::vector<CapturedCall> scsi;
    for (const CapturedCall& call : CaptureDp::calls())
        if (call.cmd.cmdType == HL_PASSTHRU_CMD_TYPE && call.cmd.cmd == HL_PASSTHRU_SCSI)
            scsi.push_back(call);
    return scsi;
}

// The last block can be read; the block at the drive's size cannot, and
// nothing is sent for it.
TEST_F(VdOperations, SectorsAreReadInsideTheDriveOnly)
{
    uint8_t block[512];
    // The drive holds blocks 0 to 999. Starting at 1000 is already outside, and two blocks from
    // 999 would end at 1001; one block from 999 ends exactly at the limit.
    EXPECT_EQ(vd.readVdSectors(block, 1000, 1), -1);
    EXPECT_EQ(vd.readVdSectors(block, 999, 2), -1);
    EXPECT_TRUE(scsiCalls().empty());
    ASSERT_EQ(vd.readVdSectors(block, 999, 1), 0);
    std::vector<CapturedCall> scsi = scsiCalls();
    ASSERT_EQ(scsi.size(), 1u);
    const auto* record = reinterpret_cast<const HlScsiRecord*>(scsi[0].data.data());
    // The request addresses the virtual drive by its target id, not a physical drive.
    EXPECT_EQ(record->isPhysical, 0);
    EXPECT_EQ(record->targetId, 4);
    EXPECT_EQ(record->cdbLength, 10);
    // A READ(10) command: opcode 0x28, the block address big-endian in bytes 2 to 5, where 999 is
    // 0x03E7, and a count of one block in bytes 7 and 8.
    const uint8_t read10[10] = {0x28, 0, 0, 0, 0x03, 0xE7, 0, 0, 1, 0};
    EXPECT_EQ(std::memcmp(record->cdb, read10, sizeof read10), 0);
    EXPECT_EQ(record->dataLength, 512u);
}

TEST_F(VdOperations, MirrorInformationIsReadWholeOrRefused)
{
    // The section counts the firmware reports and the length expected of the second request, where
    // 0 means that no second request may follow.
    struct Case {
        uint16_t arrays, lds, spares;
        uint32_t second;
    };
    // With LDs: the sections and the header; without, at most one spare is
    // the first answer itself; more spares add to the first answer's size.
    const Case cases[] = {
        {2, 1, 1, 2 * 288 + 256 + 40 + 32}, {1, 0, 1, 0}, {1, 0, 3, 288 + 256 + 3 * 40 + 872}};
    for (const Case& c : cases) {
        // The request counts below are per case, so what the previous case sent must be gone.
        fw.log.clear();
        fw.handlers[ZR_DCMD_LD_MIRROR_GET_INFO] = [&](const SentDcmd& d, uint8_t* buffer) {
            ZR_CONFIG_DATA h{};
            h.arrayCount = c.arrays;
            h.arraySize = 288;
            h.logDrvCount = c.lds;
            h.logDrvSize = 256;
            h.sparesCount = c.spares;
            h.sparesSize = 40;
            // The same header answers both requests, cut to the length asked for.
            std::memcpy(buffer, &h, std::min<size_t>(sizeof h, d.length));
            return 0u;
        };
        uint8_t* record = nullptr;
        ASSERT_EQ(vd.getMirrorSetInfo(&record), 0);
        std::vector<SentDcmd> sent = fw.sent(ZR_DCMD_LD_MIRROR_GET_INFO);
        ASSERT_EQ(sent.size(), c.second ? 2u : 1u);
        EXPECT_EQ(sent[0].length, 872u);
        EXPECT_EQ(sent[0].mbox[0], 4u | 7u << 16);
        if (c.second) {
            EXPECT_EQ(sent[1].length, c.second);
        }
        // On success the caller owns the record and releases it as an array.
        delete[] record;
    }
    fw.log.clear();
    fw.handlers[ZR_DCMD_LD_MIRROR_GET_INFO] = [](const SentDcmd&, uint8_t* buffer) {
        ZR_CONFIG_DATA h{};
        // The arrays alone would take 65535 * 65535 = 4294836225 bytes, only just below what 32
        // bits can hold. The call must refuse such a size after the first answer, without a second
        // request and without handing out a record.
        h.arrayCount = 0xFFFF;
        h.arraySize = 0xFFFF;
        h.logDrvCount = 1;
        std::memcpy(buffer, &h, sizeof h);
        return 0u;
    };
    uint8_t* record = nullptr;
    EXPECT_EQ(vd.getMirrorSetInfo(&record), -1);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(fw.sent(ZR_DCMD_LD_MIRROR_GET_INFO).size(), 1u);
}

// A sector image, the block size of the drives beneath it, and the two expected answers: 1 for
// yes, 0 for no, -1 for unknown.
struct ImageCase {
    const char* name;
    const char* image;
    uint64_t blockSize;
    int partitions;
    int os;
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class VdPartitions : public testing::TestWithParam<ImageCase> {};

// The boot flag and the user flag from the simulated sector images: an MBR
// partition of type 0x07 from LBA 2048, the same marked bootable, and a
// protective MBR whose GPT holds only an EFI system partition.
TEST_P(VdPartitions, AreFoundInTheSectorImage)
{
    const ImageCase& c = GetParam();
    SimRaid sim([&](nlohmann::json& controller) {
        // The edit runs on the JSON before the simulation starts. Virtual drive 1 gets the image,
        // and the drives with ids 3 and 4 behind it get the block size of the case.
        vdEntry(controller, 1)["image"] = c.image;
        for (auto& drive : controller["drives"])
            if (drive["deviceId"] == 3 || drive["deviceId"] == 4)
                drive["blockSize"] = c.blockSize;
        // Its array of those drives counts in their blocks, as the first
        // read measures it.
        for (auto& array : controller["arrays"])
            if (array["ref"] == 1) {
                // Sizes kept from the fixture would be counted in the old blocks, so both entries
                // are removed and measured again.
                array.erase("blockSize");
                array.erase("sizeBlocks");
            }
    });
    ASSERT_EQ(sim.status, 0);
    VirtualDisk* vd = sim.vd(1);
    ASSERT_NE(vd, nullptr);
    EXPECT_EQ(vd->hasPartitions(), c.partitions);
    // The three operating system queries must agree, down to the -1 for an unreadable layout. The
    // manager's answer covers all virtual drives, so no other drive may change it.
    EXPECT_EQ(vd->hasOs(), c.os);
    EXPECT_EQ(vd->isOsPresent(), c.os);
    EXPECT_EQ(sim.manager->isAnyVDhasOS(), c.os);
}

// The first answer follows the boot flag, not the mere presence of a partition: the unmarked MBR
// partition gives 0 there and 1 for the system, while the EFI partition alone gives 1 and 0. The
// GPT case is repeated with 4096-byte sectors because its header sits in sector 1, whose byte
// offset depends on the sector size.
const ImageCase kImages[] = {
    {"Blank", "blank", 512, 0, 0},
    {"MbrNtfs", "mbr", 512, 0, 1},
    {"MbrBootable", "mbr-boot", 512, 1, 1},
    {"GptEfiOnly", "gpt-efi", 512, 1, 0},
    {"GptEfiOnlyFourK", "gpt-efi", 4096, 1, 0},
    // A sector larger than the scan's buffer, or no whole number of 512
    // bytes, leaves the answer unknown.
    {"EightKSectors", "mbr", 8192, -1, -1},
    {"OddSectors", "mbr", 520, -1, -1},
};
INSTANTIATE_TEST_SUITE_P(Cases, VdPartitions, testing::ValuesIn(kImages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
