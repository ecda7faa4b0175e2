// The energy pack's state, as terminology set 3 names the battery backup
// unit: one property row, served only while the controller is in mode 3.
#pragma once

#include <cstdint>

#include "cli/NXCliRootCp.h"

// The state text of a battery status word: the first condition set, in the
// order the firmware's bits rank them.
const char* energyPackState(uint32_t statusWord);

class ShwMcCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~ShwMcCp() override = default;
};
