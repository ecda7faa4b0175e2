// Where the table reads of RAID levels, drive security, caches, high
// availability, snapdump, NVMe and configuration features sit; the table
// walk of the query test checks their rules and failures.
#include <map>
#include <string>

#include "AdapterDataFixture.h"

namespace {

struct ReadRow {
    const char* name;
    MfiRecord record;
    ZrField field;
};

#define STATUS_ROW(op, T, record, field, rule) {#op, MfiRecord::record, field},
#define ANSWER_ROW(op, record, field, rule, onFailure) {#op, MfiRecord::record, field},
const ReadRow kRows[] = {MFI_RAID_LEVEL_READS(STATUS_ROW, ANSWER_ROW, ANSWER_ROW)
                             MFI_FEATURE_READS(STATUS_ROW, ANSWER_ROW, ANSWER_ROW)};
#undef STATUS_ROW
#undef ANSWER_ROW

TEST(FeatureReadFields, EachReadAddressesItsBytesAndBits)
{
    constexpr MfiRecord I = MfiRecord::CtrlInfo, M = MfiRecord::MfcData;
    const std::map<std::string, FieldPlace> expected = {
        {"getddfSize", {I, 1926, 0, 16}},
        {"isPRL11Supported", {I, 1501, 2, 2}},
        {"getDefaultStrpSz", {M, 10, 0, 8}},
        {"getDiskCertificationPolicy", {M, 49, 0, 8}},
        {"getMinStrpSz", {I, 1512, 0, 8}},
        {"getMaxStrpSz", {I, 1513, 0, 8}},
        {"isTreatR1EAsR10", {M, 50, 0, 8}},
        {"isSupportRaid5", {I, 1500, 2, 1}},
        {"isSupportRaid6", {I, 1500, 4, 1}},
        {"isLockKeyAssigned", {I, 1528, 1, 1}},
        {"isLockKeyFailed", {I, 1528, 2, 1}},
        {"isSecurityEnabled", {I, 1507, 2, 1}},
        {"isEKMSupported", {I, 1507, 5, 1}},
        {"getbiosEKMStatus", {MfiRecord::BiosData, 9, 0, 8}},
        {"getlockKeyBinding", {I, 1930, 0, 8}},
        {"isEncryptAlgorithmAES", {I, 2044, 2, 1}},
        {"isVolatileKeySupported", {I, 2125, 4, 1}},
        {"getSnapshotState", {I, 1507, 6, 1}},
        {"isSSCPolicyWB", {I, 1529, 1, 1}},
        {"isSSCWriteBackEnabled", {I, 1509, 7, 1}},
        {"isSSCSupportRaid5", {I, 1501, 6, 1}},
        {"isSSCSupportRaid1", {I, 1501, 5, 1}},
        {"isSSCSupportRaid1E", {I, 1501, 7, 1}},
        {"isManualSSCAssociation", {I, 1510, 0, 1}},
        {"isSupportExtendedSSCSize", {I, 2026, 7, 1}},
        {"getMaxHANodes", {I, 1496, 0, 8}},
        {"getPeerIsPresent", {I, 2000, 0, 1}},
        {"getPeerIsIncompatible", {I, 2000, 1, 1}},
        {"isHwIncompatible", {I, 2000, 2, 1}},
        {"isFwVersionMismatch", {I, 2000, 3, 1}},
        {"isCtrlPropIncompatible", {I, 2000, 4, 1}},
        {"isExclusiveLDNotSupported", {I, 2000, 7, 1}},
        {"isSecurityKeyMismatch", {I, 2001, 0, 1}},
        {"isSnapDumpSupported", {I, 2121, 0, 1}},
        {"isClearSnapDumpSupported", {I, 2121, 6, 1}},
        {"isOnDemandSnapDumpSupported", {I, 2121, 5, 1}},
        {"isCurSpeedSASSupported", {I, 2123, 0, 1}},
        {"isCurSpeedAndClkModeNVMeSupported", {I, 2123, 1, 1}},
        {"isNVMeRepairSupported", {I, 2123, 5, 1}},
        {"isOCEwithNoDriveAdditionSupported", {I, 1507, 4, 1}},
        {"isPowerStateSupported", {I, 1517, 0, 1}},
        {"isSpinUprequiredForCfg", {I, 1517, 1, 1}},
        {"isBBMSupported", {I, 1509, 1, 1}},
        {"getCtrlMemorySize", {I, 1488, 0, 16}},
        {"isCtrlInSafeModeBoot", {I, 1529, 2, 1}},
    };
    expectPlaces(kRows, expected);
}

using AdapterDataFeatureReads = AdapterDataTest;

// Both bits of PRL 11 count, and the answer is one.
TEST_F(AdapterDataFeatureReads, Prl11WithOrWithoutSpanning)
{
    for (auto [bits, answer] :
         {std::pair{0x00, 0}, std::pair{0x04, 1}, std::pair{0x08, 1}, std::pair{0x0C, 1}}) {
        infoBytes()[1501] = static_cast<uint8_t>(bits);
        AdapterDataMfi local(firmware.controller(), nullptr);
        uint8_t supported = 9;
        EXPECT_EQ(local.isPRL11Supported(&supported), 0);
        EXPECT_EQ(supported, answer);
    }
}

// The truth values answer fixed values when the information is missing.
TEST_F(AdapterDataFeatureReads, TruthValuesOnAFailedFetch)
{
    firmware.fail(ZR_DCMD_CTRL_GET_INFO, 0x0C, 100);
    EXPECT_TRUE(data.isCtrlInSafeModeBoot());
    EXPECT_TRUE(data.isSupportExtendedSSCSize());
    EXPECT_TRUE(data.isCtrlInCertProvMode());
    EXPECT_FALSE(data.isSnapDumpSupported());
    EXPECT_FALSE(data.isSelfDiagnosticsSupported());
    EXPECT_FALSE(data.isPlatformSecSupported());
    EXPECT_FALSE(data.isSnapDumpPTBToggleSupported());
    EXPECT_FALSE(data.isEncryptAlgorithmAES());
    EXPECT_FALSE(data.isVolatileKeySupported());
}

TEST_F(AdapterDataFeatureReads, LoggedTruthValuesReadTheirBits)
{
    infoBytes()[1505] = 0x10;
    infoBytes()[2123] = 0x40;
    infoBytes()[2124] = 0x01;
    infoBytes()[2381] = 0x00;
    EXPECT_TRUE(data.isSelfDiagnosticsSupported());
    EXPECT_TRUE(data.isPlatformSecSupported());
    EXPECT_TRUE(data.isSnapDumpPTBToggleSupported());
    EXPECT_FALSE(data.isCtrlInCertProvMode());
    EXPECT_EQ(firmware.count(), 1u);
}

}  // namespace
