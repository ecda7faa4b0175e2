// The single-setting table: row names, support tests and value texts.
#include <gtest/gtest.h>

#include <string>

#include "commands/raid/controller/CtrlSettingRows.h"
#include "grammar/Tokens.h"

namespace {

struct Case {
    int token;
    const char* name;
    uint32_t answer;
    const char* text;
};

// The answers of each value form, with the disable bits in the feature's
// sense and the two names of the cache-bypass bit.
const Case kCases[] = {
    {cur::TOKEN_BGIRATE, "BGI Rate", 30, "30%"},
    {cur::TOKEN_SPINUPDELAY, "Spin Up Delay", 2, "2 second(s)"},
    {cur::TOKEN_CACHEFLUSH_INTERVAL, "Cache Flush Interval", 4, "4 sec"},
    {cur::TOKEN_ECCBUCKETLEAKRATE, "EccBucketLeakRate", 1440, "1440 min"},
    {cur::TOKEN_SMARTPOLLINTERVAL, "SmartPollInterval", 300, "300 sec"},
    {cur::TOKEN_SPINUPDRVCNT, "Spin Up Drive Count", 4, "4"},
    {cur::TOKEN_LOADBALANCE, "Load Balance", 0, "ON"},
    {cur::TOKEN_LOADBALANCE, "Load Balance", 1, "OFF"},
    {cur::TOKEN_LOADBALANCE, "Load Balance", 2, ""},
    {cur::TOKEN_MCOERCIONMODE, "Coercion Mode", 0, "Disabled"},
    {cur::TOKEN_MCOERCIONMODE, "Coercion Mode", 1, "128MB"},
    {cur::TOKEN_MCOERCIONMODE, "Coercion Mode", 2, "1GB"},
    {cur::TOKEN_MCOERCIONMODE, "Coercion Mode", 3, "128MB"},
    {204, "Cache Flush", 1, "Disabled"},
    {204, "Cache Flush", 0, "Enabled"},
    {cur::TOKEN_CACHEBYPASS, "Cache By Pass", 1, "OFF"},
    {cur::TOKEN_CACHEBYPASS, "Cache By Pass", 0, "ON"},
    {cur::TOKEN_AUTOREBUILD, "AutoRebuild", 1, "OFF"},
    {cur::TOKEN_AUTOREBUILD, "AutoRebuild", 0, "ON"},
    {cur::TOKEN_AUTOREBUILD, "AutoRebuild", 2, "ON"},
    {cur::TOKEN_OCR, "Online Controller Reset", 0, "ON"},
    {cur::TOKEN_OCR, "Online Controller Reset", 5, "OFF"},
    {cur::TOKEN_MNCQ, "NCQ", 1, "OFF"},
    {cur::TOKEN_ABORTCCONERROR, "AbortCCOnError", 1, "ON"},
    {cur::TOKEN_ABORTCCONERROR, "AbortCCOnError", 2, "OFF"},
    {cur::TOKEN_SGPIOFORCE, "SGPIOFORCE", 2, "ON"},
    {cur::TOKEN_SGPIOFORCE, "SGPIOFORCE", 0, "OFF"},
    {cur::TOKEN_LIMIT_SATA_3G, "LimitMaxRateSATAto3G", 7, "ON"},
    {cur::TOKEN_DPM, "DPM", 1, "ON"},
    {cur::TOKEN_UNMAP, "Scsi Unmap Support", 1, "ON"},
    // The feature settings.
    {cur::TOKEN_LARGEQDEPTH, "Large Queue Depth", 1, "ON"},
    {cur::TOKEN_LARGEQDEPTH, "Large Queue Depth", 2, "OFF"},
    {cur::TOKEN_MAINTENANCE, "Maintenance mode Support", 0, "Normal"},
    {cur::TOKEN_MAINTENANCE, "Maintenance mode Support", 3, "NoDevices"},
    {cur::TOKEN_HDDTHERMALPOLLINT, "HDD ThermalPollInterval", 0, "0 sec"},
    {cur::TOKEN_SSDTHERMALPOLLINT, "SSD ThermalPollInterval", 65535, "65535 sec"},
    {cur::TOKEN_CTRL_IOV, "IOV support Reset NowEx", 1, "Enabled"},
    {cur::TOKEN_CTRL_IOV, "IOV support Reset NowEx", 0, "Disabled"},
    {cur::TOKEN_IMMEDIATE_IO, "Immediate IO", 0, "ON"},
    {cur::TOKEN_IMMEDIATE_IO, "Immediate IO", 1, "OFF"},
    {cur::TOKEN_SESMONITORING, "SesMonitoring", 1, "OFF"},
    {cur::TOKEN_SMARTERROR, "failPdOnSmartError", 4, "ON"},
    {cur::TOKEN_JBODWRITECACHE, "JBOD Write Cache", 0, "Disk's Default"},
    {cur::TOKEN_JBODWRITECACHE, "JBOD Write Cache", 1, "Enabled"},
    {cur::TOKEN_JBODWRITECACHE, "JBOD Write Cache", 2, "Disabled"},
    {cur::TOKEN_JBODWRITECACHE, "JBOD Write Cache", 3, ""},
    {cur::TOKEN_CTRL_ALARM, "Alarm", 0, "OFF"},
    {cur::TOKEN_CTRL_ALARM, "Alarm", 1, "ON"},
    {cur::TOKEN_CTRL_ALARM, "Alarm", 2, "UNKNOWN"},
    {cur::TOKEN_CTRL_ALARM, "Alarm", 3, "ABSENT"},
    {cur::TOKEN_LDRESTRICT, "LDLimit", 0, "Max"},
    {cur::TOKEN_LDRESTRICT, "LDLimit", 1, "Default"},
    {cur::TOKEN_REFCLOCK, "Reference Clock", 1, "Enable"},
    {cur::TOKEN_REFCLOCK, "Reference Clock", 2, "Disable"},
    {cur::TOKEN_REFCLOCK, "Reference Clock", 5, "Unknown"},
    {cur::TOKEN_PERST, "PERST", 0, "Default"},
    {cur::TOKEN_PERST, "PERST", 2, "Disabled"},
    {cur::TOKEN_PERST, "PERST", 7, "Unknown"},
    {cur::TOKEN_CAPTURE_SODPLLOGS, "Capture Start of day PL logs", 1, "ON"},
};

// The support tests and failure texts that differ from the plain form.
TEST(CtrlSettingRows, FeatureSupportAndFailureForms)
{
    using ctrl_setting::Failure;
    using ctrl_setting::Support;
    struct Form {
        int token;
        Support support;
        Failure failure;
        const char* failureText;
    };
    const Form forms[] = {
        {cur::TOKEN_CONFIGAUTOBALANCE, Support::kInfoBitAfterRead, Failure::kFixed,
         "getConfigAutoBalance  failed"},
        {cur::TOKEN_SESMULTIPATHCFG, Support::kInfoBitAfterRead, Failure::kFixed,
         "getSesMultiPathCfg  failed"},
        {cur::TOKEN_MAINTENANCE, Support::kMaintenance, Failure::kFixed, "getMaintenanceMode failed"},
        {cur::TOKEN_HDDTHERMALPOLLINT, Support::kThermalPoll, Failure::kFixed,
         "getHDDThermalPollInterval failed"},
        {cur::TOKEN_LDRESTRICT, Support::kLdExtension, Failure::kFixed, "getLDLimit failed"},
        {cur::TOKEN_SESMONITORING, Support::kInfoBit, Failure::kFixed, "getDisableSESMonitoring failed"},
        {cur::TOKEN_FIRMWAREDEVICEORDER, Support::kInfoBit, Failure::kDescription, nullptr},
        {cur::TOKEN_REFCLOCK, Support::kInfoBit, Failure::kDescription, "Failed to get Refclck setting"},
        {cur::TOKEN_LARGEIOSUPPORT, Support::kAlways, Failure::kFixed, "getLargeIoSupport failed"},
    };
    for (const Form& f : forms) {
        const ctrl_setting::Setting* s = ctrl_setting::find(f.token);
        ASSERT_NE(s, nullptr) << f.token;
        EXPECT_EQ(s->support, f.support) << s->name;
        EXPECT_EQ(s->failure, f.failure) << s->name;
        if (f.failureText)
            EXPECT_STREQ(s->failureText, f.failureText);
        else
            EXPECT_EQ(s->failureText, nullptr) << s->name;
    }
    // Resource texts, so that the terminology words apply.
    EXPECT_EQ(ctrl_setting::find(cur::TOKEN_JBODWRITECACHE)->nameResource, 121);
    EXPECT_EQ(ctrl_setting::find(cur::TOKEN_JBODWRITECACHE)->notSupportedResource, 122);
    EXPECT_EQ(ctrl_setting::find(cur::TOKEN_ENABLEFLUSHWRITEVERIFY)->notSupportedResource, 123);
    EXPECT_EQ(ctrl_setting::find(cur::TOKEN_JBOD)->notSupportedResource, 120);
}

TEST(CtrlSettingRows, ValueTextsOfEachForm)
{
    for (const Case& c : kCases) {
        const ctrl_setting::Setting* s = ctrl_setting::find(c.token);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_STREQ(s->name, c.name);
        EXPECT_EQ(ctrl_setting::valueText(s->value, c.answer), c.text) << c.name << " " << c.answer;
    }
}

TEST(CtrlSettingRows, EmergencySparesAreThreeRowsAfterOneTest)
{
    const ctrl_setting::Setting* s = ctrl_setting::find(cur::TOKEN_ENBL_GHSP);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->support, ctrl_setting::Support::kInfoBit);
    EXPECT_STREQ(s->notSupported, "Controller does not support Emergency Spare");
    const char* names[] = {"EmergencySmarter", "EmergencyGHS", "EmergencyUG"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(s[i].name, names[i]);
        EXPECT_EQ(s[i].moreRows, i < 2);
    }
}

