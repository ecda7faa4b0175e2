// Names of the asymmetric, hash and measurement-hash algorithm bits a
// controller's security pages report. Each appends the names of the set
// bits, lowest first, separated by ", "; bits beyond a table are ignored.
#pragma once

#include <cstdint>
#include <string>

void getTpmAsymAlgoStr(uint32_t mask, std::string& text);
void getTpmHashAlgoStr(uint32_t mask, std::string& text);
void getTpmMeasAlgoStr(uint32_t mask, std::string& text);
