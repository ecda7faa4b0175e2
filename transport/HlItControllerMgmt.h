// The discovery back end of the HBAs reached through the HBA library.
#pragma once

#include "transport/ControllerMgmt.h"

class HlItControllerMgmt : public ControllerMgmt {
public:
    static HlItControllerMgmt* getInstance();

    ArrayList<ControllerId*>* explore() override;
    Controller* createController(ControllerId* id) override;

private:
    HlItControllerMgmt();
};
