/*
 * Turns controller event records into text for the screen or a file. printBlock writes the head
 * common to all events, then picks the printer for the argument type from kLayouts; printPdDetails
 * and printLdDetails write a single device's lines on their own. All output goes through an Out,
 * which gathers the lines meant for the screen and prints them when flushed or destroyed, but
 * hands each line to a file at once. Write errors stay in that Out and surface as -1 from
 * result(), so the printers themselves return nothing.
 */
#include "commands/raid/events/EventPrinter.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "base/CommandSettings.h"
#include "base/ControllerTime.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/FileIO.h"
#include "base/PrintableText.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrEvent.h"

namespace {

// The media-error report's period and region lines.
constexpr const char* kPeriod = "\t  Time Period %s\n";
constexpr const char* kLocality = "Error Localitiy Information\n";
constexpr const char* kRegion = "     Region %d (%s) is errors %d\n";

// At most this many array references fit the arguments: the spare record's
// and those after it.
constexpr unsigned kMaxSpareArrays =
    kZrMaxSpareArrays + sizeof(zr_evt_args::PdSpare::moreArrayRefs) / sizeof(uint16_t);
// Ties the limit to the record layout: if either array changes size, the build stops here and not
// in a wrong read at run time.
static_assert(kMaxSpareArrays == 42);

// Writes lines to the screen or a file; after a failed file write it writes
// nothing more. The screen takes an event's lines as one text, at the end.
class Out {
public:
    // Room for the lines of nearly every event.
    explicit Out(FileHandle* file) : file(file) { pending.reserve(1024); }
    // For the screen this is where the text gets printed, so an Out must go out of scope before
    // anything that should follow its lines.
    ~Out() { flush(); }
    // A copy would hold the same pending text, and both destructors would print it.
    Out(const Out&) = delete;
    Out& operator=(const Out&) = delete;

    // The arguments keep their deduced types on the way to appendMessageText, which is why callers
    // cast wide fields explicitly. A c_str() of a temporary may be passed, as the temporary lives
    // until the whole call is over.
    template <typename... Args>
    void line(MessageId id, Args... args)
    {
        appendMessageText(pending, id, args...);
        written();
    }
    // For the report lines whose format is a constant of this file and not a message id. The
    // arguments must match the printf conversions of format, since nothing here converts them.
    void text(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        vappendText(pending, format, args);
        va_end(args);
        written();
    }
    // Only file writes can set the failure, so for the screen this is 0. For a file it is complete
    // after the last line, without waiting for the destructor.
    int result() const { return failed ? -1 : 0; }
    bool screen() const { return file == nullptr; }
    // The screen's lines so far, before a debug line that may go there too.
    void flush()
    {
        // The text is moved out, which leaves the string in an unspecified state; the clear below
        // makes it empty again, so that more lines can follow. With a file there is nothing left
        // to print, as written() has emptied the string already.
        if (!file)
            printMessageText(std::move(pending), false);
        pending.clear();
    }

private:
    // A file takes each line as it comes.
    void written()
    {
        if (!file)
            return;
        auto size = static_cast<uint32_t>(pending.size());
        // The element size is 1, so the return value counts bytes and a short write shows up as a
        // mismatch. An empty line is not written, so it cannot count as a failure.
        if (!failed && size != 0 && FileIO::getInstance()->write(pending.data(), 1, size, file) != size)
            failed = true;
        // Cleared after a failure too; otherwise the lines that are no longer written would pile
        // up.
        pending.clear();
    }

