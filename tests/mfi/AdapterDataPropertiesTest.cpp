// The controller-property accessors: every pair of the table over the cached
// properties, their rules, and the requests that go out at once (alarm, key
// id, factory defaults, PCI slot).
#include <string>
#include <type_traits>

#include "AdapterDataFixture.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrStatus.h"

namespace {

using AdapterDataProperties = AdapterDataTest;

// One row of the table, shaped so that accessors of different value types can share a single loop.
// Values travel as uint64_t, and the captureless lambdas that the macros supply convert to plain
// function pointers. A null get marks a property that can be written but not read.
struct PropertyRow {
    const char* name;
    ZrField field;
    FieldRule rule;
    int (*get)(AdapterDataMfi&, uint64_t*);
    int (*set)(AdapterDataMfi&, uint64_t);
};

// The output starts at 0xEE, so a getter that returns 0 without storing anything hands back a
// value the test can tell from the stored one. The row takes its name from the setter. The
// trailing comma belongs to the macro, because the property list expands to rows with nothing
// between them.
#define PAIR_ROW(getter, T, setter, In, field, rule) \
    {#setter, zr_ctlr_prop::field, FieldRule::rule,  \
     [](AdapterDataMfi& d, uint64_t* v) {            \
         T out = static_cast<T>(0xEE);               \
         int rc = d.getter(&out);                    \
         *v = out;                                   \
         return rc;                                  \
     },                                              \
     [](AdapterDataMfi& d, uint64_t v) { return callSetter<In>(d, &AdapterDataMfi::setter, v); }},
// Has the same shape as PAIR_ROW with nullptr in the getter's place, so the loop has to test get
// before calling it.
#define WRITE_ROW(setter, In, field, rule)                   \
    {#setter, zr_ctlr_prop::field, FieldRule::rule, nullptr, \
     [](AdapterDataMfi& d, uint64_t v) { return callSetter<In>(d, &AdapterDataMfi::setter, v); }},
// The list macro calls one of the two row macros for each property, so a property added to the
// list is tested without an edit here, apart from the count below.
const PropertyRow kRows[] = {MFI_PROPERTY_PAIRS(PAIR_ROW, WRITE_ROW)};
#undef PAIR_ROW
#undef WRITE_ROW

// Pins the size of the list. The loop in the next test passes just as well over a shorter table,
// so a dropped row would go unnoticed without this number; adding a property means raising it.
TEST(PropertyTable, HasEveryPairOfTheProperties) { EXPECT_EQ(std::size(kRows), 51u); }

// Each getter reads its field and each setter writes it and marks the record,
// leaving every other bit of the record as it was.
TEST_F(AdapterDataProperties, EveryPairReadsAndWritesItsOwnField)
{
    for (const PropertyRow& row : kRows) {
        SCOPED_TRACE(row.name);
        // A background with both set and clear bits in each byte makes a write outside the field
        // show up in the comparison at the end of the loop.
        std::memset(&prop, 0xA5, sizeof prop);
        // A one-bit field gets 1 because bit 0 of 0x5A5A is 0 and would store nothing visible. An
        // eight-bit field gets 0x5A, a sixteen-bit one 0x5A5A.
        uint64_t stored = row.field.bits == 1 ? 1 : 0x5A5A & zrFieldMask(row.field);
        writeZrField(&prop, row.field, stored);
        // A new adapter for each row starts without held properties, so it has to fetch the record
        // as just prepared. The shared one would keep answering from the first row's copy.
        AdapterDataMfi local(firmware.controller(), nullptr);
        // For a write-only row the setter is the first call on the adapter, so it has to fetch the
        // record by itself before it changes the field.
        if (row.get) {
            uint64_t value = 0;
            ASSERT_EQ(row.get(local, &value), 0);
            // Under the NonZero rule the getter reduces the stored value to a truth value: a
            // stored 0x5A reads as 1.
            EXPECT_EQ(value, row.rule == FieldRule::NonZero ? 1 : stored);
        }
        // The input differs from what is stored: a switch goes from 1 to 0, and an eight-bit field
        // from 0x5A to 0x02. The two unequal bytes of 0x0102 would expose swapped bytes in a
        // sixteen-bit field. Load balance gets 0 because its setter accepts only 0 and 1 as values
        // to store.
        uint64_t input =
            row.field.bits == 1 || row.rule == FieldRule::LoadBalance ? 0 : 0x0102 & zrFieldMask(row.field);
        ASSERT_EQ(row.set(local, input), 0);
        EXPECT_TRUE(local.isCtlrPropDirty());
        // The setter works on the adapter's own copy, so prop still holds the record as fetched
        // and can serve as the base for the expected result.
        ZR_CTLR_PROP expected = prop;
        // Load balance is stored inverted, so the input 0 has to appear in the record as 1.
        writeZrField(&expected, row.field, row.rule == FieldRule::LoadBalance ? 1 : input);
        EXPECT_EQ(std::memcmp(local.ctlrPropRecord(), &expected, sizeof expected), 0);
    }
}

// The bits of the on/off switches, as the record lays them out.
TEST(PropertyFields, SwitchesSitAtTheirBytesAndBits)
{
    // The byte counts from the start of the record and the bit from the least significant end, so
    // {33, 2} is the mask 0x04 in byte 33.
    struct Bit {
        ZrField field;
        uint16_t byte;
        uint8_t bit;
    };
    using namespace zr_ctlr_prop;
    // These positions are written out by hand rather than derived from the field definitions, so a
    // shifted definition fails here. The accessor loop above could not notice it, since it reads
    // and writes through the same definition.
    const Bit bits[] = {
        {copyBack, 32, 0},
        {smartCopyBack, 32, 1},
        {prCorrectUncfgdAreas, 32, 2},
        {useFdeOnly, 32, 3},
        {ncq, 32, 4},
        {ssdSmartCopyBack, 32, 5},
        {ssdPatrolRead, 32, 6},
        {enableSpinDnUnconf, 32, 7},
        {autoEnhancedImport, 33, 0},
        {onlineCtrlReset, 33, 2},
        {bootWithPinnedCache, 33, 3},
        {disableSpinDnHS, 33, 4},
        {jbod, 33, 5},
        {cacheBypass, 33, 6},
        {enablePI, 34, 0},
        {preventPIImport, 34, 1},
        {useGlobalSparesForEmergency, 34, 2},
        {useUnconfGoodForEmergency, 34, 3},
        {useEmergencySparesForSMARTer, 34, 4},
        {forceSGPIO, 34, 5},
        {configAutoBalance, 34, 6},
        {failPdOnSmartError, 34, 7},
        {flushWriteVerify, 35, 0},
        {immediateIO, 35, 1},
        {driveActivityLED, 35, 6},
        {largeIOSupport, 36, 0},
        {sesMultiPath, 36, 2},
    };
    for (const Bit& b : bits) {
        EXPECT_EQ(b.field.offset, b.byte);
        EXPECT_EQ(b.field.shift, b.bit);
        EXPECT_EQ(b.field.bits, 1);
    }
}

// The setter turns 1 into 0 and 0 into 1, while the getter returns the byte as stored. Set and get
// are therefore not mirror images: after setting 1, the getter answers 0.
TEST_F(AdapterDataProperties, LoadBalanceStoresTheInvertedSwitch)
{
    struct Case {
        uint32_t input;
        uint8_t before;
        uint8_t after;
    };
    // The byte starts at 7, which neither valid input can produce. The input 5 leaves it at 7,
    // which shows that an unknown value is ignored rather than stored as a truth value.
    for (const Case& c : {Case{1, 7, 0}, Case{0, 7, 1}, Case{5, 7, 7}}) {
        SCOPED_TRACE(c.input);
        prop.loadBalanceMode = c.before;
        AdapterDataMfi local(firmware.controller(), nullptr);
        uint32_t input = c.input;
        ASSERT_EQ(local.setLoadBalanceState(&input), 0);
        // This holds for the input 5 too: the call returns 0 and marks the record although the
        // byte did not change.
        EXPECT_TRUE(local.isCtlrPropDirty());
        uint32_t state = 99;
        ASSERT_EQ(local.getLoadBalanceState(&state), 0);
        EXPECT_EQ(state, c.after);
    }
}

// Only the read side reduces the value to 0 or 1. The setter keeps the byte it is given, so 7
// stays 7 in the record and would be sent as 7.
TEST_F(AdapterDataProperties, ClusterStateIsOneForAnyNonZeroByteAndStoresItsInput)
{
    prop.clusterEnable = 7;
    uint8_t state = 0;
    ASSERT_EQ(data.getclusterState(&state), 0);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(data.setclusterState(7), 0);
    EXPECT_EQ(data.ctlrPropRecord()->clusterEnable, 7);
}

TEST_F(AdapterDataProperties, ABitSetterTakesBitZeroOfItsInputAndKeepsTheOtherBits)
{
    prop.onOffProperties[1] = 0xFF;
    // Bit 0 of 2 is 0, so the switch is cleared even though the input is not zero. It sits at bit
    // 2 of this byte, so 0xFF becomes 0xFB. A caller that passes a general truth value has to
    // reduce it to 0 or 1 first.
    ASSERT_EQ(data.setOnlineCtrlResetState(2), 0);
    EXPECT_EQ(data.ctlrPropRecord()->onOffProperties[1], 0xFB);
    // Bit 0 of 3 is 1, so the switch is set again; the second bit of the input must not spill into
    // the neighbouring switch.
    ASSERT_EQ(data.setOnlineCtrlResetState(3), 0);
    EXPECT_EQ(data.ctlrPropRecord()->onOffProperties[1], 0xFF);
}

TEST_F(AdapterDataProperties, SixteenBitFieldsAreLittleEndian)
{
    ASSERT_EQ(data.setEccBucketLeakRate(0x1234), 0);
    // Looking at single bytes keeps the check independent of the host's byte order, which reading
    // the sixteen-bit member back would not.
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.ctlrPropRecord());
    EXPECT_EQ(bytes[22], 0x34);
    EXPECT_EQ(bytes[23], 0x12);
}