TEST(CtrlSettingRows, KeywordsWithoutATableRow)
{
    // Served by their own rules, or by no case at all.
    for (int token : {cur::TOKEN_COPYBACK, cur::TOKEN_KEYID, cur::TOKEN_WBSUPPORT, cur::TOKEN_CACHEFLUSH})
        EXPECT_EQ(ctrl_setting::find(token), nullptr) << token;
}

TEST(CtrlSettingRows, EachHalfFindsOnlyItsOwnKeywords)
{
    // Keywords only the set command has are no show rows.
    for (int token : {cur::TOKEN_PI, cur::TOKEN_IMPORT, cur::TOKEN_ENBL_UG, cur::TOKEN_ENBL_SMARTER,
                      cur::TOKEN_SUPPORTSSDPATROLREAD}) {
        EXPECT_EQ(ctrl_setting::find(token), nullptr) << token;
        ASSERT_NE(ctrl_setting::findSet(token), nullptr) << token;
    }
    // The shown rows of the emergency spares stay together; the set half is
    // the global spares' row.
    EXPECT_STREQ(ctrl_setting::find(cur::TOKEN_ENBL_GHSP)->name, "EmergencySmarter");
    EXPECT_STREQ(ctrl_setting::findSet(cur::TOKEN_ENBL_GHSP)->label, "EmergencyGHS");
    // Keywords the table shows but the set command serves by rules of its
    // own, or not yet.
    for (int token : {cur::TOKEN_JBOD, cur::TOKEN_CTRL_ALARM, cur::TOKEN_DPM})
        EXPECT_EQ(ctrl_setting::findSet(token), nullptr) << token;
    // Labels may differ from the row names.
    EXPECT_STREQ(ctrl_setting::findSet(cur::TOKEN_SGPIOFORCE)->label, "SGPIOFORCE ");
    EXPECT_STREQ(ctrl_setting::findSet(cur::TOKEN_ACTIVITYFORLOCATE)->label, "Activity For Locate");
    // Every set half changes something and can say why it failed.
    for (int token = 0; token < 1024; ++token) {
        const ctrl_setting::SetHalf* set = ctrl_setting::findSet(token);
        if (!set)
            continue;
        EXPECT_NE(set->apply, nullptr) << set->label;
        EXPECT_TRUE(set->failureText || set->failure == ctrl_setting::Failure::kDescription) << set->label;
        if (set->argument == ctrl_setting::SetArgument::kNumber) {
            EXPECT_NE(set->rangeText, nullptr) << set->label;
        }
    }
}

TEST(CtrlSettingRows, FailureTexts)
{
    EXPECT_STREQ(ctrl_setting::find(cur::TOKEN_CCRATE)->failureText, "getccRate failed");
    EXPECT_STREQ(ctrl_setting::find(cur::TOKEN_PATROLREADRATE)->failureText,
                 "Failed to get Patrol Read Rate");
    EXPECT_EQ(ctrl_setting::find(cur::TOKEN_RECONRATE)->failure, ctrl_setting::Failure::kNamed);
    EXPECT_EQ(ctrl_setting::find(cur::TOKEN_UNMAP)->failure, ctrl_setting::Failure::kDescription);
    EXPECT_STREQ(ctrl_setting::find(cur::TOKEN_UNMAP)->failureText, "getScsiUnmap failed");
    EXPECT_EQ(ctrl_setting::find(cur::TOKEN_DPM)->failureText, nullptr);
}

}  // namespace
