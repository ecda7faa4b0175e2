// The parts of an enclosure's detailed view: its information by list entry
// and controller information, the SAS addresses by path count, and the PSoC
// version text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/hba/enclosure/ITShwEncCp.h"
#include "mfi/ExtEnclList.h"
#include "records/mfi/ZrPdInfo.h"
#include "tests/DocText.h"

namespace {

// The base entry reads as a healthy SES enclosure: type 2, no fault, and supplies and fans
// present. Tests change single fields of it to reach the other texts.
ExtEnclEntry sesEntry()
{
    ExtEnclEntry e{};
    e.deviceId = 300;
    e.slotCount = 8;
    e.powerSupplyCount = 2;
    e.fanCount = 3;
    e.type = 2;
    e.position = 4;
    e.connectorIndex = 0;
    return e;
}

// Both path addresses are filled whatever the count, so the path count alone decides how many are
// shown.
_ZR_PD_INFO device(uint8_t paths)
{
    _ZR_PD_INFO d{};
    d.pathCount = paths;
    d.pathSasAddr[0] = 0x5000CCAB000001F1;
    d.pathSasAddr[1] = 0x5000CCAB000001F2;
    d.enclosureLogicalId = 0x5000CCAB00000100;
    // This value means no partner and is printed as "Unavailable"; any real id, such as 301 below,
    // is printed as a number.
    d.enclPartnerDevId = 0xFFFF;
    return d;
}

TEST(ITShwEncCp, InformationByEntry)
{
    std::vector<uint8_t> ctrlInfo(2488, 0);
    ctrlInfo[1506] = 0x20;
    const std::string psoc = "12345.09.12";
    ExtEnclEntry chassis = sesEntry();
    // With this subtype the position 4 appears as the text "Chassis slot ID"; the entry below,
    // without it, has the field "Position".
    chassis.subType = 2;
    EXPECT_EQ(DocText::of(ITShwEncCp::informationPart(chassis, device(1), ctrlInfo.data(), "SN1", &psoc)),
              R"({"Device ID":300,"Chassis slot ID":"4","Enclosure Type":"SES","Status":"OK",)"
              R"("FRU Part Number":"N/A","Enclosure Serial Number":"SN1","ESM Serial Number":"N/A",)"
              R"("Enclosure Zoning Mode":"N/A","Partner Device ID":"Unavailable","Device Type":"Enclosure",)"
              R"("PSOC Version":"12345.09.12","EnclLogicalID":"0x5000CCAB00000100"})");

    // Without enumeration support the position is unavailable; an on-board
    // expander without supplies or fans is the expander; a partner shows.
    ctrlInfo[1506] = 0;
    ctrlInfo[1456] = 0x80;
    ExtEnclEntry bare = sesEntry();
    bare.powerSupplyCount = 0;
    bare.fanCount = 0;
    bare.fault = 1;
    bare.type = 1;
    _ZR_PD_INFO partnered = device(1);
    partnered.enclPartnerDevId = 301;
    // A null version text leaves the "PSOC Version" field out altogether, where an unknown serial
    // number is still shown as "N/A".
    EXPECT_EQ(DocText::of(ITShwEncCp::informationPart(bare, partnered, ctrlInfo.data(), "N/A", nullptr)),
              R"({"Device ID":300,"Position":"Unavailable","Enclosure Type":"SAFTE","Status":"Faulty",)"
              R"("FRU Part Number":"N/A","Enclosure Serial Number":"N/A","ESM Serial Number":"N/A",)"
              R"("Enclosure Zoning Mode":"N/A","Partner Device ID":301,"Device Type":"Expander",)"
              R"("EnclLogicalID":"0x5000CCAB00000100"})");
    // An SGPIO backplane is never the expander.
    bare.type = 3;
    bare.connectorIndex = 0xFF;
    json::Object sgpio = ITShwEncCp::informationPart(bare, partnered, ctrlInfo.data(), "N/A", nullptr);
    EXPECT_NE(DocText::of(sgpio).find(R"("Enclosure Type":"SGPIO","Status":"Faulty")"), std::string::npos);
    EXPECT_NE(DocText::of(sgpio).find(R"("Device Type":"Backplane")"), std::string::npos);
}

TEST(ITShwEncCp, SasAddressesOfTwoPathsAtMost)
{
    EXPECT_EQ(DocText::of(ITShwEncCp::sasAddressPart(device(1))),
              R"([{"Index":0,"SAS address":"0x5000CCAB000001F1"}])");
    // Three paths still give two rows, indexes 0 and 1. A count of 0 gives an empty array.
    EXPECT_EQ(
        DocText::of(ITShwEncCp::sasAddressPart(device(3))),
        R"([{"Index":0,"SAS address":"0x5000CCAB000001F1"},{"Index":1,"SAS address":"0x5000CCAB000001F2"}])");
    EXPECT_EQ(DocText::of(ITShwEncCp::sasAddressPart(device(0))), "[]");
}

TEST(ITShwEncCp, PsocVersionText)
{
    // Bytes 8 to 12 supply 12345, bytes 13 and 14 supply 09, and the last byte supplies 12.
    const std::vector<uint8_t> good = {0x33, 0xB9, 0x6B, 0x38, 1, 0, 0, 0, 1, 2, 3, 4, 5, 0, 9, 12};
    std::string text;
    ASSERT_TRUE(ITShwEncCp::psocVersionText(good.data(), &text));
    EXPECT_EQ(text, "12345.09.12");
    std::vector<uint8_t> negative = good;
    // The last byte is read as signed, so 0xFF prints as -1 and is accepted, whereas the same
    // value in byte 14 is refused below.
    negative[15] = 0xFF;
    ASSERT_TRUE(ITShwEncCp::psocVersionText(negative.data(), &text));
    EXPECT_EQ(text, "12345.09.-1");
    // Each entry spoils one byte of the good block. The value 10 at byte 8 is refused because it
    // is not a single decimal digit.
    struct Bad {
        size_t at;
        uint8_t value;
    } refused[] = {{0, 0x34}, {4, 2}, {5, 1}, {8, 10}, {14, 0xFF}};
    for (const Bad& b : refused) {
        std::vector<uint8_t> block = good;
        block[b.at] = b.value;
        // A known value, to show that a refused block leaves the caller's text untouched.
        text = "kept";
        EXPECT_FALSE(ITShwEncCp::psocVersionText(block.data(), &text)) << b.at;
        EXPECT_EQ(text, "kept");
    }
}

TEST(ITShwEncCp, InquiryTextsPrintableAndTrimmed)
{
    _ZR_PD_INFO d{};
    // Eight header bytes, then a vendor of 8, a product of 16 and a revision of 4 characters, 36
    // in all. The tab inside the vendor becomes a space, while the 0x01 and the space after the
    // revision are trimmed off.
    const char inquiry[] = "\x0D\0\0\0\0\0\0\0ZEPH\tNCLZE-SES-8        01\x01 ";
    std::memcpy(d.inquiryData, inquiry, 36);
    EXPECT_EQ(DocText::of(ITShwEncCp::inquiryPart(d)),
              R"({"Vendor Identification":"ZEPH NCL","Product Identification":"ZE-SES-8",)"
              R"("Product Revision Level":"01"})");
    // A field of zero bytes comes out as one space, not as an empty string.
    _ZR_PD_INFO blank{};
    EXPECT_EQ(DocText::of(ITShwEncCp::inquiryPart(blank)),
              R"({"Vendor Identification":" ","Product Identification":" ","Product Revision Level":" "})");
}

}  // namespace
