// The controller data's record cache: one fetch per record, a failed fetch
// sent again; the extended properties; the batched commit; the image lists.
#include <cstring>

#include "AdapterDataFixture.h"
#include "records/mfi/ZrCfgAllowedOps.h"
#include "records/mfi/ZrImageComponents.h"

namespace {

using AdapterDataCache = AdapterDataTest;

TEST_F(AdapterDataCache, RecordsAreFetchedOnceAndAFailedFetchIsSentAgain)
{
    struct Case {
        const char* name;
        uint32_t opcode;
        int (AdapterDataMfi::*fetch)();
    };
    const Case cases[] = {
        {"info", ZR_DCMD_CTRL_GET_INFO, &AdapterDataMfi::getCtlrInfo},
        {"bios", ZR_DCMD_CTRL_BIOS_DATA_GET, &AdapterDataMfi::getBIOSData},
        {"mfc", ZR_DCMD_CTRL_MFC_DATA_GET, &AdapterDataMfi::getMFCdata},
        {"bbu status", ZR_DCMD_BBU_GET_STATUS, &AdapterDataMfi::getBatteryInfo},
        {"bbu capacity", ZR_DCMD_BBU_GET_CAPACITY_INFO, &AdapterDataMfi::getBatteryCapacityInfo},
        {"bbu design", ZR_DCMD_BBU_GET_DESIGN_INFO, &AdapterDataMfi::getBatteryDesignInfo},
        {"bbu properties", ZR_DCMD_BBU_GET_PROPERTIES, &AdapterDataMfi::getBBUProperties},
        {"properties", ZR_DCMD_CTRL_GET_PROPERTIES, &AdapterDataMfi::getZrCtlrProp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firmware.fail(c.opcode, 0x0C);
        EXPECT_EQ((data.*c.fetch)(), 0x0C);
        EXPECT_EQ((data.*c.fetch)(), 0);
        EXPECT_EQ((data.*c.fetch)(), 0);
        EXPECT_EQ(firmware.count(c.opcode), 2u);
    }
    // The controller information request carries the byte the transport sets.
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_GET_INFO).mbox0(), 1);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_GET_INFO).length, sizeof(ZR_CTRL_INFO));
}

TEST_F(AdapterDataCache, TheFetchedRecordIsTheControllersAnswer)
{
    info.maxLds = 64;
    mfc.sasAddress = 0x5000C500A0B1C2D3;
    ASSERT_EQ(data.getCtlrInfo(), 0);
    ASSERT_EQ(data.getMFCdata(), 0);
    EXPECT_EQ(data.ctrlInfoRecord()->maxLds, 64);
    EXPECT_EQ(data.mfcDataRecord()->sasAddress, 0x5000C500A0B1C2D3u);
    // A change on the controller after the fetch is not seen.
    info.maxLds = 32;
    ASSERT_EQ(data.getCtlrInfo(), 0);
    EXPECT_EQ(data.ctrlInfoRecord()->maxLds, 64);
}

