// The module's capacity, design and learn-property tables, the gas-gauge
// read and the design-mode lines' OEM query.
#include <cstdio>
#include <cstring>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "cli/CpController.h"
#include "commands/raid/module/BbuClock.h"
#include "commands/raid/module/SwBbuCp.h"
#include "grammar/ObjectNumbers.h"
#include "grammar/Tokens.h"
#include "mfi/DcmdRequest.h"
#include "mfi/NvCacheFlash.h"
#include "model/Adapter.h"

namespace {

// Formats the capacity, design and learn-property records into rows and reads one gas-gauge value
// from the controller. The three table methods work on members that must be filled beforehand,
// while printGaugeEEPData sends its own request. The design and properties methods publish their
// tables; the capacity method only appends its rows. The helpers turn packed dates, versions and
// marker values into text, and a format given to printf1 must take exactly one long.
std::string printf1(const char* format, long value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// 0xFFFF marks a time that is not known: 65535 gives "Unavailable", while 0 is a real value and
// gives "0 min".
std::string minutesText(uint16_t minutes)
{
    return minutes == 0xFFFF ? "Unavailable" : printf1("%ld min", minutes);
}

// "0x%c%c" of two version characters, "0x0" when both are 0.
std::string versionText(const char* chars, bool prefix)
{
    // Tested before the prefix is considered, so two zero characters give "0x0" even when prefix
    // is false. One zero character is not enough to end up here.
    if (chars[0] == 0 && chars[1] == 0)
        return "0x0";
    // The characters are shown as they are, not converted to hex digits: 'A' and '1' give "0xA1",
    // or "A1" without the prefix.
    return (prefix ? "0x" : "") + printableText(chars, 2);
}

// get() yields the big-endian field as a host number. Five digits fit the largest 16-bit value,
// 65535, and smaller ones are padded: 42 gives "00042".
std::string serialText(const Be16& serial) { return printf1("%05ld", static_cast<long>(serial.get())); }

// Bits 0-4 the day, 5-8 the month, 9-15 years since 1980.
std::string moduleDateText(uint16_t date)
{
    char text[24];
    // Shifts bind tighter than the mask, so each field is shifted down first. 0x5476 holds day 22,
    // month 3 and year 42, and prints "22/03/2022". Only the module pages count years from 1980;
    // design.mfgDate does not go through here.
    std::snprintf(text, sizeof text, "%02d/%02d/%d", date & 0x1F, date >> 5 & 0xF, 1980 + (date >> 9 & 0x7F));
    return text;
}

}  // namespace

// id is both input and output: the caller must set it first, because it is left alone without an
// adapter and is logged either way. The result is 0 in both cases, so it does not tell whether the
// value was refreshed.
int SwBbuCp::getBbuGetOem(uint32_t* id)
{
    if (adapter)
        adapter->getOem(id);
    debugLog(3, "Entering SwBbuCp::getBbuGetOem oem=%d", *id);
    return 0;
}

void SwBbuCp::printBbuCapInfo()
{
    debugLog(3, "Entering SwBbuCp::printBbuCapInfo");
    // The member is the fallback; the adapter's value replaces it when there is an adapter.
    uint32_t id = oem;
    if (adapter)
        adapter->getOem(&id);
    // Drops rows left from an earlier table, since this method starts a new one.
    propertyTable.Clear();
    // Only a zero time with OEM 6 is replaced by "N/A "; for other OEMs zero prints "0 min", and
    // 0xFFFF still becomes "Unavailable".
    std::string toFull =
        id == 6 && capacity.avgTimeToFull == 0 ? std::string("N/A ") : minutesText(capacity.avgTimeToFull);
    appendPropertyRow("Relative State of Charge", printf1("%ld%%", capacity.relativeStateOfCharge));
    appendPropertyRow("Absolute State of charge", printf1("%ld%%", capacity.absoluteStateOfCharge));
    appendPropertyRow("Remaining Capacity", printf1("%ld mAh", capacity.remainingCapacity));
    appendPropertyRow("Full Charge Capacity", printf1("%ld mAh", capacity.fullCapacity));
    appendPropertyRow("Run time to empty", minutesText(capacity.runTimeToEmpty));
    appendPropertyRow("Average time to empty", minutesText(capacity.avgTimeToEmpty));
    appendPropertyRow("Average Time to full", toFull);
    appendPropertyRow("Cycle Count", printf1("%ld", capacity.cycleCount));
}

// Uses the status, design, mfg2 and page members as they were last read. The rows are chosen by
// status.batteryType but the table name by durakeep, so both must describe the same module.
void SwBbuCp::printBbuDesignInfo()
{
    debugLog(3, "Entering SwBbuCp::printBbuDesignInfo");
    // An empty first byte means that the field was not filled in, and shows as "N/A" instead of a
    // blank.
    std::string batteryFru =
        mfg2.batteryFru[0] ? printableText(mfg2.batteryFru, sizeof mfg2.batteryFru) : "N/A";
    std::string tmmFru = mfg2.tmmFru[0] ? printableText(mfg2.tmmFru, sizeof mfg2.tmmFru) : "N/A";
    char date[24];
    // Same packed date as in the summary row, but printed day first: 1034351 gives "15/03/2020".
    std::snprintf(date, sizeof date, "%02d/%02d/%d", design.mfgDate & 0x1F, design.mfgDate >> 5 & 0xF,
                  design.mfgDate >> 9 & 0xFFFF);
    std::string name = printableText(design.manufactureName, sizeof design.manufactureName);
    std::string device = printableText(design.texts.name, sizeof design.texts.name);

    if (status.batteryType == ZR_BBU_TYPE_DURAKEEP) {
        appendPropertyRow("Date of Manufacture", date);
        appendPropertyNumber("Serial Number", design.serialNumber);
        appendPropertyRow("Manufacture Name", name);
        appendPropertyRow("Design Capacity", printf1("%ld J", design.designCapacity));
        appendPropertyRow("Device Name", device);
        appendPropertyRow("tmmFru", tmmFru);
        uint64_t badBlocks = 0;
        uint64_t flashKiB = 0;
        std::string flash = "N/A";
        // Called here for the size it puts in flashKiB; badBlocks is not shown. The row keeps
        // "N/A" without an adapter or when the call returns non-zero.
        if (adapter && adapter->adpFlashErase(&badBlocks, false, &flashKiB) == 0)
            flash = formatNvCacheFlashSize(flashKiB);
        appendPropertyRow("DuraKeep Flash Size", flash);
        // The two pages are read and validated separately, so either group of rows can be present
        // without the other.
        if (page1Valid) {
            appendPropertyRow("tmmBatversionNo", versionText(page1.batteryVersion, true));
            appendPropertyRow("tmmSerialNo", serialText(page1.serialNumber));
            appendPropertyRow("tmm Date of Manufacture", moduleDateText(page1.date));
            appendPropertyRow("tmmPcbAssmNo", printableText(page1.pcbAssemblyNo, sizeof page1.pcbAssemblyNo));
            appendPropertyRow("tmmPCBversionNo", versionText(page1.pcbVersion, true));
            // This number comes from page 2 although its row belongs to the page 1 group. When
            // page 2 is not valid the row stays, with an empty value.
            appendPropertyRow(
                "tmmBatPackAssmNo",
                page2Valid ? printableText(page2.batteryPackAssemblyNo, sizeof page2.batteryPackAssemblyNo)
                           : std::string());
        }
        if (page2Valid) {
            appendPropertyRow("scapBatversionNo", versionText(page2.batteryVersion, true));
            appendPropertyRow("scapSerialNo", serialText(page2.serialNumber));
            appendPropertyRow("scap Date of Manufacture", moduleDateText(page2.date));
            appendPropertyRow("scapPcbAssmNo",
                              printableText(page2.pcbAssemblyNo, sizeof page2.pcbAssemblyNo));
            // The one version printed without the prefix: "B2" stays "B2", where the rows above
            // would show "0xB2".
            appendPropertyRow("scapPCBversionNo", versionText(page2.pcbVersion, false));
            appendPropertyRow("scapBatPackAssmNo",
                              printableText(page2.batteryPackAssemblyNo, sizeof page2.batteryPackAssemblyNo));
        }
    } else {
        appendPropertyRow("Date of Manufacture", date);
        appendPropertyRow("Design Capacity", printf1("%ld mAh", design.designCapacity));
        appendPropertyRow("Design Voltage", printf1("%ld mV", design.designVoltage));
        appendPropertyNumber("Specification Info", design.specificationInfo);
        appendPropertyNumber("Serial Number", design.serialNumber);
        appendPropertyRow("Pack Stat Configuration", printf1("%0lX", design.packStatConfiguration));
        appendPropertyRow("Manufacture Name", name);
        appendPropertyRow("Device Name", device);
        appendPropertyRow("Device Chemistry",
                          printableText(design.texts.chemistry, sizeof design.texts.chemistry));
        appendPropertyRow("Battery FRU", batteryFru);
        appendPropertyNumber("Transparent Learn", design.transparentLearnsSupport);
        appendPropertyNumber("App Data", design.appData);
    }
    // Applies to both module kinds; the row is left out when the field is empty.
    if (design.moduleVersion[0] != 0)
        appendPropertyRow("Module Version", printableText(design.moduleVersion, sizeof design.moduleVersion));
    publish(durakeep ? "Design_Info" : "BBU_Design_Info");
}

void SwBbuCp::printBbuProperties()
{
    debugLog(3, "Entering SwBbuCp::printBbuProperties");
    // When the properties are not valid, no rows are added and no table is published.
    if (!propertiesValid)
        return;
    uint8_t mode = properties.autoLearnMode;
    uint32_t next = properties.nextLearnTime;
    // Modes 0 and 2 have a next learn time to format; the others show "None".
    std::string when = mode == 0 || mode == 2 ? bbu::formatBbuTime(next) : std::string("None");
    char value[96];
    if (mode == 1) {
        appendPropertyRow("Auto Learn Period", "None");
    } else {
        // "%ud" is a number followed by the letter d for days. 2592000 seconds print as "30d
        // (2592000 seconds)"; the division drops a partial day, so 90000 prints as "1d (90000
        // seconds)".
        std::snprintf(value, sizeof value, "%ud (%u seconds)", properties.autoLearnPeriod / 86400,
                      properties.autoLearnPeriod);
        appendPropertyRow("Auto Learn Period", value);
    }
    // The row is left out for OEM 2, as in the summary. The seconds are added only when a non-zero
    // time is set and the mode is not 1.
    if (oem != 2) {
        if (mode != 1 && next != 0)
            std::snprintf(value, sizeof value, "%s (%u seconds)", when.c_str(), next);
        else
            std::snprintf(value, sizeof value, "%s ", when.c_str());
        appendPropertyRow("Next Learn time", value);
    }
    appendPropertyRow("Learn Delay Interval", printf1("%ld hour(s)", properties.learnDelayInterval));
    // Mode 0 is split by the design record, so design must have been read before this table is
    // built. Values other than 0 and 2 read "Disabled".
    appendPropertyRow("Auto-Learn Mode", mode == 0
                                             ? (design.transparentLearnsSupport ? "Transparent" : "Enabled")
                                         : mode == 2 ? "Warn via Event"
                                                     : "Disabled");
    uint32_t last = properties.lastSuccessfulLearn;
    // 1 and 0xFFFFFFFF are markers and not times, so they are caught before the conversion to a
    // calendar date. With 0 no row is added.
    if (last == 1)
        appendPropertyRow("Last Successful Learn Time", "Unknown");
    else if (last == 0xFFFFFFFF)
        appendPropertyRow("Last Successful Learn Time", "Completed, time unknown");
    else if (last != 0)
        appendPropertyRow("Last Successful Learn Time",
                          "Completed, " + bbu::calendarText(bbu::localLearnTime(last)));
    // Needs type 5 and a design record that lists a supported mode; otherwise the mode number is
    // not shown.
    if (status.batteryType == 5 && design.texts.moduleModeSupported != 0)
        appendPropertyRow("BBU Mode", printf1("%ld", properties.bbuMode));
    publish(durakeep ? "Properties" : "BBU_Properties");
}

// On failure the text is left in the message member and the code is returned: -1 for missing or
// out-of-range options, otherwise the code of the controller request. Nothing is published then,
// so the caller has to report it.
int SwBbuCp::printGaugeEEPData(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SwBbuCp::printGaugeEEPData");
    KeyValueListHandle options(cmd);
    KeyValue* offsetOption = options.getKeyValue(cur::TOKEN_OFFSET);
    KeyValue* countOption = options.getKeyValue(cur::TOKEN_NUMBYTES);
    if (!offsetOption || !countOption) {
        message = "BBU GasGuage not supported.";
        return -1;
    }
    // An offset past 16 bits reads no other place of the EEPROM.
    const unsigned long typed = hexTextToNumber(offsetOption->valueRef().c_str());
    // Must come before the cast to 16 bits, which would turn 0x10000 into 0 and read the start of
    // the EEPROM instead.
    if (typed > 0xFFFF) {
        message = kInvalidObjectRange;
        return -1;
    }
    const auto offset = static_cast<uint16_t>(typed);
    uint32_t count = keyValueToUInt(countOption);
    DcmdMailbox mailbox;
    // The request carries the battery selector at 0, the 16-bit offset at 4 and the 32-bit count
    // at 8. These positions and widths are what the controller command expects, so they must not
    // be moved.
    mailbox.set8(0, ZR_GG_EEPROM_BATTERY).set16(4, offset).set32(8, count);
    ZR_GG_EEPROM_DATA answer{};
    int rc = sendPrivateDcmd(controller->getController(), ZR_DCMD_MFC_GG_EEPROM_READ, mailbox, &answer,
                             sizeof answer, sizeof answer);
    // The text is the same as for missing options; only the returned code tells the two cases
    // apart.
    if (rc != 0) {
        message = "BBU GasGuage not supported.";
        return rc;
    }
    appendPropertyRow("Data Received (in decimal) = ", printf1(" %ld", answer.value));
    publish("GasGauge");
    return 0;
}
