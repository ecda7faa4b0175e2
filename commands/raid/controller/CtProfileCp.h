// The controller's profiles: the table of those it offers, and the choice
// of one, which may take effect at the next restart.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"

class Adapter;

class CtProfileCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~CtProfileCp() override = default;

    static const char* getLegend();
    // The table's rows from the settings record: -1 for a record too short
    // for its count or an entry size below 17 or past 16 bits.
    static int rowsOf(const uint8_t* settings, size_t length, uint32_t oem, json::Array& table);
    static const char* modeText(uint8_t mode, uint32_t oem);

private:
    int buildProfileTable(Adapter* adapter, json::Array& table);
};
