// The drive, enclosure and back-end DCMDs of the simulated firmware: records
// at their offsets, both enclosure list forms, and the state changes later
// reads see.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SimDcmdTest.h"
#include "records/mfi/ZrEnclList.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrSasTopology.h"

namespace {

// Sends raw firmware commands to a simulated controller loaded from a JSON device fixture, and
// checks the status codes, the bytes that come back and the state file on disk. The tests share
// one fixture whose helpers wrap the library call: info() reads a drive record, ref() builds the
// mailbox that names a drive, and driveState() reads the file back. edit() goes the other way,
// rewriting the file and opening a new session, so a test sets up its arrays and drive states
// before it sends commands. State changes are thus seen from two sides, through later commands and
// in the file.
const std::string kDevices = std::string(SIM_FIXTURES) + "/devices.json";
// The library addresses the controller by this id, while the state file holds it as the first
// entry of "controllers"; hence kCtrl in commands and index 0 in JSON.
constexpr uint32_t kCtrl = 3;

class SimDriveDcmd : public SimDcmdTest {
protected:
    SimDriveDcmd() : SimDcmdTest(kDevices) {}

    // The direction defaults to a read, so a command that carries no data or sends some must say
    // so.
    uint32_t dcmd(uint32_t opcode, std::vector<uint8_t> mailbox, void* buffer, uint32_t length,
                  uint8_t direction = HL_DIR_READ)
    {
        return lib.dcmd(kCtrl, opcode, buffer, length, direction, mailbox);
    }
    _ZR_PD_INFO info(uint16_t deviceId, uint32_t* status = nullptr)
    {
        _ZR_PD_INFO record{};
        // The device id goes in the first two mailbox bytes, low byte first: 252 becomes 0xFC,
        // 0x00.
        uint32_t rc = dcmd(0x02020000, {static_cast<uint8_t>(deviceId), static_cast<uint8_t>(deviceId >> 8)},
                           &record, sizeof record);
        // A caller that expects a refusal passes status and judges the code itself. Without it a
        // nonzero code fails the test but does not stop it, and the record is still returned.
        if (status)
            *status = rc;
        else
            EXPECT_EQ(rc, 0u) << deviceId;
        return record;
    }
    // The drive's reference: device id and sequence number 0 (no "seqNum").
    std::vector<uint8_t> ref(uint8_t deviceId, std::vector<uint8_t> more = {})
    {
        // Bytes 2 and 3 stay zero as the sequence number, and the command's own arguments start at
        // byte 4: ref(2, {9, 0, 0}) gives 2, 0, 0, 0, 9, 0, 0.
        std::vector<uint8_t> mailbox(4 + more.size(), 0);
        mailbox[0] = deviceId;
        for (size_t i = 0; i < more.size(); ++i)
            mailbox[4 + i] = more[i];
        return mailbox;
    }
    // The index is a position in the "drives" list, not a device id. The tests use one number for
    // both, which holds as long as the fixture lists drives 0 to 8 in id order.
    nlohmann::json driveState(int index) { return dir.read()["controllers"][0]["drives"][index]; }
    // Changes the state file and starts the next session on it.
    void edit(const std::function<void(nlohmann::json& controller)>& change)
    {
        nlohmann::json state = dir.read();
        // The callback gets a reference into the local copy, so its changes reach the disk only
        // with the write that follows.
        change(state["controllers"][0]);
        dir.write(state);
        newSession();
    }
    uint32_t op(uint32_t opcode, std::vector<uint8_t> mailbox)
    {
        return dcmd(opcode, std::move(mailbox), nullptr, 0, HL_DIR_NONE);
    }
};

TEST_F(SimDriveDcmd, DriveRecordAtItsOffsets)
{
    _ZR_PD_INFO r = info(0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
    EXPECT_EQ(r.deviceId, 0);
    EXPECT_EQ(r.seqNum, 0);
    // Standard inquiry data has its vendor text at byte 8, so finding it at byte 12 places the
    // inquiry data at byte 4 of the record, right after the device id and sequence number.
    EXPECT_EQ(std::string(bytes + 12, bytes + 20), "ZEPHDISK");
    EXPECT_EQ(bytes[100 + 1] & 0x0F, 3);
    EXPECT_EQ(bytes[108] >> 4, 5);
    // States are decimal here: 24 is online, 16 offline, 20 rebuilding, 64 JBOD, 0 unconfigured
    // good, 1 unconfigured bad and 2 hot spare.
    EXPECT_EQ(r.fwState, 24);
    EXPECT_EQ(r.ddfState, 0x02);
    EXPECT_EQ(r.intfType, 0x20);
    EXPECT_EQ(r.intfTypeEx, 2);
    EXPECT_EQ(r.pathCount, 2);
    EXPECT_EQ(r.connectorIndex[0], 0);
    EXPECT_EQ(r.connectorIndex[1], 1);
    // The packed field below must agree with this array: port 0 of path 0 in the low nibble and
    // port 1 of path 1 in the high one make 0x10.
    EXPECT_EQ(r.connectedPortNumber[1], 1);
    // More than eight PHYs: a port number per nibble.
    EXPECT_EQ(r.connectedPortBitmap, 0x10);
    EXPECT_NE(r.pathSasAddr[0], 0u);
    EXPECT_EQ(r.pathSasAddr[1], r.pathSasAddr[0] + 1);
    EXPECT_EQ(r.rawSize, 3907029168u);
    // 2048 blocks of 512 bytes are 1 MiB, so the usable size is a whole number of MiB.
    EXPECT_EQ(r.coercedSize % 2048, 0u);
    EXPECT_EQ(r.enclDeviceId, 252);
    EXPECT_EQ(r.slotNumber, 0);
    EXPECT_EQ(r.temperature, 37);
    EXPECT_EQ(r.blockSize, 512);
    EXPECT_EQ(r.mediaType, 0);
    EXPECT_EQ(r.copyBackPartnerId, 0xFFFF);
    EXPECT_EQ(bytes[363] & 0x08, 0);
}

TEST_F(SimDriveDcmd, DriveRecordMatchesTheDrivesInquiry)
{
    ScsiAnswer inquiry = lib.scsi(kCtrl, 0, {0x12, 0, 0, 0, 0xFF, 0}, 256);
    ASSERT_EQ(inquiry.status, 0u);
    _ZR_PD_INFO r = info(0);
    // The record embeds the first 96 bytes of the drive's answer to INQUIRY, so both ways of
    // asking must describe the same drive.
    EXPECT_EQ(std::memcmp(r.inquiryData, inquiry.data.data(), 96), 0);
}

TEST_F(SimDriveDcmd, RecordsOfOtherDriveKinds)
{
    _ZR_PD_INFO ssd = info(1);
    // The interface type sits in the high nibble: drive 0 reads 0x20, which is type 2, and this
    // drive is type 3.
    EXPECT_EQ(ssd.intfType >> 4, 3);
    EXPECT_EQ(ssd.mediaType, 1);
    EXPECT_EQ(ssd.security & 1, 1);
    EXPECT_EQ(ssd.fwState, 0);
    EXPECT_EQ(ssd.allowedOps[0] & 0x20, 0x20);
    _ZR_PD_INFO bridged = info(2);
    EXPECT_EQ(bridged.satBridgeExists, 1);
    EXPECT_EQ(std::string(bridged.bridgeVendor, 8), "ZEPHBRDG");
    _ZR_PD_INFO nvme = info(3);
    EXPECT_EQ(nvme.intfTypeEx, 5);
    EXPECT_EQ(nvme.nvmeMaxWidth, 0x34);
    EXPECT_EQ(nvme.fwState, 64);
    EXPECT_EQ(info(4).deviceType, 1);
    EXPECT_EQ(info(5).blockSize, 4096);
    // Attached directly: no enclosure, its own connector and that PHY's port.
    _ZR_PD_INFO direct = info(8);
    // All bits set means no enclosure, in the 16-bit id as in the 8-bit index.
    EXPECT_EQ(direct.enclDeviceId, 0xFFFF);
    EXPECT_EQ(direct.enclIndex, 0xFF);
    EXPECT_EQ(direct.slotNumber, 4);
    EXPECT_EQ(direct.pathCount, 1);
    EXPECT_EQ(direct.connectorIndex[0], 1);
    EXPECT_EQ(direct.connectedPortNumber[0], 1);
    uint32_t status = 0;
    // No drive has id 99. Passing status keeps info() from failing the test on the expected 0x0C,
    // the code for a device that is not found.
    info(99, &status);
    EXPECT_EQ(status, 0x0Cu);
}

TEST_F(SimDriveDcmd, EnclosureDevicesNameThemselves)
{
    // Enclosures share the id space of the drives, so the same opcode reads them, and such a
    // record gives its own id as its enclosure.
    _ZR_PD_INFO e = info(252);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&e);
    EXPECT_EQ(e.deviceType, 0x0D);
    EXPECT_EQ(e.enclDeviceId, 252);
    EXPECT_EQ(bytes[359], 1);
    // The two enclosures name each other as partners. Here the id is put together from raw bytes,
    // low byte first (0xFD, 0x00 is 253); the partner's record is read through the struct members.
    EXPECT_EQ(bytes[366] | bytes[367] << 8, 253);
    EXPECT_EQ(e.connectorIndex[0], 0);
    EXPECT_EQ(e.pathCount, 1);
    _ZR_PD_INFO partner = info(253);
    EXPECT_EQ(partner.enclPosition, 2);
    EXPECT_EQ(partner.enclPartnerDevId, 252);
    EXPECT_EQ(partner.connectorIndex[0], 1);
}

TEST_F(SimDriveDcmd, EnclosureListInBothForms)
{
    // An empty mailbox asks for the fixed form; a first byte of 1 asks for the extended one, and 2
    // is refused with status 3.
    ZR_ENCL_LIST fixed{};
    ASSERT_EQ(dcmd(0x09010000, {}, &fixed, sizeof fixed), 0u);
    EXPECT_EQ(fixed.count, 2u);
    EXPECT_EQ(fixed.entries[0].deviceId, 252);
    EXPECT_EQ(fixed.entries[0].slotCount, 8);
    EXPECT_EQ(fixed.entries[0].driveCount, 8);
    EXPECT_EQ(fixed.entries[1].connectorIndex, 1);
    EXPECT_EQ(fixed.entries[1].enclosureType, 2);

    // The extended list is read twice: a short first read yields the total size and the count,
    // from which the buffer for the full read is made.
    uint8_t head[40] = {};
    ASSERT_EQ(dcmd(0x09010000, {1}, head, sizeof head), 0u);
    uint32_t size = 0, count = 0;
    std::memcpy(&size, head, 4);
    std::memcpy(&count, head + 4, 4);
    EXPECT_EQ(count, 2u);
    std::vector<uint8_t> list(size + 8, 0);
    ASSERT_EQ(dcmd(0x09010000, {1}, list.data(), static_cast<uint32_t>(list.size())), 0u);
    ZR_EXT_ENCL_ENTRY second;
    // The second entry starts at byte 48, after the 8-byte header and a first entry of 40 bytes.
    // The copy avoids reading a struct through a pointer that may not be aligned for it.
    std::memcpy(&second, list.data() + 8 + 40, sizeof second);
    EXPECT_EQ(second.length, 40u);
    EXPECT_EQ(second.deviceId, 253);
    EXPECT_EQ(second.subType, 3);
    EXPECT_EQ(second.position, 2);
    EXPECT_EQ(dcmd(0x09010000, {2}, head, sizeof head), 3u);
}

TEST_F(SimDriveDcmd, ConnectorsPhysAndLanes)
{
    ZR_SAS_CONNECTORS c{};
    ASSERT_EQ(dcmd(0x07030000, {}, &c, sizeof c), 0u);
    EXPECT_EQ(c.count, 2u);
    EXPECT_STREQ(c.connectors[1].name, "C1.0");
    EXPECT_EQ(c.connectors[1].location, 3);
    // One bit per PHY: 0x0F is PHYs 0 to 3 and 0xF0 is PHYs 4 to 7, which is why PHY 5 below
    // belongs to connector 1.
    EXPECT_EQ(c.connectors[0].phyMap[0], 0x0F);
    EXPECT_EQ(c.connectors[1].phyMap[0], 0xF0);

    ZR_SAS_PHY_CONNECTIONS t{};
    ASSERT_EQ(dcmd(0x07010000, {}, &t, sizeof t), 0u);
    EXPECT_EQ(t.count, 16u);
    // PHY 5 leads to enclosure device 253. The address expected below carries the controller id
    // from bit 16 up and the device id in the low bits: 0x5000C500000300FD.
    EXPECT_EQ(t.phys[5].connectorIndex, 1);
    EXPECT_EQ(zrPhyPortNumber(t.phys[5].info), 1u);
    EXPECT_EQ(zrPhyPortValid(t.phys[5].info), 1u);
    EXPECT_EQ(t.phys[5].info & 7, 2u);
    // Controller 3, device 253.
    EXPECT_EQ(t.phys[5].sasAddress, 0x5000C50000000000ull | 3ull << 16 | 253);
    // The table lists 16 PHYs but the connectors cover only the first eight, so PHY 9 has no
    // connector and no valid port.
    EXPECT_EQ(t.phys[9].connectorIndex, 0xFF);
    EXPECT_EQ(zrPhyPortValid(t.phys[9].info), 0u);

    ZR_PCIE_LANE_CONNECTIONS l{};
    ASSERT_EQ(dcmd(0x0C010000, {}, &l, sizeof l), 0u);
    EXPECT_EQ(l.count, 3u);
    EXPECT_EQ(l.lanes[0].wwid, 0x1122334455667788ull);
    EXPECT_EQ(l.lanes[1].link, 0x80 | 2 << 1);
    EXPECT_EQ(l.lanes[2].link, 1);
}

TEST_F(SimDriveDcmd, SmallDriveRecords)
{
    uint8_t dff[32] = {};
    ASSERT_EQ(dcmd(0x02020100, {1}, dff, sizeof dff), 0u);
    EXPECT_EQ(dff[8], 2);
    EXPECT_EQ(dff[12], 98);
    EXPECT_EQ(dff[16] & 0x04, 0x04);

    // An offline member, as large: make online, start rebuild, locate.
    edit([](nlohmann::json& c) {
        // The drive has to match the array it joins, in block size as well as in size, before it
        // can count as a member that may be rebuilt.
        c["drives"][6]["blockSize"] = 512;
        c["drives"][6]["sizeBlocks"] = c["drives"][0]["sizeBlocks"];
        c["arrays"][0]["drives"].push_back(6);
        c["drives"][6]["state"] = "Offln";
        // The outer braces make a list holding one object, so this replaces whatever virtual
        // drives the fixture had.
        c["virtualDrives"] = {{{"targetId", 0}, {"raidLevel", 1}, {"arrays", {0}}}};
    });
    uint8_t allowed[4] = {};
    ASSERT_EQ(dcmd(0x020A0000, {6}, allowed, sizeof allowed), 0u);
    EXPECT_EQ(allowed[0] & 0x01, 0x01);
    EXPECT_EQ(allowed[1] & 0x0B, 0x0B);

    std::vector<uint8_t> stats(516, 0);
    // The second byte picks how the counters are addressed: 1 by device id, 2 by slot, with the
    // enclosure id in bytes 4 and 5. The counters follow a 4-byte header.
    ASSERT_EQ(dcmd(0x02020200, {0, 1, 1, 0}, stats.data(), 516), 0u);
    EXPECT_EQ(stats[4 + 2], 11);
    // Slot 1 of enclosure 252 reads 22 where device 1 reads 11: a slot keeps counters apart from
    // those of the drive.
    ASSERT_EQ(dcmd(0x02020200, {0, 2, 1, 0, 252, 0}, stats.data(), 516), 0u);
    EXPECT_EQ(stats[4 + 2], 22);
    // A first byte of 1 clears the counters and transfers no data; the next read must then find
    // zero.
    ASSERT_EQ(dcmd(0x02020200, {1, 2, 1, 0, 252, 0}, nullptr, 0, HL_DIR_NONE), 0u);
    ASSERT_EQ(dcmd(0x02020200, {0, 2, 1, 0, 252, 0}, stats.data(), 516), 0u);
    EXPECT_EQ(stats[4 + 2], 0);
    // There is no enclosure 9. Below, slot 8 is refused the same way, as enclosure 252 has slots 0
    // to 7.
    EXPECT_EQ(dcmd(0x02020200, {0, 2, 1, 0, 9, 0}, stats.data(), 516), 0x0Cu);
    // A slot past the enclosure's slots.
    EXPECT_EQ(dcmd(0x02020200, {1, 2, 8, 0, 252, 0}, nullptr, 0, HL_DIR_NONE), 0x0Cu);

    char key[256] = {};
    ASSERT_EQ(dcmd(0x01150301, {1, 0}, key, sizeof key), 0u);
    EXPECT_STREQ(key, "KEY-ONE");

    uint8_t autoConfig[16] = {};
    ASSERT_EQ(dcmd(0x04070100, {}, autoConfig, sizeof autoConfig, HL_DIR_BOTH), 0u);
    EXPECT_EQ(autoConfig[6], 0);

    // The filler is nonzero so that the check of the last byte proves the 800-byte answer was
    // written to its end.
    std::vector<uint8_t> dpm(800, 0xEE);
    ASSERT_EQ(dcmd(0x0A020000, ref(0, {4, 0, 0, 0, 1}), dpm.data(), 256), 0u);
    ASSERT_EQ(dcmd(0x0A020000, ref(0, {2, 0, 0, 0, 1}), dpm.data(), 160), 0u);
    ASSERT_EQ(dcmd(0x0A020000, ref(0, {3, 0, 0, 0, 1}), dpm.data(), 800), 0u);
    // The same request succeeded with 160 bytes; a buffer too short for the answer is refused with
    // status 3.
    EXPECT_EQ(dcmd(0x0A020000, ref(0, {2, 0, 0, 0, 1}), dpm.data(), 100), 3u);
    EXPECT_EQ(dpm[799], 0);
}

TEST_F(SimDriveDcmd, DriveOperationsChangeWhatLaterReadsSee)
{
    // A RAID 1 of drive 0 and the offline drive 6, made as large.
    edit([](nlohmann::json& c) {
        c["drives"][6]["blockSize"] = 512;
        c["drives"][6]["sizeBlocks"] = c["drives"][0]["sizeBlocks"];
        c["drives"][7]["sizeBlocks"] = c["drives"][0]["sizeBlocks"];
        c["arrays"][0]["drives"].push_back(6);
        c["drives"][6]["state"] = "Offln";
        c["virtualDrives"] = {{{"targetId", 0}, {"raidLevel", 1}, {"arrays", {0}}}};
    });
    ASSERT_EQ(dcmd(0x02040100, ref(6), nullptr, 0, HL_DIR_NONE), 0u);
    EXPECT_EQ(info(6).fwState, 20);
    uint8_t progress[32] = {};
    ASSERT_EQ(dcmd(0x02060000, {6}, progress, sizeof progress), 0u);
    EXPECT_EQ(progress[0], 0x01);
    ASSERT_EQ(dcmd(0x020E0100, ref(6, {0}), nullptr, 0, HL_DIR_NONE), 0u);
    ASSERT_EQ(dcmd(0x02060000, {6}, progress, sizeof progress), 0u);
    EXPECT_EQ(progress[16], 0x01);
    // Stopping the rebuild returns the drive to offline, the state it was started from.
    ASSERT_EQ(dcmd(0x02040200, ref(6), nullptr, 0, HL_DIR_NONE), 0u);
    EXPECT_EQ(info(6).fwState, 16);
    // The next command reads the state from the file.
    EXPECT_EQ(driveState(6)["state"], "Offln");

    // Only a drive in no array spins down.
    ASSERT_EQ(dcmd(0x02090100, ref(7), nullptr, 0, HL_DIR_NONE), 0u);
    EXPECT_EQ(info(7).allowedOps[3] & 0x08, 0x08);
    EXPECT_EQ(info(7).powerState, 1);
    ASSERT_EQ(dcmd(0x02090200, ref(7), nullptr, 0, HL_DIR_NONE), 0u);
    EXPECT_EQ(info(7).powerState, 0);
    // Making an EPD volume takes the free drive into an array and online, so the spin-down that
    // worked before is now refused with 0x32.
    ASSERT_EQ(dcmd(0x04070200, ref(7), nullptr, 0, HL_DIR_NONE), 0u);
    EXPECT_EQ(info(7).properties2 & 0x80, 0x80);
    EXPECT_EQ(info(7).fwState, 24);
    EXPECT_EQ(dcmd(0x02090100, ref(7), nullptr, 0, HL_DIR_NONE), 0x32u);
    ASSERT_EQ(dcmd(0x02070100, {7, 0, 0, 0}, nullptr, 0, HL_DIR_NONE), 0u);
    EXPECT_EQ(driveState(7)["locate"], true);
}

// Each state change from the states that allow it, and refused unchanged
// from those that do not.
TEST_F(SimDriveDcmd, DriveStatesFollowTheFirmwareRules)
{
    // One command and what must hold after it: its status, and the state the file then shows for
    // the drive at that index, also when the command was refused.
    struct Step {
        const char* what;
        uint32_t opcode;
        std::vector<uint8_t> mailbox;
        uint32_t status;
        int drive;
        const char* state;
    };
    // A RAID 1 of drives 0 and 4; drive 2, SAS and as large as drive 4,
    // fits its rows.
    edit([](nlohmann::json& c) {
        c["arrays"][0] = {{"ref", 0}, {"drives", {0, 4}}};
        c["drives"][4]["state"] = "Onln";
        c["drives"][4]["sizeBlocks"] = 1000000;
        c["drives"][2]["sizeBlocks"] = 1000000;
        c["drives"][2]["interface"] = "SAS";
        c["virtualDrives"] = {{{"targetId", 0}, {"raidLevel", 1}, {"arrays", {0}}}};
    });
    // The rows run in order, each on the state the earlier ones left. Drive 0 goes offline, online
    // and offline again, and then leaves row 0 as missing; only then can drive 2 take that row and
    // rebuild. In the placing command the array number fills mailbox bytes 4 and 5 and the row
    // byte 6, so {0, 0, 2} is row 2 of an array that has rows 0 and 1.
    const Step steps[] = {
        {"offline from unconfigured good", 0x02030100, ref(1, {16}), 0x32, 1, "UGood"},
        {"JBOD while JBOD mode is off", 0x02030100, ref(1, {64}), 0x32, 1, "UGood"},
        {"online from unconfigured good", 0x02030100, ref(1, {24}), 0x32, 1, "UGood"},
        {"unconfigured good from JBOD", 0x02030100, ref(3, {0}), 0, 3, "UGood"},
        {"offline from an online member", 0x02030100, ref(0, {16}), 0, 0, "Offln"},
        {"online from offline", 0x02030100, ref(0, {24}), 0, 0, "Onln"},
        {"missing from online", 0x02080100, ref(0), 0x32, 0, "Onln"},
        {"missing from unconfigured good", 0x02080100, ref(1), 0x32, 1, "UGood"},
        {"offline again", 0x02030100, ref(0, {16}), 0, 0, "Offln"},
        {"missing from offline", 0x02080100, ref(0), 0, 0, "UGood"},
        {"no such array", 0x02080200, ref(2, {9, 0, 0}), 0x28, 2, "UGood"},
        {"a row past the array", 0x02080200, ref(2, {0, 0, 2}), 0x32, 2, "UGood"},
        {"a drive that is no unconfigured good", 0x02080200, ref(6, {0, 0, 0}), 0x32, 6, "UBad"},
        {"the missing row", 0x02080200, ref(2, {0, 0, 0}), 0, 2, "Rbld"},
        {"a row that holds a drive", 0x02080200, ref(1, {0, 0, 0}), 0x32, 1, "UGood"},
        {"an EPD from a rebuilding drive", 0x04070200, ref(2), 0x32, 2, "Rbld"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(dcmd(s.opcode, s.mailbox, nullptr, 0, HL_DIR_NONE), s.status) << s.what;
        EXPECT_EQ(driveState(s.drive)["state"], s.state) << s.what;
    }
    nlohmann::json controller = dir.read()["controllers"][0];
    // The position in the list is the row: drive 2 stands where drive 0 was, and drive 4 has not
    // moved.
    EXPECT_EQ(controller["arrays"][0]["drives"], nlohmann::json::array({2, 4}));
    EXPECT_EQ(controller["drives"][2]["progress"]["progress"], 0);
}

// An array counts in blocks of 512 or 4096 bytes: an EPD volume of a free
// drive of 520-byte blocks is refused, and nothing changes.
TEST_F(SimDriveDcmd, EpdOfAnotherBlockSizeIsRefused)
{
    // The drive is made unconfigured good first, so that the refusal comes from its block size and
    // not from its state.
    edit([](nlohmann::json& c) { c["drives"][6]["state"] = "UGood"; });
    nlohmann::json before = dir.read();
    EXPECT_EQ(op(0x04070200, ref(6)), 0x26u);
    // Comparing the whole file catches a partial change anywhere, not just in the drive.
    EXPECT_EQ(dir.read(), before);
}

TEST_F(SimDriveDcmd, TaskManagementIsCountedByTheDrive)
{
    // The last mailbox byte is the kind of task: 3 is counted as "lunReset" and 1 as "stop".
    EXPECT_EQ(dcmd(0x0200E100, {7, 0, 0, 3}, nullptr, 0, HL_DIR_NONE), 0u);
    EXPECT_EQ(dcmd(0x0200E100, {7, 0, 0, 1}, nullptr, 0, HL_DIR_NONE), 0u);
    EXPECT_EQ(dcmd(0x0200E100, {7, 0, 0, 3}, nullptr, 0, HL_DIR_NONE), 0u);
    EXPECT_EQ(dcmd(0x0200E100, {7, 0, 0, 4}, nullptr, 0, HL_DIR_NONE), 3u);
    EXPECT_EQ(dcmd(0x0200E100, {40, 0, 0, 3}, nullptr, 0, HL_DIR_NONE), 0x0Cu);
    // Two requests of kind 3 and one of kind 1 were accepted; the refused kind 4 leaves no counter
    // behind.
    EXPECT_EQ(driveState(7)["taskManagement"], (nlohmann::json{{"lunReset", 2}, {"stop", 1}}));
}

TEST_F(SimDriveDcmd, StaleReferencesAndUnknownDevicesAreRefused)
{
    // Bytes 2 and 3 claim sequence number 2 while the drive is at 0, so the reference is stale and
    // gets 0x04. An unknown device gets 0x0C instead.
    EXPECT_EQ(dcmd(0x02040100, {6, 0, 2, 0}, nullptr, 0, HL_DIR_NONE), 0x04u);
    EXPECT_EQ(dcmd(0x02040100, {40, 0, 0, 0}, nullptr, 0, HL_DIR_NONE), 0x0Cu);
    // Neither refused rebuild touched the drive, which is still unconfigured bad.
    EXPECT_EQ(info(6).fwState, 1);
    // Drive 1 is no hot spare, so there is nothing to remove.
    EXPECT_EQ(dcmd(0x04050000, ref(1), nullptr, 0, HL_DIR_NONE), 0x32u);
    // 99 is no state at all, which gives status 3; a real state that the drive may not enter gives
    // 0x32.
    EXPECT_EQ(dcmd(0x02030100, ref(1, {99}), nullptr, 0, HL_DIR_NONE), 3u);
    // Opcodes nobody answers.
    uint8_t buffer[16];
    EXPECT_EQ(dcmd(0x02FF0000, {}, buffer, sizeof buffer), 2u);
}

TEST_F(SimDriveDcmd, HotSparesAreMadeAndRemoved)
{
    // Drive 8 is of the array's media and interface and, on an array of 500
    // blocks a drive, holds its size.
    edit([](nlohmann::json& c) { c["arrays"][0]["sizeBlocks"] = 500; });
    // Byte 4 holds the flags: 0x01 makes the spare dedicated and 0x02 revertible. Byte 7 counts
    // the arrays it serves, and their numbers start at byte 8, left at zero here for array 0.
    uint8_t request[40] = {8, 0, 0, 0, 0x03};
    request[7] = 1;
    ASSERT_EQ(dcmd(0x04040000, {}, request, sizeof request, HL_DIR_WRITE), 0u);
    _ZR_PD_INFO spare = info(8);
    EXPECT_EQ(spare.fwState, 2);
    EXPECT_EQ(spare.ddfState & 0x0C, 0x08);
    nlohmann::json state = dir.read()["controllers"][0]["spares"];
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state[0]["type"], "dedicated");
    EXPECT_EQ(state[0]["revertible"], true);

    ASSERT_EQ(dcmd(0x04050000, ref(8), nullptr, 0, HL_DIR_NONE), 0u);
    EXPECT_EQ(info(8).fwState, 0);
    EXPECT_TRUE(dir.read()["controllers"][0]["spares"].empty());

    // A dedicated spare that could not take a row of its array: another
    // media and interface than the array's, a drive smaller than it, and one
    // of 4096-byte blocks (smaller too: the block size is told first).
    for (auto [deviceId, status] : {std::pair{1, 0x26u}, {4, 0x0Du}, {5, 0x65u}}) {
        uint8_t refused[40] = {static_cast<uint8_t>(deviceId), 0, 0, 0, 0x01};
        refused[7] = 1;
        EXPECT_EQ(dcmd(0x04040000, {}, refused, sizeof refused, HL_DIR_WRITE), status) << deviceId;
    }
    // None of the refused requests may leave an entry in the spares list.
    EXPECT_TRUE(dir.read()["controllers"][0]["spares"].empty());

    // A drive that is not unconfigured good, an array nobody has.
    uint8_t online[40] = {0, 0, 0, 0};
    // All zeros after the id asks for a global spare; drive 0 is online and so not free.
    EXPECT_EQ(dcmd(0x04040000, {}, online, sizeof online, HL_DIR_WRITE), 0x32u);
    // Drive 5 was refused with 0x65 above for its block size. With array 7 the answer is 0x09,
    // since the array must be found before the drive can be compared with it.
    uint8_t noArray[40] = {5, 0, 0, 0, 0x01};
    noArray[7] = 1;
    noArray[8] = 7;
    EXPECT_EQ(dcmd(0x04040000, {}, noArray, sizeof noArray, HL_DIR_WRITE), 0x09u);

    // A foreign drive carries another controller's configuration: it is no
    // free drive, for a global spare as for a dedicated one.
    edit([](nlohmann::json& c) { c["drives"][8]["foreign"] = true; });
    for (uint8_t type : {0x00, 0x01}) {
        uint8_t foreign[40] = {8, 0, 0, 0, type};
        // The type doubles as the array count: a global spare names no array, a dedicated one
        // names array 0.
        foreign[7] = type;
        EXPECT_EQ(dcmd(0x04040000, {}, foreign, sizeof foreign, HL_DIR_WRITE), 0x32u) << int{type};
    }
    // A drive entry may lack "state", which is read here as unconfigured good.
    EXPECT_EQ(driveState(8).value("state", "UGood"), "UGood");
    EXPECT_TRUE(dir.read()["controllers"][0]["spares"].empty());
}

TEST_F(SimDriveDcmd, SpinUpAnswersInThePlaceOfTheRequest)
{
    // Byte 4 is the number of drives named and bytes 10 and 11 hold the first id, here 7.
    uint8_t request[12] = {12, 0, 0, 0, 1, 0, 0, 0, 0, 0, 7, 0};
    ASSERT_EQ(dcmd(0x020D0200, {}, request, sizeof request, HL_DIR_BOTH), 0u);
    EXPECT_EQ(request[4], 1);
    uint8_t unknown[12] = {12, 0, 0, 0, 1, 0, 0, 0, 0, 0, 40, 0};
    ASSERT_EQ(dcmd(0x020D0200, {}, unknown, sizeof unknown, HL_DIR_BOTH), 0u);
    // The reply overwrites the count with the number of drives spun up. An unknown drive lowers it
    // to 0, and the command itself still succeeds.
    EXPECT_EQ(unknown[4], 0);
    // This claims nine drives in the same 12 bytes that held one above, so it is refused.
    uint8_t tooMany[12] = {12, 0, 0, 0, 9, 0, 0, 0};
    EXPECT_EQ(dcmd(0x020D0200, {}, tooMany, sizeof tooMany, HL_DIR_BOTH), 3u);
}

}  // namespace
