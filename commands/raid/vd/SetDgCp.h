// The drive-group property command: secures a drive group, hides or unhides
// it, or makes it transport ready (with or without its dedicated spares) and
// clears that again. Every request goes to the first virtual drive of the
// group's first array.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"

class Array;

class SetDgCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~SetDgCp() override = default;

    void fillDgPropertyRow(uint8_t group, const std::string& property, const std::string& value, int status,
                           const std::string& message, json::Object& row);
    int setResultStatus(int status, const std::string& text);
    std::string getDgLegend();

    // The transport options byte from the spare switches (each given or not,
    // on or off): 0 with all dedicated spares, 1 without, 2 with the
    // exclusive ones only. False when the choice keeps the shared spares but
    // drops exclusive ones that the group has.
    static bool transportOptions(bool edhspGiven, bool edhspOn, bool sdhspGiven, bool sdhspOn,
                                 bool hasExclusive, uint8_t* options);
    // Whether a dedicated spare of the array serves only this group.
    static bool hasExclusiveSpare(Array* array, uint8_t group);
};
