// The HBA controller show over a scripted library: the option count, the
// summary's controller members, the drive table and the requested boot
// drive, each property's rows and failures, and the mended outcomes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <tuple>

#include "commands/hba/controller/ITSwCtPrCp.h"
#include "grammar/Tokens.h"
#include "records/hostlink/HlRecords.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mpi/MpiPages.h"
#include "tests/commands/hba/HbaCommandScript.h"

namespace {

using PageKey = std::tuple<uint8_t, uint8_t, uint8_t>;
const PageKey kMfg0{9, 0, 0};
const PageKey kMfg5{9, 0, 5};
const PageKey kMfg11{9, 0, 11};
const PageKey kBios2{2, 0, 2};
const PageKey kPcie1{15, 27, 1};
const PageKey kExt49{15, 26, 49};
const PageKey kExt52{15, 26, 52};

void putText(char* field, size_t width, const std::string& text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), std::min(width, text.size()));
}

template <typename T>
void putAt(std::vector<uint8_t>& bytes, size_t at, T value)
{
    if (bytes.size() < at + sizeof value)
        bytes.resize(at + sizeof value);
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

class HbaCtrlShow : public HbaCommandScript {
protected:
    void SetUp() override
    {
        HbaCommandScript::SetUp();
        answer() = [this](LibCommand& c) { return serve(c); };
        info.vendorId = 0x1000;
        info.deviceId = 0x00E6;
        info.subVendorId = 0x1000;
        info.subDeviceId = 0x4050;
        info.frontEndPortAddr = 0x500605B000000000ull;
        putText(info.productName, sizeof info.productName, "ZephHBA 2400-8i");
        putText(info.serialNo, sizeof info.serialNo, "ZH5C0004321");
        putText(info.packageVersion, sizeof info.packageVersion, "30.00.00.00");
        component("APP", "30.00.00.00");
        std::vector<uint8_t> mfg0(76, 0);
        std::memcpy(mfg0.data() + 28, "BoardName", 9);
        std::memcpy(mfg0.data() + 44, "Assembly", 8);
        std::memcpy(mfg0.data() + 60, "Tracer", 6);
        page(kMfg0, mfg0);
        page(kBios2, std::vector<uint8_t>(112, 0));
        option(cur::TOKEN_OBJ_CONTROLLER, "1");
        cmd.setCommandId(cur::TOKEN_SHOW);
    }

    void component(const char* name, const char* version)
    {
        ZR_IMAGE_COMPONENT& c = info.imageComponent[info.imageComponentCount++];
        putText(c.name, sizeof c.name, name);
        putText(c.version, sizeof c.version, version);
    }
    // A page with its MPI header; extended pages carry their length in words.
    void page(const PageKey& key, std::vector<uint8_t> bytes)
    {
        bytes.resize((bytes.size() + 3) / 4 * 4);
        const auto words = static_cast<uint16_t>(bytes.size() / 4);
        auto [type, ext, number] = key;
        if (type == 15) {
            putAt<uint16_t>(bytes, 4, words);
            bytes[6] = ext;
        } else {
            bytes[1] = static_cast<uint8_t>(words);
        }
        bytes[2] = number;
        bytes[3] = type;
        pages[key] = bytes;
    }
    void drive(uint16_t id, uint16_t enclosure, uint8_t slot, uint64_t sasAddress, uint64_t logicalId = 0)
    {
        ZR_PD_ADDRESS entry{};
        entry.deviceId = id;
        entry.enclDeviceId = enclosure;
        entry.slotNumber = slot;
        entry.sasAddr[0] = sasAddress;
        list.push_back(entry);
        _ZR_PD_INFO pd{};
        pd.deviceId = id;
        pd.enclDeviceId = enclosure;
        pd.slotNumber = slot;
        pd.intfType = 0x20;
        pd.fwState = 64;
        pd.enclosureLogicalId = logicalId;
        pd.deviceType = enclosure == id ? 0x0D : 0;
        std::memcpy(pd.inquiryData + 16, "DRIVE", 5);
        pdInfo[id] = pd;
    }
    void bootDevice(uint8_t form, uint64_t id, uint16_t slot = 0)
    {
        std::vector<uint8_t> bios(112, 0);
        bios[offsetof(MpiBiosPage2, reqBootDeviceForm)] = form;
        putAt(bios, offsetof(MpiBiosPage2, requestedBootDevice), id);
        putAt(bios, offsetof(MpiBiosPage2, requestedBootDevice) + offsetof(MpiBootDevice, slot), slot);
        page(kBios2, bios);
    }
    void properties(std::initializer_list<int> keys)
    {
        for (int key : keys)
            option(key);
    }

    uint32_t serve(LibCommand& c)
    {
        auto* data = static_cast<uint8_t*>(c.data);
        if (c.cmdType == HL_CTRL_CMD_TYPE && c.cmd == HL_GET_CTRL_INFO) {
            std::memcpy(data, &info, std::min<size_t>(c.dataSize, sizeof info));
            return ctrlInfoStatus;
        }
        if (c.cmdType == HL_CTRL_CMD_TYPE && c.cmd == HL_GET_PCI_INFO) {
            HlPciInfo pci{};
            pci.bus = 5;
            std::memcpy(data, &pci, sizeof pci);
            return 0;
        }
        if (c.cmdType == HL_CTRL_CMD_TYPE && c.cmd == HL_GET_DRIVER_INFO) {
            HlDriverInfo driver{};
            putText(driver.driverName, sizeof driver.driverName, "zr_it");
            std::memcpy(data, &driver, sizeof driver);
            return 0;
        }
        if (c.cmdType == HL_CTRL_CMD_TYPE && c.cmd == 4) {
            ZR_PD_LIST head{8 + 24 * static_cast<uint32_t>(list.size()), static_cast<uint32_t>(list.size())};
            std::memcpy(data, &head, sizeof head);
            if (!list.empty())
                std::memcpy(data + sizeof head, list.data(), list.size() * sizeof(ZR_PD_ADDRESS));
            return 0;
        }
        if (c.cmdType == HL_PD_CMD_TYPE && c.cmd == 0) {
            uint16_t id = 0;
            std::memcpy(&id, c.cmdFields, 2);
            auto it = pdInfo.find(id);
            if (it == pdInfo.end())
                return 0x820C;
            std::memcpy(data, &it->second, sizeof it->second);
            return 0;
        }
        if (c.cmdType == HL_PASSTHRU_CMD_TYPE && c.cmd == HL_PASSTHRU_DCMD)
            return servePage(c);
        return 0x800E;
    }
    uint32_t servePage(LibCommand& c)
    {
        uint8_t* b = descriptorBuffer(c);
        const uint32_t room = descriptorLength(c) - 31;
        const PageKey key{b[23], b[23] == 15 ? b[6] : 0, b[22]};
        if (auto refused = refusedPages.find(key); refused != refusedPages.end())
            return refused->second;
        auto it = pages.find(key);
        if (it == pages.end())
            return 0x8111;
        const std::vector<uint8_t>& p = it->second;
        if (b[0] == 0) {
            if (b[23] == 15)
                std::memcpy(b + 4, p.data() + 4, 2);
            std::memcpy(b + 31, p.data(), std::min<uint32_t>(room, 8));
            return 0;
        }
        std::memcpy(b + 31, p.data(), std::min<size_t>(room, p.size()));
        return 0;
    }

    // The rows under "Controller Properties", as name: value.
    static std::vector<std::pair<std::string, std::string>> propertyRows(const nlohmann::json& block)
    {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const nlohmann::json& row : block["Response Data"]["Controller Properties"])
            rows.emplace_back(row.value("Ctrl_Prop", row.value("ErrMsg", "")), row.value("Value", "-"));
        return rows;
    }

    ZR_CTRL_INFO info{};
    uint32_t ctrlInfoStatus = 0;
    std::vector<ZR_PD_ADDRESS> list;
    std::map<uint16_t, _ZR_PD_INFO> pdInfo;
    std::map<PageKey, std::vector<uint8_t>> pages;
    std::map<PageKey, uint32_t> refusedPages;
};

