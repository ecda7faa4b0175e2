// The drive failure event options of the set command: detection type,
// corrective action and error threshold, three fields of one byte of the
// cached properties, each checked whole against its range.
#include <cstdint>
#include <string>

#include "base/CmdObject.h"
#include "commands/raid/controller/StCtPrCp.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "records/mfi/ZrCtrlInfoFields.h"

namespace {

struct EventOption {
    int key;
    const char* label;
    uint32_t highest;
    int (Adapter::*set)(uint8_t);
    const char* rangeText;
    const char* failed;
};

constexpr EventOption kEventOptions[] = {
    {cur::TOKEN_DETECTION_TYPE, "Drive Detection Type", 3, &Adapter::setPDDgdDetectionType,
     "Valid range for Detection Physical drive is from 0 to 3", "setPDDgdDetectionType failed"},
    {cur::TOKEN_CORRECTIVE_ACTION, "Drive Corrective Action", 1, &Adapter::setPDDgdCorrectiveAction,
     "Valid range for Drive corrective Action is from 0 to 1", "setPDDgdCorrectiveAction failed"},
    {cur::TOKEN_ERROR_THRESOLD, "Drive Error Threshold", 3, &Adapter::setPDDgdErrorThreshold,
     "Valid range for Drive Error Threshold is from 0 to 3", "setPDDgdErrorThreshold failed"},
};

}  // namespace

void StCtPrCp::checkPdFailEvents(KeyValueListHandle& options)
{
    // A range refusal carries the label of the last option that passed its
    // range, the option's own before any has.
    std::string label = "Drive Failure Event Options";
    if (!testFlag(ctrlInfo, zr_ctrl_info::degradedMediaDetection))
        return refuse(label, -1, "Controller does not support Drive Failure Event Options");
    Adapter* a = adapter;
    for (const EventOption& e : kEventOptions) {
        if (options.countKey(e.key) == 0)
            continue;
        const Option option = optionOf(options.getKeyValue(e.key));
        if (option.number > e.highest) {
            refuse(label, -1, e.rangeText);
            continue;
        }
        label = e.label;
        const auto value = static_cast<uint8_t>(option.number);
        Change change{label, std::to_string(value)};
        change.failureText = e.failed;
        auto set = e.set;
        change.write = [a, set, value] { return (a->*set)(value); };
        plan(std::move(change));
    }
}
