// The rows a one-request controller operation reports its outcome with:
// the operation's status row, its result row and its property row. The RAID
// maintenance commands and the HBA restart share them. None empties the row
// first or inserts it anywhere.
#pragma once

#include <cstdint>
#include <string>

#include "json/Json.h"

// Nothing for status 0; else "Ctrl", "Status" "Failed", "Ctrl_Oper" (the
// operation) and "ErrCd".
void addCtrlOperStatusRow(uint8_t controller, int32_t status, const std::string& operation,
                          json::Object& row);
// The status row for a failure; for status 0 "Ctrl", "Status" "Success" and
// "Ctrl_Oper".
void addCtrlOperResultRow(uint8_t controller, int32_t status, const std::string& operation,
                          json::Object& row);
// "Ctrl", "Property" and "Value": a signed value, or an unsigned count
// printed as an integer.
void addCtrlPropertyTable(uint8_t controller, const std::string& property, long value, json::Object& row);
void addCtrlPropertyTable(uint8_t controller, const std::string& property, unsigned long long value,
                          json::Object& row);
