// The program's help table: one static array of rows, built on first use
// from the row data and the embedded texts, destroyed at exit.
#include <cstdlib>
#include <mutex>
#include <new>

#include "help/HelpCp.h"
#include "help/HelpRows.h"
#include "help/HelpTexts.h"

namespace {

alignas(HelpEntry) unsigned char tableStorage[sizeof(HelpEntry) * kHelpRowCount];
std::once_flag tableBuilt;
size_t rowsBuilt = 0;

HelpEntry* tableRows() { return std::launder(reinterpret_cast<HelpEntry*>(tableStorage)); }

void buildRows()
{
    HelpEntry* rows = tableRows();
    for (const HelpRowData& data : helpRowData()) {
        LinkedList<unsigned int> ids;
        makeIdList(ids, data.tagCount, data.tags);
        new (&rows[rowsBuilt]) HelpEntry(ids, helpText(data.number), data.processorId, data.familyCode);
        ++rowsBuilt;
    }
    std::atexit(HelpCp::destroyHelpTable);
}

}  // namespace

const HelpEntry* HelpCp::buildHelpTable()
{
    std::call_once(tableBuilt, buildRows);
    helpTableSize = rowsBuilt * sizeof(HelpEntry);
    return tableRows();
}

void HelpCp::destroyHelpTable()
{
    HelpEntry* rows = tableRows();
    while (rowsBuilt > 0)
        rows[--rowsBuilt].~HelpEntry();
}