TEST(HbaCtrlShowOptions, PropertiesAreTheEntriesLessControllersLogFileAndNolog)
{
    struct Case {
        std::vector<int> keys;
        uint32_t entries;
        uint32_t controllers;
    };
    const Case cases[] = {
        {{cur::TOKEN_OBJ_CONTROLLER}, 1, 1},
        {{cur::TOKEN_OBJ_CONTROLLER, cur::TOKEN_NOLOG}, 1, 1},
        {{cur::TOKEN_OBJ_CONTROLLER, cur::TOKEN_LOG_FILE, cur::TOKEN_NOLOG}, 1, 1},
        {{cur::TOKEN_OBJ_CONTROLLER, cur::TOKEN_BOARDNAME, cur::TOKEN_PERST, cur::TOKEN_LOG_FILE}, 3, 1},
        {{cur::TOKEN_OBJ_CONTROLLER, cur::TOKEN_OBJ_CONTROLLER, cur::TOKEN_TEMPERATURE}, 3, 2},
    };
    for (const Case& c : cases) {
        CmdObject cmd;
        std::vector<std::unique_ptr<KeyValue>> kept;
        for (int key : c.keys) {
            kept.emplace_back(std::make_unique<KeyValue>(key, ""));
            cmd.getKeyValueList()->pushBack(kept.back().get());
        }
        uint32_t entries = 0, controllers = 0;
        ITSwCtPrCp::countOptions(KeyValueListHandle(&cmd), &entries, &controllers);
        EXPECT_EQ(entries, c.entries) << c.keys.size();
        EXPECT_EQ(controllers, c.controllers) << c.keys.size();
    }
}

