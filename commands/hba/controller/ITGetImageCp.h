// /cx get bios|firmware|fwbackup|nvdata|mpb|flash file=NAME on an HBA: one
// flash region read through the library's upload request into a file. The
// image goes to a temporary file beside NAME that replaces it only once it
// is whole, so a failed upload leaves an existing file as it was.
#pragma once

#include <cstdint>

#include "cli/NXCliRootCp.h"

class FileHandle;

class ITGetImageCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    // 0 with the image written to out, else the failing step's code; a
    // failure has printed the status block.
    int uploadToFile(CpController* controller, uint8_t imageType, FileHandle* out);
};
