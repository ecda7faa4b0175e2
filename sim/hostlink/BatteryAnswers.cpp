// The battery backup unit from the controller's cacheProtection entry;
// without one every battery request answers that the hardware is absent.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrCtrlPower.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/BatteryFields.h"
#include "sim/hostlink/CacheProtection.h"
#include "sim/hostlink/ControllerClock.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/FieldRecords.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// Finds the cacheProtection entry inside the controller's own JSON, without copying it. A missing
// entry and one that is not an object both give null, which most handlers here turn into
// ZR_STATUS_HW_ABSENT. The object test also protects the later value() calls, since nlohmann::json
// throws when value() is called on anything but an object.
const json* module(const DcmdCall& call)
{
    auto it = call.controller.find("cacheProtection");
    return it != call.controller.end() && it->is_object() ? &*it : nullptr;
}

// The given bits, with the learn cycle's while one runs.
uint32_t statusBits(const json& entry)
{
    uint32_t bits = moduleStatusBits(entry);
    // The key's presence alone counts as a running cycle; its value is not looked at.
    return entry.contains("learning") ? bits | ZR_BBU_LEARN_ACTIVE : bits;
}

uint8_t moduleType(const json& entry)
{
    // A number under "batteryType" goes before the name under "type"; the name's code is just the
    // fallback handed to numberAt.
    return static_cast<uint8_t>(
        numberAt(entry, "batteryType", static_cast<uint64_t>(namedCode(entry, "type", kModuleTypeNames, 0))));
}

// The type's detail layout: the gas gauge of types 1, 3, 4 and 5, type 2's
// own, the DuraKeep module's.
FieldList detailFields(uint8_t type)
{
    if (type == ZR_BBU_TYPE_DURAKEEP)
        return kBbuDurakeepFields;
    if (type == 2)
        return kBbuType2Fields;
    // Type 2 has already returned above, so this range stands for 1, 3, 4 and 5.
    if (type >= 1 && type <= 5)
        return kBbuGasGaugeFields;
    // A type with no known layout, 0 included, gets an empty field list.
    return {};
}

uint32_t getStatus(const DcmdCall& call)
{
    const json* entry = module(call);
    if (!entry)
        return ZR_STATUS_HW_ABSENT;
    // Zeroed first, so whatever the topology does not give goes out as zero instead of stack
    // contents.
    ZR_BBU_STATUS record{};
    // The type has to be settled before the detail is filled, because it picks the field list
    // below and decides whether the pack energy is split.
    record.batteryType = moduleType(*entry);
    record.batterySubType = numberAt<uint8_t>(*entry, "subType");
    fillRecord(*entry, kBbuStatusFields, &record, sizeof record);
    // Set after the general fields, so the computed bits, learn cycle included, are the ones that
    // go out.
    record.fwStatus = statusBits(*entry);
    // value() returns a copy; binding it to a const reference keeps that copy alive to the end of
    // the function.
    const json& detail = entry->value("detail", json::object());
    fillRecord(detail, detailFields(record.batteryType), &record, sizeof record);
    if (record.batteryType == ZR_BBU_TYPE_DURAKEEP) {
        // The pack energy is one 16-bit number in the topology but two separate bytes in the
        // record: 0x1234 becomes low 0x34 and high 0x12.
        auto energy = numberAt<uint16_t>(detail, "packEnergy");
        record.detail.durakeep.packEnergyLow = static_cast<uint8_t>(energy);
        record.detail.durakeep.packEnergyHigh = static_cast<uint8_t>(energy >> 8);
    }
    return answerWith(call, &record, sizeof record);
}

uint32_t getCapacity(const DcmdCall& call)
{
    const json* entry = module(call);
    if (!entry)
        return ZR_STATUS_HW_ABSENT;
    ZR_BBU_CAPACITY_INFO record{};
    fillRecord(entry->value("capacity", json::object()), kBbuCapacityFields, &record, sizeof record);
    return answerWith(call, &record, sizeof record);
}

