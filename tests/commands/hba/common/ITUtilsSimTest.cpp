// The request layer against the simulated HBAs, through the HBA library:
// what the devices of a fixture answer to the identity and enclosure
// requests, and the host trace buffer write into the state file.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "hba/HbaFixture.h"
#include "records/mfi/ZrLists.h"
#include "tests/DocText.h"
#include "transport/ControllerId.h"
#include "transport/HlItController.h"
#include "transport/HostlinkItDp.h"

namespace {

// Runs the request functions through the real library against simulated controllers described in
// JSON. A test calls start() before its first request; it installs the topology and checks that a
// provider for kind 15 exists. Topologies are either read from a named file or built in code with
// hbaController(). The tests look up device ids from the simulated drive or enclosure lists
// instead of fixing them, and the trace buffer tests compare the simulator's state before and
// after a call.
nlohmann::json fixture(const char* name)
{
    std::ifstream in(std::string(E2E_TOPOLOGIES) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

class ITUtilsSim : public HbaTest {
protected:
    // Returns void because the ASSERT macros require it. The topology has to be in place before
    // the provider is asked for.
    void start(const nlohmann::json& topology)
    {
        useTopology(topology);
        ASSERT_NE(getHostlinkItDp(15), nullptr);
    }
    // The drive list's device ids by enclosure device id (0xFFFF: none) and slot.
    std::map<std::pair<uint16_t, uint8_t>, uint16_t> drives()
    {
        std::vector<uint8_t> list(ITUtils::kPdListSize);
        EXPECT_EQ(ITUtils::GetPdList(15, kFirst, list.data()), 0);
        uint32_t count = 0;
        std::memcpy(&count, list.data() + 4, 4);
        std::map<std::pair<uint16_t, uint8_t>, uint16_t> ids;
        for (uint32_t i = 0; i < count; ++i) {
            // Copied out of the byte buffer, which avoids reading the entry through a pointer of
            // another type.
            ZR_PD_ADDRESS e;
            std::memcpy(&e, list.data() + 8 + 24 * i, sizeof e);
            // Type 0x0D is the enclosure itself and is left out. Should two drives share enclosure
            // and slot, the later entry would win.
            if (e.scsiDevType != 0x0D)
                ids[{e.enclDeviceId, e.slotNumber}] = e.deviceId;
        }
        return ids;
    }
    _ZR_PD_INFO info(uint16_t id)
    {
        _ZR_PD_INFO pd{};
        // True asks the simulator each time instead of the drive information cache.
        EXPECT_EQ(ITUtils::getPdInfo(15, kFirst, id, &pd, true), 0) << id;
        return pd;
    }
};

TEST_F(ITUtilsSim, HostTraceBufferWriteChangesOnlyItsNvramFields)
{
    start(topologyOf({hbaController()}));
    uint32_t maxSize = 0, minSize = 0, decSize = 0;
    ASSERT_EQ(ITUtils::getHTBInfo(15, kFirst, &maxSize, &minSize, &decSize), 0);
    EXPECT_EQ(maxSize, 1024u);
    // Taken after the first read, so a difference found later comes from the write.
    const nlohmann::json before = state();
    ASSERT_EQ(ITUtils::setHTBInfo(15, kFirst, 4096, 512, 8), 0);
    const nlohmann::json after = state();
    // One page entry more, its NVRAM copy the built page with three fields
    // changed, its current copy as it was.
    ASSERT_TRUE(after["controllers"][0].contains("pages"));
    const nlohmann::json& page = after["controllers"][0]["pages"][0];
    EXPECT_EQ(page["number"], 11);
    // Hexadecimal text, two characters per byte: character 156 belongs to byte 78.
    std::string nvram = page["nvram"], current = page["current"];
    ASSERT_EQ(nvram.size(), current.size());
    std::vector<size_t> changed;
    for (size_t i = 0; i < nvram.size(); i += 2)
        if (nvram.substr(i, 2) != current.substr(i, 2))
            changed.push_back(i / 2);
    // 1024 to 4096 keeps byte 80 (0x00).
    EXPECT_EQ(changed, (std::vector<size_t>{78, 81, 82, 83}));
    EXPECT_EQ(nvram.substr(156, 2), "08");
    // Two little-endian 16-bit values: 00 10 is 4096 in bytes 80 and 81, 00 02 is 512 in bytes 82
    // and 83.
    EXPECT_EQ(nvram.substr(160, 8), "00100002");
    // The keys follow the NVRAM copy.
    EXPECT_EQ(after["controllers"][0]["htb"],
              (nlohmann::json{{"decrement", 8}, {"maximum", 4096}, {"minimum", 512}}));
    // With the two expected additions removed, the state must equal the earlier one; this catches
    // a write to some other place.
    nlohmann::json rest = after;
    rest["controllers"][0].erase("pages");
    rest["controllers"][0].erase("htb");
    EXPECT_EQ(rest, before);
    // The NVRAM copy is what the next read finds; the current one waits for
    // a reset.
    ASSERT_EQ(ITUtils::getHTBInfo(15, kFirst, &maxSize, &minSize, &decSize), 0);
    EXPECT_EQ(maxSize, 4096u);
    EXPECT_EQ(minSize, 512u);
    EXPECT_EQ(decSize, 8u);
}

TEST_F(ITUtilsSim, FailedHostTraceBufferReadWritesNothing)
{
    nlohmann::json topology = topologyOf({hbaController()});
    // Makes the page read fail that setHTBInfo needs before it can write changed fields back.
    topology["faults"] = {
        {{"request", "mpi"}, {"function", 4}, {"page", "9/0/11"}, {"action", 6}, {"iocStatus", "0x22"}}};
    start(topology);
    // Read after start() and compared as text, so even a rewritten file with other formatting
    // would be noticed.
    const std::string before = readFile(dir + "/state.json");
    EXPECT_NE(ITUtils::setHTBInfo(15, kFirst, 4096, 512, 8), 0);
    EXPECT_EQ(readFile(dir + "/state.json"), before);
}

TEST_F(ITUtilsSim, DrivesAnswerTheirIdentityRequests)
{
    start(fixture("hba-devices.json"));
    auto ids = drives();
    HlItCtrlId id(kFirst, 5, 0, 0, 0, 1, 0);
    id.setFamily(15);
    HlItController hba(&id);
    for (const auto& [place, device] : ids) {
        _ZR_PD_INFO pd = info(device);
        // The interface type is the upper half of the byte: 0x50 gives 5. Here 3 is SATA and 5 is
        // NVMe.
        const int intf = pd.intfType >> 4;
        SCOPED_TRACE(device);
        uint8_t inquiry[128] = {};
        ASSERT_EQ(ITUtils::readInquiryData(15, kFirst, intf, device, inquiry, 0), 0);
        // SATA drives are recognised by the model name in their ATA identify strings, which
        // follows the 20-byte serial number; the others by the vendor field at byte 8 of the
        // inquiry data.
        if (intf == 3) {
            uint8_t strings[68] = {};
            ASSERT_EQ(ITUtils::getAtaIdentifyStrings(15, kFirst, intf, device, strings), 0);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(strings) + 20, 7), "ZD-SATA");
        } else {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(inquiry) + 8, 8).substr(0, 4), "ZEPH");
        }
        char wwn[512] = {};
        ASSERT_EQ(ITUtils::getWWN(&hba, wwn, 0, pd), 0);
        EXPECT_NE(wwn[0], 0) << "intf " << intf;
        if (intf == 5) {
            // An NVMe identify structure is 4096 bytes long and has the model number at byte 24.
            std::vector<uint8_t> identify(4096);
            ASSERT_EQ(ITUtils::getNVMEIdentify(15, kFirst, device, identify.data()), 0);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(identify.data()) + 24, 7), "ZD-NVMe");
        }
    }
}

