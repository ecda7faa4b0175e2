// The table-driven read-only queries (capabilities, property-family reads,
// state reads, battery reads): each row's field, rule and answer on a failed
// fetch, the bytes and bits the capabilities sit at, and the queries that
// read more than one field.
#include <map>
#include <string>

#include "AdapterDataFixture.h"

namespace {

// Describes one generated query together with what is needed to test it without knowing its name:
// the record it reads, the field in it, and the rule from stored value to answer. The style says
// how the query reports, because the three kinds differ in how a failed fetch shows.
struct QueryRow {
    const char* name;
    MfiRecord record;
    ZrField field;
    FieldRule rule;
    // 'S' status with output, 'A' truth value, 'I' answer as the result.
    char style;
    // Has a meaning only for truth-value rows. Such a query has no status to return, so each one
    // has a fixed answer for a failed fetch.
    bool onFailure;
    // The answer, and the result for S and I rows.
    int (*call)(AdapterDataMfi&, uint64_t*);
};

// The output is copied to the caller even when the query fails, so the 0xEE it started with shows
// whether the query left it untouched.
#define STATUS_ROW(op, T, record, field, rule)                                                        \
    {#op, MfiRecord::record, field, FieldRule::rule, 'S', false, [](AdapterDataMfi& d, uint64_t* v) { \
         T out = static_cast<T>(0xEE);                                                                \
         int rc = d.op(&out);                                                                         \
         *v = static_cast<uint64_t>(out);                                                             \
         return rc;                                                                                   \
     }},
// A truth value carries no status, so the lambda returns 0 in all cases and the loop has to judge
// a failure by the answer.
#define ANSWER_ROW(op, record, field, rule, onFailure)                                                    \
    {#op, MfiRecord::record, field, FieldRule::rule, 'A', onFailure, [](AdapterDataMfi& d, uint64_t* v) { \
         *v = d.op() ? 1 : 0;                                                                             \
         return 0;                                                                                        \
     }},
// These queries use a single int for both purposes: the field's value on success and the status on
// failure. Both outputs of the lambda therefore carry the same number.
#define INT_ROW(op, record, field, rule)                                                              \
    {#op, MfiRecord::record, field, FieldRule::rule, 'I', false, [](AdapterDataMfi& d, uint64_t* v) { \
         int rc = d.op();                                                                             \
         *v = static_cast<uint64_t>(rc);                                                              \
         return rc;                                                                                   \
     }},
// The list is the one the queries are generated from, so a new query is covered by the loop below
// as soon as it is in the list.
const QueryRow kRows[] = {MFI_RECORD_QUERIES(STATUS_ROW, ANSWER_ROW, INT_ROW)};
#undef STATUS_ROW
#undef ANSWER_ROW
#undef INT_ROW

class AdapterDataQueries : public AdapterDataTest {
protected:
    // Pairs the fixture's record with the opcode that fetches it. The test needs both: the memory
    // to prepare the field in, and the request to make fail. The default covers the controller
    // properties, so a new record kind without a case here would be tested against the wrong
    // memory.
    std::pair<void*, uint32_t> recordOf(MfiRecord record)
    {
        switch (record) {
        case MfiRecord::CtrlInfo:
            return {&info, ZR_DCMD_CTRL_GET_INFO};
        case MfiRecord::MfcData:
            return {&mfc, ZR_DCMD_CTRL_MFC_DATA_GET};
        case MfiRecord::BbuStatus:
            return {&bbu, ZR_DCMD_BBU_GET_STATUS};
        case MfiRecord::BbuCapacity:
            return {&capacity, ZR_DCMD_BBU_GET_CAPACITY_INFO};
        case MfiRecord::BbuDesign:
            return {&design, ZR_DCMD_BBU_GET_DESIGN_INFO};
        case MfiRecord::BbuProperties:
            return {&learn, ZR_DCMD_BBU_GET_PROPERTIES};
        case MfiRecord::BiosData:
            return {&bios, ZR_DCMD_CTRL_BIOS_DATA_GET};
        default:
            return {&prop, ZR_DCMD_CTRL_GET_PROPERTIES};
        }
    }

    uint64_t answer(const QueryRow& row, int* rc = nullptr)
    {
        // Records are cached per adapter. A new one for each call makes a change to the fixture's
        // record, or a failure just set up, take effect.
        AdapterDataMfi local(firmware.controller(), nullptr);
        uint64_t value = 0;
        int status = row.call(local, &value);
        // The status is optional because the check with a cleared field needs only the value.
        if (rc)
            *rc = status;
        return value;
    }
};

