// /cx[/ex]/sx stop locate on an HBA: the start command's walk with the stop
// request.
#pragma once

#include "commands/hba/drive/ITDrlocateCp.h"

class ITStopDrCp : public ITDrlocateCp {
public:
    ~ITStopDrCp() override = default;

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    int pdlocate(uint8_t kind, uint32_t ctrlId, uint16_t deviceId, uint8_t slot);
};