// "YYYY/MM/DD" into day, month and year; false for anything else.
bool dateParts(const std::string& text, unsigned* year, unsigned* month, unsigned* day)
{
    // A partial match may already have written some outputs: "2024/05" sets year and month, yet
    // returns false. Callers therefore use the values only on true.
    return std::sscanf(text.c_str(), "%4u/%2u/%2u", year, month, day) == 3;
}

uint32_t getDesign(const DcmdCall& call)
{
    const json* entry = module(call);
    if (!entry)
        return ZR_STATUS_HW_ABSENT;
    ZR_BBU_DESIGN_INFO record{};
    const json& design = entry->value("design", json::object());
    fillRecord(design, kBbuDesignFields, &record, sizeof record);
    unsigned year = 0, month = 0, day = 0;
    // Packs the full year from bit 9 up, the month in bits 5 to 8 and the day in bits 0 to 4:
    // 2020/03/15 gives 2020 * 512 + 3 * 32 + 15 = 1034351. Without a readable date the field stays
    // 0.
    if (dateParts(textAt(design, "mfgDate"), &year, &month, &day))
        record.mfgDate = (year & 0xFFFF) << 9 | (month & 0xF) << 5 | (day & 0x1F);
    copyText(record.manufactureName, sizeof record.manufactureName, textAt(design, "manufactureName"));
    copyText(record.moduleVersion, sizeof record.moduleVersion, textAt(design, "moduleVersion"));
    // The older form names the device in the 22 bytes; the chemistry then
    // follows the 8 of the name.
    std::string chemistry = textAt(design, "chemistry");
    if (chemistry.empty()) {
        copyText(record.deviceName, sizeof record.deviceName, textAt(*entry, "deviceName"));
    } else {
        copyText(record.texts.name, sizeof record.texts.name, textAt(*entry, "deviceName"));
        copyText(record.texts.chemistry, sizeof record.texts.chemistry, chemistry);
    }
    record.texts.moduleModeSupported = design.value("modeSupported", false) ? 1 : 0;
    record.transparentLearnsSupport = entry->value("transparentLearns", false) ? 1 : 0;
    return answerWith(call, &record, sizeof record);
}

// Both getLearn and setLearn build the current properties here, so a read and the comparison
// before a write start from the same defaults.
void buildLearn(const json& entry, ZR_BBU_PROPERTIES* record)
{
    *record = ZR_BBU_PROPERTIES{};
    // A learn cycle every 28 days unless the topology says otherwise.
    record->autoLearnPeriod = 28 * 86400;
    // Must follow the default, so that a period kept under "learn" replaces the 2419200 seconds.
    fillRecord(entry.value("learn", json::object()), kBbuLearnFields, record, sizeof *record);
}

uint32_t getLearn(const DcmdCall& call)
{
    const json* entry = module(call);
    if (!entry)
        return ZR_STATUS_HW_ABSENT;
    ZR_BBU_PROPERTIES record;
    buildLearn(*entry, &record);
    return answerWith(call, &record, sizeof record);
}

// The whole record is kept, so the bytes the fields do not name come back
// as written.
uint32_t setLearn(const DcmdCall& call)
{
    if (!module(call))
        return ZR_STATUS_HW_ABSENT;
    ZR_BBU_PROPERTIES record;
    if (!receive(call, &record, sizeof record))
        return ZR_STATUS_INVALID_ARGUMENTS;
    ZR_BBU_PROPERTIES before;
    // Taken before storeRecord, which changes the very "learn" entry buildLearn reads; afterwards
    // there would be no old record left to compare with.
    buildLearn(call.controller["cacheProtection"], &before);
    json& learn = call.controller["cacheProtection"]["learn"];
    storeRecord(learn, kBbuLearnFields, &record, sizeof record);
    // The event is logged only when some byte of the record differs.
    if (std::memcmp(&before, &record, sizeof record) != 0)
        logControllerEvent(call.controller, ZR_EVT_CODE_BBU_PROPERTIES_CHANGED);
    json& counted = call.controller["cacheProtection"];
    // Counts every accepted write, even one that repeats the present values, so the state changes
    // either way.
    counted["propertyWrites"] = numberAt(counted, "propertyWrites") + 1;
    call.changed();
    return ZR_STATUS_OK;
}

