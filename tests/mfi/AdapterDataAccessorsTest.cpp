// The field accessors of the properties, BIOS settings and the embedded
// properties: every row of the table, the edge cases of their rules, the
// boot device, the tuner pairs, all copyback switches and the snapshot
// spaces that are refused.
#include <map>
#include <string>
#include <type_traits>

#include "AdapterDataFixture.h"
#include "mfi/PdDataUnbuilt.h"
#include "mfi/VdDataUnbuilt.h"
#include "mfi/VdIdMfi.h"
#include "model/PhysicalDevice.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrCtrlRequests.h"

namespace {

// One accessor with the place and map of its field. A row has either get or set and the other is
// null; both carry the value as uint64_t, so that accessors of different widths can run in one
// loop.
struct AccessorRow {
    const char* name;
    MfiRecord record;
    ZrField field;
    FieldMap map;
    int (*get)(AdapterDataMfi&, uint64_t*);
    int (*set)(AdapterDataMfi&, uint64_t);
};

// The output starts as 0xEE, so a getter that fails without touching it hands 0xEE back. The
// lambda captures nothing, which lets it convert to the plain function pointer the row stores.
#define GETTER_ROW(op, T, record, field, rule, map) \
    {#op,                                           \
     MfiRecord::record,                             \
     field,                                         \
     map,                                           \
     [](AdapterDataMfi& d, uint64_t* v) {           \
         T out = static_cast<T>(0xEE);              \
         int rc = d.op(&out);                       \
         *v = out;                                  \
         return rc;                                 \
     },                                             \
     nullptr},
// Setters differ in form: setHDDThermalPollInterval takes a pointer, setReferenceClockSetting a
// value. The row hides this by passing the member pointer and the parameter type to callSetter.
#define SETTER_ROW(op, In, record, field, rule, map) \
    {#op,     MfiRecord::record,                     \
     field,   map,                                   \
     nullptr, [](AdapterDataMfi& d, uint64_t v) { return callSetter<In>(d, &AdapterDataMfi::op, v); }},
// The rows are expanded from MFI_FIELD_ACCESSORS, so an accessor added to that list is exercised
// by the row test with no new code. Its place belongs in the expected map of AccessorFields as
// well.
const AccessorRow kRows[] = {MFI_FIELD_ACCESSORS(GETTER_ROW, SETTER_ROW)};
#undef GETTER_ROW
#undef SETTER_ROW

// Adds the lookups the row test needs. For a record kind they give the bytes the firmware answers
// with, the bytes an AdapterDataMfi holds, and whether that held copy is marked as changed.
class AdapterDataAccessors : public AdapterDataTest {
protected:
    // Without this flag the accessors of the extended properties return -1, as the predictive
    // failure test shows by clearing it.
    AdapterDataAccessors() { setInfoFlag(zr_ctrl_info::ctlrPropExt); }

