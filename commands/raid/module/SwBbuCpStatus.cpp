// The module's status tables and its one-row summary.
#include <cstdio>
#include <cstring>

#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "cli/CpController.h"
#include "commands/raid/module/BbuClock.h"
#include "commands/raid/module/SwBbuCp.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"

namespace {

// Turns battery and DuraKeep records into display rows in two ways. printBbuStatus prints detailed
// tables from the status and design members, which must be filled before it runs, while
// handleBbuShowInfo reads its own records and writes a single row into the caller's JSON object.
// Both get the state from the adapter rather than from the status record, and look it up in one
// shared text table. They also share the member row and table buffers, so rows must be published
// or cleared before the next table starts. A failed sub-read usually becomes an error row and the
// rest is still shown.
struct StateText {
    uint32_t state;
    const char* statusView;
    // May be empty, which handleBbuShowInfo treats like a state that is not in the table.
    const char* summary;
};

// Searched by value and not indexed, because the states jump from 9 to 255. The two views differ
// on purpose of display: state 3 reads "Learning" in the status table but "Dgd" in the summary.
constexpr StateText kStateTexts[] = {
    {0, "Missng", "Missing"},
    {1, "Optimal", "Optimal"},
    {2, "Failed", "Failed"},
    {3, "Learning", "Dgd"},
    {4, "Dgrd-NdAtn", "Dgd (Needs Attention)"},
    {5, "Dgrd-NdAtn", "Dgd (Needs Attention)"},
    {6, "Dgrd-NdAtn", "Dgd (Needs Attention)"},
    {7, "Dgrd-NdAtn", "Dgd (Needs Attention)"},
    {8, "Dgrd-Charging", ""},
    {9, "Dgrd-Comm Fail", ""},
    {255, "Unknown", "Unknown"},
};

// Null for a state outside the table, such as 10, so a caller must test the result before using
// its texts.
const StateText* stateText(uint32_t state)
{
    for (const StateText& row : kStateTexts)
        if (row.state == state)
            return &row;
    return nullptr;
}

// bit is a mask and not a bit number, so it can be ANDed with the gauge status directly.
struct FlagRow {
    const char* name;
    uint32_t bit;
};

// The gas-gauge status flags, in the table's order.
constexpr FlagRow kGasGaugeRows[] = {
    {"Fully Discharged", 1u << 4},     {"Fully Charged", 1u << 5},
    {"Discharging", 1u << 6},          {"Initialized", 1u << 7},
    {"Remaining Time Alarm", 1u << 8}, {"Terminate Discharge Alarm", 1u << 11},
    {"Over Temperature", 1u << 12},    {"Charging Terminated", 1u << 14},
    {"Over Charged", 1u << 15},
};

// The bool parameter lets callers pass a masked value as it is: 0x8000 and 1 both convert to true
// and give "Yes".
const char* yesNo(bool set) { return set ? "Yes" : "No"; }

// The limit itself still prints as a number: 48 gives "48 hour(s)" and 49 gives "48 hours +". Zero
// hours gives "0 hour(s)", except for OEM 6, where it gives "N/A".
std::string backupTimeText(uint32_t oem, uint8_t hours)
{
    if (oem == 6 && hours == 0)
        return "N/A";
    if (hours > 48)
        return "48 hours +";
    char text[24];
    std::snprintf(text, sizeof text, "%d hour(s)", hours);
    return text;
}

// The model of a battery by its type, else the design's device name.
bool usesModelTable(const ZR_BBU_STATUS& status)
{
    // Also the bounds check for the callers, which index the six-entry name arrays with
    // batteryType when this is true. Type 5 with subtype 0 uses the last entry, index 5; type 5
    // with subtype 1, or type 6, takes the name from the design record instead.
    return status.batteryType <= 4 || (status.batteryType == 5 && status.batterySubType == 0);
}

}  // namespace

