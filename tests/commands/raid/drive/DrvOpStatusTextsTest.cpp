// The drive status forms' texts and page walks: the time left in both
// variants, the percentages, the SATA PHY event names, and the SATA event
// log and SAS port page walked inside their 512 bytes whatever their own
// lengths say.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "commands/raid/drive/ShowDrvOpStatus.h"
#include "tests/DocJson.h"

namespace {

struct TimeCase {
    uint16_t progress;
    uint16_t elapsed;
    bool pointInTime;
    const char* text;
};

// 13107 and 52428 are exactly 20 % and 80 % of 65535, so the single
// precision arithmetic gives whole seconds.
const TimeCase kTimes[] = {
    {0, 10, true, "16 Minutes"},                 // 1000 s
    {0, 36, true, "1 Hours 0 Minutes"},          // 3600 s
    {0, 900, true, "1 Days 1 Hours 0 Minutes"},  // 90000 s
    {0, 0, true, "0 Seconds"},
    {52428, 3, true, "1 Minutes"},      // 3 x 20
    {0, 600, false, "0 Seconds"},       // no progress, no estimate
    {52428, 236, false, "59 Seconds"},  // 236 / 80 x 20
    {52428, 240, false, "1 Minutes"},
    {13107, 900, false, "1 Hours 0 Minutes"},  // 900 / 20 x 80
    {13107, 250, false, "16 Minutes"},         // 1000 s
    {13107, 22500, false, "1 Days 1 Hours 0 Minutes"},
    {0xFFFF, 500, true, "0 Seconds"},
    // Barely started: more seconds than 32 bits hold are held at the most.
    {1, 65535, false, "24855 Days 3 Hours 14 Minutes"},
};

TEST(DrvOpTimeLeft, BothFormulasAndEveryUnit)
{
    for (const TimeCase& c : kTimes) {
        char text[128] = {};
        ShowDrvOpStatus::getEstimatedTimeLeft(c.progress, c.elapsed, c.pointInTime, text);
        EXPECT_STREQ(text, c.text) << c.progress << " " << c.elapsed << " " << c.pointInTime;
        if (c.pointInTime) {
            EXPECT_EQ(ShowDrvOpStatus::pointInTimeLeft(c.progress, c.elapsed), c.text);
        }
    }
}

TEST(DrvOpTimeLeft, PercentagesAreCutNotRounded)
{
    EXPECT_EQ(ShowDrvOpStatus::percentOf(0xFFFF), 100);
    EXPECT_EQ(ShowDrvOpStatus::percentOf(32768), 50);
    EXPECT_EQ(ShowDrvOpStatus::percentOf(32767), 49);
    EXPECT_EQ(ShowDrvOpStatus::percentOf(0), 0);
}

TEST(DrvOpSataEvents, NamesByTheLowTwelveBits)
{
    EXPECT_STREQ(ShowDrvOpStatus::getSataPhyEventName(0x009),
                 "Transition from drive PHYRDY to drive PHYRDYn");
    EXPECT_STREQ(ShowDrvOpStatus::getSataPhyEventName(0x100A),
                 "Signature device-to-host register FISes due to COMRESET");
    EXPECT_STREQ(ShowDrvOpStatus::getSataPhyEventName(0xC02),
                 "PM: corrupts CRC propagation of device-to-host FISes");
    EXPECT_EQ(ShowDrvOpStatus::getSataPhyEventName(0x00E), nullptr);
    EXPECT_EQ(ShowDrvOpStatus::getSataPhyEventName(0x001), nullptr);
    EXPECT_EQ(ShowDrvOpStatus::getSataPhyEventName(0), nullptr);
}

// A 512-byte counter page, exactly as large as the buffer the drive fills.
struct Page {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(512, 0);
    size_t at = 4;
    void sataEntry(uint16_t word, uint64_t value)
    {
        bytes[at] = static_cast<uint8_t>(word);
        bytes[at + 1] = static_cast<uint8_t>(word >> 8);
        size_t width = ((word >> 12) & 7) * 2;
        for (size_t i = 0; i < width; ++i)
            bytes[at + 2 + i] = static_cast<uint8_t>(value >> (8 * i));
        at += 2 + width;
    }
    void be(size_t offset, uint32_t value, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            bytes[offset + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
    }
};

OrderedJson sataWalk(const Page& page)
{
    json::Object out;
    ShowDrvOpStatus::walkSataPhyEvents(page.bytes.data(), page.bytes.size(), out);
    return docJson(out);
}

TEST(DrvOpSataEvents, NamedCountersVendorAndUnknownOnesInDetailsCounterOneNever)
{
    Page page;
    page.sataEntry(0x1001, 5);           // counter 1: never shown
    page.sataEntry(0x100A, 7);           // named
    page.sataEntry(0x200E, 0x01020304);  // not in the table
    page.sataEntry(0x9009, 3);           // vendor-specific, though named
    page.sataEntry(0x8001, 4);           // vendor counter 1: not shown either
    OrderedJson expected = {
        {"Signature device-to-host register FISes due to COMRESET", "7"},
        {"Details",
         {{{"ID", "0xe"}, {"Vendor", 0}, {"Data Length", 4}, {"Value", "16909060"}},
          {{"ID", "0x9"}, {"Vendor", 1}, {"Data Length", 2}, {"Value", "   3"}}}},
    };
    EXPECT_EQ(sataWalk(page), expected);
}

TEST(DrvOpSataEvents, AnEntryRunningPastThePageEndsTheWalk)
{
    // Entries up to byte 508, then one whose value would end at 516.
    Page page;
    while (page.at < 508)
        page.sataEntry(0x1002, 1);
    page.bytes[508] = 0x0B;
    page.bytes[509] = 0x30;
    EXPECT_EQ(sataWalk(page), (OrderedJson{{"Response for data FIS", "1"}}));

    // An entry without a value fills bytes 508-509; the word at 510 has
    // room, its value has not.
    Page last;
    while (last.at < 508)
        last.sataEntry(0x1002, 1);
    last.sataEntry(0x0003, 0);
    last.bytes[510] = 0x0B;
    last.bytes[511] = 0x10;
    EXPECT_EQ(sataWalk(last),
              (OrderedJson{{"Response for data FIS", "1"}, {"Response for device-to-host data FIS", "0"}}));
}

// A port log page of one parameter with the given PHYs, each descriptor of
// 48 bytes.
Page sasPage(uint16_t port, const std::vector<std::vector<uint32_t>>& phys)
{
    Page page;
    page.bytes[0] = 0x18;
    size_t parameter = 8 + 48 * phys.size();
    page.be(2, static_cast<uint32_t>(parameter), 2);
    page.be(4, port, 2);
    page.bytes[4 + 3] = static_cast<uint8_t>(parameter - 4);
    page.bytes[4 + 7] = static_cast<uint8_t>(phys.size());
    for (size_t p = 0; p < phys.size(); ++p) {
        size_t d = 12 + 48 * p;
        page.bytes[d + 1] = static_cast<uint8_t>(p);
        page.bytes[d + 3] = 44;
        for (size_t c = 0; c < 4; ++c)
            page.be(d + 32 + 4 * c, phys[p][c], 4);
    }
    return page;
}

OrderedJson sasWalk(const Page& page, bool* known = nullptr)
{
    json::Object row;
    row["Drive-ID"] = json::String("/c0/e252/s0");
    json::Array rows;
    bool ok = ShowDrvOpStatus::walkSasPortLog(page.bytes.data(), page.bytes.size(), row, rows);
    if (known)
        *known = ok;
    json::Object holder;
    holder["rows"] = rows;
    return docJson(holder)["rows"];
}

OrderedJson phyRow(int port, int phy, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return {{"Drive-ID", "/c0/e252/s0"}, {"PortNum", port},      {"PhyNo", phy},       {"InvalDwdCnt", a},
            {"RungDispartyErrCnt", b},   {"LosOfDwrdSynCnt", c}, {"PhyResetPrbCnt", d}};
}

TEST(DrvOpSasPortLog, OneRowPerPhy)
{
    bool known = false;
    OrderedJson rows = sasWalk(sasPage(1, {{11, 12, 13, 14}, {21, 22, 23, 0x80000000u}}), &known);
    EXPECT_TRUE(known);
    EXPECT_EQ(rows, (OrderedJson{phyRow(1, 0, 11, 12, 13, 14), phyRow(1, 1, 21, 22, 23, 0x80000000u)}));
}

TEST(DrvOpSasPortLog, APageOfAnotherCodeIsNotWalked)
{
    Page page = sasPage(1, {{1, 2, 3, 4}});
    page.bytes[0] = 0x58;  // the subpage format bit
    bool known = true;
    EXPECT_EQ(sasWalk(page, &known), OrderedJson::array());
    EXPECT_FALSE(known);
}

TEST(DrvOpSasPortLog, LengthsPastThePageEndTheWalk)
{
    // The page claims more than it holds: the first parameter is read, the
    // second, which would end at byte 522, is not.
    Page longer = sasPage(2, {{1, 2, 3, 4}});
    longer.be(2, 0xFFFF, 2);
    longer.bytes[4 + 3] = 255;  // the first parameter ends at 263
    longer.bytes[263 + 3] = 255;
    longer.bytes[263 + 7] = 1;
    longer.bytes[271 + 3] = 44;
    EXPECT_EQ(sasWalk(longer), (OrderedJson{phyRow(2, 0, 1, 2, 3, 4)}));

    // More PHYs than the parameter holds: the descriptors inside it only.
    Page phys = sasPage(3, {{5, 6, 7, 8}});
    phys.bytes[4 + 7] = 200;
    EXPECT_EQ(sasWalk(phys), (OrderedJson{phyRow(3, 0, 5, 6, 7, 8)}));

    // A descriptor longer than its parameter.
    Page descriptor = sasPage(4, {{5, 6, 7, 8}});
    descriptor.bytes[12 + 3] = 200;
    EXPECT_EQ(sasWalk(descriptor), OrderedJson::array());

    // A parameter longer than the page length says is left.
    Page remaining = sasPage(5, {{5, 6, 7, 8}});
    remaining.be(2, 20, 2);
    EXPECT_EQ(sasWalk(remaining), OrderedJson::array());

    // Empty parameters up to the page's end, the last running past it.
    Page tail;
    tail.bytes[0] = 0x18;
    tail.be(2, 0xFFFF, 2);
    tail.bytes[500 + 3] = 40;
    tail.bytes[500 + 7] = 1;
    EXPECT_EQ(sasWalk(tail), OrderedJson::array());
}

}  // namespace
