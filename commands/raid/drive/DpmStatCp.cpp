/*
 * Controls the performance statistics a controller keeps for its drives: starts and stops the
 * collection, clears chosen statistics, and shows them drive by drive. process checks that the
 * controller supports the feature, then either changes the state through the adapter or reads the
 * configuration and calls the display method of the requested type for each drive. The
 * configuration has to be read first, since its tick rate, record count and bin limits are needed
 * to size and interpret the drive data. The display methods fill JSON rows, and process puts rows,
 * failures and legend into responseData at the end.
 */
#include "commands/raid/drive/DpmStatCp.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/DrivePath.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(DpmStatCp);

namespace {

constexpr const char* kUnitNames[] = {"ns", "us", "ms", "s"};

// The range test guards the array index; a unit outside 0 to 3 prints as a question mark.
const char* unitName(int32_t unit) { return unit >= 0 && unit < 4 ? kUnitNames[unit] : "?"; }

// The statistics a type names: its name and its clear mask.
struct DpmKind {
    int type;
    const char* name;
    uint8_t mask;
};

const DpmKind kKinds[] = {
    {cur::TOKEN_DPM_LCT, "Long Time Commands", ZR_DPM_STATS_LONG_RUNNING},
    {cur::TOKEN_DPM_HIST, "Histogram", ZR_DPM_STATS_HISTOGRAM},
    {cur::TOKEN_RA, "Running Average", ZR_DPM_STATS_RUNNING_AVERAGE},
    {cur::TOKEN_DPM_EXT, "Extended DPM Information", ZR_DPM_STATS_EXTENDED},
};
const DpmKind kAll = {cur::TOKEN_ALL, "All DPM Information", ZR_DPM_STATS_ALL};

// A type not in kKinds gives kAll. For a delete that means the mask ZR_DPM_STATS_ALL, so a new
// type must be added to the table or its delete will ask to clear everything.
const DpmKind& kindOf(int type)
{
    for (const DpmKind& k : kKinds)
        if (k.type == type)
            return k;
    return kAll;
}

// The century rule matters here: a 32-bit count of seconds from 2000 reaches into 2136, so 2100,
// which is not a leap year, is within range. 2000 itself is one.
bool isLeap(unsigned year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

}  // namespace

const char* getDpmExtLegend()
{
    return "EID=Enclosure Device ID| Slt=Slot No/Drive Bay No| DID=Device ID| SR=Sectors Read| SW=Sectors "
           "written\nFUA=Force Unit Access| SW-FUA= Sectors written with FUA| RC=Read Commands|WC=Write "
           "Commands\nWC-FUA=Write Commands with FUA| FC=Flush Commands";
}

const char* getDpmRaLegend()
{
    return "EID=Enclosure Device ID| Slt=Slot No/Drive Bay No| DID=Device ID|IOPs=IO per second\nXfer "
           "Rate=Transfer Rate|Read RT=Average Read Response Time| us=micro seconds\nWrite RT=Average Write "
           "Response Time|Total RT=Average Total Response Time";
}

CommandProcessor* DpmStatCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(4);
    return createForKinds<DpmStatCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* DpmStatCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_DPM}); }

