// The controller report's section builders over the recording controller:
// rows in order, their values by the bits and bytes they read, the rows that
// come and go with a condition, and the failures that end a section.
#include <algorithm>
#include <string>
#include <vector>

#include "AdapterDataFixture.h"
#include "base/CommandSettings.h"
#include "base/Resource.h"
#include "mfi/ShowAllRows.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrDiagnostics.h"
#include "records/mfi/ZrPersonality.h"
#include "records/mfi/ZrSchedules.h"
#include "records/mfi/ZrStatus.h"

namespace {

// Fixture for the report sections: scripts the OEM answer and terminology, and gives small helpers
// for reading a JSON section. Tests change the fixture's records (info, bios, prop, mfc, bbu) and
// then build a new AdapterDataMfi, so that the section comes from the changed records and not from
// anything an earlier object may still hold.
class ShowAllSections : public AdapterDataTest {
protected:
    // The terminology flag and the Resource mode are reached through global accessors and so
    // outlast a test object. They are put in a known state here and again in the destructor. OEM
    // code 0 is the default answer; a test that needs another calls oem() again.
    ShowAllSections()
    {
        commandSettings().ctrlMode3 = false;
        Resource::getInstance()->setMode(0);
        oem(0);
    }
    ~ShowAllSections() override
    {
        commandSettings().ctrlMode3 = false;
        Resource::getInstance()->setMode(0);
    }

