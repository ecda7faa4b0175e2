// Process-wide settings that describe the command being run: its output
// format, whether it addresses all controllers, its kind, and help mode.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct CommandSettings {
    // 1 JSON, 2 text; any other value selects the silent writer.
    int32_t outputFormat = 2;
    bool allControllers = false;
    // Let HBA discovery accept an HBA in a recoverable invalid state.
    bool downloadCommand = false;
    bool eraseCommand = false;
    bool setGetCommand = false;
    // No HBA access for this command.
    bool raidOnly = false;
    bool helpMode = false;
    // The command line holds a J word: set by the entry's pre-scan, before
    // the line is parsed and the output format is known.
    bool jsonRequested = false;
    // A controller reported OEM mode 3: the third terminology set is in use
    // for the rest of the run.
    bool ctrlMode3 = false;
    // The file a logfile= option names could not be made or written: the
    // command fails, whatever its processor returned.
    bool destinationFailed = false;
};

CommandSettings& commandSettings();

void setOutputFormat(int32_t format);
int32_t getOutputFormat();

// Output format words.
constexpr int32_t kOutputJson = 1;
constexpr int32_t kOutputText = 2;

// The stream for screen text that is no part of the result: standard error
// in a run with a J word or JSON output, so that standard output holds only
// the result.
FILE* noticeStream();