    // The cached copy's source and its request.
    std::pair<uint8_t*, uint32_t> sourceOf(MfiRecord record)
    {
        switch (record) {
        case MfiRecord::CtrlInfo:
            return {infoBytes(), ZR_DCMD_CTRL_GET_INFO};
        case MfiRecord::BiosData:
            return {reinterpret_cast<uint8_t*>(&bios), ZR_DCMD_CTRL_BIOS_DATA_GET};
        // The extended properties are fetched with the same opcode as the plain ones, so making
        // that request fail affects rows of both kinds.
        case MfiRecord::CtlrPropExt:
            return {reinterpret_cast<uint8_t*>(&propExt), ZR_DCMD_CTRL_GET_PROPERTIES};
        default:
            return {reinterpret_cast<uint8_t*>(&prop), ZR_DCMD_CTRL_GET_PROPERTIES};
        }
    }
    // The counterpart of sourceOf on the object's side. Setters alter this held copy alone until
    // an end call sends it, so their effect has to be looked for here and not in the source.
    static const uint8_t* heldOf(AdapterDataMfi& d, MfiRecord record)
    {
        switch (record) {
        case MfiRecord::CtrlInfo:
            return reinterpret_cast<const uint8_t*>(d.ctrlInfoRecord());
        case MfiRecord::BiosData:
            return reinterpret_cast<const uint8_t*>(d.biosDataRecord());
        case MfiRecord::CtlrPropExt:
            return reinterpret_cast<const uint8_t*>(d.ctlrPropExtRecord());
        default:
            return reinterpret_cast<const uint8_t*>(d.ctlrPropRecord());
        }
    }
    static bool dirtyOf(AdapterDataMfi& d, MfiRecord record)
    {
        // CtrlInfo would fall through to the mark of the plain properties. Only setter rows ask
        // for a mark, and the one CtrlInfo accessor in the place table is the getter getPerfMode.
        // A setter on that record would need its own case.
        return record == MfiRecord::BiosData      ? d.isBiosDataDirty()
               : record == MfiRecord::CtlrPropExt ? d.isCtlrPropExtDirty()
                                                  : d.isCtlrPropDirty();
    }
    // The values a row is tried with: both of a bit, else a pattern and, for
    // a mapped row, the value it matches.
    static std::vector<uint64_t> valuesFor(const AccessorRow& row)
    {
        if (row.field.bits == 1)
            return {0, 1};
        // The two patterns are complements, so each bit of the field is tried as 0 and as 1: an
        // eight-bit field gets 0xC3 and 0x3C, a two-bit field 3 and 0.
        std::vector<uint64_t> values = {0xA5C3 & zrFieldMask(row.field), 0x5A3C & zrFieldMask(row.field)};
        // Both patterns may miss the one value the map singles out, so it is added to try that
        // side of the map too.
        if (row.map.mapped)
            values.push_back(row.map.match);
        return values;
    }
};

// Each getter reads its field under its map, each setter writes its field
// under its map and marks its record, every other byte kept; a failed fetch
// leaves output, record and mark alone.
TEST_F(AdapterDataAccessors, EveryRowReadsOrWritesItsOwnField)
{
    for (const AccessorRow& row : kRows) {
        SCOPED_TRACE(row.name);
        auto [source, opcode] = sourceOf(row.record);
        size_t size = row.record == MfiRecord::CtrlInfo      ? sizeof info
                      : row.record == MfiRecord::BiosData    ? sizeof bios
                      : row.record == MfiRecord::CtlrPropExt ? sizeof propExt
                                                             : sizeof prop;
        for (uint64_t value : valuesFor(row)) {
            SCOPED_TRACE(value);
            // 0x69 is 0110 1001: every byte holds set and cleared bits, so the record is neither
            // all zeros nor all ones around the field under test.
            std::memset(source, 0x69, size);
            if (row.record == MfiRecord::CtlrPropExt)
                std::memset(&prop, 0x69, sizeof prop);
            // Filling the CtrlInfo record overwrites the flag the constructor set, so it has to be
            // set again after the fill.
            setInfoFlag(zr_ctrl_info::ctlrPropExt);
            // A new object for each value has no record cached from the last round and must fetch
            // the bytes prepared here.
            AdapterDataMfi local(firmware.controller(), nullptr);
            if (row.get) {
                // The raw value goes into the source before the first fetch. The getter has to
                // return it as changed by the row's map, which for a mapped row can differ from
                // the raw value.
                writeZrField(source, row.field, value);
                uint64_t answer = 0;
                ASSERT_EQ(row.get(local, &answer), 0);
                EXPECT_EQ(answer, row.map.apply(value));
                continue;
            }
            // The expected record is the source as it was before the call plus this one field,
            // with its mapped value. Comparing the whole size catches damage to neighbouring bytes
            // as well as a wrong field.
            std::vector<uint8_t> expected(source, source + size);
            ASSERT_EQ(row.set(local, value), 0);
            writeZrField(expected.data(), row.field, row.map.apply(value));
            EXPECT_TRUE(dirtyOf(local, row.record));
            EXPECT_EQ(std::memcmp(heldOf(local, row.record), expected.data(), size), 0);
        }
        firmware.fail(opcode, 0x0C);
        // The failing case needs a fresh object too: one that already held the record could answer
        // without sending the request.
        AdapterDataMfi failing(firmware.controller(), nullptr);
        if (row.get) {
            uint64_t answer = 0;
            EXPECT_EQ(row.get(failing, &answer), 0x0C);
            // This is the start value from GETTER_ROW, so the failed getter did not write its
            // output.
            EXPECT_EQ(answer, 0xEEu);
        } else {
            EXPECT_EQ(row.set(failing, 1), 0x0C);
            EXPECT_FALSE(dirtyOf(failing, row.record));
        }
    }
}

// Where each accessor's field sits in its record.
TEST(AccessorFields, EachAccessorAddressesItsBytesAndBits)
{
    constexpr MfiRecord P = MfiRecord::CtlrProp, B = MfiRecord::BiosData;
    // A place is record, byte offset, lowest bit and width: {P, 61, 4, 2} means bits 4 and 5 of
    // byte 61. getPerfMode reads byte 1583 of the controller information, which is 1536 + 47, the
    // embedded copy of the byte that setPerfMode writes. Several names share a place on purpose:
    // the boot-error accessors all use byte 3 and differ in their maps, and the view and auto
    // snapshot spaces cover the whole of byte 36.
    const std::map<std::string, FieldPlace> expected = {
        {"getautoDetectBackPlaneState", {P, 30, 0, 8}},
        {"setautoDetectBackPlaneState", {P, 30, 0, 8}},
        {"getbiosStatus", {B, 2, 0, 8}},
        {"setbiosStatus", {B, 2, 0, 8}},
        {"getbiosBEStatus", {B, 3, 0, 8}},
        {"setbiosBEStatus", {B, 3, 0, 8}},
        {"getbiosSOEStatus", {B, 3, 0, 8}},
        {"setbiosSOEStatus", {B, 3, 0, 8}},
        {"getbiosHCOEStatus", {B, 3, 0, 8}},
        {"setbiosHCOEStatus", {B, 3, 0, 8}},
        {"getbiosHSMStatus", {B, 3, 0, 8}},
        {"setbiosHSMStatus", {B, 3, 0, 8}},
        {"setbiosABS", {B, 10, 0, 8}},
        {"getbiosABS", {B, 10, 0, 8}},
        {"setbiosDeviceExposure", {B, 6, 0, 8}},
        {"getbiosDeviceExposure", {B, 6, 0, 8}},
        {"getConfigAutoBalance", {P, 34, 6, 1}},
        {"getDefaultLDPSPolicy", {P, 40, 0, 8}},
        {"getDisableLDPSInterval", {P, 41, 0, 8}},
        {"getDisableLdPsTime", {P, 42, 0, 16}},
        {"getSpinUpEncDrvCnt", {P, 44, 0, 8}},
        {"getSpinUpEncDelay", {P, 45, 0, 8}},
        {"setDefaultLDPSPolicy", {P, 40, 0, 8}},
        {"setDisableLDPSInterval", {P, 41, 0, 8}},
        {"setDisableLdPsTime", {P, 42, 0, 16}},
        {"setSpinUpEncDrvCnt", {P, 44, 0, 8}},
        {"setSpinUpEncDelay", {P, 45, 0, 8}},
        {"getPerfMode", {MfiRecord::CtrlInfo, 1583, 0, 2}},
        {"setPerfMode", {P, 47, 0, 2}},
        {"getBIOSBootMode", {B, 3, 0, 8}},
        {"setBIOSBootMode", {B, 3, 0, 8}},
        {"setLDRestriction", {P, 35, 3, 1}},
        {"getLDRestriction", {P, 35, 3, 1}},
        {"getCtrlPropOnOff2Bit3", {P, 36, 3, 1}},
        {"setCtrlPropOnOff2Bit3", {P, 36, 3, 1}},
        {"getDisableSESMonitoring", {P, 35, 7, 1}},
        {"setDisableSESMonitoring", {P, 35, 7, 1}},
        {"getLimitMaxRateSATA3G", {P, 35, 5, 1}},
        {"setLimitMaxRateSATA3G", {P, 35, 5, 1}},
        {"setHDDThermalPollInterval", {P, 56, 0, 16}},
        {"getHDDThermalPollInterval", {P, 56, 0, 16}},
        {"setSSDThermalPollInterval", {P, 58, 0, 16}},
        {"getSSDThermalPollInterval", {P, 58, 0, 16}},
        {"setJbodWriteCache", {P, 60, 0, 8}},
        {"getJbodWriteCache", {P, 60, 0, 8}},
        {"setPDDgdDetectionType", {P, 61, 0, 2}},
        {"getPDDgdDetectionType", {P, 61, 0, 2}},
        {"setPDDgdCorrectiveAction", {P, 61, 2, 1}},
        {"getPDDgdCorrectiveAction", {P, 61, 2, 1}},
        {"setPDDgdErrorThreshold", {P, 61, 4, 2}},
        {"getPDDgdErrorThreshold", {P, 61, 4, 2}},
        {"getLargeQDepth", {P, 36, 1, 1}},
        {"setLargeQDepth", {P, 36, 1, 1}},
        {"setFirmwareBasedDeviceOrdering", {P, 36, 6, 1}},
        {"getFirmwareBasedDeviceOrdering", {P, 36, 6, 1}},
        {"setPredFailDAInterval", {MfiRecord::CtlrPropExt, 64, 0, 16}},
        {"getPredFailDAInterval", {MfiRecord::CtlrPropExt, 64, 0, 16}},
        {"setParityReadCacheByPass", {P, 36, 7, 1}},
        {"getParityReadCacheByPass", {P, 36, 7, 1}},
        {"setOverRideSlowArrayThreshold", {P, 37, 0, 1}},
        {"getOverRideSlowArrayThreshold", {P, 37, 0, 1}},
        {"setReferenceClockSetting", {P, 37, 1, 3}},
        {"getReferenceClockSetting", {P, 37, 1, 3}},
        {"getCaptureSodPlLogsSetting", {P, 37, 7, 1}},
        {"setCaptureSodPlLogsSetting", {P, 37, 7, 1}},
        {"setPerstSetting", {P, 37, 4, 3}},
        {"getPerstSetting", {P, 37, 4, 3}},
        {"getDefaultSnapshotSpace", {P, 31, 0, 8}},
        {"getDefaultViewSpace", {P, 36, 0, 8}},
        {"getAutoSnapshotSpace", {P, 36, 0, 8}},
        {"setDefaultSnapshotSpace", {P, 31, 0, 8}},
        {"getEnableSnapDump", {P, 36, 4, 1}},
        {"setEnableSnapDump", {P, 36, 4, 1}},
        {"getScsiUnmap", {P, 36, 5, 1}},
        {"setScsiUnmap", {P, 36, 5, 1}},
        {"isDiskActivityUsedForLocate", {P, 33, 7, 1}},
        {"setUseDiskActivityForLocate", {P, 33, 7, 1}},
    };
    expectPlaces(kRows, expected);
}

TEST_F(AdapterDataAccessors, RulesOfTheBitFieldsAndTheBiosSwitches)
{
    // The field is bits 1 to 3. 9 is binary 1001 and loses its top bit to the three-bit width, so
    // 1 is stored: 0xF1 becomes 0xF3 and the getter answers 1. A value that is too large is cut,
    // not refused.
    prop.linkSettings = 0xF1;
    ASSERT_EQ(data.setReferenceClockSetting(9), 0);
    EXPECT_EQ(data.ctlrPropRecord()->linkSettings, 0xF3);
    uint8_t value = 0;
    ASSERT_EQ(data.getReferenceClockSetting(&value), 0);
    EXPECT_EQ(value, 1);

    // Two fields share this byte: threshold 3 in bits 4 and 5 gives 0x30, detection type 2 in bits
    // 0 and 1 gives 0x02, together 0x32. The second setter must keep what the first one wrote.
    ASSERT_EQ(data.setPDDgdErrorThreshold(3), 0);
    ASSERT_EQ(data.setPDDgdDetectionType(2), 0);
    EXPECT_EQ(data.ctlrPropRecord()->degradedDrive, 0x32);

    // The largest 16-bit value is stored as it is, with no upper limit applied.
    uint16_t longest = 65535;
    ASSERT_EQ(data.setHDDThermalPollInterval(&longest), 0);
    EXPECT_EQ(data.ctlrPropRecord()->hddThermalPollInterval, 0xFFFF);

    prop.onOffProperties[3] = 0x08;
    // data has already cached the properties, so a change to prop would not reach it; a new object
    // reads the new byte.
    AdapterDataMfi restricted(firmware.controller(), nullptr);
    // The bit has the opposite sense: a restriction of 1 clears bit 3, turning 0x08 into 0x00, and
    // the getter reports the cleared bit as 1.
    ASSERT_EQ(restricted.setLDRestriction(1), 0);
    EXPECT_EQ(restricted.ctlrPropRecord()->onOffProperties[3], 0x00);
    ASSERT_EQ(restricted.getLDRestriction(&value), 0);
    EXPECT_EQ(value, 1);

    // This pair is not a plain round trip: a 0 that is set reads back as 1. For setbiosStatus a 1
    // does read back as 1, although the stored biosDisabled is then 0.
    ASSERT_EQ(data.setbiosABS(0), 0);
    ASSERT_EQ(data.getbiosABS(&value), 0);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(data.setbiosStatus(1), 0);
    ASSERT_EQ(data.getbiosStatus(&value), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(data.biosDataRecord()->biosDisabled, 0);
    // The boot-error getters answer what their setters store.
    ASSERT_EQ(data.setbiosSOEStatus(1), 0);
    // One stored byte serves both switches with opposite answers: mode 0 reads as 1 through
    // getbiosSOEStatus and as 0 through getbiosBEStatus. Setting one therefore changes what the
    // other reports.
    EXPECT_EQ(data.biosDataRecord()->bootErrorMode, 0);
    ASSERT_EQ(data.getbiosSOEStatus(&value), 0);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(data.getbiosBEStatus(&value), 0);
    EXPECT_EQ(value, 0);
    // 5 is stored as 1, not as 5, and the two answers swap.
    ASSERT_EQ(data.setbiosBEStatus(5), 0);
    EXPECT_EQ(data.biosDataRecord()->bootErrorMode, 1);
    ASSERT_EQ(data.getbiosBEStatus(&value), 0);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(data.getbiosSOEStatus(&value), 0);
    EXPECT_EQ(value, 0);
}

TEST_F(AdapterDataAccessors, AllCopybackSetsThreeBitsAndKeepsTheOthers)
{
    // 0x5C is 0101 1100. Switching on sets bits 1 and 5 and leaves bit 0 clear, which gives 0x7E.
    // Switching off clears bits 1 and 5 and sets bit 0, which gives 0x5D. Bit 0 thus runs against
    // the other two, and bits 2, 3, 4, 6 and 7 stay as they were.
    prop.onOffProperties[0] = 0x5C;
    uint32_t on = 1;
    ASSERT_EQ(data.setAllCopyback(&on), 0);
    EXPECT_EQ(data.ctlrPropRecord()->onOffProperties[0], 0x7E);
    uint32_t off = 0;
    ASSERT_EQ(data.setAllCopyback(&off), 0);
    EXPECT_EQ(data.ctlrPropRecord()->onOffProperties[0], 0x5D);
    EXPECT_TRUE(data.isCtlrPropDirty());
    // The setter takes its value by pointer, and a null pointer is answered with -1.
    EXPECT_EQ(data.setAllCopyback(nullptr), -1);
}

TEST_F(AdapterDataAccessors, SettersSendNothingUntilTheirEndCall)
{
    // One setter for each of the three records. They change held copies only, so several changes
    // can be gathered before the matching end call sends the record.
    ASSERT_EQ(data.setSpinUpEncDelay(9), 0);
    ASSERT_EQ(data.setbiosDeviceExposure(4), 0);
    ASSERT_EQ(data.setPredFailDAInterval(77), 0);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_SET_PROPERTIES), 0u);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_BIOS_DATA_SET), 0u);
    ASSERT_EQ(data.endCtlrPropUpdate(), 0);
    ASSERT_EQ(data.endCtlrPropExtUpdate(), 0);
    ASSERT_EQ(data.endBIOSDataUpdate(), 0);
    std::vector<DcmdCall> sets = firmware.callsOf(ZR_DCMD_CTRL_SET_PROPERTIES);
    // Plain and extended properties go out under one opcode and are told apart by the request: the
    // extended one is 128 bytes long and has 1 in its first mailbox byte. The order follows that
    // of the end calls.
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].sent[45], 9);
    ASSERT_EQ(sets[1].length, 128u);
    EXPECT_EQ(sets[1].mbox0(), 1);
    EXPECT_EQ(sets[1].sent[64], 77);
    DcmdCall bios = firmware.last(ZR_DCMD_CTRL_BIOS_DATA_SET);
    EXPECT_EQ(bios.sent[6], 4);
}