TEST_F(ITUtilsSim, LunSearchAndSectorSizes)
{
    start(fixture("hba-devices.json"));
    auto ids = drives();
    // 0xFFFF stands for drives outside an enclosure; at() throws if the fixture has none in that
    // slot.
    uint16_t two = ids.at({0xFFFF, 5});
    uint16_t forty = ids.at({0xFFFF, 6});
    for (uint16_t device : {two, forty}) {
        // A value that is not a valid result here, so the 0 expected below must have been written
        // by the search.
        uint8_t lun = 0xEE;
        EXPECT_EQ(ITUtils::GetPDLunInfo(15, kFirst, 2, device, &lun), 0) << device;
        EXPECT_EQ(lun, 0) << device;
    }
    auto rowOf = [](uint16_t device) {
        json::Object row;
        bool enclosure = false;
        uint64_t logical = 0;
        EXPECT_EQ(ITUtils::hlGetPdInfo(15, kFirst, device, row, &enclosure, &logical), 0);
        return DocText::of(row);
    };
    // The map is sorted by enclosure id first and 0xFFFF is the largest, so the first key belongs
    // to a real enclosure.
    const uint16_t ses = ids.begin()->first.first;
    EXPECT_NE(rowOf(ids.at({0xFFFF, 4})).find("\"Med\":\"TAPE\""), std::string::npos);
    // 4096- and 520-byte sectors.
    std::string row = rowOf(ids.at({ses, 1}));
    EXPECT_NE(row.find("\"SeSz\":\"4 KB\""), std::string::npos) << row;
    row = rowOf(ids.at({ses, 3}));
    EXPECT_NE(row.find("\"SeSz\":\"520B\""), std::string::npos) << row;
    EXPECT_NE(row.find("\"Size\":\"991.820 MB\""), std::string::npos) << row;
}

