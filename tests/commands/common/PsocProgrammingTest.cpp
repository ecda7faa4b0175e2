// PSoC programming over a fake bootloader host and a scripted channel: the
// image layouts, the retried start, which application is programmed, the
// verify's fall-back, the line reading of the image source; and once
// through the HBA library against a simulated board.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/common/PSOCHandler.h"
#include "hba/HbaFixture.h"
#include "hba/platform/PsocBootloaderHost.h"
#include "tests/commands/hba/common/HbaScript.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes v in host byte order at offset at, first growing b with zeros when it ends before at + 4.
// The refusal test also uses it to damage single fields of a finished image.
void put32(Bytes& b, size_t at, uint32_t v)
{
    if (b.size() < at + 4)
        b.resize(at + 4, 0);
    std::memcpy(b.data() + at, &v, 4);
}

// Builds an application image as LF-ended lines: the header, then rows numbered from 0, so with
// rows = 2 the second row is ":0000010001AA". The number takes one digit up to 9; beyond ten rows
// the lines would grow. FakeHost keeps row text unchecked.
std::string appText(const std::string& header, int rows)
{
    std::string text = header + "\n";
    for (int i = 0; i < rows; ++i)
        text += ":00000" + std::to_string(i) + "0001AA" + "\n";
    return text;
}

// A "PSOC" file: one application image after a 64-byte header.
Bytes halden(const std::string& app)
{
    Bytes image(64, 0);
    std::memcpy(image.data() + 16, "PSOC", 4);
    put32(image, 8, static_cast<uint32_t>(app.size()));
    put32(image, 12, 64);
    image.insert(image.end(), app.begin(), app.end());
    return image;
}

// A "PBLP" file: two extension blocks, each a 64-byte head and its image.
Bytes brisa(const std::string& app0, const std::string& app1)
{
    Bytes image(128, 0);
    std::memcpy(image.data() + 16, "PBLP", 4);
    uint32_t block1 = 128;
    // Block 2 starts right behind the first image: a 19-byte app0 (5 bytes of header line, 14 of
    // one row) puts it at 128 + 64 + 19 = 211. Unlike the length in a "PSOC" file, a block's
    // length counts its 64-byte head, here 83.
    uint32_t block2 = block1 + 64 + static_cast<uint32_t>(app0.size());
    put32(image, 124, block1);
    image.resize(block1 + 64, 0);
    put32(image, block1 + 8, 64 + static_cast<uint32_t>(app0.size()));
    put32(image, block1 + 12, block2);
    image.insert(image.end(), app0.begin(), app0.end());
    image.resize(block2 + 64, 0);
    put32(image, block2 + 8, 64 + static_cast<uint32_t>(app1.size()));
    image.insert(image.end(), app1.begin(), app1.end());
    return image;
}

// Answers from startFailures, activeApp and verifyResult and records what it is asked. Status,
// activation, verify and end calls are appended to calls in order of arrival; starts are counted
// and rows kept separately, so a run that needs none of those four calls leaves calls empty.
class FakeHost : public PsocBootloaderHost {
public:
    int parseHeader(uint32_t length, const char* line, uint32_t* id, uint8_t* rev, uint32_t* type) override
    {
        if (length < 4)
            return 1;
        *id = static_cast<uint32_t>(std::stoul(std::string(line, 4), nullptr, 16));
        *rev = 1;
        *type = 0;
        return 0;
    }
    void setChecksumType(uint32_t) override {}
    int startBootloadOperation(const PsocComms* comms, uint32_t, uint8_t, uint32_t*, uint8_t*) override
    {
        transfer = comms->maxTransferSize;
        ++starts;
        // The counter is raised before the comparison: with startFailures = 2, calls 1 and 2
        // return 5 and call 3 succeeds.
        if (starts <= startFailures)
            return 5;
        started = true;
        return 0;
    }
    int getApplicationStatus(uint8_t app, uint8_t* valid, uint8_t* active) override
    {
        calls += "status" + std::to_string(app) + " ";
        *valid = 1;
        *active = activeApp == app ? 1 : 0;
        return 0;
    }
    int processDataRow(uint8_t, uint8_t app, uint32_t length, const char* line, PsocRowProgress) override
    {
        rows.push_back(std::to_string(app) + ":" + std::string(line, length));
        return 0;
    }
    int setApplicationStatus(uint8_t app) override
    {
        calls += "active" + std::to_string(app) + " ";
        activeApp = app;
        return 0;
    }
    int verifyApplication() override
    {
        calls += "verify ";
        return verifyResult;
    }
    void endBootloadOperation() override
    {
        calls += "end ";
        started = false;
    }