    // Null stands for the screen. The handle is borrowed: it is not closed here.
    FileHandle* file;
    std::string pending;
    bool failed = false;
};

// Chooses between two sets of messages: in this mode drive lines use the "Bay" messages, and
// sequence number and code use the "Decimal" ones. The arguments are the same in both sets, apart
// from the cast of the sequence number.
bool set3() { return commandSettings().ctrlMode3; }

// Text from the device, without its bytes that cannot be printed.
std::string deviceText(const char* field, size_t width) { return printableText(field, width); }

void pdLines(Out& out, const ZR_EVT_PD_ADDRESS& pd)
{
    out.line(set3() ? kPrintEventPdLinesBay : kPrintEventPdLines, pd.deviceId, pd.enclIndex, pd.slotNumber);
}

void ldLine(Out& out, uint16_t targetId) { out.line(kPrintEventTargetId, targetId); }

// Both loops run over the whole arrays of the record, not up to the lengths it states, so a wrong
// length cannot lead to a read past them. The printed length tells how many of the bytes count.
void cdbSense(Out& out, const ZR_EVT_RECORD& e)
{
    const auto& a = e.args.cdbSense;
    pdLines(out, a.pd);
    out.line(kPrintEventCdb, a.cdbLength);
    for (uint8_t byte : a.cdb)
        out.line(kPrintHex4, byte);
    out.line(kPrintNewline);
    out.line(kPrintEventSense, a.senseLength);
    for (uint8_t byte : a.sense)
        out.line(kPrintHex4, byte);
    out.line(kPrintNewline);
}

void ldProps(Out& out, const ZR_LD_PROPERTIES& p)
{
    out.line(kPrintEventProps, p.accessPolicy, p.currentCachePolicy, p.defaultCachePolicy, p.diskCachePolicy,
             deviceText(p.name, sizeof p.name).c_str(), p.noBgi);
}

void spare(Out& out, const ZR_EVT_RECORD& e)
{
    const auto& a = e.args.pdSpare;
    pdLines(out, a.pd);
    // The three flags are independent bits. A flag that is not set passes an empty string, so the
    // message gets three arguments in each case.
    uint8_t type = a.spare.spareType;
    out.line(kPrintEventSpare, (type & ZR_SPARE_DEDICATED) ? "Dedicated" : "",
             (type & ZR_SPARE_REVERTIBLE) ? "Revertible" : "",
             (type & ZR_SPARE_ENCL_AFFINITY) ? "Enclosure Affinity" : "");
    unsigned count = a.spare.arrayCount;
    // The count comes from the record, so it is cut to what the two arrays hold: 50 references
    // give a debug line and 42 printed numbers.
    if (count > kMaxSpareArrays) {
        // The lines so far go out first, so that the debug line does not appear ahead of text that
        // was written before it.
        out.flush();
        debugLog(2, "SwEvtCp spare event with %u array references, %u shown", count, kMaxSpareArrays);
        count = kMaxSpareArrays;
    }
    for (unsigned i = 0; i < count; ++i) {
        // The references continue in a second array: once i reaches kZrMaxSpareArrays, the index
        // starts again from 0 in moreArrayRefs.
        uint16_t ref = i < kZrMaxSpareArrays ? a.spare.arrayRef[i] : a.moreArrayRefs[i - kZrMaxSpareArrays];
        out.line(kPrintNumber, ref);
    }
    out.line(kPrintNewline);
}

void mediaErrors(Out& out, const ZR_EVT_RECORD& e)
{
    const auto& a = e.args.pdMediaErrors;
    // The lowest bit holds the unit and the rest the amount: 17 gives 8 with the bit set, so 8 TB,
    // and 1200 gives 600 GB.
    int capacity = a.capacity >> 1;
    const char* unit = (a.capacity & 1) ? "TB" : "GB";
    out.line(set3() ? kPrintEventMediaBay : kPrintEventMedia, deviceText(a.vendor, sizeof a.vendor).c_str(),
             deviceText(a.model, sizeof a.model).c_str(), deviceText(a.serial, sizeof a.serial).c_str(),
             capacity, unit, a.badMediaErrorCount, a.deviceId, a.enclId, a.slotNumber);
    char text[64];
    // Bit 0 of flags selects the kind of report: set, the errors belong to a time period and one
    // line ends it; clear, they are split over 16 regions of the drive.
    if (a.flags & 1) {
        uint16_t minutes = a.periodMinutes;
        // 45 prints as "45 Mins" and 135 as "2 Hours 15 Mins"; exactly 60 already takes the second
        // form, as "1 Hours 0 Mins".
        if (minutes < 60)
            std::snprintf(text, sizeof text, "%d Mins", minutes);
        else
            std::snprintf(text, sizeof text, "%d Hours %d Mins", minutes / 60, minutes % 60);
        out.text(kPeriod, text);
        return;
    }
    out.text(kLocality);
    // The capacity is split into 16 equal parts. For 8 TB a part is 0.5, so region 0 reads "0.00
    // TB to 0.50 TB" and region 15 "7.50 TB to 8.00 TB". The division is done in float because
    // integers would lose the fraction.
    float part = static_cast<float>(capacity) / 16.0f;
    for (int i = 0; i < 16; ++i) {
        std::snprintf(text, sizeof text, "%.2f %s to %.2f %s", static_cast<double>(i * part), unit,
                      static_cast<double>((i + 1) * part), unit);
        out.text(kRegion, i, text, a.regionErrors[i]);
    }
}

using Printer = void (*)(Out&, const ZR_EVT_RECORD&);

// One row of the lookup by argument type. The printer is a plain function pointer, so the lambdas
// in the table must not capture anything; what they need comes from the Out and the event.
struct ArgLayout {
    uint8_t type;
    Printer print;
};

// The argument lines of each argument type; a type without a row prints
// "None".
const ArgLayout kLayouts[] = {
    {ZR_EVT_ARGS_NONE, [](Out& o, const ZR_EVT_RECORD&) { o.line(kPrintEventNone); }},
    {ZR_EVT_ARGS_CDB_SENSE, cdbSense},
    {ZR_EVT_ARGS_LD, [](Out& o, const ZR_EVT_RECORD& e) { ldLine(o, e.args.ld.ld.targetId); }},
    {ZR_EVT_ARGS_LD_COUNT,
     [](Out& o, const ZR_EVT_RECORD& e) {
         // Each printer reads just the member of args that belongs to its type, so a row must pair
         // the two correctly: another member would interpret the same bytes differently. The order
         // of the calls is the order of the printed lines, and it differs between types.
         const auto& a = e.args.ldCount;
         o.line(kPrintEventLdCount, a.count);
         ldLine(o, a.ld.targetId);
     }},
    {ZR_EVT_ARGS_LD_LBA,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.ldLba;
         o.line(kPrintEventLba, static_cast<unsigned long long>(a.lba));
         ldLine(o, a.ld.targetId);
     }},
    {ZR_EVT_ARGS_LD_OWNER,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.ldOwner;
         o.line(kPrintEventOwners, a.previousOwner, a.newOwner);
         ldLine(o, a.ld.targetId);
     }},
    {ZR_EVT_ARGS_LD_LBA_PD_LBA,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.ldLbaPdLba;
         o.line(kPrintEventVdLba, static_cast<unsigned long long>(a.ldLba));
         o.line(kPrintEventPdLba, static_cast<unsigned long long>(a.pdLba));
         ldLine(o, a.ld.targetId);
         pdLines(o, a.pd);
     }},
    {ZR_EVT_ARGS_LD_STATE,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.ldState;
         ldLine(o, a.ld.targetId);
         o.line(kPrintEventStates, a.previousState, a.newState);
     }},
    {ZR_EVT_ARGS_LD_STRIP,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.ldStrip;
         ldLine(o, a.ld.targetId);
         o.line(kPrintEventStrip, static_cast<unsigned long long>(a.strip));
     }},
    {ZR_EVT_ARGS_PD, [](Out& o, const ZR_EVT_RECORD& e) { pdLines(o, e.args.pd.pd); }},
    {ZR_EVT_ARGS_PD_ERR,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.pdError;
         pdLines(o, a.pd);
         o.line(kPrintEventError, a.error);
     }},
    {ZR_EVT_ARGS_PD_LBA,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.pdLba;
         pdLines(o, a.pd);
         o.line(kPrintEventLba, static_cast<unsigned long long>(a.lba));
     }},
    {ZR_EVT_ARGS_PD_LBA_LD,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.pdLbaLd;
         pdLines(o, a.pd);
         ldLine(o, a.ld.targetId);
         o.line(kPrintEventLba, static_cast<unsigned long long>(a.lba));
     }},
    {ZR_EVT_ARGS_PD_PROG, [](Out&, const ZR_EVT_RECORD&) {}},
    {ZR_EVT_ARGS_PD_STATE,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.pdState;
         pdLines(o, a.pd);
         o.line(kPrintEventStates, a.previousState, a.newState);
     }},
    {ZR_EVT_ARGS_PCI,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.pci;
         o.line(kPrintEventPci, a.vendorId, a.deviceId, a.subVendorId, a.subDeviceId);
     }},
    {ZR_EVT_ARGS_RATE, [](Out& o, const ZR_EVT_RECORD& e) { o.line(kPrintEventRate, e.args.rate.rate); }},
    {ZR_EVT_ARGS_STR,
     [](Out& o, const ZR_EVT_RECORD& e) {
         // The field is passed with its size, so the text is bounded by the record and not by a
         // terminator it may lack.
         o.line(kPrintEventString, deviceText(e.args.text.text, sizeof e.args.text.text).c_str());
     }},
    {ZR_EVT_ARGS_TIME,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.time;
         o.line(kPrintEventPowerOn, a.secondsSincePowerOn);
         // With the summer-time correction of the header's time, so that the
         // same stamp reads the same in both places.
         char text[40];
         controllerStampText(a.time, text, sizeof text);
         o.line(kPrintEventTime, text);
     }},
    {ZR_EVT_ARGS_ECC,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.ecc;
         o.line(kPrintEventEcc, a.ecar, a.elog, deviceText(a.text, sizeof a.text).c_str());
     }},
    {ZR_EVT_ARGS_LD_PROP,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.ldProperties;
         // Old and new properties share one layout, so the heading before each block is what tells
         // them apart.
         ldLine(o, a.ld.targetId);
         o.line(kPrintEventPreviousProps);
         ldProps(o, a.previous);
         o.line(kPrintEventNewProps);
         ldProps(o, a.current);
     }},
    {ZR_EVT_ARGS_PD_SPARE, spare},
    {ZR_EVT_ARGS_PD_INDEX,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.pdIndex;
         pdLines(o, a.pd);
         o.line(kPrintEventIndex, static_cast<long>(a.index));
     }},
    {ZR_EVT_ARGS_DIAG_PASS,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.diagPass;
         o.line(kPrintEventDiagPass, static_cast<long>(a.passCount),
                deviceText(a.name, sizeof a.name).c_str());
     }},
    {ZR_EVT_ARGS_DIAG_FAIL,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.diagFail;
         o.line(kPrintEventDiagFail, static_cast<long>(a.passCount), static_cast<long>(a.failureOffset),
                a.goodData, a.badData, deviceText(a.name, sizeof a.name).c_str());
     }},
    {ZR_EVT_ARGS_PD_LBA_LBA,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.pdLbaLba;
         pdLines(o, a.pd);
         o.line(kPrintEventRemapped, static_cast<unsigned long>(a.badLba),
                static_cast<unsigned long>(a.remappedLba));
     }},
    {ZR_EVT_ARGS_PORT_PHY,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.portPhy;
         o.line(kPrintEventPortPhy, static_cast<unsigned long>(a.port), static_cast<unsigned long>(a.phy));
     }},
    {ZR_EVT_ARGS_PD_MISSING,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.pdMissing;
         pdLines(o, a.pd);
         o.line(kPrintEventArrayRow, static_cast<unsigned long>(a.array), static_cast<unsigned long>(a.row));
     }},
    {ZR_EVT_ARGS_PD_ADDRESS,
     [](Out& o, const ZR_EVT_RECORD& e) {
         const auto& a = e.args.pdAddress;
         // Both messages take the same arguments in the same order. The second address gets a line
         // of its own below, printed whatever its value.
         o.line(set3() ? kPrintEventPdAddressBay : kPrintEventPdAddress, a.deviceId, a.enclDeviceId,
                a.enclIndex, a.slotNumber, static_cast<unsigned long long>(a.sasAddress[0]));
         o.line(kPrintEventSasAddress2, static_cast<unsigned long long>(a.sasAddress[1]));
     }},
    {ZR_EVT_ARGS_PD_PATHINFO,
     [](Out& o, const ZR_EVT_RECORD& e) {
         o.line(kPrintEventRedundantPath, e.args.pdPathInfo.redundantPath);
     }},
};

