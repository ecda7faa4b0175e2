// Small routines of the current grammar's actions: the error report and the
// number and size texts that options carry.
#pragma once

// Prints "\n", the message and "\n\n" through message 1 ("%s"); without a
// message, message 0x10001 with the scanner's last match.
void reportParseError(void* scanner, const char* message);

// The number as "%d", in one buffer that the next call overwrites.
const char* formatInt(int value);
// The number as "%d" in the caller's buffer (at least 12 bytes), which it returns.
char* formatIntInto(int value, char* buffer);

// A size with its unit token (KB 533, MB 356, GB 357, TB 358, anything else
// MB) as a count of 512-byte blocks, "%lld", in one buffer that the next call
// overwrites; null when the text is no size that can be taken as typed (more
// than three fraction digits, a sign, or too large), which the rule refuses.
const char* sizeToUnitString(const char* sizeText, int unitToken);
