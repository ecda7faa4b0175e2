// The drive-failure export's file: the controller's SAS-address line, the
// header, one CSV line per media-error report, and the resume after the
// last report a file already holds.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/CommandSettings.h"
#include "base/ControllerTime.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/FileIO.h"
#include "base/HostClock.h"
#include "base/PrintableText.h"
#include "commands/raid/events/SwEvtCp.h"
#include "grammar/ScannerText.h"
#include "records/mfi/ZrEvent.h"

namespace {

// A line of the file is read in pieces of at most this many characters.
constexpr int kLineChars = 500;
// Below this size the whole file is searched for its last report, else its
// last kTailBytes.
constexpr long kWholeFileBelow = 1025;
constexpr long kTailBytes = 1000;
// A report's line is longer than this; shorter lines carry no number.
constexpr size_t kReportLineAbove = 100;

std::string headerLine()
{
    std::string text =
        CtMessage(commandSettings().ctrlMode3 ? kPrintPdFailCsvHeaderBay : kPrintPdFailCsvHeader).getText();
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string sasText(uint64_t address)
{
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(address));
    return text;
}

bool startsWith(const char* line, const std::string& text)
{
    return std::strncmp(line, text.c_str(), text.size()) == 0;
}

bool write(FileHandle* file, const std::string& text)
{
    auto size = static_cast<uint32_t>(text.size());
    return FileIO::getInstance()->write(text.data(), 1, size, file) == size;
}

// A text field of the drive: quoted (inner quotes doubled) when it would
// break the line or read as a formula, its unprintable bytes replaced.
std::string csvField(const char* field, size_t width)
{
    std::string raw(field, strnlen(field, width));
    bool quote = raw.find_first_of(",\"\r\n") != std::string::npos ||
                 (!raw.empty() && std::strchr("=+-@", raw[0]) != nullptr);
    std::string text = printableText(raw.data(), raw.size());
    if (!quote)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

}  // namespace

void SwEvtCp::trimSpaces(char* line)
{
    if (!line)
        return;
    trimTrailingSpace(line);
    trimLeadingSpace(line);
}

bool SwEvtCp::isEventInLast24Hours(const ZR_EVT_RECORD& event) const
{
    auto limit = static_cast<uint32_t>(hostNow() - y2kTime() - 86400);
    return event.timeStamp >= limit;
}

std::string SwEvtCp::csvLine(const ZR_EVT_RECORD& event)
{
    const zr_evt_args::PdMediaErrors& report = event.args.pdMediaErrors;
    char time[48];
    if (isBootRelativeTime(event.timeStamp)) {
        std::snprintf(time, sizeof time, "%ld", static_cast<long>(secondsSinceBoot(event.timeStamp)));
    } else {
        controllerStampText(event.timeStamp, time, sizeof time);
        time[strcspn(time, "\n")] = '\0';
    }
    const int capacity = report.capacity >> 1;
    const int terabytes = report.capacity & 1;
    const char* unit = terabytes ? "TB" : "GB";
    char text[64];
    std::snprintf(text, sizeof text, "0x%08x,%s,", event.seqNum, time);
    std::string line = text;
    line += csvField(report.vendor, sizeof report.vendor) + ",";
    line += csvField(report.model, sizeof report.model) + ",";
    line += csvField(report.serial, sizeof report.serial) + ",";
    std::snprintf(text, sizeof text, "%d,%d,%d", capacity, terabytes, report.badMediaErrorCount);
    line += text;
    const float part = static_cast<float>(capacity) / 16.0f;
    for (int i = 0; i < 16; ++i) {
        std::snprintf(text, sizeof text, ",%.2f %s,%d", static_cast<double>(i * part), unit,
                      report.regionErrors[i]);
        line += text;
    }
    std::snprintf(text, sizeof text, ",%d,%d,%d\n", report.deviceId, report.enclId, report.slotNumber);
    return line + text;
}

int SwEvtCp::printEventDetailToCSVFile(const ZR_EVT_RECORD& event, FileHandle* file)
{
    debugLog(3, "Entering SwEvtCp::printEventDetailToCSVFile");
    FileIO* io = FileIO::getInstance();
    // The header is a record of its own, and so is each drive's report.
    if (pdFail.headerNeeded) {
        pdFail.headerNeeded = false;
        if (!write(file, sasText(pdFail.sasAddress) + "\n") || !write(file, headerLine() + "\n") ||
            io->flush(file) != 0)
            return -1;
    }
    if (pdFail.haveFileLast && event.seqNum == pdFail.fileLast)
        return 0;
    if (!endLastLine(file))
        return -1;
    return write(file, csvLine(event)) && io->flush(file) == 0 ? 0 : -1;
}

bool SwEvtCp::endLastLine(FileHandle* file)
{
    if (!pdFail.lineEndNeeded)
        return true;
    pdFail.lineEndNeeded = false;
    return write(file, "\n");
}

int SwEvtCp::finishCsvFile(FileHandle* file, bool written)
{
    if (!written && (!endLastLine(file) || printMessageToFile(file, kPrintNoMediaErrors) != 0))
        return -1;
    // The last record, when one is still held, goes to the file.
    if (FileIO::getInstance()->flush(file) != 0) {
        debugLog(1, "SwEvtCp::finishCsvFile - the file's last lines could not be written");
        return -1;
    }
    return 0;
}

int SwEvtCp::readLastSeqNumFromFile(FileHandle* file)
{
    FileIO* io = FileIO::getInstance();
    if (io->seek(file, 0, SEEK_END) != 0)
        return -2;
    const long size = io->tell(file);
    if (size < 0)
        return -2;
    if (size == 0)
        return 0;
    char last = '\n';
    if (io->seek(file, size - 1, SEEK_SET) != 0 || io->read(&last, 1, 1, file) != 1)
        return -2;
    pdFail.lineEndNeeded = last != '\n';
    const std::string sas = sasText(pdFail.sasAddress);
    const std::string header = headerLine();
    if (io->seek(file, 0, SEEK_SET) != 0)
        return -2;
    char line[kLineChars];
    int lines = 0;
    while (io->gets(line, sizeof line, file)) {
        if (++lines > 6 && pdFail.headerNeeded)
            return -2;
        trimSpaces(line);
        if (std::strlen(line) <= 2)
            continue;
        if (!pdFail.sasAddressFound && startsWith(line, sas))
            pdFail.sasAddressFound = true;
        else if (startsWith(line, header)) {
            pdFail.headerNeeded = false;
            break;
        }
    }
    if (!pdFail.sasAddressFound)
        return -4;
    if (pdFail.headerNeeded)
        return -1;
    if (io->seek(file, size < kWholeFileBelow ? 0 : size - kTailBytes, SEEK_SET) != 0)
        return -2;
    if (!pdFail.haveRequested) {
        while (io->gets(line, sizeof line, file)) {
            // A report cut short by a stopped run is no report: its number
            // would keep the report from being written whole.
            if (pdFail.lineEndNeeded && !std::strchr(line, '\n') && io->eof(file))
                break;
            trimSpaces(line);
            // Only a report names a sequence number; a file that holds none
            // is read from the oldest event on (0 would name a place in a
            // log whose numbers wrapped).
            if (line == sas || line == header || std::strlen(line) <= kReportLineAbove)
                continue;
            pdFail.haveRequested = true;
            pdFail.requested = std::strtoull(line, nullptr, 16);
        }
        if (pdFail.haveRequested) {
            pdFail.haveFileLast = true;
            pdFail.fileLast = static_cast<uint32_t>(pdFail.requested);
        }
    }
    // The reports that follow are appended; a write after reads wants the
    // stream positioned first.
    return io->seek(file, 0, SEEK_END) == 0 ? 0 : -2;
}
