// The SES page reading of the enclosure display over scripted pages: element
// offsets, the two summaries, their bounds, and the printed sections.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cli/CpController.h"
#include "commands/raid/enclosure/ShowEncInfoCp.h"
#include "records/hostlink/HlEnclSummary.h"
#include "tests/DocText.h"
#include "tests/mfi/RecordingController.h"

namespace {

using Types = std::vector<std::pair<uint8_t, uint8_t>>;

// A configuration page with one enclosure descriptor of the given length and
// the type headers in order.
std::vector<uint8_t> configPage(const Types& types, uint8_t descriptorLength = 36)
{
    std::vector<uint8_t> page(12 + descriptorLength, 0);
    page[0] = 1;
    page[10] = static_cast<uint8_t>(types.size());
    page[11] = descriptorLength;
    for (auto [type, count] : types)
        page.insert(page.end(), {type, count, 0, 0});
    page.resize(1008, 0);
    return page;
}

SesConfigCopy configOf(const std::vector<uint8_t>& page)
{
    SesConfigCopy config{};
    std::memcpy(config.page, page.data(), std::min(page.size(), sizeof config.page));
    return config;
}

// A status page laid out for the types: an overall element, then the
// elements; element i of type t carries code(t, i) in byte 0 and the bytes
// given for it.
struct StatusPage {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(8, 0);
    void add(uint8_t count, std::vector<std::vector<uint8_t>> elements = {})
    {
        bytes.insert(bytes.end(), 4, 0);
        for (uint8_t i = 0; i < count; ++i) {
            std::vector<uint8_t> e = i < elements.size() ? elements[i] : std::vector<uint8_t>{1, 0, 0, 0};
            bytes.insert(bytes.end(), e.begin(), e.end());
        }
    }
};

// Pages answered by RECEIVE DIAGNOSTIC RESULTS, by page code; each request
// is counted.
class SesRig {
public:
    SesRig()
    {
        rig.onPassThru([this](uint8_t command, uint8_t* record, uint32_t) -> uint32_t {
            if (command != HL_PASSTHRU_SCSI)
                return 2;
            HlScsiRecord header;
            std::memcpy(&header, record, sizeof header);
            if (header.cdb[0] != 0x1C)
                return 2;
            ++requests;
            auto page = pages.find(header.cdb[2]);
            if (page == pages.end())
                return 0x2D;
            std::vector<uint8_t> bytes = page->second;
            bytes.resize(header.dataLength, 0);
            std::memcpy(record + sizeof header, bytes.data(), header.dataLength);
            return 0;
        });
    }
    RecordingController rig;
    CpController cp{rig.controller(), nullptr};
    std::map<uint8_t, std::vector<uint8_t>> pages;
    int requests = 0;
};

TEST(EnclStatusPages, OffsetsCountEveryElementAheadBeyondEightBits)
{
    SesConfigCopy config = configOf(configPage({{1, 200}, {2, 100}, {3, 2}, {7, 1}}));
    struct Case {
        uint8_t type, index;
        uint16_t offset;
    };
    const Case cases[] = {
        {1, 0, 12},
        {2, 0, 4 * (0 + 200 + 1 + 3)},
        {3, 1, 4 * (1 + 300 + 2 + 3)},
        {7, 0, 4 * (302 + 3 + 3)},
        // Not in the configuration.
        {4, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(&config, c.type, c.index), c.offset) << int{c.type};
}

TEST(EnclStatusPages, OffsetsNeedTheConfigurationPageAndAWholeDescriptor)
{
    std::vector<uint8_t> page = configPage({{2, 2}});
    page[0] = 2;
    SesConfigCopy wrongCode = configOf(page);
    EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(&wrongCode, 2, 0), 0);
    // A descriptor shorter than its fixed part has no header list.
    SesConfigCopy shortDescriptor = configOf(configPage({{2, 2}}, 20));
    EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(&shortDescriptor, 2, 0), 0);
    // A header count beyond the bytes read stops at their end.
    std::vector<uint8_t> many = configPage({});
    many[10] = 255;
    SesConfigCopy tooMany = configOf(many);
    EXPECT_EQ(ShowEncInfoCp::SESEnclGetElemOffset(&tooMany, 7, 0), 0);
}

TEST(EnclStatusPages, BothSlotTypesFillTheSlotsFromType23ThenType1)
{
    SesRig s;
    s.pages[1] = configPage({{23, 2}, {2, 1}, {1, 2}});
    StatusPage status;
    status.add(2, {{2, 0, 0, 0}, {2, 0, 0, 0}});
    status.add(1, {{3, 0, 0, 0}});
    status.add(2, {{1, 0, 0, 0}, {5, 0, 0, 0}});
    s.pages[2] = status.bytes;
    ShowEncInfoCp cp;
    std::vector<uint8_t> buffer(2048, 0);
    ASSERT_EQ(cp.GetEnclStatusFunc(0, 252, 2048, buffer.data(), &s.cp), 0);
    EXPECT_EQ(s.requests, 2);
    json::Object document;
    ShowEncInfoCp::PrintEnclStatus(buffer.data(), document, 2048);
    EXPECT_EQ(DocText::of(document),
              R"x({"Slot Info":[{"Slot":0,"Status":"OK"},{"Slot":1,"Status":"Missing"}],)x"
              R"x("Power Supply Info":[{"Power Supply":0,"State":"OK","Status":"Non Critical"}]})x");
}

