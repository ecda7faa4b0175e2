// The controller-data requests of the simulated library: properties, BIOS
// settings, manufacturing records, image lists, alarm, key id, factory
// defaults, battery, personality and state, event log, clock and cache
// flush; what they store survives a new session.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "SimDcmdTest.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrBiosData.h"
#include "records/mfi/ZrCfgAllowedOps.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrCtrlTime.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrImageComponents.h"
#include "records/mfi/ZrMfcData.h"
#include "records/mfi/ZrPersonality.h"
#include "records/mfi/ZrStatus.h"

namespace {

// Sends controller requests to the simulated library and checks the status, the record that comes
// back and the JSON state left behind. A typical test reads a record, changes some fields, writes
// it back, calls newSession and reads again, so a value held only in the old session would fail.
// Two controllers serve as opposites: one that the fixture equips with the features under test,
// and a bare one that shows defaults and refusals. Requests build on the state that earlier ones
// left, so their order within a test matters, above all where a record carries a sequence number
// or a checksum.
const std::string kFixture = std::string(SIM_FIXTURES) + "/controller-data.json";
// These are controller ids as the requests take them, not positions in the state file: there this
// controller is controllers[0] and the bare one is controllers[1].
constexpr uint32_t kFull = 3;
constexpr uint32_t kBare = 4;
// The status for a record or argument that is refused. A stale property record and absent hardware
// answer statuses of their own, so the tests can tell the reasons apart.
constexpr uint32_t kInvalidParameter = 3;

// The expectations rely on each test starting from the fixture's values: one test reads a rebuild
// rate of 60, while another resets the same controller to 30. Googletest builds a new fixture
// object for each test, and the base class gets the topology path through the constructor.
class ControllerData : public SimDcmdTest {
protected:
    ControllerData() : SimDcmdTest(kFixture) {}
};

TEST_F(ControllerData, PropertiesAreFactoryValuesWithTheTopologysOnTop)
{
    // The rates 60 and the set ncq bit come from the topology.
    // FactoryDefaultsRestorePropertiesBiosAndAlarm shows the values beneath them, 30 and 0, so
    // these checks would fail if the topology's values were not laid over the defaults.
    ZR_CTLR_PROP prop;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_GET_PROPERTIES, &prop), 0u);
    EXPECT_EQ(prop.rebuildRate, 60);
    EXPECT_EQ(prop.bgiRate, 30);
    EXPECT_EQ(prop.alarmEnable, 1);
    EXPECT_EQ(readZrField(&prop, zr_ctlr_prop::ncq), 1u);
    // The same opcode serves both forms, and the mailbox argument selects the longer one. Its base
    // part must equal the short record byte for byte, because a caller may read one form and later
    // write the other.
    ZR_CTLR_PROP_EXT ext;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_GET_PROPERTIES, &ext, ZR_CTLR_PROP_EXT_FORM), 0u);
    EXPECT_EQ(ext.predFailDAInterval, 7);
    EXPECT_EQ(std::memcmp(&ext.base, &prop, sizeof prop), 0);
    // The extended form only where the controller has it.
    EXPECT_EQ(read(kBare, ZR_DCMD_CTRL_GET_PROPERTIES, &ext, ZR_CTLR_PROP_EXT_FORM), 2u);
    // The controller information embeds a copy of the properties, which must not drift from what
    // the property request answers.
    ZR_CTRL_INFO record = info(kFull);
    EXPECT_EQ(std::memcmp(record.properties, &prop, sizeof prop), 0);
}

