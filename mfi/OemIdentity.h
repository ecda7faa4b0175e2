// The identity strings by which one OEM platform's drives and enclosures are
// recognised. Neutral placeholders, kept in one place so a build for that
// platform can replace them.
#pragma once

#include <cstdint>

struct OemIdentity {
    // INQUIRY vendor identifications of the platform's SAS drives.
    const char* driveVendors[2];
    // Names in a SATA drive's model number (IDENTIFY bytes 88-93).
    const char* driveName;
    const char* driveShortNames[2];
    // INQUIRY vendor and product identifications of its enclosures.
    const char* enclosureVendor;
    const char* enclosureModels[2];
};

inline constexpr OemIdentity kOemIdentity = {
    {"OEMVNDRA", "OEMVNDRB"}, "OEMDRV", {"OMA", "OMB"}, "OEM", {"OEMENCA", "OEMENCB"},
};

// The OEM board models the support log names by the controller
// information's sub-vendor word: five keys select among three names.
struct OemBoard {
    uint16_t key;
    const char* model;
};
inline constexpr const char* kOemBoardModels[3] = {"OEMBOARDA", "OEMBOARDB", "OEMBOARDC"};
inline constexpr OemBoard kOemBoards[5] = {
    {0x1F01, kOemBoardModels[0]}, {0x1F02, kOemBoardModels[0]}, {0x1F03, kOemBoardModels[1]},
    {0x1F04, kOemBoardModels[1]}, {0x1F05, kOemBoardModels[2]},
};

// The enclosure serial the identity check hands out: at most 24 characters
// and the terminator.
constexpr unsigned kEnclosureSerialSize = 25;
