// /cx[/ex]/sx set bootdrive=on|off on an HBA: names the drive as the
// requested boot device of BIOS page 2's NVRAM copy, or takes it out; the
// system BIOS reads the page at the next start.
#pragma once

#include <cstdint>

#include "cli/NXCliRootCp.h"

class ITStBootDevCp : public NXCliRootCp {
public:
    ~ITStBootDevCp() override = default;

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;

    // What the page changes need of the drive.
    struct Drive {
        uint64_t sasAddress;
        uint64_t enclosureId;
        uint16_t slot;
        bool inEnclosure;
    };
    // BIOS page 2's 112 bytes, header first. off: whether the drive is the
    // requested boot device, which is then cleared with the current one.
    static bool removeBootDevice(uint8_t* page, const Drive& drive);
    // on: the drive leaves the alternate entry, then becomes the requested
    // device in the mapping mode's form; false for a mode with no form.
    static void removeAlternate(uint8_t* page, const Drive& drive);
    static bool setBootDevice(uint8_t* page, const Drive& drive, unsigned mappingMode);
};
