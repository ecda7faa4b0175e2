// Bytes as the answers of a RAID controller's firmware, walked as a whole
// snapshot (slow: an input can list hundreds of drives; fuzz_records takes
// one decoder an input). Every request the program's readers send gets its
// status and the first bytes of its buffer from the input, in turn, and the
// rest of the buffer zeroed; once the input is used up, every request
// answers the invalid-command status. Walks what
// the read commands read: the controller information and its sections, the
// drive and VD lists and records, the configuration record, the enclosure
// lists, the event log, the pass-through answers of drives.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/RaidManager.h"
#include "tests/fuzz/FuzzAnswers.h"
#include "tests/fuzz/FuzzRaidWalks.h"
#include "tests/transport/CaptureDp.h"

using namespace fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    wholeLists = true;
    return quietStart();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The configuration record read as it stands, in both layouts.
    for (bool extended : {false, true})
        walkConfiguration(data, size, extended);

    FuzzedDataProvider provider(data, size);
    input = &provider;
    {
        CaptureController rig;
        CaptureDp::answer() = &answer;
        RaidManager* manager = RaidManager::getInstance(&rig.controller);
        if (manager && manager->initialize() == 0) {
            Adapter* adapter = nullptr;
            if (manager->getAdapter(&adapter) == 0 && adapter) {
                walkAdapterSections(adapter);
                walkEventLog(adapter);
            }
            walkVds(manager, UINT16_MAX);
            walkPds(manager, UINT16_MAX);
        }
        walkEnclosures(&rig.controller);
        RaidManager::releaseAll();
        CaptureDp::answer() = nullptr;
        CaptureDp::calls().clear();
    }
    input = nullptr;
    return 0;
}
