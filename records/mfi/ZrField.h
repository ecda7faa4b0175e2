// A field of a firmware record: a little-endian number of `bits` bits that
// starts `shift` bits into the byte at `offset` (a one-bit flag, a few bits
// of a byte, or a whole 8- to 64-bit number). Field lists name the fields of
// the small records, so that the program's accessors and the simulated
// controllers address each field in one place.
#pragma once

#include <cstddef>
#include <cstdint>

struct ZrField {
    uint16_t offset;
    uint8_t shift;
    uint8_t bits;
};

constexpr ZrField zrNumber(size_t offset, size_t width)
{
    return {static_cast<uint16_t>(offset), 0, static_cast<uint8_t>(8 * width)};
}

constexpr ZrField zrBits(size_t offset, unsigned shift, unsigned bits = 1)
{
    return {static_cast<uint16_t>(offset), static_cast<uint8_t>(shift), static_cast<uint8_t>(bits)};
}

// The bytes the field touches; a field never spans more than 8.
constexpr unsigned zrFieldBytes(ZrField field) { return (field.shift + field.bits + 7u) / 8u; }

constexpr uint64_t zrFieldMask(ZrField field)
{
    return field.bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << field.bits) - 1;
}

// The caller makes sure that the record holds the field's bytes.
inline uint64_t readZrField(const void* record, ZrField field)
{
    const auto* bytes = static_cast<const uint8_t*>(record) + field.offset;
    uint64_t word = 0;
    for (unsigned i = 0; i < zrFieldBytes(field); ++i)
        word |= uint64_t{bytes[i]} << (8 * i);
    return (word >> field.shift) & zrFieldMask(field);
}

// Cuts the value to the field's width and keeps the other bits of its bytes.
inline void writeZrField(void* record, ZrField field, uint64_t value)
{
    auto* bytes = static_cast<uint8_t*>(record) + field.offset;
    uint64_t word = 0;
    for (unsigned i = 0; i < zrFieldBytes(field); ++i)
        word |= uint64_t{bytes[i]} << (8 * i);
    uint64_t mask = zrFieldMask(field) << field.shift;
    word = (word & ~mask) | ((value << field.shift) & mask);
    for (unsigned i = 0; i < zrFieldBytes(field); ++i)
        bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

struct ZrNamedField {
    const char* name;
    ZrField field;
};

// The constants and the list by name of a record's field list: inside a
// namespace that names the record `Record`, expand the list with
// ZR_NUMBER_FIELD, ZR_BIT_FIELD and ZR_BITS_FIELD, then with ZR_FIELD_NAME.
#define ZR_NUMBER_FIELD(name, member) \
    inline constexpr ZrField name = zrNumber(offsetof(Record, member), sizeof(Record::member));
#define ZR_BIT_FIELD(name, member, index, bit) \
    inline constexpr ZrField name = zrBits(offsetof(Record, member) + (index), bit);
#define ZR_BITS_FIELD(name, member, index, shift, bits) \
    inline constexpr ZrField name = zrBits(offsetof(Record, member) + (index), shift, bits);
#define ZR_FIELD_NAME(name, ...) {#name, name},
