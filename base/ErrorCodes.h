// The program's 16-bit error codes (module in the high byte, index in the
// low byte) with their texts, and the last error.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

// The text of a code in each table; the empty text for codes outside the
// scheme or slots the table does not fill. Lives until exit.
const std::string& getErrorString(uint16_t code);
const std::string& getAppLogDebugString(uint16_t code);
const std::string& getDebugString(uint16_t code);

// The text of the code in one of the tables above, formatted with the
// arguments; empty for codes outside the scheme or without text.
std::string vformatCodeText(const std::string& (*table)(uint16_t), int code, va_list args);

// Both return the negative of the last error code.
int32_t setLastError(uint16_t code);
int32_t getLastError();

// Stores the code as last error and prints its error text, formatted with the
// arguments, through the print sink.
void printErrorByCode(int code, ...);
