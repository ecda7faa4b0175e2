// The topology request (1/6) against simulated back ends: no devices, a
// drive on two PHYs, a wide port, cascaded expanders, an expander without
// PHYs, short buffers, the limits of the answer; the type and protocol
// mappings; and the port behind which a device sits.
#include "HbaDevicesFixture.h"
#include "hba/library/HlTopology.h"

namespace {

using nlohmann::json;

// Sends the topology request against described attachments and checks the raw answer. The answer
// is one block: 8 bytes of head, room for 24 controller PHY entries of 8 bytes, and from byte 200
// on the nodes of expanders, switches and end devices. PHY entries point to nodes by byte offset
// from the start of the block, so a test goes from a controller PHY to a node and on to the nodes
// behind it. HbaTopology builds the attachments and fills an Answer, which turns offsets into
// values. The length at byte 2 shows how many nodes were made.
struct Answer {
    std::vector<uint8_t> bytes;
    // An index past the end throws and fails the test, so a wrong node offset does not read stray
    // memory.
    uint8_t at(uint32_t i) const { return bytes.at(i); }
    // Low byte first: the bytes C8 00 give 200.
    uint16_t u16(uint32_t i) const { return static_cast<uint16_t>(at(i) | at(i + 1) << 8); }
    // Addresses may lie at offsets that are not a multiple of 8, such as 200 + 12, so they are
    // copied out. Just the first byte is checked against the end; the caller must know that eight
    // follow.
    uint64_t u64(uint32_t i) const
    {
        uint64_t v = 0;
        std::memcpy(&v, &bytes.at(i), sizeof v);
        return v;
    }
    // Controller phy entry i: attached phy, type, node offset.
    uint8_t phyType(uint32_t i) const { return at(8 + 8 * i + 1); }
    // The entry of PHY 4 starts at 8 + 32 = 40, so its node offset is read at 42.
    uint16_t phyNode(uint32_t i) const { return u16(8 + 8 * i + 2); }
    // Phy entry p of an expander node.
    uint8_t exType(uint32_t node, uint32_t p) const { return at(node + 16 + 8 * p); }
    uint8_t exPhy(uint32_t node, uint32_t p) const { return at(node + 16 + 8 * p + 1); }
    // An expander's PHY entries follow the 16-byte head of its node. For a node at 200, the entry
    // of PHY 4 is at 248 and its node offset at 252.
    uint16_t exNode(uint32_t node, uint32_t p) const { return u16(node + 16 + 8 * p + 4); }
};

class HbaTopology : public HbaDevicesTest {
protected:
    uint32_t topology(Answer* answer, uint32_t size = HL_TOPO_MAX_SIZE, uint32_t* returned = nullptr)
    {
        // The marker keeps bytes that were not written from passing as zeros in the checks.
        answer->bytes.assign(size, 0xEE);
        LibCommand record = libControllerCommand(HL_CTRL_CMD_TYPE, 6, kFirst, answer->bytes.data(), size);
        uint32_t status = ProcessLibCommandIT(&record);
        if (returned)
            *returned = record.dataSize;
        // On a short buffer the record's size comes back as the length needed, which may exceed
        // the buffer. The bytes then keep their full size, and the caller learns the length
        // through returned.
        if (record.dataSize <= size)
            answer->bytes.resize(record.dataSize);
        return status;
    }
    static json expander(int handle, const json& extra = json::object())
    {
        // The address is derived from the handle, so expander 0x60 has 0x500605B0EE000060 and
        // tests can expect it without setting it.
        json e = {{"handle", handle}, {"sasAddress", 0x500605B0EE000000ull + handle}, {"phys", 12}};
        // Keys in extra replace the defaults: {"phys", 6} gives 6 PHYs in place of 12.
        e.merge_patch(extra);
        return e;
    }
    static json attachments(const json& drives, const json& expanders = json::array())
    {
        json a = {{"enclosures", {{{"handle", 1}, {"method", 2}, {"slots", 8}}}}, {"drives", drives}};
        if (!expanders.empty())
            a["expanders"] = expanders;
        return a;
    }
};

TEST_F(HbaTopology, AControllerWithoutDevicesAnswersItsPhysAlone)
{
    start(attachments(json::array()));
    Answer a;
    uint32_t returned = 0;
    ASSERT_EQ(topology(&a, HL_TOPO_MAX_SIZE, &returned), 0u);
    // Without nodes the answer is just the fixed part: 8 + 24 * 8 = 200, although this controller
    // has 8 PHYs.
    EXPECT_EQ(returned, 200u);
    EXPECT_EQ(a.at(0), 1);
    EXPECT_EQ(a.u16(2), 200);
    EXPECT_EQ(a.at(7), 8);
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(a.phyType(i), 0) << i;
        // A PHY with nothing attached has type 0, and its offset is the end of the fixed part,
        // where no node stands here. The type has to be checked before the offset is followed.
        EXPECT_EQ(a.phyNode(i), 200) << i;
    }
}

