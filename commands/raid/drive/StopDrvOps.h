// Stops an operation on the selected drives of a RAID controller: rebuild,
// initialisation, locate, copyback and erase; an EPD's initialisation and
// erase through its virtual drive. A drive whose operation does not run, or
// may not be stopped, gets a refusal row and nothing is sent for it.
#pragma once

#include "commands/raid/drive/DriveOpLoop.h"

class StopDrvOps : public DriveOpLoop {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~StopDrvOps() override = default;

    enum class Operation { Rebuild, Init, Locate, Copyback, Erase, None };
    static Operation operationOf(KeyValueListHandle& options);

private:
    // The refusal of a drive whose operation is not there to stop; empty
    // when it is.
    std::string notRunning(Operation op, const LoopDrive& drive);
    int stop(Operation op, const LoopDrive& drive);
};
