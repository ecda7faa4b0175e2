// The controller class tree, its registrations and the factory.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "transport/CddpData.h"
#include "transport/ControllerDetectMethodList.h"
#include "transport/ControllerFactory.h"
#include "transport/ControllerId.h"
#include "transport/ControllerMgmt.h"
#include "transport/ControllerRegistration.h"
#include "transport/CorError.h"
#include "transport/CtVendorDeviceId.h"
#include "transport/HlItController.h"
#include "transport/HlItControllerMgmt.h"
#include "transport/ITSasHwrController.h"
#include "transport/ZorOriHwrController.h"

namespace {

// Runs the controller factory, the type lists, the detect methods and the id objects against what
// registration puts into process-wide state. The fixture keeps a copy of the started factory and
// writes it back after its tests, so a test may register the classes again without changing what
// the next one meets. The two helpers turn type lists into vectors and code lists into type lists,
// so that order and repeats are compared as well as content.
std::vector<uint16_t> typesOf(Controller* c)
{
    std::vector<uint16_t> types;
    for (uint16_t i = 0; i < c->getTypeList()->getCount(); ++i)
        types.push_back(c->getTypeList()->get(i));
    return types;
}

std::unique_ptr<ControllerTypeList> listOf(std::initializer_list<uint16_t> codes)
{
    // Room for 32 codes; a code added to a full list is dropped without an error, as
    // TypeListBounds shows.
    auto list = std::make_unique<ControllerTypeList>(32);
    for (uint16_t code : codes)
        list->add(code);
    return list;
}

// The program registers the controller classes once at start-up, before the
// HBA back end puts the plainer class into the HBA slot; a test that
// registers them again gives the started factory back.
class ControllerKinds : public testing::Test {
protected:
    // getInstance returns a reference, so this assignment replaces the contents of the one factory
    // and leaves the object in place.
    void TearDown() override { ControllerFactory::getInstance() = factory; }

    static ControllerFactory startedFactory()
    {
        // Both managements are obtained before the factory is copied, so that whatever creating
        // them does to the factory is part of the copy.
        ControllerMgmt::getInstance();
        HlItControllerMgmt::getInstance();
        return ControllerFactory::getInstance();
    }