    // Scripts the OEM answer as raw bytes: the code in byte 0, the SAS disable value in byte 2 and
    // zeros elsewhere. A later call takes the place of an earlier one, which the loops over OEM
    // codes depend on.
    void oem(uint8_t code, uint8_t sasDisable = 0)
    {
        std::vector<uint8_t> answer(ZR_OEM_ANSWER_SIZE, 0);
        answer[0] = code;
        answer[2] = sasDisable;
        firmware.reply(ZR_DCMD_CTRL_OEM_GET, answer);
    }
    // Sets both switches, the command setting and the Resource mode, so that row names and the
    // logic behind them agree. Nothing but the destructor switches back, so in a test the cases
    // with the standard names have to come first.
    void terminologyThree()
    {
        commandSettings().ctrlMode3 = true;
        Resource::getInstance()->setMode(3);
    }
    // Reads each element as a JSON string, so it suits just the sections whose rows are all text.
    // Sections that mix in numbers are checked row by row with textOf and numberOf.
    static std::vector<std::string> texts(const json::Object& object)
    {
        std::vector<std::string> list;
        for (auto it = object.begin(); it != object.end(); ++it) {
            const json::String& value = it->element;
            list.push_back(value.Value());
        }
        return list;
    }
    static size_t countOf(const std::vector<std::string>& list, const std::string& value)
    {
        return static_cast<size_t>(std::count(list.begin(), list.end(), value));
    }
    // Tests for the row's name alone, so it works for text, number and array rows alike.
    static bool has(const json::Object& object, const std::string& name)
    {
        return object.Find(name) != object.end();
    }
};

// ---- Supported adapter, drive and virtual-drive operations.

TEST_F(ShowAllSections, AdapterOperationsWithEveryBitClearOrSet)
{
    {
        json::Object section;
        ASSERT_EQ(data.getShowSupportedAdpOperations(section), 0);
        // The 100 rows are fully accounted for: 99 read "No" and the BBU row reads "NA". A new
        // unconditional row changes this count and the 109 further down.
        EXPECT_EQ(section.Size(), 100u);
        std::vector<std::string> values = texts(section);
        EXPECT_EQ(countOf(values, "No"), 99u);
        EXPECT_EQ(textOf(section, "BBU"), "NA");
        // These nine rows depend on capability bits and are left out, not shown as "No", while
        // their bits are clear. With the bits set they bring the section from 100 rows to 109.
        for (const char* absent :
             {"Support LDPI Type1", "Support LDPI Type2", "Support LDPI Type3",
              "Support FW Triggered Snapdump", "Support Target ID Reuse", "Support Drive FW Download Mode-5",
              "Support Drive FW Download Mode-7", "Support Drive FW Download Mode-E",
              "Supported Drive FW Download Chunk Size"})
            EXPECT_FALSE(has(section, absent)) << absent;
        std::vector<std::string> rows = names(section);
        // Some row names end in a space. The trailing space is part of the key, so trimming it in
        // the table would change the report and fail these lookups.
        EXPECT_EQ(rows[2], "BGI Rate ");
        EXPECT_EQ(rows[3], "Reconstruct Rate");
        EXPECT_NE(std::find(rows.begin(), rows.end(), "Support Uneven span "), rows.end());
        // The table's order, not the bytes' order.
        auto at = [&](const char* name) { return std::find(rows.begin(), rows.end(), name) - rows.begin(); };
        // Checks direct neighbours: "Point In Time Progress", then "Extended LD", then "Support
        // Uneven span ". A missing name gives the index past the end, so it can't pass by chance
        // as the left side of a sum.
        EXPECT_EQ(at("Extended LD") + 1, at("Support Uneven span "));
        EXPECT_EQ(at("Point In Time Progress") + 1, at("Extended LD"));
    }
    // Sets whole bytes so that each yes/no row's bit is covered. Byte 2122 is left out on purpose:
    // its bit 0x10 turns the firmware-triggered snapdump row to "No", as the next test shows, and
    // this test expects "Yes".
    for (unsigned offset : {1504u, 1505u, 1506u, 1507u, 1956u, 1957u, 1958u, 1959u, 2024u, 2025u, 2026u,
                            2027u, 2044u, 2045u, 2121u, 2123u, 2124u, 2125u, 2126u})
        infoBytes()[offset] = 0xFF;
    setInfoFlag(zr_ctrl_info::bbuPresent);
    AdapterDataMfi fresh(firmware.controller(), nullptr);
    json::Object section;
    ASSERT_EQ(fresh.getShowSupportedAdpOperations(section), 0);
    EXPECT_EQ(section.Size(), 109u);
    EXPECT_EQ(textOf(section, "BBU"), "Yes");
    EXPECT_EQ(textOf(section, "Support FW Triggered Snapdump"), "Yes");
    EXPECT_EQ(textOf(section, "Support Target ID Reuse"), "Yes");
    EXPECT_EQ(textOf(section, "Support Drive FW Download Mode-5"), "Yes");
    // The row appears because its capability bit is set, but the size comes from a separate field
    // that is still zero, hence "0 KB" and not a missing row.
    EXPECT_EQ(textOf(section, "Supported Drive FW Download Chunk Size"), "0 KB");
}

// Covers rows whose text comes from a second field once a capability bit has made them appear. The
// snapdump row thus has three outcomes: absent, "Yes" and "No".
TEST_F(ShowAllSections, AdapterOperationRowsThatReadBytesAndNames)
{
    infoBytes()[2121] = 0x01;  // snapdump
    infoBytes()[2122] = 0x10;  // no firmware-triggered snapdump
    infoBytes()[2126] = 0x0C;  // download modes and chunk size
    struct Case {
        uint8_t modes;
        uint8_t chunk;
        const char* mode5;
        const char* modeE;
        const char* chunkText;
    };
    // The mode bits count against support: 0 reads "Yes" and 7 reads "No". The value 5 sets bits 0
    // and 2 and leaves bit 1 clear, and Mode-5 and Mode-E still both read "No". Chunk sizes 0 and
    // 255 are the ends of the byte's range and are printed as they are.
    const Case cases[] = {
        {0, 64, "Yes", "Yes", "64 KB"}, {7, 255, "No", "No", "255 KB"}, {5, 0, "No", "No", "0 KB"}};
    for (const Case& c : cases) {
        info.pdFwDownloadModes = c.modes;
        info.pdFwDownloadChunkSize = c.chunk;
        AdapterDataMfi fresh(firmware.controller(), nullptr);
        json::Object section;
        ASSERT_EQ(fresh.getShowSupportedAdpOperations(section), 0);
        EXPECT_EQ(textOf(section, "Support FW Triggered Snapdump"), "No");
        EXPECT_EQ(textOf(section, "Support Drive FW Download Mode-5"), c.mode5);
        EXPECT_EQ(textOf(section, "Support Drive FW Download Mode-E"), c.modeE);
        EXPECT_EQ(textOf(section, "Supported Drive FW Download Chunk Size"), c.chunkText);
    }
}

// Row names depend on two independent inputs: the OEM code picks "Support SystemPD" or "Support
// JBOD", and terminology set 3 renames the battery, spare and reconstruction rows.
TEST_F(ShowAllSections, AdapterOperationNamesByOemAndTerminology)
{
    struct Case {
        uint8_t oem;
        bool set3;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The set 3 case must stay last, because terminologyThree() is not undone between iterations.
    // OEM 3 keeps the JBOD name, so of the codes tried here just 2 switches to SystemPD.
    const std::vector<Case> cases = {
        {0,
         false,
         {"Reconstruct Rate", "BBU", "Dedicated Hot Spare", "Revertible Hot Spares", "Global Hot Spares",
          "Dedicated HotSpares Limited", "Support JBOD"},
         {"Support SystemPD"}},
        {2, false, {"Support SystemPD"}, {"Support JBOD"}},
        {3,
         true,
         {"Transformation Rate", "Energy Pack", "Dedicated Spare", "Revertible Spares", "Global Spares",
          "Dedicated Spares Limited", "Support JBOD"},
         {"BBU", "Reconstruct Rate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oem);
        oem(c.oem);
        if (c.set3)
            terminologyThree();
        AdapterDataMfi fresh(firmware.controller(), nullptr);
        json::Object section;
        ASSERT_EQ(fresh.getShowSupportedAdpOperations(section), 0);
        for (const std::string& name : c.present)
            EXPECT_TRUE(has(section, name)) << name;
        for (const std::string& name : c.absent)
            EXPECT_FALSE(has(section, name)) << name;
    }
}

TEST_F(ShowAllSections, AFailedOemReadLeavesTheOperationsEmpty)
{
    // The OEM code decides a row name, so a failed read ends this section before a row is written
    // and its status is returned unchanged. The capabilities section differs: it carries on
    // without the answer.
    firmware.fail(ZR_DCMD_CTRL_OEM_GET, 0x0C);
    json::Object section;
    EXPECT_EQ(data.getShowSupportedAdpOperations(section), 0x0C);
    EXPECT_TRUE(section.Empty());
}

// Runs both builders with the capability bits clear, then set. The exact row counts, 20 for drives
// and 21 for virtual drives, guard against a row being dropped or added unnoticed.
TEST_F(ShowAllSections, DriveAndVirtualDriveOperations)
{
    json::Object drives;
    ASSERT_EQ(data.getShowSupportedPDOperations(drives), 0);
    EXPECT_EQ(drives.Size(), 20u);
    EXPECT_EQ(countOf(texts(drives), "No"), 20u);
    json::Object vds;
    ASSERT_EQ(data.getShowSupportedVDOperations(vds), 0);
    EXPECT_EQ(vds.Size(), 21u);
    EXPECT_EQ(names(vds)[5], "Reconstruction");

    // Three full bytes cover the 20 drive rows. Byte 1508 gets the single bit 0x20 for the
    // reconstruction row, which set 3 then shows as "Transformation" at the same index 5.
    infoBytes()[1516] = infoBytes()[1517] = infoBytes()[1518] = 0xFF;
    infoBytes()[1508] = 0x20;
    terminologyThree();
    AdapterDataMfi fresh(firmware.controller(), nullptr);
    json::Object allDrives;
    ASSERT_EQ(fresh.getShowSupportedPDOperations(allDrives), 0);
    EXPECT_EQ(countOf(texts(allDrives), "Yes"), 20u);
    std::vector<std::string> rows = names(allDrives);
    EXPECT_EQ(rows[17], "Support SSD Wear Gauge");
    EXPECT_EQ(rows[18], "Support Sanitize");
    json::Object set3Vds;
    ASSERT_EQ(fresh.getShowSupportedVDOperations(set3Vds), 0);
    EXPECT_EQ(names(set3Vds)[5], "Transformation");
    EXPECT_EQ(textOf(set3Vds, "Transformation"), "Yes");
}

// The section grows in steps: the capability row comes first, and the boot agent and binding rows
// follow if key management is supported.
TEST_F(ShowAllSections, KeyManagementByCapabilityBootAgentAndBinding)
{
    {
        json::Object section;
        ASSERT_EQ(data.getSecureEKMSDetails(section), 0);
        EXPECT_EQ(names(section), std::vector<std::string>{"Capability"});
        EXPECT_EQ(textOf(section, "Capability"), "Not Supported");
        // Without the capability the builder stops early and sends no BIOS data request at all.
        EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_BIOS_DATA_GET), 0u);
    }
    setInfoFlag(zr_ctrl_info::ekmSupported);
    struct Case {
        uint8_t ekm;
        uint8_t binding;
        const char* agent;
        const char* configured;
    };
    // Bits 0x10 and 0x01 both read as an available agent, 0x02 does not. Binding 4 reads as
    // configured, while its neighbours 3 and 5 do not.
    const Case cases[] = {
        {0x10, 4, "Available", "Yes"}, {0x02, 3, "Not Available", "No"}, {0x01, 5, "Available", "No"}};
    for (const Case& c : cases) {
        bios.ekmStatus = c.ekm;
        info.lockKeyBinding = c.binding;
        AdapterDataMfi fresh(firmware.controller(), nullptr);
        json::Object section;
        ASSERT_EQ(fresh.getSecureEKMSDetails(section), 0);
        EXPECT_EQ(textOf(section, "Capability"), "Supported");
        EXPECT_EQ(textOf(section, "Boot Agent"), c.agent);
        EXPECT_EQ(textOf(section, "Configured"), c.configured);
    }
    // The capability row is written before the BIOS data is read, so this failure returns 0x0C but
    // leaves that one row in the section.
    firmware.fail(ZR_DCMD_CTRL_BIOS_DATA_GET, 0x0C);
    AdapterDataMfi failing(firmware.controller(), nullptr);
    json::Object section;
    EXPECT_EQ(failing.getSecureEKMSDetails(section), 0x0C);
    EXPECT_EQ(names(section), std::vector<std::string>{"Capability"});
}

// ---- Status, pending images, high availability, hardware.

TEST_F(ShowAllSections, PendingImagesByCountAndName)
{
    // With a component count of zero the section still gets one row that says so, and no "Details"
    // array.
    json::Object none;
    ASSERT_EQ(data.getShowPendingImages(none), 0);
    EXPECT_EQ(names(none), std::vector<std::string>{"Image name"});
    EXPECT_EQ(textOf(none, "Image name"), "No pending images");

    // The count says three, but the middle component has an unmapped name and no version and
    // yields no entry. Two details are left, and the third component lands at index 1.
    info.pendingImageComponentCount = 3;
    // Component names are four characters, padded with a space where shorter, and are copied
    // without a terminator. The lookup has to match "APP " with its padding.
    std::memcpy(info.pendingImageComponent[0].name, "APP ", 4);
    std::memcpy(info.pendingImageComponent[0].version, "5.310", 5);
    std::memcpy(info.pendingImageComponent[1].name, "XYZW", 4);
    std::memcpy(info.pendingImageComponent[2].name, "PBLP", 4);
    std::memcpy(info.pendingImageComponent[2].version, "2.1", 3);
    AdapterDataMfi fresh(firmware.controller(), nullptr);
    json::Object section;
    ASSERT_EQ(fresh.getShowPendingImages(section), 0);
    EXPECT_EQ(names(section), std::vector<std::string>{"Details"});
    const json::Array& details = section["Details"];
    ASSERT_EQ(details.Size(), 2u);
    const json::Object& first = details[0];
    const json::Object& second = details[1];
    EXPECT_EQ(textOf(first, "Name"), "Firmware Version");
    EXPECT_EQ(textOf(first, "Version"), "5.310");
    EXPECT_EQ(textOf(second, "Name"), "PSOC Version");
    EXPECT_EQ(textOf(second, "Version"), "2.1");
}

// Goes through the status section three times: with everything readable, with battery and
// personality reads failing, and with the personality bits clear.
TEST_F(ShowAllSections, StatusRowsPersonalityAndBattery)
{
    info.memCorrectableErrorCount = 3;
    setInfoFlag(zr_ctrl_info::preservedCache);
    setInfoFlag(zr_ctrl_info::certificateProvision);
    infoBytes()[2024] = 0x01;
    bbu.fwStatus = 0x820;
    ZR_PERSONALITY_INFO personality{};
    // 0x09 sets bits 0 and 3, so the row joins two mode words. The second word depends on the OEM
    // code, and the JBOD form keeps a trailing space that the comparison includes.
    personality.current = 0x09;
    serve(ZR_DCMD_CTRL_PERSONALITY_GET, &personality, sizeof personality);
    struct Case {
        uint8_t oem;
        const char* words;
    };
    for (const Case& c : {Case{2, "RAID-Mode eHBA-MODE"}, Case{0, "RAID-Mode JBOD-Mode "}}) {
        oem(c.oem);
        AdapterDataMfi fresh(firmware.controller(), nullptr);
        json::Object section;
        ASSERT_EQ(fresh.getShowStatus(section), 0);
        EXPECT_EQ(section.Size(), 19u);
        EXPECT_EQ(numberOf(section, "Memory Correctable Errors"), 3);
        EXPECT_EQ(textOf(section, "Any Offline VD Cache Preserved"), "Yes");
        // The battery status is reported as the raw number, 0x820 or 2080, not as text.
        EXPECT_EQ(numberOf(section, "BBU Status"), 0x820);
        EXPECT_EQ(textOf(section, "Controller has booted into certificate provision mode"), "Yes");
        EXPECT_EQ(textOf(section, "Current Personality"), c.words);
    }

    // No battery, terminology set 3 and a failing personality read.
    firmware.fail(ZR_DCMD_BBU_GET_STATUS, 34, 10);
    firmware.fail(ZR_DCMD_CTRL_PERSONALITY_GET, 0x0C);
    terminologyThree();
    AdapterDataMfi fresh(firmware.controller(), nullptr);
    json::Object section;
    // The two failures are treated differently. A battery that can't be read becomes "NA" and the
    // section goes on; a failed personality read is returned to the caller, with the 18 rows
    // before it kept. The personality row is the nineteenth.
    EXPECT_EQ(fresh.getShowStatus(section), 0x0C);
    EXPECT_EQ(section.Size(), 18u);
    EXPECT_EQ(textOf(section, "Energy Pack Status"), "NA");
    EXPECT_EQ(textOf(section, "Support Drive Firmware Download"), "Yes");
    EXPECT_FALSE(has(section, "Current Personality"));

    // Without the personality bits no personality request goes out.
    infoBytes()[2024] = 0;
    // Clears the record of sent requests, since the objects above have already asked for the
    // personality and would spoil the zero count below.
    firmware.forget();
    AdapterDataMfi bare(firmware.controller(), nullptr);
    json::Object rows;
    EXPECT_EQ(bare.getShowStatus(rows), 0);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_PERSONALITY_GET), 0u);
}