TEST_F(AdapterDataQueries, EveryRowAnswersItsFieldUnderItsRule)
{
    for (const QueryRow& row : kRows) {
        SCOPED_TRACE(row.name);
        auto [record, opcode] = recordOf(row.record);
        // The mixed pattern is cut to the field's width: eight bits get 0xC3, sixteen bits 0x3CC3.
        // A field read with the wrong width or position is then unlikely to give the expected
        // number.
        uint64_t stored = row.field.bits == 1 ? 1 : 0xA55A5AA5C33C3CC3ull & zrFieldMask(row.field);
        writeZrField(record, row.field, stored);
        // Inverted answers 0 for a set field, NonZero reduces it to 1, and the other rules hand
        // back the stored value.
        uint64_t expected = row.rule == FieldRule::Inverted ? 0 : row.rule == FieldRule::NonZero ? 1 : stored;
        // No query here is expected to return -2, so a result that was never written would show.
        int rc = -2;
        EXPECT_EQ(answer(row, &rc), expected);
        // Only these rows return a separate status. The result of an 'I' row is the value itself,
        // so requiring 0 would be wrong.
        if (row.style == 'S') {
            EXPECT_EQ(rc, 0);
        }
        // The second pass covers the clear field, where only an inverted query answers 1. It also
        // removes this row's pattern from the shared record before the next row uses it.
        writeZrField(record, row.field, 0);
        EXPECT_EQ(answer(row), row.rule == FieldRule::Inverted ? 1u : 0u);

        // A failed fetch: the status with the output untouched, or the row's
        // fixed answer.
        firmware.fail(opcode, 0x0C);
        // The new adapter inside answer has nothing cached, so the query has to run into the
        // failure.
        uint64_t failed = answer(row, &rc);
        if (row.style == 'S') {
            EXPECT_EQ(rc, 0x0C);
            EXPECT_EQ(failed, 0xEEu);
        } else if (row.style == 'I') {
            EXPECT_EQ(rc, 0x0C);
        } else {
            // Some capabilities count as present when the controller information cannot be read,
            // so the answer for a failure comes from the row and is not simply false.
            EXPECT_EQ(failed, row.onFailure ? 1u : 0u);
        }
    }
}

