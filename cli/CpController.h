// The command-side view of one controller for one command: joins the
// discovered controller with the command aimed at it, checks a RAID
// controller before each run, and runs the command's root processor.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CBFunctor.h"
#include "transport/ControllerTypes.h"

class CmdObject;
class CommandProcessor;
class Controller;

class CpController {
public:
    // Takes ownership of cmd, which the destructor deletes. The controller is only borrowed, and
    // is null for a command that runs without one.
    CpController(Controller* controller, CmdObject* cmd);
    virtual int getKind() { return CTRL_TYPE_CONTROLLER; }
    // May be called again for further passes. Gives the check's code if that is not 0, -9 if no
    // processor exists for the command, otherwise the processor's result.
    virtual int execute();
    virtual Controller* getController() { return controller; }
    virtual ~CpController();

    // A copy would delete the same command and processor a second time.
    CpController(const CpController&) = delete;
    CpController& operator=(const CpController&) = delete;

    // Also true while there is no processor, as before the first execute() or when its check
    // failed.
    bool isComplete();
    CmdObject* getCommand() const { return command; }
    // The controller information the check before the command read; empty
    // when it did not run.
    const std::vector<uint8_t>& checkedCtrlInfo() const { return ctrlInfo; }

protected:
    // The check of a RAID controller before the command runs; 0 to go on.
    virtual int checkRaidController();

private:
    Controller* controller;
    CmdObject* command;
    // Created by the first execute() that passes the check, deleted with this object.
    CommandProcessor* rootProcessor = nullptr;
    std::vector<uint8_t> ctrlInfo;
};

// The virtual base, here and in the sibling branches, gives ZorOriHwrCpController one CpController
// instead of three, and so a single command to delete.
class OemCpController : public virtual CpController {
public:
    using CpController::CpController;
    int getKind() override { return CTRL_TYPE_OEM; }
};

class ProtocolCpController : public virtual CpController {
public:
    using CpController::CpController;
    int getKind() override { return CTRL_TYPE_PROTOCOL; }
};

class KyrCpController : public OemCpController {
public:
    // The most derived class constructs a virtual base, so each class further down has to name
    // CpController(c, cmd) itself; the arguments OemCpController would pass on to it are then
    // ignored.
    KyrCpController(Controller* c, CmdObject* cmd) : CpController(c, cmd), OemCpController(c, cmd) {}
    int getKind() override { return CTRL_TYPE_KYR; }
};

class SasCpController : public ProtocolCpController {
public:
    SasCpController(Controller* c, CmdObject* cmd) : CpController(c, cmd), ProtocolCpController(c, cmd) {}
    int getKind() override { return CTRL_TYPE_SAS; }
};

class RAIDCpController : public virtual CpController {
public:
    using CpController::CpController;
    int getKind() override { return CTRL_TYPE_RAID_BASE; }
};

class HwrCpController : public RAIDCpController {
public:
    HwrCpController(Controller* c, CmdObject* cmd) : CpController(c, cmd), RAIDCpController(c, cmd) {}
    int getKind() override { return CTRL_TYPE_HWR; }
};

// RAID controllers reached through the RAID controller-access library.
class ZorOriHwrCpController : public KyrCpController, public SasCpController, public HwrCpController {
public:
    // The slot this class takes in the factory; it must stay below kSlots, or the registration is
    // ignored.
    static constexpr int kControllerType = CTRL_TYPE_ZR_HWR;
    ZorOriHwrCpController(Controller* c, CmdObject* cmd)
        : CpController(c, cmd), KyrCpController(c, cmd), SasCpController(c, cmd), HwrCpController(c, cmd)
    {
    }
    // Needed for the class to compile: its three branches each override getKind(), and one final
    // version must win.
    int getKind() override { return CTRL_TYPE_ZR_HWR; }
    static CpController* create(Controller* c, CmdObject* cmd) { return new ZorOriHwrCpController(c, cmd); }
};

// HBAs with IT firmware.
class ITCpController : public KyrCpController {
public:
    static constexpr int kControllerType = CTRL_TYPE_HL_IT;
    ITCpController(Controller* c, CmdObject* cmd) : CpController(c, cmd), KyrCpController(c, cmd) {}
    int getKind() override { return CTRL_TYPE_HL_IT; }
    static CpController* create(Controller* c, CmdObject* cmd) { return new ITCpController(c, cmd); }
};

using CpControllerCreator = CBFunctor2wRet<Controller*, CmdObject*, CpController*>;

class CpControllerFactory {
public:
    static constexpr int kSlots = 32;
    static CpControllerFactory* getInstance();
    virtual void registerCreator(int controllerType, const CpControllerCreator& creator);
    virtual CpController* create(Controller* controller, CmdObject* cmd);
    virtual ~CpControllerFactory() = default;

private:
    CpControllerCreator creators[kSlots];
};

// T must offer kControllerType and a static create(Controller*, CmdObject*). Constructing an
// instance registers T; destroying it does not undo that.
template <typename T>
class CpControllerRegistration {
public:
    CpControllerRegistration()
    {
        CpControllerFactory::getInstance()->registerCreator(T::kControllerType,
                                                            CpControllerCreator(&T::create));
    }
    virtual ~CpControllerRegistration() = default;
};

// Must run before the factory's first create(); later calls do nothing.
void registerCpControllers();

// Text helpers shared by processors.
unsigned long hexTextToNumber(const char* text);
// Writes into line, so it needs a modifiable, terminated string.
void cutAtHash(char* line);
void printText(const char* text);