TEST_F(AdapterDataProperties, AGetterAfterASetterSeesTheUnsentValue)
{
    prop.rebuildRate = 30;
    uint8_t rate = 75;
    ASSERT_EQ(data.setRebuildRate(&rate), 0);
    // Clearing the variable makes sure that the 75 below comes from the getter and is not left
    // over from the setter's input.
    rate = 0;
    ASSERT_EQ(data.getRebuildRate(&rate), 0);
    EXPECT_EQ(rate, 75);
    // A setter changes only the held copy. Sending it to the controller is a separate step, so
    // several setters can be combined into one request.
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_SET_PROPERTIES), 0u);
}

TEST_F(AdapterDataProperties, AFailedFetchLeavesTheOutputAndTheRecordAlone)
{
    firmware.fail(ZR_DCMD_CTRL_GET_PROPERTIES, 0x0C, 4);
    uint16_t interval = 0xBEEF;
    // The status of the fetch is passed on unchanged, and the output keeps its earlier value, so a
    // caller must check the result before using it.
    EXPECT_EQ(data.getpredFailPollInterval(&interval), 0x0C);
    EXPECT_EQ(interval, 0xBEEF);
    // A setter needs the current record as its base. When the fetch fails there is nothing to
    // change, so it returns the same status and leaves no mark that would cause a later send.
    EXPECT_EQ(data.setpredFailPollInterval(&interval), 0x0C);
    EXPECT_FALSE(data.isCtlrPropDirty());
    // A null pointer is answered with -1, which a caller can tell from the controller status 0x0C.
    EXPECT_EQ(data.getRebuildRate(nullptr), -1);
    uint8_t* none = nullptr;
    EXPECT_EQ(data.setRebuildRate(none), -1);
}

