// The connector names a drive's paths run through, with their lane counts,
// and the drive's accumulated power-on hours.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/DebugLog.h"
#include "mfi/ExtEnclList.h"
#include "mfi/PdDataMfi.h"
#include "model/Adapter.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrSasTopology.h"
#include "records/scsi/AtaData.h"
#include "records/scsi/ScsiData.h"
#include "transport/HostlinkMfiDp.h"
#include "transport/SystemVmware.h"

namespace {

// The power-on hours wait for a running self-test, a bounded number of
// times.
constexpr int kSelfTestWaitSeconds = 3;
// The first sense request counts as a round, so there are at most 59 sleeps of 3 seconds, about
// 177 seconds in all.
constexpr int kSelfTestRounds = 60;

const char* const kNoHours = "Unable to retrieve accumulated power on hours from the drive";

// The distinct connector indexes of a port, in order of first appearance,
// within the slots the controller has connectors for.
class ConnectorList {
public:
    // The controller's count is capped at the size of the slot array. With a count of 0 the list
    // accepts nothing.
    explicit ConnectorList(uint8_t connectorCount) : bound(std::min<size_t>(connectorCount, ZR_MAX_PHYS))
    {
        // ZR_CONNECTOR_NONE marks a free slot. Slots fill from the front without gaps, and both
        // add and sorted take the first free one as the end of the list.
        std::fill(std::begin(slots), std::end(slots), ZR_CONNECTOR_NONE);
    }

    // Adding 2, 0, 2 leaves 2, 0, which sorted returns as 0, 2. An index of ZR_CONNECTOR_NONE
    // matches the first free slot and so is dropped. A new index is ignored once the list is full.
    void add(uint8_t index)
    {
        for (size_t i = 0; i < bound; ++i) {
            if (slots[i] == index)
                return;
            if (slots[i] == ZR_CONNECTOR_NONE) {
                slots[i] = index;
                return;
            }
        }
    }
    // The filled slots in ascending order.
    std::vector<uint8_t> sorted() const
    {
        std::vector<uint8_t> list;
        for (size_t i = 0; i < bound && slots[i] != ZR_CONNECTOR_NONE; ++i)
            list.push_back(slots[i]);
        std::sort(list.begin(), list.end());
        return list;
    }

private:
    size_t bound;
    uint8_t slots[ZR_MAX_PHYS];
};

// Reads the run of digits at the position and returns the position after it. The value is capped
// at 1 << 30, so a long run of digits still fits the int.
size_t digitsFrom(const std::string& s, size_t at, int* number)
{
    long value = 0;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) {
        value = std::min<long>(value * 10 + (s[at] - '0'), 1 << 30);
        ++at;
    }
    *number = static_cast<int>(value);
    return at;
}

// Returns the size of the string when no digit follows. The cast matters because isdigit is
// undefined for negative char values.
size_t toDigit(const std::string& s, size_t at)
{
    while (at < s.size() && !std::isdigit(static_cast<unsigned char>(s[at])))
        ++at;
    return at;
}

// Cuts the text to fit and terminates it; a size of 0 writes nothing.
void copyBounded(char* out, size_t size, const std::string& text)
{
    if (size == 0)
        return;
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

// A path without a connector shows as ZR_CONNECTOR_NONE, which callers have to test before they
// use the index.
int PdDataMfi::getPDConnectorIndexes(uint8_t* path0, uint8_t* path1)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    *path0 = pdInfo->connectorIndex[ZR_PD_PATH_0];
    *path1 = pdInfo->connectorIndex[ZR_PD_PATH_1];
    return 0;
}

// The code is not the width itself: 1 to 4 stand for 1, 2, 4 and 8 lanes. Other codes give 0.
int PdDataMfi::getNVMeMaxWidth(uint8_t code)
{
    switch (code) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    case 4:
        return 8;
    default:
        return 0;
    }
}

// Succeeds with 0 only if the name holds two different numbers and ends right after the second.
// "C0 x4" gives 0 and 4. "C0 " has no second number, so it returns 1 with both at -1; callers can
// test the numbers instead of the return code.
int PdDataMfi::splitConnectorName(const std::string& name, int* first, int* second)
{
    *first = -1;
    *second = -1;
    size_t at = toDigit(name, 0);
    if (at < name.size())
        at = digitsFrom(name, at, first);
    at = toDigit(name, at);
    if (at < name.size())
        at = digitsFrom(name, at, second);
    if (at == name.size() && *first >= 0 && *second >= 0 && *first != *second)
        return 0;
    *first = -1;
    *second = -1;
    return 1;
}