TEST_F(HbaCtrlShow, ComponentVersionsByName)
{
    component("BIOS", "10.10.00.00");
    component("NVDATA", "14.00.00.00");
    component("FCODE", "4.01.00.00");
    component("PSOC", "0x0123");
    component("APP", "30.00.00.01");
    nlohmann::json block = run<ITSwCtPrCp>();
    const nlohmann::json& data = block["Response Data"];
    EXPECT_EQ(data["FW Version"], "30.00.00.01");
    EXPECT_EQ(data["BIOS Version"], "10.10.00.00");
    EXPECT_EQ(data["NVDATA Version"], "14.00.00.00");
    EXPECT_EQ(data["FCODE Version"], "4.01.00.00");
    // A component of another name gives no member; the second APP takes the
    // first one's place.
    EXPECT_FALSE(data.contains("PSOC FW Version"));
    const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(text);
    std::vector<std::string> names;
    for (auto& [name, value] : ordered["Controllers"][0]["Response Data"].items())
        names.push_back(name);
    auto at = std::find(names.begin(), names.end(), "FW Version");
    ASSERT_NE(at, names.end());
    EXPECT_EQ(*(at + 1), "BIOS Version");
    EXPECT_EQ(block["Command Status"]["Status"], "Success");
}

TEST_F(HbaCtrlShow, BoardFieldsAreSixteenCharactersOrNotAvailable)
{
    std::vector<uint8_t> mfg0(76, 0);
    std::memcpy(mfg0.data() + 44, "ASSEMBLY-16CHARSxx", 18);  // runs into the tracer field
    mfg0[60] = 0;
    page(kMfg0, mfg0);
    const nlohmann::json data = run<ITSwCtPrCp>()["Response Data"];
    EXPECT_EQ(data["Board Name"], "");
    EXPECT_EQ(data["Board Assembly"], "ASSEMBLY-16CHARS");
    EXPECT_EQ(data["Board Tracer Number"], "N/A");
}