// The capability bits, as the controller information lays them out.
TEST(CapabilityFields, EachQueryReadsItsByteAndBit)
{
    struct Bit {
        uint16_t byte;
        uint8_t bit;
    };
    // Positions are listed by query name and written out independently of the field definitions,
    // which the loop above cannot do because it prepares and reads a bit through the same
    // definition. Two names may share a bit, as isEmulatedDrivesSupported and
    // isSupportEmulatedDrives do at byte 1958, bit 1.
    const std::map<std::string, Bit> expected = {
        {"isGen2Card", {1507, 3}},
        {"isAlarmPresent", {1456, 1}},
        {"isMemoryPresent", {1456, 4}},
        {"isExpanderPresent", {1456, 7}},
        {"isCpldSupported", {2026, 5}},
        {"isBatteryHWPresent", {1456, 0}},
        {"isCtrlCalvexZephRaid", {1457, 4}},
        {"getCtrlInfoBbu", {1504, 7}},
        {"isSanitizeSupported", {1518, 3}},
        {"isSanitizeOverwriteParamsSupported", {1518, 6}},
        {"isfailPdOnSmartErrorSupported", {1956, 0}},
        {"isPDTempSupported", {1517, 3}},
        {"isPDLifeRemainingSupported", {1518, 4}},
        {"isEmulatedDrivesSupported", {1958, 1}},
        {"isForceEmulationSupported", {2025, 2}},
        {"isSupportEmergencySpares", {1957, 0}},
        {"isSupportEmulatedDrives", {1958, 1}},
        {"isNCQSupported", {1517, 6}},
        {"isWCESupported", {1517, 5}},
        {"isSupportLimitMaxRateSATA", {1517, 7}},
        {"isHOQRebuildsupported", {2025, 3}},
        {"isSupportDegradedMedia", {1518, 0}},
        {"isParallelPDFwUpdateSupported", {1518, 1}},
        {"isPredFailDATimeSupported", {2124, 1}},
        {"isCtrlSupportPDPendingDefectCount", {2126, 5}},
        {"isDskCachePlChnglb", {1508, 4}},
        {"isPISupported", {1956, 0}},
        {"isBreakMirrorSupported", {1509, 6}},
        {"getSupportPSMaxWithCache", {1509, 5}},
        {"isUnmapVDSupported", {1510, 4}},
        {"isPsSupportedOnVDs", {1509, 4}},
        {"isDiscardcacheSupported", {2026, 3}},
        {"isCbsupported", {2026, 1}},
        {"isSuspendResumeBGOpsSupported", {1956, 7}},
        {"isRapidorEnabled", {1509, 2}},
        {"isPointInTimeProgressSupported", {1958, 5}},
        {"isLDHideSupported", {1510, 5}},
        {"isDiskCachesupported", {2026, 6}},
        {"isSupportExtLDAllowedOps", {1511, 1}},
        {"isTargetIdReuseSupported", {2126, 0}},
        {"doesFWSupportAllowedOpValdation", {1506, 6}},
        {"isNewFrnCfgAPISupported", {1506, 4}},
        {"isEnclEnumSupported", {1506, 5}},
        {"isAutoBalanceSupported", {1959, 0}},
        {"isSetLinkSpeedSupported", {1957, 1}},
        {"isDeqLogSupported", {2025, 0}},
        {"isSupportRealTimeScheduler", {1957, 7}},
        {"isSupportEnclExt", {1959, 4}},
        {"isForeignImportSupported", {1505, 3}},
        {"doesControllerSupportPortNumInSmp", {2124, 4}},
        {"isConnectorIndexSupported", {2124, 6}},
        {"isExtMfgVPDFlashSupported", {2120, 5}},
        {"isImageComponentInfoSupported", {2045, 1}},
        {"isDualImagesInfoSupported", {2045, 3}},
        {"isSupportDisableSESMonitoring", {2026, 0}},
        {"isSupportThermalPollInterval", {2024, 2}},
        {"isSupportNVCacheErase", {2025, 1}},
        {"isEncryptedMfcSupported", {2044, 3}},
        {"isImageUploadSupported", {2044, 4}},
        {"isCacheFlushWVSupported", {2027, 3}},
        {"isLargeQDSupported", {2027, 4}},
        {"isPCIESupported", {2120, 4}},
        {"isAllowHDDSSDMix", {1520, 6}},
        {"isAllowSSDMixInLd", {1520, 5}},
        {"isAllowMixInLd", {1520, 3}},
        {"getRevertibleHotSparesState", {1505, 2}},
        {"isJBODSupported", {1957, 3}},
        {"isSecurityOnJBODSupported", {2026, 2}},
        {"isSupportAllowedOpsforDrvRemoval", {2025, 4}},
        {"isLargeIOSupported", {2027, 6}},
        {"isBlockSSDWriteCacheChange", {1956, 6}},
        {"isMaintenanceModeSupported", {1959, 5}},
    };
    size_t checked = 0;
    for (const QueryRow& row : kRows) {
        // Rows that are not listed are skipped: the table also holds fields wider than one bit and
        // queries on other records.
        auto it = expected.find(row.name);
        if (it == expected.end())
            continue;
        SCOPED_TRACE(row.name);
        ++checked;
        EXPECT_EQ(row.record, MfiRecord::CtrlInfo);
        EXPECT_EQ(row.field.offset, it->second.byte);
        EXPECT_EQ(row.field.shift, it->second.bit);
        EXPECT_EQ(row.field.bits, 1);
    }
    // A misspelled or removed query name would otherwise just never be looked up. Equal totals
    // show that each listed name was found; this also relies on no name appearing twice in the
    // table.
    EXPECT_EQ(checked, expected.size());
}

using AdapterDataCapabilities = AdapterDataTest;

TEST_F(AdapterDataCapabilities, HardwarePresenceBitsOfOneByte)
{
    // 0x81 sets bits 7 and 0, the expander and the battery, and leaves bit 1 for the alarm and bit
    // 4 for the memory clear.
    infoBytes()[1456] = 0x81;
    // The 9 is neither of the two answers, so the zeros below must have been written by the
    // queries.
    uint8_t expander = 9, alarm = 9, memory = 9;
    EXPECT_TRUE(data.isBatteryHWPresent());
    EXPECT_EQ(data.isExpanderPresent(&expander), 0);
    EXPECT_EQ(data.isAlarmPresent(&alarm), 0);
    EXPECT_EQ(data.isMemoryPresent(&memory), 0);
    EXPECT_EQ(expander, 1);
    EXPECT_EQ(alarm, 0);
    EXPECT_EQ(memory, 0);
    // One fetch served them all.
    EXPECT_EQ(firmware.count(), 1u);
}