// The node count decides how much is shown: 0 and 1 give the three basic rows, 2 adds the domain,
// peer, node count and detail rows. Permission already reads "Yes" at 1.
TEST_F(ShowAllSections, ClusterRowsByNodesPeerAndDomain)
{
    {
        json::Object section;
        ASSERT_EQ(data.getShowClusterInfo(section), 0);
        EXPECT_EQ(names(section),
                  (std::vector<std::string>{"Topology Type", "Cluster Permitted", "Cluster Active"}));
        EXPECT_EQ(textOf(section, "Topology Type"), "None");
        EXPECT_EQ(textOf(section, "Cluster Permitted"), "No");
    }
    info.maxHaNodes = 1;
    {
        AdapterDataMfi fresh(firmware.controller(), nullptr);
        json::Object section;
        ASSERT_EQ(fresh.getShowClusterInfo(section), 0);
        EXPECT_EQ(section.Size(), 3u);
        EXPECT_EQ(textOf(section, "Cluster Permitted"), "Yes");
    }
    info.maxHaNodes = 2;
    info.clusterActive = 1;
    // Just the first two bytes reach the report. They print as "01ab" and are followed by 26
    // zeros, 30 characters in all; the 0xFF in the third byte is there to prove that it doesn't
    // show.
    info.haDomainId[0] = 0x01;
    info.haDomainId[1] = 0xAB;
    info.haDomainId[2] = 0xFF;
    struct Case {
        uint8_t peer;
        const char* status;
        std::vector<std::string> reasons;
    };
    // Bits 0 and 1 set the status: both give "Incompatible", bit 0 alone "Active", bit 1 alone
    // "Inactive". Higher bits add reasons: 0x0C sets bits 2 and 3 and gives two, 0x50 sets bits 4
    // and 6 and gives two others. With neither low bit set the status is "Inactive".
    const Case cases[] = {{0x03, "Incompatible", {}},
                          {0x01, "Active", {}},
                          {0x02, "Inactive", {}},
                          {0x0C, "Inactive", {"Hardware Incompatible", "FW Level Mismatch"}},
                          {0x50, "Inactive", {"Controller Property Mismatch", "Cluster is Passive"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.peer});
        info.clusterStatus[0] = c.peer;
        AdapterDataMfi fresh(firmware.controller(), nullptr);
        json::Object section;
        ASSERT_EQ(fresh.getShowClusterInfo(section), 0);
        EXPECT_EQ(textOf(section, "Topology Type"), "Server Storage Cluster");
        EXPECT_EQ(textOf(section, "Domain Id"), "01ab" + std::string(26, '0'));
        EXPECT_EQ(textOf(section, "Peer Controller Status"), c.status);
        EXPECT_EQ(numberOf(section, "Maximum Controller Nodes"), 2);
        EXPECT_EQ(textOf(section, "Cluster Active"), "Yes");
        // The row changes type: without reasons it is the text "None", otherwise an array of
        // objects with one "Details" entry each. It must therefore not be read as an array here.
        if (c.reasons.empty()) {
            EXPECT_EQ(textOf(section, "Incompatible Details"), "None");
            continue;
        }
        const json::Array& reasons = section["Incompatible Details"];
        ASSERT_EQ(reasons.Size(), c.reasons.size());
        for (size_t i = 0; i < c.reasons.size(); ++i)
            EXPECT_EQ(textOf(reasons[i], "Details"), c.reasons[i]);
    }

    // Exclusive virtual drives unsupported: the auto-balance row.
    info.clusterStatus[0] = 0x80;
    {
        AdapterDataMfi fresh(firmware.controller(), nullptr);
        json::Object section;
        ASSERT_EQ(fresh.getShowClusterInfo(section), 0);
        EXPECT_EQ(textOf(section, "Configuration Auto Balance"), "Not supported");
        EXPECT_FALSE(has(section, "ConfigAutoBalance"));
    }
    // Once supported, the setting appears under a different key, "ConfigAutoBalance", with its
    // state as the value. The two keys replace each other, so both the present and the absent one
    // are checked.
    setInfoFlag(zr_ctrl_info::autoBalance);
    info.properties[34] = 0x40;
    AdapterDataMfi fresh(firmware.controller(), nullptr);
    json::Object section;
    ASSERT_EQ(fresh.getShowClusterInfo(section), 0);
    EXPECT_EQ(textOf(section, "ConfigAutoBalance"), "Enable");
    EXPECT_FALSE(has(section, "Configuration Auto Balance"));
}

