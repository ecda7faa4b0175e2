// Runs a command's per-controller copies against their controllers: finds
// the controllers on first need, keeps those this build serves, numbers them,
// wraps each in a CpController, and closes the libraries at the end.
#pragma once

#include <cstdint>
#include <string>

#include "base/ArrayList.h"

class CmdObject;
class Controller;
class ControllerId;
class CpController;
class ParsedObject;

class CpControllerMgmt {
public:
    static CpControllerMgmt* getInstance();

    // Takes the command list and its commands.
    int execute(ArrayList<ParsedObject*>* commands);
    CpController* getController(CmdObject* cmd);
    ArrayList<CpController*>* getAllControllers(CmdObject* cmd);
    void printStatus(int status, const std::string& description, int controller);

    // A controller answered busy during discovery.
    static bool busy;

    // The RAID library loaded but failed to start or to list its
    // controllers. Then no controller is listed or numbered: the HBAs'
    // numbers follow the RAID controllers', so any number given would be a
    // guess that may name another controller.
    static bool discoveryFailed();
    // The status block's description of that failure.
    static std::string discoveryFailure();

private:
    CpControllerMgmt();
    void ensureControllerIds();
    // The OEM-code check: true to keep the controller. Sets noProvider when
    // an HBA has no data provider.
    bool checkEdition(Controller* controller, bool& noProvider);
    int cleanUp(ArrayList<CpController*>* pending);

    ArrayList<ControllerId*>* controllerIds = nullptr;
    ArrayList<Controller*>* controllers = nullptr;
};