// Appends up to three groups of rows, each closed by its own publish call: general information,
// firmware flags, then gas-gauge or pack details. The durakeep member selects the table names and
// drops rows that apply to batteries only, so it has to agree with status.batteryType.
void SwBbuCp::printBbuStatus(CpController* controller)
{
    debugLog(3, "Entering SwBbuCp::printBbuStatus");
    text.clear();
    ZR_CTRL_INFO info{};
    // Without an adapter or the controller record nothing is appended or published. The record is
    // needed further down for the NVCache flag.
    if (!adapter || adapter->getControllerInfo(&info) != 0)
        return;
    uint8_t type = status.batteryType;
    uint8_t subType = status.batterySubType;
    bool k = durakeep;
    uint32_t flags = status.fwStatus;
    char value[64];

    appendPropertyRow("Type", usesModelTable(status)
                                  ? kStatusModelNames[type]
                                  : printableText(design.texts.name, sizeof design.texts.name));
    // With no module the Type row is the only one appended, and this method publishes no table.
    if (type == ZR_BBU_TYPE_NONE)
        return;
    if (!k) {
        std::snprintf(value, sizeof value, "%d mV", status.voltage);
        appendPropertyRow("Voltage", value);
        std::snprintf(value, sizeof value, "%d mA", status.current);
        appendPropertyRow("Current", value);
    }
    std::snprintf(value, sizeof value, "%d C", status.temperature);
    appendPropertyRow("Temperature", value);

    // The failure row below shows text as its value, so it is emptied first.
    text.clear();
    uint32_t state = 0;
    // A failed state read costs only this row: it is recorded as an error row and the remaining
    // rows are still built.
    int rc = adapter->getBatteryState(&state);
    if (rc != 0) {
        buildBbuRow(rc, k ? "State" : "Battery State", text,
                    k ? "Unable to get Status" : "Unable to get battery Status");
        appendErrorRow();
    } else {
        const StateText* row = stateText(state);
        appendPropertyRow(k ? "State" : "Battery State", row ? row->statusView : "");
    }
    std::string modeLine;
    std::string lifeLine;
    // A non-zero result says that the mode list was read, not that the current mode was found in
    // it, so both lines can be empty here. The row with the empty name continues the Design Mode
    // row above it.
    if (printBbuDesignMode(controller, modeLine, lifeLine) != 0) {
        appendPropertyRow("Design Mode", modeLine);
        appendPropertyRow("", lifeLine);
    }
    publish(k ? "Durakeep_Info" : "BBU_Info");
    text.clear();

    if (!k) {
        // Charging is tested first, so it wins if both bits are set. "None" needs both to be
        // clear.
        appendPropertyRow("Charging Status", flags & ZR_BBU_CHARGING      ? "Charging"
                                             : flags & ZR_BBU_DISCHARGING ? "Discharging"
                                                                          : "None");
        appendPropertyRow("Voltage", flags & ZR_BBU_VOLTAGE_LOW ? "Low" : "OK");
        appendPropertyRow("Temperature", flags & ZR_BBU_TEMPERATURE_HIGH ? "High" : "OK");
        appendPropertyRow("Learn Cycle Requested", yesNo(flags & ZR_BBU_LEARN_REQUESTED));
        appendPropertyRow("Learn Cycle Active", yesNo(flags & ZR_BBU_LEARN_ACTIVE));
        appendPropertyRow("Learn Cycle Status", flags & ZR_BBU_LEARN_FAILED ? "Failed" : "OK");
        appendPropertyRow("Learn Cycle Timeout", yesNo(flags & ZR_BBU_LEARN_TIMEOUT));
        appendPropertyRow("I2C Errors Detected", yesNo(flags & ZR_BBU_I2C_ERRORS));
        appendPropertyRow("Battery Pack Missing", yesNo(flags & ZR_BBU_PACK_MISSING));
    } else if (testFlag(info, zr_ctrl_info::moduleNvCacheState)) {
        // Shown only when the controller information carries the moduleNvCacheState flag;
        // otherwise a DuraKeep module gets no NVCache row at all.
        appendPropertyRow("NVCache State", flags & ZR_BBU_NV_CACHE_FAULTY ? "Faulty" : "OK");
    }
    appendPropertyRow("Replacement required", yesNo(flags & ZR_BBU_REPLACE_PACK));
    if (!k) {
        appendPropertyRow("Remaining Capacity Low", yesNo(flags & ZR_BBU_CAPACITY_LOW));
        appendPropertyRow("Periodic Learn Required", yesNo(flags & ZR_BBU_PERIODIC_LEARN));
        appendPropertyRow("Transparent Learn", yesNo(flags & ZR_BBU_TRANSPARENT_LEARN));
    }
    appendPropertyRow("No space to cache offload", yesNo(flags & ZR_BBU_NO_SPACE_FOR_OFFLOAD));
    if (!k)
        appendPropertyRow("Pack is about to fail & should be replaced",
                          yesNo(flags & ZR_BBU_PACK_ABOUT_TO_FAIL));
    appendPropertyRow("Module microcode update required", yesNo(flags & ZR_BBU_MICROCODE_UPDATE));
    publish(k ? "Firmware_Status" : "BBU_Firmware_Status");
    text.clear();

    // Read before the type is checked, but used only in the two branches below, which select the
    // types.
    uint16_t gauge = status.detail.gasGauge.gasGaugeStatus;
    // These types show the raw code and "N/A" for each flag. The order of the tests matters
    // because type 2 appears in both: with a gauge value of 0xC0, subtype 1 prints "0xC0" and nine
    // "N/A" rows, while subtype 0 falls to the next branch and prints "Yes" for Discharging (bit
    // 6) and Initialized (bit 7).
    if (type == 5 || (type == 2 && subType != 0)) {
        std::snprintf(value, sizeof value, "0x%X", gauge);
        appendPropertyRow("GasGauge StatusCode", value);
        for (const FlagRow& row : kGasGaugeRows)
            appendPropertyRow(row.name, "N/A");
    } else if (type == 1 || type == 3 || type == 4 || type == 2) {
        for (const FlagRow& row : kGasGaugeRows)
            appendPropertyRow(row.name, yesNo(gauge & row.bit));
    }

    text.clear();
    if (type == ZR_BBU_TYPE_DURAKEEP) {
        // The members of detail belong to different types, so each branch reads the one that
        // matches batteryType.
        const ZR_BBU_DURAKEEP_DETAIL& d = status.detail.durakeep;
        // The energy is split over two fields: high 1 and low 44 give 1 * 256 + 44 = 300 J.
        std::snprintf(value, sizeof value, "%d J", d.packEnergyHigh * 256 + d.packEnergyLow);
        appendPropertyRow("Pack Energy", value);
        // Caps the display, so a reading of 104 is shown as "100 %" and 99 as "99 %".
        if (d.capacitance > 99)
            std::snprintf(value, sizeof value, "100 %%");
        else
            std::snprintf(value, sizeof value, "%d %%", d.capacitance);
        appendPropertyRow("Capacitance", value);
        appendPropertyNumber("Remaining Reserve Space", d.remainingReserveSpace);
    } else if (type == 1 || type == 3 || type == 4 || type == 5) {
        const ZR_BBU_GAS_GAUGE_DETAIL& g = status.detail.gasGauge;
        // Capped at 100 for display, whereas the absolute charge below is printed as read.
        std::snprintf(value, sizeof value, "%d%%",
                      g.relativeStateOfCharge > 100 ? 100 : g.relativeStateOfCharge);
        appendPropertyRow("Relative State of Charge", value);
        appendPropertyNumber("Charger System State", g.chargerSystemState);
        appendPropertyNumber("Charger System Ctrl", g.chargerSystemCtrl);
        std::snprintf(value, sizeof value, "%d mA", g.chargingCurrent);
        appendPropertyRow("Charging current", value);
        std::snprintf(value, sizeof value, "%d%%", g.absoluteStateOfCharge);
        appendPropertyRow("Absolute state of charge", value);
        std::snprintf(value, sizeof value, "%d%%", g.maxError);
        appendPropertyRow("Max Error", value);
    } else if (type == 2) {
        const ZR_BBU_TYPE2_DETAIL& t = status.detail.type2;
        static const char* const kCharger[] = {"Off", "Complete", "In Progress"};
        std::snprintf(value, sizeof value, "%d%%", t.relativeStateOfCharge);
        appendPropertyRow("Relative State of Charge", value);
        // The comparison guards the three-entry array: status 2 gives "In Progress", 3 and above
        // "Unknown".
        appendPropertyRow("Charger System State",
                          t.chargerStatus < 3 ? kCharger[t.chargerStatus] : "Unknown");
        appendPropertyNumber("Remaining Capacity", t.remainingCapacity);
        appendPropertyNumber("Full Charge Capacity", t.fullChargeCapacity);
        appendPropertyRow("Is SOH Good", yesNo(t.isSohGood != 0));
    }
    if (!k) {
        // Starts from the member value, which getBbuGetOem replaces with the adapter's own. The
        // OEM decides whether zero hours reads "N/A".
        uint32_t fresh = oem;
        getBbuGetOem(&fresh);
        text.clear();
        appendPropertyRow("Battery backup charge time",
                          backupTimeText(fresh, status.detail.gasGauge.backupTime));
    }
    publish("GasGaugeStatus");
    text.clear();
}