// In the manufacturing data a set bit means that the feature is switched off: 0x10 in byte 64
// makes the query answer 0, and a clear byte makes it answer 1.
TEST_F(AdapterDataCapabilities, ManufacturingBitsAnswerInverted)
{
    for (auto [byte64, answer] : {std::pair{0x00, 1}, std::pair{0x10, 0}}) {
        auto* bytes = reinterpret_cast<uint8_t*>(&mfc);
        bytes[64] = static_cast<uint8_t>(byte64);
        AdapterDataMfi local(firmware.controller(), nullptr);
        uint8_t supported = 9;
        EXPECT_EQ(local.isJoinMirrorSupported(&supported), 0);
        EXPECT_EQ(supported, answer);
    }
}

// The application needs an update as soon as the forward version is not 0, whatever its size. The
// firmware is never reported as needing one, not even with a backward version of 0xFFFF.
TEST_F(AdapterDataCapabilities, CompatibilityVersions)
{
    struct Case {
        uint16_t forward;
        uint16_t backward;
        uint8_t appNeeded;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0xFFFF, 1}, Case{0x20, 5, 1}}) {
        info.fwForwardCompatVersion = c.forward;
        info.fwBackwardCompatVersion = c.backward;
        AdapterDataMfi local(firmware.controller(), nullptr);
        uint8_t needed = 9;
        // The application version starts at 7 so that the 0 expected below has to be written by
        // the call.
        uint16_t fw = 0, app = 7;
        ASSERT_EQ(local.doesAppNeedToBeUpdated(&needed, &fw, &app), 0);
        EXPECT_EQ(needed, c.appNeeded);
        EXPECT_EQ(fw, c.forward);
        EXPECT_EQ(app, 0);
        // The output may still hold 1 from the call before, so the 0 checked next also shows that
        // it is overwritten.
        ASSERT_EQ(local.doesFwNeedToBeUpdated(&needed, &fw, &app), 0);
        EXPECT_EQ(needed, 0);
        EXPECT_EQ(fw, c.backward);
    }
}

TEST_F(AdapterDataCapabilities, ExtendedArrayRecordsNeedBothBitsOrAFailedFetch)
{
    struct Case {
        bool first;
        bool second;
        bool answer;
    };
    // Each bit is tried alone, so an answer that looks at only one of them fails in one of the
    // last two cases.
    for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        setInfoFlag(zr_ctrl_info::zrArrayExt, c.first);
        setInfoFlag(zr_ctrl_info::zrArrayExt2, c.second);
        AdapterDataMfi local(firmware.controller(), nullptr);
        EXPECT_EQ(local.isSupportZrArrayExt(), c.answer);
    }
    // The loop used adapters of its own, so the fixture's still has nothing cached and has to make
    // the request that fails. The answer is then true, unlike isCtrlASD below, which answers
    // false.
    firmware.fail(ZR_DCMD_CTRL_GET_INFO, 0x0C);
    EXPECT_TRUE(data.isSupportZrArrayExt());
}

TEST_F(AdapterDataCapabilities, CountsAreTheFullSixteenBitValues)
{
    // 300 does not fit in one byte; a count cut to eight bits would come out as 44.
    info.pdDiskPresentCount = 300;
    info.ldPresentCount = 300;
    info.backEndPortCount = 16;
    uint16_t pds = 0, vds = 0;
    uint8_t ports = 0;
    EXPECT_EQ(data.getPdCount(&pds), 0);
    EXPECT_EQ(data.getVdCount(&vds), 0);
    EXPECT_EQ(data.getPortCount(&ports), 0);
    EXPECT_EQ(pds, 300);
    EXPECT_EQ(vds, 300);
    EXPECT_EQ(ports, 16);
}

TEST_F(AdapterDataCapabilities, UpgradableCpldSucceedsAfterAFailedFetch)
{
    firmware.fail(ZR_DCMD_CTRL_GET_INFO, 0x0C);
    uint32_t upgradable = 7;
    // The result is 0 although the fetch failed, so it does not say whether the output was
    // written. A caller has to give the variable a value of its own beforehand, as the 7 shows.
    EXPECT_EQ(data.isupgradableCPLD(&upgradable), 0);
    EXPECT_EQ(upgradable, 7u);
    // The failed fetch left nothing cached, so the next call asks again and sees the flag set
    // here.
    setInfoFlag(zr_ctrl_info::upgradableCpld);
    EXPECT_EQ(data.isupgradableCPLD(&upgradable), 0);
    EXPECT_EQ(upgradable, 1u);
}