TEST_F(HbaCtrlShow, SecurityProtocolFromPages49And52)
{
    struct Case {
        bool supported;
        uint16_t flags;
        std::vector<uint8_t> versions;  // count, then entries of 4 bytes
        const char* expected;
    };
    const Case cases[] = {
        {false, 4, {1, 0x00, 0x12, 0, 0}, "None"},
        {true, 0, {}, ""},
        {true, 4, {1, 0x00, 0x12, 0, 0}, "SPDM-1.02.00"},
        {true, 4, {1, 0x30, 0x12, 0, 0}, "SPDM-1.02.03"},
        {true, 2, {1, 0x00, 0x12, 0, 0}, "CERBERUS"},
        // Three claimed, one held in the 20 bytes.
        {true, 4, {3, 0x00, 0x11, 0, 0}, "SPDM-1.01.00"},
    };
    for (const Case& c : cases) {
        setFlag(info, zr_ctrl_info::platformSecurity, c.supported);
        std::vector<uint8_t> p49(16, 0);
        putAt<uint16_t>(p49, 8, c.flags);
        page(kExt49, p49);
        std::vector<uint8_t> p52(20, 0);
        if (!c.versions.empty()) {
            p52[8] = c.versions[0];
            std::copy(c.versions.begin() + 1, c.versions.end(), p52.begin() + 16);
        }
        page(kExt52, p52);
        EXPECT_EQ(run<ITSwCtPrCp>()["Response Data"]["Security Protocol"], c.expected) << c.flags;
    }
}

TEST_F(HbaCtrlShow, PackageStampRowOnlyWhereTheLibraryMarksItsState)
{
    EXPECT_FALSE(run<ITSwCtPrCp>()["Response Data"].contains("Package Stamp Mismatch"));
    setFlag(info, zr_ctrl_info::packageStampReporting);
    EXPECT_EQ(run<ITSwCtPrCp>()["Response Data"]["Package Stamp Mismatch"], "No");
    setFlag(info, zr_ctrl_info::packageStampMismatch);
    EXPECT_EQ(run<ITSwCtPrCp>()["Response Data"]["Package Stamp Mismatch"], "Yes");
}

// The controller part failed: the summary fails with its row, the drive
// members still follow.
TEST_F(HbaCtrlShow, RefusedManufacturingPage0FailsTheSummary)
{
    refusedPages[kMfg0] = 0x8111;
    drive(5, 0xFFFF, 2, 0x5000C50000000005ull);
    nlohmann::json block = run<ITSwCtPrCp>();
    EXPECT_EQ(block["Command Status"]["Status"], "Failure");
    ASSERT_EQ(block["Command Status"]["Detailed Status"].size(), 1u);
    EXPECT_EQ(block["Command Status"]["Detailed Status"][0]["ErrMsg"], "Failed to get Ctrl info");
    EXPECT_EQ(block["Command Status"]["Detailed Status"][0]["ErrCd"], 0x8111);
    const nlohmann::json& data = block["Response Data"];
    EXPECT_TRUE(data.contains("SubDevice Id"));
    EXPECT_FALSE(data.contains("Board Name"));
    EXPECT_EQ(data["Physical Drives"], 1);
    EXPECT_NE(result, 0);
}

// Sorted by enclosure, then slot; equal keys keep their list order, and the
// drives outside any enclosure (0xFFFF) come last.
TEST_F(HbaCtrlShow, DriveTableInEnclosureAndSlotOrder)
{
    drive(20, 0xFFFF, 0, 0x5000C50000000020ull);
    drive(13, 8, 3, 0x5000C50000000013ull);
    drive(11, 8, 1, 0x5000C50000000011ull);
    drive(12, 8, 1, 0x5000C50000000012ull);
    nlohmann::json data = run<ITSwCtPrCp>()["Response Data"];
    std::vector<int> order;
    for (const nlohmann::json& row : data["PD LIST"])
        order.push_back(row["DID"]);
    EXPECT_EQ(order, (std::vector<int>{11, 12, 13, 20}));
    EXPECT_EQ(data["Physical Drives"], 4);
    EXPECT_EQ(data["Requested Boot Drive"], "Not Set");
    // JSON leaves the legend out; the text writer prints it under the table.
    EXPECT_FALSE(data.contains("Legacy Message"));
    run<ITSwCtPrCp>(kOutputText);
    EXPECT_NE(text.find("EID-Enclosure Device ID|Slt-Slot No|DID-Device ID|DG-DriveGroup\n"),
              std::string::npos);
}

