// The drive selection of HBA commands: the command's enclosure and slot
// options turned into the device ids of the drives the HBA library reports.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/NXCliRootCp.h"
#include "commands/hba/common/HbaDriveTable.h"
#include "commands/hba/common/ITUtils.h"
#include "grammar/Tokens.h"
#include "records/hostlink/LibCommand.h"
#include "records/mfi/ZrLists.h"
#include "transport/HostlinkItDp.h"

namespace {

constexpr int kAllValue = cur::TOKEN_OBJ_ALL;
// Means both a drive in no enclosure and, as the default below, a command that names no enclosure.
constexpr uint16_t kNoEnclosure = 65535;
constexpr uint16_t kNoDevice = 65535;
constexpr int kPdListFailed = 125;
constexpr int kEnclListFailed = 126;
constexpr uint32_t kEnclConfigSize = 2048;

// One number per occurrence of the key, in the order of their index and with repeats kept; empty
// when the key is absent.
std::vector<int> valuesOf(KeyValueListHandle& options, int key)
{
    std::vector<int> values;
    for (int i = 0; i < options.countKey(key); ++i)
        values.push_back(keyValueToNumber(options.getKeyValue(key, i)));
    return values;
}

// Patterns with fewer than three numbers ignore the rest: "/c%d/s%d" with 0 and 4 gives "/c0/s4".
std::string format(const char* pattern, int a, int b = 0, int c = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

}  // namespace

// Only the status counts: 0 says that the HBA knows the enclosure, and the configuration read into
// the buffer is dropped.
int NXCliRootCp::GetEnclConfigInfo(uint8_t kind, uint16_t enclosure, uint32_t ctrlId)
{
    HostlinkItDp* provider = getHostlinkItDp(kind);
    if (!provider)
        return -1;
    std::vector<uint8_t> config(kEnclConfigSize, 0);
    LibCommand command = libControllerCommand(HL_ENCL_CMD_TYPE, 0, ctrlId, config.data(), kEnclConfigSize);
    std::memcpy(command.cmdFields, &enclosure, sizeof enclosure);
    return static_cast<int>(provider->processLibCommand(&command));
}

// Once set for a command the mark stays: a later list that is whole does not clear it, so the
// result may come from an earlier list.
bool NXCliRootCp::noteListCut(const uint8_t* list)
{
    if (uint32_t reported = ITUtils::reportedIfCut(list))
        rootListCut = reported;
    return rootListCut != 0;
}

bool NXCliRootCp::noteListCut(uint8_t kind, uint32_t ctrlId)
{
    if (uint32_t reported = ITUtils::reportedIfCut(kind, ctrlId))
        rootListCut = reported;
    return rootListCut != 0;
}

// Reads the drive and enclosure lists, then follows one of three paths: no enclosure given, all
// enclosures, or enclosures by number. Misses become status rows and matches go to drives, which
// may be null when only the checks matter. Rows must be added before handleOuput(), because the
// block is printed right there.
int NXCliRootCp::hlExtractDriveList(CpController* controller, CmdObject* cmd,
                                    ArrayList<unsigned short>* drives)
{
    debugLog(3, "Entering NXCliRootCp::hlExtractDriveList");
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    ITUtils::getKindAndCtrlId(controller ? controller->getController() : nullptr, &kind, &ctrlId);
    std::vector<uint8_t> list(ITUtils::kPdListSize, 0);
    int rc = ITUtils::GetPdList(kind, ctrlId, list.data());
    debugLog(4, "NXCliRootCp::hlExtractDriveList GetPdList return with %d", rc);
    if (rc != 0)
        return kPdListFailed;
    uint32_t count = 0;
    std::memcpy(&count, list.data() + offsetof(ZR_PD_LIST, count), sizeof count);
    // Nothing is printed on this return, unlike the other -1 returns below.
    if (count == 0)
        return -1;
    debugLog(4, "NXCliRootCp::hlExtractDriveList - PD count:%d", count);
    ITUtils::resetPdInfoCache();
    ExtEnclEntry* enclosures = nullptr;
    uint32_t enclosureCount = 0;
    if (ITUtils::GetCLIEnclListFunc(kind, ctrlId, &enclosures, &enclosureCount, 0) != 0)
        return kEnclListFailed;
    // Takes over the array the call above allocated, so that each return below frees it.
    std::unique_ptr<ExtEnclEntry[]> ownedEnclosures(enclosures);
    const std::vector<HbaDriveEntry> hbaDriveTable = sortedDriveTable(list.data());
    // A selection of all drives or enclosures, or one that misses, may miss
    // what a cut list left out: it then says that the list is incomplete
    // instead of naming what it did not find.
    auto leftOutMayHold = [&] { return noteListCut(list.data()); };

    KeyValueListHandle options(cmd);
    KeyValue* slotValue = options.getKeyValue(cur::TOKEN_OBJ_SLOT);
    KeyValue* enclosureValue = options.getKeyValue(cur::TOKEN_OBJ_ENCLOSURE);
    const bool allSlots = slotValue && keyValueToNumber(slotValue) == kAllValue;
    const bool allEnclosures = enclosureValue && keyValueToNumber(enclosureValue) == kAllValue;
    const int firstEnclosure = enclosureValue ? keyValueToNumber(enclosureValue) : kNoEnclosure;
    const std::vector<int> slots = valuesOf(options, cur::TOKEN_OBJ_SLOT);
    const int ctrl = getControllerNumber();
    debugLog(4, "NXCliRootCp::hlExtractDriveList processing for enclValue=%d, allEnclosures=%d, allSlots=%d",
             firstEnclosure, allEnclosures, allSlots);
    auto take = [&](uint16_t device) {
        if (drives)
            drives->add(device);
    };
    // Counts matches over all enclosures, even when drives is null and nothing is stored.
    unsigned taken = 0;
    // The drives of one enclosure, all or by the given slots; the enclosure's
    // own device is no drive.
    auto selectIn = [&](int enclosure) {
        auto isDrive = [&](const HbaDriveEntry& d) {
            return d.enclosure == static_cast<uint16_t>(enclosure) && d.device != kNoDevice &&
                   d.device != static_cast<uint16_t>(enclosure);
        };
        if (allSlots) {
            // Noted even when drives are found, since a cut list may hold fewer than there are.
            leftOutMayHold();
            for (const HbaDriveEntry& d : hbaDriveTable)
                if (isDrive(d)) {
                    take(d.device);
                    ++taken;
                }
            return;
        }
        for (int slot : slots) {
            bool matched = false;
            for (const HbaDriveEntry& d : hbaDriveTable)
                if (isDrive(d) && d.slot == slot) {
                    take(d.device);
                    ++taken;
                    matched = true;
                }
            // On a cut list the slot may exist after all, so no row is written; noteListCut() has
            // then marked the command to fail with the incomplete-list text.
            if (!matched && !leftOutMayHold()) {
                const std::string path = enclosure == kNoEnclosure
                                             ? format("/c%d/s%d", ctrl, slot)
                                             : format("/c%d/e%d/s%d", ctrl, enclosure, slot);
                addDriveStatus(path, "Drive not found", -1);
            }
        }
    };

    if (firstEnclosure == kNoEnclosure) {
        selectIn(kNoEnclosure);
        if (taken == 0) {
            // Named slots already got their rows in selectIn(); only a selection of all slots
            // still needs one.
            if (allSlots && !leftOutMayHold())
                addDriveStatus(format("/c%d/sall", ctrl), "Drives not found", -1);
            handleOuput(1, "No drive found!");
            return -1;
        }
        return 0;
    }
    if (allEnclosures) {
        leftOutMayHold();
        if (enclosureCount == 0) {
            handleOuput(1, "No Enclosure found.");
            return -1;
        }
        for (uint32_t i = 0; i < enclosureCount; ++i)
            selectIn(enclosures[i].deviceId);
        return 0;
    }
    // Each enclosure overwrites the status: when 8 is unknown and 9 is known, the result is 0 if a
    // drive was taken.
    int last = 0;
    for (int enclosure : valuesOf(options, cur::TOKEN_OBJ_ENCLOSURE)) {
        last = GetEnclConfigInfo(kind, static_cast<uint16_t>(enclosure), ctrlId);
        if (last != 0) {
            enclNotFound = 1;
            // One row per unknown enclosure, naming just the first slot: slots 3 and 4 in
            // enclosure 8 of controller 0 give "/c0/e8/s3".
            const std::string path =
                allSlots ? format("/c%d/e%d/sall", ctrl, enclosure)
                         : format("/c%d/e%d/s%d", ctrl, enclosure, slots.empty() ? 0 : slots[0]);
            if (!leftOutMayHold())
                addDriveStatus(path, format("Enclosure %d not found", enclosure), -1);
            continue;
        }
        selectIn(enclosure);
    }
    // Any not-found rows are collected by now, and the non-zero code makes handleOuput() print
    // them.
    if (taken == 0) {
        handleOuput(-1, "No drive found!");
        return -1;
    }
    return last;
}
