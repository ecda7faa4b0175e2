// One row of the HBA drive table from the drive's record, the controller's
// security flag and the drive's own identity data.
#include <gtest/gtest.h>

#include <map>

#include "commands/hba/common/ITUtils.h"
#include "tests/DocText.h"
#include "tests/commands/hba/common/HbaScript.h"

namespace {

// Plays the HBA through one answer function and compares whole table rows as text. Tests set drive
// records, the security flag and failure statuses on the fixture, and the function reads them at
// the moment a request arrives, so they can change between two rows. Records and controller
// information are cached across rows, however, so a test that reuses a device or changes the
// controller's answer has to reset the caches first. The number of requests sent is checked where
// a row must avoid needless reads.
class ITUtilsDriveRow : public HbaScript {
protected:
    std::map<uint16_t, _ZR_PD_INFO> drives;
    bool security = false;
    uint32_t ctrlStatus = 0;
    uint32_t identifyStatus = 0;

    void SetUp() override
    {
        // The base set-up runs before the answer function is installed, and the cache reset keeps
        // data of an earlier test out of this one.
        HbaScript::SetUp();
        ITUtils::resetCommandCaches();
        answer() = [this](LibCommand& cmd) -> uint32_t {
            auto* data = static_cast<uint8_t*>(cmd.data);
            if (cmd.cmdType == 2) {
                uint16_t id;
                // The device id is the first two bytes of the command fields; copying it out
                // avoids reading them through a pointer of another type.
                std::memcpy(&id, cmd.cmdFields, 2);
                auto it = drives.find(id);
                if (it == drives.end())
                    return 0x820C;
                std::memcpy(data, &it->second, sizeof it->second);
                return 0;
            }
            if (cmd.cmdType == 1 && cmd.cmd == 0) {
                data[1507] = security ? 0x04 : 0;
                return ctrlStatus;
            }
            // Placed after the drive and controller branches, so this failure hits the identity
            // requests while the row's other data still arrives.
            if (identifyStatus)
                return identifyStatus;
            if (cmd.cmdType == 6 && cmd.cmd == 4) {
                // The Identify data starts at byte 228 of the buffer, and the model stands at
                // offset 24 within it.
                std::memcpy(data + 228 + 24, "NVME MODEL 960 WITH A LONG NAME         ", 40);
                return 0;
            }
            if (cmd.cmdType == 6 && cmd.cmd == 0 && data[12] == 0xA1) {
                // The model in ATA order: each word's characters swapped.
                const char model[] = "ATA DISK MODEL X1                       ";
                for (int i = 0; i < 40; i += 2) {
                    // The identity data starts at byte 64 and the model at offset 54 in it, so the
                    // first pair "AT" is stored as "T" at 118 and "A" at 119. The row has to swap
                    // them back.
                    data[64 + 54 + i] = static_cast<uint8_t>(model[i + 1]);
                    data[64 + 54 + i + 1] = static_cast<uint8_t>(model[i]);
                }
                return 0;
            }
            // Other requests fail, so a row that needs more than the answers above cannot pass
            // unnoticed on an untouched buffer.
            return 0x800E;
        };
    }
    // Scripts a plain disk and returns its record for further changes. The record is emptied
    // first, so using an id again carries nothing over from the case before.
    _ZR_PD_INFO& drive(uint16_t id, uint16_t enclosure, uint8_t slot, uint8_t intf)
    {
        _ZR_PD_INFO& pd = drives[id];
        pd = {};
        pd.deviceId = id;
        pd.enclDeviceId = enclosure;
        pd.slotNumber = slot;
        // The interface code sits in the upper four bits: 2 is stored as 0x20.
        pd.intfType = static_cast<uint8_t>(intf << 4);
        pd.fwState = 64;
        // With no block size set, sectors count as 512 bytes, so 1000 of them show as "500 KB".
        pd.coercedSize = 1000;
        pd.enclosureLogicalId = 0x5000ABCD;
        // The control byte 7 after the name must not appear in the model cell.
        std::memcpy(pd.inquiryData + 16, "ZD2000SAS\x07      ", 16);
        return pd;
    }
    // Returns the row as text, even when the call fails, so that partly built rows can be checked.
    // The status and the enclosure flag are handed out on request.
    std::string row(uint16_t id, int* status = nullptr, bool* enclosure = nullptr)
    {
        json::Object r;
        bool flag = false;
        uint64_t logical = 0;
        int rc = ITUtils::hlGetPdInfo(kKind, kCtrl, id, r, &flag, &logical);
        if (status)
            *status = rc;
        if (enclosure)
            *enclosure = flag;
        return DocText::of(r);
    }
};

TEST_F(ITUtilsDriveRow, DiskRowsByEnclosureSizeAndState)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        uint16_t id;
        const char* expected;
    };
    // Sizes follow the sector size: 1000 sectors of 4096 bytes are 4000 KB or 3.906 MB, and 1000
    // of 520 bytes are 507.8 KB, cut to 507. A device that is its own enclosure gets the key "EID"
    // with no slot. In the last case the media type has no text and the interface is unknown, so
    // the "Med" and "Model" cells are left out.
    const Case cases[] = {
        {"drive in an enclosure", [&] { drive(1, 252, 4, 2); }, 1,
         R"({"EID:Slt":"252:4","DID":1,"State":"JBOD","DG":"-","Size":"500 KB","Intf":"SAS","Med":"HDD",)"
         R"("SED":"-","PI":"-","SeSz":"512B","Model":"ZD2000SAS       ","Sp":"-"})"},
        {"drive in no enclosure, 4096-byte sectors, failed",
         [&] {
             _ZR_PD_INFO& pd = drive(2, 0xFFFF, 4, 2);
             pd.blockSize = 4096;
             pd.fwState = 17;
             pd.mediaType = 1;
         },
         2,
         R"({"EID:Slt":" :4","DID":2,"State":"Failed","DG":"-","Size":"3.906 MB","Intf":"SAS","Med":"SSD",)"
         R"("SED":"-","PI":"-","SeSz":"4 KB","Model":"ZD2000SAS       ","Sp":"-"})"},
        // Sectors neither of 512 bytes nor of whole KB keep their exact size.
        {"520-byte sectors",
         [&] {
             _ZR_PD_INFO& pd = drive(3, 8, 0, 2);
             pd.blockSize = 520;
             pd.fwState = 0;
         },
         3,
         R"({"EID:Slt":"8:0","DID":3,"State":"UGood","DG":"-","Size":"507 KB","Intf":"SAS","Med":"HDD",)"
         R"("SED":"-","PI":"-","SeSz":"520B","Model":"ZD2000SAS       ","Sp":"-"})"},
        {"the enclosure device itself", [&] { drive(8, 8, 9, 2); }, 8,
         R"({"EID":"8","DID":8,"State":"-","DG":"-","Size":"-","Intf":"-","Med":"ENCL","SED":"-","PI":"-",)"
         R"("SeSz":"-","Model":"ZD2000SAS       ","Sp":"-"})"},
        {"a media type of no text, an unknown interface",
         [&] {
             _ZR_PD_INFO& pd = drive(4, 8, 1, 8);
             pd.mediaType = 2;
             pd.fwState = 1;
         },
         4,
         R"({"EID:Slt":"8:1","DID":4,"State":"UBad","DG":"-","Size":"500 KB","Intf":"Unknown","SED":"-",)"
         R"("PI":"-","SeSz":"512B","Sp":"-"})"},
    };
    // The caches are not reset here, so each case needs a device id of its own.
    for (const Case& c : cases) {
        c.setUp();
        EXPECT_EQ(row(c.id), c.expected) << c.name;
    }
}

