#include "sim/shared/Faults.h"

#include <cstring>

#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

bool fieldMatches(const json& fault, const FaultField& field)
{
    auto it = fault.find(field.name);
    if (it == fault.end())
        return true;
    if (field.text)
        return it->is_string() && it->get_ref<const std::string&>() == field.text;
    uint64_t value = 0;
    return field.number && toNumber(*it, &value) && value == *field.number;
}

bool matches(const json& fault, const char* request, std::initializer_list<FaultField> fields)
{
    if (!fault.is_object() || textAt(fault, "request") != request)
        return false;
    for (const FaultField& field : fields)
        if (!fieldMatches(fault, field))
            return false;
    return true;
}

}  // namespace

std::optional<json> takeFault(StateFile& file, const char* request, std::initializer_list<FaultField> fields)
{
    json& state = file.state();
    auto list = state.find("faults");
    if (list == state.end() || !list->is_array())
        return std::nullopt;
    for (json& fault : *list) {
        if (!matches(fault, request, fields))
            continue;
        if (fault.contains("count")) {
            uint64_t left = numberAt(fault, "count");
            if (left == 0)
                continue;
            fault["count"] = left - 1;
            file.markDirty();
        }
        return fault;
    }
    return std::nullopt;
}

std::optional<uint32_t> takeFault(StateFile& file, const FaultKey& key)
{
    std::optional<uint64_t> controller;
    std::optional<uint64_t> opcode;
    if (key.controller)
        controller = *key.controller;
    if (key.opcode)
        opcode = *key.opcode;
    auto fault = takeFault(file, key.request, {{"controller", controller}, {"opcode", opcode}});
    if (!fault)
        return std::nullopt;
    return numberAt<uint32_t>(*fault, "status", 0x02);
}

}  // namespace sim