// Writes the short form and then the extended form, and follows both through a new session, the
// controller information and the state file.
TEST_F(ControllerData, WrittenPropertiesSurviveANewSessionAndReachTheInformation)
{
    ZR_CTLR_PROP prop;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_GET_PROPERTIES, &prop), 0u);
    prop.ccRate = 44;
    // A reserved byte is set on purpose: the memcmp after the new session then proves that bytes
    // without a meaning are kept as written, not rebuilt from the known fields.
    prop.reserved62[0] = 0x5A;
    writeZrField(&prop, zr_ctlr_prop::jbod, 1);
    ASSERT_EQ(write(kFull, ZR_DCMD_CTRL_SET_PROPERTIES, prop), 0u);
    ZR_CTLR_PROP_EXT ext;
    // This read has to come after the first write. That write moved the sequence number on, and an
    // extended record read before it would be refused as stale.
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_GET_PROPERTIES, &ext, ZR_CTLR_PROP_EXT_FORM), 0u);
    ext.predFailDAInterval = 0x0102;
    ASSERT_EQ(write(kFull, ZR_DCMD_CTRL_SET_PROPERTIES, ext, ZR_CTLR_PROP_EXT_FORM), 0u);

    newSession();
    ZR_CTLR_PROP again;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_GET_PROPERTIES, &again), 0u);
    // Each taken write moves the sequence number on.
    EXPECT_EQ(again.seqNum, prop.seqNum + 2);
    // The two writes moved the number by 2, the one difference expected between the records. It is
    // evened out here so that the memcmp can compare everything else.
    again.seqNum = prop.seqNum;
    EXPECT_EQ(std::memcmp(&again, &prop, sizeof prop), 0);
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_GET_PROPERTIES, &ext, ZR_CTLR_PROP_EXT_FORM), 0u);
    EXPECT_EQ(ext.predFailDAInterval, 0x0102);
    ZR_CTRL_INFO record = info(kFull);
    // Byte 11 of the embedded properties is ccRate, so the written 44 must show up here as well as
    // in the state file.
    EXPECT_EQ(record.properties[11], 44);
    EXPECT_EQ(dir.read()["controllers"][0]["properties"]["ccRate"], 44);
    // A record shorter than the properties is refused.
    uint8_t small[32] = {};
    // The plain request is used because the length has to differ from the record's own size: 32
    // bytes are too few for the properties.
    EXPECT_EQ(dcmd(kFull, ZR_DCMD_CTRL_SET_PROPERTIES, small, sizeof small, HL_DIR_WRITE), kInvalidParameter);
}

// A record read before another write took effect would undo that write:
// it is refused as stale and changes nothing.
TEST_F(ControllerData, APropertyRecordOfAnOlderSequenceNumberIsRefused)
{
    ZR_CTLR_PROP first;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_GET_PROPERTIES, &first), 0u);
    // The copy gives both records the same sequence number, as if two programs had read the
    // properties at the same moment. Whichever is written first makes the other stale.
    ZR_CTLR_PROP second = first;
    first.ccRate = 44;
    ASSERT_EQ(write(kFull, ZR_DCMD_CTRL_SET_PROPERTIES, first), 0u);
    second.bgiRate = 45;
    EXPECT_EQ(write(kFull, ZR_DCMD_CTRL_SET_PROPERTIES, second), 0x04u);
    ZR_CTLR_PROP now;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_GET_PROPERTIES, &now), 0u);
    EXPECT_EQ(now.ccRate, 44);
    EXPECT_NE(now.bgiRate, 45);
    // One step on, not two: the refused write does not move the sequence number, so a reader that
    // now fetches the record can write it without another round.
    EXPECT_EQ(now.seqNum, first.seqNum + 1);
}

// The bytes of an intact BIOS record add up to 0 in biosDataSum. A changed field breaks that sum,
// so a writer has to compute the checksum again after its last change and before the request.
TEST_F(ControllerData, BiosSettingsWithACorrectChecksumOnly)
{
    ZR_BIOS_DATA bios;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_BIOS_DATA_GET, &bios), 0u);
    EXPECT_EQ(biosDataSum(bios), 0);
    EXPECT_EQ(bios.bootDevice, 1);
    bios.bootErrorMode = 2;
    // The field was changed but the checksum is still the one that was read, so the record must be
    // refused although its values are acceptable: the same record passes once the checksum is
    // renewed.
    ASSERT_EQ(write(kFull, ZR_DCMD_CTRL_BIOS_DATA_SET, bios), kInvalidParameter);
    bios.checksum = biosDataChecksum(bios);
    ASSERT_EQ(write(kFull, ZR_DCMD_CTRL_BIOS_DATA_SET, bios), 0u);
    newSession();
    ZR_BIOS_DATA again;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_BIOS_DATA_GET, &again), 0u);
    EXPECT_EQ(again.bootErrorMode, 2);
    // The bare controller answers the factory settings: no boot device.
    ASSERT_EQ(read(kBare, ZR_DCMD_CTRL_BIOS_DATA_GET, &again), 0u);
    EXPECT_EQ(again.bootDevice, 0xFFFF);
}