    int startFailures = 0;
    int starts = 0;
    bool started = false;
    unsigned transfer = 0;
    int activeApp = 0;
    int verifyResult = 0;
    std::string calls;
    std::vector<std::string> rows;
};

class PsocProgramming : public HbaScript {
protected:
    void SetUp() override
    {
        HbaScript::SetUp();
        PSOCHandler::setHostForTests(&fake);
        PSOCHandler::setWaitForTests([this](unsigned seconds) { waited += seconds; });
    }
    void TearDown() override
    {
        // Both hooks refer to this fixture (the wait captures this), so they are removed before
        // the object is destroyed.
        PSOCHandler::setHostForTests(nullptr);
        PSOCHandler::setWaitForTests(nullptr);
        HbaScript::TearDown();
    }
    // The channel operations sent, in order ("0" reserve, "1" release, ...).
    static std::string operations()
    {
        std::string out;
        for (const HbaRequest& r : sent()) {
            // The operation is the 32-bit value at byte 16 of the command fields. Digits are
            // joined without a separator, so "111" means three requests with operation 1.
            uint32_t op = 0;
            std::memcpy(&op, r.cmd.cmdFields + 16, 4);
            EXPECT_EQ(r.cmd.cmdType, 1);
            EXPECT_EQ(r.cmd.cmd, 49);
            EXPECT_EQ(r.cmd.ctrlId, kCtrl);
            out += std::to_string(op);
        }
        return out;
    }
    int program(const Bytes& image)
    {
        return PSOCHandler::PSOCProgramming(kCtrl, image.data(), static_cast<uint32_t>(image.size()));
    }

    FakeHost fake;
    unsigned waited = 0;
};

TEST_F(PsocProgramming, HaldenImageProgramsApplicationZeroAndReleases)
{
    ASSERT_EQ(program(halden(appText("1234", 2))), 0);
    EXPECT_EQ(fake.transfer, 32u);
    EXPECT_EQ(fake.rows, (std::vector<std::string>{"0::0000000001AA", "0::0000010001AA"}));
    // No application status, verify or end; the channel is released.
    EXPECT_EQ(fake.calls, "");
    EXPECT_EQ(operations(), "1");
}

TEST_F(PsocProgramming, StartRetriedWithReleasesAndWaits)
{
    fake.startFailures = 2;
    ASSERT_EQ(program(halden(appText("1234", 1))), 0);
    EXPECT_EQ(fake.starts, 3);
    EXPECT_EQ(waited, 2u);
    // Two releases go with the two failed starts; the third is the one that a successful run sends
    // anyway, as in the test before.
    EXPECT_EQ(operations(), "111");
}

TEST_F(PsocProgramming, TenFailedStartsGiveUp)
{
    fake.startFailures = 10;
    EXPECT_EQ(program(halden(appText("1234", 1))), -1);
    EXPECT_EQ(fake.starts, 10);
    // The tenth failure is waited for as well, although no eleventh start follows.
    EXPECT_EQ(waited, 10u);
    EXPECT_TRUE(fake.rows.empty());
}

TEST_F(PsocProgramming, BrisaProgramsTheInactiveApplication)
{
    fake.activeApp = 0;
    // The blocks hold one row and two rows, so two recorded rows prove that the second block's
    // image went to application 1. Application 0 answers that it is active, which is why the
    // status of application 1 is asked for too.
    ASSERT_EQ(program(brisa(appText("1234", 1), appText("1234", 2))), 0);
    EXPECT_EQ(fake.transfer, 128u);
    EXPECT_EQ(fake.rows, (std::vector<std::string>{"1::0000000001AA", "1::0000010001AA"}));
    EXPECT_EQ(fake.calls, "status0 status1 active1 verify end ");
    EXPECT_FALSE(fake.started);
}

TEST_F(PsocProgramming, BrisaFailedVerifyMakesTheOtherActiveAgain)
{
    fake.activeApp = 1;
    fake.verifyResult = 7;
    EXPECT_EQ(program(brisa(appText("1234", 1), appText("1234", 1))), -1);
    // Application 0 answers that it is inactive and is taken without asking about application 1.
    // After the verify returns 7, application 1 is made active again while the bootloader is still
    // running, before the end.
    EXPECT_EQ(fake.calls, "status0 active0 verify active1 end ");
    EXPECT_EQ(fake.activeApp, 1);
}

