#include "cli/StatusBlock.h"

#include "base/CommandSettings.h"
#include "json/PrintDocument.h"
#include "transport/SystemVmware.h"

std::string operatingSystemText()
{
    char name[256] = "Unknown";
    SystemVmware::getInstance()->getOsName(name, sizeof name);
    return name;
}

int printCommandStatus(int status, const std::string& description, uint8_t controller)
{
    json::Object document;
    json::Object& block = document[json::kCommandStatus];
    block["CLI Version"] = json::String(kCliVersion);
    block["Operating system"] = json::String(operatingSystemText());
    if (!commandSettings().allControllers && controller != 255)
        block["Controller"] = json::Unsigned(controller, json::kUnsignedInteger);
    block["Status"] = json::String(status != 0 ? "Failure" : "Success");
    block["Description"] = json::String(description.empty() ? "None" : description);
    printDocument(document);
    return 0;
}