// Reads three manufacturing records, then changes the SAS address in two ways: inside the whole
// record, and as two mailbox words without a data buffer.
TEST_F(ControllerData, ManufacturingRecordsAndTheSasAddressInBothForms)
{
    uint8_t slot[64];
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_PCI_SLOT_GET, &slot), 0u);
    EXPECT_EQ(slot[0], 6);
    ZR_MFC_DATA mfc;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_MFC_DATA_GET, &mfc), 0u);
    EXPECT_EQ(mfc.sasAddress, 0x5000C500A0B1C2D3u);
    EXPECT_EQ(mfc.powerSaving, 255);
    ZR_MFC_BOARD_INFO board;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_MFC_BOARD_INFO_GET, &board), 0u);
    EXPECT_EQ(board.mfgDate, 0x2A2F);
    EXPECT_EQ(board.reworkDate, 0x2E45);
    // The length is given because the serial number fills all 16 characters of the comparison; the
    // check must not depend on a terminator after them.
    EXPECT_EQ(std::string(board.serialNumber, 16), "SK12345678901234");

    mfc.sasAddress = 0x500605B012345678;
    // This change is made to be ignored. The read after the new session overwrites the local
    // record, so the 255 checked further down comes from the controller and not from this
    // variable.
    mfc.powerSaving = 0;
    mfc.directPdMapping = 1;
    ASSERT_EQ(write(kFull, ZR_DCMD_CTRL_MFC_DATA_SET, mfc), 0u);
    newSession();
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_MFC_DATA_GET, &mfc), 0u);
    EXPECT_EQ(mfc.sasAddress, 0x500605B012345678u);
    EXPECT_EQ(mfc.directPdMapping, 1);
    EXPECT_EQ(dir.read()["controllers"][0]["mfc"]["directPdMapping"], 1);
    // Only the address and the mapping are taken from the write.
    EXPECT_EQ(mfc.powerSaving, 255);

    // The first word is the upper half of the address and the second the lower: 0x50000000 and
    // 0x00000042 become 0x5000000000000042. Swapped words would give a different address.
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_MFC_SAS_ADDRESS_SET, 0x50000000, 0x00000042), 0u);
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_MFC_DATA_GET, &mfc), 0u);
    EXPECT_EQ(mfc.sasAddress, 0x5000000000000042u);
}

// The first pass reads a fixed-size record just to learn the count and the total size; the second
// sends a buffer of exactly that size and gets the whole list. The selector chooses between the
// active, pending and backup images.
TEST_F(ControllerData, ImageListsInTwoPasses)
{
    struct Case {
        uint8_t selector;
        uint32_t count;
        const char* lastName;
        const char* lastVersion;
    };
    const Case cases[] = {
        {ZR_IMAGE_LIST_ACTIVE, 2, "BIOS", "7.30.00.0"},
        {ZR_IMAGE_LIST_PENDING, 1, "APP ", "5.300.03-4100"},
        {ZR_IMAGE_LIST_BACKUP, 3, "NVDT", "5.29"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.selector));
        ZR_IMAGE_COMPONENT_LIST first;
        ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_IMAGE_COMPONENTS_GET, &first, c.selector), 0u);
        EXPECT_EQ(first.count, c.count);
        EXPECT_EQ(first.size, imageListSize(c.count));
        std::vector<uint8_t> list(imageListSize(c.count), 0);
        ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_IMAGE_COMPONENTS_GET, list.data(),
                       static_cast<uint32_t>(list.size()), HL_DIR_READ, c.selector),
                  0u);
        // A list of n components is as long as the offset at which component n + 1 would start, so
        // the last one begins at the size of a list with one fewer. With a count of 2 that is
        // imageListSize(1).
        auto* last = reinterpret_cast<ZR_IMAGE_COMPONENT*>(list.data() + imageListSize(c.count - 1));
        // Names take 8 bytes padded with zeros, and the whole field is compared: "BIOS" is
        // followed by four zero bytes, and "APP " keeps its space before its four. A plain string
        // comparison would miss leftovers in the padding.
        EXPECT_EQ(std::string(last->name, 8),
                  std::string(c.lastName) + std::string(8 - std::strlen(c.lastName), '\0'));
        EXPECT_STREQ(last->version, c.lastVersion);
    }
    ZR_IMAGE_COMPONENT_LIST none;
    // A controller without images answers success with a count of 0, not an error, so a caller can
    // treat an empty list like any other.
    ASSERT_EQ(read(kBare, ZR_DCMD_CTRL_IMAGE_COMPONENTS_GET, &none, ZR_IMAGE_LIST_BACKUP), 0u);
    EXPECT_EQ(none.count, 0u);
}

// The flags are compared as a whole, so an extra allowed operation fails the check just as a
// missing one does.
TEST_F(ControllerData, AllowedOperationsAndArraySizes)
{
    ZR_CONFIG_ALLOWED_OPS allowed;
    ASSERT_EQ(read(kFull, ZR_DCMD_CFG_ALLOWED_OPS_GET, &allowed, 1), 0u);
    EXPECT_EQ(allowed.flags, ZR_CFG_ADD_ALLOWED | ZR_CFG_CLEAR_ALLOWED);

    ZR_ARRAY array{};
    // The reference is looked up, not used as a position: array 4 is the second entry of the
    // state's list, arrays[1], and its size is checked there. Reference 9 matches no entry and is
    // refused.
    array.arrayRef = 4;
    array.size = 0x20000000;
    ASSERT_EQ(write(kFull, ZR_DCMD_CFG_ARRAY_SET_SIZE, array), 0u);
    array.arrayRef = 9;
    EXPECT_EQ(write(kFull, ZR_DCMD_CFG_ARRAY_SET_SIZE, array), kInvalidParameter);
    newSession();
    EXPECT_EQ(dir.read()["controllers"][0]["arrays"][1]["sizeBlocks"], 0x20000000);
}

