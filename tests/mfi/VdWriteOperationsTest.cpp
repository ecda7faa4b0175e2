// The requests that change a virtual drive, as the controller receives
// them: opcode, the twelve mailbox bytes and the reconstruction record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "mfi/PdDataMfi.h"
#include "mfi/PdIdMfi.h"
#include "mfi/VdDataMfi.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrLdRequests.h"
#include "tests/mfi/ScriptedFirmware.h"

namespace {

// Target id 4, sequence number 7: the reference reads 04 00 07 00.
class VdWriteOperations : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, and before the members below are destroyed, so the release
    // happens while the firmware still exists.
    void TearDown() override { RaidManager::releaseAll(); }

    // Copies the twelve bytes as they lie in memory, which is why the expected rows list
    // multi-byte values with the low byte first.
    std::vector<uint8_t> mailbox(const SentDcmd& d) const
    {
        std::vector<uint8_t> bytes(12);
        std::memcpy(bytes.data(), d.mbox, bytes.size());
        return bytes;
    }
    // Registers the device with the scripted firmware and wraps it as a drive the fixture owns.
    // The sequence number goes into the firmware's entry alone, so a request has to ask for it.
    // The returned pointer survives later calls, as a growing vector moves the unique_ptrs and not
    // the devices.
    PhysicalDevice* drive(uint16_t deviceId, uint16_t seqNum)
    {
        fw.addDevice(deviceId, 252, static_cast<uint8_t>(deviceId), 0).seqNum = seqNum;
        drives.push_back(std::make_unique<PhysicalDevice>(
            new PdDataMfi(fw.controller(), new PdIdMfi(0, static_cast<uint8_t>(deviceId), deviceId, 252)),
            fw.controller()));
        return drives.back().get();
    }

    // The order matters: vd is built from the controller of fw, and destruction runs backwards, so
    // the drives and vd go before the firmware they were built on.
    ScriptedFirmware fw;
    VdDataMfi vd{fw.controller(), new VdIdMfi(4, 7)};
    std::vector<std::unique_ptr<PhysicalDevice>> drives;
};

