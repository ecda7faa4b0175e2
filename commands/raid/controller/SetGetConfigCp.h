// Saves the controller's configuration into a file and loads such a file
// back; the file itself is the RAID manager's.
#pragma once

#include <string>

#include "cli/NXCliRootCp.h"

class KeyValueListHandle;

class SetGetConfigCp : public NXCliRootCp {
public:
    SetGetConfigCp();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~SetGetConfigCp() override = default;

private:
    int saveCFG(CpController* controller, KeyValueListHandle& options, std::string& text);
    int restoreCFG(CpController* controller, KeyValueListHandle& options, std::string& text);
};
