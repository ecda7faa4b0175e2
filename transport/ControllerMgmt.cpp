/*
 * Runs discovery in two steps: explore gathers ids from the listed back ends, then
 * createControllers turns each id into an object through the back end of its family. The back-end
 * list and the failure that ended discovery are shared by the whole process, so one failed explore
 * also settles the later ones. Back ends must be added before explore, or it finds nothing.
 */
#include "transport/ControllerMgmt.h"

#include "transport/ControllerId.h"
#include "transport/ControllerRegistration.h"
#include "transport/CtVendorDeviceId.h"
#include "transport/HlControllerMgmt.h"
#include "transport/HlItControllerMgmt.h"

namespace {
ArrayList<ControllerMgmt*>* backEnds = nullptr;
bool classesRegistered = false;
ExploreFailure endedBy;
}  // namespace

ControllerMgmt::ControllerMgmt()
{
    // The back ends derive from this class, so the constructor runs for each singleton; the flag
    // keeps the classes from entering the detect chains more than once.
    if (!classesRegistered) {
        registerControllerClasses();
        classesRegistered = true;
    }
}

// Whichever destructor runs first frees the accepted ids; the others find none.
ControllerMgmt::~ControllerMgmt() { freeVendorDeviceIdList(); }

ControllerMgmt* ControllerMgmt::getInstance(int)
{
    static ControllerMgmt instance;
    return &instance;
}

void ControllerMgmt::addBackEnd(ControllerMgmt* backEnd)
{
    if (!backEnds)
        backEnds = new ArrayList<ControllerMgmt*>(5);
    // Duplicates are not filtered: a back end added twice is asked twice.
    backEnds->add(backEnd);
}

ArrayList<ControllerMgmt*>* ControllerMgmt::getBackEnds() { return backEnds; }

ExploreFailure ControllerMgmt::exploreFailure() const { return {}; }

ExploreFailure ControllerMgmt::getExploreFailure() { return endedBy; }

void ControllerMgmt::forgetExploreFailureForTests() { endedBy = {}; }

ArrayList<ControllerId*>* ControllerMgmt::explore()
{
    if (endedBy)
        return nullptr;
    auto* ids = new ArrayList<ControllerId*>(4);
    ArrayList<uint16_t> emptyBackEnds(4);
    for (uint16_t i = 0; backEnds && i < backEnds->getCount(); ++i) {
        ControllerMgmt* backEnd = backEnds->get(i);
        ArrayList<ControllerId*>* found = backEnd->explore();
        // Asked right after explore, as it describes that last call, and before the null test, so
        // that a failed back end is not taken for an empty one and dropped.
        if (ExploreFailure failure = backEnd->exploreFailure()) {
            // Every id after this back end's would be numbered as if its
            // controllers were not there: none is listed, none asked for.
            endedBy = failure;
            deleteWithElements(found);
            deleteWithElements(ids);
            return nullptr;
        }
        if (!found) {
            // Only noted here, because removing it inside the loop would move the next back end
            // into position i and the loop would skip it.
            emptyBackEnds.add(i);
            continue;
        }
        for (uint16_t j = 0; j < found->getCount(); ++j)
            ids->add(found->get(j));
        // Only the list goes; its ids now belong to ids.
        delete found;
    }
    // Later positions first, so the earlier ones stay where they were.
    for (int i = emptyBackEnds.getCount() - 1; i >= 0; --i)
        backEnds->remove(emptyBackEnds.get(static_cast<uint16_t>(i)));
    if (ids->getCount() == 0) {
        delete ids;
        return nullptr;
    }
    return ids;
}

ArrayList<Controller*>* ControllerMgmt::createControllers(ArrayList<ControllerId*>* ids)
{
    if (!ids || ids->getCount() == 0)
        return nullptr;
    auto* controllers = new ArrayList<Controller*>(ids->getCount());
    for (uint16_t i = 0; i < ids->getCount(); ++i) {
        // An id without a controller is left out, so positions can differ: if the second of three
        // ids gives null, the third id's controller stands at position 1. The id itself stays in
        // ids.
        Controller* controller = createController(ids->get(i));
        if (controller)
            controllers->add(controller);
    }
    return controllers;
}

Controller* ControllerMgmt::createController(ControllerId* id)
{
    if (!id)
        return nullptr;
    uint32_t family = id->getFamily();
    // Both HBA families share one back end, and any other value goes to the HlMfiControllerMgmt
    // one. A back end has to override createController, or the call below would come back here
    // without end.
    ControllerMgmt* backEnd = family == CTRL_FAMILY_HOSTLINK_IT || family == CTRL_FAMILY_HOSTLINK_IT2
                                  ? static_cast<ControllerMgmt*>(HlItControllerMgmt::getInstance())
                                  : HlMfiControllerMgmt::getInstance(0);
    return backEnd->createController(id);
}