// A failed read here mostly costs one value and not the section: the builder returns 0 and the row
// says what could not be learned.
TEST_F(ShowAllSections, HardwareRowsAndWhatTheirReadsLeave)
{
    info.chipRevision[0] = 'B';
    info.chipRevision[1] = '0';
    info.memorySize = 4096;
    firmware.fail(ZR_DCMD_CTRL_ALARM_GET, 0x0C);
    ZR_NV_CACHE_FLASH flash{};
    // 4194304 KiB is 4 GiB, shown as "4.000 GB" further down once a battery is present.
    flash.flashSizeKiB = 4194304;
    firmware.replyRecord(ZR_DCMD_CTRL_FLASH_ERASE, flash);
    std::vector<uint8_t> config(kZrConfigReadSize, 0);
    firmware.reply(ZR_DCMD_CFG_READ, config);
    // While the configuration's own size field is zero, the row falls back to this value and is a
    // plain number, 7. A nonzero field gives formatted text instead, so the row's type changes
    // too.
    info.currentSscSize = 7;
    {
        json::Object section;
        ASSERT_EQ(data.getShowHwConfig(section), 0);
        EXPECT_EQ(section.Size(), 19u);
        EXPECT_EQ(textOf(section, "ChipRevision"), " B0");
        EXPECT_EQ(textOf(section, "BatteryFRU"), "N/A");
        EXPECT_EQ(textOf(section, "BBU"), "Absent");
        EXPECT_EQ(textOf(section, "Alarm"), "Unknown");
        EXPECT_EQ(textOf(section, "On Board Memory Size"), "4096MB");
        // No battery: the flash size is not shown though the query answered.
        EXPECT_EQ(textOf(section, "DuraKeep Flash Size"), "NA");
        EXPECT_EQ(numberOf(section, "Current Size of TierLyn (GB)"), 7);
        EXPECT_FALSE(has(section, "ROC temperature(Degree Celsius)"));
        // Only the query form of the flash request is ever sent.
        EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_FLASH_ERASE).mbox0(), ZR_FLASH_ERASE_QUERY);
    }
    setInfoFlag(zr_ctrl_info::bbuPresent);
    setInfoFlag(zr_ctrl_info::bbuFruReadable);
    setInfoFlag(zr_ctrl_info::rocTempSensorPresent);
    info.rocTemperature = 61;
    // The status code matters: "hardware absent" reads as "Absent", whereas the 0x0C above read as
    // "Unknown".
    firmware.reply(ZR_DCMD_CTRL_ALARM_GET, {}, ZR_STATUS_HW_ABSENT);
    // Five bytes with no terminator, so the text has to be bounded by the length of the answer.
    firmware.reply(ZR_DCMD_MFC_MFG_2_GET, {'F', 'R', 'U', '-', '7'});
    // 2097152 blocks of 512 bytes are 1 GiB, hence "1.000 GB".
    const uint64_t sscBlocks = 2097152;
    std::memcpy(config.data() + offsetof(ZR_CONFIG_DATA, sscSize), &sscBlocks, sizeof sscBlocks);
    firmware.reply(ZR_DCMD_CFG_READ, config);
    AdapterDataMfi fresh(firmware.controller(), nullptr);
    json::Object section;
    ASSERT_EQ(fresh.getShowHwConfig(section), 0);
    // One row more than before: the temperature row exists just when the sensor flag is set.
    EXPECT_EQ(section.Size(), 20u);
    EXPECT_EQ(textOf(section, "BatteryFRU"), "FRU-7");
    EXPECT_EQ(textOf(section, "BBU"), "Present");
    EXPECT_EQ(textOf(section, "Alarm"), "Absent");
    EXPECT_EQ(textOf(section, "DuraKeep Flash Size"), "4.000 GB");
    EXPECT_EQ(textOf(section, "Current Size of TierLyn (GB)"), "1.000 GB");
    EXPECT_EQ(numberOf(section, "ROC temperature(Degree Celsius)"), 61);

    // Terminology set 3 asks the battery whether its pack is there.
    terminologyThree();
    // The battery-present flag is still set from above, so "Absent" can come just from the pack
    // status. That shows set 3 does not rely on the flag.
    bbu.fwStatus = ZR_BBU_PACK_MISSING;
    AdapterDataMfi set3(firmware.controller(), nullptr);
    json::Object rows;
    ASSERT_EQ(set3.getShowHwConfig(rows), 0);
    EXPECT_EQ(textOf(rows, "Energy Pack"), "Absent");
    EXPECT_FALSE(has(rows, "BBU"));
}

