#include "hba/library/HlScsiCache.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "hba/library/HlReadCache.h"
#include "hba/library/HlScsi.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/HlStatus.h"
#include "records/scsi/ScsiCdb.h"

namespace {

constexpr uint8_t kInquiry = 0x12;
constexpr uint8_t kReportLuns = 0xA0;
constexpr uint8_t kModeSense6 = 0x1A;
constexpr uint8_t kModeSense10 = 0x5A;
constexpr uint8_t kReceiveDiagnostic = 0x1C;
constexpr uint8_t kAtaPassThrough12 = 0xA1;
constexpr uint8_t kAtaPassThrough16 = 0x85;
constexpr uint8_t kAtaIdentify = 0xEC;
constexpr uint8_t kAtaIdentifyPacket = 0xA1;
constexpr uint8_t kPioDataIn = 4;
constexpr uint8_t kUnitAttention = 6;
constexpr int kNoFreshReads = -2;

thread_local int freshPage = kNoFreshReads;

// An ATA PASS-THROUGH that reads the drive's identify data.
bool ataIdentify(const uint8_t* cdb, uint8_t length)
{
    uint8_t command = 0;
    if (cdb[0] == kAtaPassThrough12 && length >= sizeof(AtaPassThrough12Cdb))
        command = recordAt<AtaPassThrough12Cdb>(cdb).command;
    else if (cdb[0] == kAtaPassThrough16 && length >= sizeof(AtaPassThrough16Cdb))
        command = recordAt<AtaPassThrough16Cdb>(cdb).command;
    else
        return false;
    // The protocol is in the same bits of both.
    uint8_t protocol = recordAt<AtaPassThrough12Cdb>(cdb).protocol;
    return (protocol >> 1 & 0x0F) == kPioDataIn && (command == kAtaIdentify || command == kAtaIdentifyPacket);
}

// Whether the answer is kept, and the allocation length of the CDB (0 when
// it has none): an answer shorter than its buffer, or as long as the
// allocation, is the whole answer.
bool cacheable(const uint8_t* cdb, uint8_t length, uint32_t* allocation)
{
    *allocation = 0;
    if (length < 6)
        return false;
    switch (cdb[0]) {
    case kInquiry:
        *allocation = recordAt<ScsiInquiryCdb>(cdb).allocationLength.get();
        return true;
    case kReceiveDiagnostic:
        *allocation = recordAt<ScsiDiagnosticCdb>(cdb).length.get();
        return true;
    case kModeSense6:
        *allocation = recordAt<ScsiModeSense6Cdb>(cdb).allocationLength;
        return true;
    case kModeSense10:
        *allocation = length >= sizeof(ScsiModeSense10Cdb)
                          ? recordAt<ScsiModeSense10Cdb>(cdb).allocationLength.get()
                          : 0;
        return length >= sizeof(ScsiModeSense10Cdb);
    case kReportLuns:
        *allocation =
            length >= sizeof(ScsiReportLunsCdb) ? recordAt<ScsiReportLunsCdb>(cdb).allocationLength.get() : 0;
        return length >= sizeof(ScsiReportLunsCdb);
    default:
        return ataIdentify(cdb, length);
    }
}

HlScsiRecord headerOf(const uint8_t* frame)
{
    HlScsiRecord h;
    std::memcpy(&h, frame, sizeof h);
    return h;
}

uint8_t cdbLengthOf(const HlScsiRecord& h) { return std::min<uint8_t>(h.cdbLength, sizeof h.cdb); }

HlReadKey keyOf(uint32_t ctrlId, const HlScsiRecord& h)
{
    HlReadKey key(HlReadKind::ScsiAnswer, ctrlId);
    key.add(h.targetId).add(h.isPhysical).add(h.lun);
    for (uint8_t i = 0; i < cdbLengthOf(h); ++i)
        key.add(h.cdb[i]);
    return key;
}

bool fresh(const HlScsiRecord& h)
{
    if (freshPage == HlFreshReads::kEveryRead)
        return true;
    return freshPage >= 0 && h.cdb[0] == kReceiveDiagnostic &&
           recordAt<ScsiDiagnosticCdb>(h.cdb).pageCode == freshPage;
}

// A kept answer: the buffer length it was asked with, whether it is all
// there is, then its bytes.
struct Kept {
    uint32_t asked;
    uint8_t whole;
};

}  // namespace

HlCachedRead::HlCachedRead(uint32_t ctrlId, uint8_t* frame) : ctrlId(ctrlId), frame(frame)
{
    HlScsiRecord h = headerOf(frame);
    uint32_t allocation = 0;
    cacheable =
        h.direction == HL_DIR_READ && h.dataLength > 0 && ::cacheable(h.cdb, cdbLengthOf(h), &allocation);
    if (!cacheable)
        return;
    asked = h.dataLength;
    std::vector<uint8_t> answer;
    bool found = HlReadCacheFind(keyOf(ctrlId, h), &answer, &generation);
    if (!found || fresh(h) || answer.size() < sizeof(Kept))
        return;
    Kept kept;
    std::memcpy(&kept, answer.data(), sizeof kept);
    // A cut answer may hold less than a larger buffer would get.
    if (!kept.whole && h.dataLength > kept.asked)
        return;
    uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(answer.size() - sizeof kept), h.dataLength);
    uint8_t* data = frame + HL_SCSI_HEADER;
    std::memcpy(data, answer.data() + sizeof kept, n);
    std::memset(data + n, 0, h.dataLength - n);
    frame[offsetof(HlScsiRecord, scsiStatus)] = 0;
    // A short answer reads as the device's underrun does: the length it sent.
    if (n < h.dataLength)
        std::memcpy(frame + offsetof(HlScsiRecord, dataLength), &n, sizeof n);
    served_ = true;
}

void HlCachedRead::keep(uint32_t status) const
{
    if (status == HL_SCSI_CHECK_CONDITION) {
        // A unit attention tells of a change on the device: a reset, new
        // mode pages, another configuration.
        if (HlDecodeSense(frame + offsetof(HlScsiRecord, senseData)).key == kUnitAttention)
            HlReadCacheDrop(ctrlId);
        return;
    }
    if (!cacheable || served_ || status != HL_SUCCESS || frame[offsetof(HlScsiRecord, scsiStatus)] != 0)
        return;
    HlScsiRecord h = headerOf(frame);
    uint32_t allocation = 0;
    ::cacheable(h.cdb, cdbLengthOf(h), &allocation);
    uint32_t got = std::min(h.dataLength, asked);
    Kept kept{asked, static_cast<uint8_t>(got < asked || (allocation && got >= allocation))};
    std::vector<uint8_t> answer(sizeof kept + got);
    std::memcpy(answer.data(), &kept, sizeof kept);
    std::memcpy(answer.data() + sizeof kept, frame + HL_SCSI_HEADER, got);
    HlReadCacheKeep(keyOf(ctrlId, h), answer.data(), answer.size(), generation);
}

HlFreshReads::HlFreshReads(int sesPage) : previous(freshPage) { freshPage = sesPage; }

HlFreshReads::~HlFreshReads() { freshPage = previous; }
