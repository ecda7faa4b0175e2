// The drive-group processor: the topology of the drive groups a command
// names and of the global hot spares, with their virtual drives, drives and
// free space for show all, and the mirror and TierLyn views.
#pragma once

#include <string>

#include "cli/NXCliRootCp.h"

class DiskGroup;

class CpShowDgrp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~CpShowDgrp() override = default;

    // Sets the command's status and description; prints nothing.
    int updateStatus(int status, std::string message);
    // The two views over the numbered drive groups (their number is their
    // position in shown).
    int process_mirror(CpController* controller, KeyValueListHandle& options, ArrayList<DiskGroup*>& shown);
    int process_tl(CpController* controller, ArrayList<DiskGroup*>& shown);

private:
    void addGlobalSpareRows(RaidManager* manager, json::Array& topology);
    void addShowAllLists(RaidManager* manager, KeyValueListHandle& options, uint32_t oem, int kind,
                         json::Object& response);
};
