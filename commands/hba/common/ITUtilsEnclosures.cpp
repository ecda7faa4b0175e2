// The enclosures behind an HBA as commands show and address them, with the
// two paths of a dual-ported enclosure folded on request, and two SCSI
// reads of an enclosure: an expander's PSoC version and the serial number.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "base/DebugLog.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrEnclList.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/scsi/ScsiCdb.h"
#include "records/scsi/ScsiData.h"

using namespace it_request;

namespace {

constexpr uint16_t kFolded = 0xFFFF;
constexpr size_t kExtEntryMinimum = sizeof(ZR_EXT_ENCL_ENTRY);
constexpr uint32_t kSerialHeld = 248;

ExtEnclEntry fromPlain(const ZR_ENCL_ENTRY& e)
{
    ExtEnclEntry out{};
    out.deviceId = e.deviceId;
    out.slotCount = e.slotCount;
    out.powerSupplyCount = e.powerSupplyCount;
    out.fanCount = e.fanCount;
    out.temperatureSensorCount = e.temperatureSensorCount;
    out.alarmCount = e.alarmCount;
    out.simCount = e.simCount;
    out.fault = e.fault;
    out.type = e.enclosureType;
    out.further = e.further;
    out.position = e.position;
    out.connectorIndex = e.connectorIndex;
    out.driveCount = e.driveCount;
    return out;
}

ExtEnclEntry fromExtended(const ZR_EXT_ENCL_ENTRY& e)
{
    ExtEnclEntry out{};
    out.deviceId = e.deviceId;
    out.slotCount = e.slotCount;
    out.powerSupplyCount = e.powerSupplyCount;
    out.fanCount = e.fanCount;
    out.temperatureSensorCount = e.temperatureSensorCount;
    out.alarmCount = e.alarmCount;
    out.simCount = e.simCount;
    out.fault = e.fault;
    out.type = e.enclosureType;
    out.further = e.further;
    out.position = e.position;
    out.connectorIndex = e.connectorIndex;
    out.subType = e.subType;
    out.driveCount = e.driveCount;
    return out;
}

int readList(uint8_t kind, uint32_t ctrlId, bool extended, std::vector<ExtEnclEntry>* entries)
{
    if (!extended) {
        auto list = std::make_unique<ZR_ENCL_LIST>();
        int rc = ITUtils::GetEnclListFunc(kind, list.get(), ctrlId);
        if (rc != 0)
            return rc;
        const uint32_t count = std::min(list->count, ZR_MAX_ENCLOSURES);
        for (uint32_t i = 0; i < count; ++i)
            entries->push_back(fromPlain(list->entries[i]));
        return 0;
    }
    uint8_t* raw = nullptr;
    int rc = ITUtils::GetEnclListFuncExt(kind, &raw, ctrlId);
    if (rc != 0)
        return rc;
    std::unique_ptr<uint8_t[]> owned(raw);
    // The list's size is at most the room it was read into; each entry must
    // hold its 30 bytes within it.
    const size_t limit = get<uint32_t>(raw + offsetof(ZR_EXT_ENCL_LIST_HEAD, size));
    const uint32_t count = get<uint32_t>(raw + offsetof(ZR_EXT_ENCL_LIST_HEAD, count));
    size_t at = sizeof(ZR_EXT_ENCL_LIST_HEAD);
    for (uint32_t i = 0; i < count; ++i) {
        if (at + kExtEntryMinimum > limit)
            break;
        ZR_EXT_ENCL_ENTRY entry;
        std::memcpy(&entry, raw + at, sizeof entry);
        if (entry.length < kExtEntryMinimum) {
            debugLog(3, "GetCLIEnclListFunc entry %u of length %u ends the list", i, entry.length);
            break;
        }
        entries->push_back(fromExtended(entry));
        at += entry.length;
    }
    return 0;
}

// The library builds the list anew for each request, reading every
// enclosure's pages: the lists with and without partners start from one read.
CommandAnswers<std::vector<ExtEnclEntry>> readLists;

// The entries of the list, partners folded on request; 0 or the first
// failing request's status.
int buildList(uint8_t kind, uint32_t ctrlId, uint8_t removePartner, std::vector<ExtEnclEntry>* out)
{
    uint8_t info[ITUtils::kCtrlInfoSize] = {};
    int rc = ITUtils::commandCtrlInfo(kind, ctrlId, info);
    if (rc != 0)
        return rc;
    const bool partners = testFlag(info, zr_ctrl_info::multipath);
    const bool extended = testFlag(info, zr_ctrl_info::extEnclosureList);
    const std::vector<ExtEnclEntry>* read = readLists.find(kind, ctrlId, extended);
    if (!read) {
        std::vector<ExtEnclEntry> fresh;
        rc = readList(kind, ctrlId, extended, &fresh);
        if (rc != 0)
            return rc;
        read = &readLists.keep(kind, ctrlId, extended, std::move(fresh));
    }
    std::vector<ExtEnclEntry> entries = *read;
    if (removePartner == 1) {
        for (size_t i = 0; i < entries.size(); ++i) {
            ExtEnclEntry& e = entries[i];
            debugLog(3, "GetCLIEnclListFunc processing eDevID=%d connIdx=%d pos=%d", e.deviceId,
                     e.connectorIndex, e.position);
            if (e.deviceId == kFolded) {
                debugLog(3, "skipping enclID=%d Continuing.. ", e.deviceId);
                continue;
            }
            _ZR_PD_INFO pd{};
            rc = ITUtils::getPdInfo(kind, ctrlId, e.deviceId, &pd, true);
            if (rc != 0) {
                if (extended)
                    debugLog(3, "failed getting pdinfo, Exiting GetCLIEnclListFunc retCode=%d", rc);
                return rc;
            }
            if (pd.enclPartnerDevId == ZR_DEVICE_ID_NONE || !partners)
                continue;
            for (size_t k = i + 1; k < entries.size(); ++k) {
                ExtEnclEntry& other = entries[k];
                if (other.deviceId != pd.enclPartnerDevId)
                    continue;
                const bool keepFirst = e.connectorIndex != other.connectorIndex
                                           ? e.connectorIndex < other.connectorIndex
                                           : e.deviceId < other.deviceId;
                ExtEnclEntry& kept = keepFirst ? e : other;
                ExtEnclEntry& gone = keepFirst ? other : e;
                // The plain list counts drives in one byte.
                const unsigned sum = kept.driveCount + gone.driveCount;
                kept.driveCount = static_cast<uint16_t>(extended ? sum & 0xFFFF : sum & 0xFF);
                debugLog(3, "Removing partner enclID=%d ", gone.deviceId);
                gone.deviceId = kFolded;
                break;
            }
        }
    }
    for (const ExtEnclEntry& e : entries)
        if (e.deviceId != kFolded)
            out->push_back(e);
    return 0;
}

// Each list read makes the library read every enclosure's pages, and each
// drive's report asks for the list: one read per processor serves them all.
CommandAnswers<std::vector<ExtEnclEntry>> enclListAnswers;

}  // namespace