TEST_F(AdapterDataCache, ExtendedPropertiesFollowTheirFlag)
{
    struct Case {
        const char* name;
        bool extSupported;
        int failBase;
        int failExt;
        int status;
        size_t requests;
        bool base;
        bool ext;
    };
    const Case cases[] = {
        {"flag clear", false, 0, 0, 0, 1, true, false},
        {"flag set", true, 0, 0, 0, 2, true, true},
        {"extended read fails", true, 0, 0x0C, 0, 2, true, false},
        {"first read fails", true, 0x0C, 0, 0x0C, 2, false, true},
        {"both fail", true, 0x0C, 0x0C, 0x0C, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdapterDataMfi local(firmware.controller(), nullptr);
        setInfoFlag(zr_ctrl_info::ctlrPropExt, c.extSupported);
        propExt.predFailDAInterval = 0x0102;
        firmware.forget();
        firmware.on(ZR_DCMD_CTRL_GET_PROPERTIES, [this, c](const DcmdCall& call, uint8_t* buffer) {
            if (call.mbox0() == 1) {
                if (c.failExt)
                    return static_cast<uint32_t>(c.failExt);
                std::memcpy(buffer, &propExt, sizeof propExt);
                return 0u;
            }
            if (c.failBase)
                return static_cast<uint32_t>(c.failBase);
            std::memcpy(buffer, &prop, sizeof prop);
            return 0u;
        });
        EXPECT_EQ(local.getZrCtlrProp(), c.status);
        EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_GET_PROPERTIES), c.requests);
        EXPECT_EQ(local.ctlrPropRecord() != nullptr, c.base);
        EXPECT_EQ(local.ctlrPropExtRecord() != nullptr, c.ext);
        if (c.requests == 2) {
            DcmdCall ext = firmware.callsOf(ZR_DCMD_CTRL_GET_PROPERTIES)[1];
            EXPECT_EQ(ext.mbox0(), 1);
            EXPECT_EQ(ext.length, 128u);
        }
        if (c.ext) {
            EXPECT_EQ(local.ctlrPropExtRecord()->predFailDAInterval, 0x0102);
        }
        // A held record is not fetched again, nor the extended one.
        size_t before = firmware.count(ZR_DCMD_CTRL_GET_PROPERTIES);
        if (c.base) {
            EXPECT_EQ(local.getZrCtlrProp(), 0);
            EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_GET_PROPERTIES), before);
        }
    }
}

TEST_F(AdapterDataCache, EndCallsSendOnlyWhatChangedAndNeverAFailedSetAgain)
{
    // Nothing changed: nothing sent.
    prop.bgiRate = 30;
    EXPECT_EQ(data.beginCtlrPropUpdate(), 0);
    EXPECT_EQ(data.endCtlrPropUpdate(), 0);
    EXPECT_EQ(data.endBIOSDataUpdate(), 0);
    EXPECT_EQ(data.endCtlrPropExtUpdate(), 0);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_SET_PROPERTIES), 0u);

    // Three setters, one request with all three.
    uint8_t rate = 60;
    EXPECT_EQ(data.setRebuildRate(&rate), 0);
    EXPECT_EQ(data.setNCQState(1), 0);
    EXPECT_EQ(data.setSpinDownTime(0x1234), 0);
    EXPECT_TRUE(data.isCtlrPropDirty());
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_SET_PROPERTIES), 0u);
    firmware.fail(ZR_DCMD_CTRL_SET_PROPERTIES, 0x0C);
    EXPECT_EQ(data.endCtlrPropUpdate(), 0x0C);
    ASSERT_EQ(firmware.count(ZR_DCMD_CTRL_SET_PROPERTIES), 1u);
    DcmdCall set = firmware.last(ZR_DCMD_CTRL_SET_PROPERTIES);
    ASSERT_EQ(set.sent.size(), 64u);
    EXPECT_EQ(set.sent[8], 60);
    EXPECT_EQ(set.sent[32] & 0x10, 0x10);
    EXPECT_EQ(set.sent[38], 0x34);
    EXPECT_EQ(set.sent[39], 0x12);
    // A byte no setter touched goes back as the controller gave it.
    EXPECT_EQ(set.sent[10], 30);
    EXPECT_EQ(set.mboxWord(0), 0u);

    // The flag was cleared before the failed send: nothing is sent again, and
    // the cache keeps the change.
    EXPECT_EQ(data.endCtlrPropUpdate(), 0);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_SET_PROPERTIES), 1u);
    EXPECT_EQ(data.ctlrPropRecord()->rebuildRate, 60);
}

TEST_F(AdapterDataCache, AnEndCallWithoutItsRecordSendsNothing)
{
    firmware.fail(ZR_DCMD_CTRL_GET_PROPERTIES, 0x0C);
    EXPECT_EQ(data.beginCtlrPropUpdate(), 0x0C);
    uint8_t rate = 60;
    // The setter cannot fetch either; it changes nothing and marks nothing.
    firmware.fail(ZR_DCMD_CTRL_GET_PROPERTIES, 0x0C);
    EXPECT_EQ(data.setRebuildRate(&rate), 0x0C);
    EXPECT_FALSE(data.isCtlrPropDirty());
    EXPECT_EQ(data.endCtlrPropUpdate(), 0);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_SET_PROPERTIES), 0u);
}