void PdDataMfi::sortConName(const std::string& name1, const std::string& name2, std::string& out)
{
    int first1 = -1;
    int first2 = -1;
    int second = -1;
    splitConnectorName(name1, &first1, &second);
    splitConnectorName(name2, &first2, &second);
    // If either name did not split, numbers cannot order them and plain text comparison does. With
    // one name empty the other is used alone; with both empty out keeps its contents.
    if (first1 == -1 || first2 == -1) {
        if (!name1.empty() && !name2.empty())
            out = name1 <= name2 ? name1 + " & " + name2 : name2 + " & " + name1;
        else if (!name1.empty())
            out = name1;
        else if (!name2.empty())
            out = name2;
        return;
    }
    // Ordered by the first number, not as text: "C10 x4" and "C2 x4" give "C2 x4 & C10 x4", where
    // text order would put C10 first. Equal numbers keep the order given.
    out = first2 < first1 ? name2 + " & " + name1 : name1 + " & " + name2;
}

// Collects the connectors of one port and builds a text such as "C0 & C1 x8". It appends to out,
// so callers pass an empty string. A port without connectors gives an empty name and still returns
// 0.
int PdDataMfi::getConnectorName(uint8_t port, std::string& out, uint8_t noLaneCount)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    Adapter* adapter = nullptr;
    if ((rc = getAdapter(&adapter)) != 0)
        return rc;
    uint8_t connectors = 0;
    if ((rc = adapter->getConnectorCount(&connectors)) != 0)
        return rc;
    ConnectorList list(connectors);
    uint32_t lanes = 0;
    bool nvme = pdInfo->intfTypeEx == INTF_TYPE_NVME;
    if (nvme) {
        auto table = std::make_unique<ZR_PCIE_LANE_CONNECTIONS>();
        std::memset(table.get(), 0, sizeof *table);
        // A failed query is not passed on: it leaves no lanes and no connectors, so no connector
        // name is found.
        if (adapter->getAllLaneConnectionInfo(table.get()) == 0) {
            uint32_t count = std::min<uint32_t>(table->count, ZR_MAX_LANES);
            for (uint32_t i = 0; i < count; ++i) {
                const ZR_PCIE_LANE_CONNECTION& lane = table->lanes[i];
                // Bit 7 must be set for the lane to count, and bits 1 to 6 hold the port: a link
                // of 0x8A belongs to port 5.
                if ((lane.link & 0x80) && (lane.link >> 1 & 0x3F) == port) {
                    ++lanes;
                    list.add(lane.connectorIndex);
                }
            }
        }
    } else {
        uint32_t phys = 0;
        if ((rc = adapter->getPhyCount(&phys)) != 0)
            return rc;
        // A phy whose queries fail is skipped, so one unreadable phy lowers the lane count but
        // does not cost the whole name.
        for (uint32_t phy = 0; phy < std::min<uint32_t>(phys, ZR_MAX_PHYS); ++phy) {
            uint32_t number = 0;
            uint32_t valid = 0;
            uint8_t connector = ZR_CONNECTOR_NONE;
            if (adapter->getSASPortNumber(phy, &number) != 0 ||
                adapter->getSASPortNumberValid(phy, &valid) != 0 ||
                adapter->getConnectorIndex(phy, &connector) != 0)
                continue;
            // Each matching phy counts as a lane while the list keeps a connector once: four phys
            // on one connector give one name and "x4".
            if (valid && number == port) {
                ++lanes;
                list.add(connector);
            }
        }
    }
    for (uint8_t index : list.sorted()) {
        std::string* name = nullptr;
        if (adapter->getConnectorName(index, &name) != 0 || !name)
            continue;
        // The string handed out by the adapter is owned here and freed at the end of each turn.
        std::unique_ptr<std::string> owned(name);
        // A name that out already starts with is not added again, as when two indexes carry the
        // same name.
        if (out.empty())
            out = *name + " ";
        else if (out.compare(0, name->size(), *name) != 0)
            out += "& " + *name + " ";
    }
    char width[16] = {};
    // Here the width comes from the drive's record, in the upper four bits: 0x31 has code 3 and
    // shows "x4". noLaneCount has no effect on this branch, and a code of 0 shows no width. In the
    // other cases the counted lanes are shown.
    if (nvme && adapter->isNvmeWidthsSupported()) {
        uint8_t code = pdInfo->nvmeMaxWidth >> 4;
        if (code != 0)
            std::snprintf(width, sizeof width, "x%d", getNVMeMaxWidth(code));
    } else if (noLaneCount != 1 && lanes > 0) {
        std::snprintf(width, sizeof width, "x%u", lanes);
    }
    out += width;
    return 0;
}

