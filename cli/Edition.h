// Which editions of the tool this build serves. The descriptor is a constant
// block; isEditionEnabled is the one test over it.
#pragma once

#include <cstdint>

struct EditionDescriptor {
    char marker[32];
    uint8_t mode;
    uint8_t ids[24];
    char markerAgain[32];
    uint8_t terminator;
};
static_assert(sizeof(EditionDescriptor) == 90);

enum : uint8_t { EDITION_DEFAULT = 1, EDITION_OEM = 2 };

bool isEditionEnabled(uint8_t id, const EditionDescriptor& descriptor);
// Against the descriptor in use: the build's own.
bool isEditionEnabled(uint8_t id);
// Puts a descriptor in place of the build's, so tests can run other
// editions; null restores the build's.
void useEditionDescriptor(const EditionDescriptor* descriptor);
bool secondaryEditionFlag();
// The program's name for this edition, as help texts and messages carry it.
const char* getProgramName(bool capitalised);
