// /cx[/ex]/sx start locate on an HBA: one locate request per direct-access
// drive, a "Detailed Status" row for each.
#pragma once

#include <cstdint>

#include "cli/NXCliRootCp.h"

class ITDrlocateCp : public NXCliRootCp {
public:
    // What the start and stop commands send and print.
    struct Texts {
        const char* self;
        uint8_t command;
        const char* operation;
        const char* succeeded;
    };

    ~ITDrlocateCp() override = default;

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    // The library's status of one request, unchanged.
    int pdlocate(uint8_t kind, uint32_t ctrlId, uint16_t deviceId, uint8_t slot);

protected:
    int locateDrives(CpController* controller, CmdObject* cmd, const Texts& texts);
    int sendLocate(uint8_t kind, uint32_t ctrlId, uint16_t deviceId, const Texts& texts);
};