// ---- Policies, boot, defaults.

TEST_F(ShowAllSections, PolicyTableRowsByRateBits)
{
    // The leak rate is kept in minutes and shown in whole hours, rounded down: 59 gives 0, and
    // 1440 further down gives 24.
    prop.eccBucketLeakRate = 59;
    prop.rebuildRate = 30;
    prop.coercionMode = 3;
    {
        json::Object section;
        ASSERT_EQ(data.getShowPolicies(section), 0);
        const json::Array& table = section["Policies Table"];
        EXPECT_EQ(table.Size(), 4u);
        EXPECT_EQ(numberOf(section, "ECC Bucket Leak Rate (hrs)"), 0);
        EXPECT_EQ(textOf(section, "Drive Coercion Mode"), "none");
        EXPECT_EQ(section.Size(), 16u);
    }
    // Each added bit brings a table row: 0x09 has two bits set and byte 2124 one, so the 4 basic
    // rows become 7. Inserted rows shift the later ones, which is why the indexes below hold for
    // this bit pattern alone.
    info.adapterOperations[0] = 0x09;
    infoBytes()[2124] = 0x02;
    info.smartPollIntervalDirectAttached = 300;
    prop.eccBucketLeakRate = 1440;
    terminologyThree();
    AdapterDataMfi fresh(firmware.controller(), nullptr);
    json::Object section;
    ASSERT_EQ(fresh.getShowPolicies(section), 0);
    const json::Array& table = section["Policies Table"];
    ASSERT_EQ(table.Size(), 7u);
    const json::Object& rebuild = table[3];
    EXPECT_EQ(textOf(rebuild, "Policy"), "Rebuild Rate");
    // The current and default columns are formatted differently, "30 %" with a space and "30%"
    // without.
    EXPECT_EQ(textOf(rebuild, "Current"), "30 %");
    EXPECT_EQ(textOf(rebuild, "Default"), "30%");
    EXPECT_EQ(textOf(table[4], "Policy"), "Transformation Rate");
    const json::Object& poll = table[6];
    EXPECT_EQ(textOf(poll, "Policy"), "SmartPoll Interval for DirectAttached");
    EXPECT_EQ(textOf(poll, "Current"), "300 sec");
    EXPECT_EQ(textOf(poll, "Default"), "");
    EXPECT_EQ(numberOf(section, "ECC Bucket Leak Rate (hrs)"), 24);
    EXPECT_TRUE(has(section, "Restore Spare on Insertion"));
    EXPECT_TRUE(has(section, "Maintain Drive Fail History"));
}

