// The drive status forms of a RAID controller: the progress of a drive's
// rebuild, copyback, initialisation, erase, sanitize or patrol read with
// its estimated time left, its raw SMART data, its own PHY counters (SATA
// PHY events or the SAS port log page) and the controller's error counters
// of the drive and its slot, empty slots included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "commands/raid/drive/DriveOpLoop.h"
#include "records/mfi/ZrPdInfo.h"

class ShowDrvOpStatus : public DriveOpLoop {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~ShowDrvOpStatus() override = default;

    enum class Form {
        Rebuild,
        Copyback,
        Init,
        Erase,
        Sanitize,
        PatrolRead,
        Smart,
        PhyCounters,
        ErrorCounters
    };
    static Form formOf(KeyValueListHandle& options);

    // The integer percentage of a progress fraction of 65535.
    static long percentOf(uint16_t progress);
    // The time left as text, into a buffer of at least 128 bytes: with
    // point-in-time progress elapsed x (100 - pct), else elapsed / pct x
    // (100 - pct), in whole seconds.
    static void getEstimatedTimeLeft(uint16_t progress, uint16_t elapsed, bool pointInTime, char* buffer);
    // The estimate of the progress forms of ordinary drives: the
    // point-in-time formula only.
    static std::string pointInTimeLeft(uint16_t progress, uint16_t elapsed);
    // The name of a SATA PHY event counter (the low 12 bits of its id); null
    // for one the table lacks.
    static const char* getSataPhyEventName(uint32_t id);
    static std::string getPhyErrLegend();

    // The SATA PHY event counters of a log page: named counters as members,
    // the others (vendor-specific or unnamed, never counter 1) in
    // "Details". An entry that would run past the page ends the walk.
    static void walkSataPhyEvents(const uint8_t* page, size_t size, json::Object& out);
    // The PHY rows of a SAS protocol-specific port log page, each a copy of
    // row with the port and the PHY's counters; false when byte 0 is not
    // the page's code. A parameter or descriptor that would run past the
    // page ends the walk.
    static bool walkSasPortLog(const uint8_t* page, size_t size, json::Object row, json::Array& out);

private:
    void showProgress(Form form, const LoopDrive& drive, const ZR_PD_PROGRESS& progress, bool pointInTime);
    void showEpdProgress(Form form, const LoopDrive& drive, bool pointInTime);
    void showSmart(const LoopDrive& drive);
    // False when the command has ended with its block printed.
    bool showPhyCounters(const LoopDrive& drive);
    void showErrorCounters(const LoopDrive& drive);
    void showEmptySlot(CpController* controller, EnclSlotId* slot);
    void failWith(int code);

    json::Array errorCounters;
    bool sasCounters = false;
};
