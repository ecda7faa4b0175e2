// Self-tests and maintenance actions: the self-diagnostic, the battery test
// and learn cycle, the PHY loopback test, the memory scrub patterns, the
// NV-cache flash report and erase, and the firmware debug variables.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrDiagnostics.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/FieldRecords.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// Falls back to a static empty object, so the returned reference outlives the call and callers can
// read a key with its default without testing for the entry first.
const json& diagnosticsOf(const json& controller)
{
    static const json none = json::object();
    auto it = controller.find("diagnostics");
    return it != controller.end() && it->is_object() ? *it : none;
}

const json kDefaultSelfTests = json::array({
    {{"name", "DMA engine"}, {"type", 0}},
    {{"name", "XOR engine"}, {"type", 1}},
    {{"name", "Drive interface"}, {"type", 2}},
    {{"name", "Cache memory"}, {"type", 3}},
    {{"name", "NVRAM"}, {"type", 4}},
    {{"name", "SAS links"}, {"type", 5}},
});

// Builds the header and its results in a record of its own, then lets answerWith cut it to the
// host's length. The count is not lowered by that cut: with the six default tests it says 6 even
// if fewer results fit.
uint32_t selfDiagnostic(const DcmdCall& call)
{
    // value() returns a copy, which the reference keeps alive until the function ends.
    const json& tests = diagnosticsOf(call.controller).value("selfTests", kDefaultSelfTests);
    if (!tests.is_array())
        return ZR_STATUS_INVALID_ARGUMENTS;
    auto count = static_cast<uint32_t>(std::min<size_t>(tests.size(), kZrSelfDiagMaxResults));
    std::vector<uint8_t> record(sizeof(ZR_SELF_DIAG_HEADER) + sizeof(ZR_SELF_DIAG_RESULT) * count, 0);
    ZR_SELF_DIAG_HEADER header{};
    // The host's detail is echoed in the answer. It must be read here, because answerWith later
    // writes over the same buffer; with too short a buffer it stays zero.
    if (call.buffer && call.record.dataLength >= sizeof header.detail)
        std::memcpy(&header.detail, call.buffer, sizeof header.detail);
    header.count = static_cast<uint16_t>(count);
    std::memcpy(record.data(), &header, sizeof header);
    for (uint32_t i = 0; i < count; ++i) {
        ZR_SELF_DIAG_RESULT result{};
        // The size given is one short of the field, which leaves the last zeroed byte to end the
        // text.
        copyText(result.name, sizeof result.name - 1, textAt(tests[i], "name"));
        result.type = numberAt<uint8_t>(tests[i], "type");
        result.status = numberAt<uint8_t>(tests[i], "status");
        std::memcpy(record.data() + sizeof header + sizeof result * i, &result, sizeof result);
    }
    return answerWith(call, record.data(), record.size());
}