// Result codes for a missing module are returned before target is touched, so the caller can leave
// the section out. Otherwise the result is that of the battery state read, replaced by that of the
// properties read when the module is not a DuraKeep. A failed design read shows up only as an
// error row.
int SwBbuCp::handleBbuShowInfo(CpController* controller, json::Object& target)
{
    debugLog(3, "Entering SwBbuCp::handleBbuShowInfo");
    int result = 0;
    // These buffers are members and may still hold rows from an earlier command on this object.
    propertyTable.Clear();
    propertyRow.Clear();
    bool designOk = true;
    Controller* domain = controller ? controller->getController() : nullptr;
    if (domain && domain->getControllerId())
        controllerIndex = domain->getControllerId()->getIndex();

    // A processor that ran its own command already holds a fresh adapter,
    // and a host command's manager was read at its start: the snapshot is
    // read again only when it has no adapter.
    if (!adapter) {
        RaidManager* manager = RaidManager::getInstance(domain);
        if (!manager)
            return report(-1, "Memory allocation failed");
        rootRaidManager = manager;
        // The lookup is tried once on the existing snapshot; only if that gives no adapter is the
        // manager initialized and asked a second time.
        int got = manager->getAdapter(&adapter);
        if (got != 0 || !adapter) {
            manager->initialize();
            got = manager->getAdapter(&adapter);
        }
        if (got != 0 || !adapter) {
            // Reset so that a later call does not take the test above as passed with a pointer
            // from a failed lookup. A lookup that returned 0 without an adapter is reported as -1,
            // since 0 would read as success.
            adapter = nullptr;
            return report(got != 0 ? got : -1, "Failed to Communicate with the Controller");
        }
    }
    uint32_t localOem = 0;
    adapter->getOem(&localOem);

    // The records are read into locals, so building the summary does not replace the status,
    // design or properties members used by the detailed tables.
    ZR_BBU_STATUS fresh{};
    int read = sendCmd(ZR_DCMD_BBU_GET_STATUS, &fresh, controller);
    // These two codes mean that there is no module to show, which is not an error: no row is
    // built.
    if (read == ZR_STATUS_HW_ABSENT || read == ZR_STATUS_NOT_SUPPORTED)
        return read;
    if (read != 0) {
        // Shown as a failed section, not as a module of type 0.
        std::string firmware = getfwerrordescription(read);
        buildBbuRow(read, "-", "-", firmware.empty() ? "Get BBU Status Failed" : firmware);
        appendErrorRow();
        return read;
    }
    // Unlike the records, the module kind is stored in the member, where isDurakeepModule reads
    // it.
    durakeep = fresh.batteryType == ZR_BBU_TYPE_DURAKEEP;
    bool k = durakeep;

    ZR_BBU_DESIGN_INFO freshDesign{};
    int rc = sendCmd(ZR_DCMD_BBU_GET_DESIGN_INFO, &freshDesign, controller);
    if (rc != 0) {
        // The row is still built, but without Mode and MfgDate, and without Model when the name
        // would have come from the design record.
        designOk = false;
        buildBbuRow(rc, "-", "-", k ? "Failed to get DuraKeep Design Info." : "Get BBU Design Info Failed!");
        appendErrorRow();
    }

    propertyRow.Clear();
    json::Object row;
    if (usesModelTable(fresh))
        row["Model"] = json::String(kSummaryModelNames[fresh.batteryType]);
    else if (designOk)
        row["Model"] = json::String(printableText(freshDesign.texts.name, sizeof freshDesign.texts.name));

    uint32_t state = 0;
    result = adapter->getBatteryState(&state);
    if (result != 0) {
        buildBbuRow(result, k ? "Durakept State" : "Battery State", text,
                    k ? "Unable to get Status" : "Unable to get battery Status");
        appendErrorRow();
    } else {
        const StateText* texts = stateText(state);
        // States 8 and 9 have an empty summary, so they show the member text, as does a state that
        // is not in the table.
        row["State"] = json::String(texts && texts->summary[0] ? texts->summary : text);
    }
    if (!k)
        row["RetentionTime"] = json::String(backupTimeText(localOem, fresh.detail.gasGauge.backupTime));
    char value[48];
    std::snprintf(value, sizeof value, "%dC", fresh.temperature);
    row["Temp"] = json::String(value);
    if (designOk) {
        uint8_t mode = freshDesign.texts.moduleModeSupported;
        // Zero means that no mode is given and shows as "-" rather than "0".
        if (mode != 0) {
            std::snprintf(value, sizeof value, "%d", mode);
            row["Mode"] = json::String(value);
        } else {
            row["Mode"] = json::String("-");
        }
        uint32_t date = freshDesign.mfgDate;
        // Bits 0-4 hold the day, 5-8 the month and the bits from 9 up the year, printed as stored
        // with no base year added. For example 1034351 is 2020 * 512 + 3 * 32 + 15 and prints
        // "2020/03/15".
        std::snprintf(value, sizeof value, "%d/%02d/%02d", date >> 9 & 0xFFFF, date >> 5 & 0xF, date & 0x1F);
        row["MfgDate"] = json::String(value);
    }
    if (!k) {
        ZR_BBU_PROPERTIES learn{};
        result = sendCmd(ZR_DCMD_BBU_GET_PROPERTIES, &learn, controller);
        if (result != 0) {
            buildBbuRow(result, "-", "-", "Get BBU Properties Failed!");
            appendErrorRow();
        } else if (localOem != 2) {
            // Modes 0 and 2 have a next learn time; other modes show "None". For OEM 2 the column
            // is left out altogether.
            bool scheduled = learn.autoLearnMode == 0 || learn.autoLearnMode == 2;
            row["Next Learn"] = json::String(scheduled ? bbu::formatBbuTime(learn.nextLearnTime) : "None");
        }
    }
    propertyTable.Insert(row);
    // The key depends on the module kind, so a reader of target has to look for either name.
    target[k ? "Durakeep_Info" : "BBU_Info"] = propertyTable;
    propertyTable.Clear();

    std::string modeLine;
    std::string lifeLine;
    // The return value alone is not enough: it is also non-zero when the current mode is not in
    // the list, and the message would then have no content.
    if (printBbuDesignMode(controller, modeLine, lifeLine) != 0 && (!modeLine.empty() || !lifeLine.empty()))
        target[json::kLegacyMessage] = json::String("Mode " + modeLine + " \n        " + lifeLine);
    return result;
}
