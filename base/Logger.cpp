#include "base/Logger.h"

#include <iterator>

namespace {

const char* const kModuleNames[] = {
    "Corvina Monitor", "Controller Mgmt", "Zephlib Wrapper", "Command Tool",
    "Corvina Log",     "Popup Log",       "Email Log",
};

const char* const kLevelNames[] = {"Debug", "Info", "Warning", "Error"};

}  // namespace

CorvinaLog* CorvinaLog::getInstance()
{
    static CorvinaLog instance;
    return &instance;
}

const char* CorvinaLog::moduleName(int module) const
{
    if (module < 0 || module >= static_cast<int>(std::size(kModuleNames)))
        return "Unknown Module";
    return kModuleNames[module];
}

const char* CorvinaLog::levelName(int level) const
{
    if (level < 0 || level >= static_cast<int>(std::size(kLevelNames)))
        return "Fatal";
    return kLevelNames[level];
}