TEST_F(HbaTopology, ADriveOnTwoPhysIsOneNodeWithTwoPaths)
{
    json drives = {
        hbaDrive(
            0, "SAS",
            {{"handle", 9}, {"phy", 0}, {"sasAddress", 0x5000C50000001000ull}, {"secondPath", {{"phy", 4}}}}),
        // Blocked: not in the drive list, so a node per path.
        hbaDrive(1, "SAS",
                 {{"handle", 10},
                  {"phy", 1},
                  {"sasAddress", 0x5000C50000002000ull},
                  {"accessStatus", 7},
                  {"secondPath", {{"phy", 5}}}})};
    start(attachments(drives));
    Answer a;
    ASSERT_EQ(topology(&a), 0u);
    uint16_t node = a.phyNode(0);
    EXPECT_EQ(a.phyType(0), HL_TOPO_SAS_END_DEVICE);
    EXPECT_EQ(a.phyNode(4), node);
    EXPECT_EQ(a.at(node), HL_TOPO_SAS_END_DEVICE);
    EXPECT_EQ(a.at(node + 1), 2);
    EXPECT_EQ(a.u16(node + 2), idOf(9));
    uint64_t first = byHandle(9)->sasAddr;
    EXPECT_EQ(a.u64(node + 12), first);
    // The paths of a node lie 16 bytes apart, so the second address is at 12 + 16 = 28. It is the
    // first one plus 1.
    EXPECT_EQ(a.u64(node + 28), first + 1);
    // SSP target.
    EXPECT_EQ(a.at(node + 4), 0x10);
    EXPECT_NE(a.phyNode(1), a.phyNode(5));
    for (uint32_t phy : {1u, 5u}) {
        EXPECT_EQ(a.at(a.phyNode(phy) + 1), 1) << phy;
        // A drive missing from the device list has no id to give, so the field holds 0xFFFF.
        EXPECT_EQ(a.u16(a.phyNode(phy) + 2), 0xFFFF) << phy;
    }
    // One node for the first drive and two for the blocked one. An end device takes 44 bytes, so
    // the answer is 200 + 132 = 332 bytes long.
    EXPECT_EQ(a.u16(2), 200 + 3 * HL_TOPO_ED_SIZE);
}

TEST_F(HbaTopology, AWidePortLeadsToOneExpander)
{
    json drives = {hbaDrive(0, "SAS", {{"handle", 9}, {"parentHandle", 0x60}, {"phy", 4}}),
                   hbaDrive(1, "SATA", {{"handle", 10}, {"parentHandle", 0x60}, {"phy", 5}})};
    start(attachments(drives, json::array({expander(0x60, {{"phy", 0}, {"width", 4}})})));
    // Cleared after the start, so that the count of expander requests below covers the topology
    // request alone.
    clearTrace();
    Answer a;
    ASSERT_EQ(topology(&a), 0u);
    // The offset found through PHY 0 serves as the reference: the other three PHYs of the wide
    // port must lead to the same place.
    uint16_t node = a.phyNode(0);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(a.phyType(i), HL_TOPO_EDGE_EXPANDER) << i;
        EXPECT_EQ(a.phyNode(i), node) << i;
        EXPECT_EQ(a.at(8 + 8 * i), i) << "attached phy";
        EXPECT_EQ(a.exType(node, i), HL_TOPO_LINK_BACK) << i;
        EXPECT_EQ(a.exPhy(node, i), i) << i;
    }
    EXPECT_EQ(a.at(node), HL_TOPO_EDGE_EXPANDER);
    EXPECT_EQ(a.at(node + 1), 12);
    EXPECT_EQ(a.u64(node + 8), 0x500605B0EE000060ull);
    // The expander is asked its phys once, and walked once.
    EXPECT_EQ(traced("func=0x1A"), 1u);
    EXPECT_EQ(a.exType(node, 4), HL_TOPO_SAS_END_DEVICE);
    EXPECT_EQ(a.exType(node, 5), HL_TOPO_SAS_END_DEVICE);
    EXPECT_EQ(a.u16(a.exNode(node, 4) + 2), idOf(9));
    EXPECT_EQ(a.u16(a.exNode(node, 5) + 2), idOf(10));
    // SATA device, STP target.
    EXPECT_EQ(a.at(a.exNode(node, 5) + 4) & 0xA0, 0xA0);
    EXPECT_EQ(a.exType(node, 6), 0);
    EXPECT_EQ(a.phyType(4), 0);
    // One expander node of 16 + 96 = 112 bytes and two drives of 44 bytes make 400 in total. A
    // second visit over another PHY of the port would make it longer.
    EXPECT_EQ(a.u16(2), 200 + 16 + 8 * 12 + 2 * HL_TOPO_ED_SIZE);
}