TEST_F(PsocProgramming, RefusedBeforeTheBootloader)
{
    // Differing silicon ids, another name, offsets outside the image, none.
    EXPECT_EQ(program(brisa(appText("1234", 1), appText("5678", 1))), -1);
    Bytes other = halden(appText("1234", 1));
    std::memcpy(other.data() + 16, "XXXX", 4);
    EXPECT_EQ(program(other), -1);
    Bytes outside = halden(appText("1234", 1));
    put32(outside, 8, 0x7FFFFFF0);
    EXPECT_EQ(program(outside), -1);
    Bytes brisaOutside = brisa(appText("1234", 1), appText("1234", 1));
    // Adding the 64-byte head to this offset in 32 bits wraps to 0x30, which lies inside the
    // image, so a bounds check that overflows would accept it.
    put32(brisaOutside, 124, 0xFFFFFFF0);
    EXPECT_EQ(program(brisaOutside), -1);
    EXPECT_EQ(PSOCHandler::PSOCProgramming(kCtrl, nullptr, 0), -1);
    EXPECT_EQ(fake.starts, 0);
    EXPECT_TRUE(sent().empty());
}

TEST(PsocImageSource, LinesUpToTheBufferAndTheirEnds)
{
    std::vector<char> line(PSOCHandler::kLineBuffer);
    uint32_t length = 0;
    // Result 1 means that no source is open, 2 that an open source has no further readable line.
    // The source is shared by static functions, so this relies on earlier tests leaving none open.
    EXPECT_EQ(PSOCHandler::CyBtldr_ReadLine(&length, line.data()), 1);
    // 1535 bytes with the LF are read; 1536 end the reading.
    std::string fits(1534, 'a');
    std::string text = fits + "\n" + std::string(1535, 'b') + "\n";
    PSOCHandler::CyBtldr_OpenDataFile(reinterpret_cast<const uint8_t*>(text.data()),
                                      static_cast<uint32_t>(text.size()));
    ASSERT_EQ(PSOCHandler::CyBtldr_ReadLine(&length, line.data()), 0);
    EXPECT_EQ(length, 1534u);
    EXPECT_EQ(PSOCHandler::CyBtldr_ReadLine(&length, line.data()), 2);
    // The refused line does not move the position, which stays right behind the first line.
    EXPECT_EQ(PSOCHandler::psocImageTell(), 1535u);
    // CR LF is the same as LF; a last line without LF is not read.
    std::string crlf = "ab\r\ncd\nef";
    PSOCHandler::CyBtldr_OpenDataFile(reinterpret_cast<const uint8_t*>(crlf.data()),
                                      static_cast<uint32_t>(crlf.size()));
    ASSERT_EQ(PSOCHandler::CyBtldr_ReadLine(&length, line.data()), 0);
    EXPECT_EQ(std::string(line.data(), length), "ab");
    ASSERT_EQ(PSOCHandler::CyBtldr_ReadLine(&length, line.data()), 0);
    EXPECT_EQ(std::string(line.data(), length), "cd");
    EXPECT_EQ(PSOCHandler::CyBtldr_ReadLine(&length, line.data()), 2);
    PSOCHandler::psocImageSeek(1000);
    EXPECT_TRUE(PSOCHandler::psocImageAtEnd());
    PSOCHandler::CyBtldr_CloseDataFile();
    EXPECT_EQ(PSOCHandler::CyBtldr_ReadLine(&length, line.data()), 1);
    // There is nothing to compare: the call passes by returning when the destination is null.
    PSOCHandler::psocCopyBounded(nullptr, "x", 1);
}

// The stand-in host's lines: "SSSSSSSSRRCC" and ":AARRRRLLLL<data>CC".
std::string header(uint32_t id, uint8_t rev)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X%02X00", id, rev);
    return text;
}

std::string dataLine(uint8_t array, uint16_t row, const Bytes& data)
{
    Bytes bytes = {array, static_cast<uint8_t>(row >> 8), static_cast<uint8_t>(row),
                   static_cast<uint8_t>(data.size() >> 8), static_cast<uint8_t>(data.size())};
    bytes.insert(bytes.end(), data.begin(), data.end());
    uint8_t sum = 0;
    for (uint8_t b : bytes)
        sum = static_cast<uint8_t>(sum + b);
    // The last byte makes the sum of all bytes 0 modulo 256. For array 0, row 0 and eight bytes of
    // 1, the sum is 8 + 8 = 0x10 and the checksum 0xF0; a sum of 0 gives 0x00 through the cast.
    bytes.push_back(static_cast<uint8_t>(0x100 - sum));
    std::string text = ":";
    char hex[3];
    for (uint8_t b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        text += hex;
    }
    return text;
}

