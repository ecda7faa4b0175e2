// /cx restart on an HBA: the library's controller reset, reported with the
// restart row.
#pragma once

#include <cstdint>

#include "cli/NXCliRootCp.h"

class ITRestartCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    // The library's code; a failure has printed the status block.
    int ResetController(CpController* controller, CmdObject* cmd, uint32_t ctrlId);
    static void addRestartRow(uint8_t controller, long value, json::Object& row);
};
