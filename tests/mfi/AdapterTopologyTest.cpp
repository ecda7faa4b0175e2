// The controller's connectors, PHYs and lanes as its data object reads them,
// and the capability bits the drive data asks about.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "MfiRig.h"
#include "records/mfi/ZrSasTopology.h"

namespace {

// Describes connectors 0 and 7, the first and last of the table, and pins the transfer length the
// adapter must use.
void answerConnectors(MfiRig& rig)
{
    rig.onDcmd(0x07030000, [](const DcmdCall& r, uint8_t* buffer) {
        EXPECT_EQ(r.length, 168u);
        ZR_SAS_CONNECTORS c{};
        // Only the low byte is the number of connectors, so 0x0302 has to be read as 2.
        c.count = 0x0302;
        c.connectors[0].location = 2;
        std::strcpy(c.connectors[0].name, "C0.0");
        c.connectors[7].location = 3;
        // A name that fills its field has no terminator.
        std::memcpy(c.connectors[7].name, "ABCDEFGHIJKLMNOP", 16);
        std::memcpy(buffer, &c, sizeof c);
        return 0u;
    });
}

void answerPhys(MfiRig& rig)
{
    rig.onDcmd(0x07010000, [](const DcmdCall& r, uint8_t* buffer) {
        EXPECT_EQ(r.length, 392u);
        ZR_SAS_PHY_CONNECTIONS t{};
        t.count = 3;
        t.phys[0].sasAddress = 0x5000C50000000011ull;
        t.phys[0].connectorIndex = 1;
        // Packs the fields the getters take apart: port number 5 from bit 11, the valid bit at 17
        // and speed 8 from bit 18. The 0x44 in the top byte must not leak into the speed.
        t.phys[0].info = 5u << 11 | 1u << 17 | 8u << 18 | 0x44u << 24;
        t.phys[1].connectorIndex = 0xFF;
        // The port field is six bits wide, 11 to 16, and 63 fills it. The valid bit right above
        // stays 0, so a mask one bit off would show.
        t.phys[2].info = 63u << 11;
        std::memcpy(buffer, &t, sizeof t);
        return 0u;
    });
}

TEST(AdapterTopology, ConnectorsAreReadOnceAndRefusedPastTheTable)
{
    MfiRig rig;
    answerConnectors(rig);
    AdapterDataMfi adapter(rig.controller(), nullptr);
    uint8_t count = 0;
    ASSERT_EQ(adapter.getConnectorCount(&count), 0);
    EXPECT_EQ(count, 2);
    uint8_t location = 0;
    // The count is 2, yet connector 7 is readable: the limit for connectors is the table's eight
    // entries, not the reported count.
    ASSERT_EQ(adapter.getConnectorLocation(7, &location), 0);
    EXPECT_EQ(location, 3);
    std::string* name = nullptr;
    ASSERT_EQ(adapter.getConnectorName(0, &name), 0);
    EXPECT_EQ(*name, "C0.0");
    delete name;
    ASSERT_EQ(adapter.getConnectorName(7, &name), 0);
    EXPECT_EQ(*name, "ABCDEFGHIJKLMNOP");
    delete name;
    // An invalid pointer value that is never followed. It shows that a refused index sets the
    // pointer to null, so the caller has nothing to delete.
    name = reinterpret_cast<std::string*>(0x1);
    EXPECT_EQ(adapter.getConnectorName(8, &name), -1);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(adapter.getConnectorLocation(8, &location), -1);
    ZR_SAS_CONNECTORS copy{};
    ASSERT_EQ(adapter.getConnectorsValue(&copy), 0);
    EXPECT_EQ(copy.connectors[0].location, 2);
    // All the calls above, the refused ones included, share one fetch.
    EXPECT_EQ(rig.count(0x07030000), 1u);
}

TEST(AdapterTopology, FailedFetchIsTriedAgain)
{
    MfiRig rig;
    answerPhys(rig);
    // The failure applies to one request, after which the answer set up above is used. The failed
    // table must not be kept, so the second call fetches again; the count stays 9 until a fetch
    // succeeds.
    rig.failDcmd(0x07010000, 0x2D);
    AdapterDataMfi adapter(rig.controller(), nullptr);
    uint32_t count = 9;
    EXPECT_EQ(adapter.getPhyCount(&count), 0x2D);
    EXPECT_EQ(count, 9u);
    ASSERT_EQ(adapter.getPhyCount(&count), 0);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(rig.count(0x07010000), 2u);
}

TEST(AdapterTopology, PhyFields)
{
    MfiRig rig;
    answerPhys(rig);
    AdapterDataMfi adapter(rig.controller(), nullptr);
    uint32_t port = 0, valid = 0, speed = 0;
    uint8_t connector = 0, disabled = 0;
    uint64_t address = 0;
    ASSERT_EQ(adapter.getSASPortNumber(0, &port), 0);
    ASSERT_EQ(adapter.getSASPortNumberValid(0, &valid), 0);
    ASSERT_EQ(adapter.getLinkSpeed(0, &speed), 0);
    ASSERT_EQ(adapter.getConnectorIndex(0, &connector), 0);
    ASSERT_EQ(adapter.getSASAddress(0, &address), 0);
    EXPECT_EQ(port, 5u);
    EXPECT_EQ(valid, 1u);
    EXPECT_EQ(speed, 8u);
    EXPECT_EQ(connector, 1);
    EXPECT_EQ(address, 0x5000C50000000011ull);
    ASSERT_EQ(adapter.isPhyDisable(1, &disabled), 0);
    // PHY 1 carries connector index 0xFF and an empty info word. It reports as disabled, and its
    // index is still handed out unchanged.
    EXPECT_EQ(disabled, 1);
    ASSERT_EQ(adapter.getConnectorIndex(1, &connector), 0);
    EXPECT_EQ(connector, 0xFF);
    ASSERT_EQ(adapter.getSASPortNumber(2, &port), 0);
    ASSERT_EQ(adapter.getSASPortNumberValid(2, &valid), 0);
    EXPECT_EQ(port, 63u);
    EXPECT_EQ(valid, 0u);
    uint8_t entry[16] = {};
    ASSERT_EQ(adapter.getPhyConnection(entry, 0), 0);
    // The entry is the raw 16 bytes of the table, with the connector index at offset 11.
    EXPECT_EQ(entry[11], 1);
    // PHYs the table does not describe are refused.
    port = 77;
    // The table describes three PHYs, so 3 is the first index beyond the count, while 24 lies
    // beyond the table itself. Both leave the port untouched.
    EXPECT_EQ(adapter.getSASPortNumber(3, &port), -1);
    EXPECT_EQ(adapter.getSASPortNumber(24, &port), -1);
    EXPECT_EQ(port, 77u);
    EXPECT_EQ(rig.count(0x07010000), 1u);
}

TEST(AdapterTopology, LanesAreReadOnEveryCall)
{
    MfiRig rig;
    rig.onDcmd(0x0C010000, [](const DcmdCall& r, uint8_t* buffer) {
        EXPECT_EQ(r.length, 392u);
        ZR_PCIE_LANE_CONNECTIONS t{};
        t.count = 2;
        t.lanes[1].connectorIndex = 4;
        t.lanes[1].link = 0x85;
        std::memcpy(buffer, &t, sizeof t);
        return 0u;
    });
    AdapterDataMfi adapter(rig.controller(), nullptr);
    uint8_t entry[16];
    std::memset(entry, 0xEE, sizeof entry);
    ASSERT_EQ(adapter.getLaneConnectionInfo(entry, 1), 0);
    EXPECT_EQ(entry[11], 4);
    EXPECT_EQ(entry[13], 0x85);
    std::memset(entry, 0xEE, sizeof entry);
    // A lane past the count is not an error, unlike a PHY: the call returns 0 and writes nothing.
    // A caller can only tell by presetting the entry, as the 0xEE fill does.
    ASSERT_EQ(adapter.getLaneConnectionInfo(entry, 2), 0);
    EXPECT_EQ(entry[0], 0xEE);
    EXPECT_EQ(rig.count(0x0C010000), 2u);
}

// Counts the firmware reports beyond the 24 entries of a table reach no
// further than the table.
TEST(AdapterTopology, CountsBeyondTheTableStopAtItsLastEntry)
{
    MfiRig rig;
    rig.onDcmd(0x07010000, [](const DcmdCall&, uint8_t* buffer) {
        ZR_SAS_PHY_CONNECTIONS t{};
        t.count = 40;
        t.phys[23].connectorIndex = 3;
        std::memcpy(buffer, &t, sizeof t);
        return 0u;
    });
    rig.onDcmd(0x0C010000, [](const DcmdCall&, uint8_t* buffer) {
        ZR_PCIE_LANE_CONNECTIONS t{};
        t.count = 200;
        t.lanes[23].connectorIndex = 6;
        std::memcpy(buffer, &t, sizeof t);
        return 0u;
    });
    AdapterDataMfi adapter(rig.controller(), nullptr);
    uint32_t count = 0;
    ASSERT_EQ(adapter.getPhyCount(&count), 0);
    // The count is passed on as reported, 40, and not cut to 24. A caller looping up to it gets -1
    // for the PHYs 24 to 39.
    EXPECT_EQ(count, 40u);
    uint8_t connector = 0;
    ASSERT_EQ(adapter.getConnectorIndex(23, &connector), 0);
    EXPECT_EQ(connector, 3);
    connector = 0x77;
    EXPECT_EQ(adapter.getConnectorIndex(24, &connector), -1);
    EXPECT_EQ(adapter.getConnectorIndex(39, &connector), -1);
    EXPECT_EQ(connector, 0x77);
    uint8_t entry[16];
    std::memset(entry, 0xEE, sizeof entry);
    EXPECT_EQ(adapter.getPhyConnection(entry, 24), -1);
    EXPECT_EQ(entry[11], 0xEE);

    ASSERT_EQ(adapter.getLaneConnectionInfo(entry, 23), 0);
    EXPECT_EQ(entry[11], 6);
    std::memset(entry, 0xEE, sizeof entry);
    // Lanes 24 and 199 are within the reported 200 but outside the table; the call succeeds and
    // leaves the entry as it was.
    ASSERT_EQ(adapter.getLaneConnectionInfo(entry, 24), 0);
    ASSERT_EQ(adapter.getLaneConnectionInfo(entry, 199), 0);
    EXPECT_EQ(entry[0], 0xEE);
    EXPECT_EQ(entry[11], 0xEE);
}

TEST(AdapterTopology, CapabilityBitsAndTheAutoConfigurationBehaviour)
{
    MfiRig rig;
    rig.flag(zr_ctrl_info::moreThan8Phys);
    rig.flag(zr_ctrl_info::multipath);
    rig.flag(zr_ctrl_info::nvmeWidths);
    rig.onDcmd(0x04070100, [](const DcmdCall& r, uint8_t* buffer) {
        EXPECT_EQ(r.length, 16u);
        EXPECT_EQ(r.mboxWord(0), 0u);
        // The behaviour is the single byte at offset 6. The 1 next to it would turn the result
        // into 0x0105 if more than that byte were read.
        buffer[6] = 5;
        buffer[7] = 1;
        return 0u;
    });
    AdapterDataMfi adapter(rig.controller(), nullptr);
    // The presets are the opposite of what is expected, so each value checked below must have been
    // written by its call.
    uint8_t over8 = 0, over16 = 7, partner = 0, behaviour = 0;
    ASSERT_EQ(adapter.moreThan8Phys(&over8), 0);
    ASSERT_EQ(adapter.moreThan16Phys(&over16), 0);
    ASSERT_EQ(adapter.isEnclPartnerDevIdSupported(&partner), 0);
    EXPECT_EQ(over8, 1);
    EXPECT_EQ(over16, 0);
    EXPECT_EQ(partner, 1);
    EXPECT_TRUE(adapter.isNvmeWidthsSupported());
    ASSERT_EQ(adapter.getAutoPDCache(&behaviour), 0);
    EXPECT_EQ(behaviour, 5);
    // The four capability queries share one read of the controller information.
    EXPECT_EQ(rig.count(0x01010000), 1u);

    // This query is sent on each call, so a failure after a success is reported and not hidden by
    // the earlier value.
    rig.failDcmd(0x04070100, 0x2D);
    behaviour = 9;
    EXPECT_EQ(adapter.getAutoPDCache(&behaviour), 0x2D);
    EXPECT_EQ(behaviour, 9);

    MfiRig failing;
    failing.failDcmd(0x01010000, 0x2D, 5);
    AdapterDataMfi other(failing.controller(), nullptr);
    // When the information cannot be read, the bool query answers false, as if the capability were
    // absent, while the query with an output parameter returns the status.
    EXPECT_FALSE(other.isNvmeWidthsSupported());
    EXPECT_EQ(other.moreThan8Phys(&over8), 0x2D);
}

}  // namespace
