#include "model/UnCfgdVdOnFreshPd.h"

#include <algorithm>

#include "base/DebugLog.h"
#include "model/Adapter.h"
#include "model/DriveMixMatrix.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/SnapShotRaidManager.h"
#include "records/mfi/ZrPdInfo.h"

namespace {

bool isMirror(uint8_t level) { return level == raid_level::kRaid1 || level == raid_level::kRaid10; }

// The mix rules of the controller's manager; none before its first snapshot.
const DriveMixMatrix* mixRules(Controller* controller)
{
    auto* manager = dynamic_cast<SnapShotRaidManager*>(RaidManager::getInstance(controller));
    return manager ? manager->getDriveMixMatrix() : nullptr;
}

// The block size of the list's first drive that answers one; 0 for none.
uint16_t firstBlockSize(ArrayList<PhysicalDevice*>* list)
{
    for (uint16_t i = 0; i < list->getCount(); ++i) {
        uint16_t blockSize = 0;
        if (list->get(i) && list->get(i)->getBlockSize(&blockSize) == 0)
            return blockSize;
    }
    return 0;
}

}  // namespace

UnCfgdVdOnFreshPd* UnCfgdVdOnFreshPd::create(Controller* controller)
{
    VdDefaults d;
    if (!readVdDefaults(controller, &d))
        return nullptr;
    return new UnCfgdVdOnFreshPd(controller, d.stripSize, d.ioPolicy, d.writePolicy, d.readPolicy,
                                 d.writeCacheBadBbu, 0);
}

UnCfgdVdOnFreshPd::~UnCfgdVdOnFreshPd() { delete candidates; }

int UnCfgdVdOnFreshPd::getCandidatePdList(ArrayList<PhysicalDevice*>** out)
{
    delete candidates;
    candidates = nullptr;
    RaidManager* manager = RaidManager::getInstance(controller);
    if (!manager)
        return -1;
    HeldPdList uncfg;
    int rc = manager->getUncfgPdList(&uncfg);
    if (rc != 0)
        return rc;
    auto* list = new ArrayList<PhysicalDevice*>(4);
    bool broken = !uncfg;
    for (uint16_t i = 0; !broken && i < uncfg->getCount(); ++i) {
        PhysicalDevice* pd = uncfg->get(i);
        uint8_t configurable = 0;
        if (!pd)
            broken = true;
        else if (pd->isConfigurable(&configurable) == 0 && configurable == 1)
            list->add(pd);
    }
    if (broken || list->getCount() == 0) {
        delete list;
        return -1;
    }
    candidates = list;
    if (out)
        *out = list;
    return 0;
}

int UnCfgdVdOnFreshPd::getAllowedRaidLevels(ArrayList<unsigned char>** out, uint8_t ssdOnly)
{
    if (!candidates || !out)
        return -1;
    Adapter* adapter = nullptr;
    if (getAdapter(&adapter) != 0)
        return -1;
    uint32_t sasSsd = 0, sataSsd = 0, sasHdd = 0, sataHdd = 0;
    uint32_t nvme[2] = {}, ahci[2] = {};
    bool sawNvme = false, sawAhci = false;
    for (uint16_t i = 0; i < candidates->getCount(); ++i) {
        uint8_t intf = 0, media = 0;
        PhysicalDevice* pd = candidates->get(i);
        if (!pd || pd->getDeviceInterface(&intf) != 0 || pd->getPhyDeviceType(&media) != 0)
            continue;
        bool ssd = media != 0;
        if (intf == INTF_TYPE_SAS)
            ++(ssd ? sasSsd : sasHdd);
        else if (intf == INTF_TYPE_SATA)
            ++(ssd ? sataSsd : sataHdd);
        else if (intf == INTF_TYPE_NVME)
            sawNvme = true, ++nvme[ssd];
        else if (intf == INTF_TYPE_AHCI)
            sawAhci = true, ++ahci[ssd];
    }
    const DriveMixMatrix* mix = mixRules(controller);
    uint32_t total = sasSsd + sataSsd + sasHdd + sataHdd;
    uint32_t ssd = sasSsd + sataSsd;
    if (!mix || !mix->isSsdSasSataMixAllowed()) {
        ssd = std::max(sasSsd, sataSsd);
        total -= std::min(sasSsd, sataSsd);
    }
    uint32_t hdd = sasHdd + sataHdd;
    if (!mix || !mix->isHddSasSataMixAllowed()) {
        hdd = std::max(sasHdd, sataHdd);
        total -= std::min(sasHdd, sataHdd);
    }
    if (!mix || !mix->isHddSsdMixAllowed())
        total -= std::min(ssd, hdd);
    if (ssdOnly)
        total = ssd;
    if (sawNvme)
        total = std::max({total, nvme[0], nvme[1]});
    if (sawAhci)
        total = std::max({total, ahci[0], ahci[1]});

    ArrayList<unsigned char>* supported = nullptr;
    if (adapter->getSupportedRaidLevels(&supported) != 0 || !supported)
        return -1;
    auto* levels = new ArrayList<unsigned char>(4);
    for (uint16_t i = 0; i < supported->getCount(); ++i) {
        uint8_t level = supported->get(i);
        uint8_t spans = 0, drives = 0;
        if (adapter->getMinSpanCount(&spans, level) == 0 && adapter->getMinPdPerSpan(&drives, level) == 0 &&
            total >= uint32_t{spans} * drives)
            levels->add(level);
    }
    delete supported;
    if (levels->getCount() == 0) {
        delete levels;
        return -1;
    }
    *out = levels;
    return 0;
}