// Writes the head, then the lines of the argument type. Each return reads result() before the Out
// is destroyed; this loses no error, because file lines are already written by then and screen
// output reports none.
int printBlock(const ZR_EVT_RECORD& event, FileHandle* file)
{
    Out out(file);
    if (set3())
        out.line(kPrintEventSeqNumDecimal, static_cast<long>(event.seqNum));
    else
        out.line(kPrintEventSeqNum, event.seqNum);
    // A stamp can count from the controller's start, when no calendar time is available for it;
    // such a stamp is shown as elapsed seconds and not as a date.
    if (isBootRelativeTime(event.timeStamp)) {
        out.line(kPrintEventSinceReboot, secondsSinceBoot(event.timeStamp));
    } else {
        char text[40];
        controllerStampText(event.timeStamp, text, sizeof text);
        out.line(kPrintEventTime, text);
    }
    if (set3())
        out.line(kPrintEventCodeDecimal, event.code, event.eventClass, event.locale);
    else
        out.line(kPrintEventCode, event.code, event.eventClass, event.locale);
    out.line(kPrintEventDescription, deviceText(event.description, sizeof event.description).c_str());
    out.line(kPrintEventData);
    // This report is for the screen only. In a file the event goes on to the table, which has no
    // row for this type, so its data section reads "None".
    if (event.argType == ZR_EVT_ARGS_PD_MEDIA_ERRORS && out.screen()) {
        mediaErrors(out, event);
        return out.result();
    }
    for (const ArgLayout& layout : kLayouts)
        if (layout.type == event.argType) {
            // The first matching row ends the search, even if it prints nothing:
            // ZR_EVT_ARGS_PD_PROG has an empty printer and so adds no line, not even "None".
            layout.print(out, event);
            return out.result();
        }
    out.line(kPrintEventNone);
    return out.result();
}

}  // namespace

