// The free-space processor: every free region of every drive group, with
// its drive group, the virtual drive before it and its usable size. The
// drive-group processor asks it for the rows of the groups a command names.
#pragma once

#include <string>

#include "cli/NXCliRootCp.h"

class CpShowFreeSpc : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~CpShowFreeSpc() override = default;

    // Each appends the rows of its drive groups, numbered from 1, and
    // returns how many it appended.
    int getallfreespace(RaidManager* manager, json::Array& rows);
    int getFreeSpaceForDgs(RaidManager* manager, json::Array& rows, KeyValueListHandle& options);
    // The rows of the drive group numbered dgNumber (its position among the
    // numbered groups), numbered from 0; -1 when it or its regions cannot be
    // read.
    int getfreespace(RaidManager* manager, json::Array& rows, uint32_t dgNumber);
    int updateStatus(int status, std::string message);
    static std::string getLegend();
};
