// The version and operating system lines of status blocks, and the short
// block printed for a failure before any command processor runs.
#pragma once

#include <cstdint>
#include <string>

// The version every status block shows.
inline constexpr const char* kCliVersion = "001.0100.0000.0000 Dec 21, 2026";

// The operating system's name and release for status blocks, or "Unknown".
std::string operatingSystemText();

// Prints the short "Command Status" block of a failure that arises before
// any command processor runs; returns 0.
int printCommandStatus(int status, const std::string& description, uint8_t controller);