TEST_F(HbaCtrlShow, RequestedBootDriveByFormFiveOrSix)
{
    drive(11, 8, 1, 0x5000C50000000011ull, 0x500605B0000E0000ull);
    drive(13, 8, 3, 0x5000C50000000013ull, 0x500605B0000E0000ull);
    drive(20, 0xFFFF, 2, 0x5000C50000000020ull);
    struct Case {
        uint8_t form;
        uint64_t id;
        uint16_t slot;
        const char* expected;
    };
    const Case cases[] = {
        {5, 0x5000C50000000011ull, 0, "/c1/e8/s1"},
        {5, 0x5000C50000000020ull, 0, "/c1/s2"},
        {6, 0x500605B0000E0000ull, 3, "/c1/e8/s3"},
        // The enclosure matches, the slot does not.
        {6, 0x500605B0000E0000ull, 5, "Not Set"},
        {0, 0x5000C50000000011ull, 0, "Not Set"},
    };
    for (const Case& c : cases) {
        bootDevice(c.form, c.id, c.slot);
        EXPECT_EQ(run<ITSwCtPrCp>()["Response Data"]["Requested Boot Drive"], c.expected) << int(c.form);
    }
}

// With an enclosure device counted, the rows; without, the list, even when
// a drive got no row.
TEST_F(HbaCtrlShow, PhysicalDrivesCount)
{
    drive(11, 8, 1, 1);
    drive(12, 8, 2, 2);
    drive(8, 8, 0, 3);
    EXPECT_EQ(run<ITSwCtPrCp>()["Response Data"]["Physical Drives"], 2);
    pdInfo.erase(8);
    list.pop_back();
    drive(30, 0xFFFF, 4, 4);
    pdInfo[30].deviceType = 7;  // a device the table has no row for
    nlohmann::json data = run<ITSwCtPrCp>()["Response Data"];
    EXPECT_EQ(data["Physical Drives"], 3);
    EXPECT_EQ(data["PD LIST"].size(), 2u);
}

TEST_F(HbaCtrlShow, NoDrivesNoDriveMembers)
{
    nlohmann::json data = run<ITSwCtPrCp>()["Response Data"];
    for (const char* member : {"Physical Drives", "PD LIST", "Requested Boot Drive"})
        EXPECT_FALSE(data.contains(member)) << member;
}

// The drive table prints the block at once with the page's failure; the
// block is printed once.
TEST_F(HbaCtrlShow, RefusedBiosPage2PrintsTheSummaryOnce)
{
    drive(11, 8, 1, 1);
    refusedPages[kBios2] = 0x8111;
    run<ITSwCtPrCp>(kOutputText);
    EXPECT_NE(text.find("Description = Failed to retreive Config Page BIOS 2."), std::string::npos) << text;
    EXPECT_EQ(text.find("CLI Version"), text.rfind("CLI Version"));
    EXPECT_NE(result, 0);
}

TEST_F(HbaCtrlShow, BiosPage2IsAskedInWords)
{
    drive(11, 8, 1, 1);
    run<ITSwCtPrCp>();
    bool asked = false;
    for (const HbaRequest& r : sent())
        if (r.buffer.size() == 151 && r.buffer[23] == 2 && r.buffer[22] == 2) {
            asked = true;
            EXPECT_EQ(r.buffer[0], 1);
            EXPECT_EQ(r.buffer[21], 30);
        }
    EXPECT_TRUE(asked);
}

