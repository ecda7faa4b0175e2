// The delete processor: deletes the virtual drives, EPDs or JBODs a command
// names (or all of them), each with one row of its result, and in its
// "delete config" form clears the whole configuration. A drive that holds
// an operating system or a file system goes only with force.
#pragma once

#include <string>

#include "cli/NXCliRootCp.h"

class CpDelVD : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~CpDelVD() override = default;

    // The delete config form.
    int process_vall(KeyValueListHandle& options);
    // Sets the final description for the kind, prints the output at once and
    // returns the status.
    int updateStatus(int status, std::string message, bool isVd, bool isNotJbod);
    static std::string getLegend();
};
