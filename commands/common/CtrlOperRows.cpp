/*
 * Fills the caller's row by key through operator[], so a key already present gets its value
 * replaced in place and new keys are listed in the order written here.
 */
#include "commands/common/CtrlOperRows.h"

void addCtrlOperStatusRow(uint8_t controller, int32_t status, const std::string& operation, json::Object& row)
{
    if (status == 0)
        return;
    row["Ctrl"] = json::Signed(controller);
    row["Status"] = json::String("Failed");
    row["Ctrl_Oper"] = json::String(operation);
    row["ErrCd"] = json::Signed(status);
}

void addCtrlOperResultRow(uint8_t controller, int32_t status, const std::string& operation, json::Object& row)
{
    if (status != 0) {
        addCtrlOperStatusRow(controller, status, operation, row);
        return;
    }
    // A success row carries no "ErrCd", so its absence tells the two forms apart along with
    // "Status".
    row["Ctrl"] = json::Signed(controller);
    row["Status"] = json::String("Success");
    row["Ctrl_Oper"] = json::String(operation);
}

void addCtrlPropertyTable(uint8_t controller, const std::string& property, long value, json::Object& row)
{
    row["Ctrl"] = json::Signed(controller);
    row["Property"] = json::String(property);
    row["Value"] = json::Signed(value);
}

// Counts above the signed range need this overload. A plain int argument is ambiguous between the
// two, so callers pass exactly a long or an unsigned long long.
void addCtrlPropertyTable(uint8_t controller, const std::string& property, unsigned long long value,
                          json::Object& row)
{
    row["Ctrl"] = json::Signed(controller);
    row["Property"] = json::String(property);
    row["Value"] = json::Unsigned(value, json::kUnsignedInteger);
}