TEST_F(HbaCtrlShow, PcieFlagTexts)
{
    struct Case {
        int key;
        uint16_t flags;
        const char* expected;
    };
    const Case cases[] = {
        {cur::TOKEN_PERST, 0x1000, "Enabled"},    {cur::TOKEN_PERST, 0x2000, "Disabled"},
        {cur::TOKEN_PERST, 0x3000, "Unknown"},    {cur::TOKEN_PERST, 0x0000, "Default"},
        {cur::TOKEN_REFCLOCK, 0x0200, "Enable"},  {cur::TOKEN_REFCLOCK, 0x0400, "Disable"},
        {cur::TOKEN_REFCLOCK, 0x1600, "Unknown"}, {cur::TOKEN_REFCLOCK, 0x1000, "Default"},
    };
    option(cur::TOKEN_PERST);
    for (const Case& c : cases) {
        std::vector<uint8_t> p1(32, 0);
        putAt<uint16_t>(p1, 8, c.flags);
        page(kPcie1, p1);
        options.back() = std::make_unique<KeyValue>(c.key, "");
        cmd.getKeyValueList()->clear();
        for (auto& o : options)
            cmd.getKeyValueList()->pushBack(o.get());
        auto rows = propertyRows(run<ITSwCtPrCp>());
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].first, c.key == cur::TOKEN_PERST ? "PERST" : "Reference Clock");
        EXPECT_EQ(rows[0].second, c.expected) << std::hex << c.flags;
    }
}

TEST_F(HbaCtrlShow, HostTraceBufferRows)
{
    properties({cur::TOKEN_HTB});
    std::vector<uint8_t> p11(92, 0);
    page(kMfg11, p11);
    EXPECT_EQ(propertyRows(run<ITSwCtPrCp>()),
              (std::vector<std::pair<std::string, std::string>>{{"Host Trace Buffer", "Disabled"}}));
    p11[78] = 2;
    putAt<uint16_t>(p11, 80, 4096);
    putAt<uint16_t>(p11, 82, 128);
    page(kMfg11, p11);
    EXPECT_EQ(propertyRows(run<ITSwCtPrCp>()), (std::vector<std::pair<std::string, std::string>>{
                                                   {"Host Trace Buffer Maximum Size", "4096 KB"},
                                                   {"Host Trace Buffer Minimum Size", "128 KB"},
                                                   {"Host Trace Buffer Decrement Size", "2 KB"}}));
}

TEST_F(HbaCtrlShow, TemperatureRowsOrNoSensor)
{
    properties({cur::TOKEN_TEMPERATURE});
    setFlag(info, zr_ctrl_info::rocTempSensorPresent);
    info.rocTemperature = 51;
    info.ctrlTemperature = 40;
    nlohmann::json block = run<ITSwCtPrCp>();
    EXPECT_EQ(propertyRows(block),
              (std::vector<std::pair<std::string, std::string>>{{"ROC temperature(Degree Celsius)", "51"}}));
    // No temperature request: the controller information read at the start serves.
    for (const HbaRequest& r : sent())
        EXPECT_FALSE(r.cmd.cmdType == HL_PASSTHRU_CMD_TYPE);

    setFlag(info, zr_ctrl_info::rocTempSensorPresent, false);
    block = run<ITSwCtPrCp>();
    EXPECT_EQ(block["Command Status"]["Status"], "Failure");
    const nlohmann::json& row = block["Command Status"]["Detailed Status"][0];
    EXPECT_EQ(row["ErrMsg"], "Controller does not have temperature sensors");
    EXPECT_EQ(row["ErrCd"], 255);
    EXPECT_EQ(result, -1);
    run<ITSwCtPrCp>(kOutputText);
    EXPECT_NE(text.find("255"), std::string::npos);
}

