// The discovery back end of the controllers reached through the RAID
// controller-access library.
#pragma once

#include "transport/ControllerMgmt.h"

class HlControllerMgmt : public ControllerMgmt {
public:
    // The back end's singleton, the HlMfiControllerMgmt.
    static ControllerMgmt* getInstance();

    ArrayList<ControllerId*>* explore() override;
    Controller* createController(ControllerId* id) override;
    // The RAID explorer's: a library that loaded but could not list.
    ExploreFailure exploreFailure() const override;

protected:
    HlControllerMgmt() = default;
};

class HlMfiControllerMgmt : public HlControllerMgmt {
public:
    // Selector 0 gives the singleton, any other null.
    static HlMfiControllerMgmt* getInstance(int selector);

private:
    HlMfiControllerMgmt() = default;
};
