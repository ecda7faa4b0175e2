// The performance-mode case of the set command: the mode and the two tuning
// values of a mode, all in the cached properties. A tuning value not given
// keeps the byte the controller holds; a given one is checked whole and
// stored in the byte's units (10 I/Os, or 25 ms of latency).
#include <cstddef>
#include <string>

#include "base/CmdObject.h"
#include "commands/raid/controller/StCtPrCp.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfoFields.h"

namespace {

// The controllers that tune a drive latency instead of an I/O order.
constexpr uint32_t kOemLatency = 2;
constexpr uint32_t kOrderStep = 10;
constexpr uint32_t kLatencyStep = 25;
constexpr const char* kOrderLabel = "Number Order IOs";

std::string rangeText(const std::string& label, uint32_t highest)
{
    return "Valid range for " + label + " is from 0 to " + std::to_string(highest);
}

}  // namespace

void StCtPrCp::checkPerfMode(KeyValueListHandle& options, const Option& option)
{
    const std::string label = "Perf Mode";
    if (!testFlag(ctrlInfo, zr_ctrl_info::perfTuning))
        return refuse(label, -1, "FW does not support Perf Tuning");
    Adapter* a = adapter;
    uint8_t mode = 0;
    if (option.upper != "PERFMODE") {
        mode = static_cast<uint8_t>(option.number);
        if (testFlag(ctrlInfo, zr_ctrl_info::perfModeSingle)) {
            refuse(label, -1, "FW does not support setting Perf Mode");
        } else if (option.number > 1) {
            // The whole number: 256 is no mode 0.
            return refuse(label, -1, "Valid range for Performance tuning parameter is from 0 to 1");
        } else {
            Change change{label, std::to_string(mode)};
            change.failure = ctrl_setting::Failure::kDescription;
            change.write = [a, mode] { return a->setPerfMode(mode); };
            plan(std::move(change));
        }
    } else {
        // Only tuning values: the mode the controller runs.
        mode = ctrlInfo.properties[offsetof(ZR_CTLR_PROP, perfMode)] & 3;
    }

    uint8_t flush = 0xFF;
    uint8_t order = 0xFF;
    adapter->getPerfTunerValue(mode, &flush, &order);
    const bool latency = oem == kOemLatency;
    bool flushGiven = false;
    bool orderGiven = false;
    if (KeyValue* kv = options.getKeyValue(cur::TOKEN_MAXFLUSHLINES)) {
        const Option given = optionOf(kv);
        if (given.number > 0xFF) {
            refuse("Max Flush Lines", -1, rangeText("Max Flush Lines", 0xFF));
        } else {
            flush = static_cast<uint8_t>(given.number);
            flushGiven = true;
        }
    }
    if (KeyValue* kv = options.getKeyValue(cur::TOKEN_NUMIOSTOORDER)) {
        const Option given = optionOf(kv);
        if (latency) {
            return refuse(kOrderLabel, -1, "numOrderIOs is an Invalid option");
        } else if (given.number > 0xFF * kOrderStep) {
            refuse(kOrderLabel, -1, rangeText(kOrderLabel, 0xFF * kOrderStep));
        } else {
            order = static_cast<uint8_t>(given.number / kOrderStep);
            orderGiven = true;
        }
    }
    if (KeyValue* kv = options.getKeyValue(cur::TOKEN_MAXPDLATENCYMS)) {
        const Option given = optionOf(kv);
        if (!latency) {
            return refuse(kOrderLabel, -1, "maxPDLatency is an Invalid option");
        } else if (given.number > 0xFF * kLatencyStep) {
            refuse(kOrderLabel, -1, rangeText(kOrderLabel, 0xFF * kLatencyStep));
        } else {
            order = static_cast<uint8_t>(given.number / kLatencyStep);
            orderGiven = true;
        }
    }
    if (!flushGiven && !orderGiven)
        return;

    // One write of both bytes; a row for each value given, showing what is
    // stored.
    auto write = [a, mode, flush, order] { return a->setPerfTunerValue(mode, flush, order); };
    const std::string stored =
        std::to_string(static_cast<uint32_t>(order) * (latency ? kLatencyStep : kOrderStep));
    Change first{flushGiven ? "Max Flush Lines"
                 : latency  ? "Max PD I/O Latency(ms)"
                            : "Number of Order IOs",
                 flushGiven ? std::to_string(flush) : stored, "Perf Mode values"};
    first.failure = ctrl_setting::Failure::kDescription;
    first.write = write;
    plan(std::move(first));
    if (flushGiven && orderGiven)
        plan(Change{latency ? "Max PD I/O Latency(ms)" : "Number of Order IOs", stored});
}
