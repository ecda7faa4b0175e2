// The terminal log processor: prints the firmware's terminal (TTY) log,
// shows and sets whether the battery keeps its history, and deletes it.
#pragma once

#include "cli/NXCliRootCp.h"

class TrmLgCP : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~TrmLgCP() override = default;
};
