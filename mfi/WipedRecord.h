// A request record that held a secret (a security key, pass phrase or
// escrow key): zeroed when made and wiped on every way out of its scope,
// with a wipe the compiler cannot drop.
#pragma once

#include <string.h>

#include <cstring>

template <typename Record>
class WipedRecord {
public:
    WipedRecord() { std::memset(&record, 0, sizeof record); }
    ~WipedRecord() { explicit_bzero(&record, sizeof record); }
    WipedRecord(const WipedRecord&) = delete;
    WipedRecord& operator=(const WipedRecord&) = delete;

    Record* get() { return &record; }
    Record* operator->() { return &record; }
    static constexpr unsigned size() { return sizeof(Record); }

private:
    Record record;
};

// Copies a NUL-terminated text into a field of width bytes with its NUL;
// false, and nothing copied, when it does not fit. No text is an empty one.
inline bool copySecretText(char* field, size_t width, const char* text)
{
    if (!text)
        return true;
    size_t length = strnlen(text, width);
    if (length == width)
        return false;
    std::memcpy(field, text, length);
    field[length] = '\0';
    return true;
}

// The same for a field a text may fill whole, without its NUL (the key id of
// the key-creation record); false only for a longer text.
inline bool copySecretField(char* field, size_t width, const char* text)
{
    if (!text)
        return true;
    size_t length = strnlen(text, width + 1);
    if (length > width)
        return false;
    std::memcpy(field, text, length);
    if (length < width)
        field[length] = '\0';
    return true;
}
