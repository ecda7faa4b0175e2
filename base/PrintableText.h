// Text that a device or firmware record supplies, made fit for output: read up
// to its terminator but never past its field, with every byte that is not
// printable ASCII replaced.
#pragma once

#include <cstddef>
#include <string>

// The byte that stands in for one that cannot be printed.
constexpr char kUnprintableByte = '?';

// One byte of such a text: itself when printable ASCII, else the stand-in.
char printableByte(unsigned char byte);

std::string printableText(const char* field, size_t width);
// The same for a text of lines, such as a log: its line ends and tabs stay.
std::string printableLines(const char* field, size_t width);
