// The connector names of a drive's paths: the tables they come from, the
// split, order and join of names, and the link-width suffix.
#include <gtest/gtest.h>

#include "commands/hba/common/ITUtils.h"
#include "records/mfi/ZrEnclList.h"
#include "tests/commands/hba/common/HbaScript.h"
#include "transport/ControllerId.h"
#include "transport/HlItController.h"

namespace {

TEST(ITUtilsConnectorText, SplitOrderAndWidth)
{
    struct Split {
        const char* name;
        int result, first;
    };
    for (const Split& c : {Split{"Port 0-3", 0, 0}, Split{"C0.0", 1, -1}, Split{"Port 0-3 x4", 1, -1},
                           Split{"SFF8643", 1, -1}, Split{"", 1, -1}, Split{"Port 4-7", 0, 4}}) {
        // The start value 9 shows that a refused name still writes -1 to first instead of leaving
        // it alone.
        int first = 9, second = 9;
        EXPECT_EQ(ITUtils::splitConnectorName(c.name, &first, &second), c.result) << c.name;
        EXPECT_EQ(first, c.first) << c.name;
    }
    struct Sort {
        const char* a;
        const char* b;
        const char* out;
    };
    // Names with port ranges and plain names both come out in ascending order, and equal names are
    // both kept. One empty name leaves the other without a separator; two empty names return 0 and
    // do not touch the buffer.
    for (const Sort& c :
         {Sort{"Port 4-7", "Port 0-3", "Port 0-3 & Port 4-7"},
          Sort{"Port 4-7 ", "Port 0-3 ", "Port 0-3  & Port 4-7 "}, Sort{"C1", "C0", "C0 & C1"},
          Sort{"B", "B", "B & B"}, Sort{"", "C2", "C2"}, Sort{"C2", "", "C2"}, Sort{"", "", "untouched"}}) {
        char out[40] = "untouched";
        EXPECT_EQ(ITUtils::sortConnectorName(c.a, c.b, out, sizeof out), 0);
        EXPECT_STREQ(out, c.out) << c.a << "|" << c.b;
    }
    // The caller's buffer bounds the joined names.
    char small[12] = {};
    // Twelve bytes hold 11 characters and the terminator, so the joined text is cut within its
    // first name, which is the lower-numbered one.
    ITUtils::sortConnectorName("Connector 7-9", "Connector 0-3", small, sizeof small);
    EXPECT_STREQ(small, "Connector 0");
    for (auto [code, lanes] : {std::pair{1, 1}, {2, 2}, {3, 4}, {4, 8}, {0, 0}, {5, 0}})
        EXPECT_EQ(ITUtils::getNVMeMaxWidth(static_cast<uint8_t>(code)), lanes);
}

// Plays a controller whose connector, PHY, lane and enclosure tables are built from the members at
// the time of each request. A test changes a member and asks again, but sees the change only after
// the command caches are reset, which name() does before each lookup.
class ITUtilsConnectors : public HbaScript {
protected:
    std::vector<std::string> names = {"C0.0", "C0.1", "C1", "C3"};
    // PHY p: {port, connector index}; a port of 0xFF is no valid PHY.
    std::vector<std::pair<uint8_t, uint8_t>> phys;
    std::vector<std::pair<uint8_t, uint8_t>> lanes;
    std::vector<uint16_t> enclosures = {8};
    uint8_t info[2488] = {};

