// Checks on virtual drives that the host may be using, asked before the
// configuration changes them.
#pragma once

#include <cstdint>

class Controller;

// Change kinds.
constexpr int EXPLD_CHANGE_COMMIT = 0;
constexpr int EXPLD_CHANGE_DELETE_VD = 1;
constexpr int EXPLD_CHANGE_CLEAR = 3;

class ExpLd {
public:
    virtual ~ExpLd() = default;
    // Non-zero refuses the change.
    virtual int checkConfigChange(Controller* controller, uint16_t targetId, int changeKind) = 0;
    virtual int getVdOsDriveName(uint8_t targetId, char* name, Controller* controller) = 0;
    virtual int getPdOsDriveName(uint16_t deviceId, char* name, Controller* controller) = 0;
    virtual int checkReserved() = 0;
};

// This host exposes no virtual drive of its own: every check passes and no
// name is known.
class HlExpLd : public ExpLd {
public:
    // The controller number is ignored.
    static ExpLd* getInstance(uint8_t controllerNumber = 0);
    // A check of a test's own in place of this one (the refusals cannot be
    // reached otherwise); null puts this one back.
    static void replaceForTests(ExpLd* check);

    int checkConfigChange(Controller*, uint16_t, int) override { return 0; }
    int getVdOsDriveName(uint8_t, char*, Controller*) override { return 0; }
    int getPdOsDriveName(uint16_t, char*, Controller*) override { return 0; }
    int checkReserved() override { return 0; }
};
