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
class EventSeqOrder;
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
    // newest back to the oldest, in the log's order, each event printed
    // once, newest first, at most asked of them. read fills a page from a
    // start; print prints one event (non-zero stops the walk with it).
    static int walkLatest(const EventSeqOrder& order, uint32_t count, int asked,
                          const std::vector<int>& wanted,
                          const std::function<int(uint32_t start, std::vector<uint8_t>& page)>& read,
                          const std::function<int(const ZR_EVT_RECORD& event)>& print);
    // The drive-failure export: the drives' media-error reports of the log on
    // the screen, or appended to a CSV file that a later run continues.
    // 0, -1, -2 (file), -3 (sequence number), -4 (another controller's file)
    // or a firmware status.
    int handleGetPDFailEventLogSuboption(CpController* controller, CmdObject* cmd);
    // Checks a file that already holds lines and takes the sequence number of
    // its last report: 0, -1, -2 or -4.
    int readLastSeqNumFromFile(FileHandle* file);
    // The SAS-address and header lines while still needed, then the report's
    // line; 0, or -1 when a write fails.
    int printEventDetailToCSVFile(const ZR_EVT_RECORD& event, FileHandle* file);
    // The end of an export to a file: the line saying there was no report
    // when nothing was written, and every buffered line out on the file; 0,
    // or -1 when a write fails.
    int finishCsvFile(FileHandle* file, bool written);
    bool isEventInLast24Hours(const ZR_EVT_RECORD& event) const;
    // Cuts the line's trailing, then its leading white space, in place.
    static void trimSpaces(char* line);
    // The CSV line of a media-error report, its newline included.
    static std::string csvLine(const ZR_EVT_RECORD& event);
    // Every event counted from start on, read in pages of at most 128 (read
    // fills a page of the size it is given from a start), in the log's
    // order; no page adds more than it was asked for. 0 or the failed read's
    // status.
    static int collectEvents(const EventSeqOrder& order, uint32_t start, uint32_t count,
                             const std::function<int(uint32_t start, std::vector<uint8_t>& page)>& read,
                             std::vector<ZR_EVT_RECORD>& events);

    // The drive-failure export's state, reset by every command.
    struct PdFailExport {
        bool lastOneDay = false;
        // Where the listing starts: lastseqnum, else the file's last report.
        bool haveRequested = false;
        uint64_t requested = 0;
        // The report the file ends with, which is not written again.
        bool haveFileLast = false;
        uint32_t fileLast = 0;
        bool headerNeeded = true;
        // The file's last line has no line end (a run stopped in its middle):
        // the first line appended ends it first.
        bool lineEndNeeded = false;
        bool sasAddressFound = false;
        uint64_t sasAddress = 0;
    };
    PdFailExport pdFail;

    // The class filter of the options: empty when every class is shown.
    static std::vector<int> wantedClasses(KeyValueListHandle& options);
    static bool passes(const std::vector<int>& wanted, int8_t eventClass);

private:
    Adapter* adapterOf(CpController* controller, bool withMessages);
    // The events of a locale, class info and above, counted from start on;
    // none counted prints that no such event (what: "PD", "VD") is logged.
    // 0 or the firmware status of the count or a page.
    int collectLocaleEvents(Adapter* adapter, const EventSeqOrder& order, uint32_t start, uint16_t locale,
                            const char* what, std::vector<ZR_EVT_RECORD>& events, bool* counted);
    // Prints one event to the file, or to the screen without one; -1 when the
    // file write fails.
    int printEvent(const ZR_EVT_RECORD& event, FileHandle* file);
    // Ends the file's unterminated last line before the first line appended.
    bool endLastLine(FileHandle* file);

    bool fileWriteFailed = false;
};
