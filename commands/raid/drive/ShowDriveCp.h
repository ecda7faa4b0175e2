// The drive show command of RAID controllers: the drive table, each drive's
// detailed report (with its hot-spare section), the power-on hours, the
// security key ids and the JBOD view of the selected drives.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"

class PhysicalDevice;

class ShowDriveCp : public NXCliRootCp {
public:
    ShowDriveCp();
    ~ShowDriveCp() override = default;

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;

    // The forms, in the order they are tried.
    enum class Form { All, Poh, KeyId, Jbod, Table };
    static Form formOf(CmdObject* cmd);

    // The 8-bit overall status a failing code leaves: its low byte, or 255
    // when that byte is 0, so that no failure reads as success.
    static uint8_t overallStatus(int code);

private:
    struct Drive {
        PhysicalDevice* pd;
        std::string name;
        uint16_t fwState;
        bool epd;
    };

    // Each form's step for one drive; the last drive ends the tables.
    void showDetail(const Drive& drive);
    void showPowerOnHours(const Drive& drive, bool skipSelfTest);
    void showKeyId(const Drive& drive);
    void showJbod(const Drive& drive, bool all, bool last);
    void showRow(const Drive& drive, bool last);
    void fail(int code);

    uint8_t status = 0;
    bool allSlots = false;
    bool jbodDetailShown = false;
    std::string legacyMessage;
};