TEST_F(AdapterDataCapabilities, TemperatureSensorsGiveTheReadingWhatTheBitSays)
{
    setInfoFlag(zr_ctrl_info::ctrlTempSensorPresent);
    info.ctrlTemperature = 41;
    info.rocTemperature = 57;
    uint8_t present = 9, degrees = 0;
    ASSERT_EQ(data.istempSensorCtrlSpt(&present, &degrees), 0);
    EXPECT_EQ(present, 1);
    EXPECT_EQ(degrees, 41);
    ASSERT_EQ(data.istempSensorRocSpt(&present, &degrees), 0);
    EXPECT_EQ(present, 0);
    // The sensor's bit is clear, yet the reading is handed over all the same. Callers have to look
    // at the first output before they use the temperature.
    EXPECT_EQ(degrees, 57);
}

TEST_F(AdapterDataCapabilities, AsdControllerByEitherBit)
{
    struct Case {
        bool calvex;
        bool link;
        bool answer;
    };
    // Each bit is set alone once, so both sides of the "or" are tested.
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        setInfoFlag(zr_ctrl_info::calvexController, c.calvex);
        setInfoFlag(zr_ctrl_info::pcieLinkInfoValid, c.link);
        AdapterDataMfi local(firmware.controller(), nullptr);
        EXPECT_EQ(local.isCtrlASD(), c.answer);
    }
    firmware.fail(ZR_DCMD_CTRL_GET_INFO, 0x0C);
    EXPECT_FALSE(data.isCtrlASD());
}

// Two records are involved, in a fixed order. The properties must be readable first, although the
// answer itself comes from the controller information; if they are not, the answer is false even
// with the bit set.
TEST_F(AdapterDataCapabilities, LdExtensionNeedsThePropertiesThenReadsTheInformation)
{
    setInfoFlag(zr_ctrl_info::ldCountExt);
    firmware.fail(ZR_DCMD_CTRL_GET_PROPERTIES, 0x0C);
    EXPECT_FALSE(data.isLDExtensionSupported());
    // The same call now succeeds because the failure was not remembered: the properties are
    // requested a second time, which the count of 2 confirms.
    EXPECT_TRUE(data.isLDExtensionSupported());
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_GET_PROPERTIES), 2u);
}

TEST_F(AdapterDataCapabilities, StateReadsOfMultiBitFields)
{
    // A field that does not start at bit 0 has to be shifted down after masking: 0x06 in byte 2120
    // is expected as 3, not 6.
    infoBytes()[1529] = 0x10;
    infoBytes()[2120] = 0x06;
    infoBytes()[2024] = 0x02;
    info.iovVfCount = 4;
    // The address comes from the manufacturing data, not from the controller information like the
    // other bytes prepared here. Its eight bytes all differ, so a shortened or swapped value
    // cannot pass.
    mfc.sasAddress = 0x5000C500A0B1C2D3;
    uint8_t mode = 9, profile = 9, change = 9, vfs = 9;
    uint64_t address = 0;
    EXPECT_EQ(data.getMaintenanceMode(&mode), 0);
    EXPECT_EQ(data.getProfileMgmtSupport(&profile), 0);
    EXPECT_EQ(data.getsupportPersonalityChange(&change), 0);
    EXPECT_EQ(data.getNumVFsEnabled(&vfs), 0);
    EXPECT_EQ(data.getAdpSASAddress(&address), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(profile, 3);
    EXPECT_EQ(change, 2);
    EXPECT_EQ(vfs, 4);
    EXPECT_EQ(address, 0x5000C500A0B1C2D3u);
}

TEST_F(AdapterDataCapabilities, AllowedOperationValidationThroughTheInterface)
{
    setInfoFlag(zr_ctrl_info::allowedOpsValidation);
    uint8_t answer = 0;
    // This call reports through a status and an output byte, so a set flag shows as 0 for the
    // result and 1 in the output.
    EXPECT_EQ(data.queryAllowedOpValidation(&answer), 0);
    EXPECT_EQ(answer, 1);
}

}  // namespace
