// Starts an operation on the selected virtual drives, EPDs or JBODs of a
// RAID controller: a fast or full initialisation, a consistency check, an
// erase with its type and patterns, or a migration to another RAID level
// with drives added or removed. A drive holding an operating system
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
    // Spins up the drives of the lists that need it: 0 when all that needed
    // it came up, the failing status, or -1.
    int SpinUpDrives(CpController* controller, ArrayList<ArrayList<PhysicalDevice*>*>* lists);
    // The level a migration asks for, after the enhanced RAID 1E rule;
    // false when the conversion is not possible.
    static bool migrationLevel(bool enhanced1e, uint8_t primary, uint8_t asked, uint32_t totalDrives,
                               uint8_t* level);

private:
    CpController* served = nullptr;
    // Set when a step ended the whole command, with what it returns.
    bool ended = false;
    int endStatus = 0;
    void startInit(VirtualDisk* vd, int number, KeyValueListHandle& options);
    void startCc(VirtualDisk* vd, int number, KeyValueListHandle& options);
    void startErase(VirtualDisk* vd, int number, KeyValueListHandle& options);
    // The migration of one drive; -1 or a status ends the whole command.
    int startMigrate(VirtualDisk* vd, int number, KeyValueListHandle& options);
    // The OS/FS refusal of a drive without force; true when it refused.
    bool refusedForOs(VirtualDisk* vd, int number, KeyValueListHandle& options);
};
