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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/DebugLog.h"
#include "json/Object.h"
#include "mfi/ConfigView.h"
#include "mfi/ExtEnclList.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/hostlink/HlRecords.h"
#include "tests/transport/CaptureDp.h"

namespace {

FuzzedDataProvider* input = nullptr;

// The answer area of a request: the DCMD's buffer, or the request's data.
void answerArea(LibCommand& cmd, uint8_t** area, uint32_t* length)
{
    *area = static_cast<uint8_t*>(cmd.data);
    *length = cmd.data ? cmd.dataSize : 0;
    if (cmd.cmdType == HL_PASSTHRU_CMD_TYPE && cmd.cmd == HL_PASSTHRU_DCMD && cmd.data &&
        cmd.dataSize >= sizeof(HlDcmdRecord)) {
        HlDcmdRecord dcmd{};
        std::memcpy(&dcmd, cmd.data, sizeof dcmd);
        uint64_t address = 0;
        std::memcpy(&address, &dcmd.buffer, sizeof address);
        *area = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
        *length = address ? dcmd.dataLength : 0;
    }
}

uint32_t answer(LibCommand& cmd)
{
    if (!input || input->remaining_bytes() == 0)
        return 0x02;
    // Mostly success; now and then a status the readers tell apart.
    static const uint32_t kStatuses[] = {0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x0C, 0x8046};
    uint32_t status = kStatuses[input->ConsumeIntegral<uint8_t>() % 8];
    uint8_t* area = nullptr;
    uint32_t length = 0;
    answerArea(cmd, &area, &length);
    if (area && length) {
        std::vector<uint8_t> bytes =
            input->ConsumeBytes<uint8_t>(input->ConsumeIntegralInRange<uint32_t>(0, length));
        std::memset(area, 0, length);
        if (!bytes.empty())
            std::memcpy(area, bytes.data(), bytes.size());
    }
    return status;
}

void walkAdapter(Adapter* adapter)
{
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
    ZR_EVT_LOG_INFO* info = nullptr;
    adapter->getEventLogInfo(&info);
    uint32_t count = 0;
    adapter->getEventCnt(&count, 0, 0xFFFF0000u);
    std::vector<uint8_t> events(4096);
    adapter->getEventList(0, events.data(), static_cast<uint32_t>(events.size()), 0xFFFF0000u);
}

void walkVds(RaidManager* manager)
{
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVdList(&vds) != 0 || !vds)
        return;
    for (uint16_t i = 0; i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(i);
        json::Object a, b, c, d;
        vd->VdInfo(a);
        vd->getVdInfo(b);
        vd->getVdDetldInfo(c);
        vd->getJbodDetldInfo(d);
    }
}

void walkPds(RaidManager* manager)
{
    ArrayList<PhysicalDevice*>* pds = nullptr;
    if (manager->getPdList(&pds) != 0 || !pds)
        return;
    for (uint16_t i = 0; i < pds->getCount(); ++i) {
        PhysicalDevice* pd = pds->get(i);
        json::Object a, b, c;
        pd->PdInfo(a);
        pd->PdInfoBrief(b);
        pd->PdInfoDetail(c);
    }
}

void walkEnclosures(Controller* controller)
{
    ExtEnclList* list = ExtEnclList::create(controller);
    if (list->load(controller) == 0) {
        list->extractEnclosureList(controller, 1);
        for (uint8_t i = 0; i < list->getCount(); ++i) {
            uint16_t value = 0;
            list->getEnclDeviceId(i, &value);
            list->getEnclConnectorIndex(i, &value);
            list->getEnclType(i, &value);
        }
    }
    delete list;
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
    // The configuration record read as it stands, in both layouts.
    {
        std::vector<uint8_t> record(data, data + size);
        for (bool extended : {false, true}) {
            ConfigView view(record.data(), static_cast<uint32_t>(record.size()), extended);
            for (uint32_t i = 0; i < view.arrayCount(); ++i)
                for (uint32_t k = 0; k < view.driveCount(i); ++k)
                    view.driveDeviceId(i, k);
            for (uint32_t k = 0; k < view.ldCount(); ++k)
                view.ld(k);
            for (uint32_t s = 0; s < view.spareCount(); ++s)
                view.spare(s);
        }
    }

    FuzzedDataProvider provider(data, size);
    input = &provider;
    {
        CaptureController rig;
        CaptureDp::answer() = &answer;
        RaidManager* manager = RaidManager::getInstance(&rig.controller);
        if (manager && manager->initialize() == 0) {
            Adapter* adapter = nullptr;
            if (manager->getAdapter(&adapter) == 0 && adapter)
                walkAdapter(adapter);
            walkVds(manager);
            walkPds(manager);
        }
        walkEnclosures(&rig.controller);
        RaidManager::releaseAll();
        CaptureDp::answer() = nullptr;
        CaptureDp::calls().clear();
    }
    input = nullptr;
    return 0;
}
