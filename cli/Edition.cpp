#include "cli/Edition.h"

namespace {

// Mode 1: every edition is enabled. The id list is kept for the record.
constexpr EditionDescriptor buildEdition = {
    {'6', 'c', '0', 'f', '3', 'e', '9', 'a', '1', 'b', '7', 'd', '4', '2', '8', '5',
     'e', '0', 'a', 'c', '9', 'f', '3', '1', '7', 'b', 'd', '2', '6', '4', 'e', '8'},
    1,
    {2,   0xFF, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
     ' ', ' ',  ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
    {'6', 'c', '0', 'f', '3', 'e', '9', 'a', '1', 'b', '7', 'd', '4', '2', '8', '5',
     'e', '0', 'a', 'c', '9', 'f', '3', '1', '7', 'b', 'd', '2', '6', '4', 'e', '8'},
    0,
};

const EditionDescriptor* inUse = &buildEdition;

}  // namespace

void useEditionDescriptor(const EditionDescriptor* descriptor)
{
    inUse = descriptor ? descriptor : &buildEdition;
}

bool isEditionEnabled(uint8_t id, const EditionDescriptor& d)
{
    if (d.mode == 1)
        return true;
    for (int i = 0; i < 24 && d.ids[i] != 0xFF; ++i)
        if (d.ids[i] == id)
            return d.mode != 3;
    return d.mode == 3;
}

bool isEditionEnabled(uint8_t id) { return isEditionEnabled(id, *inUse); }

bool secondaryEditionFlag() { return false; }

const char* getProgramName(bool capitalised)
{
    if (isEditionEnabled(EDITION_DEFAULT))
        return capitalised ? "ArcAdm" : "arcadm";
    return capitalised ? "BayAdm" : "bayadm";
}
