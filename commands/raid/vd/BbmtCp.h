// The bad-block management log command: shows the corrected and uncorrected
// entry counts of virtual drives (all of them from one list request, or one
// request per drive) and clears the logs.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"

class Controller;
class VirtualDisk;

class BbmtCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~BbmtCp() override = default;

    // The counts of target id t in the all-drive record of length bytes;
    // false when its entry lies outside.
    static bool entryOf(const uint8_t* record, size_t length, uint8_t t, uint64_t* corrected,
                        uint64_t* uncorrected);

private:
    int show(Controller* domain, ArrayList<VirtualDisk*>* vds, KeyValueListHandle& options, bool all,
             int count, bool* failed, bool* invalid, std::string* text);
    int remove(ArrayList<VirtualDisk*>* vds, KeyValueListHandle& options, bool all, int count, bool* failed,
               bool* cleared);
    void addLogRow(VirtualDisk* vd, uint8_t t, uint64_t corrected, uint64_t uncorrected);
    void addStatusRow(uint8_t t, const std::string& message);
};
