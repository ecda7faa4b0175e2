// Controller and system health over simulated SES enclosures, and the
// enclosure status snapshots compared pass by pass into enclosure events.
#include <cstring>
#include <string>
#include <vector>

#include "HbaDevicesFixture.h"
#include "hba/library/HlHealth.h"
#include "hba/library/HlScsiCache.h"
#include "records/mpi/HlEnclPages.h"

using nlohmann::json;

namespace {

json group(int type, int count, json status = json::array())
{
    return {{"type", type}, {"count", count}, {"status", status}};
}

json enclosureWith(const json& elements, const json& extra = json::object())
{
    json e = {{"handle", 1},
              {"logicalId", "0x5000CCAA00000000"},
              {"method", 1},
              {"slots", 4},
              {"sasAddress", "0x5000CCAA000000F1"},
              {"sep", {{"handle", 0x40}, {"phy", 4}}},
              {"ses", {{"elements", elements}}}};
    e.merge_patch(extra);
    return e;
}

json twoDrives()
{
    return json::array(
        {hbaDrive(0, "SAS", {{"handle", 9}, {"slot", 0}, {"enclosureHandle", 1}}),
         hbaDrive(1, "SAS", {{"handle", 10}, {"phy", 1}, {"slot", 1}, {"enclosureHandle", 1}})});
}

// An extended status snapshot of power supplies, fans and temperature
// sensors with the given state bytes (byte 3 of each element).
std::vector<uint8_t> snapshot(std::vector<uint8_t> ps, std::vector<uint8_t> fans, std::vector<uint8_t> temps)
{
    std::vector<uint8_t> s(HL_ENCL_STATUS_EX_SNAPSHOT, 0);
    s[6 + 1] = static_cast<uint8_t>(ps.size());
    s[6 + 2] = static_cast<uint8_t>(fans.size());
    s[6 + 3] = static_cast<uint8_t>(temps.size());
    size_t at = 132;
    for (const auto* list : {&ps, &fans, &temps})
        for (uint8_t b : *list) {
            s[at] = 1;
            s[at + 3] = b;
            at += 8;
        }
    return s;
}

std::vector<std::pair<uint32_t, uint32_t>> changes(const std::vector<uint8_t>& p,
                                                   const std::vector<uint8_t>& c)
{
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const HlEnclosureChange& e : HlCompareEnclosureStatus(p.data(), c.data()))
        out.emplace_back(e.code, e.element);
    return out;
}

using Events = std::vector<std::pair<uint32_t, uint32_t>>;

}  // namespace

