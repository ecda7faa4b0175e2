#include "help/HelpText.h"

#include <string_view>

#include "cli/Edition.h"
#include "json/PrintDocument.h"

void printHelpText(const char* text)
{
    if (!text)
        return;
    json::Writer* writer = getOutputWriter();
    if (!writer)
        return;
    const char* name = getProgramName(false);
    std::string_view rest(text);
    for (size_t at = rest.find("%s"); at != std::string_view::npos; at = rest.find("%s")) {
        if (at > 0)
            writer->printf("%.*s", static_cast<int>(at), rest.data());
        writer->printf("%s", name);
        rest.remove_prefix(at + 2);
    }
    if (!rest.empty())
        writer->printf("%.*s", static_cast<int>(rest.size()), rest.data());
}
