// The value forms of a drive's detailed report: yes/no, speed and interface
// words, the texts of identity bytes, the hex dump of inquiry data, the
// temperature and the few composite texts of the sections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

const char* yesNo(bool value);
// 1 "1.5Gb/s" ... 5 "22.5Gb/s", 128-131 the PCIe rates, else "Unknown".
const char* speedWord(uint8_t code);
// The SAS and SATA rates only: a tape drive's link speed.
const char* sasSpeedWord(uint8_t code);
// intfTypeEx: 1 "Parallel SCSI" ... 5 "NVMe", else "Unknown".
const char* interfaceWord(uint8_t type);

// One character per byte, a blank for each byte outside 0x20-0x7E.
std::string printableBytes(const uint8_t* bytes, size_t count);
// The bytes with every NUL left out, unprintable ones replaced.
std::string rawBytes(const uint8_t* bytes, size_t count);
// Up to count bytes, ending at the first NUL, unprintable ones replaced.
std::string storedText(const uint8_t* bytes, size_t count);
// "%0.2x " of each byte.
std::string hexDump(const uint8_t* bytes, size_t count);
// The text less its trailing blanks; the first character always stays.
std::string trimTrailingBlanks(const std::string& text);

// " %dC (%.2f F)": Fahrenheit as the drive's own firmware tools compute it,
// c x 1.8 in double precision, rounded to single, plus 32 in single.
std::string temperatureText(int celsius);
// " %d.%d", or " %d.00" when the fraction byte is 0 or 255.
std::string lifeLeftText(uint8_t whole, uint8_t fraction);
// The sanitize methods of the erase capabilities, "Not supported" for none.
std::string sanitizeText(uint8_t eraseCaps);
// "M-D-YYYY  h:m:s\n" of the 8-byte diagnostics time, "N/A" when unset.
std::string diagnosticsTimeText(const uint8_t* time);
// By bits 6-8 of the security word.
const char* fdeTypeText(uint16_t security);