TEST_F(HbaTopology, CascadedExpandersLinkBackToTheirParent)
{
    json drives = json::array({hbaDrive(0, "SAS", {{"handle", 9}, {"parentHandle", 0x61}, {"phy", 3}})});
    json expanders = {
        expander(0x60, {{"phy", 2}}),
        expander(0x61,
                 {{"parentHandle", 0x60}, {"phy", 8}, {"attachedPhy", 1}, {"type", "fanout"}, {"phys", 6}})};
    start(attachments(drives, expanders));
    Answer a;
    ASSERT_EQ(topology(&a), 0u);
    uint16_t parent = a.phyNode(2);
    ASSERT_EQ(a.at(parent), HL_TOPO_EDGE_EXPANDER);
    // The child can be found just through its parent: none of the controller's PHYs points to it.
    uint16_t child = a.exNode(parent, 8);
    EXPECT_EQ(a.exType(parent, 8), HL_TOPO_FANOUT_EXPANDER);
    EXPECT_EQ(a.exPhy(parent, 8), 1);
    EXPECT_EQ(a.at(child), HL_TOPO_FANOUT_EXPANDER);
    EXPECT_EQ(a.at(child + 1), 6);
    // Towards the controller an expander's PHY is marked as a link back, as the wide port shows.
    // Towards a parent expander it carries that parent's type, PHY and node offset instead.
    EXPECT_EQ(a.exType(child, 1), HL_TOPO_EDGE_EXPANDER);
    EXPECT_EQ(a.exPhy(child, 1), 8);
    EXPECT_EQ(a.exNode(child, 1), parent);
    EXPECT_EQ(a.exType(child, 3), HL_TOPO_SAS_END_DEVICE);
    EXPECT_EQ(a.u16(a.exNode(child, 3) + 2), idOf(9));
}

TEST_F(HbaTopology, AnExpanderWithoutPhysKeepsItsNode)
{
    json drives = json::array({hbaDrive(0, "SAS", {{"handle", 9}, {"phy", 1}})});
    // The failing report leaves the expander's PHY count unknown, but the request as a whole still
    // succeeds.
    start(attachments(drives, json::array({expander(0x60, {{"phy", 0}, {"reportGeneralResult", 0x10}})})));
    Answer a;
    ASSERT_EQ(topology(&a), 0u);
    uint16_t node = a.phyNode(0);
    EXPECT_EQ(a.at(node), HL_TOPO_EDGE_EXPANDER);
    EXPECT_EQ(a.at(node + 1), 0);
    EXPECT_EQ(a.u64(node + 8), 0x500605B0EE000060ull);
    // With no PHY entries the node is just its 16-byte head, and the drive's node follows
    // directly.
    EXPECT_EQ(a.phyNode(1), node + 16);
    EXPECT_EQ(a.at(node + 16), HL_TOPO_SAS_END_DEVICE);
}

TEST_F(HbaTopology, ExpanderPhysBeyondTheVisitedFlagsAreRefused)
{
    start(attachments(json::array(), json::array({expander(0x60, {{"phy", 0}, {"phys", 200}})})));
    Answer a;
    EXPECT_EQ(topology(&a), 0x8019u);
    uint16_t node = a.phyNode(0);
    EXPECT_EQ(a.at(node + 1), 0);
    // The node's head was written before the refusal, and the length covers it, so what was found
    // up to there can still be read.
    EXPECT_EQ(a.u16(2), node + 16);
}

TEST_F(HbaTopology, AShortBufferGetsTheStartAndTheLength)
{
    json drives = json::array({hbaDrive(0, "SAS", {{"handle", 9}, {"phy", 0}})});
    start(attachments(drives));
    Answer full;
    ASSERT_EQ(topology(&full), 0u);
    std::vector<uint8_t> buffer(250, 0xEE);
    // The buffer has 250 bytes but 220 are declared, which leaves a margin where a write past the
    // declared size would show. The cut falls inside the drive's node, which runs from 200 to 244.
    LibCommand record = libControllerCommand(HL_CTRL_CMD_TYPE, 6, kFirst, buffer.data(), 220);
    EXPECT_EQ(ProcessLibCommandIT(&record), 0x800Cu);
    EXPECT_EQ(record.dataSize, 244u);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 220, full.bytes.begin()));
    EXPECT_EQ(buffer[220], 0xEE);
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, 6, kFirst, nullptr, 100), 0x800Bu);
}