TEST_F(ITUtilsDriveRow, ModelsByInterface)
{
    struct Case {
        const char* name;
        uint8_t intf;
        bool bridged;
        uint32_t identify;
        const char* model;
        size_t requests;
    };
    // Three requests are the drive record, the controller information and one identity read. The
    // bridged SATA drive saves the last one, and a failed read still counts before the INQUIRY
    // product is used.
    const Case cases[] = {
        {"SATA", 3, false, 0, "ATA DISK MODEL X1", 3},
        {"SATA whose identify fails", 3, false, 0x800E, "ZD2000SAS       ", 3},
        {"SATA behind a bridge", 3, true, 0, "ZD2000SAS       ", 2},
        {"NVMe", 5, false, 0, "NVME MODEL 960 WITH A LONG NAME         ", 3},
        {"NVMe whose identify fails", 5, false, 0x800E, "ZD2000SAS       ", 3},
    };
    for (const Case& c : cases) {
        requests().clear();
        // The cases share device 5, so without the reset a cached record would hide the new
        // interface and the request counts would fall short.
        ITUtils::resetCommandCaches();
        drive(5, 8, 2, c.intf).satBridgeExists = c.bridged;
        identifyStatus = c.identify;
        std::string r = row(5);
        EXPECT_NE(r.find(std::string("\"Model\":\"") + c.model + "\""), std::string::npos) << c.name << r;
        EXPECT_EQ(sent().size(), c.requests) << c.name;
    }
}