TEST_F(AdapterDataAccessors, PredictiveFailureIntervalNeedsTheExtendedProperties)
{
    setInfoFlag(zr_ctrl_info::ctlrPropExt, false);
    uint16_t interval = 0xEE;
    // Without the flag both directions are refused, with the output untouched and no mark set.
    EXPECT_EQ(data.getPredFailDAInterval(&interval), -1);
    EXPECT_EQ(interval, 0xEE);
    EXPECT_EQ(data.setPredFailDAInterval(5), -1);
    EXPECT_FALSE(data.isCtlrPropExtDirty());
    // The get and the set together cost one properties request, not two.
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_GET_PROPERTIES), 1u);
}

TEST_F(AdapterDataAccessors, PerformanceModeReadsTheInformationsCopy)
{
    // The properties embedded in the controller information start at byte 1536. Offset 47 is the
    // mode, and 50 and 51 are the tuner pair of mode 1. They get values unlike those set below, so
    // the answers reveal which copy was read.
    infoBytes()[1536 + 47] = 0x01;
    infoBytes()[1536 + 50] = 21;
    infoBytes()[1536 + 51] = 22;
    prop.perfMode = 0;
    ASSERT_EQ(data.setPerfMode(2), 0);
    ASSERT_EQ(data.setPerfTunerValue(1, 40, 41), 0);
    ASSERT_EQ(data.endCtlrPropUpdate(), 0);
    DcmdCall set = firmware.last(ZR_DCMD_CTRL_SET_PROPERTIES);
    EXPECT_EQ(set.sent[47], 2);
    EXPECT_EQ(set.sent[50], 40);
    EXPECT_EQ(set.sent[51], 41);
    uint8_t mode = 0, first = 0, second = 0;
    // The getters still answer 1, 21 and 22 although 2, 40 and 41 have been sent: a written value
    // does not show up in the information record this object reads.
    ASSERT_EQ(data.getPerfMode(&mode), 0);
    EXPECT_EQ(mode, 1);
    ASSERT_EQ(data.getPerfTunerValue(1, &first, &second), 0);
    EXPECT_EQ(first, 21);
    EXPECT_EQ(second, 22);
}

