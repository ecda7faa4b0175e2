// The connector mode command: shows and sets the mode (internal, external or
// auto) of a RAID controller's connector multiplexers. The record is read
// once and, for a set, written once after every change.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"

class CtModeMuxCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~CtModeMuxCp() override = default;

    // "Internal", "External", "Auto"; null for any other mode.
    static const char* getModeName(uint8_t mode);
    void fillShowRow(int status, int controller, int mux, const std::string& text);
    void fillSetRow(int status, int controller, const std::string& text);

private:
    // Prints the failure of a step with its row; returns the status.
    int fail(int status, const std::string& message, bool showRow, int mux);

    json::Object row;
    json::Array rows;
    std::string successText;
    std::string errorText;
};
