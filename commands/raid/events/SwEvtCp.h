// The event-log processor of RAID controllers: /cx show events with its
// starting points, latest events, class filter, consistency-check
// inconsistencies and output file; /cx show eventloginfo and /cx delete
// events. Each operation is one result row of the command's document.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/NXCliRootCp.h"

class Adapter;
class FileHandle;
class KeyValueListHandle;
struct ZR_EVT_RECORD;

class SwEvtCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~SwEvtCp() override = default;

    int handleDeleteSuboption(CpController* controller, CmdObject* cmd);
    int handleGetEventLogSuboption(CpController* controller, CmdObject* cmd);
    // 1 since reboot, 2 since shutdown, 3 every held event, 4 since the clear.
    int handleSuboption(int suboption, CpController* controller, CmdObject* cmd);
    int handleGetLatestSuboption(CpController* controller, CmdObject* cmd);
    int handleGetCCInconSuboption(CpController* controller, CmdObject* cmd);

    // The latest listing's walk: windows of 128 sequence numbers from the
    // newest back to the oldest, each event printed once, newest first, at
    // most asked of them. read fills a page from a start; print prints one
    // event (non-zero stops the walk with it).
    static int walkLatest(uint32_t oldest, uint32_t newest, uint32_t count, int asked,
                          const std::vector<int>& wanted,
                          const std::function<int(uint32_t start, std::vector<uint8_t>& page)>& read,
                          const std::function<int(const ZR_EVT_RECORD& event)>& print);
    // The class filter of the options: empty when every class is shown.
    static std::vector<int> wantedClasses(KeyValueListHandle& options);
    static bool passes(const std::vector<int>& wanted, int8_t eventClass);

private:
    Adapter* adapterOf(CpController* controller, bool withMessages);
    // Prints one event to the file, or to the screen without one; -1 when the
    // file write fails.
    int printEvent(const ZR_EVT_RECORD& event, FileHandle* file);

    // The drive-failure export's state, reset by every command.
    bool lastOneDay = false;
    int32_t requestedLastSeqNum = -1;
    uint32_t fileLastSeqNum = 0;
    bool headerNeeded = true;
    bool sasAddressFound = false;
    uint64_t sasAddress = 0;
    bool fileWriteFailed = false;
};