TEST_F(ShowAllSections, BootRowsAndAFailingBiosRead)
{
    mfc.spinDownMode = 3;
    // This field is stored as a "disabled" flag and reported as "Enable Ctrl-R", so 1 reads "No".
    // The Pavisor field is stored the direct way, and 1 reads "Yes".
    mfc.ctrlRDisabled = 1;
    mfc.pavisorEnabled = 1;
    bios.bootErrorMode = 1;
    {
        json::Object section;
        ASSERT_EQ(data.getShowBoot(section), 0);
        EXPECT_EQ(section.Size(), 12u);
        EXPECT_EQ(textOf(section, "Spin Down Mode"), "all");
        EXPECT_EQ(textOf(section, "Stop BIOS on Error"), "Off");
        EXPECT_EQ(textOf(section, "Enable Ctrl-R"), "No");
        EXPECT_EQ(textOf(section, "Enable Pavisor"), "Yes");
        EXPECT_EQ(textOf(section, "Enable BIOS"), "Yes");
    }
    mfc.spinDownMode = 0;
    firmware.fail(ZR_DCMD_CTRL_BIOS_DATA_GET, 0x0C);
    AdapterDataMfi fresh(firmware.controller(), nullptr);
    json::Object section;
    // The error is returned, but the row written before the BIOS data was needed stays in the
    // section. A caller must check the status and not whether the section is empty.
    EXPECT_EQ(fresh.getShowBoot(section), 0x0C);
    EXPECT_EQ(names(section), std::vector<std::string>{"BIOS Enumerate VDs"});
}