int UnCfgdVdOnFreshPd::isDriveMixAllowed(PhysicalDevice* drive)
{
    if (!candidates || !drive)
        return 0;
    uint8_t intf = 0, media = 0;
    if (drive->getDeviceInterface(&intf) != 0 || drive->getPhyDeviceType(&media) != 0)
        return 0;
    if (intf == INTF_TYPE_NVME || intf == INTF_TYPE_AHCI)
        return 1;
    if (intf != INTF_TYPE_SAS && intf != INTF_TYPE_SATA)
        return 0;
    const DriveMixMatrix* mix = mixRules(controller);
    if (!mix)
        return 0;
    bool ssd = media != 0;
    auto kind = static_cast<uint8_t>((ssd ? 2 : 0) + (intf != INTF_TYPE_SAS ? 1 : 0));
    int64_t compatible = 0;
    uint32_t ofKind[4] = {};
    for (uint16_t i = 0; i < candidates->getCount(); ++i) {
        if (!candidates->get(i))
            continue;
        uint8_t other = DriveMixMatrix::kindOf(candidates->get(i));
        compatible += mix->isMixAllowed(kind, other);
        ++ofKind[other];
    }
    if (mix->isHddSsdMixAllowed()) {
        if (!ssd && !mix->isSsdSasSataMixAllowed() && mix->isHddSasSataMixAllowed())
            compatible -= std::min(ofKind[2], ofKind[3]);
        if (ssd && !mix->isHddSasSataMixAllowed() && mix->isSsdSasSataMixAllowed())
            compatible -= std::min(ofKind[0], ofKind[1]);
    }
    Adapter* adapter = nullptr;
    uint8_t perSpan = 0, spans = 0;
    int64_t need = 0;
    if (getAdapter(&adapter) == 0 && adapter->getMinPdPerSpan(&perSpan, raidLevel) == 0 &&
        adapter->getMinSpanCount(&spans, raidLevel) == 0)
        need = int64_t{perSpan} * spans;
    return compatible >= need ? 1 : 0;
}

int UnCfgdVdOnFreshPd::canAddPd(PhysicalDevice* drive)
{
    if (!candidates || !drive || raidLevel == raid_level::kNone)
        return 0;
    if (!spanPdLists || spanPdLists->getCount() == 0)
        return 1;
    ArrayList<PhysicalDevice*>* last = spanPdLists->get(static_cast<uint16_t>(spanPdLists->getCount() - 1));
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!last || !manager || manager->isPdCompatibleWithSpan(drive, last) != 1 || getAdapter(&adapter) != 0)
        return 0;
    uint8_t limit = numPds;
    if (!adapter->isMultiSpanRaidLevel(raidLevel) && adapter->getMaxPdPerSpan(&limit, raidLevel) != 0)
        return 0;
    uint8_t maxSpans = 0, r1e = 0;
    if (adapter->getMaxSpanCount(&maxSpans, raidLevel) != 0 || adapter->isEnhancedRaid1Esupported(&r1e) != 0)
        return 0;
    if (r1e && raidLevel == raid_level::kRaid10)
        return 1;
    if (last->getCount() >= limit)
        return spanPdLists->getCount() < maxSpans ? 1 : 0;
    return 1;
}

