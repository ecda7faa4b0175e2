// The frame the virtual-drive operation processors share: the selection of
// VDs, EPDs or JBODs (numbers, or all of the kind), one row per drive in
// "Detailed Status", a failure flag and the final text. A failed drive never
// stops the others.
#pragma once

#include <cstdint>
#include <string>

#include "base/CmdObject.h"
#include "base/MessageTable.h"
#include "cli/NXCliRootCp.h"
#include "grammar/Tokens.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"

class VdOpFrame : public NXCliRootCp {
public:
    // The texts of one processor's opening and end.
    struct Texts {
        const char* verb;
        const char* noManager;
        // In place of a missing firmware text of a failed read before the
        // loop.
        const char* openFailed;
        // Resource texts of the invalid number, the missing VD list and the
        // success without an operation, each for the VD, EPD and JBOD
        // selections.
        ResourceText invalidNumber[3];
        ResourceText noList[3];
        ResourceText succeeded[3];
        // Literal texts in place of those, where the processor has its own.
        const char* invalidNumberText[3];
        const char* noListText[3];
        const char* succeededText[3];
        // A failed read before the loop reports its own status, else -1.
        bool readStatusReported;
    };

protected:
    explicit VdOpFrame(const Texts& texts) : texts(texts) {}

    // The opening: the RAID manager, the adapter (then the caller's
    // check), the VD count and the selection. 0 to go on, else the
    // command's block is printed and process returns its status.
    int openSelection(CpController* controller, CmdObject* cmd);
    // After the manager and adapter, before the count: 0, or the command
    // has been refused.
    virtual int checkController(Adapter* adapter);

    // Each selected drive of the kind asked for, in the sorted list's order
    // for all; each invalid number gets its row.
    template <typename Act>
    void forEachDrive(KeyValueListHandle& options, Act act);

    // A failed step: its row (with a firmware text in place of the
    // fallback) and the failure flag.
    void fail(int number, int code, const std::string& message, bool rowIsEpd);
    void failStatus(int number, int status, const char* fallback, bool rowIsEpd, int code);
    void succeed(int number, bool rowIsEpd);
    // Records a model call's status as the last one.
    int noted(int status) { return lastStatus = status; }

    // Prints the command's result with the success text of the operation
    // word (or of the kind when no drive reached one), and returns what the
    // run exits with: 0, or the last status (1 when that is 0).
    int finish(const std::string& operationSucceeded);
    std::string kindText(const ResourceText (&resource)[3], const char* const (&literal)[3]) const;

    const Texts& texts;
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    ArrayList<VirtualDisk*>* vds = nullptr;
    bool isVd = false;
    bool isEpd = false;
    bool all = false;
    bool failed = false;
    int lastStatus = 0;
    std::string operationWord;
};

template <typename Act>
void VdOpFrame::forEachDrive(KeyValueListHandle& options, Act act)
{
    int key = isVd ? cur::TOKEN_OBJ_VD : cur::TOKEN_OBJ_EPD;
    uint32_t count = all ? vds->getCount() : static_cast<uint32_t>(options.countKey(key));
    for (uint32_t i = 0; i < count; ++i) {
        VirtualDisk* vd = nullptr;
        int number = 0;
        if (all) {
            vd = vds->get(static_cast<uint16_t>(i));
            auto* id = vd ? static_cast<VdId*>(vd->getId()) : nullptr;
            if (!id)
                continue;
            number = static_cast<uint8_t>(id->getTargetId());
        } else {
            number = static_cast<int>(keyValueToUInt(options.getKeyValue(key, static_cast<int>(i))));
            if (number > 255 || manager->isTargetIdUsed(static_cast<uint8_t>(number), 0) != 1) {
                fail(number, -1, kindText(texts.invalidNumber, texts.invalidNumberText), isEpd);
                continue;
            }
            for (uint16_t k = 0; k < vds->getCount() && !vd; ++k) {
                auto* id = vds->get(k) ? static_cast<VdId*>(vds->get(k)->getId()) : nullptr;
                if (id && static_cast<uint8_t>(id->getTargetId()) == number)
                    vd = vds->get(k);
            }
            if (!vd)
                continue;
        }
        if (validateIsVDorEPD(vd, isVd, "", all, number, isEpd) != 0) {
            failed = failed || !all;
            continue;
        }
        act(vd, number);
    }
}