TEST_F(ShowAllSections, DefaultsByTheirCodes)
{
    struct Case {
        uint8_t powerSave;
        bool withoutCaching;
        uint8_t zcr;
        uint8_t strip;
        uint8_t cme;
        const char* powerText;
        const char* zcrText;
        const char* stripText;
        const char* cmeText;
    };
    // The values sit on the edges of their ranges. ZCR codes 16 to 31 read "IDSEL", with 15 and 32
    // just outside. Power-save code 6 has two texts, chosen by the caching flag. A CME time of 0
    // stands for the default of 60 seconds, while other values are shown as given.
    const Case cases[] = {
        {5, false, 15, 0, 0, "Automatic", "Unknown", "512Bytes", "60 sec"},
        {6, true, 16, 1, 30, "Maximum without caching", "IDSEL", "1 KB", "30 sec"},
        {6, false, 31, 7, 1, "Maximum", "IDSEL", "64 KB", "1 sec"},
        {0, false, 32, 40, 0, "Controller Defined", "Unknown", "Unknown", "60 sec"},
        {255, false, 1, 11, 0, "None", "RADIOS", "1.000 MB", "60 sec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.powerText);
        prop.defaultLdPsPolicy = c.powerSave;
        // Passes the value explicitly so that the flag is cleared again after the second case;
        // info carries over from one iteration to the next.
        setInfoFlag(zr_ctrl_info::maxPowerSaveWithCache, c.withoutCaching);
        mfc.zcrConfig = c.zcr;
        mfc.defaultStripSize = c.strip;
        mfc.cmeDetectTime = c.cme;
        AdapterDataMfi fresh(firmware.controller(), nullptr);
        json::Object section;
        ASSERT_EQ(fresh.getShowDefaults(section), 0);
        EXPECT_EQ(section.Size(), 35u);
        EXPECT_EQ(textOf(section, "VD PowerSave Policy"), c.powerText);
        EXPECT_EQ(textOf(section, "ZCR Config"), c.zcrText);
        EXPECT_EQ(textOf(section, "Strip Size"), c.stripText);
        EXPECT_EQ(textOf(section, "Time taken to detect CME"), c.cmeText);
    }
}

TEST_F(ShowAllSections, DefaultsFlagRowsMirrorBreakAndAFailingPropertiesRead)
{
    mfc.directPdMapping = 2;  // only 1 reads Yes
    mfc.enableLdBbm = 1;
    // Stays the same for both runs below, so the change of the BreakMirror row from "No" to "N/A"
    // comes from the capability flag set in between.
    mfc.featureFlags[0] = 0x0C;
    {
        json::Object section;
        ASSERT_EQ(data.getShowDefaults(section), 0);
        EXPECT_EQ(textOf(section, "Direct PD Mapping"), "No");
        EXPECT_EQ(textOf(section, "EnableLDBBM"), "Yes");
        EXPECT_EQ(textOf(section, "BreakMirror RAID Support"), "No");
    }
    setInfoFlag(zr_ctrl_info::breakMirror);
    terminologyThree();
    {
        AdapterDataMfi fresh(firmware.controller(), nullptr);
        json::Object section;
        ASSERT_EQ(fresh.getShowDefaults(section), 0);
        EXPECT_EQ(textOf(section, "BreakMirror RAID Support"), "N/A");
        for (const char* name : {"Direct Drive Mapping", "Maintain Drive Fail History", "Serial Log In Flash",
                                 "Restore Spare on Insertion"})
            EXPECT_TRUE(has(section, name)) << name;
    }
    firmware.fail(ZR_DCMD_CTRL_GET_PROPERTIES, 0x0C);
    AdapterDataMfi fresh(firmware.controller(), nullptr);
    json::Object section;
    // Seven of the 35 rows don't need the controller properties and are written before that read.
    // They remain when it fails, and the status is returned.
    EXPECT_EQ(fresh.getShowDefaults(section), 0x0C);
    EXPECT_EQ(section.Size(), 7u);
}

TEST_F(ShowAllSections, StripSizesByExponent)
{
    // The size is 512 bytes doubled once per exponent: 7 gives 64 KB, 11 gives 1 MB, and 31 gives
    // 2 to the power 40 bytes, 1 TB, which needs 64-bit arithmetic. From 32 on the answer is
    // "Unknown". Sizes from 1 MB up carry three decimals, smaller ones none.
    const std::pair<uint8_t, const char*> cases[] = {{0, "512Bytes"},  {1, "1 KB"},      {7, "64 KB"},
                                                     {11, "1.000 MB"}, {31, "1.000 TB"}, {32, "Unknown"},
                                                     {255, "Unknown"}};
    for (const auto& [exponent, expected] : cases)
        EXPECT_EQ(show_all::stripSizeText(exponent), expected) << int{exponent};
}

// ---- Capabilities, scheduled tasks, secure boot.

TEST_F(ShowAllSections, CapabilityListsAndTheOemAnswer)
{
    {
        json::Object section;
        ASSERT_EQ(data.getShowCapabilities(section), 0);
        EXPECT_EQ(section.Size(), 23u);
        EXPECT_EQ(textOf(section, "Supported Drives"), "NONE");
        // RAID00 is listed by default, even with no level bits set, and is taken away by the
        // noRaid00 flag. That is why the last part of this test has to set the flag to get an
        // empty list.
        EXPECT_EQ(textOf(section, "RAID Level Supported"), "RAID00");
        EXPECT_TRUE(has(section, "Enable JBOD"));
    }
    setInfoFlag(zr_ctrl_info::sasDrives);
    infoBytes()[2120] = 0x10;
    // 0x23 sets bits 0, 1 and 5, three levels; with the default RAID00 in between, the list has
    // four entries.
    info.raidLevels = 0x23;
    setInfoFlag(zr_ctrl_info::prl11);
    info.maxRequestSize = 2048;
    oem(2, 1);
    AdapterDataMfi fresh(firmware.controller(), nullptr);
    json::Object section;
    ASSERT_EQ(fresh.getShowCapabilities(section), 0);
    EXPECT_EQ(textOf(section, "Supported Drives"), "SAS, NVMe");
    EXPECT_EQ(textOf(section, "RAID Level Supported"), "RAID0, RAID1(2 or more drives), RAID00, RAID10");
    EXPECT_TRUE(has(section, "Enable SystemPD"));
    EXPECT_EQ(textOf(section, "SAS Disable"), "Yes");
    EXPECT_EQ(textOf(section, "Max Data Transfer Size"), "2048 sectors");
    EXPECT_EQ(textOf(section, "Enable SCSI Unmap"), "Yes");

    // No RAID level at all, RAID 00 refused: an empty list.
    info.raidLevels = 0;
    setInfoFlag(zr_ctrl_info::noRaid00);
    // Here a failed OEM read is tolerated: the section returns 0 and falls back to the JBOD name
    // and "No" for SAS disable, as if the answer were all zeros.
    firmware.fail(ZR_DCMD_CTRL_OEM_GET, 0x0C);
    AdapterDataMfi bare(firmware.controller(), nullptr);
    json::Object rows;
    ASSERT_EQ(bare.getShowCapabilities(rows), 0);
    EXPECT_EQ(textOf(rows, "RAID Level Supported"), "");
    EXPECT_TRUE(has(rows, "Enable JBOD"));
    EXPECT_EQ(textOf(rows, "SAS Disable"), "No");
}

TEST_F(ShowAllSections, ScheduledTasksByPeriodsModeAndOem)
{
    ZR_CC_SCHEDULE cc{};
    cc.mode = 1;
    // Periods are in seconds and shown in hours: 604800 / 3600 = 168. The battery learn period
    // below is the same week written out as a product.
    cc.frequency = 604800;
    serve(ZR_DCMD_CTRL_CC_SCHEDULE_GET, &cc, sizeof cc);
    ZR_PR_PROPERTIES pr{};
    pr.frequency = 0;
    // Controller time counts from the start of 2000, so 0 prints as midnight on 01/01/2000. A
    // frequency of 0 reads "Unknown", not "0 hrs".
    pr.nextStart = 0;
    serve(ZR_DCMD_CTRL_PR_PROPERTIES_GET, &pr, sizeof pr);
    learn.autoLearnPeriod = 7 * 24 * 3600;
    // The launch times are printed as dates, so the time zone is fixed to give the same text on
    // any machine. tzset() makes the C library take up the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        uint8_t oem;
        const char* oemName;
        bool nextLearn;
    };
    // OEM 2 hides the next battery learn row. Code 11 has no name and reads "Unknown".
    for (const Case& c : {Case{1, "Maker", true}, Case{2, "OEM-2", false}, Case{11, "Unknown", true}}) {
        oem(c.oem);
        AdapterDataMfi fresh(firmware.controller(), nullptr);
        json::Object section;
        ASSERT_EQ(fresh.getShowNextSchdTask(section), 0);
        EXPECT_EQ(textOf(section, "Consistency Check Reoccurrence"), "168 hrs");
        EXPECT_EQ(textOf(section, "Next Consistency check launch"), "01/01/2000, 00:00:00");
        EXPECT_EQ(textOf(section, "Patrol Read Reoccurrence"), "Unknown");
        EXPECT_EQ(textOf(section, "Next Patrol Read launch"), "01/01/2000, 00:00:00");
        EXPECT_EQ(textOf(section, "Battery learn Reoccurrence"), "168 hrs");
        EXPECT_EQ(has(section, "Next Battery Learn"), c.nextLearn);
        EXPECT_EQ(textOf(section, "OEMID"), c.oemName);
    }
    // serve() was given the address of these records, so editing them in place changes the next
    // answer without scripting it again. Mode 0 makes the next launch "NA" even though the period
    // still reads "Continuous".
    cc.mode = 0;
    cc.frequency = ZR_SCHED_CONTINUOUS;
    pr.frequency = ZR_SCHED_CONTINUOUS;
    // Unreadable battery properties turn both learn rows into "NA" and do not end the section.
    firmware.fail(ZR_DCMD_BBU_GET_PROPERTIES, 34, 2);
    AdapterDataMfi fresh(firmware.controller(), nullptr);
    json::Object section;
    ASSERT_EQ(fresh.getShowNextSchdTask(section), 0);
    EXPECT_EQ(textOf(section, "Consistency Check Reoccurrence"), "Continuous");
    EXPECT_EQ(textOf(section, "Next Consistency check launch"), "NA");
    EXPECT_EQ(textOf(section, "Patrol Read Reoccurrence"), "Continuous");
    EXPECT_EQ(textOf(section, "Battery learn Reoccurrence"), "NA");
    EXPECT_EQ(textOf(section, "Next Battery Learn"), "NA");

    // A controller without schedules answers invalid command.
    firmware.fail(ZR_DCMD_CTRL_CC_SCHEDULE_GET, ZR_STATUS_INVALID_COMMAND);
    AdapterDataMfi unscheduled(firmware.controller(), nullptr);
    json::Object empty;
    // The consistency check schedule is needed before a row is written, so its status comes back
    // unchanged and the section stays empty.
    EXPECT_EQ(unscheduled.getShowNextSchdTask(empty), static_cast<int>(ZR_STATUS_INVALID_COMMAND));
    EXPECT_TRUE(empty.Empty());
}

