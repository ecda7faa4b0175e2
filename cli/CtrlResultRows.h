// The small per-controller result rows that commands put in "Detailed
// Status" or in a list of their own: what was done on which controller (the
// method-result row) and how one object of a controller fared (the
// object-status row). The caller gives the fixed text its command uses, and
// puts the filled row where it belongs; a row is never cleared here.
#pragma once

#include <cstdint>
#include <string>

#include "json/Json.h"

// "Result" of a failed method row, by command.
inline constexpr const char* kMethodFailedResult = "Failed";
inline constexpr const char* kMethodDashResult = "-";
// The object member of an object-status row, by command.
inline constexpr const char* kObjectMemberEnclosure = "EID";
inline constexpr const char* kObjectMemberVd = "VD";

// "Ctrl", "Method", then "Result" = message on success; on failure "Result"
// = failureResult, "ErrMsg" = message and "ErrCd" = status.
void addCtrlMethodResultRow(uint8_t controller, int32_t status, const std::string& method,
                            const std::string& message, json::Object& row, const char* failureResult);

// "Ctrl", objectMember = the object number, "Status", "ErrCd" (0 on
// success too) and "ErrMsg" (the message on failure, else "-").
void addCtrlObjStatusRow(uint8_t controller, uint8_t object, int32_t status, const std::string& message,
                         json::Object& row, const char* objectMember);