    void SetUp() override
    {
        HbaScript::SetUp();
        info[1506] = 0x04;
        answer() = [this](LibCommand& cmd) -> uint32_t {
            auto* data = static_cast<uint8_t*>(cmd.data);
            if (cmd.cmdType == 1 && cmd.cmd == 0)
                return 0;
            if (cmd.cmdType == 1 && cmd.cmd == 5) {
                ZR_ENCL_LIST list{};
                list.count = static_cast<uint32_t>(enclosures.size());
                for (size_t i = 0; i < enclosures.size(); ++i) {
                    list.entries[i].deviceId = enclosures[i];
                    list.entries[i].enclosureType = 2;
                }
                std::memcpy(data, &list, sizeof list);
                return 0;
            }
            uint8_t* table = descriptorBuffer(cmd);
            switch (HbaRequest::word(std::vector<uint8_t>(data, data + 36), 4)) {
            case 0x07030000:
                table[0] = static_cast<uint8_t>(names.size());
                for (size_t i = 0; i < names.size(); ++i)
                    std::memcpy(table + 8 + 20 * i + 4, names[i].data(),
                                std::min<size_t>(names[i].size(), 16));
                return 0;
            case 0x07010000:
                table[0] = static_cast<uint8_t>(phys.size());
                for (size_t p = 0; p < phys.size(); ++p) {
                    uint8_t* e = table + 8 + 16 * p;
                    e[11] = phys[p].second;
                    if (phys[p].first != 0xFF) {
                        // The port sits from bit 11 upward and 0x20000 marks the entry valid: port
                        // 2 gives 0x1000 | 0x20000 = 0x21000. An entry with port 0xFF keeps a zero
                        // word and so lacks the mark.
                        uint32_t word = uint32_t{phys[p].first} << 11 | 0x20000;
                        std::memcpy(e + 12, &word, 4);
                    }
                }
                return 0;
            case 0x0C010000:
                table[0] = static_cast<uint8_t>(lanes.size());
                for (size_t l = 0; l < lanes.size(); ++l) {
                    uint8_t* e = table + 8 + 16 * l;
                    e[11] = lanes[l].second;
                    // A lane entry packs both into one byte: the valid mark 0x80 and the port from
                    // bit 1, so port 1 gives 0x82.
                    e[13] = static_cast<uint8_t>(0x80 | lanes[l].first << 1);
                }
                return 0;
            default:
                return 0x800E;
            }
        };
    }
    std::string name(uint8_t port, uint8_t noWidth, const _ZR_PD_INFO& pd)
    {
        char out[50] = {};
        ITUtils::resetCommandCaches();
        EXPECT_EQ(ITUtils::getConnectorName(kKind, kCtrl, port, out, sizeof out, noWidth, info, pd), 0);
        return out;
    }
};

TEST_F(ITUtilsConnectors, TablesAreReadWithTheirDescriptors)
{
    uint8_t* table = nullptr;
    ASSERT_EQ(ITUtils::getSASPhyConnections(kKind, kCtrl, &table), 0);
    delete[] table;
    const std::vector<HbaRequest> s = sent();
    EXPECT_EQ(s[0].cmd.dataSize, 36u);
    EXPECT_EQ(s[0].parameter(), 0);
    EXPECT_EQ(s[0].direction(), 2);
    // The buffer has room for an 8-byte head and 24 entries of 16 bytes: 8 + 384 = 392.
    EXPECT_EQ(s[0].buffer.size(), 392u);
    uint32_t count = 0;
    EXPECT_EQ(ITUtils::getConnectorCount(kKind, kCtrl, &count), 0);
    EXPECT_EQ(count, 4u);
    // One processor reads each table once; the next reads it afresh.
    EXPECT_EQ(ITUtils::getConnectorCount(kKind, kCtrl, &count), 0);
    // Three calls made two requests, one for the PHY table and one for the names; the second count
    // came from the cache.
    EXPECT_EQ(sent().size(), 2u);
    names = {"C0", "C1", "C2", "C3", "C4", "C5", "C6", "ABCDEFGHIJKLMNOP"};
    ITUtils::resetCommandCaches();
    std::string n;
    EXPECT_EQ(ITUtils::getConnectorNameStr(kKind, kCtrl, 7, &n), 0);
    // A 16-character name fills its field with no terminator behind it, so it must be read by
    // length. Index 8 equals the count and is the first one refused.
    EXPECT_EQ(n, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(ITUtils::getConnectorNameStr(kKind, kCtrl, 8, &n), -1);
}

TEST_F(ITUtilsConnectors, PortsNameTheirConnectorsAndWidth)
{
    _ZR_PD_INFO sas{};
    sas.intfTypeEx = 2;
    // A wide port of four PHYs on connector 0.
    phys = {{2, 0}, {2, 0}, {2, 0}, {2, 0}, {3, 1}};
    EXPECT_EQ(name(2, 0, sas), "C0.0 x4");
    EXPECT_EQ(name(2, 1, sas), "C0.0 ");
    // PHYs on connectors 3 and 1: in index order.
    phys = {{5, 3}, {5, 2}, {0xFF, 1}};
    EXPECT_EQ(name(5, 0, sas), "C1 & C3 x2");
    // A second connector whose name the text already begins with.
    names = {"C0", "C0", "C1"};
    phys = {{1, 0}, {1, 1}};
    // The repeated name is left out, but the width still counts the PHYs of both connectors.
    EXPECT_EQ(name(1, 0, sas), "C0 x2");
    // NVMe: lanes, and the negotiated width when the controller reports one.
    _ZR_PD_INFO nvme{};
    nvme.intfTypeEx = 5;
    // The upper four bits hold the negotiated code, here 3 for 4 lanes. With 0x03 they are 0 and
    // no width is printed. Once the bit in info[2123] is cleared, the field is ignored and the
    // four lanes of port 1 are counted.
    nvme.nvmeMaxWidth = 0x33;
    names = {"C0", "C1"};
    lanes = {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {2, 0}};
    info[2123] = 0x04;
    EXPECT_EQ(name(1, 0, nvme), "C1 x4");
    nvme.nvmeMaxWidth = 0x03;
    EXPECT_EQ(name(1, 0, nvme), "C1 ");
    info[2123] = 0;
    EXPECT_EQ(name(1, 0, nvme), "C1 x4");
}

TEST_F(ITUtilsConnectors, FailedTablesEndOrSkip)
{
    _ZR_PD_INFO sas{};
    sas.intfTypeEx = 2;
    // This must be a copy of the function: the assignment below replaces the stored one, and
    // calling it through answer() would make the wrapper call itself.
    auto serve = answer();
    answer() = [serve](LibCommand& cmd) -> uint32_t {
        uint32_t opcode = 0;
        std::memcpy(&opcode, static_cast<uint8_t*>(cmd.data) + 4, 4);
        return opcode == 0x07010000 || opcode == 0x0C010000 ? 0x8111 : serve(cmd);
    };
    char out[50] = "kept";
    EXPECT_EQ(ITUtils::getConnectorName(kKind, kCtrl, 0, out, sizeof out, 0, info, sas), 0x8111);
    EXPECT_STREQ(out, "kept");
    // A failed lane table leaves no names but the width still follows.
    _ZR_PD_INFO nvme{};
    nvme.intfTypeEx = 5;
    nvme.nvmeMaxWidth = 0x20;
    info[2123] = 0x04;
    char lanesOut[50] = {};
    EXPECT_EQ(ITUtils::getConnectorName(kKind, kCtrl, 0, lanesOut, sizeof lanesOut, 0, info, nvme), 0);
    // The width comes from the upper four bits of 0x20, code 2 for 2 lanes, and so does not depend
    // on the lane table.
    EXPECT_STREQ(lanesOut, "x2");
}

// A count beyond the 24 entries the table holds reads no further.
TEST_F(ITUtilsConnectors, CountsBeyondTheTablesAreCut)
{
    _ZR_PD_INFO sas{};
    sas.intfTypeEx = 2;
    phys.assign(24, {1, 0});
    auto serve = answer();
    answer() = [serve](LibCommand& cmd) -> uint32_t {
        uint32_t rc = serve(cmd);
        uint32_t opcode = 0;
        std::memcpy(&opcode, static_cast<uint8_t*>(cmd.data) + 4, 4);
        if (opcode == 0x07010000 || opcode == 0x07030000)
            descriptorBuffer(cmd)[0] = 255;
        return rc;
    };
    EXPECT_EQ(name(1, 0, sas), "C0.0 x24");
}

TEST_F(ITUtilsConnectors, DrivePathsAreNamedAndJoined)
{
    HlItCtrlId id(kCtrl, 0, 0, 0, 0, 1, 1);
    id.setFamily(kKind);
    HlItController hba(&id);
    names = {"Port 0-3", "Port 4-7"};
    phys = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
    _ZR_PD_INFO pd{};
    pd.intfTypeEx = 2;
    pd.enclDeviceId = 8;
    pd.connectorIndex[0] = 1;
    pd.connectorIndex[1] = 0;
    pd.connectedPortBitmap = 0x01;  // path 0 on port 1, path 1 on port 0
    pd.pathSasAddr[0] = 0x5000C50000000001;
    pd.pathSasAddr[1] = 0x5000C50000000002;
    char out[40] = {};
    // A drive of a listed SES enclosure with connector indexes gets no width.
    ITUtils::resetCommandCaches();
    EXPECT_EQ(ITUtils::getPDConnectorName(&hba, out, sizeof out, info, pd), 0);
    // Path 0 leads to "Port 4-7" and path 1 to "Port 0-3", and the names are then sorted. Each
    // keeps the trailing space of a name without width, hence the two spaces before "&".
    EXPECT_STREQ(out, "Port 0-3  & Port 4-7 ");
    // Only path 0, and an enclosure outside the list: the width is added.
    pd.pathSasAddr[1] = 0;
    pd.enclDeviceId = 9;
    std::memset(out, 0, sizeof out);
    ITUtils::resetCommandCaches();
    EXPECT_EQ(ITUtils::getPDConnectorName(&hba, out, sizeof out, info, pd), 0);
    EXPECT_STREQ(out, "Port 4-7 x4");
    // No enclosure at all: no name and -1.
    enclosures.clear();
    std::memset(out, 0, sizeof out);
    ITUtils::resetCommandCaches();
    EXPECT_EQ(ITUtils::getPDConnectorName(&hba, out, sizeof out, info, pd), -1);
    EXPECT_STREQ(out, "");
}

}  // namespace
