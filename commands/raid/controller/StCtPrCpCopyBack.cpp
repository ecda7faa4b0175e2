// The copyback and JBOD cases of the set command, both changes of the cached
// properties. Switching JBOD mode off is refused while a JBOD drive may hold
// an operating system or file system, unless the line says force.
#include "base/ArrayList.h"
#include "base/CmdObject.h"
#include "commands/raid/controller/StCtPrCp.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrPdInfo.h"

namespace {

}  // namespace

void StCtPrCp::checkCopyBack(KeyValueListHandle& options, uint32_t& index)
{
    const std::string label = "Copy Back";
    const Option option = optionOf(options.at(index));
    uint32_t on = option.on() ? 1 : 0;
    // The type comes in the option after it, which this case takes.
    std::string type;
    if (index + 1 < options.size())
        type = optionOf(options.at(++index)).upper;
    Change change{label, type};
    change.failure = ctrl_setting::Failure::kDescription;
    Adapter* a = adapter;
    if (type == "ALL") {
        change.write = [a, on]() mutable { return a->setAllCopyback(&on); };
        copyBackDisabled = on ? 0 : 1;
    } else if (type == "SMARTSSD" || type == "SMARTHDD") {
        // The SMART copybacks need the controller's copyback, as the
        // options before this one leave it.
        if (!copyBackDisabled) {
            uint32_t disabled = 0;
            int status = adapter->getCopyBackState(&disabled);
            if (status != 0)
                return refuse(label, status, getfwerrordescription(status));
            copyBackDisabled = disabled & 1;
        }
        if (*copyBackDisabled == 1 && on)
            return refuse(label, -1, "Copyback is in disabled state");
        const bool ssd = type == "SMARTSSD";
        change.write = [a, on, ssd]() mutable {
            return ssd ? a->setSSDSMARTCopyBackState(&on) : a->setSMARTCopyBackState(&on);
        };
    } else if (type == "CTRL") {
        uint32_t disabled = on ? 0 : 1;
        change.write = [a, disabled]() mutable { return a->setCopyBackState(&disabled); };
        copyBackDisabled = disabled;
    } else {
        // Any other type changes nothing and shows nothing.
        return;
    }
    plan(std::move(change));
}

void StCtPrCp::checkJbod(KeyValueListHandle& options, const Option& option)
{
    const std::string label = "JBOD";
    if (!testFlag(ctrlInfo, zr_ctrl_info::jbodSupported))
        return refuse(label, -1, "Controller does not support JBOD");
    uint32_t on = option.on() ? 1 : 0;
    HeldPdList drives;
    if (!on && options.countKey(cur::TOKEN_FORCE) == 0 && manager->getPdList(&drives) == 0 && drives) {
        for (uint16_t i = 0; i < drives->getCount(); ++i) {
            PhysicalDevice* pd = drives->get(i);
            uint16_t state = 0;
            if (!pd || pd->getFwState(&state) != 0 || state != ZR_PD_STATE_SYSTEM)
                continue;
            // A drive the scan cannot read counts as holding data.
            if (pd->scanPdPartitions())
                return refuse(label, -1, "Drive has OS/FS! Use 'force' option to confirm");
        }
    }
    Change change{label, option.upper};
    change.failureText = "setJBODState failed";
    Adapter* a = adapter;
    change.write = [a, on]() mutable { return a->setJBODState(&on); };
    plan(std::move(change));
}