int UnCfgdVdOnFreshPd::setNumPds(uint8_t count)
{
    numPds = isMirror(raidLevel) ? count & ~1u : count;
    return 0;
}

int UnCfgdVdOnFreshPd::getNumPds(uint8_t* out)
{
    if (!out || numPds == 0)
        return -1;
    *out = numPds;
    return 0;
}

int UnCfgdVdOnFreshPd::getSmallestPdSize(ArrayList<PhysicalDevice*>* list, uint64_t* out)
{
    if (!list || !out)
        return -1;
    uint64_t smallest = 0;
    for (uint16_t i = 0; i < list->getCount(); ++i) {
        PhysicalDevice* pd = list->get(i);
        if (!pd)
            return -1;
        uint64_t blocks = 0;
        int rc = pd->getCoercedSize(&blocks);
        if (rc != 0)
            return rc;
        smallest = i == 0 ? blocks : std::min(smallest, blocks);
    }
    *out = smallest;
    return 0;
}

int UnCfgdVdOnFreshPd::checkSpanLayout(uint8_t* valid)
{
    *valid = 0;
    Adapter* adapter = nullptr;
    if (!spanPdLists || raidLevel == raid_level::kNone || getAdapter(&adapter) != 0)
        return -1;
    bool multi = adapter->isMultiSpanRaidLevel(raidLevel);
    if (multi && numPds == 0)
        return 0;
    uint8_t minPd = 0, maxPd = 0, maxSpans = 0, minSpans = 0, r1e = 0;
    int rc = adapter->getMinPdPerSpan(&minPd, raidLevel);
    if (rc == 0)
        rc = adapter->getMaxPdPerSpan(&maxPd, raidLevel);
    if (rc == 0)
        rc = adapter->getMaxSpanCount(&maxSpans, raidLevel);
    if (rc == 0)
        rc = adapter->getMinSpanCount(&minSpans, raidLevel);
    if (rc != 0)
        return rc;
    if (adapter->isEnhancedRaid1Esupported(&r1e) != 0)
        r1e = 0;
    uint32_t spans = spanPdLists->getCount();
    if ((spans < minSpans || spans > maxSpans) && !(r1e && isMirror(raidLevel)))
        return -1;
    for (uint32_t s = 0; s < spans; ++s) {
        if (!spanPdLists->get(s))
            return -1;
        uint32_t n = spanPdLists->get(s)->getCount();
        if ((isMirror(raidLevel) && n % 2 != 0) ||
            (multi && (!r1e || raidLevel != raid_level::kRaid10) && n != numPds) || n > maxPd || n < minPd)
            return -1;
    }
    *valid = 1;
    return 0;
}

int UnCfgdVdOnFreshPd::getMaxVdSize(uint64_t* out)
{
    if (!out)
        return -1;
    uint8_t valid = 0;
    int rc = checkSpanLayout(&valid);
    if (!valid)
        return rc;
    uint64_t smallest = 0;
    for (uint16_t s = 0; s < spanPdLists->getCount(); ++s) {
        uint64_t blocks = 0;
        rc = getSmallestPdSize(spanPdLists->get(s), &blocks);
        if (rc != 0)
            return rc;
        smallest = s == 0 ? blocks : std::min(smallest, blocks);
    }
    Adapter* adapter = nullptr;
    uint8_t srl03 = 0;
    if (getAdapter(&adapter) != 0)
        return -1;
    rc = adapter->isSRL03Supported(&srl03);
    if (rc != 0)
        return rc;
    uint64_t sum = 0;
    for (uint16_t s = 0; s < spanPdLists->getCount(); ++s) {
        ArrayList<PhysicalDevice*>* span = spanPdLists->get(s);
        uint64_t blocks = smallest;
        if (srl03 && (rc = getSmallestPdSize(span, &blocks)) != 0)
            return rc;
        uint64_t mask = 0;
        getPdBlkSzMask(&mask, firstBlockSize(span));
        uint64_t part = 0;
        if (!spanCapacity(raidLevel, span->getCount(), blocks & mask, &part))
            return -1;
        sum += part;
    }
    *out = sum;
    return 0;
}

