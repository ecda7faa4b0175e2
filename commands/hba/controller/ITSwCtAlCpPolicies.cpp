// The "Policies" and "Boot" sections of the HBA controller report, from the
// controller properties and a few bits of the controller information.
#include <cstdio>

#include "commands/hba/controller/ITSwCtAlCp.h"
#include "commands/hba/controller/ITSwCtAlCpRecords.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfoFields.h"

using namespace hba_report;

namespace {

// The format takes a single int, so %d is the conversion to use; a percent sign in the output is
// written as %%.
std::string formatted(const char* format, int value)
{
    char out[32];
    std::snprintf(out, sizeof out, format, value);
    return out;
}

// The properties do not share one polarity: for some a zero byte means that the function is on,
// for others that it is off. Choose the helper by the property, since swapping them inverts the
// row without any error.
const char* onWhenZero(uint8_t value) { return value == 0 ? "On" : "Off"; }
const char* offWhenZero(uint8_t value) { return value == 0 ? "Off" : "On"; }
const char* onOff(bool on) { return on ? "On" : "Off"; }

const char* coercionText(uint8_t mode) { return mode == 1 ? "128MB" : mode == 2 ? "1GB" : "none"; }

// Mode 0 and every mode above 3 share the default text, which names both detection ways as active.
const char* backplaneText(uint8_t mode)
{
    switch (mode) {
    case 1:
        return "disable auto detect SGPIO";
    case 2:
        return "disable i2c SEP auto detect";
    case 3:
        return "disable both auto detect";
    default:
        return "SGPIO/i2c SEP";
    }
}

// Both builders read the information first and then the properties; either
// failing ends the section empty.
int readBoth(uint8_t family, uint32_t ctrlId, ZR_CTRL_INFO& info, ZR_CTLR_PROP& prop)
{
    int rc = readCtrlInfo(family, ctrlId, info);
    return rc != 0 ? rc : readCtrlProp(family, ctrlId, prop);
}

}  // namespace

void addPolicyRow(const std::string& policy, const std::string& current, const std::string& byDefault,
                  json::Object& row)
{
    row["Policy"] = text(policy);
    row["Current"] = text(current);
    row["Default"] = text(byDefault);
}

// Both records are read before the first row is written, so a failure leaves the section empty and
// not half filled.
int ITSwCtAlCp::getPolicies(uint8_t family, uint32_t ctrlId, json::Object& section)
{
    ZR_CTRL_INFO info{};
    ZR_CTLR_PROP prop{};
    int rc = readBoth(family, ctrlId, info, prop);
    if (rc != 0)
        return rc;

    struct PolicyLine {
        const char* policy;
        std::string current;
        const char* byDefault;
    };
    // An empty default leaves that column blank in the table. The current rates carry a blank
    // before the percent sign, so a rate of 30 shows as "30 %" beside the default "30%".
    const PolicyLine lines[] = {
        {"Predictive Fail Poll Interval", formatted("%d sec", prop.predFailPollInterval), ""},
        {"Interrupt Throttle Active Count", formatted("%d", prop.intThrottleCount), ""},
        {"Interrupt Throttle Completion", formatted("%d us", prop.intThrottleTimeUs), ""},
        {"Rebuild Rate", formatted("%d %%", prop.rebuildRate), "30%"},
        {"PR Rate", formatted("%d %%", prop.patrolReadRate), "30%"},
        {"BGI Rate", formatted("%d %%", prop.bgiRate), "30%"},
        {"Check Consistency Rate", formatted("%d %%", prop.ccRate), "30%"},
        {"Reconstruction Rate", formatted("%d %%", prop.reconRate), "30%"},
        {"Cache Flush Interval", formatted("%ds", prop.cacheFlushInterval), ""},
    };
    json::Array table;
    json::Object row;
    for (const PolicyLine& line : lines) {
        // One row object serves all lines. That works because addPolicyRow sets all three keys
        // each time, so nothing of the line before remains; a key set only for some lines would
        // carry over to the next.
        addPolicyRow(line.policy, line.current, line.byDefault, row);
        table.Insert(row);
    }
    if (!table.Empty())
        section["Policies Table"] = std::move(table);

    // This text is fixed and does not follow the controller; the interval in use is the "Cache
    // Flush Interval" line of the table.
    section["Flush Time(Default)"] = text("4s");
    section["Drive Coercion Mode"] = text(coercionText(prop.coercionMode));
    section["Auto Rebuild"] = text(onWhenZero(prop.autoRbld));
    section["Battery Warning"] = text(onWhenZero(prop.batteryWarning));
    section["ECC Bucket Size"] = number(prop.eccBucketSize);
    // The property is divided by 60 to get hours and the fraction is dropped: 1440 shows 24, 90
    // shows 1 and anything below 60 shows 0.
    section["ECC Bucket Leak Rate (hrs)"] = number(prop.eccBucketLeakRate / 60);
    section["Restore HotSpare on Insertion"] = text(offWhenZero(prop.restoreHotSpareOnInsert));
    section["Expose Enclosure Devices"] = text(offWhenZero(prop.exposeEnclDevices));
    section["Maintain PD Fail History"] = text(offWhenZero(prop.maintainPdFailHistory));
    // This value is taken by its byte offset in the record and not by a field name, so it depends
    // on the layout of ZR_CTLR_PROP staying as it is.
    section["Reorder Host Requests"] = text(onWhenZero(byteAt(prop, 27)));
    section["Auto detect BackPlane"] = text(backplaneText(prop.autoDetectBackplane));
    section["Load Balance Mode"] = text(prop.loadBalanceMode == 0 ? "Auto" : "None");
    // This is the only row of the section taken from the controller information; all others that
    // show a controller value use the properties.
    section["Security Key Assigned"] = text(onOff(testFlag(info, zr_ctrl_info::lockKeyAssigned)));
    section["Disable Online Controller Reset"] =
        text(onOff(readZrField(&prop, zr_ctlr_prop::onlineCtrlReset)));
    section["Use drive activity for locate"] =
        text(onOff(readZrField(&prop, zr_ctlr_prop::diskActivityForLocate)));
    return 0;
}

int ITSwCtAlCp::getBootInfo(uint8_t family, uint32_t ctrlId, json::Object& section)
{
    ZR_CTRL_INFO info{};
    ZR_CTLR_PROP prop{};
    int rc = readBoth(family, ctrlId, info, prop);
    if (rc != 0)
        return rc;
    section["Max Drives to Spinup at One Time"] = number(prop.spinupDriveCount);
    // This limit comes from the controller information, while the spin-up count and delay around
    // it are properties, so the section needs both records.
    section["Maximum number of direct attached drives to spin up in 1 min"] = number(info.pdSpinUpPerMinute);
    section["Delay Among Spinup Groups (sec)"] = number(prop.spinupDelay);
    section["Allow Boot with Preserved Cache"] =
        text(readZrField(&prop, zr_ctlr_prop::bootWithPinnedCache) ? "Off" : "On");
    return 0;
}
