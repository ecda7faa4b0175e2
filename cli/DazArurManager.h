// Runs one command from its joined command line to its result: normalises
// the line, frames the output in the esxcli envelope, parses the line,
// applies the global words, and either refuses a legacy command or expands
// the command per controller and hands it to the controller fan-out.
#pragma once

#include <memory>
#include <string>

#include "base/CmdObject.h"
#include "grammar/Token.h"

class DazArurManager {
public:
    static DazArurManager* getInstance();

    int normalizeCommand(const char* line, std::string& out);
    int process(const std::string& command, CmdObject* cmd = nullptr);
    int applyGlobalOptions(TokenList* tokens);
    bool isNewSyntax() const { return newSyntax; }

private:
    DazArurManager() = default;
    int runNewSyntax(CmdObject* cmd, bool fellBackToHelp, std::unique_ptr<CmdObject>& made);

    bool newSyntax = false;
    // The command made for the last line, unless the fan-out took it: only
    // its per-controller copies were run, or none at all.
    std::unique_ptr<CmdObject> parsed;
};