TEST_F(HbaTopology, AFailedExpanderPageEndsTheWalkWithItsStatus)
{
    json drives = json::array({hbaDrive(0, "SAS", {{"handle", 9}, {"parentHandle", 0x60}, {"phy", 4}})});
    start(attachments(drives, json::array({expander(0x60, {{"phy", 0}})})),
          {{{"request", "mpi"}, {"page", "15/17/1"}, {"iocStatus", "0x22"}}});
    Answer a;
    // The page's own status 0x22 comes back as 0x4000 + 0x22, and not as a general failure of the
    // topology request.
    EXPECT_EQ(topology(&a), 0x4022u);
}

TEST_F(HbaTopology, AManagedSwitchOnLanesShowsTheDrivesOfItsSlots)
{
    json switchEnclosure = {{"handle", 2},
                            {"slots", 8},
                            {"sasAddress", 0x500605B0AA000000ull},
                            {"switch", {{"handle", 0x70}, {"lane", 4}, {"width", 4}}},
                            {"sep", {{"handle", 0x71}}}};
    json a = attachments({hbaDrive(0, "NVMe",
                                   {{"handle", 12},
                                    {"parentHandle", 0x70},
                                    {"enclosureHandle", 2},
                                    {"slot", 2},
                                    {"wwid", 0x0025380000000012ull}}),
                          hbaDrive(1, "NVMe",
                                   {{"handle", 13},
                                    {"parentHandle", 0x70},
                                    {"enclosureHandle", 2},
                                    {"slot", 5},
                                    {"wwid", 0x0025380000000013ull}})});
    a["enclosures"].push_back(switchEnclosure);
    start(a);
    Answer t;
    ASSERT_EQ(topology(&t), 0u);
    uint16_t node = t.phyNode(4);
    // The switch starts at lane 4 and is 4 wide, so controller PHYs 4 to 7 lead to it.
    for (uint32_t lane = 4; lane < 8; ++lane) {
        EXPECT_EQ(t.phyType(lane), HL_TOPO_MANAGED_SWITCH) << lane;
        EXPECT_EQ(t.phyNode(lane), node) << lane;
    }
    EXPECT_EQ(t.at(node), HL_TOPO_MANAGED_SWITCH);
    // A switch node counts its slots where an expander node counts its PHYs, and the entries
    // behind it are indexed by slot.
    EXPECT_EQ(t.at(node + 1), 8);
    EXPECT_EQ(t.u64(node + 8), 0x500605B0AA000000ull);
    // Slot 5 shares its number with a lane of the switch and is explored all
    // the same.
    for (uint32_t slot : {2u, 5u}) {
        EXPECT_EQ(t.exType(node, slot), HL_TOPO_PCIE_END_DEVICE) << slot;
        EXPECT_EQ(t.exPhy(node, slot), slot);
        uint16_t ed = t.exNode(node, slot);
        EXPECT_EQ(t.u16(ed + 2), idOf(slot == 2 ? 12 : 13)) << slot;
        EXPECT_EQ(t.at(ed + 4), 0) << "no protocol byte behind a switch";
    }
    EXPECT_EQ(t.exType(node, 3), 0);
}

// Eight expanders on the controller's PHYs, each with children on its PHYs
// from 8 on.
json expanderTree(uint32_t childrenEach, uint32_t parentPhys, uint32_t childPhys)
{
    json list = json::array();
    for (int p = 0; p < 8; ++p)
        list.push_back({{"handle", 0x100 + p},
                        {"sasAddress", 0x500605B0EE100000ull + p},
                        {"phy", p},
                        {"phys", parentPhys}});
    // Children are dealt out in turn: number 9 goes to parent 9 % 8 = 1 on its PHY 8 + 9 / 8 = 9.
    // A parent therefore needs at least 8 + childrenEach PHYs.
    for (uint32_t c = 0; c < 8 * childrenEach; ++c)
        list.push_back({{"handle", 0x200 + c},
                        {"sasAddress", 0x500605B0EE200000ull + c},
                        {"parentHandle", 0x100 + c % 8},
                        {"phy", 8 + c / 8},
                        {"phys", childPhys}});
    return list;
}