// Converts seconds counted from the start of 1 January 2000 into calendar fields, with no time
// zone applied. For example, 90061 seconds are 1 day and 3661 seconds, which gives 2 January 2000,
// 01:01:01. The return value is always 0.
int DpmStatCp::InterpretTimeFormat(uint32_t seconds, DpmTime* time)
{
    debugLog(3, "Enetring DpmStatCp::InterpretTimeFormat");
    uint32_t days = seconds / 86400;
    uint32_t rest = seconds - days * 86400;
    uint32_t hour = rest / 3600;
    rest -= hour * 3600;
    uint32_t minute = rest / 60;
    uint32_t second = rest % 60;
    unsigned year = 2000;
    // Takes off whole years until the days left fall within the current one. Day 365 of a leap
    // year, counted from 0, is its 31 December and must stay: in 2000, subtracting 366 from 365
    // would wrap the unsigned count.
    while (days > 364 && !(days == 365 && isLeap(year))) {
        days -= isLeap(year) ? 366 : 365;
        ++year;
    }
    static constexpr uint32_t kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    unsigned month = 0;
    // Stops at December at the latest, so the index stays within the table. Day 59 of 2000 loses
    // 31 for January, and the remaining 28 is below February's 29, giving 29 February.
    while (month < 11) {
        uint32_t length = kLengths[month] + (month == 1 && isLeap(year) ? 1 : 0);
        if (days < length)
            break;
        days -= length;
        ++month;
    }
    time->year = static_cast<uint16_t>(year);
    time->month = static_cast<uint8_t>(month + 1);
    time->day = static_cast<uint8_t>(days + 1);
    time->hour = static_cast<uint8_t>(hour);
    time->minute = static_cast<uint8_t>(minute);
    time->second = static_cast<uint8_t>(second);
    debugLog(3, "Exiting DpmStatCp::InterpretTimeFormat");
    return 0;
}

// Turns a tick difference into microseconds, with timeBase as ticks per second: 5 ticks at 1000
// per second are 5000. A zero timeBase gives 0 rather than a division by zero, and fractions of a
// microsecond are cut off.
uint64_t DpmStatCp::responseTime(uint64_t startTick, uint64_t endTick, uint32_t timeBase)
{
    if (timeBase == 0)
        return 0;
    double ticks = static_cast<double>(endTick - startTick);
    double us = ticks * 1000.0 * 1000.0 / static_cast<double>(timeBase);
    // Converting a double too large for uint64_t is undefined, so it is clamped first. The
    // constant rounds to 2 to the power of 64 as a double, so >= catches each value that would not
    // fit.
    return us >= 18446744073709551615.0 ? UINT64_MAX : static_cast<uint64_t>(us);
}

// Bins below 10 print as a single value, those from 10 to 98 as a range up to the next bin's
// value, and bin 99 as open-ended. The middle form reads bins[i + 1], so bins must hold 100
// entries.
std::string DpmStatCp::binText(const ZR_DPM_BIN* bins, unsigned i)
{
    char text[96];
    if (i < 10)
        std::snprintf(text, sizeof text, "%d %s", bins[i].value, unitName(bins[i].unit));
    else if (i >= 99)
        std::snprintf(text, sizeof text, "Response Time => %d %s", bins[99].value, unitName(bins[99].unit));
    else
        std::snprintf(text, sizeof text, "%d %s <= Response Time < %d %s", bins[i].value,
                      unitName(bins[i].unit), bins[i + 1].value, unitName(bins[i + 1].unit));
    return text;
}

// A zero code files the row in dpmRows with message as its status; another code files it in
// failureRows with message as the error text. process later places the two lists under different
// keys.
void DpmStatCp::addDpmMethodRow(int code, const std::string& method, const std::string& message)
{
    json::Object row;
    row["Ctrl"] = json::Signed(ctrlNumber);
    if (code != 0) {
        row["Status"] = json::String("Failed");
        row["Method"] = json::String(method);
        row["ErrCd"] = json::Signed(code);
        row["ErrMsg"] = json::String(message);
        failureRows.Insert(row);
    } else {
        row["Method"] = json::String(method);
        row["Status"] = json::String(message);
        dpmRows.Insert(row);
    }
}

void DpmStatCp::driveColumns(PhysicalDevice* pd, json::Object& row)
{
    uint16_t enclosure = kNoEnclosureDeviceId;
    uint8_t slot = 0;
    uint16_t deviceId = 0;
    pd->getEnclDeviceId(&enclosure);
    pd->getSlotNumber(&slot);
    pd->getDeviceId(&deviceId);
    char text[32];
    // Without an enclosure the part before the colon is a blank: slot 5 prints as " :5", and in
    // enclosure 252 as "252:5".
    if (enclosure == kNoEnclosureDeviceId)
        std::snprintf(text, sizeof text, " :%d", slot);
    else
        std::snprintf(text, sizeof text, "%d:%d", enclosure, slot);
    row["EID:Slt"] = json::String(text);
    row["DID"] = json::Signed(deviceId);
}