TEST_F(ControllerData, AlarmFollowsItsRequestsAndThePropertiesSwitch)
{
    // The start value 9 is none of the alarm's states, so a request that answers success without
    // filling the byte is caught. The states seen here are 0 for disabled, 1 for enabled and 2 for
    // silenced.
    uint8_t state = 9;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_ALARM_GET, &state), 0u);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_ALARM_DISABLE), 0u);
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_ALARM_GET, &state), 0u);
    EXPECT_EQ(state, 0);
    ZR_CTLR_PROP prop;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_GET_PROPERTIES, &prop), 0u);
    // Disabling the alarm by its own request also clears the switch in the properties; the two
    // views must agree whichever way a caller looks.
    EXPECT_EQ(prop.alarmEnable, 0);
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_ALARM_ENABLE), 0u);
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_ALARM_SILENCE), 0u);
    newSession();
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_ALARM_GET, &state), 0u);
    EXPECT_EQ(state, 2);
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_GET_PROPERTIES, &prop), 0u);
    // Silencing is not disabling: the state byte reads 2 while the switch in the properties stays
    // on.
    EXPECT_EQ(prop.alarmEnable, 1);
    // No alarm fitted.
    for (uint32_t opcode :
         {ZR_DCMD_CTRL_ALARM_ENABLE, ZR_DCMD_CTRL_ALARM_DISABLE, ZR_DCMD_CTRL_ALARM_SILENCE})
        EXPECT_EQ(command(kBare, opcode), ZR_STATUS_HW_ABSENT);
    EXPECT_EQ(read(kBare, ZR_DCMD_CTRL_ALARM_GET, &state), ZR_STATUS_HW_ABSENT);
}

TEST_F(ControllerData, FactoryDefaultsRestorePropertiesBiosAndAlarm)
{
    // The alarm is silenced first so that the reset has something to undo: without this step a
    // final state of 1 would prove nothing, since the fixture starts with it.
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_ALARM_SILENCE), 0u);
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_FACTORY_DEFAULTS), 0u);
    newSession();
    ZR_CTLR_PROP prop;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_GET_PROPERTIES, &prop), 0u);
    // The fixture gives 60 and a set ncq bit. The reset goes back to the built-in values, not to
    // what the topology put on top of them.
    EXPECT_EQ(prop.rebuildRate, 30);
    EXPECT_EQ(readZrField(&prop, zr_ctlr_prop::ncq), 0u);
    ZR_BIOS_DATA bios;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_BIOS_DATA_GET, &bios), 0u);
    EXPECT_EQ(bios.bootDevice, 0xFFFF);
    uint8_t state = 9;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_ALARM_GET, &state), 0u);
    EXPECT_EQ(state, 1);
}

// The mailbox value 0xFFFF addresses the controller's own key id, and the set request needs the
// same value as the get. The whole 256-byte buffer is sent, with zeros after the text.
TEST_F(ControllerData, KeyIdOfTheController)
{
    char text[256];
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_LOCK_KEY_KEYID_GET, &text, 0xFFFF), 0u);
    EXPECT_STREQ(text, "rack7-key");
    char key[256] = "new-key-id";
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_LOCK_KEY_KEYID_SET, key, sizeof key, HL_DIR_WRITE, 0xFFFF), 0u);
    newSession();
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_LOCK_KEY_KEYID_GET, &text, 0xFFFF), 0u);
    EXPECT_STREQ(text, "new-key-id");
}

