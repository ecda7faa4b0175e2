#include "cli/CtrlResultRows.h"

void addCtrlMethodResultRow(uint8_t controller, int32_t status, const std::string& method,
                            const std::string& message, json::Object& row, const char* failureResult)
{
    row["Ctrl"] = json::Signed(controller);
    row["Method"] = json::String(method);
    if (status != 0) {
        row["Result"] = json::String(failureResult);
        row["ErrMsg"] = json::String(message);
        row["ErrCd"] = json::Signed(status);
    } else {
        row["Result"] = json::String(message);
    }
}

void addCtrlObjStatusRow(uint8_t controller, uint8_t object, int32_t status, const std::string& message,
                         json::Object& row, const char* objectMember)
{
    row["Ctrl"] = json::Signed(controller);
    row[objectMember] = json::Signed(object);
    row["Status"] = json::String(status != 0 ? "Failed" : "Success");
    row["ErrCd"] = json::Signed(status);
    row["ErrMsg"] = json::String(status != 0 ? message : "-");
}