// The result of printBlock can be dropped, since it is 0 for the screen. The text is out by the
// time this returns, as the Out lives inside printBlock.
int printEventDetail(const ZR_EVT_RECORD& event)
{
    debugLog(3, "Entering SwEvtCp::printEventDetail seqNum=0x%08x", event.seqNum);
    printBlock(event, nullptr);
    return 0;
}

// file must not be null, as a null handle would send the event to the screen. The flush is tried
// even after a failed write, and either failure gives -1.
int printEventDetailToFile(const ZR_EVT_RECORD& event, FileHandle* file)
{
    debugLog(3, "Entering SwEvtCp::printEventDetailToFile with evt Seqnum=0x%08x", event.seqNum);
    int rc = printBlock(event, file);
    // The event with all its lines is one record of the file.
    if (FileIO::getInstance()->flush(file) != 0)
        rc = -1;
    return rc;
}

// Unlike printEventDetailToFile this does not flush the file, so the lines may still be buffered
// on return. A null file prints to the screen.
int printPdDetails(const ZR_EVT_PD_ADDRESS& pd, FileHandle* file)
{
    debugLog(3, "Entering SwEvtCp::printPdDetails");
    Out out(file);
    pdLines(out, pd);
    return out.result();
}

// Follows printPdDetails in how it treats file and result: null means the screen, -1 a failed
// write, and flushing is left to the caller.
int printLdDetails(uint16_t targetId, FileHandle* file)
{
    debugLog(3, "Entering SwEvtCp::printLdDetails");
    Out out(file);
    ldLine(out, targetId);
    return out.result();
}
