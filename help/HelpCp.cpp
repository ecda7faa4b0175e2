#include "help/HelpCp.h"

#include <utility>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "cli/CpRegistry.h"
#include "cli/Edition.h"
#include "cli/ProcessorCatalogue.h"
#include "cli/StatusBlock.h"
#include "grammar/Tokens.h"
#include "help/HelpText.h"
#include "json/OutputSink.h"
#include "json/PrintDocument.h"

PROCESSOR_BINDING(HelpCp);

namespace {

constexpr const char* kProductTitle = "Storage Controller Administration";
constexpr const char* kRightsNotice = "    Copyright 2026, the arcadm authors.";
constexpr const char* kNotFound = "\nCould not find help for the given combination of commands\n\n";

bool containsCode(const LinkedList<unsigned int>& list, unsigned int code)
{
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == code)
            return true;
    return false;
}

}  // namespace

const char* const HelpCp::kGeneralHelp =
    "help - lists all the commands with their usage. E.g. %s help\n"
    "<command> help - gives details about a particular command. E.g. %s add help\n"
    "\n"
    "List of commands:\n"
    "\n"
    "Commands   Description\n"
    "-------------------------------------------------------------------\n"
    "add        Adds/creates a new element to controller like VD,Spare..etc\n"
    "delete     Deletes an element like VD,Spare\n"
    "show       Displays information about an element\n"
    "set        Set a particular value to a property \n"
    "get        Get a particular value to a property \n"
    "compare    Compares particular value to a property\n"
    "start      Start background operation\n"
    "stop       Stop background operation\n"
    "pause      Pause background operation\n"
    "resume     Resume background operation\n"
    "download   Downloads file to given device\n"
    "expand     expands size of given drive\n"
    "insert     inserts new drive for missing\n"
    "transform  downgrades the controller\n"
    "reset      resets the controller phy\n"
    "split      splits the logical drive mirror\n"
    "/cx        Controller specific commands\n"
    "/ex        Enclosure specific commands\n"
    "/sx        Slot/PD specific commands\n"
    "/vx        Virtual drive specific commands\n"
    "/dx        Disk group specific commands\n"
    "/fall      Foreign configuration specific commands\n"
    "/px        Phy specific commands\n"
    "/lnx       Lane specific commands\n"
    "/[bbu|dk]  Battery Backup Unit, Durakeep commands\n"
    "Other aliases : tierlyn, freespace, sysinfo\n"
    "\n"
    "Use a combination of commands to filter the output of help further.\n"
    "E.g. '%s cx show help' displays all the show operations on cx.\n"
    "Use verbose for detailed description E.g. '%s add  verbose help'\n"
    "Use 'page[=x]' as the last option in all the commands to set the page break.\n"
    "X=lines per page. E.g. '%s help page=10'\n"
    "Use J as the last option to print the command output in JSON format\n"
    "Command options must be entered in the same order as displayed in the help of \n"
    "the respective commands.\n"
    "Use 'nolog' option to disable debug logging. E.g. '%s show nolog'\n";

HelpEnvironment HelpEnvironment::program()
{
    HelpEnvironment env;
    env.processorRegistered = [](uint16_t id) { return !CpSubTokenRegistry::getInstance()->isEmpty(id); };
    env.editionEnabled = [](uint8_t edition) { return isEditionEnabled(edition); };
    env.oemBuild = [] { return secondaryEditionFlag(); };
    return env;
}

HelpCp::HelpCp() : HelpCp(HelpEnvironment::program()) {}

HelpCp::HelpCp(HelpEnvironment environment) : environment(std::move(environment)) { bindGivenTable(); }

void HelpCp::bindGivenTable()
{
    if (!environment.table)
        return;
    helpTable = environment.table;
    helpTableSize = environment.tableRows * sizeof(HelpEntry);
}

CommandProcessor* HelpCp::create(unsigned short) { return new HelpCp(); }

ArrayList<unsigned short>* HelpCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_HELP}); }

bool HelpCp::entryMatches(const LinkedList<unsigned int>& typed, const HelpEntry& row) const
{
    for (auto it = typed.begin(); it != typed.end(); ++it)
        if (*it != static_cast<unsigned>(cur::TOKEN_ASTERIX) && !containsCode(row.tokenIds, *it))
            return false;
    return true;
}

bool HelpCp::isEntryHidden(const HelpEntry& row) const
{
    if (row.processorId == 0)
        return false;
    if (!environment.processorRegistered(static_cast<uint16_t>(row.processorId)))
        return true;
    if (row.familyCode == 0)
        return false;
    bool defaultEdition = environment.editionEnabled(EDITION_DEFAULT);
    if (row.familyCode == 255 && defaultEdition)
        return environment.oemBuild();
    bool shown = environment.editionEnabled(static_cast<uint8_t>(row.familyCode)) &&
                 (!defaultEdition || environment.oemBuild());
    return !shown;
}

void HelpCp::preferDetailed(LinkedList<unsigned int>& typed) const
{
    size_t count = 0;
    for (size_t i = 0; i < rowCount() && count < 2; ++i)
        if (!isEntryHidden(helpTable[i]) && entryMatches(typed, helpTable[i]))
            ++count;
    if (count != 1)
        return;
    for (auto it = typed.begin(); it != typed.end(); ++it)
        if (*it == static_cast<unsigned>(cur::TOKEN_TAG_CMDSYTX)) {
            *it = cur::TOKEN_TAG_DETAILED;
            return;
        }
}

bool HelpCp::hasDetailedTag(const LinkedList<unsigned int>& typed)
{
    return containsCode(typed, cur::TOKEN_TAG_DETAILED);
}

void HelpCp::writeBanner() const
{
    json::Writer* writer = getOutputWriter();
    writer->printf("\n");
    writer->printf("      %s %s Ver %s\n", getProgramName(true), kProductTitle, kCliVersion);
    writer->printf("\n");
    writer->printf("%s\n", kRightsNotice);
    writer->printf("\n\n");
}

int HelpCp::process(CpController*, CmdObject* cmd)
{
    debugLog(3, "Entering HelpCp::process ");
    int result = 0;
    KeyValueListHandle options(cmd);
    LinkedList<unsigned int> typed;

    if (environment.table)
        bindGivenTable();
    else
        helpTable = buildHelpTable();

    int words = options.countKey(cur::TOKEN_HELP_TAG);
    for (int n = 0; n < words; ++n)
        typed.pushBack(keyValueToUInt(options.getKeyValue(cur::TOKEN_HELP_TAG, n)));
    preferDetailed(typed);
    bool detailed = hasDetailedTag(typed);

    // Help is text whatever output format the command asked for.
    setOutputFormat(kOutputText);
    json::Writer* writer = getOutputWriter();
    OutputSink::instance().controllerJsonText.clear();

    writeBanner();
    if (options.countKey(cur::TOKEN_HELP_HELP) > 0) {
        printHelpText(kGeneralHelp);
        result = -1;
    } else if (options.countKey(cur::TOKEN_CLIVERSION) == 0) {
        size_t printed = 0;
        for (size_t i = 0; i < rowCount(); ++i) {
            const HelpEntry& row = helpTable[i];
            if (isEntryHidden(row) || !entryMatches(typed, row))
                continue;
            ++printed;
            row.print();
            if (detailed)
                writer->printf("\n\n");
        }
        if (printed == 0) {
            writer->printf("%s", kNotFound);
            printHelpText(kGeneralHelp);
            result = -1;
        }
    }

    flushOutputBuffer();
    rootOutputDone = true;
    return result;
}
