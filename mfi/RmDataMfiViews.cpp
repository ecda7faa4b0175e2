// Snapshot and view requests of the logical drives, and the maps of logical
// drives to virtual functions: the records are moved between the controller
// and the caller, and only their lengths and counts are looked at.
#include <algorithm>
#include <cstring>
#include <memory>

#include "base/DebugLog.h"
#include "mfi/RmDataMfi.h"
#include "mfi/RmDataMfiTrace.h"
#include "records/mfi/ZrLdViews.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

namespace {

// More views than logical drives can exist are refused.
constexpr uint32_t kMaxViews = 2048;
// The largest length that sendVfRecord accepts from a caller's record.
constexpr uint32_t kMaxVfMapLength = 65536;

// Copies the word, so the bytes need no alignment, but at least four of them must be readable.
uint32_t firstWord(const uint8_t* bytes)
{
    uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

}  // namespace

// Reads length bytes with the opcode into a new buffer for the caller.
int RmDataMfi::readNewBuffer(uint32_t opcode, uint32_t mbox0, uint32_t length, uint8_t** out)
{
    auto buffer = std::make_unique<uint8_t[]>(length);
    std::memset(buffer.get(), 0, length);
    DcmdMfiDpParams read(opcode, mbox0, 0, 0, buffer.get(), length, length, 0, 0);
    // The buffer is handed over on success only, and the caller then frees it with delete[]. On
    // failure it is freed here and *out keeps its old value.
    int rc = controller->execute(&read);
    if (rc == 0)
        *out = buffer.release();
    return rc;
}

// Mailbox word and buffer go out as given; the caller is answerable for both and for the length.
// Without a controller the answer is -1, otherwise the return code of the command.
int RmDataMfi::sendSnapshotCommand(uint32_t mailbox, uint8_t* buffer, uint32_t length)
{
    if (!controller)
        return -1;
    DcmdMfiDpParams request(ZR_DCMD_LD_SNAPSHOT_REQUEST, mailbox, 0, 0, buffer, length, length, 0, 0);
    return controller->execute(&request);
}

// Reads twice: the fixed part first for its two counts, then the whole record in a buffer sized by
// them. On success the caller owns *info and frees it with delete[].
int RmDataMfi::getSnapshotInfo(uint8_t targetId, uint8_t** info)
{
    RmDataTrace trace("getSnapshotInfo");
    if (!controller || !info)
        return -1;
    uint8_t first[kZrSnapshotInfoFixedSize] = {};
    DcmdMfiDpParams probe(ZR_DCMD_LD_SNAPSHOT_GET_INFO, targetId, 0, 0, first, sizeof first, 0, 0, 0);
    int rc = controller->execute(&probe);
    if (rc != 0)
        return rc;
    // Both counts are single bytes, so neither passes 255 and the length stays bounded without a
    // further check. With 2 snapshots and 1 view it is the fixed part, two snapshot entries and
    // one view entry.
    const uint8_t snapshots = first[kZrSnapshotInfoCountOffset];
    const uint8_t views = first[kZrSnapshotInfoViewCountOffset];
    uint32_t length = kZrSnapshotInfoFixedSize + kZrSnapshotInfoEntrySize * snapshots +
                      kZrSnapshotInfoViewEntrySize * views;
    uint8_t* whole = nullptr;
    rc = readNewBuffer(ZR_DCMD_LD_SNAPSHOT_GET_INFO, targetId, length, &whole);
    if (rc != 0)
        return rc;
    // The second answer's counts are held to the entries the buffer has.
    whole[kZrSnapshotInfoCountOffset] = std::min(whole[kZrSnapshotInfoCountOffset], snapshots);
    whole[kZrSnapshotInfoViewCountOffset] = std::min(whole[kZrSnapshotInfoViewCountOffset], views);
    *info = whole;
    return 0;
}

// The caller supplies the buffer, which must have room for kZrViewInfoSize bytes.
int RmDataMfi::getViewInfo(uint8_t value, uint8_t* info)
{
    debugLog(3, "Entering RmDataMfi::getViewInfo");
    if (!controller || !info)
        return -1;
    DcmdMfiDpParams read(ZR_DCMD_LD_VIEW_GET_INFO, value, 0, 0, info, kZrViewInfoSize, 0, 0, 0);
    return controller->execute(&read);
}

// Works in two reads like getSnapshotInfo: the count in the first answer sizes the buffer of the
// second. The caller frees the list with delete[].
int RmDataMfi::getViewList(uint8_t** list)
{
    RmDataTrace trace("getViewList");
    if (!controller || !list)
        return -1;
    uint8_t first[kZrViewListEntrySize] = {};
    DcmdMfiDpParams probe(ZR_DCMD_LD_VIEW_GET_LIST, 0, 0, 0, first, sizeof first, 0, 0, 0);
    int rc = controller->execute(&probe);
    if (rc != 0)
        return rc;
    uint32_t count = 0;
    std::memcpy(&count, first + kZrViewListCountOffset, sizeof count);
    // This has to come before the size is computed, since the 32-bit count would otherwise go
    // unbounded into a multiplication and an allocation.
    if (count > kMaxViews) {
        debugLog(2, "RmDataMfi::getViewList count %u is not a list", count);
        return -1;
    }
    uint8_t* whole = nullptr;
    // The header takes the room of one entry, hence the 1: a count of 3 asks for four entry sizes.
    rc = readNewBuffer(ZR_DCMD_LD_VIEW_GET_LIST, 0, (count + 1) * kZrViewListEntrySize, &whole);
    if (rc != 0)
        return rc;
    // The list can change between the two reads. If the first answer counted 3 and the second says
    // 5, the count is set back to 3, because the buffer has no more entries; a smaller second
    // count stands.
    uint32_t answered = 0;
    std::memcpy(&answered, whole + kZrViewListCountOffset, sizeof answered);
    if (answered > count)
        std::memcpy(whole + kZrViewListCountOffset, &count, sizeof count);
    *list = whole;
    return 0;
}

// There is no probing read here: the caller chooses how many entries to make room for, and 0
// leaves room for the header alone. The caller frees the list with delete[].
int RmDataMfi::getZrLDVFMapAffiliationList(uint8_t** list, uint8_t entries)
{
    RmDataTrace trace("getZrLDVFMapAffiliationList");
    if (!controller || !list)
        return -1;
    return readNewBuffer(ZR_DCMD_LD_VF_MAP_GET_AFFILIATION, 0,
                         kZrLdVfAffiliationHeaderSize + kZrLdVfAffiliationEntrySize * entries, list);
}

// The caller's record names its own length in its first word; one below
// its header or past any map is refused.
int RmDataMfi::sendVfRecord(uint32_t opcode, uint32_t mbox0, uint8_t* record, uint32_t minimum)
{
    // The first word is read before its value can be checked, so even a refused record must have
    // four readable bytes. With a minimum of 4, a length of 3 is refused, 65536 passes and 65537
    // is refused.
    if (!controller || !record)
        return -1;
    uint32_t length = firstWord(record);
    if (length < minimum || length > kMaxVfMapLength)
        return -1;
    DcmdMfiDpParams request(opcode, mbox0, 0, 0, record, length, length, 0, 0);
    return controller->execute(&request);
}

// The record must be at least as long as the affiliation header.
int RmDataMfi::setZrLDVFMapAffiliationList(uint8_t* list)
{
    debugLog(3, "Entering RmDataMfi::setZrLDVFMapAffiliationList");
    return sendVfRecord(ZR_DCMD_LD_VF_MAP_SET_AFFILIATION, 0, list, kZrLdVfAffiliationHeaderSize);
}

// The answer comes back in the caller's own buffer, so its first word must hold the buffer's
// length before the call.
int RmDataMfi::getLdVfMap(uint8_t* map, uint8_t ldNumber)
{
    debugLog(3, "Entering RmDataMfi::getLdVfMap");
    return sendVfRecord(ZR_DCMD_LD_VF_MAP_GET, ldNumber, map, sizeof(uint32_t));
}

int RmDataMfi::setLdVfMap(uint8_t* map, uint8_t ldNumber, uint16_t value)
{
    debugLog(3, "Entering RmDataMfi::setLdVfMap");
    // The drive number takes the low byte and the value the upper 16 bits: drive 3 with value 2
    // gives 0x00020003. Widening the value first keeps the shift unsigned.
    return sendVfRecord(ZR_DCMD_LD_VF_MAP_SET, ldNumber | uint32_t{value} << 16, map, sizeof(uint32_t));
}