TEST_F(AdapterDataProperties, TheFourSecurityStubsOnlyFetchTheProperties)
{
    uint8_t value = 9;
    // These four calls succeed without using their argument: the value stays 9, and two of them
    // get a null pointer and still return 0. A result of 0 here does not mean that anything was
    // read or stored.
    EXPECT_EQ(data.setSecurityKeyPerPD(&value), 0);
    EXPECT_EQ(data.getSecureAllPDs(&value), 0);
    EXPECT_EQ(data.getSecurityKeyPerPD(nullptr), 0);
    EXPECT_EQ(data.setSecureAllPDs(nullptr), 0);
    EXPECT_EQ(value, 9);
    EXPECT_FALSE(data.isCtlrPropDirty());
    // The four calls share one fetch of the properties, since the first one leaves them cached.
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_GET_PROPERTIES), 1u);
    EXPECT_EQ(firmware.count(), 2u);
}

TEST_F(AdapterDataProperties, AlarmStateFromTheAlarmRequest)
{
    struct Case {
        uint32_t status;
        uint8_t answer;
        int rc;
        uint8_t state;
    };
    // The state starts at 9 in each case, so 9 in the last column means that the output was not
    // written. Absent hardware is the one nonzero status that counts as success, because it is an
    // answer in itself.
    const Case cases[] = {
        {0, 0, 0, 0},
        {0, 1, 0, 1},
        {0, 2, 0, 2},
        // An answer it does not know leaves the state; no alarm fitted is 3.
        {0, 5, 0, 9},
        {ZR_STATUS_HW_ABSENT, 0, 0, 3},
        {0x0C, 0, 0x0C, 9},
    };
    for (const Case& c : cases) {
        // The cast to int is needed because a uint8_t is printed as a character.
        SCOPED_TRACE(testing::Message() << c.status << "/" << int(c.answer));
        firmware.reply(ZR_DCMD_CTRL_ALARM_GET, {c.answer}, c.status);
        uint8_t state = 9;
        EXPECT_EQ(data.getalarmState(&state), c.rc);
        EXPECT_EQ(state, c.state);
    }
    // One request per case, all through the same adapter, shows that the alarm state is not cached
    // but asked for again on each call.
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_ALARM_GET), std::size(cases));
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_ALARM_GET).length, 1u);
}