TEST_F(AdapterDataAccessors, TunerModeAboveThreeIsRefused)
{
    prop.reserved62[0] = 0x11;
    uint8_t first = 0xEE, second = 0xEE;
    // The mode is checked before anything is fetched, hence no request at all. Mode 3 ends at byte
    // 55, so a pair for mode 4 would fall on bytes 56 and 57, the drive thermal poll interval.
    EXPECT_EQ(data.getPerfTunerValue(4, &first, &second), -1);
    EXPECT_EQ(data.setPerfTunerValue(4, 1, 2), -1);
    EXPECT_EQ(first, 0xEE);
    EXPECT_EQ(firmware.count(), 0u);
    ASSERT_EQ(data.setPerfTunerValue(3, 1, 2), 0);
    // A mode's pair starts at twice its number, so mode 3 uses entries 6 and 7, the last two.
    EXPECT_EQ(data.ctlrPropRecord()->perfTuner[6], 1);
    EXPECT_EQ(data.ctlrPropRecord()->perfTuner[7], 2);
    EXPECT_EQ(data.ctlrPropRecord()->reserved62[0], 0x11);
}

// Byte 36 carries eight switches: the spaces written over it are refused.
TEST_F(AdapterDataAccessors, SnapshotSpacesOfByte36AreOnlyRead)
{
    prop.onOffProperties[4] = 0xB5;
    prop.defaultSnapshotSpace = 10;
    // Writing a space here would flip unrelated switches such as snap dump (bit 4) and SCSI unmap
    // (bit 5). The getters still return the whole byte, so 0xB5 is the switches read as a number.
    EXPECT_EQ(data.setDefaultViewSpace(3), -1);
    EXPECT_EQ(data.setAutoSnapshotSpace(4), -1);
    uint8_t value = 0;
    ASSERT_EQ(data.getDefaultViewSpace(&value), 0);
    EXPECT_EQ(value, 0xB5);
    ASSERT_EQ(data.getAutoSnapshotSpace(&value), 0);
    EXPECT_EQ(value, 0xB5);
    EXPECT_FALSE(data.isCtlrPropDirty());
    // The default snapshot space has byte 31 to itself and can be written; the record sent
    // afterwards must still carry 0xB5 in byte 36.
    ASSERT_EQ(data.setDefaultSnapshotSpace(20), 0);
    ASSERT_EQ(data.getDefaultSnapshotSpace(&value), 0);
    EXPECT_EQ(value, 20);
    ASSERT_EQ(data.endCtlrPropUpdate(), 0);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_SET_PROPERTIES).sent[36], 0xB5);
    // The automatic-snapshot switches only make sure of the record.
    AdapterDataMfi local(firmware.controller(), nullptr);
    EXPECT_EQ(local.isAutoSnapshotSupported(&value), 0);
    EXPECT_FALSE(local.isCtlrPropDirty());
    // This call marks the record as changed without altering a byte of it, as the comparison with
    // prop confirms.
    EXPECT_EQ(local.setAutoDeleteLastSnapshotSupport(1), 0);
    EXPECT_TRUE(local.isCtlrPropDirty());
    EXPECT_EQ(std::memcmp(local.ctlrPropRecord(), &prop, sizeof prop), 0);
}

