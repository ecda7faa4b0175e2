// Starts an operation on the selected virtual drives, EPDs or JBODs of a
// RAID controller: a fast or full initialisation, a consistency check, or
// an erase with its type and patterns. A drive holding an operating system
// or a file system is initialised or erased only with force.
#pragma once

#include <string>

#include "commands/raid/vd/VdOpFrame.h"

class StartVdOpCp : public VdOpFrame {
public:
    StartVdOpCp();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~StartVdOpCp() override = default;

    // An erase pattern's byte, from its binary digits in order. Empty when
    // the text is good; else the refusal.
    static std::string foldPattern(const std::string& text, char which, uint8_t* pattern);

private:
    void startInit(VirtualDisk* vd, int number, KeyValueListHandle& options);
    void startCc(VirtualDisk* vd, int number, KeyValueListHandle& options);
    void startErase(VirtualDisk* vd, int number, KeyValueListHandle& options);
    // The OS/FS refusal of a drive without force; true when it refused.
    bool refusedForOs(VirtualDisk* vd, int number, KeyValueListHandle& options);
};