TEST_F(ITUtilsDriveRow, SelfEncryptingNeedsBothFlags)
{
    struct Case {
        bool controller;
        uint16_t word;
        const char* sed;
    };
    // The controller flag and bit 10 of the word must both be set for an answer; bit 0 then
    // chooses "Y" or "N". So 0x0001 gives "-" although bit 0 is set.
    for (const Case& c : {Case{false, 0x0401, "-"}, Case{true, 0x0001, "-"}, Case{true, 0x0400, "N"},
                          Case{true, 0x0401, "Y"}}) {
        // The controller information is cached, so a changed security flag is seen only after this
        // reset.
        ITUtils::resetCommandCaches();
        security = c.controller;
        drive(6, 8, 3, 2).security = c.word;
        EXPECT_NE(row(6).find(std::string("\"SED\":\"") + c.sed + "\""), std::string::npos) << c.word;
    }
}

TEST_F(ITUtilsDriveRow, TapeRow)
{
    _ZR_PD_INFO& pd = drive(7, 0xFFFF, 1, 2);
    pd.deviceType = 1;
    // This state reads "Failed" on a disk, but the tape's row must show "-". In the same way the
    // extended type 4 gives "FC" in place of the "SAS" of the plain interface code.
    pd.fwState = 17;
    pd.intfTypeEx = 4;
    std::memcpy(pd.inquiryData + 16, "LTO-9\0XX\x01       ", 16);
    EXPECT_EQ(row(7), R"({"EID:Slt":" :1","DID":7,"State":"-","DG":"-","Size":"-","Intf":"FC","Med":"TAPE",)"
                      R"("SED":"-","PI":"-","SeSz":"-","Model":"LTO-9","Sp":"-"})");
    // No controller information is asked for a tape.
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(ITUtilsDriveRow, FailuresAndOtherDeviceTypes)
{
    int status = 0;
    EXPECT_EQ(row(99, &status), "{}");
    EXPECT_EQ(status, 0x820C);
    // A failed controller read ends the row after "Med".
    drive(1, 8, 0, 2);
    ctrlStatus = 0x800A;
    // The cells built before the failure stay in the row, so a caller has to go by the status and
    // not by whether the row is empty.
    EXPECT_EQ(row(1, &status), R"({"EID:Slt":"8:0","DID":1,"State":"JBOD","DG":"-","Size":"500 KB",)"
                               R"("Intf":"SAS","Med":"HDD"})");
    EXPECT_EQ(status, 0x800A);
    ctrlStatus = 0;
    ITUtils::resetCommandCaches();
    // An enclosure's own device of type 0x0D builds no row, but is flagged.
    drive(9, 9, 0, 2).deviceType = 0x0D;
    bool enclosure = false;
    // The empty row comes with status 0, so the flag is what tells the caller that an enclosure
    // was met.
    EXPECT_EQ(row(9, &status, &enclosure), "{}");
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(enclosure);
}

// The row reads the cached record: a drive read fresh just before sends no
// second drive request.
TEST_F(ITUtilsDriveRow, RowUsesTheCachedRecord)
{
    drive(1, 8, 0, 2);
    _ZR_PD_INFO pd{};
    // The last argument asks for a fresh read, which also fills the cache that the row then uses.
    ASSERT_EQ(ITUtils::getPdInfo(kKind, kCtrl, 1, &pd, true), 0);
    row(1);
    size_t driveRequests = 0;
    for (const HbaRequest& r : sent())
        driveRequests += r.cmd.cmdType == 2;
    EXPECT_EQ(driveRequests, 1u);
}

}  // namespace