// The modes as a 32-bit count and 8-byte entries, as far as the buffer goes.
uint32_t getModes(const DcmdCall& call)
{
    const json* entry = module(call);
    if (!entry)
        return ZR_STATUS_HW_ABSENT;
    const json& modes = listAt(*entry, "modes");
    // Sized for the count and all entries; with no modes the answer still carries a count of 0.
    std::vector<uint8_t> list(zrBbuModeListLength(modes.size()), 0);
    auto count = static_cast<uint32_t>(modes.size());
    std::memcpy(list.data() + offsetof(ZR_BBU_MODE_LIST, count), &count, sizeof count);
    for (size_t i = 0; i < modes.size(); ++i) {
        ZR_BBU_MODE_ENTRY mode{};
        mode.mode = numberAt<uint8_t>(modes[i], "mode");
        mode.retentionHours = numberAt<uint8_t>(modes[i], "retention", ZR_BBU_RETENTION_12_HOURS);
        mode.serviceLife = numberAt<uint8_t>(modes[i], "serviceLife");
        mode.learnFlags = modes[i].value("transparent", false) ? ZR_BBU_MODE_LEARN_TRANSPARENT : 0;
        // Copied as bytes, since an entry's place in the byte buffer need not be aligned for the
        // struct.
        std::memcpy(list.data() + zrBbuModeEntryAt(i), &mode, sizeof mode);
    }
    return answerWith(call, list.data(), list.size());
}

// Page 1 the TMM data, page 2 the supercapacitor data; 0x03 for a page the
// module lacks.
uint32_t getModuleData(const DcmdCall& call)
{
    const json* entry = module(call);
    if (!entry)
        return ZR_STATUS_HW_ABSENT;
    // Any page number but 1 and 2 leaves the key null, which the next test has to catch before
    // contains() uses it.
    const char* key = call.mbox(0) == 1 ? "page1" : call.mbox(0) == 2 ? "page2" : nullptr;
    const json& pages = entry->value("moduleData", json::object());
    if (!key || !pages.contains(key))
        return ZR_STATUS_INVALID_ARGUMENTS;
    // Relies on the contains() test above: operator[] on a const json must not be given a missing
    // key.
    const json& page = pages[key];
    ZR_BBU_MODULE_DATA record{};
    copyText(record.pcbVersion, sizeof record.pcbVersion, textAt(page, "pcbVersion"));
    copyText(record.batteryVersion, sizeof record.batteryVersion, textAt(page, "batteryVersion"));
    auto serial = numberAt<uint16_t>(page, "serial");
    record.serialNumber.set(serial);
    unsigned year = 0, month = 0, day = 0;
    // Here the year counts from 1980 in 7 bits, unlike the design date: 2021/06/09 gives 41 * 512
    // + 6 * 32 + 9 = 21193. An earlier year would wrap in the unsigned subtraction, so it leaves
    // the date 0.
    if (dateParts(textAt(page, "date"), &year, &month, &day) && year >= 1980)
        record.date = static_cast<uint16_t>(((year - 1980) & 0x7F) << 9 | (month & 0xF) << 5 | (day & 0x1F));
    copyText(record.pcbAssemblyNo, sizeof record.pcbAssemblyNo, textAt(page, "pcbAssemblyNo"));
    copyText(record.batteryPackAssemblyNo, sizeof record.batteryPackAssemblyNo,
             textAt(page, "batteryPackAssemblyNo"));
    return answerWith(call, &record, sizeof record);
}