// Reads the four battery records, then changes the learn mode through the one that can be written
// and checks that it survives a new session.
TEST_F(ControllerData, BatteryRecordsAndTheLearnSetting)
{
    ZR_BBU_STATUS status;
    ASSERT_EQ(read(kFull, ZR_DCMD_BBU_GET_STATUS, &status), 0u);
    EXPECT_EQ(status.batteryType, 6);
    EXPECT_EQ(status.temperature, 27);
    EXPECT_EQ(status.fwStatus, 0u);
    ZR_BBU_CAPACITY_INFO capacity;
    ASSERT_EQ(read(kFull, ZR_DCMD_BBU_GET_CAPACITY_INFO, &capacity), 0u);
    EXPECT_EQ(capacity.relativeStateOfCharge, 98);
    EXPECT_EQ(capacity.fullCapacity, 1200);
    ZR_BBU_DESIGN_INFO design;
    ASSERT_EQ(read(kFull, ZR_DCMD_BBU_GET_DESIGN_INFO, &design), 0u);
    EXPECT_EQ(std::string(design.deviceName), "ZCM-02");
    EXPECT_EQ(design.transparentLearnsSupport, 1);
    ZR_BBU_PROPERTIES learn;
    ASSERT_EQ(read(kFull, ZR_DCMD_BBU_GET_PROPERTIES, &learn), 0u);
    // The period is in seconds: 28 days of 86400 seconds are 2419200.
    EXPECT_EQ(learn.autoLearnPeriod, 28u * 86400);
    EXPECT_EQ(learn.nextLearnTime, 760000000u);
    learn.autoLearnMode = 2;
    ASSERT_EQ(write(kFull, ZR_DCMD_BBU_SET_PROPERTIES, learn), 0u);
    newSession();
    ASSERT_EQ(read(kFull, ZR_DCMD_BBU_GET_PROPERTIES, &learn), 0u);
    EXPECT_EQ(learn.autoLearnMode, 2);

    // Without a battery every battery request says so.
    EXPECT_EQ(read(kBare, ZR_DCMD_BBU_GET_STATUS, &status), ZR_STATUS_HW_ABSENT);
    EXPECT_EQ(read(kBare, ZR_DCMD_BBU_GET_CAPACITY_INFO, &capacity), ZR_STATUS_HW_ABSENT);
    EXPECT_EQ(read(kBare, ZR_DCMD_BBU_GET_DESIGN_INFO, &design), ZR_STATUS_HW_ABSENT);
    EXPECT_EQ(read(kBare, ZR_DCMD_BBU_GET_PROPERTIES, &learn), ZR_STATUS_HW_ABSENT);
    // The write is refused for the missing battery too. The record is the one last read from the
    // equipped controller, so its contents are not the reason.
    EXPECT_EQ(write(kBare, ZR_DCMD_BBU_SET_PROPERTIES, learn), ZR_STATUS_HW_ABSENT);
}

// The status bits can be given in the topology in two ways: as a list of bit names, which are
// joined, or as a state word that stands for its bit.
TEST_F(ControllerData, BatteryStatusBitsByStateOrByName)
{
    nlohmann::json state = dir.read();
    // The bare controller gets a battery here, so the same request that answers absent hardware
    // elsewhere now succeeds. Two names must give both bits in one status word.
    state["controllers"][1]["cacheProtection"] = {{"type", "bbu"}, {"fwStatus", {"charging", "replacePack"}}};
    state["controllers"][0]["cacheProtection"]["state"] = "Learning";
    dir.write(state);
    ZR_BBU_STATUS status;
    ASSERT_EQ(read(kBare, ZR_DCMD_BBU_GET_STATUS, &status), 0u);
    EXPECT_EQ(status.batteryType, 1);
    EXPECT_EQ(status.fwStatus, ZR_BBU_CHARGING | ZR_BBU_REPLACE_PACK);
    ASSERT_EQ(read(kFull, ZR_DCMD_BBU_GET_STATUS, &status), 0u);
    EXPECT_EQ(status.fwStatus, ZR_BBU_LEARN_ACTIVE);
}

// Follows a request for another personality through its stages: refused, accepted but waiting,
// untouched by a shutdown, and made current by a restart.
TEST_F(ControllerData, PersonalityChangesWaitForARestart)
{
    ZR_PERSONALITY_INFO personality;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_PERSONALITY_GET, &personality), 0u);
    EXPECT_EQ(personality.current, ZR_PERSONALITY_RAID);
    EXPECT_EQ(personality.change[0].code, 1);
    EXPECT_EQ(personality.change[0].allowed, 10);
    EXPECT_EQ(command(kFull, ZR_DCMD_CTRL_PERSONALITY_SET, ZR_PERSONALITY_SDS),
              ZR_STATUS_PERSONALITY_REFUSED);
    // The low part of the word names the personality, and bits 16 and up carry the profile: the 3
    // given here is what the state file shows as the profile after the restart. The status asks
    // for a reboot although the request was taken.
    EXPECT_EQ(command(kFull, ZR_DCMD_CTRL_PERSONALITY_SET, ZR_PERSONALITY_JBOD | 3u << 16),
              ZR_STATUS_REBOOT_REQUIRED);
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_PERSONALITY_GET, &personality), 0u);
    EXPECT_EQ(personality.current, ZR_PERSONALITY_RAID);
    EXPECT_EQ(personality.requested, ZR_PERSONALITY_JBOD);
    // A shutdown changes nothing, a restart makes the request current.
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_SHUTDOWN, 0x01), 0u);
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_PERSONALITY_GET, &personality), 0u);
    EXPECT_EQ(personality.current, ZR_PERSONALITY_RAID);
    // The restart is asked for in the second mailbox byte, 0x0100, whereas 0x01 in the first byte
    // is the plain shutdown above. Mixing up the bytes would leave the request pending.
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_SHUTDOWN, 0x0100), 0u);
    newSession();
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_PERSONALITY_GET, &personality), 0u);
    EXPECT_EQ(personality.current, ZR_PERSONALITY_JBOD);
    // Once the request has become current nothing is pending any more, so the requested field
    // returns to 0.
    EXPECT_EQ(personality.requested, 0);
    EXPECT_EQ(dir.read()["controllers"][0]["personality"]["profile"], 3);
    uint8_t settings[80];
    EXPECT_EQ(read(kFull, ZR_DCMD_CTRL_PERSONALITY_SETTINGS_GET, &settings), 0u);
}