TEST_F(ITUtilsSim, EnclosuresFoldTheirTwoPaths)
{
    start(fixture("hba-devices.json"));
    ExtEnclEntry* list = nullptr;
    uint32_t all = 0, folded = 0;
    // The last argument selects folding: 0 lists an enclosure once per path, 1 once in total,
    // which takes the three entries down to two.
    ASSERT_EQ(ITUtils::GetCLIEnclListFunc(15, kFirst, &list, &all, 0), 0);
    // The caller owns the list and must free it before the pointer is used for the next one.
    delete[] list;
    ASSERT_EQ(ITUtils::GetCLIEnclListFunc(15, kFirst, &list, &folded, 1), 0);
    std::unique_ptr<ExtEnclEntry[]> owned(list);
    EXPECT_EQ(all, 3u);
    EXPECT_EQ(folded, 2u);
    // The SES enclosure's unit serial number and its expander's version.
    uint8_t serial[256] = {};
    // Here the controller number comes before the kind, the reverse of most calls in these tests.
    EXPECT_EQ(ITUtils::getEnclSerialNum(kFirst, 15, list[0].deviceId, serial), 0);
    EXPECT_NE(serial[0], 0);
    uint8_t psoc[16];
    EXPECT_EQ(ITUtils::getExpanderPsocVersion(kFirst, 15, list[0].deviceId, psoc), 0);
}

TEST_F(ITUtilsSim, SecurityPagesOfTheFixture)
{
    start(fixture("hba-devices.json"));
    json::Object section;
    ASSERT_EQ(ITUtils::getPlatformSecurityDetails(15, kFirst, section), 0);
    // One visitor serves both members, because Accept replaces its text instead of adding to it.
    json::UnknownElement::const_toStringVisitor v;
    section["Security Protocol"].Accept(v);
    EXPECT_EQ(v.text, "SPDM-1.02.03");
    section["Number of Measurement Algorithm Records"].Accept(v);
    EXPECT_EQ(v.text, "1");
    uint8_t page5[32] = {};
    ASSERT_EQ(ITUtils::GetManufacturingPage5(15, kFirst, page5), 0);
    EXPECT_EQ(page5[4], 16);
}

// The page pass-through leaves a header request's page header at byte 31 of
// the record, so byte 32 holds the page's length in dwords, and a read of
// that length brings Manufacturing Page 19 whole.
TEST_F(ITUtilsSim, Page19HeaderLengthAtByte32ThenTheRead)
{
    start(topologyOf({hbaController()}));
    using namespace it_request;
    // 79 bytes are the 31 in front of the page plus 48 for the page, twelve units of four bytes.
    PageRequest header(79);
    header.set(kHeaderAction, kManufacturing, 0, 19, 4, 0, 0, 1);
    ASSERT_EQ(sendDescriptor(15, kFirst, ZR_DCMD_SAS_CONFIG_PAGE, 3, header.data(), header.size(), 1), 0);
    EXPECT_EQ(header.bytes[32], 12);
    EXPECT_EQ(header.headerLength(), 12);
    // Sized from the length the header request has just confirmed: 12 * 4 bytes of page behind the
    // head.
    PageRequest read(4u * 12 + PageRequest::kHead);
    read.set(kReadCurrent, kManufacturing, 0, 19, 12, 0, 0, 1);
    ASSERT_EQ(sendDescriptor(15, kFirst, ZR_DCMD_SAS_CONFIG_PAGE, 3, read.data(), read.size(), 1), 0);
    uint32_t flags = 0;
    // The page starts at the odd offset 31, so its fields are not aligned and are copied out
    // instead of read in place.
    std::memcpy(&flags, read.page() + 8, 4);
    EXPECT_EQ(flags, 0x80000000u);  // the interface on, I2C
    uint16_t payload = 0;
    std::memcpy(&payload, read.page() + 12, 2);
    EXPECT_EQ(payload, 1024);
}

}  // namespace
