/*
 * Turns a status and its texts into the keys of a result row, where 0 selects the success form and
 * any other value the failure form. New keys are listed in the order they are assigned here.
 */
#include "commands/common/CtrlStatusRows.h"

void addCtrlStatusRow(CommandProcessor*, uint8_t controller, int32_t status, const std::string& message,
                      json::Object& row)
{
    row["Ctrl"] = json::Signed(controller);
    row["Status"] = json::String(status != 0 ? "Failed" : "Success");
    row["ErrCd"] = json::Signed(status);
    // The message is ignored for status 0, so the caller may pass any text then.
    row["ErrMsg"] = json::String(status != 0 ? message : "-");
}

// The text is the property's value on success and the error message on failure, so the caller must
// choose it by status.
void addCtrlPropRow(CommandProcessor*, uint8_t controller, int32_t status, const std::string& property,
                    const std::string& text, json::Object& row)
{
    if (status == 0) {
        row["Ctrl_Prop"] = json::String(property);
        row["Value"] = json::String(text);
        return;
    }
    row["Ctrl"] = json::Signed(controller);
    row["Status"] = json::String("Failed");
    row["Ctrl_Prop"] = json::String(property);
    row["Value"] = json::String("-");
    row["ErrMsg"] = json::String(text);
    row["ErrCd"] = json::Signed(status);
}

// Unlike the property row, the success form keeps "Ctrl" and "Status".
void addCtrlMethodStatusRow(uint8_t controller, int32_t status, const std::string& method,
                            const std::string& text, json::Object& row)
{
    row["Ctrl"] = json::Signed(controller);
    row["Status"] = json::String(status != 0 ? "Failed" : "Success");
    row["Method"] = json::String(method);
    if (status != 0) {
        row["ErrMsg"] = json::String(text);
        row["ErrCd"] = json::Signed(status);
    } else {
        row["Value"] = json::String(text);
    }
}