TEST_F(ControllerData, MaintenanceModeShowsInTheInformation)
{
    // The mask 0x18 covers bits 3 and 4, a two-bit field. Mode 2 set below shows there as 2 << 3 =
    // 0x10, and 0 means that no mode is set.
    EXPECT_EQ(info(kFull).adapterStatusExt & 0x18, 0);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_MAINTENANCE_MODE_SET, nullptr, 1, HL_DIR_NONE, 2), 0u);
    newSession();
    EXPECT_EQ(info(kFull).adapterStatusExt & 0x18, 0x10);
    EXPECT_EQ(command(kFull, ZR_DCMD_CTRL_DOWNGRADE), 0u);
    uint8_t iov[32];
    EXPECT_EQ(read(kFull, ZR_DCMD_CTRL_IOV_INFO_GET, &iov), 0u);
    EXPECT_EQ(iov[0], 0);
}

// The date and time record and the seconds in the controller information are two views of one
// clock and must agree. A controller without a time in its topology stands at the start of 2000,
// which is second 0.
TEST_F(ControllerData, TheClockIsTheTopologysFixedTime)
{
    ZR_CTRL_TIME clock;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_TIME_GET, &clock), 0u);
    EXPECT_EQ(clock.year, 2024);
    EXPECT_EQ(clock.month, 3);
    EXPECT_EQ(clock.day, 11);
    EXPECT_EQ(clock.hour, 10);
    EXPECT_EQ(clock.minute, 12);
    EXPECT_EQ(clock.second, 5);
    // 8836 days and 10:12:05 after 2000-01-01 00:00:00.
    EXPECT_EQ(info(kFull).currentFwTime, 8836u * 86400 + 10 * 3600 + 12 * 60 + 5);
    ASSERT_EQ(read(kBare, ZR_DCMD_CTRL_TIME_GET, &clock), 0u);
    EXPECT_EQ(clock.year, 2000);
    EXPECT_EQ(clock.day, 1);
    EXPECT_EQ(info(kBare).currentFwTime, 0u);
}

// Tries dates at the edges of the calendar. February 29 exists in 2024 and in 2000, which divides
// by 400, but not in 2023 or in 2100, which divides by 100 and not by 400. Months and days start
// at 1, while hours end at 23 and minutes and seconds at 59.
TEST_F(ControllerData, TheClockIsSetToADateAndTimeThatCanBe)
{
    struct Case {
        ZR_CTRL_TIME time;
        uint32_t status;
    };
    const Case cases[] = {
        {{2024, 1, 5, 9, 5, 0, 0}, 0},
        {{2024, 2, 29, 23, 59, 59, 0}, 0},
        {{2000, 2, 29, 0, 0, 0, 0}, 0},
        {{2023, 2, 29, 0, 0, 0, 0}, kInvalidParameter},
        {{2100, 2, 29, 0, 0, 0, 0}, kInvalidParameter},
        {{2024, 4, 31, 0, 0, 0, 0}, kInvalidParameter},
        {{2024, 0, 10, 0, 0, 0, 0}, kInvalidParameter},
        {{2024, 13, 10, 0, 0, 0, 0}, kInvalidParameter},
        {{2024, 1, 0, 0, 0, 0, 0}, kInvalidParameter},
        {{2024, 1, 5, 24, 0, 0, 0}, kInvalidParameter},
        {{2024, 1, 5, 9, 60, 0, 0}, kInvalidParameter},
        {{2024, 1, 5, 9, 5, 60, 0}, kInvalidParameter},
    };
    const ZR_CTRL_TIME before = {2024, 1, 5, 9, 5, 0, 0};
    for (const Case& c : cases) {
        const ZR_CTRL_TIME& t = c.time;
        char text[32];
        // The text has the zero-padded layout in which the state file keeps the time, so it serves
        // both as the trace label and as the expected stored value.
        std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour,
                      t.minute, t.second);
        SCOPED_TRACE(text);
        // Each case starts from the same stored time. A refused one must leave exactly this text
        // behind, and without the reset a value from the case before could be mistaken for it.
        ASSERT_EQ(write(kFull, ZR_DCMD_CTRL_TIME_SET, before), 0u);
        EXPECT_EQ(write(kFull, ZR_DCMD_CTRL_TIME_SET, t), c.status);
        EXPECT_EQ(dir.read()["controllers"][0]["time"], c.status == 0 ? text : "2024-01-05 09:05:00");
    }
    // What is stored survives, and the information follows it.
    newSession();
    ZR_CTRL_TIME clock;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_TIME_GET, &clock), 0u);
    EXPECT_EQ(clock.day, 5);
    EXPECT_EQ(clock.minute, 5);
    // The last case was refused, so the clock holds the reset time. January 5, 2024 is 8766 days
    // for the years 2000 to 2023 plus 4, which makes 8770, and 09:05 is added in seconds.
    EXPECT_EQ(info(kFull).currentFwTime, 8770u * 86400 + 9 * 3600 + 5 * 60);
}

