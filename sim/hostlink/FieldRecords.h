// Small firmware records kept in the topology by the names of their fields:
// a record is built from its bytes as last written ("record", hex text), with
// the named fields on top; a write stores both, so that the two agree.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "records/mfi/ZrField.h"

namespace sim {

using nlohmann::json;
using FieldList = std::span<const ZrNamedField>;

// A named value as a number for a field of the given width in bits: JSON
// numbers, "0x..." texts and, for a flag of one bit, truth values; throws
// BadValue for anything else or a number the field cannot hold.
uint64_t fieldValue(const json& value, const char* name, unsigned bits);

// Fills size bytes of record: "record" of the object, then every named
// field the object gives. Bytes neither gives keep what record held.
void fillRecord(const json& object, FieldList fields, void* record, size_t size);
// Writes every named field of the list and the record's bytes into object.
void storeRecord(json& object, FieldList fields, const void* record, size_t size);

std::string toHex(const void* bytes, size_t size);
// Up to size bytes of hex text (parseHex) into out; the rest of out is left
// alone, and all of it for a text that is not hex bytes.
void fromHex(const std::string& text, void* out, size_t size);

}  // namespace sim