TEST_F(AdapterDataCache, ExtendedCommitSendsTheWholeExtendedRecord)
{
    setInfoFlag(zr_ctrl_info::ctlrPropExt);
    propExt.base.rebuildRate = 30;
    uint64_t interval = 0x0A0B;
    ASSERT_EQ(data.setField("setPredFailDAInterval", MfiRecord::CtlrPropExt, zr_ctlr_prop::predFailDAInterval,
                            FieldRule::Value, &interval),
              0);
    EXPECT_TRUE(data.isCtlrPropExtDirty());
    EXPECT_FALSE(data.isCtlrPropDirty());
    EXPECT_EQ(data.endCtlrPropUpdate(), 0);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_SET_PROPERTIES), 0u);
    EXPECT_EQ(data.endCtlrPropExtUpdate(), 0);
    EXPECT_EQ(data.endCtlrPropExtUpdate(), 0);
    ASSERT_EQ(firmware.count(ZR_DCMD_CTRL_SET_PROPERTIES), 1u);
    DcmdCall set = firmware.last(ZR_DCMD_CTRL_SET_PROPERTIES);
    EXPECT_EQ(set.mbox0(), 1);
    ASSERT_EQ(set.sent.size(), 128u);
    EXPECT_EQ(set.sent[64], 0x0B);
    EXPECT_EQ(set.sent[65], 0x0A);
    EXPECT_EQ(set.sent[8], 30);
}

TEST_F(AdapterDataCache, WithoutTheExtendedRecordItsSetterFailsAndItsCommitSendsNothing)
{
    uint64_t interval = 1;
    EXPECT_EQ(data.setField("setPredFailDAInterval", MfiRecord::CtlrPropExt, zr_ctlr_prop::predFailDAInterval,
                            FieldRule::Value, &interval),
              -1);
    EXPECT_EQ(data.endCtlrPropExtUpdate(), 0);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_SET_PROPERTIES), 0u);
}

TEST_F(AdapterDataCache, BiosCommitStoresTheChecksumThatMakesTheRecordSumToZero)
{
    // Bytes 0 to 62 summing to 0x1F4 give 0x0C.
    auto* bytes = reinterpret_cast<uint8_t*>(&bios);
    bytes[0] = 0xFF;
    bytes[1] = 0xFF;
    bytes[2] = 0xF6;
    bytes[63] = 0x55;
    EXPECT_EQ(data.beginBIOSDataUpdate(), 0);
    EXPECT_EQ(data.endBIOSDataUpdate(), 0);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_BIOS_DATA_SET), 0u);
    // A BIOS setter's change: byte 2 rewritten with its own value.
    uint64_t same = 0xF6;
    ASSERT_EQ(data.setField("setbiosStatus", MfiRecord::BiosData, zr_bios_data::biosDisabled,
                            FieldRule::Value, &same),
              0);
    EXPECT_EQ(data.endBIOSDataUpdate(), 0);
    ASSERT_EQ(firmware.count(ZR_DCMD_CTRL_BIOS_DATA_SET), 1u);
    DcmdCall set = firmware.last(ZR_DCMD_CTRL_BIOS_DATA_SET);
    ASSERT_EQ(set.sent.size(), 64u);
    EXPECT_EQ(set.sent[63], 0x0C);
    EXPECT_EQ(data.biosDataRecord()->checksum, 0x0C);
    EXPECT_FALSE(data.isBiosDataDirty());
}

TEST(BiosChecksum, MakesTheSixtyFourBytesSumToZero)
{
    struct Case {
        uint32_t sum;
        uint8_t checksum;
    };
    for (const Case& c : {Case{0x1F4, 0x0C}, Case{0, 0}, Case{0x100, 0}, Case{1, 0xFF}}) {
        ZR_BIOS_DATA record{};
        auto* bytes = reinterpret_cast<uint8_t*>(&record);
        uint32_t left = c.sum;
        for (size_t i = 0; i < 63 && left; ++i) {
            bytes[i] = static_cast<uint8_t>(left > 0xFF ? 0xFF : left);
            left -= bytes[i];
        }
        EXPECT_EQ(biosDataChecksum(record), c.checksum) << c.sum;
        record.checksum = biosDataChecksum(record);
        EXPECT_EQ(biosDataSum(record), 0);
    }
}

