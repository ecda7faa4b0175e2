// The battery backup unit from the controller's cacheProtection entry;
// without one every battery request answers that the hardware is absent.
#include <cstring>
#include <iterator>
#include <string>

#include "mfi/records/ZrBbu.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/FieldRecords.h"
#include "sim/hostlink/SimStatus.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

const json* module(const DcmdCall& call)
{
    auto it = call.controller.find("cacheProtection");
    return it != call.controller.end() && it->is_object() ? &*it : nullptr;
}

struct NamedValue {
    const char* name;
    uint32_t value;
};

// Battery types by kind, and status bits by state.
constexpr NamedValue kTypes[] = {{"bbu", 1}, {"cachemodule", 6}};
constexpr NamedValue kStates[] = {
    {"Optimal", 0},
    {"Charging", ZR_BBU_CHARGING},
    {"Discharging", ZR_BBU_DISCHARGING},
    {"Learning", ZR_BBU_LEARN_ACTIVE},
    {"Degraded", ZR_BBU_VOLTAGE_LOW},
    {"Failed", ZR_BBU_REPLACE_PACK},
    {"Missing", ZR_BBU_PACK_MISSING},
};

uint32_t lookup(const NamedValue* begin, const NamedValue* end, const std::string& name)
{
    for (const NamedValue* row = begin; row != end; ++row)
        if (name == row->name)
            return row->value;
    return 0;
}

// fwStatus: a number, a list of bit names, or the bits of the state.
uint32_t statusBits(const json& entry)
{
    auto it = entry.find("fwStatus");
    uint64_t number = 0;
    if (it != entry.end() && toNumber(*it, &number))
        return static_cast<uint32_t>(number);
    if (it != entry.end() && it->is_array()) {
        uint32_t bits = 0;
        for (const json& name : *it)
            for (const auto& named : kZrBbuStatusBits)
                if (name.is_string() && name.get<std::string>() == named.name)
                    bits |= named.bit;
        return bits;
    }
    return lookup(std::begin(kStates), std::end(kStates), textAt(entry, "state", "Optimal"));
}

uint32_t getStatus(const DcmdCall& call)
{
    const json* entry = module(call);
    if (!entry)
        return ZR_STATUS_HW_ABSENT;
    ZR_BBU_STATUS record{};
    record.batteryType = static_cast<uint8_t>(numberAt(
        *entry, "batteryType", lookup(std::begin(kTypes), std::end(kTypes), textAt(*entry, "type"))));
    record.batterySubType = static_cast<uint8_t>(numberAt(*entry, "subType"));
    record.temperature = static_cast<uint16_t>(numberAt(*entry, "temperature"));
    record.fwStatus = statusBits(*entry);
    return answerWith(call, &record, sizeof record);
}

#define BBU_FIELD(Record, member)                                           \
    {                                                                       \
#member, zrNumber(offsetof(Record, member), sizeof(Record::member)) \
    }
constexpr ZrNamedField kCapacityFields[] = {
    BBU_FIELD(ZR_BBU_CAPACITY_INFO, relativeStateOfCharge),
    BBU_FIELD(ZR_BBU_CAPACITY_INFO, remainingCapacity),
    BBU_FIELD(ZR_BBU_CAPACITY_INFO, fullCapacity),
    BBU_FIELD(ZR_BBU_CAPACITY_INFO, avgTimeToEmpty),
};
constexpr ZrNamedField kLearnFields[] = {
    BBU_FIELD(ZR_BBU_PROPERTIES, autoLearnPeriod),
    BBU_FIELD(ZR_BBU_PROPERTIES, nextLearnTime),
    BBU_FIELD(ZR_BBU_PROPERTIES, autoLearnMode),
};
#undef BBU_FIELD

uint32_t getCapacity(const DcmdCall& call)
{
    const json* entry = module(call);
    if (!entry)
        return ZR_STATUS_HW_ABSENT;
    ZR_BBU_CAPACITY_INFO record{};
    fillRecord(entry->value("capacity", json::object()), kCapacityFields, &record, sizeof record);
    return answerWith(call, &record, sizeof record);
}

uint32_t getDesign(const DcmdCall& call)
{
    const json* entry = module(call);
    if (!entry)
        return ZR_STATUS_HW_ABSENT;
    ZR_BBU_DESIGN_INFO record{};
    copyText(record.deviceName, sizeof record.deviceName, textAt(*entry, "deviceName"));
    record.transparentLearnsSupport = entry->value("transparentLearns", false) ? 1 : 0;
    return answerWith(call, &record, sizeof record);
}

void buildLearn(const json& entry, ZR_BBU_PROPERTIES* record)
{
    *record = ZR_BBU_PROPERTIES{};
    // A learn cycle every 28 days unless the topology says otherwise.
    record->autoLearnPeriod = 28 * 86400;
    fillRecord(entry.value("learn", json::object()), kLearnFields, record, sizeof *record);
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

uint32_t setLearn(const DcmdCall& call)
{
    if (!module(call))
        return ZR_STATUS_HW_ABSENT;
    ZR_BBU_PROPERTIES record;
    if (!receive(call, &record, sizeof record))
        return kStatusInvalidParameter;
    json& learn = call.controller["cacheProtection"]["learn"];
    storeRecord(learn, kLearnFields, &record, sizeof record);
    learn.erase("record");
    call.changed();
    return kStatusOk;
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_BBU_GET_STATUS, getStatus},      {ZR_DCMD_BBU_GET_CAPACITY_INFO, getCapacity},
    {ZR_DCMD_BBU_GET_DESIGN_INFO, getDesign}, {ZR_DCMD_BBU_GET_PROPERTIES, getLearn},
    {ZR_DCMD_BBU_SET_PROPERTIES, setLearn},
};

}  // namespace

DcmdRoutes batteryRoutes() { return kRoutes; }

}  // namespace sim