TEST(EnclStatusPages, CountsAboveTheSummaryReadNoStatusPage)
{
    struct Case {
        bool extended;
        Types types;
        int requests;
    };
    const Case cases[] = {
        {false, {{1, 252}}, 2},
        {false, {{1, 250}, {2, 3}}, 1},
        {true, {{1, 239}}, 2},
        {true, {{1, 230}, {13, 10}}, 1},
    };
    for (const Case& c : cases) {
        SesRig s;
        s.pages[1] = configPage(c.types);
        StatusPage status;
        for (auto [type, count] : c.types)
            status.add(count);
        s.pages[2] = status.bytes;
        ShowEncInfoCp cp;
        std::vector<uint8_t> buffer(2048, 0);
        int rc = c.extended ? cp.GetEnclStatusExFunc(0, 252, 2048, buffer.data(), &s.cp)
                            : cp.GetEnclStatusFunc(0, 252, 2048, buffer.data(), &s.cp);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(s.requests, c.requests) << c.types.size();
        if (c.requests == 1) {
            // Nothing is printed of entries that were never filled.
            json::Object document;
            if (c.extended)
                ShowEncInfoCp::PrintEnclStatusEx(buffer.data(), document, 2048);
            else
                ShowEncInfoCp::PrintEnclStatus(buffer.data(), document, 2048);
            EXPECT_TRUE(document.Empty());
        }
    }
}

TEST(EnclStatusPages, ExtendedCountsKeepTheirOwnPlaces)
{
    SesRig s;
    s.pages[1] = configPage({{13, 2}, {4, 1}, {18, 1}});
    StatusPage status;
    status.add(2);
    status.add(1, {{1, 0, 45, 0}});
    status.add(1, {{1, 0x02, 0x04, 0xB0}});
    s.pages[2] = status.bytes;
    ShowEncInfoCp cp;
    std::vector<uint8_t> buffer(2048, 0);
    ASSERT_EQ(cp.GetEnclStatusExFunc(0, 252, 2048, buffer.data(), &s.cp), 0);
    EnclStatusEx head;
    std::memcpy(&head, buffer.data(), sizeof head);
    EXPECT_EQ(head.counts[0], 0);
    EXPECT_EQ(head.counts[12], 2);
    EXPECT_EQ(head.neededSize, 132u + 8 * 4);
    json::Object document;
    ShowEncInfoCp::PrintEnclStatusEx(buffer.data(), document, 2048);
    EXPECT_EQ(DocText::of(document),
              R"x({"Voltage Sensor Info":[{"Voltage Sensor":0,"State":"Crit Over","Status":"OK",)x"
              R"x("Voltage(in mV)":"12000"}],"Temperature Sensor Info":[{"Temperature Sensor":0,)x"
              R"x("Temperature":25m,"Status":"OK"}]})x");
}

TEST(EnclStatusPages, AnElementBeyondThePageEndsItsType)
{
    SesRig s;
    ShowEncInfoCp cp;
    SesConfigCopy config = configOf(configPage({{1, 255}, {2, 255}, {6, 2}}));
    std::vector<uint8_t> summary(2048, 0);
    EnclStatusEx head{};
    head.counts[5] = 2;
    std::memcpy(summary.data(), &head, sizeof head);
    std::vector<uint8_t> page(2048, 0x11);
    cp.FillEnclStatusEx(&config, summary.data(), page.data());
    EnclStatusEntry first;
    std::memcpy(&first, summary.data() + 132, sizeof first);
    EXPECT_EQ(first.code, 0u);
    EXPECT_EQ(first.bytes[0], 0);
}

