// The rows of the help table as data, in table order (help/HelpRows.def).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct HelpRowData {
    uint16_t number;
    int processorId;
    int familyCode;
    // The usage row a detailed record describes; -1 for the other rows.
    int usageRow;
    const char* nameLine;
    const unsigned* tags;
    uint8_t tagCount;
};

std::span<const HelpRowData> helpRowData();

// The number of rows, counted from the same file.
inline constexpr size_t kHelpRowCount = 0
#define HELP_USAGE(...) +1
#define HELP_RECORD(...) +1
#define HELP_NOTE(...) +1
#include "help/HelpRows.def"
#undef HELP_USAGE
#undef HELP_RECORD
#undef HELP_NOTE
    ;
