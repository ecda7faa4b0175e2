// Starts operations on the selected drives of a RAID controller: rebuild,
// initialisation (a clear, or for an EPD a full initialisation of its
// virtual drive), locate, copyback onto a target drive, spin down and spin
// up. Each drive passes a check stage (its allowed operations), then an
// action stage that sends the request, and gets one row.
#pragma once

#include "commands/raid/drive/DriveOpLoop.h"

class StartDrvOps : public DriveOpLoop {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~StartDrvOps() override = default;

    // The command's operation, by the first option present in this order.
    enum class Operation { Rebuild, Init, Locate, Copyback, SecureErase, Erase, Sanitize, SpinDown, SpinUp, None };
    static Operation operationOf(KeyValueListHandle& options);

private:
    // Sets the operation name and valid; returns the code the row shows
    // when the action stage sends nothing.
    int check(Operation op, const LoopDrive& drive, uint8_t* valid);
    // After the action stage: the drive's row, the next drive (the row is
    // made), the end of the loop (the row is made), or the end of the
    // command (its block printed).
    enum class Next { Report, Skip, Stop, Ended };
    Next act(Operation op, const LoopDrive& drive, KeyValueListHandle& options, uint16_t driveCount, int* code);
};