// Returns 0 in every case, and name is written only if a connector name was found, so the caller
// should fill in a default first.
int PdDataMfi::getPDConnectorName(char* name, size_t size)
{
    Adapter* adapter = nullptr;
    if (getAdapter(&adapter) != 0 || getZrPdInfo() != 0)
        return 0;
    std::string name1;
    std::string name2;
    ExtEnclList* enclosures = ExtEnclList::getInstance(controller);
    enclosures->load(controller);
    const ExtEnclEntry* entry = nullptr;
    for (uint8_t i = 0; i < enclosures->getCompleteCount(); ++i) {
        ExtEnclEntry* e = nullptr;
        if (enclosures->getCompleteEncl(i, &e) == 0 && e->deviceId == pdInfo->enclDeviceId) {
            entry = e;
            break;
        }
    }
    bool hasConnector = pdInfo->connectorIndex[ZR_PD_PATH_0] != ZR_CONNECTOR_NONE ||
                        pdInfo->connectorIndex[ZR_PD_PATH_1] != ZR_CONNECTOR_NONE;
    // The lane count is left out only when the drive's enclosure is in the list, passes the type
    // and subtype tests, and at least one path has a connector index.
    uint8_t noLaneCount =
        entry && entry->type != 3 && entry->subType != 5 && entry->subType != 6 && hasConnector ? 1 : 0;
    uint8_t over16 = 0;
    uint8_t over8 = 0;
    adapter->moreThan16Phys(&over16);
    adapter->moreThan8Phys(&over8);
    uint64_t* addresses = nullptr;
    // Names are looked up only on adapters with more than 8 phys; on smaller ones both stay empty
    // and name is not written.
    if ((over16 || over8) && getPathInfoSasAddr(&addresses) == 0) {
        uint64_t path[2];
        std::memcpy(path, addresses, sizeof path);
        uint8_t ports[2] = {pdInfo->connectedPortNumber[ZR_PD_PATH_0],
                            pdInfo->connectedPortNumber[ZR_PD_PATH_1]};
        // Up to 16 phys, both ports share one value of four bits each: 0x21 is port 1 for path 0
        // and port 2 for path 1. Above that the record's separate port numbers are used.
        if (!over16) {
            ports[ZR_PD_PATH_0] = pdInfo->connectedPortBitmap & 0x0F;
            ports[ZR_PD_PATH_1] = pdInfo->connectedPortBitmap >> 4;
        }
        // An address of 0 means the path is not in use. Errors of the lookup are dropped, because
        // a failed call leaves its name empty and the other path's name can still be shown.
        if (path[0] != 0)
            getConnectorName(ports[ZR_PD_PATH_0], name1, noLaneCount);
        if (path[1] != 0)
            getConnectorName(ports[ZR_PD_PATH_1], name2, noLaneCount);
    }
    std::string joined;
    if (!name1.empty() && !name2.empty())
        sortConName(name1, name2, joined);
    else
        joined = !name1.empty() ? name1 : name2;
    if (!joined.empty())
        copyBounded(name, size, joined);
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getPDConnectorName) name=%s", pdInfo->deviceId,
             joined.c_str());
    return 0;
}

// Fetches the raw self-test log page; getPDPowerOnHours checks that the drive has the page and
// decodes the answer.
int PdDataMfi::getSASPdPOH(uint8_t* answer)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    return sendScsi(PdRequest::LogSelfTest, pdInfo->deviceId, answer);
}