TEST_F(AdapterDataProperties, AlarmSettingSendsOneRequestAndKeepsTheCachedSwitch)
{
    firmware.accept(ZR_DCMD_CTRL_ALARM_ENABLE);
    firmware.accept(ZR_DCMD_CTRL_ALARM_DISABLE);
    firmware.accept(ZR_DCMD_CTRL_ALARM_SILENCE);
    // Without held properties nothing is cached.
    EXPECT_EQ(data.setalarmState(1), 0);
    // Setting the alarm does not fetch the properties just to keep the cached switch up to date.
    EXPECT_EQ(data.ctlrPropRecord(), nullptr);

    prop.alarmEnable = 1;
    ASSERT_EQ(data.beginCtlrPropUpdate(), 0);
    EXPECT_EQ(data.setalarmState(0), 0);
    // The controller has already taken the new value, so the held copy follows it without being
    // marked. Otherwise a later send of the held record would bring back the old switch.
    EXPECT_EQ(data.ctlrPropRecord()->alarmEnable, 0);
    EXPECT_FALSE(data.isCtlrPropDirty());
    EXPECT_EQ(data.setalarmState(2), 0);
    // The input 2 silences the alarm that is sounding. It is not a new setting, so the cached
    // switch stays as it was.
    EXPECT_EQ(data.ctlrPropRecord()->alarmEnable, 0);
    EXPECT_EQ(data.setalarmState(1), 0);
    EXPECT_EQ(data.ctlrPropRecord()->alarmEnable, 1);
    // A failed request changes nothing.
    firmware.fail(ZR_DCMD_CTRL_ALARM_DISABLE, 0x0C);
    // The cached switch follows only after the request succeeds, so it does not claim a state that
    // the controller refused.
    EXPECT_EQ(data.setalarmState(0), 0x0C);
    EXPECT_EQ(data.ctlrPropRecord()->alarmEnable, 1);
    // Other inputs go nowhere.
    size_t sent = firmware.count();
    EXPECT_EQ(data.setalarmState(3), -1);
    EXPECT_EQ(firmware.count(), sent);
    // The first call, made without held properties, is counted here together with the later one.
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_ALARM_ENABLE), 2u);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_ALARM_SILENCE), 1u);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_ALARM_SILENCE).length, 0u);
}