// A drive that knows only its device id, or fails to give it with a chosen status.
class DriveData : public PdDataUnbuilt {
public:
    explicit DriveData(uint16_t id, int status = 0) : PdDataUnbuilt(nullptr, nullptr), id(id), status(status)
    {
    }
    int getDeviceId(uint16_t* out) override
    {
        // On failure the output stays unwritten, so a caller that ignored the status would use
        // whatever was there before.
        if (status == 0)
            *out = id;
        return status;
    }
    uint16_t id;
    int status;
};

// A virtual drive reduced to its target id, which is what setBootVd needs from it here.
class DriveVdData : public VdDataUnbuilt {
public:
    explicit DriveVdData(uint16_t target) : VdDataUnbuilt(nullptr, new VdIdMfi(target, 0)) {}
};

TEST_F(AdapterDataAccessors, BootDeviceIsAVirtualDriveOrADrive)
{
    bios.bootDevice = 3;
    bios.bootDeviceKind = 0;
    VdId* id = nullptr;
    // The getter hands out a new object that the caller must delete. With kind 0 the number 3 is a
    // virtual drive's target id.
    ASSERT_EQ(data.getBootVdId(&id), 0);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->getTargetId(), 3);
    delete id;
    uint16_t device = 0;
    ASSERT_EQ(data.getBootPdDevId(&device), 0);
    // Asked for the kind that is not the boot device, the getter still returns 0; 0xFFFF is its
    // answer for no drive.
    EXPECT_EQ(device, 0xFFFF);

    PhysicalDevice drive(new DriveData(12), nullptr);
    ASSERT_EQ(data.setBootVd(&drive), 0);
    EXPECT_TRUE(data.isBiosDataDirty());
    ASSERT_EQ(data.getBootPdDevId(&device), 0);
    EXPECT_EQ(device, 12);
    // The bogus pointer proves that the getter writes null itself. It must not be deleted or
    // followed if that check fails.
    id = reinterpret_cast<VdId*>(0x1);
    ASSERT_EQ(data.getBootVdId(&id), 0);
    EXPECT_EQ(id, nullptr);

    VirtualDisk vd(new DriveVdData(7), nullptr);
    // setBootVd takes either kind of device, and the later choice replaces the earlier one.
    ASSERT_EQ(data.setBootVd(&vd), 0);
    ASSERT_EQ(data.getBootVdId(&id), 0);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->getTargetId(), 7);
    delete id;

    // After the unset neither kind is the boot device, so both getters report their empty answer.
    ASSERT_EQ(data.unsetBootVd(), 0);
    ASSERT_EQ(data.getBootVdId(&id), 0);
    EXPECT_EQ(id, nullptr);
    ASSERT_EQ(data.getBootPdDevId(&device), 0);
    EXPECT_EQ(device, 0xFFFF);
    ASSERT_EQ(data.endBIOSDataUpdate(), 0);
    DcmdCall set = firmware.last(ZR_DCMD_CTRL_BIOS_DATA_SET);
    // No boot device is stored as 0xFFFF in the first two bytes, with byte 8 at 0.
    EXPECT_EQ(set.sent[0], 0xFF);
    EXPECT_EQ(set.sent[1], 0xFF);
    EXPECT_EQ(set.sent[8], 0);

    // A drive whose id cannot be read changes nothing.
    PhysicalDevice broken(new DriveData(12, 0x0C), nullptr);
    // data has already changed its BIOS record, so the missing mark can only be shown on a new
    // object.
    AdapterDataMfi local(firmware.controller(), nullptr);
    EXPECT_EQ(local.setBootVd(&broken), 0x0C);
    EXPECT_FALSE(local.isBiosDataDirty());
}

}  // namespace

