// The auto-configuration behaviour processor: what the controller does with
// unconfigured drives and the options that go with it, set through one
// read-change-write of the auto-configuration record.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"

class SetPersonalityCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~SetPersonalityCp() override = default;

    // How an option's value reaches its record bits.
    enum class Encoding { LowIsOne, OnIsOne, OnClears, LowTwoBits };
    struct Option {
        int key;
        const char* label;
        unsigned byte;
        uint8_t mask;
        unsigned shift;
        Encoding encoding;
    };
    // The option of a command key, or null for a key that changes no field.
    static const Option* optionOf(int key);
    // Puts the upper-cased value into the option's bits of the 16-byte record.
    static void apply(const Option& option, const std::string& upperValue, uint8_t* record);
    // The behaviour code of an upper-cased word and the text its row shows.
    static uint16_t behaviourCode(const std::string& upperValue);
    static std::string behaviourText(const std::string& upperValue);
};
