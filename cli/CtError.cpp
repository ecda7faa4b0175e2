#include "cli/CtError.h"

#include <cstdint>

#include "json/Json.h"

namespace {

// Description of fillStatus when the caller gives none, searched in order.
const struct {
    int code;
    const char* text;
} kDescriptionFallback[] = {
    {1, "Unable to obtain the list of Drives."},
    {2, "Unable to obtain the list of Virtual Drives."},
};

}  // namespace

CtError* CtError::getInstance()
{
    static CtError instance;
    return &instance;
}

int CtError::fillStatus(int code, const std::string& description, const json::Object& objectInformation,
                        json::Object& target)
{
    std::string text = description;
    if (text.empty()) {
        for (const auto& row : kDescriptionFallback)
            if (row.code == code) {
                text = row.text;
                break;
            }
    }
    if (text.empty())
        text = "None";
    target["Status Code"] = json::Signed(code);
    target["Status"] = json::String(code != 0 ? "Failure" : "Success");
    target["Description"] = json::String(text);
    if (!objectInformation.Empty())
        target[json::kObjectInformation] = objectInformation;
    return 0;
}
