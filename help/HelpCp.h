// The help command: prints the banner and the rows of the help table that fit
// the typed help words, the detailed record when exactly one usage line fits,
// the general help, or the banner alone.
#pragma once

#include <cstdint>
#include <functional>

#include "base/LinkedList.h"
#include "cli/NXCliRootCp.h"
#include "help/HelpEntry.h"

// What the hide test reads of the program around it: the sub-token registry
// and the edition block. Tests give their own, and may give their own table.
struct HelpEnvironment {
    std::function<bool(uint16_t processorId)> processorRegistered;
    std::function<bool(uint8_t edition)> editionEnabled;
    std::function<bool()> oemBuild;
    // Null: the program's help table.
    const HelpEntry* table = nullptr;
    size_t tableRows = 0;

    static HelpEnvironment program();
};

class HelpCp : public NXCliRootCp {
public:
    HelpCp();
    explicit HelpCp(HelpEnvironment environment);
    ~HelpCp() override = default;

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    // 0, or -1 when the general help was printed.
    int process(CpController* controller, CmdObject* cmd) override;

    // The program's table, built on the first call of the process.
    const HelpEntry* buildHelpTable();
    static void destroyHelpTable();

    bool entryMatches(const LinkedList<unsigned int>& typed, const HelpEntry& row) const;
    bool isEntryHidden(const HelpEntry& row) const;
    // On exactly one visible match, asks for the detailed record instead.
    void preferDetailed(LinkedList<unsigned int>& typed) const;
    static bool hasDetailedTag(const LinkedList<unsigned int>& typed);

    size_t rowCount() const { return helpTableSize / sizeof(HelpEntry); }

    static const char* const kGeneralHelp;

private:
    void writeBanner() const;
    void bindGivenTable();

    const HelpEntry* helpTable = nullptr;
    // In bytes, as the table's size.
    uint64_t helpTableSize = 0;
    HelpEnvironment environment;
};