TEST_F(HbaTopology, TheAnswerIsNeverWrittenPastItsSize)
{
    // 48 expanders of 128 PHYs need more than the answer holds.
    start(attachments(json::array(), expanderTree(5, 128, 128)));
    Answer a;
    uint32_t returned = 0;
    // 48 nodes of 16 + 8 * 128 = 1040 bytes would need 50120 bytes with the fixed part.
    EXPECT_EQ(topology(&a, HL_TOPO_MAX_SIZE, &returned), 0x800Cu);
    EXPECT_LE(returned, HL_TOPO_MAX_SIZE);
    EXPECT_EQ(a.u16(2), returned);
    // The answer ends on a node boundary: an expander that does not fit is left out whole and not
    // cut.
    EXPECT_EQ((returned - 200) % (16 + 8 * 128), 0u);
}

TEST_F(HbaTopology, TheExpanderTableHoldsAHundredAndTwentyEight)
{
    // 8 parents with 16 children each make 136 expanders, eight more than the table holds. With 24
    // PHYs a parent has just enough for its children on PHYs 8 to 23.
    start(attachments(json::array(), expanderTree(16, 24, 1)));
    Answer a;
    EXPECT_EQ(topology(&a), 0x8019u);
    // The eight first and 120 of their children have nodes.
    EXPECT_EQ(a.u16(2), 200 + 8 * (16 + 8 * 24) + 120 * (16 + 8));
}

TEST(HbaTopologyMapping, DeviceTypesAndProtocolBytes)
{
    // The same field value means different things for the two kinds of device: 1 gives type 4 for
    // SAS and 6 for PCIe. Values without a type of their own give 0.
    struct Type {
        bool pcie;
        uint32_t field;
        uint8_t type;
    } types[] = {{false, 0, 0}, {false, 1, 4}, {false, 2, 2}, {false, 3, 3}, {false, 5, 0},
                 {true, 0, 0},  {true, 1, 6},  {true, 2, 0},  {true, 3, 5},  {true, 4, 0}};
    for (const Type& t : types)
        EXPECT_EQ(GetDeviceType(t.pcie, t.field), t.type) << t.pcie << " " << t.field;
    // Each row sets a single bit, so a wrong place shows by itself. The two functions agree on
    // bits 4 to 6 and part elsewhere: bit 9 gives 0x20 from the device word but 0x10 from the PHY
    // word, and bit 10 gives nothing from the latter.
    struct Protocol {
        uint32_t word;
        uint8_t fromDeviceInfo;
        uint8_t fromPhyInfo;
    } protocols[] = {
        {1u << 6, 0x01, 0x01},  {1u << 5, 0x02, 0x02}, {1u << 4, 0x04, 0x04}, {1u << 3, 0x08, 0x80},
        {1u << 10, 0x10, 0x00}, {1u << 9, 0x20, 0x10}, {1u << 8, 0x40, 0x20}, {1u << 7, 0x80, 0x40},
    };
    for (const Protocol& p : protocols) {
        EXPECT_EQ(DeviceInfoToProtocolByte(p.word), p.fromDeviceInfo) << std::hex << p.word;
        EXPECT_EQ(PhyInfoToProtocolByte(p.word), p.fromPhyInfo) << std::hex << p.word;
    }
}

TEST_F(HbaTopology, ThePortBehindWhichADeviceSits)
{
    json drives = {hbaDrive(0, "SAS", {{"handle", 9}, {"parentHandle", 0x61}, {"phy", 3}}),
                   hbaDrive(1, "SAS", {{"handle", 10}, {"phy", 6}})};
    json expanders = {expander(0x60, {{"phy", 2}}),
                      expander(0x61, {{"parentHandle", 0x60}, {"phy", 8}, {"attachedPhy", 1}, {"phys", 6}})};
    start(attachments(drives, expanders));
    uint8_t bitmap = 0xEE;
    EXPECT_EQ(GetConnectedPortBitmap(kFirst, 9, &bitmap), 0u);
    // Drive 9 sits behind expander 0x61, which sits behind 0x60 on controller PHY 2. Just that
    // last PHY counts, not the drive's PHY 3 or the PHY 8 between the expanders.
    EXPECT_EQ(bitmap, 1 << 2);
    EXPECT_EQ(GetConnectedPortBitmap(kFirst, 10, &bitmap), 0u);
    EXPECT_EQ(bitmap, 1 << 6);
    EXPECT_EQ(GetConnectedPortBitmap(kFirst, 0x77, &bitmap), 0x820Cu);
    // The bitmap still held 0x40 from the call before, so the zero shows that a failed lookup
    // clears it.
    EXPECT_EQ(bitmap, 0);
}

}  // namespace