// Another writer's change between this run's read of the properties and its
// write: the firmware refuses the record as stale; it is read again with
// this run's change put on it, and both changes stay.
TEST_F(AdapterDataAccessors, AStalePropertyWriteIsReadAgainAndKeepsTheOtherWritersChange)
{
    prop.seqNum = 7;
    // Stands in for the controller's sequence check: a record is taken only if its number matches
    // the current one, and each accepted write raises that number by 1.
    firmware.on(ZR_DCMD_CTRL_SET_PROPERTIES, [this](const DcmdCall& call, uint8_t*) -> uint32_t {
        ZR_CTLR_PROP sent;
        std::memcpy(&sent, call.sent.data(), sizeof sent);
        if (sent.seqNum != prop.seqNum)
            return 0x04;
        // The whole record replaces the old one, so a retry that sent the first-read rebuildRate
        // would wipe out the other writer's 99.
        prop = sent;
        ++prop.seqNum;
        return 0;
    });
    ASSERT_EQ(data.setSpinUpEncDelay(9), 0);
    // The object already holds the record with number 7, so this plays the other writer: number 8
    // and a new rebuildRate exist only on the controller side.
    prop.seqNum = 8;
    prop.rebuildRate = 99;
    // The first write carries 7 and gets 0x04. The record is read again with number 8, the delay
    // of 9 is put on it, and the second write is accepted, which moves the number to 9.
    ASSERT_EQ(data.endCtlrPropUpdate(), 0);
    EXPECT_EQ(prop.spinUpEncDelay, 9);
    EXPECT_EQ(prop.rebuildRate, 99);
    EXPECT_EQ(prop.seqNum, 9);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_SET_PROPERTIES), 2u);
    // The held record follows the controller: a second change needs no
    // second read.
    ASSERT_EQ(data.setSpinUpEncDelay(3), 0);
    ASSERT_EQ(data.endCtlrPropUpdate(), 0);
    EXPECT_EQ(prop.spinUpEncDelay, 3);
    EXPECT_EQ(prop.rebuildRate, 99);
    // The three writes are the refused one, its retry and the second change. That last one passes
    // at the first try, so the held number had kept up with the controller's; otherwise there
    // would be a fourth.
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_SET_PROPERTIES), 3u);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_GET_PROPERTIES), 3u);
}