TEST_F(HbaCtrlShow, BoardPropertiesInTypedOrder)
{
    properties({cur::TOKEN_TRACERNUMBER, cur::TOKEN_ASSEMBLYNUMBER, cur::TOKEN_BOARDNAME});
    std::vector<uint8_t> mfg0(76, 0);
    std::memcpy(mfg0.data() + 28, "BOARD-NAME-16CHR", 16);
    std::memcpy(mfg0.data() + 60, "TRACER", 6);
    page(kMfg0, mfg0);
    nlohmann::json block = run<ITSwCtPrCp>();
    EXPECT_EQ(propertyRows(block),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Tracer Number", "TRACER"},
                  {"Assembly Number", "Assembly Number is not programmed on this controller."},
                  {"Board Name", "BOARD-NAME-16CHR"}}));
    EXPECT_EQ(block["Command Status"]["Status"], "Success");
}

// An unserved key prints at once: the earlier rows as Detailed Status, no
// "Controller Properties".
TEST_F(HbaCtrlShow, UnservedKeyEndsTheLoop)
{
    properties({cur::TOKEN_BOARDNAME, cur::TOKEN_REBUILDRATE, cur::TOKEN_PERST});
    nlohmann::json block = run<ITSwCtPrCp>();
    EXPECT_EQ(block["Command Status"]["Description"], "Un-supported Command");
    EXPECT_EQ(block["Command Status"]["Detailed Status"][0]["Ctrl_Prop"], "Board Name");
    EXPECT_FALSE(block.contains("Response Data"));
    EXPECT_EQ(result, -1);
}

// Failure rows are appended and later properties are served: a refused BIOS
// page 2 is the boot drive's row, a refused manufacturing page 5 a failure.
TEST_F(HbaCtrlShow, FailureRowsKeepEarlierRowsAndLaterPropertiesRun)
{
    properties({cur::TOKEN_BOARDNAME, cur::TOKEN_BOOTDRIVE, cur::TOKEN_SASADD, cur::TOKEN_PERST});
    drive(11, 8, 1, 1);
    refusedPages[kBios2] = 0x8111;
    refusedPages[kMfg5] = 0x8111;
    std::vector<uint8_t> p1(32, 0);
    putAt<uint16_t>(p1, 8, 0x1000);
    page(kPcie1, p1);
    nlohmann::json block = run<ITSwCtPrCp>();
    EXPECT_EQ(propertyRows(block), (std::vector<std::pair<std::string, std::string>>{
                                       {"Board Name", "BoardName"},
                                       {"Failed to retreive Config Page BIOS 2.", "-"},
                                       {"Failed to get SAS Address", "-"},
                                       {"PERST", "Enabled"}}));
    EXPECT_EQ(block["Command Status"]["Status"], "Failure");
    EXPECT_EQ(block["Command Status"]["Detailed Status"].size(), 4u);
    EXPECT_EQ(text.find("CLI Version"), text.rfind("CLI Version"));
    EXPECT_NE(result, 0);
}

TEST_F(HbaCtrlShow, BootDriveProperty)
{
    properties({cur::TOKEN_BOOTDRIVE});
    drive(11, 8, 1, 0x5000C50000000011ull, 0x500605B0000E0000ull);
    drive(25, 2, 5, 0x5000C50000000025ull, 0x500605B0000E0002ull);
    bootDevice(6, 0x500605B0000E0002ull, 5);
    EXPECT_EQ(propertyRows(run<ITSwCtPrCp>()),
              (std::vector<std::pair<std::string, std::string>>{{"BootDrive", "/c1/e2/s5"}}));
    bootDevice(0, 0);
    EXPECT_EQ(propertyRows(run<ITSwCtPrCp>()),
              (std::vector<std::pair<std::string, std::string>>{{"BootDrive", "No Boot Drive"}}));
}