int DpmStatCp::displayDpmEXTData(PhysicalDevice* pd, json::Object& row)
{
    debugLog(3, "Entering DpmStatCp::displayDpmEXTData");
    driveColumns(pd, row);
    ZR_DPM_SUMMARY summary{};
    int rc = pd->getDpmDataSum(ZR_DPM_DATA_SUMMARY, reinterpret_cast<uint8_t*>(&summary));
    if (rc != 0)
        return rc;
    row["SR"] = json::Signed(static_cast<long>(summary.sectorsRead));
    row["SW"] = json::Signed(static_cast<long>(summary.sectorsWritten));
    row["SW-FUA"] = json::Signed(static_cast<long>(summary.sectorsWrittenFua));
    // A read counter of 0xFFFFFFFF: the command counters are not kept.
    bool counted = summary.readCommands != 0xFFFFFFFFu;
    // The read counter and both write counters share this test and print a dash when not kept; the
    // flush counter is shown either way.
    auto counter = [&](uint64_t value) {
        return counted ? json::UnknownElement(json::Signed(static_cast<long>(value)))
                       : json::UnknownElement(json::String("-"));
    };
    row["RC"] = counter(summary.readCommands);
    row["WC"] = counter(summary.writeCommands);
    row["WC-FUA"] = counter(summary.writeCommandsFua);
    row["FC"] = json::Signed(static_cast<long>(summary.flushCommands));
    // Set only after a successful read, so drives that all fail do not bring up the legend.
    extLegend = true;
    debugLog(3, "Exiting DpmStatCp::displayDpmEXTData");
    return 0;
}

int DpmStatCp::displayDpmRAData(PhysicalDevice* pd, uint32_t, json::Object& row)
{
    debugLog(3, "Entering DpmStatCp::displayDpmRAData");
    driveColumns(pd, row);
    ZR_DPM_SUMMARY summary{};
    int rc = pd->getDpmDataSum(ZR_DPM_DATA_SUMMARY, reinterpret_cast<uint8_t*>(&summary));
    if (rc != 0)
        return rc;
    auto number = [](uint32_t value) { return json::String(std::to_string(static_cast<int>(value))); };
    row["IOPs"] = json::Signed(static_cast<long>(summary.iops));
    row["QueueDepth"] = json::Signed(static_cast<long>(summary.queueDepth));
    row["XferRate(KB/s)"] = number(summary.xferRate);
    row["Read RT(us)"] = number(summary.readResponseTime);
    row["Write RT(us)"] = number(summary.writeResponseTime);
    row["Total RT(us)"] = number(summary.totalResponseTime);
    raLegend = true;
    debugLog(3, "Exiting DpmStatCp::displayDpmRAData");
    return 0;
}

int DpmStatCp::displayDpmLCTData(PhysicalDevice* pd, uint32_t timeBase, uint16_t count, json::Array& rows)
{
    debugLog(3, "Entering DpmStatCp::displayDpmLCTData");
    std::vector<ZR_DPM_LONG_COMMAND> records(count);
    // With a count of 0 the drive is not asked, and the caller gets an empty table.
    if (count > 0) {
        int rc = pd->getDpmDataLCT(reinterpret_cast<uint8_t*>(records.data()), count);
        if (rc != 0)
            return rc;
    }
    rows.Clear();
    for (const ZR_DPM_LONG_COMMAND& r : records) {
        uint64_t us = responseTime(r.startTick, r.endTick, timeBase);
        // A response time of 0 drops the record, so a timeBase of 0 leaves the table empty.
        if (us == 0)
            continue;
        DpmTime time{};
        InterpretTimeFormat(r.time, &time);
        json::Object row;
        char text[64];
        // A zero time would otherwise convert to 01-01-2000, so dashes are shown instead.
        if (r.time != 0) {
            std::snprintf(text, sizeof text, "%02d-%02d-%02d", time.day, time.month, time.year);
            row["Date"] = json::String(text);
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
            row["Time"] = json::String(text);
        } else {
            row["Date"] = json::String("-");
            row["Time"] = json::String("-");
        }
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(us));
        row["Response Time(us)"] = json::String(text);
        std::string cdb;
        for (uint8_t b : r.cdb) {
            // Room for two hex digits, a space and the closing NUL: the bytes 0x28 0x00 become "28
            // 00 ".
            char two[4];
            std::snprintf(two, sizeof two, "%02x ", b);
            cdb += two;
        }
        row["CDB/ATA Task File(hex)"] = json::String(cdb);
        rows.Insert(row);
    }
    debugLog(3, "Exiting DpmStatCp::displayDpmLCTData");
    return 0;
}

