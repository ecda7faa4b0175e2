// The pass-through requests: their frames, the library records the provider
// builds from them, and the copy back of the answer.
#include <gtest/gtest.h>

#include <cstring>

#include "CaptureDp.h"
#include "records/hostlink/HlRecords.h"
#include "transport/DcdbMfiDpParams.h"
#include "transport/NvmeMfiDpParams.h"
#include "transport/SMPMfiDpParams.h"
#include "transport/StpMfiDpParams.h"

namespace {

TEST(PassThru, InquiryRecord)
{
    CaptureController c;
    const uint8_t cdb[6] = {0x12, 0, 0, 1, 0, 0};
    uint8_t data[256];
    DcdbMfiDpParams p(4, 5, 0, sizeof cdb, cdb, sizeof data, data, 2, 0, nullptr, 0, 0);
    ASSERT_EQ(c.controller.execute(&p), 0);
    const CapturedCall& call = CaptureDp::calls().at(0);
    EXPECT_EQ(call.cmd.cmdType, 6);
    EXPECT_EQ(call.cmd.cmd, 0);
    ASSERT_EQ(call.cmd.dataSize, 320u);
    EXPECT_EQ(u16At(call.cmd.cmdFields, 0), 5);
    EXPECT_EQ(u16At(call.data.data(), 0), 5);
    EXPECT_EQ(call.data[2], 1);
    EXPECT_EQ(call.data[4], 2);
    EXPECT_EQ(call.data[11], 6);
    EXPECT_EQ(std::memcmp(call.data.data() + 12, cdb, sizeof cdb), 0);
    EXPECT_EQ(u32At(call.data, 60), 256u);

    const uint8_t* f = p.getFrame()->bytes();
    EXPECT_EQ(f[0], 4);
    EXPECT_EQ(f[4], 5);
    EXPECT_EQ(f[6], 6);
    EXPECT_EQ(u16At(f, 16), 0x17);
    EXPECT_EQ(u16At(f, 18), 30);
    EXPECT_EQ(f[32], 0x12);
    EXPECT_EQ(u64At(f, 48), reinterpret_cast<uintptr_t>(data));
}

TEST(PassThru, LongCdbIsCutToSixteenBytes)
{
    CaptureController c;
    uint8_t cdb[20];
    for (int i = 0; i < 20; ++i)
        cdb[i] = static_cast<uint8_t>(i + 1);
    DcdbMfiDpParams p(3, 1, 0, sizeof cdb, cdb, 0, nullptr, 0, 0, nullptr, 0, 0);
    EXPECT_EQ(p.getCdbLength(), 16);
    ASSERT_EQ(c.controller.execute(&p), 0);
    const CapturedCall& call = CaptureDp::calls().at(0);
    EXPECT_EQ(call.data[2], 0);
    EXPECT_EQ(call.data[11], 16);
    EXPECT_EQ(call.data[12 + 15], 16);
    EXPECT_EQ(call.data[12 + 16], 0);
}

TEST(PassThru, ScsiCopiesBackAtMostTheCallersLengthEvenOnFailure)
{
    CaptureController c;
    CaptureDp::answer() = [](LibCommand& cmd) {
        auto* bytes = static_cast<uint8_t*>(cmd.data);
        std::memset(bytes + 64, 0xEE, cmd.dataSize - 64);
        bytes[10] = 2;
        uint32_t claimed = 4096;
        std::memcpy(bytes + 60, &claimed, sizeof claimed);
        return 0x2Du;
    };
    const uint8_t cdb[6] = {0x03, 0, 0, 0, 18, 0};
    uint8_t data[24];
    std::memset(data, 0, sizeof data);
    DcdbMfiDpParams p(4, 1, 0, sizeof cdb, cdb, 18, data, 2, 0, nullptr, 0, 0);
    EXPECT_EQ(c.controller.execute(&p), 0x2D);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(data[i], 0xEE) << i;
    for (int i = 18; i < 24; ++i)
        EXPECT_EQ(data[i], 0) << i;
}

TEST(PassThru, WriteWithoutBufferIsRefusedWithoutARequest)
{
    CaptureController c;
    const uint8_t cdb[10] = {0x2A};
    DcdbMfiDpParams scsi(4, 1, 0, sizeof cdb, cdb, 512, nullptr, 1, 0, nullptr, 0, 0);
    EXPECT_EQ(c.controller.execute(&scsi), 1);
    uint8_t command[68] = {};
    NvmeMfiDpParams nvme(9, 3, sizeof command, command, 512, nullptr, 3, 0, 0, 0, 0, 0);
    EXPECT_EQ(c.controller.execute(&nvme), 1);
    EXPECT_TRUE(CaptureDp::calls().empty());
}

TEST(PassThru, SmartReadOverStp)
{
    CaptureController c;
    uint8_t fis[20] = {0x27, 0x80, 0xB0, 0xD0};
    uint8_t answerFis[20] = {};
    uint8_t data[512];
    CaptureDp::answer() = [](LibCommand& cmd) {
        std::memset(static_cast<uint8_t*>(cmd.data) + 60, 0x5A, 512);
        return 0u;
    };
    StpMfiDpParams p(8, 7, 0, fis, sizeof fis, answerFis, sizeof data, data, 2, 17, 0, nullptr, 0, 0);
    ASSERT_EQ(c.controller.execute(&p), 0);
    const CapturedCall& call = CaptureDp::calls().at(0);
    EXPECT_EQ(call.cmd.cmd, 2);
    ASSERT_EQ(call.cmd.dataSize, 574u);
    EXPECT_EQ(call.data[0], 7);
    EXPECT_EQ(call.data[1], 2);
    EXPECT_EQ(u32At(call.data, 4), 17u);
    EXPECT_EQ(call.data[8], 0x27);
    EXPECT_EQ(u32At(call.data, 32), 20u);
    EXPECT_EQ(u32At(call.data, 36), 512u);
    EXPECT_EQ(data[0], 0x5A);
    EXPECT_EQ(data[511], 0x5A);

    const uint8_t* f = p.getFrame()->bytes();
    EXPECT_EQ(f[0], 8);
    EXPECT_EQ(f[7], 2);
    EXPECT_EQ(f[24], 0x27);
    EXPECT_EQ(u32At(f, 44), 17u);
    EXPECT_EQ(u32At(f, 56), 20u);
}

TEST(PassThru, SmpPhyIdentifier)
{
    struct Case {
        uint8_t phy;
        uint8_t valid;
        uint8_t recordPhy;
        uint8_t frameByte;
    };
    for (const Case& k : {Case{3, 0, 0xFF, 0}, Case{3, 1, 3, 7}}) {
        CaptureController c;
        uint8_t request[8] = {0x40, 0x00};
        uint8_t response[64];
        SMPMfiDpParams p(7, 0x500605B000000001ull, 3, request, response, sizeof request, sizeof response, 0,
                         64, 0, 0, 0, k.phy, k.valid);
        ASSERT_EQ(c.controller.execute(&p), 0);
        const CapturedCall& call = CaptureDp::calls().at(0);
        EXPECT_EQ(call.cmd.cmd, 5);
        ASSERT_EQ(call.cmd.dataSize, 64u + 8 + 26);
        EXPECT_EQ(u64At(call.data.data(), 0), 0x500605B000000001ull);
        EXPECT_EQ(call.data[10], 3);
        EXPECT_EQ(call.data[12], k.recordPhy);
        EXPECT_EQ(u32At(call.data, 16), 64u);
        EXPECT_EQ(u32At(call.data, 20), 8u);
        EXPECT_EQ(call.data[24 + 64], 0x40);
        EXPECT_EQ(p.getFrame()->bytes()[4], k.frameByte);
        EXPECT_EQ(p.getTimeout(), 180);
    }
}

TEST(PassThru, NvmeIdentifyRecord)
{
    CaptureController c;
    uint8_t command[212] = {1, 64, 0, 48};
    for (int i = 0; i < 64; ++i)
        command[4 + i] = static_cast<uint8_t>(0x80 + i);
    uint8_t data[4096];
    NvmeMfiDpParams p(9, 0x123, sizeof command, command, sizeof data, data, 2, 0x32, 0, 0, 0, 0);
    ASSERT_EQ(c.controller.execute(&p), 0);
    const CapturedCall& call = CaptureDp::calls().at(0);
    EXPECT_EQ(call.cmd.cmd, 4);
    ASSERT_EQ(call.cmd.dataSize, 4324u);
    // The device id keeps all 16 bits.
    EXPECT_EQ(u16At(call.cmd.cmdFields, 0), 0x123);
    EXPECT_EQ(u16At(call.data.data(), 0), 0x123);
    EXPECT_EQ(call.data[2], 2);
    EXPECT_EQ(u16At(call.data.data(), 8), 64);
    EXPECT_EQ(std::memcmp(call.data.data() + 10, command + 4, 64), 0);
    EXPECT_EQ(u16At(call.data.data(), 138), 0x32);
    EXPECT_EQ(u32At(call.data, 224), 4096u);

    const uint8_t* f = p.getFrame()->bytes();
    EXPECT_EQ(f[0], 9);
    EXPECT_EQ(u16At(f, 4), 0x123);
    EXPECT_EQ(u16At(f, 16), 0x16);
    EXPECT_EQ(u32At(f, 20), 0x32u);
    EXPECT_EQ(u32At(f, 36), 212u);
}

TEST(PassThru, StpFailureLeavesTheCallersBuffer)
{
    CaptureController c;
    CaptureDp::answer() = [](LibCommand& cmd) {
        std::memset(static_cast<uint8_t*>(cmd.data) + 40, 0x77, cmd.dataSize - 40);
        return 0x0Cu;
    };
    uint8_t fis[5] = {0x27};
    uint8_t data[16] = {};
    StpMfiDpParams p(8, 1, 0, fis, sizeof fis, nullptr, sizeof data, data, 2, 0, 0, nullptr, 0, 0);
    EXPECT_EQ(c.controller.execute(&p), 0x0C);
    EXPECT_EQ(data[0], 0);
}

}  // namespace
