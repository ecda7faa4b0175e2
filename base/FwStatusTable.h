// The user texts of the firmware's 8-bit request status codes: the default
// wording, and the wording for controllers in the alternative terminology.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct FwStatusRecord {
    int32_t code;
    const char* text;
};

// Record counts, taken from the tables themselves.
std::size_t getMfiStatusTableSize();
std::size_t getMfiStatusTableSize2();

// The text of the first record of the code, or null when the code has none or
// lies outside 1..254. alt selects the alternative wording.
const char* findFwStatusText(int code, bool alt);

// The text of an error 1..254; empty otherwise.
std::string getfwerrordescription(int error, bool alt);

// Writes the status text into buffer (at most size - 1 characters and a
// terminator): "-" for codes outside 1..254; the buffer stays untouched for a
// code without a record. The text is copied, never used as a format.
void getFWErrorMsg(int statCode, char* buffer, std::size_t size, bool alt);
