// The mirror command of drive groups: joins each selected group with the
// mirror that a break split off; splitting is refused, as an offline
// operation.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"

class MirrorCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~MirrorCp() override = default;

    int setResultStatus(int status, const std::string& text);
    void fillDgStatusRow(int group, int status, const std::string& text, json::Object& row);

    // The join mode of a src value given whole: 0, 1 or 2; -1 for any other.
    static int sourceMode(const std::string& value);
};
