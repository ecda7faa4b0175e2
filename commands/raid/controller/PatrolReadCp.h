// Start, stop, pause and resume of a RAID controller's patrol read, its
// background scan of the drives: one request each, after a state or support
// query where the verb needs one, reported as one method-result row (in
// "Detailed Status" on failure, under "Controller Properties" on success).
#pragma once

#include <string>

#include "cli/NXCliRootCp.h"

class Adapter;

class PatrolReadCp : public NXCliRootCp {
public:
    int process(CpController* controller, CmdObject* cmd) override;

protected:
    // One verb's outcome: the row's status, method and message, whether it
    // failed, and what process returns.
    struct Outcome {
        int status = 0;
        std::string method;
        std::string message;
        bool failed = false;
        int result = 0;
        // The command ends here with result, no row made.
        bool stop = false;
    };
    PatrolReadCp(const char* entering, const char* failureResult)
        : entering(entering), failureResult(failureResult)
    {
    }
    virtual Outcome run(Adapter* adapter) = 0;
    // The outcome of the verb's one request: "Success", or on failure the
    // firmware's text for the status (fallback where it has none) or, with
    // firmwareText false, fallback alone.
    void settle(Outcome& o, int status, const char* fallback, bool firmwareText = true);

private:
    const char* entering;
    const char* failureResult;
};

class StrtCtrP : public PatrolReadCp {
public:
    StrtCtrP();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();
    Outcome run(Adapter* adapter) override;
};

class StopCtrP : public PatrolReadCp {
public:
    StopCtrP();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();
    Outcome run(Adapter* adapter) override;
};

class SusCtrP : public PatrolReadCp {
public:
    SusCtrP();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();
    Outcome run(Adapter* adapter) override;
};

class ResCtrP : public PatrolReadCp {
public:
    ResCtrP();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();
    Outcome run(Adapter* adapter) override;
};
