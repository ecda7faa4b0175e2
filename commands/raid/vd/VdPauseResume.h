// What pausing and resuming share: the consistency check and background
// initialisation (one request for both) and a reconstruction, on
// controllers that can suspend and resume background operations. Every
// failed drive's row carries -1, the firmware's text taking the place of
// the branch's own where there is one.
#pragma once

#include "commands/raid/vd/VdOpFrame.h"

class VdPauseResume : public VdOpFrame {
public:
    int process(CpController* controller, CmdObject* cmd) override;

    struct Branch {
        int key;
        // The operation word is the terminology's migrate word, which the
        // texts take for %s.
        bool migrate;
        const char* word;
        int (VirtualDisk::*valid)(uint8_t*);
        int (VirtualDisk::*request)();
        const char* failedText;
        const char* notValidText;
    };
    struct Behaviour {
        const char* entering;
        const char* capabilityFailed;
        // "Pause" or "Resume": the success text's first word.
        const char* verb;
        // Rows keyed EPD for an EPD selection (else JBOD).
        bool rowsKeepEpd;
        Branch branches[3];
    };

protected:
    VdPauseResume(const Texts& texts, const Behaviour& behaviour) : VdOpFrame(texts), behaviour(behaviour) {}
    int checkController(Adapter* adapter) override;

private:
    void run(const Branch& branch, VirtualDisk* vd, int number);
    const Behaviour& behaviour;
};
