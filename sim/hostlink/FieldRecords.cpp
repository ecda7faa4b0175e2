/*
 * Turns JSON objects into fixed-layout records and back through a table of named fields. A stored
 * object carries its fields by name and the whole record as hex, and reading lays the names over
 * those bytes.
 */
#include "sim/hostlink/FieldRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sim/shared/JsonValues.h"

namespace sim {

uint64_t fieldValue(const json& value, const char* name, unsigned bits)
{
    if (value.is_boolean() && bits == 1)
        return value.get<bool>() ? 1 : 0;
    return numberOfBits(value, name, bits);
}

void fillRecord(const json& object, FieldList fields, void* record, size_t size)
{
    if (!object.is_object())
        return;
    auto raw = object.find("record");
    if (raw != object.end() && raw->is_string())
        fromHex(raw->get<std::string>(), record, size);
    // After the bytes, so that an edited name wins over the hex; a null, or a field reaching past
    // size, is skipped.
    for (const ZrNamedField& named : fields) {
        auto it = object.find(named.name);
        if (it != object.end() && !it->is_null() && named.field.offset + zrFieldBytes(named.field) <= size)
            writeZrField(record, named.field, fieldValue(*it, named.name, named.field.bits));
    }
}

void storeRecord(json& object, FieldList fields, const void* record, size_t size)
{
    // Anything but an object is replaced by an empty one; an existing object keeps the keys the
    // list does not name.
    if (!object.is_object())
        object = json::object();
    for (const ZrNamedField& named : fields) {
        if (named.field.offset + zrFieldBytes(named.field) > size)
            continue;
        uint64_t value = readZrField(record, named.field);
        // Past 32 bits the value is stored as text: 2^32 becomes "0x100000000".
        if (named.field.bits > 32) {
            char text[24];
            std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
            object[named.name] = text;
        } else {
            object[named.name] = value;
        }
    }
    object["record"] = toHex(record, size);
}

std::string toHex(const void* bytes, size_t size) { return hexOf(bytes, size); }

void fromHex(const std::string& text, void* out, size_t size)
{
    std::vector<uint8_t> bytes;
    if (parseHex(text, &bytes) && !bytes.empty())
        std::memcpy(out, bytes.data(), std::min(bytes.size(), size));
}

}  // namespace sim
