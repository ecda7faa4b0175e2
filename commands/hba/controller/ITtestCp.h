// /cx compare firmware|bios|ssid|fwprodid ver=...: checks a typed version
// against the running HBA; the command's result is 0 for a match.
#pragma once

#include <cstdint>

#include "cli/NXCliRootCp.h"

class ITtestCp : public NXCliRootCp {
public:
    ~ITtestCp() override = default;

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;

    // Hexadecimal digits from the text's start, 'x' skipped, at most 16
    // characters: 0 when the whole text was read, 1 when reading stopped at
    // another character or after 16. value holds the digits read either way.
    static int parseHexVersion(const char* text, uint64_t* value);
    // 0 and the file's size, -1 when it cannot be opened or positioned.
    static int getFileSize(const char* path, uint32_t* size);

private:
    int compareProductId(uint8_t kind, uint32_t ctrlId, const char* given);
};