int DpmStatCp::displayDpmHISTData(PhysicalDevice* pd, const ZR_DPM_BIN* bins, json::Array& rows)
{
    debugLog(3, "Entering DpmStatCp::displayDpmHISTData");
    uint64_t counts[100] = {};
    int rc = pd->getDpmHistDataSum(reinterpret_cast<uint8_t*>(counts));
    if (rc != 0)
        return rc;
    rows.Clear();
    // Bin 0 is left out and so are bins with a zero count, so the Bin numbers shown can have gaps.
    for (unsigned i = 1; i < 100; ++i) {
        if (counts[i] == 0)
            continue;
        json::Object row;
        row["Bin"] = json::Signed(i);
        row["Response Time"] = json::String(binText(bins, i));
        row["IO Count"] = json::Signed(static_cast<long>(counts[i]));
        rows.Insert(row);
    }
    debugLog(3, "Exiting DpmStatCp::displayDpmHISTData");
    return 0;
}

int DpmStatCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering DpmStatCp::process");
    description->clear();
    int status = 0;
    int failure = 0;
    ctrlNumber = static_cast<uint8_t>(getControllerNumber());
    int verb = cmd->getCommandId();
    KeyValueListHandle options(cmd);

    RaidManager* manager = rootRaidManager;
    Adapter* adapter = nullptr;
    int rc = manager ? manager->getAdapter(&adapter) : -1;
    // A call that succeeds without giving an adapter is passed on as -1 instead of 0.
    if (rc != 0 || !adapter)
        return handleOuput(rc != 0 ? rc : -1,
                           Resource::getInstance()->getString(kMsgCtrlCommunicationFailed));
    std::vector<uint8_t> info(sizeof(ZR_CTRL_INFO), 0);
    rc = adapter->getControllerInfo(reinterpret_cast<ZR_CTRL_INFO*>(info.data()));
    if (rc != 0)
        return handleOuput(rc, Resource::getInstance()->getString(kMsgCtrlCommunicationFailed));
    if (!testFlag(info.data(), zr_ctrl_info::dpmSupported))
        return handleOuput(-1, "DPM Feature is not supported");
    debugLog(3, "DpmStatCp::process, Operation tokenID = %d", verb);

    json::Object show;
    // Shared by start, stop and delete: sends the request and records the outcome in status,
    // failure and description. Start and stop pass a mask of 0; only delete names statistics.
    auto stateChange = [&](uint8_t state, uint8_t mask, const std::string& method) {
        status = adapter->setDPMState(state, mask);
        if (status != 0) {
            *description = getfwerrordescription(status);
            addDpmMethodRow(status, method, *description);
            failure = 1;
        } else {
            addDpmMethodRow(0, method, "Success");
        }
    };
    int type = keyValueToNumber(options.getKeyValue(cur::TOKEN_RAID_TYPE));
    if (verb == cur::TOKEN_START) {
        stateChange(ZR_DPM_START, 0, "Start DPM");
    } else if (verb == cur::TOKEN_STOP) {
        stateChange(ZR_DPM_STOP, 0, "Stop DPM");
    } else if (verb == cur::TOKEN_DELETE) {
        debugLog(3, "DpmStatCp::process, DPMstat delete for type tokenID = %d", type);
        const DpmKind& kind = kindOf(type);
        stateChange(ZR_DPM_CLEAR, kind.mask, std::string("Delete ") + kind.name);
    } else if (verb == cur::TOKEN_SHOW) {
        debugLog(3, "DpmStatCp::process, DPMstat show for type tokenID = %d", type);
        ZR_DPM_CONFIG config{};
        uint8_t state = 0;
        status = adapter->getDPMCfg(&state, reinterpret_cast<uint8_t*>(&config));
        if (status != 0) {
            *description = getfwerrordescription(status);
            return handleOuput(status, *description);
        }
        show["Performance Monitor"] = json::String(config.state != 0 ? "ON" : "OFF");
        if (type == cur::TOKEN_DPM_LCT)
            show["Max latency commands saved"] = json::Signed(config.longCommandCount);
        auto drives = std::make_unique<ArrayList<PhysicalDevice*>>(4);
        rc = extractDriveList(controller, cmd, drives.get(), nullptr);
        if (rc != 0) {
            handleOuput(-1, "No drive found!");
            return rc;
        }
        debugLog(3, "DpmStatCp::process, Drive count =%d", drives->getCount());
        json::Array table;
        for (uint16_t i = 0; i < drives->getCount(); ++i) {
            PhysicalDevice* pd = drives->get(i);
            if (!pd)
                return handleOuput(-1, "pdPtr is NULL");
            uint16_t enclosure = kNoEnclosureDeviceId;
            uint8_t slot = 0;
            pd->getEnclDeviceId(&enclosure);
            pd->getSlotNumber(&slot);
            std::string title = "Drive " + drivePath(ctrlNumber, enclosure, slot);
            const char* name = kindOf(type).name;
            json::Object row;
            json::Array rows;
            if (type == cur::TOKEN_RA) {
                rc = displayDpmRAData(pd, config.ticksPerSecond, row);
                if (rc == 0)
                    table.Insert(row);
            } else if (type == cur::TOKEN_DPM_EXT) {
                rc = displayDpmEXTData(pd, row);
                if (rc == 0)
                    table.Insert(row);
            } else if (type == cur::TOKEN_DPM_LCT) {
                rc = displayDpmLCTData(pd, config.ticksPerSecond, config.longCommandCount, rows);
                // A drive without rows gets no entry at all rather than an empty table.
                if (rc == 0 && !rows.Empty())
                    show[title] = rows;
            } else if (type == cur::TOKEN_DPM_HIST) {
                rc = displayDpmHISTData(pd, config.bins, rows);
                if (rc == 0 && !rows.Empty())
                    show[title] = rows;
            } else {
                rc = 0;
            }
            // One failing drive gets its own status row and the loop goes on; status keeps the
            // code of the last failure, while the command returns 1.
            if (rc != 0) {
                status = rc;
                *description = getfwerrordescription(rc);
                addDriveStatus(title, name, rc);
                failure = 1;
            }
        }
        // These two types give one row per drive in a shared table; the long command and histogram
        // types give each drive its own table under its title.
        if (type == cur::TOKEN_RA || type == cur::TOKEN_DPM_EXT)
            show["Details"] = table;
    }
    if (!show.Empty())
        (*responseData)["DPM"] = show;
    if (!failureRows.Empty())
        (*responseData)["Detailed Status"] = failureRows;
    // Does not replace the show data above: show is filled only by the show verb, and process adds
    // to dpmRows only through stateChange.
    if (!dpmRows.Empty())
        (*responseData)["DPM"] = dpmRows;
    if (extLegend)
        (*responseData)["Legacy Message"] = json::String(getDpmExtLegend());
    else if (raLegend)
        (*responseData)["Legacy Message"] = json::String(getDpmRaLegend());
    debugLog(3, "Exiting DpmStatCp::process with retCode=%d", status);
    handleOuput(failure, *description);
    return failure;
}