TEST_F(AdapterDataProperties, KeyIdIsReadAndWrittenAsTheControllersText)
{
    // The text fills the whole buffer and has no terminating zero, so the getter has to stop at
    // the buffer's length.
    std::vector<uint8_t> full(256, 'k');
    firmware.reply(ZR_DCMD_CTRL_LOCK_KEY_KEYID_GET, full);
    std::string keyId = "before";
    ASSERT_EQ(data.getKeyID(keyId, 0), 0);
    EXPECT_EQ(keyId, std::string(256, 'k'));
    DcmdCall get = firmware.last(ZR_DCMD_CTRL_LOCK_KEY_KEYID_GET);
    EXPECT_EQ(get.mbox[0], 0xFF);
    EXPECT_EQ(get.mbox[1], 0xFF);
    EXPECT_EQ(get.mbox[2], 0);
    EXPECT_EQ(get.length, 256u);

    // A byte that cannot be printed becomes a question mark, and the zero ends the text, so the x
    // after it is dropped: five bytes give the three characters "id?".
    firmware.reply(ZR_DCMD_CTRL_LOCK_KEY_KEYID_GET, {'i', 'd', '\x01', 0, 'x'});
    ASSERT_EQ(data.getKeyID(keyId, 3), 0);
    EXPECT_EQ(keyId, "id?");
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_LOCK_KEY_KEYID_GET).mbox[2], 3);
    firmware.fail(ZR_DCMD_CTRL_LOCK_KEY_KEYID_GET, 0x0C);
    EXPECT_EQ(data.getKeyID(keyId, 0), 0x0C);
    EXPECT_EQ(keyId, "id?");

    firmware.accept(ZR_DCMD_CTRL_LOCK_KEY_KEYID_SET);
    ASSERT_EQ(data.setKeyID("myKeyId"), 0);
    DcmdCall set = firmware.last(ZR_DCMD_CTRL_LOCK_KEY_KEYID_SET);
    // The whole buffer is sent whatever the length of the id. The next check reads up to a zero
    // byte, so it also shows that the text is followed by one.
    ASSERT_EQ(set.sent.size(), 256u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(set.sent.data())), "myKeyId");
    EXPECT_EQ(set.mbox[0], 0xFF);
    EXPECT_EQ(set.mbox[1], 0xFF);
    // An id of exactly 256 characters is the longest accepted and leaves no room for a terminating
    // zero.
    ASSERT_EQ(data.setKeyID(std::string(256, 'z')), 0);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_LOCK_KEY_KEYID_SET).sent, std::vector<uint8_t>(256, 'z'));
    // A longer id is refused, not cut into another one.
    EXPECT_EQ(data.setKeyID(std::string(257, 'z')), -1);
    // The count stays at the two accepted ids, so the one that is too long was turned away before
    // any request.
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_LOCK_KEY_KEYID_SET), 2u);
}

TEST_F(AdapterDataProperties, FactoryDefaultsAreOneRequestThatLeavesTheCache)
{
    prop.rebuildRate = 30;
    // The properties have to be held before the request, or there would be no cached record to
    // compare afterwards.
    ASSERT_EQ(data.getZrCtlrProp(), 0);
    firmware.accept(ZR_DCMD_CTRL_FACTORY_DEFAULTS);
    EXPECT_EQ(data.setfactoryDefaults(), 0);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_FACTORY_DEFAULTS), 1u);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_FACTORY_DEFAULTS).length, 0u);
    // The held record still shows 30 after the reset, so the cached values may differ from the
    // controller's until they are fetched again.
    EXPECT_EQ(data.ctlrPropRecord()->rebuildRate, 30);
    firmware.fail(ZR_DCMD_CTRL_FACTORY_DEFAULTS, 0x0C);
    EXPECT_EQ(data.setfactoryDefaults(), 0x0C);
}

TEST_F(AdapterDataProperties, PciSlotNumberIsTheFirstByteOfItsRecord)
{
    firmware.reply(ZR_DCMD_CTRL_PCI_SLOT_GET, {7, 1, 2});
    uint8_t slot = 0;
    ASSERT_EQ(data.getPciSlotNumber(&slot), 0);
    EXPECT_EQ(slot, 7);
    // The request is for the full 64-byte record although only its first byte is used; the bytes 1
    // and 2 in the reply must not reach the output.
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_PCI_SLOT_GET).length, 64u);
    firmware.fail(ZR_DCMD_CTRL_PCI_SLOT_GET, 0x0C);
    // A slot number that no reply here contains shows that the failed call left the output alone.
    slot = 44;
    EXPECT_EQ(data.getPciSlotNumber(&slot), 0x0C);
    EXPECT_EQ(slot, 44);
}

}  // namespace