int UnCfgdVdOnFreshPd::getVdSize(uint64_t* out)
{
    if (!out || raidLevel == raid_level::kNone)
        return -1;
    uint64_t max = 0;
    int rc = getMaxVdSize(&max);
    if (rc != 0)
        return rc;
    if (size == max) {
        *out = max;
        return 0;
    }
    if (!spanPdLists || spanPdLists->getCount() == 0 || !spanPdLists->get(0) ||
        spanPdLists->get(0)->getCount() == 0)
        return -1;
    uint16_t blockSize = 0;
    if (!spanPdLists->get(0)->get(0) || spanPdLists->get(0)->get(0)->getBlockSize(&blockSize) != 0 ||
        blockSize == 0)
        blockSize = 512;
    uint8_t valid = 0;
    rc = checkSpanLayout(&valid);
    if (!valid)
        return rc != 0 ? rc : -1;
    uint64_t mask = 0;
    getPdBlkSzMask(&mask, blockSize);
    Adapter* adapter = nullptr;
    uint8_t r1e = 0;
    if (getAdapter(&adapter) == 0 && adapter->isEnhancedRaid1Esupported(&r1e) != 0)
        r1e = 0;
    uint32_t spans = spanPdLists->getCount();
    uint32_t d = spanPdLists->get(0)->getCount();
    uint32_t total = 0;
    for (uint32_t s = 0; s < spans; ++s)
        total += spanPdLists->get(s)->getCount();
    if (isMirror(raidLevel) && r1e && !(spans == 1 && total < 3)) {
        uint64_t perDrive = size * 2 / total & mask;
        *out = total * perDrive / 2;
        return 0;
    }
    uint64_t spanSize = 0;
    if (!alignedSpanShare(raidLevel, d, size / spans, mask, &spanSize))
        return -1;
    *out = spans * spanSize;
    return 0;
}

int UnCfgdVdOnFreshPd::validate(uint8_t* valid)
{
    if (!valid)
        return -1;
    *valid = 0;
    uint64_t max = 0;
    int rc = getMaxVdSize(&max);
    if (rc != 0)
        return rc;
    if (max == 0)
        return 0;
    if (size > max)
        return -1;
    Adapter* adapter = nullptr;
    uint8_t slicing = 0;
    if (getAdapter(&adapter) != 0 || adapter->isSlicingSupportedWithSpanning(&slicing) != 0)
        return -1;
    if (adapter->isMultiSpanRaidLevel(raidLevel) && !slicing && size < max)
        return -1;
    *valid = 1;
    return 0;
}

int UnCfgdVdOnFreshPd::getDrivesPerSpan(uint8_t* out)
{
    Adapter* adapter = nullptr;
    if (!out || !candidates || raidLevel == raid_level::kNone || getAdapter(&adapter) != 0)
        return -1;
    uint8_t minSpans = 0, minPd = 0, maxPd = 0;
    int rc = adapter->getMinSpanCount(&minSpans, raidLevel);
    if (rc == 0)
        rc = adapter->getMinPdPerSpan(&minPd, raidLevel);
    if (rc == 0)
        rc = adapter->getMaxPdPerSpan(&maxPd, raidLevel);
    if (rc != 0)
        return rc;
    if (minSpans == 0)
        return -1;
    uint32_t d = candidates->getCount() / minSpans;
    if (isMirror(raidLevel))
        d &= ~1u;
    *out = d < minPd ? 0 : static_cast<uint8_t>(std::min<uint32_t>(d, maxPd));
    return 0;
}

int UnCfgdVdOnFreshPd::candidatesOf(uint8_t interfaceCode, ArrayList<PhysicalDevice*>** out)
{
    if (!out || !candidates)
        return -1;
    auto* list = new ArrayList<PhysicalDevice*>(4);
    for (uint16_t i = 0; i < candidates->getCount(); ++i) {
        uint8_t intf = 0;
        PhysicalDevice* pd = candidates->get(i);
        if (pd && pd->getDeviceInterface(&intf) == 0 && intf == interfaceCode)
            list->add(pd);
    }
    if (list->getCount() == 0) {
        delete list;
        return 0;
    }
    *out = list;
    return 0;
}

int UnCfgdVdOnFreshPd::getSasCandidates(ArrayList<PhysicalDevice*>** out)
{
    return candidatesOf(INTF_TYPE_SAS, out);
}
int UnCfgdVdOnFreshPd::getSataCandidates(ArrayList<PhysicalDevice*>** out)
{
    return candidatesOf(INTF_TYPE_SATA, out);
}
