// The discovery facade: asks each management back end for its controller ids
// and creates the controller object for each id through the back end of its
// family. Also the base of the back ends.
#pragma once

#include "base/ArrayList.h"
#include "transport/ExploreFailure.h"

class Controller;
class ControllerId;

class ControllerMgmt {
public:
    // The argument is ignored.
    static ControllerMgmt* getInstance(int selector = 0);

    // A new list of every back end's ids in back-end order, or null when none
    // found any; a back end that found nothing is not asked again. A back
    // end's failure ends discovery: null, and no later back end is asked.
    virtual ArrayList<ControllerId*>* explore();
    // A new list of the controllers made for the ids (may be empty); null for
    // an empty id list.
    virtual ArrayList<Controller*>* createControllers(ArrayList<ControllerId*>* ids);
    virtual Controller* createController(ControllerId* id);
    virtual ~ControllerMgmt();
    // Why this back end's last explore must end discovery; none by default.
    virtual ExploreFailure exploreFailure() const;

    ControllerMgmt(const ControllerMgmt&) = delete;
    ControllerMgmt& operator=(const ControllerMgmt&) = delete;

    // Appends a back end (a singleton, not owned) to the list explore asks.
    static void addBackEnd(ControllerMgmt* backEnd);
    // The back ends still listed; null before the first addition.
    static ArrayList<ControllerMgmt*>* getBackEnds();
    // The failure that ended discovery, kept for the rest of the run: explore
    // answers null from then on without asking any back end.
    static ExploreFailure getExploreFailure();
    // Tests only: forgets that failure.
    static void forgetExploreFailureForTests();

protected:
    ControllerMgmt();
};
