// Where drives sit: their enclosure's position, connector index, name and
// location, asked of the enclosure's own device; partners.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "MfiRig.h"
#include "records/mfi/ZrSasTopology.h"

namespace {

// Puts an enclosure and its drive on a simulated controller and asks both where they sit, so one
// set of answers must come from the enclosure's record whichever of the two is asked. The path
// flags choose which connector index counts, and that index then selects the name and location in
// the controller's connector list. Further cases take away the enumeration capability, the
// enclosure or the active path, or make enclosures contain each other. Flags and records are set
// on the rig before the device is looked up, and the partner test releases the managers after
// changing a flag.
constexpr uint16_t kEnclosure = 252;
constexpr uint16_t kDrive = 1;

// Enclosure 252 at position 3 on connector 1 (its first path is passive),
// with drive 1 in slot 4; connectors "C0" and "C1".
void enclosureRig(MfiRig& rig, bool enumeration = true)
{
    if (enumeration)
        rig.flag(zr_ctrl_info::enclosureEnumeration);
    _ZR_PD_INFO& e = rig.drive(kEnclosure, kEnclosure);
    e.enclPosition = 3;
    e.pathCount = 2;
    // Bit 0 marks path 0 as passive, so path 1 supplies the connector: index 1, hence "C1" at
    // location 3 in the list below.
    e.pathFlags = 0x01;
    e.connectorIndex[0] = 0;
    e.connectorIndex[1] = 1;
    rig.drive(kDrive, kEnclosure, 4);
    rig.onDcmd(0x07030000, [](const DcmdCall&, uint8_t* buffer) {
        ZR_SAS_CONNECTORS c{};
        c.count = 2;
        std::strcpy(c.connectors[0].name, "C0");
        c.connectors[0].location = 2;
        std::strcpy(c.connectors[1].name, "C1");
        c.connectors[1].location = 3;
        std::memcpy(buffer, &c, sizeof c);
        return 0u;
    });
}

PhysicalDevice* pdOf(MfiRig& rig, uint16_t deviceId)
{
    return RaidManager::getInstance(rig.controller())->getPd(deviceId);
}

TEST(PdPlacement, DriveAndEnclosureAnswerFromTheEnclosuresRecord)
{
    MfiRig rig;
    enclosureRig(rig);
    for (uint16_t id : {kEnclosure, kDrive}) {
        SCOPED_TRACE(id);
        PhysicalDevice* pd = pdOf(rig, id);
        uint8_t position = 0;
        ASSERT_EQ(pd->getEnclosurePosition(&position, 0), 0);
        EXPECT_EQ(position, 3);
        // Starts at a value no path holds, so an index left unwritten would not pass for 1.
        uint8_t index = 9;
        ASSERT_EQ(pd->getEnclosureConnectorIndex(&index, 0), 0);
        EXPECT_EQ(index, 1);
        EXPECT_TRUE(pd->isPdInEnclosure());
        std::string* name = nullptr;
        ASSERT_EQ(pd->getEnclosureConnectorName(&name, 0), 0);
        EXPECT_EQ(*name, "C1");
        // The name comes back as a heap string that the caller owns, so it is deleted after every
        // successful query.
        delete name;
        uint8_t location = 0;
        ASSERT_EQ(pd->getEnclosureConnectorLocation(&location), 0);
        EXPECT_EQ(location, 3);
    }
    // One record per device.
    EXPECT_EQ(rig.count(0x02020000), 2u);
}

TEST(PdPlacement, WithoutEnclosureEnumerationNothingIsAnswered)
{
    MfiRig rig;
    enclosureRig(rig, false);
    PhysicalDevice* pd = pdOf(rig, kDrive);
    uint8_t position = 9;
    // The query fails with -1 and leaves the caller's 9 in place.
    EXPECT_EQ(pd->getEnclosurePosition(&position, 1), -1);
    EXPECT_EQ(position, 9);
    // What cannot be asked leaves the drive in its enclosure.
    EXPECT_TRUE(pd->isPdInEnclosure());
}

TEST(PdPlacement, DriveOutsideAnyEnclosure)
{
    MfiRig rig;
    enclosureRig(rig);
    rig.drive(5);
    PhysicalDevice* pd = pdOf(rig, 5);
    EXPECT_FALSE(pd->isPdInEnclosure());
    uint8_t position = 9;
    EXPECT_EQ(pd->getEnclosurePosition(&position, 0), -1);
    // With no enclosure to look up, the connector list is not requested.
    EXPECT_EQ(rig.count(0x07030000), 0u);
}

TEST(PdPlacement, EnclosureWithoutAConnector)
{
    struct Case {
        bool multipath;
        uint8_t driveConnector[2];
        const char* name;
    };
    // The drive's own connector index matters only on a multipath controller: {1, 1} without
    // multipath still gives "C0", while {0xFF, 1} with it skips the 0xFF and gives "C1". With both
    // at 0xFF the name falls back to "C0".
    for (const Case& k :
         {Case{false, {1, 1}, "C0"}, Case{true, {0xFF, 1}, "C1"}, Case{true, {0xFF, 0xFF}, "C0"}}) {
        MfiRig rig;
        enclosureRig(rig);
        if (k.multipath)
            rig.flag(zr_ctrl_info::multipath);
        // Both paths passive: no path names a connector.
        rig.drives[kEnclosure].pathFlags = 0x03;
        std::memcpy(rig.drives[kDrive].connectorIndex, k.driveConnector, 2);
        PhysicalDevice* pd = pdOf(rig, kDrive);
        uint8_t index = 7;
        ASSERT_EQ(pd->getEnclosureConnectorIndex(&index, 1), 0);
        // The call reports success without writing the output, so a caller has to preset the index
        // to recognise this case.
        EXPECT_EQ(index, 7);
        // Connector 255 is beyond any count.
        EXPECT_FALSE(pd->isPdInEnclosure());
        std::string* name = nullptr;
        ASSERT_EQ(pd->getEnclosureConnectorName(&name, 1), 0);
        EXPECT_EQ(*name, k.name);
        delete name;
    }
}

TEST(PdPlacement, EnclosuresThatNameEachOtherEndTheQuery)
{
    MfiRig rig;
    rig.flag(zr_ctrl_info::enclosureEnumeration);
    // Drive 30 sits in 31 and 31 in 30, so following enclosures upwards has no end; both queries
    // must return -1 instead of looping.
    rig.drive(30, 31);
    rig.drive(31, 30);
    PhysicalDevice* pd = pdOf(rig, 30);
    uint8_t position = 0;
    EXPECT_EQ(pd->getEnclosurePosition(&position, 1), -1);
    uint8_t index = 0;
    EXPECT_EQ(pd->getEnclosureConnectorIndex(&index, 1), -1);
}

TEST(PdPlacement, Partners)
{
    MfiRig rig;
    enclosureRig(rig);
    rig.drives[kEnclosure].enclPartnerDevId = 253;
    rig.drives[kDrive].copyBackPartnerId = kEnclosure;
    PhysicalDevice* enclosure = pdOf(rig, kEnclosure);
    uint16_t partner = 0;
    EXPECT_EQ(enclosure->getEnclPartnerDevId(&partner), -1);
    rig.flag(zr_ctrl_info::multipath);
    // The flag was set after the first manager had been created, so the managers are released and
    // the enclosure pointer is fetched again before the second query.
    RaidManager::releaseAll();
    enclosure = pdOf(rig, kEnclosure);
    ASSERT_EQ(enclosure->getEnclPartnerDevId(&partner), 0);
    EXPECT_EQ(partner, 253);

    PhysicalDevice* copyback = nullptr;
    ASSERT_EQ(pdOf(rig, kDrive)->getCpyBkPartnerPD(&copyback), 0);
    // Pointer equality shows that the partner is the manager's own object for that device, not a
    // second one.
    EXPECT_EQ(copyback, enclosure);
    EXPECT_EQ(enclosure->getCpyBkPartnerPD(&copyback), -1);
}

}  // namespace
