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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/raid/enclosure/ShowEncInfoCp.h"
#include "commands/raid/events/EventPrinter.h"
#include "json/Object.h"
#include "mfi/ConfigView.h"
#include "mfi/ExtEnclList.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/hostlink/HlRecords.h"
#include "records/mfi/ZrEvent.h"
#include "tests/fuzz/FuzzAnswers.h"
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
    if (!r.manager || r.manager->getAdapter(&adapter) != 0 || !adapter)
        return;
    using Section = int (Adapter::*)(json::Object&);
    static const Section kSections[] = {
        &Adapter::getShowBasic,
        &Adapter::getShowVersion,
        &Adapter::getShowBus,
        &Adapter::getShowPendingImages,
        &Adapter::getShowStatus,
        &Adapter::getShowSupportedAdpOperations,
        &Adapter::getShowSupportedPDOperations,
        &Adapter::getSecureEKMSDetails,
        &Adapter::getShowSupportedVDOperations,
        &Adapter::getShowHwConfig,
        &Adapter::getShowPolicies,
        &Adapter::getShowBoot,
        &Adapter::getShowClusterInfo,
        &Adapter::getShowDefaults,
        &Adapter::getShowCapabilities,
        &Adapter::getShowNextSchdTask,
        &Adapter::getBasicCtrlInfo,
        &Adapter::getDualImagesInfo,
        &Adapter::getSecureBootDetails,
    };
    for (Section section : kSections) {
        json::Object out;
        (adapter->*section)(out);
    }
}

void configurationRecord(const uint8_t* data, size_t size, bool extended)
{
    std::vector<uint8_t> record(data, data + size);
    ConfigView view(record.data(), static_cast<uint32_t>(record.size()), extended);
    for (uint32_t i = 0; i < view.arrayCount(); ++i)
        for (uint32_t k = 0; k < view.driveCount(i); ++k)
            view.driveDeviceId(i, k);
    for (uint32_t k = 0; k < view.ldCount(); ++k)
        view.ld(k);
    for (uint32_t s = 0; s < view.spareCount(); ++s)
        view.spare(s);
}

void driveRecords()
{
    RaidRig r;
    ArrayList<PhysicalDevice*>* pds = nullptr;
    if (!r.manager || r.manager->getPdList(&pds) != 0 || !pds)
        return;
    for (uint16_t i = 0; i < std::min<uint16_t>(pds->getCount(), kListed); ++i) {
        PhysicalDevice* pd = pds->get(i);
        json::Object a, b, c;
        pd->PdInfo(a);
        pd->PdInfoBrief(b);
        pd->PdInfoDetail(c);
    }
}

void vdRecords()
{
    RaidRig r;
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (!r.manager || r.manager->getVdList(&vds) != 0 || !vds)
        return;
    for (uint16_t i = 0; i < std::min<uint16_t>(vds->getCount(), kListed); ++i) {
        VirtualDisk* vd = vds->get(i);
        json::Object a, b, c, d;
        vd->VdInfo(a);
        vd->getVdInfo(b);
        vd->getVdDetldInfo(c);
        vd->getJbodDetldInfo(d);
    }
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
    if (!r.manager || r.manager->getAdapter(&adapter) != 0 || !adapter)
        return;
    ZR_EVT_LOG_INFO* info = nullptr;
    adapter->getEventLogInfo(&info);
    uint32_t count = 0;
    adapter->getEventCnt(&count, 0, 0xFFFF0000u);
    std::vector<uint8_t> events(4096);
    adapter->getEventList(0, events.data(), static_cast<uint32_t>(events.size()), 0xFFFF0000u);
}

void enclosureList()
{
    CaptureController rig;
    CaptureDp::answer() = &answer;
    ExtEnclList* list = ExtEnclList::create(&rig.controller);
    if (list->load(&rig.controller) == 0) {
        list->extractEnclosureList(&rig.controller, 1);
        for (uint8_t i = 0; i < list->getCount(); ++i) {
            uint16_t value = 0;
            list->getEnclDeviceId(i, &value);
            list->getEnclConnectorIndex(i, &value);
            list->getEnclType(i, &value);
        }
    }
    delete list;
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

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A busy answer is retried after a wait: waits return at once here.
    setenv("ARCADM_SLEEP_SCALE", "0", 1);
    // As with nolog: no debug log file in the working directory.
    debugLogSettings().level = 0;
    DebugLog::getInstance(true);
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    return 0;
}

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
        configurationRecord(data + 1, size - 1, data[0] % 12 == 2);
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