void it_request::forgetEnclLists()
{
    enclListAnswers.clear();
    readLists.clear();
}

int ITUtils::GetCLIEnclListFunc(uint8_t kind, uint32_t ctrlId, ExtEnclEntry** list, uint32_t* count,
                                uint8_t removePartner)
{
    debugLog(3, "Entering GetCLIEnclListFunc removePartner=%d", removePartner);
    if (count)
        *count = 0;
    const std::vector<ExtEnclEntry>* entries = enclListAnswers.find(kind, ctrlId, removePartner);
    if (!entries) {
        std::vector<ExtEnclEntry> read;
        int rc = buildList(kind, ctrlId, removePartner, &read);
        if (rc != 0)
            return rc;
        entries = &enclListAnswers.keep(kind, ctrlId, removePartner, std::move(read));
    }
    const auto remaining = static_cast<uint32_t>(entries->size());
    auto* out = new ExtEnclEntry[remaining + 1]();
    std::copy(entries->begin(), entries->end(), out);
    if (list)
        *list = out;
    else
        delete[] out;
    if (count)
        *count = remaining;
    debugLog(3, "Exiting GetCLIEnclListFunc enclCount=%d", remaining);
    return 0;
}

int ITUtils::getExpanderPsocVersion(uint32_t ctrlId, uint8_t kind, uint16_t deviceId, uint8_t* out)
{
    debugLog(4, "Enter ITUtils::getExpanderPsocVersion  Expander Id=%d ", deviceId);
    if (out)
        std::memset(out, 0, 16);
    // READ BUFFER mode 1 of buffer 5, the PSoC's version.
    ScsiBufferCdb read{};
    read.operationCode = 0x3C;
    read.mode = 0x01;
    read.bufferId = 0x05;
    read.length.set(sizeof(PsocVersionBuffer));
    uint8_t cdb[sizeof read];
    putRecord(cdb, read);
    ScsiFrame frame(deviceId, 1, 0, 6, 16, cdb, sizeof cdb);
    int rc = frame.send(kind, ctrlId);
    debugLog(3, "Exit ITUtils::getExpanderPsocVersion  retCode = %d", rc);
    if (rc == 0 && out)
        std::memcpy(out, frame.data(), 16);
    return rc;
}

int ITUtils::getEnclSerialNum(uint32_t ctrlId, uint8_t kind, uint16_t deviceId, uint8_t* out)
{
    debugLog(4, "Enter ITUtils::getEnclSerialNum  Expander Id=%d ", deviceId);
    const uint8_t supported[6] = {0x12, 0x01, 0x00, 0x00, 32, 0x00};
    ScsiFrame pages(deviceId, 1, 0, 6, 32, supported, sizeof supported);
    int rc = pages.send(kind, ctrlId);
    debugLog(3, "ITUtils::getEnclSerialNum  isDrivePageSupported retCode = %d", rc);
    if (rc != 0)
        return rc;
    const auto list = recordAt<ScsiVpdPageHeader>(pages.data());
    const size_t listed = std::min<size_t>(list.pageLength.get(), 28);
    bool found = false;
    for (size_t i = 0; i < listed && !found; ++i)
        found = pages.data()[sizeof list + i] == SCSI_VPD_UNIT_SERIAL_NUMBER;
    debugLog(3, "ITUtils::getEnclSerialNum  pageSupported= %d", found ? 1 : 0);
    if (!found)
        return -1;
    const uint8_t serial[6] = {0x12, 0x01, 0x80, 0x00, 252, 0x00};
    ScsiFrame page(deviceId, 1, 0, 10, 256, serial, sizeof serial);
    rc = page.send(kind, ctrlId);
    debugLog(3, "Exit ITUtils::getEnclSerialNum\tunitSerialNum retCode = %d", rc);
    if (rc == 0 && out) {
        // Only the length's low byte counts.
        const auto header = recordAt<ScsiVpdPageHeader>(page.data());
        std::memcpy(out, page.data() + sizeof header,
                    std::min<uint32_t>(header.pageLength.get() & 0xFF, kSerialHeld));
    }
    return rc;
}