// A fault entry in the state can answer a request with a chosen status in two ways: after the
// request was carried out, when it is marked served, or instead of carrying it out.
TEST_F(ControllerData, AServedFaultKeepsTheChangeAndAnswersItsStatus)
{
    nlohmann::json state = dir.read();
    // The count of 1 uses the fault up with the first write. Otherwise the second write below
    // would meet status 116 again and never reach the fault with 200.
    state["faults"].push_back({{"request", "dcmd"},
                               {"controller", kFull},
                               {"opcode", "0x01020200"},
                               {"status", 116},
                               {"served", true},
                               {"count", 1}});
    dir.write(state);
    ZR_CTLR_PROP prop;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_GET_PROPERTIES, &prop), 0u);
    prop.bgiRate = 45;
    EXPECT_EQ(write(kFull, ZR_DCMD_CTRL_SET_PROPERTIES, prop), 116u);
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_GET_PROPERTIES, &prop), 0u);
    EXPECT_EQ(prop.bgiRate, 45);
    // A fault that is not served changes nothing.
    state = dir.read();
    // The state was read again just before, and that is needed: the earlier copy still holds the
    // old rate and the unused fault, and writing it back would restore both.
    state["faults"].push_back(
        {{"request", "dcmd"}, {"controller", kFull}, {"opcode", "0x01020200"}, {"status", 200}});
    dir.write(state);
    // The record was read after the first write, so its sequence number is current. The failure
    // that follows is due to the fault and not to a stale record.
    prop.bgiRate = 50;
    EXPECT_EQ(write(kFull, ZR_DCMD_CTRL_SET_PROPERTIES, prop), 200u);
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_GET_PROPERTIES, &prop), 0u);
    EXPECT_EQ(prop.bgiRate, 45);
}