// A battery request that the controller counts under key of its entry;
// without a battery the hardware is absent.
uint32_t countBatteryRequest(const DcmdCall& call, const char* entry, const char* key)
{
    // The test comes before entryAt, which would otherwise create the entry when key and battery
    // share it, as they do for the learn cycle.
    if (!call.controller.contains("cacheProtection"))
        return ZR_STATUS_HW_ABSENT;
    json& counted = entryAt(call.controller, entry);
    counted[key] = numberAt(counted, key) + 1;
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t batteryTest(const DcmdCall& call)
{
    return countBatteryRequest(call, "diagnostics", "batteryTests");
}

// A learn cycle runs in the background ("learning") until it ends; one
// asked for while it runs goes on as it is.
uint32_t learnCycle(const DcmdCall& call)
{
    // The request is counted even when a cycle is already running; only the start and its event
    // below are left out then.
    uint32_t status = countBatteryRequest(call, "cacheProtection", "learnCycles");
    if (status != ZR_STATUS_OK)
        return status;
    // countBatteryRequest has made this entry an object by now, so the key can be looked up and
    // set.
    json& module = call.controller["cacheProtection"];
    if (!module.contains("learning")) {
        module["learning"] = startedOperation(call.controller);
        logControllerEvent(call.controller, ZR_EVT_CODE_BBU_LEARN_STARTED);
    }
    return ZR_STATUS_OK;
}

// One result per PHY: the topology's, else a passing one at the PHY's
// maximum speed.
uint32_t phyLoopback(const DcmdCall& call)
{
    if (!call.buffer || call.record.dataLength < sizeof(ZR_PHY_LOOPBACK_HEADER))
        return ZR_STATUS_INVALID_ARGUMENTS;
    const json& given = diagnosticsOf(call.controller).value("loopback", json::array());
    const json& phys = listAt(call.controller, "phys");
    // A non-empty list from the topology replaces the PHYs entirely: two given results on a
    // controller with eight PHYs make two entries, not eight.
    size_t entries = given.is_array() && !given.empty() ? given.size() : phys.size();
    size_t room = (call.record.dataLength - sizeof(ZR_PHY_LOOPBACK_HEADER)) / sizeof(ZR_PHY_LOOPBACK_RESULT);
    // Bounded by the results there are, by the whole ones that fit after the header, and by 255,
    // since the count is a single byte. Eight PHYs with room for five results give 5.
    auto count = static_cast<uint8_t>(std::min<size_t>({entries, room, 255}));
    // Only the count is written; the rest of the header stays as the host sent it.
    call.buffer[offsetof(ZR_PHY_LOOPBACK_HEADER, count)] = count;
    for (uint8_t i = 0; i < count; ++i) {
        ZR_PHY_LOOPBACK_RESULT result{};
        // Where a list was given, count never exceeds its size, so the other branch runs only
        // without one, and i then stays within the PHYs.
        if (given.is_array() && i < given.size()) {
            const json& entry = given[i];
            result.flags = entry.value("skipped", false) ? 1 : 0;
            result.failed = entry.value("failed", false) ? 1 : 0;
            result.linkRate = numberAt<uint16_t>(entry, "linkRate");
            result.invalidDwordCount = numberAt<uint32_t>(entry, "invalidDword");
            result.disparityErrorCount = numberAt<uint32_t>(entry, "disparity");
            result.lossOfDwordSyncCount = numberAt<uint32_t>(entry, "lossOfSync");
            result.phyResetProblemCount = numberAt<uint32_t>(entry, "resetProblem");
        } else {
            result.linkRate = numberAt<uint16_t>(phys[i], "maxLinkSpeed", 8);
        }
        // Written in place without answerWith, as count already keeps each result within
        // dataLength.
        std::memcpy(call.buffer + sizeof(ZR_PHY_LOOPBACK_HEADER) + sizeof result * i, &result, sizeof result);
    }
    return ZR_STATUS_OK;
}

// 128 hex digits make 64 bytes, so the defaults are 0x55 and 0xAA throughout.
const json kDefaultPatterns = json::array({std::string(128, '5'), std::string(128, 'a')});

uint32_t scrubPatterns(const DcmdCall& call)
{
    const json& patterns = diagnosticsOf(call.controller).value("scrubPatterns", kDefaultPatterns);
    if (!patterns.is_array())
        return ZR_STATUS_INVALID_ARGUMENTS;
    auto count = static_cast<uint32_t>(patterns.size());
    std::vector<uint8_t> record(zrScrubPatternsSize(count), 0);
    std::memcpy(record.data() + offsetof(ZR_MEM_SCRUB_PATTERNS_HEADER, count), &count, sizeof count);
    // An entry that is not a string leaves its slot zeroed, so the patterns after it keep their
    // index.
    for (uint32_t i = 0; i < count; ++i)
        if (patterns[i].is_string())
            fromHex(patterns[i].get<std::string>(),
                    record.data() + sizeof(ZR_MEM_SCRUB_PATTERNS_HEADER) + kZrScrubPatternSize * i,
                    kZrScrubPatternSize);
    return answerWith(call, record.data(), record.size());
}

uint32_t selectScrubPattern(const DcmdCall& call)
{
    json& diagnostics = entryAt(call.controller, "diagnostics");
    // Replaces the former selection as a whole. The flag is mailbox byte 0 and the mask is word 1,
    // which is bytes 4 to 7.
    diagnostics["scrubSelection"] = {{"flag", call.mbox(0)}, {"mask", call.mboxWord(1)}};
    call.changed();
    return ZR_STATUS_OK;
}

// Byte 0 = 1 reports; 0 erases, which the controller counts.
uint32_t flashErase(const DcmdCall& call)
{
    auto it = call.controller.find("nvCache");
    if (it == call.controller.end() || !it->is_object())
        return ZR_STATUS_HW_ABSENT;
    uint8_t mode = call.mbox(0);
    // Checked before anything is counted, so an unknown mode leaves the controller as it was.
    if (mode != ZR_FLASH_ERASE_NOW && mode != ZR_FLASH_ERASE_QUERY)
        return ZR_STATUS_INVALID_ARGUMENTS;
    json& cache = *it;
    if (mode == ZR_FLASH_ERASE_NOW) {
        cache["erases"] = numberAt(cache, "erases") + 1;
        call.changed();
    }
    // Both modes answer with this record; an erase moves only its own counter and leaves the bad
    // blocks as they are.
    ZR_NV_CACHE_FLASH record{};
    record.flashSizeKiB = numberAt(cache, "flashSizeKiB");
    record.badBlockCount = numberAt(cache, "badBlocks");
    record.blockSize = numberAt<uint8_t>(cache, "blockSize");
    return answerWith(call, &record, sizeof record);
}

// Option 1 sets a variable, 2 clears it, 3 clears them all, 4 dumps.
uint32_t firmwareDebug(const DcmdCall& call)
{
    ZR_FW_DEBUG record{};
    if (!receive(call, &record, sizeof record) || record.valid != 1 || record.option > 4)
        return ZR_STATUS_INVALID_ARGUMENTS;
    json& variables = entryAt(call.controller, "firmwareDebug");
    // JSON object keys are strings, so variable type 7 is kept under "7".
    std::string type = std::to_string(record.variableType);
    switch (record.option) {
    case 1:
        variables[type] = record.level;
        break;
    case 2:
        variables.erase(type);
        break;
    case 3:
        // Assigning through the reference empties the controller's own entry.
        variables = json::object();
        break;
    case 4:
        // Counted beside the variables rather than among them, so clearing them all keeps the
        // number of dumps.
        call.controller["firmwareDebugDumps"] = numberAt(call.controller, "firmwareDebugDumps") + 1;
        break;
    // Option 0 passes the check above and ends here with success, without marking the state file.
    default:
        return ZR_STATUS_OK;
    }
    call.changed();
    return ZR_STATUS_OK;
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CTRL_SELF_DIAG, selfDiagnostic},
    {ZR_DCMD_CTRL_BBU_TEST, batteryTest},
    {ZR_DCMD_CTRL_MEM_SCRUB_PATTERNS_GET, scrubPatterns},
    {ZR_DCMD_CTRL_MEM_SCRUB_PATTERN_SET, selectScrubPattern},
    {ZR_DCMD_CTRL_PHY_LOOPBACK, phyLoopback},
    {ZR_DCMD_CTRL_FLASH_ERASE, flashErase},
    {ZR_DCMD_CTRL_FW_DEBUG, firmwareDebug},
    {ZR_DCMD_BBU_LEARN, learnCycle},
};

}  // namespace

// The span refers to kRoutes, which lasts as long as the program, so callers may keep it.
DcmdRoutes diagnosticRoutes() { return kRoutes; }

}  // namespace sim
