// The rows a controller-level command reports its outcome with: a status row
// for a command or a summary section, a property row for one property read
// or set, a method row for one operation of the event log. None empties the
// row first or inserts it anywhere.
#pragma once

#include <cstdint>
#include <string>

#include "json/Json.h"

class CommandProcessor;

// "Ctrl", "Status", "ErrCd", "ErrMsg" ("-" for status 0).
void addCtrlStatusRow(CommandProcessor* caller, uint8_t controller, int32_t status,
                      const std::string& message, json::Object& row);
// Status 0: "Ctrl_Prop" and "Value" (the text); else "Ctrl", "Status",
// "Ctrl_Prop", "Value" "-", "ErrMsg" (the text) and "ErrCd".
void addCtrlPropRow(CommandProcessor* caller, uint8_t controller, int32_t status, const std::string& property,
                    const std::string& text, json::Object& row);
// "Ctrl", "Status" ("Success" or "Failed"), "Method", then "ErrMsg" (the
// text) and "ErrCd" on failure, or "Value" (the text).
void addCtrlMethodStatusRow(uint8_t controller, int32_t status, const std::string& method,
                            const std::string& text, json::Object& row);