    // Initialised when the fixture is built, which is before the test body can register anything.
    ControllerFactory factory = startedFactory();
};

TEST_F(ControllerKinds, FactoryAfterStartUp)
{
    ControllerMgmt::getInstance();
    registerControllerMgmts();
    HlCtrlId id(0, CTRL_INDEX_UNASSIGNED);
    Controller* hba = ControllerFactory::getInstance().create(15, &id);
    ASSERT_NE(hba, nullptr);
    EXPECT_EQ(hba->getType(), 15);
    EXPECT_EQ(hba->getDescription(), "HostLink IT Controller");
    // A type list runs from the base class to the most derived one, so the created type stands
    // last. The three codes here mark the plainer HBA class.
    EXPECT_EQ(typesOf(hba), (std::vector<uint16_t>{0, 1, 15}));
    hba->release();

    Controller* raid = ControllerFactory::getInstance().create(7, &id);
    ASSERT_NE(raid, nullptr);
    EXPECT_EQ(raid->getType(), 7);
    EXPECT_EQ(raid->getDescription(), "KYR Sas Controller");
    EXPECT_EQ(raid->getVendorName(), "KYR");
    EXPECT_EQ(raid->getIndexBase(), 0);
    EXPECT_EQ(typesOf(raid), (std::vector<uint16_t>{0, 1, 4, 2, 5, 10, 11, 7}));
    raid->release();
    // The id belongs to discovery and outlives the controller.
    EXPECT_EQ(id.getCtrlId(), 0u);

    // Codes 4 and 1 stand in the RAID controller's type list but cannot be created by themselves.
    // They get null, as the unregistered 40 does.
    EXPECT_EQ(ControllerFactory::getInstance().create(4, &id), nullptr);
    EXPECT_EQ(ControllerFactory::getInstance().create(1, &id), nullptr);
    EXPECT_EQ(ControllerFactory::getInstance().create(40, &id), nullptr);
}

TEST_F(ControllerKinds, ClassRegistrationAloneCreatesTheHardwareHbaClass)
{
    registerControllerClasses();
    HlItCtrlId id(0, 0, 0, 0, 0, HBA_STATE_USABLE, CTRL_INDEX_UNASSIGNED);
    Controller* hba = ControllerFactory::getInstance().create(15, &id);
    ASSERT_NE(hba, nullptr);
    EXPECT_EQ(hba->getDescription(), "Qm Sas Controller");
    // Without the HBA back end's replacement, slot 15 makes the longer class chain. Code 15
    // appears twice because the list keeps duplicates.
    EXPECT_EQ(typesOf(hba), (std::vector<uint16_t>{0, 1, 15, 2, 5, 10, 11, 15}));
    hba->release();
}

TEST_F(ControllerKinds, DetectIgnoresThePciIds)
{
    registerControllerClasses();
    CddpData any(0xFFFF, 0x1234, 0xABCD, 0x0000);
    EXPECT_EQ(Controller::detect(&any), 7);
    EXPECT_EQ(HlItController::detect(&any), 15);
}

TEST_F(ControllerKinds, MatchTypeWalksOwnCodesFromTheMostDerived)
{
    HlCtrlId id(0, CTRL_INDEX_UNASSIGNED);
    ZorOriHwrController raid(&id);
    struct Case {
        std::initializer_list<uint16_t> list;
        uint16_t expected;
    };
    // The controller's own order decides, not the order asked. Its codes are 0, 1, 4, 2, 5, 10,
    // 11, 7, so walking back from the end meets 7 before 4 in the first case and 2 before 4 in the
    // last. 255 means that no code matched.
    for (const Case& c : {Case{{4, 7}, 7}, Case{{1}, 1}, Case{{3}, 255}, Case{{2, 4}, 2}}) {
        EXPECT_EQ(raid.matchType(listOf(c.list).get()), c.expected);
    }
    HlItController hba(&id);
    EXPECT_EQ(hba.matchType(listOf({15}).get()), 0);
}

TEST_F(ControllerKinds, AcceptedIdsOfTheRegistrations)
{
    // The ids of one registration, whatever registered before.
    freeVendorDeviceIdList();
    registerControllerClasses();
    ArrayList<CtVendorDeviceId*>* ids = getVendorDeviceIdList();
    ASSERT_NE(ids, nullptr);
    ASSERT_EQ(ids->getCount(), 17);
    EXPECT_EQ(ids->get(0)->getVendorId(), 0xBA7Au);
    EXPECT_EQ(ids->get(0)->getDeviceId(), 0x0015u);
    EXPECT_EQ(ids->get(14)->getDeviceId(), 0x002Bu);
    EXPECT_EQ(ids->get(15)->getDeviceId(), 0x005Du);
    EXPECT_EQ(ids->get(16)->getDeviceId(), 0x005Fu);
    freeVendorDeviceIdList();
    // After the list is freed the getter answers null, not an empty list, so callers have to check
    // the pointer.
    EXPECT_EQ(getVendorDeviceIdList(), nullptr);
}

uint16_t claims9(CddpData*) { return 9; }
uint16_t declines(CddpData*) { return CTRL_TYPE_NONE; }

TEST_F(ControllerKinds, DetectListTakesTheFirstClaimAndDropsThe33rdMethod)
{
    ControllerDetectMethodList list;
    EXPECT_EQ(list.detect(nullptr), CTRL_TYPE_NONE);
    // Fills all 32 places with methods that decline. The claiming method added next is the 33rd
    // and is dropped, so detect still finds no type.
    for (int i = 0; i < 32; ++i)
        list.add(DetectMethod(&declines));
    list.add(DetectMethod(&claims9));
    EXPECT_EQ(list.getCount(), 32);
    EXPECT_EQ(list.detect(nullptr), CTRL_TYPE_NONE);

    ControllerDetectMethodList second;
    second.add(DetectMethod(&declines));
    second.add(DetectMethod(&claims9));
    EXPECT_EQ(second.detect(nullptr), 9);
}

TEST_F(ControllerKinds, TypeListBounds)
{
    ControllerTypeList list(32);
    // Adds 0 to 32, one value more than fits: 31 is the last one kept. Reading at or past the
    // count gives 255, both for the full list and for index 3 of a list of three.
    for (uint16_t i = 0; i < 33; ++i)
        list.add(i);
    EXPECT_EQ(list.getCount(), 32);
    EXPECT_EQ(list.get(31), 31);
    EXPECT_EQ(list.get(32), 255);
    EXPECT_EQ(listOf({0, 1, 15})->get(3), 255);
}

TEST_F(ControllerKinds, Ids)
{
    HlCtrlId id(0x12, CTRL_INDEX_UNASSIGNED);
    EXPECT_EQ(id.getIndex(), 255);
    EXPECT_EQ(id.getFamily(), 0u);
    EXPECT_EQ(id.getCtrlId(), 0x12u);
    id.setFamily(15);
    EXPECT_EQ(id.getFamily(), 15u);
    // The arguments are the controller id, bus, device, function, domain, adapter state and index,
    // in that order.
    HlItCtrlId it(3, 0x40, 2, 1, 0x1234, 0x8135, 7);
    EXPECT_EQ(it.getBus(), 0x40u);
    EXPECT_EQ(it.getDomain(), 0x1234);
    EXPECT_EQ(it.getAdapterState(), 0x8135u);
    EXPECT_EQ(it.getIndex(), 7);
}

TEST_F(ControllerKinds, LastErrorIsClearedOnRead)
{
    // Reading takes the error away: the first read returns 5 and the second 0, so a caller that
    // needs the value twice must keep it.
    CorError::setLastError(5);
    EXPECT_EQ(CorError::getLastError(), 5);
    EXPECT_EQ(CorError::getLastError(), 0);
}

}  // namespace
