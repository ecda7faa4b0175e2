/*
 * Rebuilds from a virtual drive's JSON and its spans the values a configuration add is judged by,
 * and refuses the drive with a text that names the offending key. The level and the drives of each
 * span are judged first, then the strip size. The first fault found ends the check, since a
 * refusal throws.
 */
#include "sim/hostlink/LayoutCheck.h"

#include <algorithm>

#include "sim/hostlink/ConfigAdd.h"
#include "sim/hostlink/StateRefusal.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// More than one span adds a 0: level 5 reads "RAID 5" over one span and "RAID 50" over three. 1E
// goes first because its code is not its printed name.
std::string levelText(uint8_t prl, size_t spans)
{
    if (prl == kPrlRaid1E)
        return "RAID 1E";
    std::string level = std::to_string(prl);
    return "RAID " + (spans > 1 ? level + "0" : level);
}

// The record's largest strip code, 31: 512 bytes << 31.
constexpr uint64_t kLargestStripKb = uint64_t{1} << 30;

std::string driveCount(size_t n) { return std::to_string(n) + (n == 1 ? " drive" : " drives"); }

std::string stripText(unsigned code)
{
    // Codes past the record's largest strips name no size.
    if (code > 31)
        return "code " + std::to_string(code);
    // 64 bits wide, as code 31 gives 2 to the power of 40. Code 0 reads "512 bytes", code 7 "64
    // KB" and code 11 "1 MB".
    uint64_t bytes = uint64_t{512} << code;
    return bytes < 1024          ? std::to_string(bytes) + " bytes"
           : bytes < 1024 * 1024 ? std::to_string(bytes / 1024) + " KB"
                                 : std::to_string(bytes / (1024 * 1024)) + " MB";
}

}  // namespace

void checkLayout(const json& vd, const std::vector<SpanPlace>& spans, const ZR_CTRL_INFO& info,
                 const std::string& where)
{
    // Without spans the strip goes unchecked too; the code below relies on drives[0].
    if (spans.empty())
        return;
    // The drive as its LD parameters give it, as the add's record would.
    uint8_t prl = primaryLevel(vd);
    std::vector<size_t> drives;
    for (const SpanPlace& span : spans)
        drives.push_back(span.drives);
    // Spans of 3 and 3 drives give 3, spans of 3 and 4 give 0; the counts themselves go along in
    // drives.
    uint8_t drivesPerSpan =
        std::all_of(drives.begin(), drives.end(), [&](size_t n) { return n == drives[0]; })
            ? static_cast<uint8_t>(drives[0])
            : 0;
    LayoutFault fault = layoutFault(info, prl, drivesPerSpan, drives);
    std::string level = levelText(prl, spans.size());
    // Built even when there is no fault, so fault.span must be a valid index in that case too.
    std::string span = "span " + std::to_string(fault.span) + " has " + driveCount(drives[fault.span]);
    switch (fault.kind) {
    case LayoutFault::None:
    // The drives per span are the spans' own here.
    case LayoutFault::Rows:
        break;
    // This case and those after it have no break: they rely on refuseEntryKey throwing, and would
    // run into the next refusal if it returned.
    case LayoutFault::Level:
        refuseEntryKey(vd, "raidLevel", "the controller's information offers no " + level, where);
    case LayoutFault::Count:
        refuseEntryKey(vd, "raidLevel",
                       level + " takes " + std::to_string(fault.limits.minPerSpan) + " to " +
                           driveCount(fault.limits.maxPerSpan) + " a span, and " + span,
                       where);
    case LayoutFault::Odd:
        refuseEntryKey(vd, "raidLevel", level + " takes an even number of drives a span, and " + span, where);
    case LayoutFault::Uneven:
        refuseEntryKey(vd, "raidLevel",
                       "span 0 has " + driveCount(drives[0]) + " and " + span +
                           ": the controller takes spans of one size",
                       where);
    }
    // The firmware keeps a strip as its code, 512 bytes times a power of
    // two: in KB, a power of two up to 1 TB, or 0 for 512 bytes.
    if (auto kb = vd.find("stripSizeKB"); kb != vd.end()) {
        uint64_t n = numberOf(*kb, "stripSizeKB");
        // A power of two shares no bit with the number below it: 64 & 63 is 0 and passes, 96 & 95
        // is 64 and is refused. Zero is let through by the first test.
        if (n != 0 && ((n & (n - 1)) != 0 || n > kLargestStripKb))
            refuseKey("stripSizeKB", *kb, "a strip is a power of two KB up to 1 TB (or 0, 512 bytes)",
                      where + "/stripSizeKB");
    }
    // Runs without the key as well, since the default strip may lie outside the controller's
    // range; the text then mentions that default.
    if (!stripCodeOffered(info, stripCode(vd)))
        refuseEntryKey(vd, "stripSizeKB",
                       "the controller's strips are " +
                           (info.stripSizeMin == info.stripSizeMax
                                ? stripText(info.stripSizeMin) + " only"
                                : stripText(info.stripSizeMin) + " to " + stripText(info.stripSizeMax)) +
                           (vd.contains("stripSizeKB") ? "" : ", and one without it is 64 KB"),
                       where);
}

}  // namespace sim