struct WriteCase {
    const char* name;
    std::function<int(VdDataMfi&)> call;
    uint32_t opcode;
    std::vector<uint8_t> mailbox;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

// Target id and sequence number, low byte first, as bytes 0 to 3 of a mailbox. A macro, because it
// has to expand to four initializers within a list.
#define REF 4, 0, 7, 0
// Byte 4 carries the option: startFullInit, hideDg and resumeRecon differ from their counterparts
// by a 1 there under the same opcode. transportDg(0x0102) shows a 16-bit option as 2, 1. Zero
// patterns for the secure erase are replaced with 0xAA and 0x55. Removing blocked access for all
// puts 255 in the target id and keeps sequence number 7.
const WriteCase kWriteCases[] = {
    {"startCC", [](VdDataMfi& v) { return v.startCC(); }, ZR_DCMD_LD_CC_START, {REF, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"stopCC", [](VdDataMfi& v) { return v.stopCC(); }, ZR_DCMD_LD_CC_ABORT, {REF, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"startInit",
     [](VdDataMfi& v) { return v.startInit(); },
     ZR_DCMD_LD_INIT_START,
     {REF, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"startFullInit",
     [](VdDataMfi& v) { return v.startFullInit(); },
     ZR_DCMD_LD_INIT_START,
     {REF, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"stopInit",
     [](VdDataMfi& v) { return v.stopInit(); },
     ZR_DCMD_LD_INIT_ABORT,
     {REF, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"makeSecure",
     [](VdDataMfi& v) { return v.makeSecure(); },
     ZR_DCMD_LD_SECURE,
     {REF, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"hideVd", [](VdDataMfi& v) { return v.hideVd(); }, ZR_DCMD_LD_HIDE, {REF, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"unhideVd", [](VdDataMfi& v) { return v.unhideVd(); }, ZR_DCMD_LD_UNHIDE, {REF, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"hideDg", [](VdDataMfi& v) { return v.hideDg(); }, ZR_DCMD_LD_HIDE, {REF, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"unhideDg", [](VdDataMfi& v) { return v.unhideDg(); }, ZR_DCMD_LD_UNHIDE, {REF, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"suspendRecon",
     [](VdDataMfi& v) { return v.suspendRecon(); },
     ZR_DCMD_LD_RECON_SUSPEND_RESUME,
     {REF, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"resumeRecon",
     [](VdDataMfi& v) { return v.resumeRecon(); },
     ZR_DCMD_LD_RECON_SUSPEND_RESUME,
     {REF, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"suspendCCBGI",
     [](VdDataMfi& v) { return v.suspendCCBGI(); },
     ZR_DCMD_LD_CC_BGI_SUSPEND_RESUME,
     {REF, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"resumeCCBGI",
     [](VdDataMfi& v) { return v.resumeCCBGI(); },
     ZR_DCMD_LD_CC_BGI_SUSPEND_RESUME,
     {REF, 1, 0, 0, 0, 0, 0, 0, 0}},
    // The options go as given, even those the callers never use.
    {"transportDg",
     [](VdDataMfi& v) { return v.transportDg(0x0102); },
     ZR_DCMD_LD_SET_TRANSPORT_READY,
     {REF, 2, 1, 0, 0, 0, 0, 0, 0}},
    {"clearTransportDg",
     [](VdDataMfi& v) { return v.clearTransportDg(); },
     ZR_DCMD_LD_CLEAR_TRANSPORT_READY,
     {REF, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"clearVdBadBlock",
     [](VdDataMfi& v) { return v.clearVdBadBlock(); },
     ZR_DCMD_LD_CLEAR_BAD_BLOCKS,
     {REF, 0, 0, 0, 0, 0, 0, 0, 0}},
    // The request layer sets byte 4.
    {"setRemoveBlockedAccess",
     [](VdDataMfi& v) { return v.setRemoveBlockedAccess(0); },
     ZR_DCMD_LD_REMOVE_BLOCKED_ACCESS,
     {REF, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"setRemoveBlockedAccess all",
     [](VdDataMfi& v) { return v.setRemoveBlockedAccess(1); },
     ZR_DCMD_LD_REMOVE_BLOCKED_ACCESS,
     {255, 0, 7, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"VdBreakMirror",
     [](VdDataMfi& v) { return v.VdBreakMirror(); },
     ZR_DCMD_LD_MIRROR_BREAK,
     {REF, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"VdJoinMirror",
     [](VdDataMfi& v) { return v.VdJoinMirror(2); },
     ZR_DCMD_LD_MIRROR_JOIN,
     {REF, 2, 0, 0, 0, 0, 0, 0, 0}},
    {"startSecureErase default patterns",
     [](VdDataMfi& v) { return v.startSecureErase(3, 0, 0, 0); },
     ZR_DCMD_LD_SECURE_ERASE_START,
     {REF, 3, 0xAA, 0x55, 0, 0, 0, 0, 0}},
    {"startSecureErase given patterns",
     [](VdDataMfi& v) { return v.startSecureErase(9, 5, 0x11, 0x22); },
     ZR_DCMD_LD_SECURE_ERASE_START,
     {REF, 9, 0x11, 0x22, 5, 0, 0, 0, 0}},
    {"stopSecureErase",
     [](VdDataMfi& v) { return v.stopSecureErase(); },
     ZR_DCMD_LD_SECURE_ERASE_ABORT,
     {REF, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"disablePI",
     [](VdDataMfi& v) { return v.disablePI(); },
     ZR_DCMD_LD_DISABLE_PI,
     {REF, 0, 0, 0, 0, 0, 0, 0, 0}},
    // A private DCMD: the target id as a 32-bit value, then the state.
    {"setConsistentState",
     [](VdDataMfi& v) { return v.setConsistentState(1); },
     ZR_DCMD_LD_SET_CONSISTENT,
     {4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
};
#undef REF

// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the fixture's.
class VdWriteOperation : public VdWriteOperations, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(VdWriteOperation, SendsOneRequestWithItsMailbox)
{
    const WriteCase& c = GetParam();
    // A status other than 0 shows that the firmware's answer is handed back unchanged, and that a
    // refusal triggers no further request.
    fw.refuse(c.opcode, 0x32);
    EXPECT_EQ(c.call(vd), 0x32);
    ASSERT_EQ(fw.log.size(), 1u);
    EXPECT_EQ(fw.log[0].opcode, c.opcode);
    EXPECT_EQ(mailbox(fw.log[0]), c.mailbox);
    // No data goes along; the twelve mailbox bytes carry all the arguments.
    EXPECT_EQ(fw.log[0].length, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, VdWriteOperation, ::testing::ValuesIn(kWriteCases),
                         [](const ::testing::TestParamInfo<WriteCase>& info) {
                             std::string name = info.param.name;
                             // GoogleTest refuses blanks in test names: "setRemoveBlockedAccess
                             // all" becomes setRemoveBlockedAccess_all.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(VdWriteOperations, ReconRecordCarriesTheDrivesInListOrder)
{
    ArrayList<PhysicalDevice*> list(4);
    list.add(drive(9, 0x0102));
    list.add(drive(3, 5));
    list.add(drive(12, 6));
    ASSERT_EQ(vd.startRecons(5, 2, &list, 40), 0);
    std::vector<SentDcmd> sent = fw.sent(ZR_DCMD_LD_RECON_START);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(mailbox(sent[0]), (std::vector<uint8_t>{4, 0, 7, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(sent[0].length, sizeof(ZR_LD_RECON));
    const std::vector<uint8_t>& r = sent[0].data;
    // Four bytes of reference, then the second argument 2, the first argument 5, the count 3 and a
    // zero in byte 7, as the 40 is not passed on. From byte 8 each drive takes four bytes, id and
    // sequence number: 9, 0, 2, 1 is device 9 with 0x0102. Three drives end at 8 + 3 * 4 = 20.
    EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.begin() + 20),
              (std::vector<uint8_t>{4, 0, 7, 0, 2, 5, 3, 0, 9, 0, 2, 1, 3, 0, 5, 0, 12, 0, 6, 0}));
    EXPECT_EQ(r[20], 0);
}

TEST_F(VdWriteOperations, ReconPercentageGoesOnlyWithTheOtherKinds)
{
    ASSERT_EQ(vd.startRecons(1, 0, nullptr, 40), 0);
    // Kind 7 is sent as 0 in byte 4, the same as kind 0, and takes its percentage along in byte 7.
    // Without a list the drive count in byte 6 is 0.
    ASSERT_EQ(vd.startRecons(1, 7, nullptr, 30), 0);
    std::vector<SentDcmd> sent = fw.sent(ZR_DCMD_LD_RECON_START);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].data[4], 0);
    EXPECT_EQ(sent[0].data[6], 0);
    EXPECT_EQ(sent[0].data[7], 40);
    EXPECT_EQ(sent[1].data[4], 0);
    EXPECT_EQ(sent[1].data[7], 30);
}

TEST_F(VdWriteOperations, ReconOfMoreDrivesThanTheRecordHoldsSendsNothing)
{
    ArrayList<PhysicalDevice*> list(40);
    // 33 drives are too many for the record; the call returns -1 before a start request goes out
    // and does not send a shortened list.
    for (uint16_t id = 0; id < 33; ++id)
        list.add(drive(id, 1));
    EXPECT_EQ(vd.startRecons(0, 1, &list, 0), -1);
    EXPECT_TRUE(fw.sent(ZR_DCMD_LD_RECON_START).empty());

    // A drive that cannot say its reference stops it too.
    ArrayList<PhysicalDevice*> unknown(1);
    // Built by hand and not through drive(), so the firmware was given no device 77 whose sequence
    // number it could report.
    drives.push_back(std::make_unique<PhysicalDevice>(
        new PdDataMfi(fw.controller(), new PdIdMfi(0, 0, 77, 252)), fw.controller()));
    unknown.add(drives.back().get());
    EXPECT_NE(vd.startRecons(0, 1, &unknown, 0), 0);
    EXPECT_TRUE(fw.sent(ZR_DCMD_LD_RECON_START).empty());
}

}  // namespace
