#include "base/CommandSettings.h"

CommandSettings& commandSettings()
{
    static CommandSettings settings;
    return settings;
}

void setOutputFormat(int32_t format) { commandSettings().outputFormat = format; }

int32_t getOutputFormat() { return commandSettings().outputFormat; }

FILE* noticeStream()
{
    return commandSettings().jsonRequested || getOutputFormat() == kOutputJson ? stderr : stdout;
}
