// The drive show command of HBAs: the drive table of the selected drives
// with its legend, or with show all each drive's detailed report; every
// drive shown also gets a "Detailed Status" row.
#pragma once

#include <cstdint>

#include "cli/NXCliRootCp.h"

class ITShwDrvCp : public NXCliRootCp {
public:
    ITShwDrvCp();
    ~ITShwDrvCp() override = default;

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;

    // The 8-bit status a failing code leaves: its low byte, or 255 when that
    // byte is 0, so that no failure reads as success.
    static uint8_t statusByte(int code);
};