// Sets no fake host, and the one from the other fixture was removed in its TearDown. The tests set
// and clear the wait hook themselves, because nothing in this class does it.
class PsocOnBoard : public HbaTest {};

TEST_F(PsocOnBoard, BrisaImageProgramsApplicationOneOfTheSimulatedBoard)
{
    // The board refuses one start, which forces a retry. Application 1 begins with 4 rows, so the
    // 3 rows checked at the end must come from this run.
    nlohmann::json boot = {{"siliconId", 0x2E123069},
                           {"siliconRevision", 0},
                           {"startFailures", 1},
                           {"applications",
                            {{{"valid", true}, {"active", true}, {"rows", 4}},
                             {{"valid", true}, {"active", false}, {"rows", 4}}}}};
    useTopology(topologyOf({hbaController({{"psocBoot", boot}})}));
    ASSERT_NE(getHostlinkItDp(15), nullptr);
    PSOCHandler::setWaitForTests([](unsigned) {});
    std::string app = header(0x2E123069, 0) + "\r\n";
    // Each line is 1 + 2 * (5 + 200 + 1) = 413 characters before its CR LF, well within the 1535
    // bytes that the reader accepts.
    for (uint16_t row = 0; row < 3; ++row)
        app += dataLine(0, row, Bytes(200, static_cast<uint8_t>(row))) + "\r\n";
    Bytes image = brisa(app, app);
    EXPECT_EQ(PSOCHandler::PSOCProgramming(kFirst, image.data(), static_cast<uint32_t>(image.size())), 0);
    PSOCHandler::setWaitForTests(nullptr);
    const nlohmann::json after = state();
    const nlohmann::json& apps = after["controllers"][0]["psocBoot"]["applications"];
    EXPECT_EQ(apps[0]["active"], false);
    EXPECT_EQ(apps[1]["active"], true);
    EXPECT_EQ(apps[1]["rows"], 3);
    EXPECT_EQ(apps[1]["valid"], true);
    EXPECT_EQ(after["controllers"][0]["psocBoot"]["startFailures"], 0);
}

TEST_F(PsocOnBoard, WrongSiliconOrFailedVerifyFailsAndKeepsTheActiveApplication)
{
    // One board serves two runs. The first image carries another silicon id and fails with
    // application 1 still at 4 rows, before the single verify failure is used up. The second image
    // matches, so it gets as far as the verify and fails there.
    nlohmann::json boot = {{"siliconId", 0x11111111},
                           {"siliconRevision", 0},
                           {"verifyFails", 1},
                           {"applications",
                            {{{"valid", true}, {"active", true}, {"rows", 4}},
                             {{"valid", true}, {"active", false}, {"rows", 4}}}}};
    useTopology(topologyOf({hbaController({{"psocBoot", boot}})}));
    ASSERT_NE(getHostlinkItDp(15), nullptr);
    PSOCHandler::setWaitForTests([](unsigned) {});
    std::string wrong = header(0x2E123069, 0) + "\n" + dataLine(0, 0, Bytes(8, 1)) + "\n";
    Bytes image = brisa(wrong, wrong);
    EXPECT_EQ(PSOCHandler::PSOCProgramming(kFirst, image.data(), static_cast<uint32_t>(image.size())), -1);
    EXPECT_EQ(state()["controllers"][0]["psocBoot"]["applications"][1]["rows"], 4);
    std::string right = header(0x11111111, 0) + "\n" + dataLine(0, 0, Bytes(8, 1)) + "\n";
    image = brisa(right, right);
    EXPECT_EQ(PSOCHandler::PSOCProgramming(kFirst, image.data(), static_cast<uint32_t>(image.size())), -1);
    PSOCHandler::setWaitForTests(nullptr);
    const nlohmann::json after = state();
    const nlohmann::json& apps = after["controllers"][0]["psocBoot"]["applications"];
    EXPECT_EQ(apps[0]["active"], true);
    EXPECT_EQ(apps[1]["active"], false);
    EXPECT_EQ(apps[1]["valid"], false);
}

}  // namespace