TEST_F(ShowAllSections, SecureBootByItsStatusByte)
{
    // 0x05 sets bits 0 and 2, so two of the four status rows read "Yes" and the other two "No".
    // The fifth row is the slot count, taken from its own field.
    info.secureStatus = 0x05;
    info.secureBootKeySlots = 3;
    json::Object section;
    ASSERT_EQ(data.getSecureBootDetails(section), 0);
    EXPECT_EQ(section.Size(), 5u);
    EXPECT_EQ(textOf(section, "Secure Boot Enabled"), "Yes");
    EXPECT_EQ(textOf(section, "Controller in Soft Secure Mode"), "Yes");
    EXPECT_EQ(textOf(section, "Controller in Hard Secure Mode"), "No");
    EXPECT_EQ(textOf(section, "Key Update Pending"), "No");
    EXPECT_EQ(numberOf(section, "Remaining Secure Boot Key Slots"), 3);
}

// The thirteen builders listed share one rule: without the controller information they return the
// read's status and write nothing. The schedule section is not in the list; its early failure is
// checked in its own test.
TEST_F(ShowAllSections, AFailedInformationReadLeavesEverySectionEmpty)
{
    using Builder = int (AdapterDataMfi::*)(json::Object&);
    const Builder builders[] = {
        &AdapterDataMfi::getShowPendingImages,
        &AdapterDataMfi::getShowStatus,
        &AdapterDataMfi::getShowClusterInfo,
        &AdapterDataMfi::getShowHwConfig,
        &AdapterDataMfi::getShowSupportedAdpOperations,
        &AdapterDataMfi::getShowSupportedPDOperations,
        &AdapterDataMfi::getShowSupportedVDOperations,
        &AdapterDataMfi::getSecureEKMSDetails,
        &AdapterDataMfi::getShowPolicies,
        &AdapterDataMfi::getShowBoot,
        &AdapterDataMfi::getShowDefaults,
        &AdapterDataMfi::getShowCapabilities,
        &AdapterDataMfi::getSecureBootDetails,
    };
    // The failure has to last through the whole loop, since each builder runs on a new object that
    // reads the information for itself.
    firmware.fail(ZR_DCMD_CTRL_GET_INFO, 0x0C, 100);
    for (Builder builder : builders) {
        AdapterDataMfi fresh(firmware.controller(), nullptr);
        json::Object section;
        // The inner parentheses are required: a call binds tighter than the member pointer
        // operator.
        EXPECT_EQ((fresh.*builder)(section), 0x0C);
        EXPECT_TRUE(section.Empty());
    }
}

}  // namespace