// The FRU texts of manufacturing page 2; empty without a module.
uint32_t getMfg2(const DcmdCall& call)
{
    ZR_MFC_MFG_2 record{};
    if (const json* entry = module(call)) {
        const json& fru = entry->value("fru", json::object());
        copyText(record.batteryFru, sizeof record.batteryFru, textAt(fru, "battery"));
        copyText(record.tmmFru, sizeof record.tmmFru, textAt(fru, "tmm"));
    }
    return answerWith(call, &record, sizeof record);
}

// The battery's gas-gauge EEPROM (mailbox byte 0 = 1): the value kept for
// the offset, else the module's one value.
uint32_t readGasGauge(const DcmdCall& call)
{
    // Handled before the module is looked up, so this device's page does not depend on a battery
    // being present.
    if (call.mbox(0) == ZR_HW_DEVICE_SBR)
        return readSbrPage(call);
    if (call.mbox(0) != ZR_GG_EEPROM_BATTERY)
        return ZR_STATUS_INVALID_COMMAND;
    const json* entry = module(call);
    if (!entry)
        return ZR_STATUS_HW_ABSENT;
    const json& eeprom = entry->value("gasGaugeEeprom", json::object());
    if (!eeprom.is_object() || eeprom.empty())
        return ZR_STATUS_INVALID_COMMAND;
    char offset[8];
    // The low 16 bits of the mailbox word become a decimal key: 0x0010 looks up "16". The longest,
    // "65535", fits the 8 bytes with its terminator.
    std::snprintf(offset, sizeof offset, "%u", static_cast<unsigned>(call.mboxWord(1) & 0xFFFF));
    ZR_GG_EEPROM_DATA record{};
    // With {"16": 9, "value": 7}, offset 16 answers 9 and any other offset 7.
    record.value = numberAt<uint16_t>(eeprom, offset, numberAt<uint16_t>(eeprom, "value"));
    return answerWith(call, &record, sizeof record);
}

// Needs no module: the time comes from the controller's clock, so this answers without a battery
// too.
uint32_t getClockSeconds(const DcmdCall& call)
{
    uint32_t seconds = secondsSince2000(controllerClock(call.controller));
    return answerWith(call, &seconds, sizeof seconds);
}

// Sleep and seal have no effect here beyond a counter kept in the module's entry under the given
// key.
uint32_t countModuleRequest(const DcmdCall& call, const char* key)
{
    if (!module(call))
        return ZR_STATUS_HW_ABSENT;
    // Fetched again through the controller because module() gives read-only access.
    json& entry = call.controller["cacheProtection"];
    entry[key] = numberAt(entry, key) + 1;
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t sleepModule(const DcmdCall& call) { return countModuleRequest(call, "sleeps"); }
uint32_t sealModule(const DcmdCall& call) { return countModuleRequest(call, "seals"); }

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_BBU_GET_STATUS, getStatus},
    {ZR_DCMD_BBU_GET_CAPACITY_INFO, getCapacity},
    {ZR_DCMD_BBU_GET_DESIGN_INFO, getDesign},
    {ZR_DCMD_BBU_GET_PROPERTIES, getLearn},
    {ZR_DCMD_BBU_SET_PROPERTIES, setLearn},
    {ZR_DCMD_BBU_SLEEP, sleepModule},
    {ZR_DCMD_BBU_SEAL, sealModule},
    {ZR_DCMD_BBU_MODES_GET, getModes},
    {ZR_DCMD_BBU_GET_MODULE_DATA, getModuleData},
    {ZR_DCMD_MFC_MFG_2_GET, getMfg2},
    {ZR_DCMD_MFC_GG_EEPROM_READ, readGasGauge},
    {ZR_DCMD_CTRL_GET_TIME_SECS, getClockSeconds},
};

}  // namespace

DcmdRoutes batteryRoutes() { return kRoutes; }

}  // namespace sim
