// Sizes the controller answers bound nothing beyond what it can hold: an
// image is no larger than the controller's flash, an NVDATA image lies in
// its firmware, and the option-ROM area is walked once per command, over
// at most its first 2 MiB, whatever the walk finds.
#include <string>

#include "HbaFlashFixture.h"
#include "hba/library/HlImages.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrCtrlInfo.h"

namespace {

using nlohmann::json;

std::string hexOf(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

class HbaAnswerBounds : public HbaFlashTest {
protected:
    void start(const json& extra)
    {
        useTopology(topologyOf({hbaController(extra)}));
        ASSERT_EQ(init(), 0u);
    }
    // Request 1/44's length step alone.
    uint32_t lengthOf(uint8_t type, uint32_t* length)
    {
        LibCommand c = libControllerCommand(HL_CTRL_CMD_TYPE, 44, kFirst, nullptr, 0);
        c.cmdFields[8] = type;
        uint32_t status = ProcessLibCommandIT(&c);
        *length = c.dataSize;
        return status;
    }
    // Its data step with a buffer of the caller's size.
    uint32_t dataOf(uint8_t type, uint32_t size)
    {
        Bytes buffer(size);
        LibCommand c = libControllerCommand(HL_CTRL_CMD_TYPE, 44, kFirst, buffer.data(), size);
        c.cmdFields[8] = type;
        return ProcessLibCommandIT(&c);
    }
    uint32_t ctrlInfo()
    {
        ZR_CTRL_INFO info{};
        return send(HL_CTRL_CMD_TYPE, HL_GET_CTRL_INFO, kFirst, &info, sizeof info);
    }
};

struct FlashCase {
    const char* name;
    json firmware;
    uint32_t status;
};

class HbaImageBeyondTheFlash : public HbaAnswerBounds, public ::testing::WithParamInterface<FlashCase> {};

TEST_P(HbaImageBeyondTheFlash, IsRefusedInBothSteps)
{
    const FlashCase& c = GetParam();
    start({{"firmware", c.firmware}});
    uint32_t length = 0xEE;
    EXPECT_EQ(lengthOf(MPI_FW_IMAGE_OPTION_ROM, &length), c.status);
    clearTrace();
    EXPECT_EQ(dataOf(MPI_FW_IMAGE_OPTION_ROM, 0x10000), c.status);
    if (c.status == HL_SUCCESS) {
        EXPECT_EQ(length, 0x200000u);
        return;
    }
    EXPECT_EQ(length, 0u);
    // Only sizes were asked; no piece of the image.
    EXPECT_EQ(traced("func=0x12"), traced("func=0x12 image=2 offset=0x0 size=0x0") +
                                       traced("func=0x12 image=10 offset=0x0 size=0x0"));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, HbaImageBeyondTheFlash,
    ::testing::Values(
        // An option-ROM area of nearly 4 GiB on a flash of 16 MiB.
        FlashCase{"BeyondTheFlash", {{"optionRomSize", "0xF0000000"}}, HL_ERR_INCORRECT_DATA_SIZE},
        // 24 MiB on a flash that says it holds 16.
        FlashCase{"BeyondASmallerFlash",
                  {{"optionRomSize", "0x1800000"}, {"flashSize", "0x1000000"}},
                  HL_ERR_INCORRECT_DATA_SIZE},
        // A flash that claims more than any flash holds bounds nothing.
        FlashCase{"BeyondTheLargestFlash",
                  {{"optionRomSize", "0x4000000"}, {"flashSize", "0xF0000000"}},
                  HL_ERR_INCORRECT_DATA_SIZE},
        FlashCase{"WithinTheFlash", {{"optionRomSize", "0x200000"}}, HL_SUCCESS}),
    [](const ::testing::TestParamInfo<FlashCase>& info) { return std::string(info.param.name); });

TEST_F(HbaAnswerBounds, AnNvdataImageReachingPastItsFirmwareIsRefused)
{
    start(json::object());
    Bytes firmware = upload(MPI_FW_IMAGE_FIRMWARE);
    ASSERT_FALSE(firmware.empty());
    uint32_t at = extended(firmware, FW_EXT_IMAGE_NVDATA);
    uint32_t length = 0;
    ASSERT_EQ(lengthOf(MPI_FW_IMAGE_NVDATA, &length), 0u);
    ASSERT_EQ(length, 0x100u);
    // The NVDATA header claims 4 GiB less one.
    set<uint32_t>(firmware, at + offsetof(FwExtImageHeader, imageSize), 0xFFFFFFFF);
    useTopology(topologyOf({hbaController({{"flash", {{"firmware", hexOf(firmware)}}}})}));
    length = 0xEE;
    EXPECT_EQ(lengthOf(MPI_FW_IMAGE_NVDATA, &length), HL_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(dataOf(MPI_FW_IMAGE_NVDATA, 0x100), HL_ERR_INCORRECT_DATA_SIZE);
}

TEST_F(HbaAnswerBounds, TheOptionRomAreaIsWalkedOncePerCommandWhateverItFinds)
{
    struct Case {
        const char* name;
        json controller;
        json faults;
    };
    const Case cases[] = {
        // Nothing but erased bytes: no version to keep.
        {"no image", {{"firmware", {{"bios", ""}, {"optionRomSize", "0x20000"}}}}, json::array()},
        // Every upload of the area refused: the walk fails.
        {"refused", json::object(),
         json::array({{{"request", "mpi"}, {"function", 0x12}, {"iocStatus", 4}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json topology = topologyOf({hbaController(c.controller)});
        topology["faults"] = c.faults;
        useTopology(topology);
        ASSERT_EQ(init(), 0u);
        size_t walks = traced("func=0x12 image=2 offset=0x0 size=0x0");
        for (int read = 0; read < 3; ++read) {
            // Nothing kept of the walk either: the next read would walk anew.
            HlReadCacheDrop();
            ctrlInfo();
        }
        walks = traced("func=0x12 image=2 offset=0x0 size=0x0");
        EXPECT_LE(walks, 1u);
        close();
    }
}

}  // namespace
