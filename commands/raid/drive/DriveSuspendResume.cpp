#include "commands/raid/drive/DriveSuspendResume.h"

#include <cstdio>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"

int DriveSuspendResume::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "%s", texts.entering);
    if (int rc = openManager(controller, cmd))
        return rc;
    Adapter* adapter = nullptr;
    uint8_t supported = 0;
    int rc = manager->getAdapter(&adapter);
    if (rc == 0)
        rc = adapter ? adapter->isSuspendResumeBGOpsSupported(&supported) : -1;
    char text[200];
    if (rc != 0) {
        std::snprintf(text, sizeof text, "On Controller %d, Failed to get allowed operations!",
                      getControllerNumber());
        return handleOuput(texts.queryCodeIsStatus ? rc : -1, text);
    }
    if (supported != 1) {
        std::snprintf(text, sizeof text, texts.notAllowed, getControllerNumber());
        return handleOuput(-1, text);
    }

    KeyValueListHandle options(cmd);
    const Step& step = options.countKey(cur::TOKEN_REBUILD) > 0 ? texts.rebuild : texts.copyback;
    ArrayList<PhysicalDevice*> drives(4);
    if (int selected = selectDrives(controller, cmd, &drives))
        return selected;
    for (uint16_t i = 0; i < drives.getCount(); ++i) {
        LoopDrive drive = describe(drives.get(i), false);
        debugLog(4, texts.processing, drive.name.c_str());
        *operationName = step.name;
        uint8_t allowed = 0;
        int code = (drive.pd->*step.allowed)(&allowed);
        if (code != 0) {
            refuse(drive, texts.rowTextAsMessage ? firmwareText(code) : getfwerrordescription(code), code);
        } else if (allowed == 1) {
            report(drive, (drive.pd->*step.request)());
        } else {
            refuse(drive, step.refusal, 0xFF);
        }
    }
    return finish();
}