TEST(EnclStatusPages, PrintersReadTheStatusBytes)
{
    struct Case {
        bool extended;
        uint8_t type;
        std::vector<uint8_t> bytes;
        const char* element;
    };
    const Case cases[] = {
        {false, 4, {1, 0, 0, 0}, R"x({"Temperature Sensor":0,"Temperature":-20m,"Status":"OK"})x"},
        {false, 4, {1, 0, 45, 0}, R"x({"Temperature Sensor":0,"Temperature":25m,"Status":"OK"})x"},
        {true, 18, {1, 0, 0xFF, 0x38}, R"x({"Voltage Sensor":0,"Status":"OK","Voltage(in mV)":"-2000"})x"},
        {false, 2, {9, 0, 0, 0}, R"x({"Power Supply":0,"State":"OK","Status":"INVALID STATUS VALUE"})x"},
        {false, 2, {1, 0, 0x02, 0x03}, R"x({"Power Supply":0,"State":"DC Over Current","Status":"OK"})x"},
        {true, 2, {1, 0, 0, 0}, R"x({"Power Supply":0,"Status":"OK"})x"},
        {false, 3, {1, 0, 0, 7}, R"x({"Fan":0,"Fan Speed":"High Speed","Status":"OK"})x"},
        {false, 3, {1, 0, 0, 2}, R"x({"Fan":0,"Status":"OK"})x"},
        {false,
         6,
         {1, 0, 0, 0x42},
         R"x({"Alarm":0,"Status":"OK","State":"Critical Sound if Alarm Not Muted"})x"},
        {false, 6, {1, 0, 0, 0}, R"x({"Alarm":0,"Status":"OK"})x"},
        {false, 7, {1, 0, 1, 0}, R"x({"SIM Module":0,"Status":"OK","Report Set":"Yes"})x"},
        {true, 6, {15, 0, 0, 0}, R"x({"Alarm ":0,"Status":"INVALID STATUS VALUE"})x"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> summary(2048, 0);
        EnclStatusEntry e{};
        std::memcpy(e.bytes, c.bytes.data(), 4);
        e.code = c.bytes[0] & 0x0F;
        size_t entries = 28;
        if (c.extended) {
            EnclStatusEx head{};
            head.counts[c.type - 1] = 1;
            std::memcpy(summary.data(), &head, sizeof head);
            entries = 132;
        } else {
            EnclStatus head{};
            (c.type == 4   ? head.temperatureSensorCount
             : c.type == 2 ? head.powerSupplyCount
             : c.type == 3 ? head.coolingCount
             : c.type == 6 ? head.alarmCount
                           : head.escElectronicsCount) = 1;
            std::memcpy(summary.data(), &head, sizeof head);
        }
        std::memcpy(summary.data() + entries, &e, sizeof e);
        json::Object document;
        if (c.extended)
            ShowEncInfoCp::PrintEnclStatusEx(summary.data(), document, 2048);
        else
            ShowEncInfoCp::PrintEnclStatus(summary.data(), document, 2048);
        std::string text = DocText::of(document);
        EXPECT_NE(text.find(c.element), std::string::npos) << text;
    }
}

// Element descriptors of a backplane with two array slots and four SAS
// connectors; each text a descriptor (an empty one has length 0).
std::vector<uint8_t> descriptorPage(const std::vector<std::string>& connectors, uint16_t firstLength = 0)
{
    std::vector<uint8_t> page(8, 0);
    page.insert(page.end(), 12, 0);
    page.insert(page.end(), 4, 0);
    for (size_t i = 0; i < connectors.size(); ++i) {
        const std::string& text = connectors[i];
        uint16_t length = i == 0 && firstLength ? firstLength : static_cast<uint16_t>(text.size());
        page.insert(page.end(), {0, 0, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
        page.insert(page.end(), text.begin(), text.end());
    }
    page[0] = 7;
    return page;
}

TEST(EnclStatusPages, BackplanePortNamesFoldRunsOfEqualTexts)
{
    struct Case {
        std::vector<std::string> connectors;
        uint16_t firstLength;
        std::string name;
    };
    const Case cases[] = {
        {{"A", "A", "B", "B"}, 0, "A & B"},
        {{"", "A", "", "B"}, 0, "A & B"},
        {{"A", "B", "A", ""}, 0, "A & B & A"},
        {{"", "", "", ""}, 0, ""},
        // A length beyond the page reads no further than the page.
        {{std::string(80, 'L'), "B", "C", "D"}, 0xFFFF, std::string(63, 'L')},
    };
    for (const Case& c : cases) {
        SesRig s;
        s.pages[1] = configPage({{23, 2}, {25, 4}});
        StatusPage status;
        status.add(2);
        status.add(4);
        s.pages[2] = status.bytes;
        s.pages[7] = descriptorPage(c.connectors, c.firstLength);
        ShowEncInfoCp cp;
        std::string name = "untouched";
        ASSERT_EQ(cp.getEnclosurePortName(0, 61, name, &s.cp), 0);
        EXPECT_EQ(name, c.name);
    }
    SesRig s;
    s.pages[1] = configPage({{25, 1}});
    s.pages[2] = StatusPage().bytes;
    ShowEncInfoCp cp;
    std::string name = "untouched";
    EXPECT_EQ(cp.getEnclosurePortName(0, 61, name, &s.cp), 0x2D);
    EXPECT_EQ(name, "untouched");
}

TEST(EnclStatusPages, AFailedPageIsTheCommandsStatus)
{
    SesRig s;
    s.pages[1] = configPage({{2, 1}});
    ShowEncInfoCp cp;
    std::vector<uint8_t> buffer(2048, 0);
    EXPECT_EQ(cp.GetEnclStatusFunc(0, 252, 2048, buffer.data(), &s.cp), 0x2D);
    EXPECT_EQ(s.requests, 2);
}

TEST(EnclStatusPages, NoPageIsReadOfADeviceBeyondTheRequestsField)
{
    SesRig s;
    s.pages[1] = configPage({{2, 1}});
    ShowEncInfoCp cp;
    std::vector<uint8_t> buffer(2048, 0);
    EXPECT_EQ(cp.GetEnclStatusExFunc(0, 300, 2048, buffer.data(), &s.cp), -1);
    EXPECT_EQ(s.requests, 0);
}

}  // namespace