TEST_F(AdapterDataCache, ConfigAllowedOpsAreAskedOnEveryCall)
{
    firmware.reply(ZR_DCMD_CFG_ALLOWED_OPS_GET, {ZR_CFG_ADD_ALLOWED | ZR_CFG_CLEAR_ALLOWED, 0, 0, 0});
    EXPECT_EQ(data.getConfigAllowedOps(), 0);
    EXPECT_EQ(data.configAllowedOpsRecord()[0], 3);
    firmware.fail(ZR_DCMD_CFG_ALLOWED_OPS_GET, 0x0C);
    EXPECT_EQ(data.getConfigAllowedOps(), 0x0C);
    EXPECT_EQ(data.configAllowedOpsRecord()[0], 0);
    EXPECT_EQ(firmware.count(ZR_DCMD_CFG_ALLOWED_OPS_GET), 2u);
    EXPECT_EQ(firmware.last(ZR_DCMD_CFG_ALLOWED_OPS_GET).mbox0(), 1);
}

// Image lists of a scripted controller: per selector, the components.
class ImageLists : public AdapterDataTest {
protected:
    ImageLists()
    {
        firmware.on(ZR_DCMD_CTRL_IMAGE_COMPONENTS_GET, [this](const DcmdCall& call, uint8_t* buffer) {
            const std::vector<std::string>& names = lists[call.mbox0()];
            uint32_t count = countOverride ? countOverride : static_cast<uint32_t>(names.size());
            uint32_t size = static_cast<uint32_t>(imageListSize(names.size()));
            presets.push_back(u32At(buffer, 0));
            std::memset(buffer, 0, call.length);
            std::memcpy(buffer, &size, 4);
            std::memcpy(buffer + 4, &count, 4);
            for (size_t i = 0; i < names.size() && imageListSize(i + 1) <= call.length; ++i) {
                auto* entry = reinterpret_cast<ZR_IMAGE_COMPONENT*>(buffer + imageListSize(i));
                std::memcpy(entry->name, names[i].data(), names[i].size());
                std::string version = names[i] + "-v" + std::to_string(call.mbox0());
                std::memcpy(entry->version, version.data(), version.size());
            }
            return 0u;
        });
    }

    std::map<uint8_t, std::vector<std::string>> lists;
    uint32_t countOverride = 0;
    std::vector<uint32_t> presets;
};

TEST_F(ImageLists, TwoPassesPerListWithTheirSizePresets)
{
    lists[ZR_IMAGE_LIST_ACTIVE] = {"APP ", "BIOS"};
    lists[ZR_IMAGE_LIST_BACKUP] = {"APP ", "BIOS", "PACKAGE"};
    lists[ZR_IMAGE_LIST_PENDING] = {"APP "};
    setInfoFlag(zr_ctrl_info::backupImageInfo);
    ASSERT_EQ(data.getImageComponentList(), 0);
    std::vector<DcmdCall> calls = firmware.callsOf(ZR_DCMD_CTRL_IMAGE_COMPONENTS_GET);
    ASSERT_EQ(calls.size(), 6u);
    const uint8_t selectors[] = {0, 0, 2, 2, 1, 1};
    const uint32_t lengths[] = {80, 8 + 72 * 2, 80, 8 + 72 * 3, 80, 8 + 72};
    // The active list's size word is the first answer's; the others' 72 × n.
    const uint32_t preset[] = {0, 8 + 72 * 2, 0, 72 * 3, 0, 72};
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].mbox0(), selectors[i]);
        EXPECT_EQ(calls[i].length, lengths[i]);
        EXPECT_EQ(presets[i], preset[i]);
    }
    EXPECT_EQ(data.activeImages().count(), 2u);
    EXPECT_EQ(data.backupImages().count(), 3u);
    EXPECT_EQ(data.pendingImages().count(), 1u);
    EXPECT_EQ(data.getPendingImageCount(), 1);
    EXPECT_STREQ(data.backupImages().entry(2).version, "PACKAGE-v2");
}