// Events are chosen by a start number and a selector that packs locale and class. The counts are
// tried first, then the records themselves, then what a clear does to the numbers.
TEST_F(ControllerData, EventsBySequenceLocaleAndClass)
{
    ZR_EVT_LOG_INFO log;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_EVENT_GET_INFO, &log), 0u);
    EXPECT_EQ(log.newestSeqNum, 4u);
    EXPECT_EQ(log.oldestSeqNum, 1u);
    EXPECT_EQ(log.clearSeqNum, 1u);

    struct Case {
        uint32_t start;
        uint32_t selector;
        uint32_t status;
        uint32_t count;
    };
    // The log holds four events. The listing selector finds all four, while the info class finds
    // three, so one event lies below that class. A start past the last match gives a status of its
    // own and not success with 0.
    const Case cases[] = {
        {1, makeEventSelector(ZR_EVT_LOCALE_ALL, ZR_EVT_SELECT_LISTING), 0, 4},
        {1, makeEventSelector(ZR_EVT_LOCALE_ALL, ZR_EVT_CLASS_INFO), 0, 3},
        {2, makeEventSelector(ZR_EVT_LOCALE_LD, ZR_EVT_CLASS_INFO), 0, 1},
        {1, makeEventSelector(ZR_EVT_LOCALE_PD, ZR_EVT_CLASS_INFO), 0, 1},
        {4, makeEventSelector(ZR_EVT_LOCALE_LD, ZR_EVT_CLASS_INFO), ZR_STATUS_NO_EVENTS, 0},
        {5, makeEventSelector(ZR_EVT_LOCALE_ALL, ZR_EVT_SELECT_LATEST), ZR_STATUS_NO_EVENTS, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "/" << std::hex << c.selector);
        // The count starts at 0 because a request without matches is also checked for 0: its
        // answer must not leave a stray number in the buffer.
        uint32_t count = 0;
        EXPECT_EQ(dcmd(kFull, ZR_DCMD_CTRL_EVENT_COUNT, &count, 4, HL_DIR_READ, c.start, c.selector),
                  c.status);
        EXPECT_EQ(count, c.count);
    }

    // As many records as the buffer holds, in sequence order.
    std::vector<uint8_t> buffer(eventListSize(2), 0);
    uint32_t all = makeEventSelector(ZR_EVT_LOCALE_ALL, ZR_EVT_SELECT_LISTING);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_EVENT_GET, buffer.data(), static_cast<uint32_t>(buffer.size()),
                   HL_DIR_READ, 1, all),
              0u);
    // This pointer is used again after the clear. It stays valid because the vector is refilled in
    // place and never resized.
    const auto* list = reinterpret_cast<const ZR_EVT_RECORD_LIST*>(buffer.data());
    ASSERT_EQ(list->count, 2u);
    // As in the image lists, the second record starts where a list of one would end.
    const auto* second = reinterpret_cast<const ZR_EVT_RECORD*>(buffer.data() + eventListSize(1));
    EXPECT_EQ(list->event[0].seqNum, 1u);
    EXPECT_EQ(second->seqNum, 2u);
    EXPECT_EQ(second->code, ZR_EVT_CODE_PD_MEDIA_ERRORS);
    EXPECT_EQ(second->argType, ZR_EVT_ARGS_PD_MEDIA_ERRORS);
    EXPECT_EQ(second->locale, ZR_EVT_LOCALE_PD);
    EXPECT_TRUE(isBootRelativeTime(second->timeStamp));
    // The event happened before the clock was set, so its time stamp counts from power-on: 300
    // seconds, told apart from a date by isBootRelativeTime.
    EXPECT_EQ(secondsSinceBoot(second->timeStamp), 300u);
    EXPECT_EQ(second->args.pdMediaErrors.deviceId, 5);
    EXPECT_EQ(second->args.pdMediaErrors.enclId, 0x3E);
    EXPECT_EQ(second->args.pdMediaErrors.slotNumber, 4);
    EXPECT_STREQ(second->description, "Drive media errors");
    EXPECT_EQ(dcmd(kFull, ZR_DCMD_CTRL_EVENT_GET, buffer.data(), static_cast<uint32_t>(buffer.size()),
                   HL_DIR_READ, 9, all),
              ZR_STATUS_NO_EVENTS);

    // A clear starts the log after the newest, with its own event, and keeps
    // the records.
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_EVENT_CLEAR), 0u);
    newSession();
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_EVENT_GET_INFO, &log), 0u);
    // The clear itself becomes event 5. Both the newest number and the clear mark point to it, and
    // a count from 1 still gives 5, because the four older records are kept.
    EXPECT_EQ(log.clearSeqNum, 5u);
    EXPECT_EQ(log.newestSeqNum, 5u);
    uint32_t count = 0;
    EXPECT_EQ(dcmd(kFull, ZR_DCMD_CTRL_EVENT_COUNT, &count, 4, HL_DIR_READ, 1, all), 0u);
    EXPECT_EQ(count, 5u);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_EVENT_GET, buffer.data(), static_cast<uint32_t>(buffer.size()),
                   HL_DIR_READ, 5, all),
              0u);
    EXPECT_EQ(list->event[0].code, ZR_EVT_CODE_LOG_CLEARED);
    // No events at all.
    EXPECT_EQ(dcmd(kBare, ZR_DCMD_CTRL_EVENT_COUNT, &count, 4, HL_DIR_READ, 0, all), ZR_STATUS_NO_EVENTS);
}

TEST_F(ControllerData, CacheFlushesAreCounted)
{
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_CACHE_FLUSH, ZR_CACHE_FLUSH_CTRL_AND_DRIVES), 0u);
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_CACHE_FLUSH, ZR_CACHE_FLUSH_CTRL_AND_DRIVES), 0u);
    // A flush type that is not known is refused and must not be counted, so the two good requests
    // leave the counter at 2.
    EXPECT_EQ(command(kFull, ZR_DCMD_CTRL_CACHE_FLUSH, 9), kInvalidParameter);
    newSession();
    EXPECT_EQ(dir.read()["controllers"][0]["cacheFlushes"], 2);
}

}  // namespace
