// The virtual-drive show processor: the VD table, the detailed view, the
// progress of an operation, the auto-BGI and unmap settings, for virtual
// drives, EPD volumes and JBODs addressed by number or all together.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"

struct ZR_LD_PROGRESS;

class ShowVdInfoCp : public NXCliRootCp {
public:
    // The operation codes of showVdOpProgress.
    enum Operation : uint8_t { kInit = 0, kCc = 1, kBgi = 2, kMigrate = 4, kErase = 5 };
    static constexpr size_t kTimeLeftTextSize = 128;

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~ShowVdInfoCp() override = default;

    // 0 when the drive is of the addressed kind; else -1, with a status row
    // unless every drive is addressed.
    int validateIsVDorEPD(VirtualDisk* vd, bool asVd, const std::string& message, bool all, uint8_t number,
                          bool notJbod);
    void addLdStatusRow(uint8_t number, int status, const std::string& message, json::Object& row, bool asVd,
                        bool notJbod);
    // One operation's row of the progress record.
    void showVdOpProgress(uint8_t number, uint8_t operation, json::Object& row, bool pointInTime, bool asVd,
                          ZR_LD_PROGRESS record, bool notJbod);
    // The time the operation still takes, into the caller's buffer of
    // kTimeLeftTextSize bytes; past 32 bits of seconds it saturates.
    static void formatEstimatedTimeLeft(uint16_t progress, uint16_t seconds, char* text,
                                        uint16_t secondsAgain, bool pointInTime);

private:
    bool vdTableRowAdded = false;
};
