// The base of every command processor: what a command-side controller calls.
#pragma once

class CpController;
class CmdObject;

class CommandProcessor {
public:
    virtual int process(CpController* controller, CmdObject* cmd) = 0;
    // No processor needs a further pass; kept for the fan-out's repeat passes.
    virtual bool isComplete() { return true; }
    virtual ~CommandProcessor() = default;
};