// A refused board page ends the command with its status; the block says why.
TEST_F(HbaCtrlShow, RefusedBoardPageEndsThePropertyLoop)
{
    properties({cur::TOKEN_PERST, cur::TOKEN_BOARDNAME, cur::TOKEN_TEMPERATURE});
    page(kPcie1, std::vector<uint8_t>(32, 0));
    refusedPages[kMfg0] = 0x8111;
    nlohmann::json block = run<ITSwCtPrCp>();
    EXPECT_EQ(result, 0x8111);
    EXPECT_EQ(block["Command Status"]["Status"], "Failure");
    EXPECT_NE(block["Command Status"]["Description"], "None");
    EXPECT_FALSE(block.contains("Response Data"));
}

// The second HBA kind has no data provider: its trace buffer settings are
// refused before anything is sent.
TEST_F(HbaCtrlShow, HostTraceBufferRefusedOnTheSecondKind)
{
    id.setFamily(16);
    properties({cur::TOKEN_HTB});
    nlohmann::json block = run<ITSwCtPrCp>();
    EXPECT_EQ(block["Command Status"]["Description"], "Un-supported Command");
    EXPECT_TRUE(sent().empty());
}

// The class's requests print their text and status when the library refuses
// them, as it does the drive-progress and drive-in-LD requests.
TEST_F(HbaCtrlShow, RequestHelpersPrintTheirFailure)
{
    answer() = [](LibCommand&) { return 0x800Eu; };
    ITSwCtPrCp processor;
    uint8_t buffer[516] = {};
    struct Case {
        std::function<int()> request;
        const char* text;
        uint8_t type;
        uint8_t command;
    };
    const Case cases[] = {
        {[&] { return processor.getPciInfo(kKind, kCtrl, buffer); }, "_GET_PCI_INFO", 1, 11},
        {[&] { return processor.getDriverInfo(kKind, kCtrl, buffer); }, "_GET_DRIVER_VER", 1, 19},
        {[&] { return processor.getPdInLd(kKind, kCtrl, 3, buffer); }, "_GET_PD_IN_LD", 3, 11},
        {[&] { return processor.getPdProgress(kKind, kCtrl, 9, buffer); }, "_GET_PD_PROGRESS", 2, 7},
        {[&] { return processor.getCalvexCtrlProp(kKind, kCtrl, buffer); }, "_CalvexCtrlProp", 1, 1},
    };
    for (const Case& c : cases) {
        requests().clear();
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.request(), 0x800E) << c.text;
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, std::string("\nError executing command ") + c.text + ".\nReturn Code: 0x800e \n");
        ASSERT_EQ(sent().size(), 1u);
        EXPECT_EQ(sent()[0].cmd.cmdType, c.type);
        EXPECT_EQ(sent()[0].cmd.cmd, c.command);
    }
    EXPECT_EQ(sent()[0].cmd.dataSize, 64u);
}

TEST_F(HbaCtrlShow, RequestedBootDeviceAddress)
{
    ITSwCtPrCp processor;
    uint64_t address = 0;
    bootDevice(5, 0x5000C50000000011ull);
    EXPECT_EQ(processor.getReqBootDrive(kKind, kCtrl, &address), 0);
    EXPECT_EQ(address, 0x5000C50000000011ull);
    bootDevice(6, 0x500605B0000E0000ull, 1);
    EXPECT_EQ(processor.getReqBootDrive(kKind, kCtrl, &address), -1);
    refusedPages[kBios2] = 0x8111;
    EXPECT_EQ(processor.getReqBootDrive(kKind, kCtrl, &address), -1);
}

TEST(HbaCtrlShowKeywords, ModeCodes)
{
    EXPECT_EQ(ITSwCtPrCp::modeCodeToKeyword(0), "dflt");
    EXPECT_EQ(ITSwCtPrCp::modeCodeToKeyword(6), "maxnchc");
    EXPECT_EQ(ITSwCtPrCp::modeCodeToKeyword(254), "none");
    EXPECT_EQ(ITSwCtPrCp::modeCodeToKeyword(3), "dflt");
}

}  // namespace