// Runs a short self-test unless told to skip it, waits for it, then reads the hours in the way the
// interface needs. *hours is written only on success. Some early failures return without an
// errorText, so the return code decides.
int PdDataMfi::getPDPowerOnHours(uint64_t* hours, std::string& errorText, uint8_t skipSelfTest)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    if (!getMfiDataProvider(255))
        return -1;
    uint16_t deviceId = pdInfo->deviceId;
    // SAS and NVMe drives report the hours stored with their latest self-test result, so a new
    // test brings the value up to date. Skipping it gives the hours as of whatever test ran last.
    if (skipSelfTest != 1) {
        uint8_t data[256] = {};
        rc = sendScsi(PdRequest::SelfTestShort, deviceId, data);
        if (rc != 0) {
            errorText = "Self test failed or un-supported on the drive.";
            return rc;
        }
        // No sense read yet reads as no sense.
        int key = 0;
        int asc = 0;
        int ascq = 0;
        std::string senseText;
        rc = requestSenseData(deviceId, &key, &asc, &ascq, senseText);
        // Sense key 2 with 04h/09h is the SCSI answer for a self-test in progress. Any other
        // sense, or a failed request, ends the wait.
        for (int round = 1; rc == 0 && key == 2 && asc == 4 && ascq == 9 && round < kSelfTestRounds;
             ++round) {
            SystemVmware::getInstance()->sleepSeconds(kSelfTestWaitSeconds);
            rc = requestSenseData(deviceId, &key, &asc, &ascq, senseText);
        }
        // A test that failed and one still running after the last round both arrive here with a
        // nonzero key and give the same error.
        if (key != 0) {
            errorText = "Self test failed on the drive";
            return -1;
        }
    }
    uint64_t value = 0;
    uint8_t intf = zrPdInterface(*pdInfo);
    // A SATA drive with a bridge fits neither this branch nor the next and ends as an unsupported
    // drive.
    if (intf == INTF_TYPE_SATA && pdInfo->satBridgeExists == 0) {
        uint8_t smart[512] = {};
        rc = sendStp(pdRequestForm(PdRequest::SmartReadPowerOn), deviceId, smart, sizeof smart);
        if (rc != 0) {
            errorText = kNoHours;
            return rc;
        }
        const auto data = recordAt<AtaSmartData>(smart);
        for (const AtaSmartAttribute& e : data.attributes) {
            if (e.id != ATA_SMART_POWER_ON_HOURS)
                continue;
            const auto raw = recordAt<AtaSmartPowerOnHours>(e.raw);
            uint32_t ms = 0;
            // The bytes are little-endian, so they are taken from the last one down: 80 EE 36
            // makes 0x36EE80, which is 3,600,000 ms and adds one hour. The cast below drops a part
            // of an hour.
            for (size_t b = sizeof raw.milliseconds; b-- > 0;)
                ms = ms << 8 | raw.milliseconds[b];
            value = static_cast<uint64_t>(static_cast<float>(ms) / 3600000.0f) + raw.hours;
        }
    } else if (intf == INTF_TYPE_SAS || intf == INTF_TYPE_NVME) {
        // Log page 10h is the SCSI page of self-test results, read by getSASPdPOH.
        if (!isDriveLogPageSupported(0x10)) {
            errorText = "Un-supported drive option";
            return -1;
        }
        uint8_t log[32] = {};
        rc = getSASPdPOH(log);
        if (rc != 0) {
            errorText = kNoHours;
            return rc;
        }
        static_assert(sizeof log >= sizeof(ScsiSelfTestLogPage));
        const ScsiSelfTestResultParameter latest = recordAt<ScsiSelfTestLogPage>(log).latest;
        // Zero hours is ambiguous: a new drive or an entry never filled in. It is accepted only if
        // the entry shows a background short test with no error in the result byte; otherwise the
        // hours count as unavailable.
        if (latest.accumulatedPowerOnHours.get() != 0) {
            value = latest.accumulatedPowerOnHours.get();
        } else if (latest.selfTestResults != SCSI_SELF_TEST_BACKGROUND_SHORT) {
            errorText = kNoHours;
            return -1;
        }
    } else {
        errorText = "Un-supported drive";
        return -1;
    }
    *hours = value;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getPDPowerOnHours) poh=%lx", deviceId,
             static_cast<unsigned long>(value));
    return 0;
}