TEST_F(ImageLists, NoPendingImagesAndNoBackupFlag)
{
    lists[ZR_IMAGE_LIST_ACTIVE] = {"APP "};
    ASSERT_EQ(data.getImageComponentList(), 0);
    std::vector<DcmdCall> calls = firmware.callsOf(ZR_DCMD_CTRL_IMAGE_COMPONENTS_GET);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].mbox0(), ZR_IMAGE_LIST_PENDING);
    EXPECT_EQ(calls[2].length, 80u);
    EXPECT_EQ(data.getPendingImageCount(), 0);
    EXPECT_FALSE(data.pendingImages().held());
    EXPECT_FALSE(data.backupImages().held());
}

TEST_F(ImageLists, AnEmptyActiveListIsHeldWithoutASecondPass)
{
    ASSERT_EQ(data.getImageComponentList(), 0);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_IMAGE_COMPONENTS_GET), 2u);
    EXPECT_TRUE(data.activeImages().held());
    EXPECT_EQ(data.activeImages().count(), 0u);
}

TEST_F(ImageLists, EachCallReplacesTheListsOfTheLast)
{
    lists[ZR_IMAGE_LIST_ACTIVE] = {"APP ", "BIOS"};
    lists[ZR_IMAGE_LIST_PENDING] = {"BIOS"};
    ASSERT_EQ(data.getImageComponentList(), 0);
    lists[ZR_IMAGE_LIST_ACTIVE] = {"NVDT"};
    lists[ZR_IMAGE_LIST_PENDING] = {};
    ASSERT_EQ(data.getImageComponentList(), 0);
    EXPECT_EQ(data.activeImages().count(), 1u);
    EXPECT_STREQ(data.activeImages().entry(0).name, "NVDT");
    EXPECT_EQ(data.getPendingImageCount(), 0);
    EXPECT_FALSE(data.pendingImages().held());
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_IMAGE_COMPONENTS_GET), 4u + 3u);
}

TEST_F(ImageLists, AFailingRequestStopsTheFetchAndKeepsTheListsBefore)
{
    lists[ZR_IMAGE_LIST_ACTIVE] = {"APP "};
    firmware.on(ZR_DCMD_CTRL_IMAGE_COMPONENTS_GET, [](const DcmdCall& call, uint8_t* buffer) {
        if (call.mbox0() == ZR_IMAGE_LIST_PENDING)
            return 0x0Cu;
        uint32_t one = 1;
        std::memcpy(buffer + 4, &one, 4);
        return 0u;
    });
    EXPECT_EQ(data.getImageComponentList(), 0x0C);
    EXPECT_TRUE(data.activeImages().held());
    EXPECT_FALSE(data.pendingImages().held());
}

TEST_F(ImageLists, ACountNoControllerCarriesIsAnErrorAndNoBufferIsMade)
{
    lists[ZR_IMAGE_LIST_ACTIVE] = {"APP "};
    for (uint32_t count : {0xFFFFFFFFu, 0x10000000u, 65u}) {
        SCOPED_TRACE(count);
        countOverride = count;
        firmware.forget();
        EXPECT_EQ(data.getImageComponentList(), -1);
        // Only the first pass went out.
        EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_IMAGE_COMPONENTS_GET), 1u);
        EXPECT_FALSE(data.activeImages().held());
    }
    countOverride = 64;
    EXPECT_EQ(data.getImageComponentList(), 0);
}

TEST_F(ImageLists, AnAnswerCountingMoreEntriesThanItsBytesIsReadOnlyAsFarAsTheBytes)
{
    AdapterDataMfi::ImageList list;
    list.bytes.assign(imageListSize(2), 0);
    uint32_t count = 9;
    std::memcpy(list.bytes.data() + 4, &count, 4);
    EXPECT_EQ(list.count(), 2u);
}

}  // namespace