TEST(HbaHealthCompare, EventsBetweenSnapshots)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> p, c;
        Events expected;
    };
    const Case cases[] = {
        {"supply switched off and its cable pulled",
         snapshot({0x00}, {}, {}),
         snapshot({0x12}, {}, {}),
         {{0xCC, 0}, {0xCE, 0}}},
        {"supply fails once", snapshot({0x00, 0x00}, {}, {}), snapshot({0x00, 0x40}, {}, {}), {{0xAB, 1}}},
        {"failed supply recovers silently", snapshot({0x40}, {}, {}), snapshot({0x00}, {}, {}), {}},
        {"supply back on, cable back",
         snapshot({0x12}, {}, {}),
         snapshot({0x00}, {}, {}),
         {{0xCD, 0}, {0xCF, 0}}},
        {"supply inserted",
         snapshot({0x00}, {}, {}),
         snapshot({0x00, 0x00, 0x00}, {}, {}),
         {{0xAC, 1}, {0xAC, 2}}},
        {"supply removed", snapshot({0x00, 0x00}, {}, {}), snapshot({0x00}, {}, {}), {{0xAD, 1}}},
        {"a fan more and speeds changed: only the insertion",
         snapshot({}, {0x01, 0x01}, {}),
         snapshot({}, {0x03, 0x03, 0x01}, {}),
         {{0xA9, 2}}},
        {"fan fails and another's speed changes",
         snapshot({}, {0x01, 0x01}, {}),
         snapshot({}, {0x41, 0x02}, {}),
         {{0xA8, 0}, {0xF3, 1}}},
        {"fan returns to normal", snapshot({}, {0x10}, {}), snapshot({}, {0x00}, {}), {{0xD0, 0}}},
        {"fan removed", snapshot({}, {0x00, 0x00}, {}), snapshot({}, {0x00}, {}), {{0xAA, 1}}},
        {"sensor stays above warning", snapshot({}, {}, {0x04}), snapshot({}, {}, {0x04}), {{0xB3, 0}}},
        {"sensor over every threshold",
         snapshot({}, {}, {0x00}),
         snapshot({}, {}, {0x0F}),
         {{0xB1, 0}, {0xB2, 0}, {0xB3, 0}, {0xB4, 0}}},
        {"sensor returns", snapshot({}, {}, {0x00, 0x08}), snapshot({}, {}, {0x00, 0x00}), {{0xE9, 1}}},
        {"a zero snapshot before",
         std::vector<uint8_t>(HL_ENCL_STATUS_EX_SNAPSHOT, 0),
         snapshot({0x00}, {0x00}, {}),
         {{0xAC, 0}, {0xA9, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(changes(c.p, c.c), c.expected) << c.what;
}

class HbaHealth : public HbaDevicesTest {
protected:
    uint16_t enclosureId()
    {
        for (const ItPdInfo& e : entries())
            if (HlPdIsEnclosure(e))
                return e.DeviceId;
        return 0xFFFF;
    }
};

TEST_F(HbaHealth, ControllerHealthCountsDrivesAndElementStates)
{
    json elements = json::array({group(0x17, 4), group(0x02, 2, {"01000000", "02000000"}),
                                 group(0x03, 1, {"03000000"}), group(0x04, 1, {"01000000"}),
                                 group(0x06, 1, {"02000000"}), group(0x07, 1, {"06000000"})});
    start({{"enclosures", {enclosureWith(elements)}}, {"drives", twoDrives()}});
    std::vector<uint8_t> buffer(sizeof(HL_CTRL_HEALTH_S), 0xEE);
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, 20, kFirst, buffer.data(), sizeof(HL_CTRL_HEALTH_S) - 1), 0x800Cu);
    ASSERT_EQ(send(HL_CTRL_CMD_TYPE, 20, kFirst, buffer.data(), sizeof(HL_CTRL_HEALTH_S)), 0u);
    HL_CTRL_HEALTH_S h;
    std::memcpy(&h, buffer.data(), sizeof h);
    EXPECT_EQ(h.pdHealthy, 2);
    EXPECT_EQ(h.enclosureCount, 1);
    EXPECT_EQ(h.enclosure[0][0].byCode[0], 1);
    EXPECT_EQ(h.enclosure[0][0].byCode[1], 1);
    EXPECT_EQ(h.enclosure[0][1].byCode[2], 1);
    EXPECT_EQ(h.enclosure[0][2].byCode[0], 1);
    EXPECT_EQ(h.enclosure[0][3].byCode[5], 1);
    EXPECT_EQ(h.vdOptimal, 0);
}

TEST_F(HbaHealth, AnEnclosureSwitchedOffShowsItsElementsAsUnknown)
{
    json elements =
        json::array({group(0x17, 4), group(0x02, 2), group(0x03, 3), group(0x04, 1), group(0x07, 1)});
    // Discovery's and the list's reads of the status page succeed; the
    // enclosure is off by the time its status is read.
    json off = enclosureWith(elements, {{"commandFaults", {{{"opcode", 0x1C}, {"page", 2}, {"skip", 2}}}}});
    start({{"enclosures", {off}}, {"drives", twoDrives()}});
    HL_CTRL_HEALTH_S h{};
    // Within one request the list's answer would serve the status read.
    HlFreshReads fresh(SES_PAGE_STATUS);
    ASSERT_EQ(GetCtrlHealthwithId(kFirst, &h), 0u);
    EXPECT_EQ(h.enclosureCount, 1);
    EXPECT_EQ(h.enclosure[0][0].byCode[5], 2);
    EXPECT_EQ(h.enclosure[0][1].byCode[5], 3);
    EXPECT_EQ(h.enclosure[0][2].byCode[5], 1);
    EXPECT_EQ(h.enclosure[0][3].byCode[5], 1);
    EXPECT_NE(log().find("may be turned off"), std::string::npos);
}

TEST_F(HbaHealth, SystemHealthFillsOneRecordPerController)
{
    json second = hbaController({{"id", 1}, {"pci", {{"bus", 6}}}, {"serialNo", "ZH5C0004322"}});
    useTopology(topologyOf({hbaController(), second}));
    ASSERT_EQ(init(), 0u);
    std::vector<uint8_t> buffer(HL_SYSTEM_HEALTH_SIZE, 0xEE);
    EXPECT_EQ(send(HL_SYSTEM_CMD_TYPE, 5, 0, buffer.data(), HL_SYSTEM_HEALTH_SIZE - 1), 0x800Cu);
    ASSERT_EQ(send(HL_SYSTEM_CMD_TYPE, 5, 0, buffer.data(), HL_SYSTEM_HEALTH_SIZE), 0u);
    uint16_t count;
    std::memcpy(&count, buffer.data(), 2);
    EXPECT_EQ(count, 2);
}

TEST_F(HbaHealth, SnapshotsSeededAtDiscoveryAreComparedPassByPass)
{
    // Supply 1 fails on the second read after discovery; a fan is lost
    // on the third.
    json elements = json::array(
        {group(0x02, 2, {"01000000", json::array({"01000000", "01000000", "02000040"})}),
         group(0x03, 2, {json::array({"01000001", "01000001", "01000001", "06000000"}), "01000001"}),
         group(0x04, 1, {json::array({"01000000", "01000000", "01000000", "03000004"})})});
    start({{"enclosures", {enclosureWith(elements)}}, {"drives", twoDrives()}});
    uint16_t encl = enclosureId();
    ASSERT_NE(ctrl().enclosureStatus[1], nullptr);
    size_t before = 0;
    auto pass = [&] {
        HlEventAreaBeginPass(0);
        EXPECT_EQ(getEnclosureFault(kFirst, encl, 1), 0u);
        std::vector<ZR_EVT_RECORD> all = HlEventAreaRecords(0);
        std::vector<std::pair<uint32_t, std::string>> events;
        for (size_t i = before; i < all.size(); ++i)
            events.emplace_back(all[i].code, all[i].description);
        before = all.size();
        return events;
    };
    using Raised = std::vector<std::pair<uint32_t, std::string>>;
    EXPECT_EQ(pass(), Raised{});
    EXPECT_EQ(pass(), (Raised{{0xAB, "Enclosure 1 power supply 1 failed"}}));
    EXPECT_EQ(pass(), (Raised{{0xF3, "Enclosure 1 fan 0 speed changed"},
                              {0xB3, "Enclosure 1 temperature sensor 0 above warning threshold"}}));
    EXPECT_EQ(pass(), (Raised{{0xB3, "Enclosure 1 temperature sensor 0 above warning threshold"}}));
    std::vector<ZR_EVT_RECORD> last = HlEventAreaRecords(0);
    ASSERT_EQ(last.size(), 4u);
    last.erase(last.begin(), last.begin() + 3);
    EXPECT_EQ(last[0].locale, 0x0004);
    EXPECT_EQ(last[0].eventClass, 1);
    EXPECT_EQ(last[0].argType, 0x17);
    uint16_t id;
    std::memcpy(&id, last[0].args.bytes, 2);
    EXPECT_EQ(id, encl);
    EXPECT_EQ(last[0].args.bytes[2], 1);
    // Sequence numbers count on across passes.
    EXPECT_EQ(last[0].seqNum, 3u);
}

TEST_F(HbaHealth, EnclosureIndexesFrom32AreSkipped)
{
    json elements = json::array({group(0x02, 1)});
    start({{"enclosures", {enclosureWith(elements)}}, {"drives", twoDrives()}});
    EXPECT_EQ(getEnclosureFault(kFirst, enclosureId(), 32), 0x8019u);
}

TEST_F(HbaHealth, TheEventAreaKeepsTheLast128RecordsAndAPassWrites128AtMost)
{
    HlEventAreaBeginPass(3);
    ZR_EVT_RECORD r{};
    for (uint32_t i = 0; i < HL_EVENT_AREA_RECORDS; ++i) {
        r.seqNum = i;
        EXPECT_TRUE(HlEventAreaAppend(3, r));
    }
    EXPECT_FALSE(HlEventAreaAppend(3, r));
    EXPECT_EQ(HlEventAreaRecords(3).size(), HL_EVENT_AREA_RECORDS);
    // The next pass overwrites the oldest.
    HlEventAreaBeginPass(3);
    r.seqNum = 500;
    EXPECT_TRUE(HlEventAreaAppend(3, r));
    std::vector<ZR_EVT_RECORD> kept = HlEventAreaRecords(3);
    ASSERT_EQ(kept.size(), HL_EVENT_AREA_RECORDS);
    EXPECT_EQ(kept.front().seqNum, 1u);
    EXPECT_EQ(kept.back().seqNum, 500u);
}
