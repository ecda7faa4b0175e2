// What pausing and resuming a drive's rebuild or copyback share: the
// controller must allow background operations to be suspended and resumed,
// then each selected drive's own allowed-operations bit decides whether its
// request is sent. The two processors differ only in their texts and codes.
#pragma once

#include "commands/raid/drive/DriveOpLoop.h"

class DriveSuspendResume : public DriveOpLoop {
public:
    int process(CpController* controller, CmdObject* cmd) override;

    struct Step {
        const char* name;
        int (PhysicalDevice::*allowed)(uint8_t*);
        int (PhysicalDevice::*request)();
        const char* refusal;
    };
    struct Texts {
        const char* entering;
        const char* processing;
        // "On Controller %d, ..." when the controller does not allow it.
        const char* notAllowed;
        Step rebuild;
        Step copyback;
        // The status of a failed capability query: its own code, else -1.
        bool queryCodeIsStatus;
        // The text of a failed per-drive query: the firmware message as
        // the rows give it ("-" past 254), else its description.
        bool rowTextAsMessage;
    };

protected:
    explicit DriveSuspendResume(const Texts& texts) : texts(texts) {}

private:
    const Texts& texts;
};
