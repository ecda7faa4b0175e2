// Bytes as one record or one short exchange: the input's first byte chooses
// a decoder, the rest is what it reads. Decoders that read through a
// controller get their answers from the input in turn (a status and the
// first bytes of the buffer, the rest zeroed); once the input is used up,
// every request answers the invalid-command status. Each input decodes one
// thing, so that a run covers many inputs; the whole-snapshot walk is
// fuzz_snapshot's.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "cli/CpController.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/raid/enclosure/ShowEncInfoCp.h"
#include "commands/raid/events/EventPrinter.h"
#include "json/Object.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/hostlink/HlRecords.h"
#include "records/mfi/ZrEvent.h"
#include "tests/fuzz/FuzzAnswers.h"
#include "tests/fuzz/FuzzRaidWalks.h"
#include "tests/transport/CaptureDp.h"

namespace {

using namespace fuzz;

// A RAID controller whose firmware answers from the input, with its
// manager started.
struct RaidRig {
    CaptureController rig;
    RaidManager* manager = nullptr;
    RaidRig()
    {
        CaptureDp::answer() = &answer;
        manager = RaidManager::getInstance(&rig.controller);
        if (manager && manager->initialize() != 0)
            manager = nullptr;
    }
    ~RaidRig()
    {
        RaidManager::releaseAll();
        CaptureDp::answer() = nullptr;
        CaptureDp::calls().clear();
    }
};

void controllerInformation()
{
    RaidRig r;
    Adapter* adapter = nullptr;
    if (r.manager && r.manager->getAdapter(&adapter) == 0 && adapter)
        walkAdapterSections(adapter);
}

void driveRecords()
{
    RaidRig r;
    if (r.manager)
        walkPds(r.manager, kListed);
}

void vdRecords()
{
    RaidRig r;
    if (r.manager)
        walkVds(r.manager, kListed);
}

void eventRecords(FuzzedDataProvider& in)
{
    // Records as the printers get them, of both controller kinds.
    for (int i = 0; i < 4 && in.remaining_bytes() > 0; ++i) {
        ZR_EVT_RECORD event = recordOf<ZR_EVT_RECORD>(in);
        printEventDetail(event);
        ITUtils::printEventDetail(event);
    }
}

void eventLog()
{
    RaidRig r;
    Adapter* adapter = nullptr;
    if (r.manager && r.manager->getAdapter(&adapter) == 0 && adapter)
        walkEventLog(adapter);
}

void enclosureList()
{
    CaptureController rig;
    CaptureDp::answer() = &answer;
    walkEnclosures(&rig.controller);
    CaptureDp::answer() = nullptr;
    CaptureDp::calls().clear();
}

// The configuration and status pages of a RAID controller's enclosure,
// both summaries, printed.
void enclosurePages(FuzzedDataProvider& in)
{
    uint32_t size = in.ConsumeIntegralInRange<uint32_t>(0, 4096);
    CaptureController rig;
    CaptureDp::answer() = &answer;
    {
        CpController cp{&rig.controller, nullptr};
        ShowEncInfoCp processor;
        std::vector<uint8_t> summary(size);
        json::Object basic, extended;
        if (processor.GetEnclStatusFunc(0, 2, size, summary.data(), &cp) == 0)
            ShowEncInfoCp::PrintEnclStatus(summary.data(), basic, size);
        std::fill(summary.begin(), summary.end(), 0);
        if (processor.GetEnclStatusExFunc(0, 2, size, summary.data(), &cp) == 0)
            ShowEncInfoCp::PrintEnclStatusEx(summary.data(), extended, size);
    }
    CaptureDp::answer() = nullptr;
    CaptureDp::calls().clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return quietStart(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FuzzedDataProvider provider(data + 1, size - 1);
    input = &provider;
    answered = 0;
    switch (data[0] % 12) {
    case 0:
        controllerInformation();
        break;
    case 1:
    case 2:
        walkConfiguration(data + 1, size - 1, data[0] % 12 == 2);
        break;
    case 3:
        driveRecords();
        break;
    case 4:
        vdRecords();
        break;
    case 5:
        eventRecords(provider);
        break;
    case 6:
        eventLog();
        break;
    case 7:
        enclosureList();
        break;
    case 8:
        enclosurePages(provider);
        break;
    case 9:
        hbaLibraryPages(provider);
        break;
    case 10:
        hbaDeviceRecords();
        break;
    default:
        hbaControllerRecords();
        break;
    }
    input = nullptr;
    return 0;
}
