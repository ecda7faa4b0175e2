// fuzz_records' decoders of the HBA side: the library's page decoders and
// the program's readers of the library's records.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "commands/hba/common/ITUtils.h"
#include "hba/library/HlDriveRequests.h"
#include "hba/library/HlEnclStatus.h"
#include "hba/library/HlEnclosure.h"
#include "hba/library/HlEvents.h"
#include "hba/library/HlHealth.h"
#include "hba/library/HlPdInfo.h"
#include "hba/library/HlScsi.h"
#include "json/Object.h"
#include "records/hostlink/HlEnclSummary.h"
#include "records/mpi/HlEnclPages.h"
#include "tests/fuzz/FuzzAnswers.h"
#include "transport/ControllerId.h"
#include "transport/HlItController.h"
#include "transport/HostlinkItDp.h"

namespace fuzz {

// The HBA library's decoders of the pages it reads: the SES configuration
// and status pages into both summaries, the change between two extended
// snapshots, Manufacturing Page 7's receptacles, a firmware log page and
// sense data.
void hbaLibraryPages(FuzzedDataProvider& in)
{
    auto config = std::make_unique<HlEnclConfig>();
    std::vector<uint8_t> bytes = block(in, sizeof *config);
    std::memcpy(config.get(), bytes.data(), sizeof *config);
    std::vector<uint8_t> page = block(in, HL_SES_PAGE_SIZE);
    uint32_t headers = 0;
    const SesTypeHeader* h = HlTypeHeaders(config.get(), &headers);
    // The summaries' heads as the status requests make them: counts from the
    // type headers, room for every counted element.
    EnclStatus basic{};
    EnclStatusEx extended{};
    for (uint32_t i = 0; i < headers; ++i) {
        uint8_t type = h[i].elementType;
        uint8_t count = h[i].possibleElements;
        if (type >= 1 && type <= SES_ELEM_TYPES)
            extended.counts[type - 1] = count;
        switch (type) {
        case SES_ELEM_DEVICE_SLOT:
        case SES_ELEM_ARRAY_DEVICE_SLOT:
            basic.slotCount = count;
            break;
        case SES_ELEM_POWER_SUPPLY:
            basic.powerSupplyCount = count;
            break;
        case SES_ELEM_COOLING:
            basic.coolingCount = count;
            break;
        case SES_ELEM_TEMPERATURE:
            basic.temperatureSensorCount = count;
            break;
        case SES_ELEM_ALARM:
            basic.alarmCount = count;
            break;
        case SES_ELEM_ESC_ELECTRONICS:
            basic.escElectronicsCount = count;
            break;
        default:
            break;
        }
    }
    uint32_t basicCount = basic.slotCount + basic.powerSupplyCount + basic.coolingCount +
                          basic.temperatureSensorCount + basic.alarmCount + basic.escElectronicsCount;
    std::vector<uint8_t> answerBasic(HL_ENCL_STATUS_HDR_SIZE + basicCount * sizeof(EnclStatusEntry));
    std::memcpy(answerBasic.data(), &basic, sizeof basic);
    FillEnclStatus(config.get(), answerBasic.data(), page.data());
    uint32_t extendedCount = 0;
    for (uint8_t c : extended.counts)
        extendedCount += c;
    std::vector<uint8_t> answerExtended(HL_ENCL_STATUS_EX_HDR_SIZE + extendedCount * sizeof(EnclStatusEntry));
    std::memcpy(answerExtended.data(), &extended, sizeof extended);
    FillEnclStatusEx(config.get(), answerExtended.data(), page.data());
    for (uint8_t type = 0; type < 0x20; ++type)
        HlElementOf(config.get(), page.data(), HL_SES_PAGE_SIZE, type, type);
    HlSesPageBytes(page.data(), HL_SES_PAGE_SIZE);

    std::vector<uint8_t> previous = block(in, HL_ENCL_STATUS_EX_SNAPSHOT);
    std::vector<uint8_t> current = block(in, HL_ENCL_STATUS_EX_SNAPSHOT);
    HlCompareEnclosureStatus(previous.data(), current.data());

    // The readers' buffers hold at least a page's nominal size.
    std::vector<uint8_t> rest = in.ConsumeRemainingBytes<uint8_t>();
    rest.resize(std::max<size_t>(rest.size(), 512), 0);
    HlReceptaclesValid(rest.data(), static_cast<uint32_t>(rest.size()), "fuzz");
    HlConnectorIndexOf(rest.data(), static_cast<uint32_t>(rest.size()), "C0", "fuzz");
    HlLogEntries(rest.data(), static_cast<uint32_t>(rest.size()));
    HlDecodeSense(rest.data());
    _ZR_PD_INFO record{};
    populatePDSecurityInfoForSed(&record, rest.data());
}

// The HBA records the program reads: the drive records with their rows and
// detail, the enclosure lists, the controller information and the pages of
// the controller sections.
namespace {

struct HbaRig {
    static constexpr uint8_t kKind = 15;
    static constexpr uint32_t kCtrl = 0x05000000;
    HlItCtrlId id{kCtrl, 0, 0, 0, 0, 1, 0};
    HlItController hba{&id};
    HbaRig()
    {
        id.setFamily(kKind);
        ITUtils::resetCommandCaches();
        setHbaLibraryEntryForTests(&hbaEntry);
    }
    ~HbaRig() { setHbaLibraryEntryForTests(nullptr); }
};

}  // namespace

void hbaDeviceRecords()
{
    HbaRig r;
    for (uint16_t device = 0; device < kListed; ++device) {
        json::Object row, detail;
        bool enclosure = false;
        uint64_t logicalId = 0;
        ITUtils::hlGetPdInfo(HbaRig::kKind, HbaRig::kCtrl, device, row, &enclosure, &logicalId);
        ITUtils::hlPdInfoDetail(&r.hba, detail, device);
    }
}

void hbaControllerRecords()
{
    HbaRig r;
    ExtEnclEntry* list = nullptr;
    uint32_t count = 0;
    if (ITUtils::GetCLIEnclListFunc(HbaRig::kKind, HbaRig::kCtrl, &list, &count, 1) == 0)
        delete[] list;
    json::Object boot, security;
    ITUtils::getSecureBootDetails(HbaRig::kKind, HbaRig::kCtrl, boot);
    ITUtils::getPlatformSecurityDetails(HbaRig::kKind, HbaRig::kCtrl, security);
    uint8_t* table = nullptr;
    if (ITUtils::getConnectors(HbaRig::kKind, HbaRig::kCtrl, &table) == 0)
        delete[] table;
    table = nullptr;
    if (ITUtils::getSASPhyConnections(HbaRig::kKind, HbaRig::kCtrl, &table) == 0)
        delete[] table;
    uint8_t* page = nullptr;
    if (ITUtils::GetSasIoUnitPage0(&r.hba, &page) == 0)
        delete[] page;
}

}  // namespace fuzz
