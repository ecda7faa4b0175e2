// Makes the selected drives hot spares: global ones, or with DGs= spares
// dedicated to every array of the listed drive groups (numbered as every
// view numbers them), revertible unless nonrevertible is given and where
// the controller makes revertible spares, with enclosure affinity on
// request. Whether a drive fits is the firmware's to say; the command tests
// only the drive's allowed operations and that it is free.
#pragma once

#include "commands/raid/drive/DriveOpLoop.h"

class Array;

class AddHSPCp : public DriveOpLoop {
public:
    AddHSPCp();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~AddHSPCp() override = default;

    // The arrays of the DGs= groups in list order, in a new list the caller
    // deletes; null with the command's block printed when a group is not
    // there, or the list passes what a spare record holds. Returns 0 or the
    // printed status.
    int getDedicatedArrayList(CmdObject* cmd, ArrayList<Array*>** result);
};
