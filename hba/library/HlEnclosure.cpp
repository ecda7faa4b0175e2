/*
 * Talks to SCSI enclosures through SES diagnostic pages and turns their answers into enclosure
 * lists, slot counts and configuration records. GetEnclosurePages and SetEnclosurePages carry the
 * page traffic, and both repeat a request once when an enclosure with several secondary
 * sub-enclosures first wants its Configuration page read. FireEnclConfig packs that page into an
 * HlEnclConfig, which HlTypeHeaders, SESEnclGetElemOffset and the counting helpers then walk, so
 * it must succeed before they are used. The two list builders join these results with the
 * controller's drive list and device cache. The extended builder runs two passes and keeps the
 * slot count of the first in the cache entry for the second.
 */
#include "hba/library/HlEnclosure.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "hba/library/HlConfigPage.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDevicePages.h"
#include "hba/library/HlDriveRequests.h"
#include "hba/library/HlPdInfo.h"
#include "hba/library/HlScsi.h"
#include "hba/library/HlScsiCache.h"
#include "hba/library/HlSystem.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrEnclList.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mpi/MpiDevicePages.h"
#include "records/mpi/MpiPages.h"
#include "records/scsi/ScsiCdb.h"
#include "records/scsi/ScsiData.h"
#include "records/scsi/SesPages.h"

namespace {

constexpr uint8_t kReceiveDiagnostic = 0x1C;
constexpr uint8_t kSendDiagnostic = 0x1D;
constexpr uint8_t kCheckCondition = 0x02;
// The status page is read at full size although unrecoverableOf needs just its header.
constexpr uint32_t kStatusRead = HL_SES_PAGE_SIZE;
constexpr uint8_t kKindOwnSesProcessor = 5;
constexpr uint32_t kInquirySize = 96;
// Size of the extended answer when there are no enclosures, and also the smallest buffer
// GetEnclList accepts for the extended form.
constexpr uint32_t kEnclListExtEmpty = 40;
// Bytes of an extended entry ahead of its slot ids. Each recorded slot adds a 2-byte id, so an
// entry of 24 slots takes 2 * 24 + 30 = 78 bytes.
constexpr uint32_t kExtEntryHead = 30;

// Enclosure types of the lists.
constexpr uint8_t kTypeUnknown = 0;
constexpr uint8_t kTypeSafTe = 1;
constexpr uint8_t kTypeSes = 2;
constexpr uint8_t kTypeSgpio = 3;

// A zero-filled buffer freed with its owner. A size of 0 still allocates one byte, so a null
// `bytes` means that memory ran out; users test it before reading.
struct HeapBuffer {
    explicit HeapBuffer(size_t size)
        : bytes(static_cast<uint8_t*>(std::calloc(1, size ? size : 1))), size(size)
    {
    }
    ~HeapBuffer() { std::free(bytes); }
    // Copying is barred because two owners would free the same bytes twice.
    HeapBuffer(const HeapBuffer&) = delete;
    HeapBuffer& operator=(const HeapBuffer&) = delete;
    uint8_t* bytes;
    size_t size;
};

// Gives the cache entry itself, not a copy: a slot count written through it in one pass is read
// back in the next. Null means an unknown controller or device.
ItPdInfo* deviceOf(uint32_t ctrlId, uint16_t deviceId)
{
    HlController* ctrl = GetCtrl(ctrlId);
    return ctrl ? GetPdInfoByDeviceId(&ctrl->deviceCache, deviceId) : nullptr;
}

// SEND DIAGNOSTIC or RECEIVE DIAGNOSTIC RESULTS; the low 16 bits of the length.
void fillCdb(ScsiFrame& frame, uint8_t opcode, uint8_t flags, uint8_t page, uint32_t length)
{
    ScsiDiagnosticCdb cdb{};
    cdb.operationCode = opcode;
    cdb.flags = flags;
    cdb.pageCode = page;
    cdb.length.set(length & 0xFFFF);
    frame.setCdb(cdb);
}

uint8_t scsiStatusOf(const ScsiFrame& frame) { return frame.get()[offsetof(HlScsiRecord, scsiStatus)]; }

// The two sense conditions after which an enclosure of several secondary
// sub-enclosures is asked again, once its Configuration page was read.
bool needsRetry(const ScsiFrame& frame, const char* self)
{
    // The sense bytes are looked at only after CHECK CONDITION; with any other status no retry is
    // made.
    if (scsiStatusOf(frame) != kCheckCondition)
        return false;
    const uint8_t* s = frame.get() + offsetof(HlScsiRecord, senseData);
    // The top bit of the first sense byte is not part of the format code, so it is masked off:
    // 0xF0 and 0x70 both log as 0x70.
    uint8_t format = s[0] & 0x7F;
    SenseCodes codes = HlDecodeSense(s);
    // Sense of neither format reads as none.
    if (!codes.known)
        codes = {0, 0, 0, false};
    CHLDebug_Log(HL_LOG_INFO, "%s: SenseFormat:0x%x SenseKey:0x%x ASC:0x%x ASCQ:0x%x", self, format,
                 codes.key, codes.asc, codes.ascq);
    // Unit attention with 3F/00 says the target's operating conditions have changed; illegal
    // request with 35/04 says the enclosure refused the transfer. Other sense leaves the first
    // result standing.
    return (codes.key == 6 && codes.asc == 0x3F && codes.ascq == 0x00) ||
           (codes.key == 5 && codes.asc == 0x35 && codes.ascq == 0x04);
}

// A fresh SES request in the frame: RECEIVE DIAGNOSTIC RESULTS of a page,
// or SEND DIAGNOSTIC of the page given.
uint32_t fireSes(uint32_t ctrlId, ScsiFrame& frame, uint16_t target, uint8_t direction, uint8_t page,
                 uint32_t length, const uint8_t* out = nullptr)
{
    // The frame is reused for retries, so the status, sense and data of the previous command must
    // go before the next one. The frame must have been allocated with at least `length` data
    // bytes, and `out` must not point into it, since it is copied after this clearing.
    std::memset(frame.get(), 0, HL_SCSI_HEADER + length);
    HlScsiRecord header{};
    header.targetId = target;
    header.isPhysical = HL_SCSI_READ_MARKER;
    header.direction = direction;
    header.timeout = HL_SES_TIMEOUT;
    header.dataLength = length;
    std::memcpy(frame.get(), &header, sizeof header);
    if (out && length)
        std::memcpy(frame.data(), out, length);
    // A read sets PCV (0x01), which makes the CDB's page code count. A write sets PF (0x10) and
    // leaves the page code 0, because the page being sent names itself in its first byte.
    if (direction == HL_DIR_READ)
        fillCdb(frame, kReceiveDiagnostic, 0x01, page, length);
    else
        fillCdb(frame, kSendDiagnostic, 0x10, 0x00, length);
    return FireScsiCmd(ctrlId, frame.get());
}

uint32_t receive(uint32_t ctrlId, ScsiFrame& frame, uint16_t target, uint8_t page, uint32_t length)
{
    return fireSes(ctrlId, frame, target, HL_DIR_READ, page, length);
}

uint32_t send(uint32_t ctrlId, ScsiFrame& frame, uint16_t target, uint32_t length, const uint8_t* page)
{
    return fireSes(ctrlId, frame, target, HL_DIR_WRITE, 0, length, page);
}

SesEnclosureDescriptorHeader headOf(const uint8_t* descriptor)
{
    return recordAt<SesEnclosureDescriptorHeader>(descriptor);
}
uint8_t headerCountOf(const uint8_t* descriptor) { return headOf(descriptor).numberOfTypeDescriptorHeaders; }
uint8_t lengthOf(const uint8_t* descriptor) { return headOf(descriptor).enclosureDescriptorLength; }
// The length byte does not count the 4-byte header in front of the descriptor, so a length of 36
// means 40 bytes on the page.
uint32_t descriptorBytes(const uint8_t* descriptor)
{
    return uint32_t{lengthOf(descriptor)} + sizeof(SesEnclosureDescriptorHeader);
}

// The list's enclosure type of a cache entry: the cache's kind, else a
// SAF-TE device by its INQUIRY data.
uint8_t enclosureTypeOf(uint32_t ctrlId, const ItPdInfo& e, uint8_t scsiType, const char* self)
{
    // The cached kind decides first; the INQUIRY below is sent only for kinds other than these
    // two.
    if (e.enclType == HL_ENCL_KIND_SEP)
        return kTypeSes;
    if (e.enclType == HL_ENCL_KIND_SGPIO)
        return kTypeSgpio;
    CHLDebug_Log(HL_LOG_ERROR, "%s: Unknown Enclosure Type 0x%x", self, e.enclType);
    // Keeps the vendor-specific signature read below inside the buffer.
    static_assert(kInquirySize >= sizeof(ScsiInquiryData));
    uint8_t inquiry[kInquirySize] = {};
    DevSel sel{};
    sel.ctrlId = ctrlId;
    sel.targetId = e.targetId;
    sel.handle = e.DevH;
    // A device whose INQUIRY fails, or which is not of the processor type, stays unknown; its
    // signature is not looked at.
    if (FireSCSIInquiry(&sel, kInquirySize, inquiry, 0) != HL_SUCCESS || scsiType != SCSI_TYPE_PROCESSOR)
        return kTypeUnknown;
    const auto safte =
        recordAt<SafteInquiryVendorSpecific>(inquiry + offsetof(ScsiInquiryData, vendorSpecific));
    // Three characters are enough for a match, so whatever follows "SAF" in the signature plays no
    // part.
    return std::memcmp(safte.signature, "SAF", 3) == 0 ? kTypeSafTe : kTypeUnknown;
}

// Reads the connector name from the device's SAS Device page 0 and looks it up in Manufacturing
// page 7. Failing to allocate or read either page gives ZR_CONNECTOR_NONE, so the caller's list
// entry survives without a connector.
uint8_t connectorIndexOf(uint32_t ctrlId, const ItPdInfo& e, const char* label)
{
    PageBuffer device(HL_SAS_DEVICE_PAGE0_SIZE);
    PageBuffer mfg(HL_MFG_PAGE7_SIZE);
    if (!device.ok() || !mfg.ok())
        return ZR_CONNECTOR_NONE;
    DevSel sel = HlSelector(ctrlId, e.DevH, HL_FORM_DEVICE_HANDLE);
    if (GetSASDevicePage0(&sel, device.slot()) != HL_SUCCESS)
        return ZR_CONNECTOR_NONE;
    uint32_t size = 0;
    if (GetManufacturingPage7(ctrlId, mfg.slot(), MPI_CONFIG_ACTION_READ_CURRENT, &size) != HL_SUCCESS)
        return ZR_CONNECTOR_NONE;
    // The page's name field is four characters with no room for a terminator; the fifth byte here
    // stays 0 and ends the string.
    char name[5] = {};
    std::memcpy(name, device.get() + offsetof(MpiSasDevicePage0, connectorName), 4);
    return HlConnectorIndexOf(mfg.get(), size, name, label);
}

// Returns 0 on failure as well, so a caller cannot tell a failed read from an enclosure at level 0
// except by the log.
uint8_t enclosureLevelOf(uint32_t ctrlId, const ItPdInfo& e, const char* self)
{
    PageBuffer page(HL_SAS_ENCLOSURE_PAGE0_SIZE);
    if (!page.ok())
        return 0;
    // The page is addressed by the enclosure handle held in EnclIndex, not by the device's own
    // handle as in connectorIndexOf.
    DevSel sel = HlSelector(ctrlId, e.EnclIndex, HL_FORM_ENCLOSURE_HANDLE);
    uint32_t status = GetSASEnclosurePage0(&sel, page.slot());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetSasEnclosurePage0 returned rval: 0x%x", self, status);
        return 0;
    }
    return page.as<MpiSasEnclosurePage0>()->enclosureLevel;
}

// The element counts of a list entry, from the primary type headers; a
// later header of a type overwrites an earlier one.
struct ElementCounts {
    uint8_t ps = 0;
    uint8_t fan = 0;
    uint8_t temp = 0;
    uint8_t alarm = 0;
    uint8_t sim = 0;
};

// `otherLine` is a format string that takes the caller's name and then the element type. Null
// keeps element types without a counter out of the log. A type that has no header keeps the count
// 0.
ElementCounts countsOf(const HlEnclConfig* config, const char* otherLine, const char* self)
{
    ElementCounts c;
    uint32_t n = 0;
    const SesTypeHeader* h = HlTypeHeaders(config, &n);
    for (uint32_t i = 0; i < n; ++i) {
        switch (h[i].elementType) {
        case SES_ELEM_POWER_SUPPLY:
            c.ps = h[i].possibleElements;
            break;
        case SES_ELEM_COOLING:
            c.fan = h[i].possibleElements;
            break;
        case SES_ELEM_TEMPERATURE:
            c.temp = h[i].possibleElements;
            break;
        case SES_ELEM_ALARM:
            c.alarm = h[i].possibleElements;
            break;
        case SES_ELEM_ESC_ELECTRONICS:
            c.sim = h[i].possibleElements;
            break;
        default:
            if (otherLine)
                CHLDebug_Log(HL_LOG_INFO, otherLine, self, h[i].elementType);
            break;
        }
    }
    return c;
}

// The unrecoverable-condition flag of the Enclosure Status page.
uint32_t unrecoverableOf(uint32_t ctrlId, uint16_t deviceId, uint8_t* flag, const char* failure,
                         const char* self)
{
    // The flag is written only when the page was read; on failure it keeps the caller's value and
    // the status goes back.
    HeapBuffer page(kStatusRead);
    if (!page.bytes)
        return HL_ERR_NO_MEMORY;
    uint32_t status = GetEnclosurePages(ctrlId, deviceId, SES_PAGE_STATUS, kStatusRead, page.bytes);
    if (status != HL_SUCCESS) {
        // `failure` must take the caller's name, page code, device id and status in this order;
        // kFillFailure and kExtFailure are written to match.
        CHLDebug_Log(HL_LOG_ERROR, failure, self, SES_PAGE_STATUS, deviceId, status);
        return status;
    }
    *flag = recordAt<SesPageHeader>(page.bytes).pageSpecific & 0x01;
    return HL_SUCCESS;
}

// Caps the count by what fits in HL_PD_LIST_SIZE, so the list passed in must be a buffer of that
// size. The pointer returned is meant for pdAt, not for direct indexing.
const ZR_PD_ADDRESS* pdEntries(const uint8_t* pdList, uint32_t* count)
{
    uint32_t n;
    // Copied bytewise because the list is a plain byte buffer, with no promise of alignment for
    // the count.
    std::memcpy(&n, pdList + offsetof(ZR_PD_LIST, count), sizeof n);
    *count = std::min<uint32_t>(n, (HL_PD_LIST_SIZE - sizeof(ZR_PD_LIST)) / sizeof(ZR_PD_ADDRESS));
    return reinterpret_cast<const ZR_PD_ADDRESS*>(pdList + sizeof(ZR_PD_LIST));
}

ZR_PD_ADDRESS pdAt(const ZR_PD_ADDRESS* entries, uint32_t i)
{
    ZR_PD_ADDRESS a;
    // The entries follow the list head at a byte offset and may not be aligned for their type, so
    // one is copied out rather than dereferenced.
    std::memcpy(&a, reinterpret_cast<const uint8_t*>(entries) + i * sizeof a, sizeof a);
    return a;
}

// An enclosure is listed as its own enclosure; a drive names another device there. The list
// builders use this to tell the two apart.
bool isEnclosure(const ZR_PD_ADDRESS& a) { return a.deviceId == a.enclDeviceId; }

// Drives of the enclosure named in the page-0x0A walk.
void addSlotDrive(uint16_t* ids, uint16_t capacity, uint16_t* used, uint16_t id, const char* self)
{
    // The id is left out if it is already listed or the list is full. The caller notices either
    // case by `used` not having moved.
    for (uint16_t i = 0; i < *used; ++i)
        if (ids[i] == id) {
            CHLDebug_Log(HL_LOG_INFO, "%s: pd id %d already added to the list at %d, skip!", self, id, i);
            CHLDebug_Log(HL_LOG_INFO, "%s: pd not found for this slot number or is already added", self);
            return;
        }
    if (*used < capacity)
        ids[(*used)++] = id;
}

// Counts the SAS device slots described on page 0x0A. Failures before the walk fall back to
// numSlots. The caller must preset *lowestSlot to 0xFFFF, meaning none seen yet, and *offsetKnown
// to 0, since they are only ever updated here. Ids go into idList in the order found, packed from
// index 0.
uint16_t slotsFromAdditionalStatus(uint32_t ctrlId, uint16_t enclDevId, uint16_t numSlots,
                                   uint8_t* offsetKnown, uint16_t* lowestSlot, uint16_t* idList,
                                   uint16_t idCapacity, const uint8_t* pdList)
{
    const char* self = "GetEnclSlotCount";
    // Held by pointer so that a larger buffer can take its place; HeapBuffer itself cannot be
    // copied or moved.
    auto buffer = std::make_unique<HeapBuffer>(HL_SES_PAGE_SIZE);
    if (!buffer->bytes)
        return numSlots;
    uint32_t status =
        GetEnclosurePages(ctrlId, enclDevId, SES_PAGE_ADDITIONAL_STATUS, HL_SES_PAGE_SIZE, buffer->bytes);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetEnclosurePages for page code 0xA failed with rval 0x%x", self,
                     status);
        return numSlots;
    }
    // The walk below makes sense only for this page's layout, so an answer that carries another
    // page code is not parsed.
    if (buffer->bytes[0] != SES_PAGE_ADDITIONAL_STATUS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Invalid page code 0x%x", self, buffer->bytes[0]);
        return numSlots;
    }
    uint32_t length = recordAt<SesPageHeader>(buffer->bytes).pageLength.get();
    CHLDebug_Log(HL_LOG_INFO, "%s: nPageLength is 0x%x", self, length);
    // The page length leaves out the 4 header bytes. A page that does not fit the first buffer is
    // read again whole into one of length + 4 bytes.
    if (length + 4 > HL_SES_PAGE_SIZE) {
        CHLDebug_Log(HL_LOG_INFO, "%s: new nPageLength is 0x%x", self, length + 4);
        auto larger = std::make_unique<HeapBuffer>(length + 4);
        if (!larger->bytes) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: [newpBuffer] memory not allocated; returning slotCount as %d",
                         self, numSlots);
            return numSlots;
        }
        status = GetEnclosurePages(ctrlId, enclDevId, SES_PAGE_ADDITIONAL_STATUS, length + 4, larger->bytes);
        if (status != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: GetEnclosurePages failed for deviceId 0x%x with rval 0x%x", self,
                         enclDevId, status);
            return numSlots;
        }
        buffer = std::move(larger);
        // The page may have changed between the reads.
        length = std::min<uint32_t>(recordAt<SesPageHeader>(buffer->bytes).pageLength.get(),
                                    static_cast<uint32_t>(buffer->size) - 4);
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: reset slotCount to 0 since we will be filling in from SES page A", self);
    const uint8_t* page = buffer->bytes;
    // One past the last page byte. It stays inside the buffer in both cases: the first read was
    // checked to fit, and a second one has its length cut to the larger buffer.
    uint32_t end = length + 4;
    // `count` is the number of slots and `used` the number of drives stored; a slot without a
    // matching drive raises only the first.
    uint16_t count = 0;
    uint16_t used = 0;
    uint32_t pdCount = 0;
    const ZR_PD_ADDRESS* pds = pdList ? pdEntries(pdList, &pdCount) : nullptr;
    // Descriptors start after the 4-byte header and the 4-byte generation code. At least the
    // protocol and length bytes must lie on the page before a descriptor is looked at.
    for (uint32_t at = 8; at + 2 <= end;) {
        const uint8_t* d = page + at;
        // The descriptor's head as far as the page holds it, in both forms.
        const auto withEip = recordFrom<SesAdditionalElementSasEip>(d, end - at);
        const auto without = recordFrom<SesAdditionalElementSas>(d, end - at);
        // The length counts the bytes after its own.
        uint32_t size =
            uint32_t{withEip.descriptorLength} + offsetof(SesAdditionalElementSas, numberOfPhyDescriptors);
        // The EIP form puts extra index bytes ahead of the SAS part, which moves the descriptor
        // type and the phy descriptors. It is also the form that carries a slot number.
        bool eip = withEip.protocol & SES_ADDITIONAL_EIP;
        uint8_t protocol = withEip.protocol & 0x0F;
        bool invalid = withEip.protocol & 0x80;
        uint32_t typeAt = eip ? offsetof(SesAdditionalElementSasEip, descriptorType)
                              : offsetof(SesAdditionalElementSas, descriptorType);
        uint32_t phyAt = eip ? sizeof(SesAdditionalElementSasEip) : sizeof(SesAdditionalElementSas);
        // The type sits in the top two bits: 0x00 gives 0, a device slot, and 0x40 gives 1, which
        // is skipped. A type byte beyond the page reads as 0xFF and so cannot pass for 0.
        uint8_t descriptorType =
            at + typeAt < end ? (eip ? withEip.descriptorType : without.descriptorType) >> 6 : 0xFF;
        CHLDebug_Log(
            HL_LOG_INFO,
            "%s: curr: %p, EIP: 0x%x, ProtocolID: 0x%x, DescriptorType: 0x%x, invalid: 0x%x, length: 0x%x",
            self, static_cast<const void*>(d), eip, protocol, descriptorType, invalid,
            withEip.descriptorLength);
        // A descriptor that runs past the page ends the walk; the slots counted so far are kept.
        if (at + size > end)
            break;
        // Advanced before the filter below, so that a skipped descriptor cannot stall the loop.
        // `d` still points at the current one, and the size is never 0 because it includes the
        // bytes up to and including the length byte.
        at += size;
        // Protocol 6 is SAS. A first byte of 0x96, for example, has protocol 6 but also the
        // invalid bit 0x80, so its descriptor is not counted.
        if (protocol != 6 || invalid || withEip.descriptorLength == 0 || descriptorType != 0)
            continue;
        ++count;
        // SAS and attached SAS addresses of the first phy descriptor.
        uint64_t attached = 0;
        uint64_t sas = 0;
        // The phy descriptor must lie within this descriptor, not merely on the page. If it does
        // not, both addresses stay 0: the slot still counts, but no drive is looked up for it.
        if (phyAt + sizeof(SesSasPhyDescriptor) <= size) {
            const auto phy = recordAt<SesSasPhyDescriptor>(d + phyAt);
            attached = phy.attachedSasAddress.get();
            sas = phy.sasAddress.get();
        }
        if (eip) {
            uint8_t slot = withEip.deviceSlotNumber;
            CHLDebug_Log(HL_LOG_INFO, "%s: incremented slot count for index 0x%x, slot number is 0x%x", self,
                         count - 1, slot);
            CHLDebug_Log(HL_LOG_INFO, "%s: sas address: 0x%llx, attached: 0x%llx", self,
                         static_cast<unsigned long long>(sas), static_cast<unsigned long long>(attached));
            // Tracks the smallest slot number seen: slots 5, 4 and 6 leave 4. GetEnclListFunc
            // subtracts it so that drive positions start at 0.
            if (*lowestSlot == 0xFFFF || *lowestSlot > slot) {
                *lowestSlot = slot;
                *offsetKnown = 1;
            }
            // A drive is looked up only when the caller wants ids, there is room left and the slot
            // reports a non-zero SAS address; an empty slot therefore adds nothing.
            if (idList && used < idCapacity && sas && pds) {
                bool found = false;
                for (uint32_t i = 0; i < pdCount; ++i) {
                    ZR_PD_ADDRESS a = pdAt(pds, i);
                    if (!isEnclosure(a) && a.enclDeviceId == enclDevId && a.slotNumber == slot) {
                        uint16_t before = used;
                        addSlotDrive(idList, idCapacity, &used, a.deviceId, self);
                        // addSlotDrive returns nothing, so a changed `used` is the sign that the
                        // id was stored.
                        if (used != before) {
                            CHLDebug_Log(HL_LOG_INFO, "%s: 1. pdIdList[0x%x] = 0x%x", self, used - 1,
                                         a.deviceId);
                            found = true;
                        }
                        break;
                    }
                }
                if (!found)
                    CHLDebug_Log(HL_LOG_INFO, "%s: pd not found for this slot number or is already added",
                                 self);
            }
        } else {
            CHLDebug_Log(HL_LOG_INFO, "%s: no slot number exists! use attached sas address instead", self);
            CHLDebug_Log(HL_LOG_INFO, "%s: sas address: 0x%llx, attached: 0x%llx", self,
                         static_cast<unsigned long long>(sas), static_cast<unsigned long long>(attached));
            if (*lowestSlot == 0xFFFF)
                *offsetKnown = 1;
            // The room check here is what keeps the direct store below inside idList, as this
            // branch does not go through addSlotDrive.
            if (idList && used < idCapacity && sas && pds) {
                bool found = false;
                for (uint32_t i = 0; i < pdCount; ++i) {
                    ZR_PD_ADDRESS a = pdAt(pds, i);
                    // Without a slot number the drive is recognised by address: either of its two
                    // SAS addresses may equal the one attached to the slot's first phy.
                    if (!isEnclosure(a) && a.enclDeviceId == enclDevId &&
                        (a.sasAddr[0] == attached || a.sasAddr[1] == attached)) {
                        idList[used++] = a.deviceId;
                        CHLDebug_Log(HL_LOG_INFO, "%s: 2. pdIdList[0x%x] = 0x%x", self, used - 1, a.deviceId);
                        found = true;
                        break;
                    }
                }
                if (!found)
                    CHLDebug_Log(HL_LOG_INFO, "%s: pd not found for this slot number", self);
            }
        }
    }
    return count;
}

// Takes the slot count from the type header for array device slots. The caller's configuration is
// used when given, otherwise one is read here. If the read fails or no such header exists,
// numSlots comes back unchanged.
uint16_t slotsFromConfiguration(uint32_t ctrlId, uint16_t enclDevId, const HlEnclConfig* given,
                                uint16_t numSlots)
{
    const char* self = "GetEnclSlotCount";
    // Declared outside the branch because `config` may point to it until the function returns.
    auto own = std::make_unique<HlEnclConfig>();
    const HlEnclConfig* config = given;
    if (!config) {
        uint32_t status = FireEnclConfig(ctrlId, enclDevId, own.get());
        if (status != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: FireEnclConfig failed with rval 0x%x", self, status);
            return numSlots;
        }
        config = own.get();
    }
    uint32_t n = 0;
    const SesTypeHeader* h = HlTypeHeaders(config, &n);
    for (uint32_t i = 0; i < n; ++i) {
        if (h[i].elementType == SES_ELEM_ARRAY_DEVICE_SLOT) {
            CHLDebug_Log(HL_LOG_INFO, "%s: overwritten slotCount using SES page 0 = 0x%x", self,
                         h[i].possibleElements);
            // The first matching header decides, unlike countsOf, where a later header of the same
            // type replaces an earlier one.
            return h[i].possibleElements;
        }
        CHLDebug_Log(HL_LOG_INFO, "%s: default case pTypeDscrptHdr->elmtType = 0x%x", self, h[i].elementType);
    }
    return numSlots;
}

// The page body is a list of one-byte page codes. The search starts after the header and stops at
// the stated length or the end of the buffer, so `page` must be a full HL_SES_PAGE_SIZE buffer.
bool listsAdditionalStatus(const uint8_t* page)
{
    const auto header = recordAt<SesPageHeader>(page);
    uint32_t length = std::min<uint32_t>(header.pageLength.get(), HL_SES_PAGE_SIZE - sizeof header);
    for (uint32_t i = 0; i < length; ++i)
        if (page[sizeof header + i] == SES_PAGE_ADDITIONAL_STATUS)
            return true;
    return false;
}

uint32_t readPdList(uint32_t ctrlId, std::unique_ptr<uint8_t[]>* list)
{
    // Zeroed, so a count that was never written reads as 0. Callers rely on this: they give up
    // only on HL_ERR_NO_MEMORY and otherwise walk whatever the buffer holds.
    list->reset(new (std::nothrow) uint8_t[HL_PD_LIST_SIZE]());
    if (!*list)
        return HL_ERR_NO_MEMORY;
    return GetPDListIT(ctrlId, list->get(), HL_PD_LIST_SIZE);
}

const char* const kFillFailure =
    "%s: GetEnclosurePages Failed for page code 0x%x.  Encl Dev Id 0x%x, rval 0x%x";
const char* const kExtFailure =
    "%s: Receive Diagnostic for page code 0x%x failed!!! Encl Dev Id 0x%x, rval 0x%x";

}  // namespace

// Source and destination must not overlap. Reversing four bytes in place would set d[0] from s[3]
// and later read s[0], which by then is already overwritten.
void ReverseBytes(const void* source, void* destination, uint32_t length)
{
    const uint8_t* s = static_cast<const uint8_t*>(source);
    uint8_t* d = static_cast<uint8_t*>(destination);
    for (uint32_t i = 0; i < length; ++i)
        d[i] = s[length - 1 - i];
}

// Bytes of the page that are really in the buffer: a page length of 0x20 gives 36, or 16 if the
// buffer has just 16 bytes. A buffer too short for the header is returned as it is, since the
// length cannot be read from it.
uint32_t HlSesPageBytes(const uint8_t* page, uint32_t bufferSize)
{
    if (bufferSize < sizeof(SesPageHeader))
        return bufferSize;
    return std::min<uint32_t>(recordAt<SesPageHeader>(page).pageLength.get() + sizeof(SesPageHeader),
                              bufferSize);
}

// Reads one diagnostic page into `buffer`, which must hold buffLen bytes and is written only on
// success. Needs a device in the cache that is an enclosure itself; a drive's id gives
// HL_ERR_NOT_SUPPORTED.
uint32_t GetEnclosurePages(uint32_t ctrlId, uint16_t enclDevId, uint8_t pageCode, uint32_t buffLen,
                           uint8_t* buffer)
{
    const char* self = "GetEnclosurePages";
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Enter: enclDevId 0x%x pageCode 0x%x  buffLen 0x%x", self, enclDevId,
                 pageCode, buffLen);
    CHLDebug_Log(HL_LOG_INFO, "%s: length size = 0x%x", self, buffLen + HL_SCSI_HEADER);
    // The target given here does not matter, because fireSes writes a new header into the frame
    // for each command.
    ScsiFrame frame(0, buffLen, HL_SES_TIMEOUT);
    if (!frame.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pspt] Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    ItPdInfo* e = deviceOf(ctrlId, enclDevId);
    if (!e) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Device not found", self);
        return HL_ERR_DEVICE_NOT_FOUND;
    }
    if (!HlPdIsEnclosure(*e)) {
        CHLDebug_Log(HL_LOG_ERROR,
                     "%s: Error: Device is not the enclosure device: deviceId:enclDeviceId 0x%x:0x%x", self,
                     e->DeviceId, e->EnclDeviceId);
        return HL_ERR_NOT_SUPPORTED;
    }
    uint16_t target = e->targetId;
    uint32_t status = receive(ctrlId, frame, target, pageCode, buffLen);
    // IsEnclHavingMultipleScdnrySubEncl calls back into this function for the Configuration page,
    // so leaving that page out here is what ends the recursion. It uses a frame of its own; the
    // status and sense tested below still belong to the first request.
    if (pageCode != SES_PAGE_CONFIGURATION && IsEnclHavingMultipleScdnrySubEncl(ctrlId, enclDevId) == 1) {
        CHLDebug_Log(HL_LOG_INFO, "%s: inside multiple secondary subenclosure scenario", self);
        if (needsRetry(frame, self)) {
            // The enclosure asks for its configuration to be read anew.
            HlFreshReads fresh;
            CHLDebug_Log(HL_LOG_INFO, "%s: refiring SCSI cmd page code 0x1 inside OEM enclosure scenario",
                         self);
            // The data of this read is not used; it is overwritten by the next request in the same
            // frame. What counts is that the enclosure sees its Configuration page read before it
            // is asked for the wanted page again. The retry is made once and never loops.
            uint32_t first = receive(ctrlId, frame, target, SES_PAGE_CONFIGURATION, buffLen);
            CHLDebug_Log(HL_LOG_INFO, "%s: rval 1: 0x%x", self, first);
            // A failure within the retry is reported as HL_ERR_INVALID_PARAMETER, whatever the
            // command returned; the real status appears only in the log.
            if (first != HL_SUCCESS)
                return HL_ERR_INVALID_PARAMETER;
            CHLDebug_Log(HL_LOG_INFO, "%s: refiring SCSI cmd inside OEM enclosure scenario", self);
            uint32_t second = receive(ctrlId, frame, target, pageCode, buffLen);
            CHLDebug_Log(HL_LOG_INFO, "%s: rval 2: 0x%x", self, second);
            if (second != HL_SUCCESS)
                return HL_ERR_INVALID_PARAMETER;
            status = HL_SUCCESS;
        }
    }
    // Limited by both sizes, so neither the frame nor the caller's buffer is overrun.
    if (status == HL_SUCCESS)
        std::memcpy(buffer, frame.data(), std::min(frame.dataLength(), buffLen));
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit: enclDevId 0x%x pageCode 0x%x", self, enclDevId, pageCode);
    return status;
}

// Sends a page the caller has built. `page` must hold buffLen bytes and stay unchanged until the
// return, as a retry copies it into the frame a second time.
uint32_t SetEnclosurePages(uint32_t ctrlId, uint16_t enclDevId, uint32_t buffLen, const uint8_t* page)
{
    const char* self = "SetEnclosurePages";
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Enter: enclDevId 0x%x buffLen 0x%x", self, enclDevId, buffLen);
    ScsiFrame frame(0, buffLen, HL_SES_TIMEOUT, HL_DIR_WRITE);
    if (!frame.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pspt] Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    ItPdInfo* e = deviceOf(ctrlId, enclDevId);
    if (!e) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Device not found", self);
        return HL_ERR_DEVICE_NOT_FOUND;
    }
    uint16_t target = e->targetId;
    uint32_t status = send(ctrlId, frame, target, buffLen, page);
    // The sub-enclosure test comes first, so an enclosure with at most one secondary sub-enclosure
    // is never sent the page twice.
    if (IsEnclHavingMultipleScdnrySubEncl(ctrlId, enclDevId) == 1 && needsRetry(frame, self)) {
        HlFreshReads fresh;
        // The configuration is read through a frame of its own; `frame` is kept for the second
        // send, which clears and refills it from `page`.
        ScsiFrame config(0, buffLen, HL_SES_TIMEOUT);
        if (!config.ok())
            return HL_ERR_NO_MEMORY;
        if (receive(ctrlId, config, target, SES_PAGE_CONFIGURATION, buffLen) != HL_SUCCESS)
            return HL_ERR_INVALID_PARAMETER;
        status =
            send(ctrlId, frame, target, buffLen, page) == HL_SUCCESS ? HL_SUCCESS : HL_ERR_INVALID_PARAMETER;
    }
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit enclDevId 0x%x buffLen 0x%x", self, enclDevId, buffLen);
    return status;
}

// An unreadable Configuration page also gives 0, which makes callers treat the enclosure as a
// simple one and not retry.
uint32_t IsEnclHavingMultipleScdnrySubEncl(uint32_t ctrlId, uint16_t enclDevId)
{
    const char* self = "IsEnclHavingMultipleScdnrySubEncl";
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Entry CtrlId: %d, DeviceId: %d", self, ctrlId, enclDevId);
    HeapBuffer page(HL_SES_PAGE_SIZE);
    if (!page.bytes)
        return 0;
    uint32_t status =
        GetEnclosurePages(ctrlId, enclDevId, SES_PAGE_CONFIGURATION, HL_SES_PAGE_SIZE, page.bytes);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: FireEnclConfig failed rval 0x%x", self, status);
        return 0;
    }
    // The configuration page's number of secondary sub-enclosures.
    const uint8_t secondary = recordAt<SesPageHeader>(page.bytes).pageSpecific;
    CHLDebug_Log(HL_LOG_INFO, "%s: subEnclCnt: %d", self, secondary);
    // The primary sub-enclosure is not in this number: one secondary gives 0, two give 1.
    uint32_t several = secondary > 1 ? 1 : 0;
    CHLDebug_Log(HL_LOG_ENTRY, "%s: exit isHavingMultipleSubEncl: %d", self, several);
    return several;
}

// Repacks the Configuration page for the primary sub-enclosure: the page head, its enclosure
// descriptor, its type headers at 64 + vendorSpecificLen, then its type texts. The record is
// cleared first and filled step by step, so after an error it may be partly filled and must not be
// used.
uint32_t FireEnclConfig(uint32_t ctrlId, uint16_t enclDevId, HlEnclConfig* config)
{
    const char* self = "FireEnclConfig";
    std::memset(config, 0, sizeof *config);
    HeapBuffer buffer(HL_SES_PAGE_SIZE);
    if (!buffer.bytes)
        return HL_ERR_NO_MEMORY;
    uint32_t status =
        GetEnclosurePages(ctrlId, enclDevId, SES_PAGE_CONFIGURATION, HL_SES_PAGE_SIZE, buffer.bytes);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR,
                     "%s: Receive Diagnostic for page code 0x%x failed!!! Encl Dev Id 0x%x, rval 0x%x", self,
                     SES_PAGE_CONFIGURATION, enclDevId, status);
        return status;
    }
    const uint8_t* page = buffer.bytes;
    uint32_t end = HlSesPageBytes(page, HL_SES_PAGE_SIZE);
    std::memcpy(config->pageHead, page, sizeof config->pageHead);
    const auto header = recordAt<SesPageHeader>(page);
    // The length as its bytes stand, not as the big-endian number.
    uint16_t storedLength;
    // Copying the bytes keeps their order on the page. On a little-endian host the length bytes 01
    // 20 become 0x2001, and the field gets 0x2001 + 19 = 0x2014.
    std::memcpy(&storedLength, header.pageLength.bytes, sizeof storedLength);
    config->pageLengthPlus19 = uint32_t{storedLength} + 19;
    uint8_t* record = reinterpret_cast<uint8_t*>(config);
    // The descriptors follow the 4-byte page header and the 4-byte generation code.
    uint32_t at = 8;
    uint32_t headerSum = 0;
    uint32_t primaryHeaders = 0;
    // The header counts the secondary sub-enclosures; one more stands for the primary, whose
    // descriptor comes first.
    uint32_t descriptors = uint32_t{header.pageSpecific} + 1;
    for (uint32_t d = 0; d < descriptors; ++d) {
        // The order of the two tests matters: the second reads the descriptor's length byte, which
        // is on the page only if the first found room for the header.
        if (at + sizeof(SesEnclosureDescriptorHeader) > end || at + descriptorBytes(page + at) > end) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: enclosure descriptor %u runs past the page", self, d);
            return HL_ERR_INVALID_PARAMETER;
        }
        const uint8_t* descriptor = page + at;
        // Without this minimum the subtraction for vendorSpecificLen could go below zero and wrap.
        if (lengthOf(descriptor) < SES_MIN_DESCRIPTOR_LENGTH) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: enclosure descriptor length 0x%x is too short", self,
                         lengthOf(descriptor));
            return HL_ERR_INVALID_PARAMETER;
        }
        if (d == 0) {
            std::memcpy(record + offsetof(HlEnclConfig, body), descriptor, descriptorBytes(descriptor));
            // The vendor part is what exceeds the 36 fixed bytes: a descriptor length of 40 leaves
            // 4.
            config->vendorSpecificLen = lengthOf(descriptor) - SES_MIN_DESCRIPTOR_LENGTH;
            primaryHeaders = headerCountOf(descriptor);
            config->typeHeaderBytes = 4 * primaryHeaders;
            CHLDebug_Log(HL_LOG_INFO, "vendorSpecificLen %d, dsrptLen %d elmtTypeCnt %d pAddrEnclDescr %p",
                         config->vendorSpecificLen, lengthOf(descriptor), primaryHeaders,
                         static_cast<const void*>(descriptor));
        }
        // Summed over the primary and secondary sub-enclosures, because the page puts their type
        // headers one after another ahead of the first text.
        headerSum += headerCountOf(descriptor);
        at += descriptorBytes(descriptor);
    }
    if (headerSum) {
        // Headers behind the copied descriptor: 24 + length byte + 4.
        uint32_t headersAt = 64 + config->vendorSpecificLen;
        uint32_t headerBytes = config->typeHeaderBytes;
        // Both ends are checked: the source against the page and the destination against the
        // record. Up to here `at` has moved past the last descriptor to the first type header.
        if (at + headerBytes > end || headersAt + headerBytes > ENCL_CONFIG_SIZE) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: type descriptor headers run past the page", self);
            return HL_ERR_INVALID_PARAMETER;
        }
        std::memcpy(record + headersAt, page + at, headerBytes);
        // Byte 3 of a type header is the length of its text, so this sum is the text size of the
        // primary headers alone.
        uint32_t texts = 0;
        for (uint32_t i = 0; i < primaryHeaders; ++i)
            texts += page[at + 4 * i + 3];
        // Texts start behind the headers of the secondary sub-enclosures too. With 3 primary and 2
        // secondary headers, 12 header bytes are copied but the texts begin 20 bytes after `at`.
        uint32_t textsAt = at + 4 * headerSum;
        uint32_t room = ENCL_CONFIG_SIZE - (headersAt + headerBytes);
        uint32_t available = textsAt < end ? end - textsAt : 0;
        uint32_t copied = std::min({texts, room, available});
        // Stores the full length the headers announce, while the copy may be cut by the record's
        // room or the page's end. The field can therefore be larger than the text held.
        config->typeTextBytes = texts;
        if (headerBytes && copied)
            std::memcpy(record + headersAt + headerBytes, page + textsAt, copied);
    }
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "pEnclExtConfig", page, end);
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "pEnclConfig", config, sizeof *config);
    return HL_SUCCESS;
}

// Finds the headers where FireEnclConfig put them: a descriptor length of 40 means a vendor part
// of 4 and headers at 68. The count is cut to what fits in the record, and the pointer is valid as
// long as `config` is. With a count of 0 it must not be read.
const SesTypeHeader* HlTypeHeaders(const HlEnclConfig* config, uint32_t* count)
{
    uint32_t at = 64 + config->vendorSpecificLen;
    uint32_t n = config->typeHeaderBytes / 4;
    if (at > ENCL_CONFIG_SIZE)
        n = 0;
    else
        n = std::min<uint32_t>(n, (ENCL_CONFIG_SIZE - at) / 4);
    *count = n;
    return reinterpret_cast<const SesTypeHeader*>(reinterpret_cast<const uint8_t*>(config) + at);
}

// Byte offset of an element within the status page, or 0 if there is none; a real offset is at
// least 12, so 0 cannot be mistaken for one. `index` is not compared with the type's element
// count, so callers must keep it below that.
uint16_t SESEnclGetElemOffset(const HlEnclConfig* config, uint8_t elementType, uint32_t index)
{
    const char* self = "SESEnclGetElemOffset";
    if (config->pageHead[0] != SES_PAGE_CONFIGURATION) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Unknown page code 0x%x", self, config->pageHead[0]);
        return 0;
    }
    uint32_t n = 0;
    const SesTypeHeader* h = HlTypeHeaders(config, &n);
    uint32_t sum = 0;
    for (uint32_t k = 0; k < n; ++k) {
        if (h[k].elementType == elementType) {
            // In 4-byte units: 2 for the page head, one overall element for each of the k earlier
            // types and one for this type, then the earlier elements. With 2 power supplies listed
            // before the fans, fan 1 has k = 1 and sum = 2, giving 4 * (1 + 2 + 1 + 3) = 28.
            uint32_t offset = 4 * (index + sum + k + 3);
            if (offset + 4 > HL_SES_PAGE_SIZE)
                return 0;
            CHLDebug_Log(HL_LOG_INFO, "%s: SES element Offset 0x%x", self, offset);
            return static_cast<uint16_t>(offset);
        }
        sum += h[k].possibleElements;
    }
    return 0;
}

// Adds the check SESEnclGetElemOffset cannot make, that the page as read reaches to the end of the
// 4-byte element. Null covers both an unknown type and a page that is too short. The result points
// into `page`.
const uint8_t* HlElementOf(const HlEnclConfig* config, const uint8_t* page, uint32_t pageSize,
                           uint8_t elementType, uint32_t index)
{
    uint16_t offset = SESEnclGetElemOffset(config, elementType, index);
    if (offset == 0 || offset + 4u > HlSesPageBytes(page, std::min(pageSize, HL_SES_PAGE_SIZE)))
        return nullptr;
    return page + offset;
}

// Both outputs are set on every path, to 0 and 0xFFFF when no offset is learnt. `config` may be
// null, in which case it is read when needed. `idList` and `pdList` may be null when only the
// count is wanted. A return of 0 can mean that the device or its enclosure page was not found.
uint16_t GetEnclSlotCount(uint32_t ctrlId, uint16_t enclDevId, const HlEnclConfig* config,
                          uint8_t* offsetKnown, uint16_t* lowestSlot, uint16_t* idList, uint16_t idCapacity,
                          const uint8_t* pdList)
{
    const char* self = "GetEnclSlotCount";
    *offsetKnown = 0;
    *lowestSlot = 0xFFFF;
    PageBuffer page(HL_SAS_ENCLOSURE_PAGE0_SIZE);
    if (!page.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pSasEnclPg0] memory not allocated; returning slotCount as 0x%x",
                     self, 0);
        return 0;
    }
    ItPdInfo* e = deviceOf(ctrlId, enclDevId);
    if (!e) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetPdInfoByDeviceId failed for deviceId 0x%x", self, enclDevId);
        return 0;
    }
    DevSel sel = HlSelector(ctrlId, e->EnclIndex, HL_FORM_ENCLOSURE_HANDLE);
    uint32_t status = GetSASEnclosurePage0(&sel, page.slot());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetSASEnclosurePage0 failed for deviceId 0x%x with rval 0x%x", self,
                     enclDevId, status);
        return 0;
    }
    const MpiSasEnclosurePage0* p = page.as<MpiSasEnclosurePage0>();
    uint16_t flags;
    uint16_t numSlots;
    std::memcpy(&flags, &p->flags, sizeof flags);
    std::memcpy(&numSlots, &p->numSlots, sizeof numSlots);
    CHLDebug_Log(HL_LOG_INFO, "%s: pSasEnclPg0->Flags is 0x%x, slotCount is 0x%x\n", self, flags, numSlots);
    uint16_t count = numSlots;
    // The low four bits choose the source of the count. Values 0, 2, 3 and 5 keep the controller's
    // own number; 1 prefers page 0x0A if the enclosure lists it; the rest use the Configuration
    // page.
    switch (flags & 0x0F) {
    case 0:
    case 2:
    case 3:
    case 5:
        break;
    case 1: {
        HeapBuffer supported(HL_SES_PAGE_SIZE);
        // Failing to get the list of supported pages is not an error here: the controller's number
        // already in `count` stands.
        if (!supported.bytes)
            break;
        status = GetEnclosurePages(ctrlId, enclDevId, SES_PAGE_SUPPORTED, HL_SES_PAGE_SIZE, supported.bytes);
        if (status != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Supported diagnostic pages failed with rval 0x%x", self, status);
            break;
        }
        if (listsAdditionalStatus(supported.bytes)) {
            CHLDebug_Log(HL_LOG_INFO, "%s: Supported diagnostic pages lists page 0xA", self);
            count = slotsFromAdditionalStatus(ctrlId, enclDevId, numSlots, offsetKnown, lowestSlot, idList,
                                              idCapacity, pdList);
        } else {
            count = slotsFromConfiguration(ctrlId, enclDevId, config, numSlots);
        }
        break;
    }
    default:
        count = slotsFromConfiguration(ctrlId, enclDevId, config, numSlots);
        break;
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: validSlotCount is 0x%x", self, count);
    if (*offsetKnown)
        CHLDebug_Log(HL_LOG_INFO, "%s: slot offset is %d\n", self, *lowestSlot);
    return count;
}

// Fills a fixed-size ZR_ENCL_LIST, so `buffer` must have room for the whole structure; GetEnclList
// checks this. If the status page of an enclosure cannot be read, the loop stops and the error is
// returned, but the list so far is still copied out.
uint32_t GetEnclListFunc(uint32_t ctrlId, void* buffer)
{
    const char* self = "GetEnclListFunc";
    if (!buffer) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: No Enclosure List provided", self);
        return HL_ERR_NULL_POINTER;
    }
    if (!GetCtrl(ctrlId)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Invalid ctrlID: 0x%x", self, ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    auto list = std::make_unique<ZR_ENCL_LIST>();
    std::unique_ptr<uint8_t[]> pdList;
    uint32_t status = readPdList(ctrlId, &pdList);
    // Other errors pass here and status is reset below; the walk then depends on the count found
    // in the list.
    if (status == HL_ERR_NO_MEMORY) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pPdList] Memory alloc failed", self);
        return status;
    }
    uint32_t pdCount = 0;
    const ZR_PD_ADDRESS* pds = pdEntries(pdList.get(), &pdCount);
    CHLDebug_Log(HL_LOG_INFO, "%s: pPdList->count: %d", self, pdCount);
    auto config = std::make_unique<HlEnclConfig>();
    status = HL_SUCCESS;
    for (uint32_t i = 0; i < pdCount && status == HL_SUCCESS; ++i) {
        ZR_PD_ADDRESS a = pdAt(pds, i);
        if (!isEnclosure(a))
            continue;
        if (list->count >= ZR_MAX_ENCLOSURES) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: more than %u enclosures; 0x%x is left out", self,
                         ZR_MAX_ENCLOSURES, a.deviceId);
            break;
        }
        ItPdInfo* e = deviceOf(ctrlId, a.deviceId);
        if (!e)
            continue;
        // Points at the first entry not yet counted. The count moves on only once the entry is
        // complete, so one whose status page failed stays outside it.
        ZR_ENCL_ENTRY& out = list->entries[list->count];
        out.deviceId = a.deviceId;
        out.connectorIndex = ZR_CONNECTOR_NONE;
        out.enclosureType = enclosureTypeOf(ctrlId, *e, a.scsiDevType, self);
        out.position = enclosureLevelOf(ctrlId, *e, self);
        if (e->enclosurePositionKind != kKindOwnSesProcessor)
            out.connectorIndex =
                connectorIndexOf(ctrlId, *e, "%s: pEnclList->encl[pEnclList->count].enclConnectorIndex 0x%x");
        // Without a configuration the enclosure is still listed, with zero element and slot
        // counts.
        if (FireEnclConfig(ctrlId, a.deviceId, config.get()) == HL_SUCCESS) {
            // The record holds just the primary sub-enclosure's type headers, so with several
            // secondaries the element counts are left at 0 rather than given for a part.
            if (!IsEnclHavingMultipleScdnrySubEncl(ctrlId, a.deviceId)) {
                ElementCounts c = countsOf(config.get(), nullptr, self);
                out.powerSupplyCount = c.ps;
                out.fanCount = c.fan;
                out.temperatureSensorCount = c.temp;
                out.alarmCount = c.alarm;
                out.simCount = c.sim;
            }
            uint8_t known = 0;
            uint16_t lowest = 0xFFFF;
            uint16_t slots =
                GetEnclSlotCount(ctrlId, a.deviceId, config.get(), &known, &lowest, nullptr, 0, nullptr);
            out.slotCount = static_cast<uint8_t>(slots);
            if (known)
                out.reserved14 = static_cast<uint8_t>(lowest);
            // Drive ids by position; 0xFFFF marks a position without a drive.
            uint16_t ids[64];
            std::fill(std::begin(ids), std::end(ids), 0xFFFF);
            for (uint32_t j = 0; j < pdCount; ++j) {
                ZR_PD_ADDRESS d = pdAt(pds, j);
                if (isEnclosure(d) || d.enclDeviceId != a.deviceId)
                    continue;
                // With a lowest slot of 4, the drive in slot 6 goes to position 2; with no known
                // offset the slot number is the position.
                int position = int{d.slotNumber} - (known ? int{lowest} : 0);
                // The bound of 64 protects `ids`, while the slot count keeps out drives beyond the
                // reported slots. Drives outside either are logged and not counted.
                if (position >= 0 && position < 64 && position < int{out.slotCount}) {
                    ids[position] = d.deviceId;
                    ++out.driveCount;
                } else {
                    CHLDebug_Log(HL_LOG_WARNING, "%s: Enclosure slot count is outside the pdIn[0-0x%x] range",
                                 self, out.slotCount);
                }
            }
            std::memcpy(out.reserved16, ids, sizeof ids);
        }
        status = unrecoverableOf(ctrlId, a.deviceId, &out.fault, kFillFailure, self);
        if (status == HL_SUCCESS)
            ++list->count;
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: pEnclList->count 0x%x", self, list->count);
    std::memcpy(buffer, list.get(), sizeof *list);
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit rval 0x%x", self, status);
    return status;
}

// Builds entries of varying length. A first pass finds the slot counts and the total size, a
// second fills the entries. Errors return before anything is copied to the caller's data.
uint32_t GetEnclListFuncExt(uint32_t ctrlId, LibCommand* plcp)
{
    const char* self = "GetEnclListFuncExt";
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Entry ctrlId 0x%x", self, ctrlId);
    if (!GetCtrl(ctrlId)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: pCtrl is NULL, ctrlId 0x%x", self, ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    std::unique_ptr<uint8_t[]> pdList;
    uint32_t status = readPdList(ctrlId, &pdList);
    if (status == HL_ERR_NO_MEMORY)
        return status;
    uint32_t pdCount = 0;
    const ZR_PD_ADDRESS* pds = pdEntries(pdList.get(), &pdCount);
    uint32_t size = 0;
    uint32_t enclosures = 0;
    for (uint32_t i = 0; i < pdCount; ++i) {
        ZR_PD_ADDRESS a = pdAt(pds, i);
        ItPdInfo* e = isEnclosure(a) ? deviceOf(ctrlId, a.deviceId) : nullptr;
        if (!e)
            continue;
        uint8_t known = 0;
        uint16_t lowest = 0;
        uint16_t slots = GetEnclSlotCount(ctrlId, a.deviceId, nullptr, &known, &lowest, nullptr, 0, nullptr);
        CHLDebug_Log(HL_LOG_INFO, "%s: [slotCount] = %d", self, slots);
        // One enclosure without a slot count fails the whole call, since its entry could not be
        // sized.
        if (slots == 0) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Failed to get the slotCount value for Enclosure", self);
            return HL_ERR_NO_SLOT_COUNT;
        }
        // Remembered in the device cache; the second pass sizes its entries by this value and must
        // not count anew.
        e->slotCount = slots;
        // Enclosures with 24 and 12 slots need 78 + 54 = 132 bytes, to which the list head is
        // added later.
        size += 2 * slots + kExtEntryHead;
        ++enclosures;
        CHLDebug_Log(HL_LOG_INFO, "%s: enclSize 0x%x", self, size);
    }
    // The empty answer is zeros behind a leading total of 40, so the count reads as 0. It is cut
    // to the caller's size if that is smaller.
    if (enclosures == 0) {
        CHLDebug_Log(HL_LOG_INFO, "%s: enclCount 0x%x", self, enclosures);
        uint8_t empty[kEnclListExtEmpty] = {};
        uint32_t total = kEnclListExtEmpty;
        std::memcpy(empty, &total, sizeof total);
        std::memcpy(plcp->data, empty, std::min(plcp->dataSize, kEnclListExtEmpty));
        return HL_SUCCESS;
    }
    uint32_t total = size + sizeof(ZR_EXT_ENCL_LIST_HEAD);
    CHLDebug_Log(HL_LOG_INFO, "%s: extEnclListSize 0x%x totalSize 0x%x", self, size, total);
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[total]());
    if (!out)
        return HL_ERR_NO_MEMORY;
    auto config = std::make_unique<HlEnclConfig>();
    uint32_t at = sizeof(ZR_EXT_ENCL_LIST_HEAD);
    uint32_t count = 0;
    for (uint32_t i = 0; i < pdCount; ++i) {
        ZR_PD_ADDRESS a = pdAt(pds, i);
        ItPdInfo* e = isEnclosure(a) ? deviceOf(ctrlId, a.deviceId) : nullptr;
        if (!e)
            continue;
        uint16_t recorded = e->slotCount;
        // Room was made for the recorded slots; an entry never takes more.
        uint32_t entrySize = 2u * recorded + kExtEntryHead;
        // The recorded count lives in the shared cache rather than in this function, so the room
        // is checked again before an entry is written into the buffer sized by the first pass.
        if (at + entrySize > total)
            break;
        ZR_EXT_ENCL_ENTRY entry{};
        entry.deviceId = a.deviceId;
        entry.connectorIndex = ZR_CONNECTOR_NONE;
        entry.enclosureType = enclosureTypeOf(ctrlId, *e, a.scsiDevType, self);
        entry.position = e->enclosurePosition;
        entry.subType = e->enclosurePositionKind;
        if (e->enclosurePositionKind != kKindOwnSesProcessor)
            entry.connectorIndex =
                connectorIndexOf(ctrlId, *e, "%s: pBeginEnclInfoExt->enclConnectorIndex 0x%x");
        uint8_t* slots = out.get() + at + kExtEntryHead;
        // At least one element, so that data() is a usable pointer even for a count of 0; the
        // capacity handed on below is still the recorded count.
        std::vector<uint16_t> ids(std::max<uint16_t>(recorded, 1), 0xFFFF);
        bool built = FireEnclConfig(ctrlId, a.deviceId, config.get()) == HL_SUCCESS;
        entry.slotCount = recorded;
        if (built) {
            if (!IsEnclHavingMultipleScdnrySubEncl(ctrlId, a.deviceId)) {
                ElementCounts c =
                    countsOf(config.get(), "%s: default case [pTypeDscrptHdr->elmtType] 0x%x", self);
                entry.powerSupplyCount = c.ps;
                entry.fanCount = c.fan;
                entry.temperatureSensorCount = c.temp;
                entry.alarmCount = c.alarm;
                entry.simCount = c.sim;
            }
            uint8_t known = 0;
            uint16_t lowest = 0xFFFF;
            uint16_t found = GetEnclSlotCount(ctrlId, a.deviceId, config.get(), &known, &lowest, ids.data(),
                                              recorded, pdList.get());
            // The enclosure may report more slots now than in the first pass, but the entry has
            // room for the recorded number only.
            entry.slotCount = std::min(found, recorded);
            CHLDebug_Log(HL_LOG_INFO, "%s: [pBeginEnclInfoExt->slotCount] = %d", self, entry.slotCount);
            CHLDebug_Log(
                HL_LOG_INFO,
                "%s: [pBeginEnclInfoExt->psCount] 0x%x fanCount 0x%x tempSensorCount 0x%x alarmCount 0x%x "
                "SIMCount 0x%x",
                self, entry.powerSupplyCount, entry.fanCount, entry.temperatureSensorCount, entry.alarmCount,
                entry.simCount);
            uint16_t leastSlot = 0;
            if (known) {
                leastSlot = lowest;
                CHLDebug_Log(HL_LOG_INFO, "%s: leastSlotOffset = %d", self, lowest);
            }
            entry.leastSlot = leastSlot;
            std::vector<uint16_t> placed(entry.slotCount, 0xFFFF);
            // With a known offset the drives come from the ids GetEnclSlotCount collected;
            // otherwise they are placed by the slot number in the drive list, and those beyond the
            // slot count are logged and left out.
            if (known) {
                for (uint16_t k = 0; k < entry.slotCount; ++k)
                    if (ids[k] != 0xFFFF) {
                        CHLDebug_Log(HL_LOG_INFO, "%s: index = 0x%x, pdId = 0x%x matches with PD list", self,
                                     k, ids[k]);
                        placed[k] = ids[k];
                        ++entry.driveCount;
                    }
            } else {
                for (uint32_t j = 0; j < pdCount; ++j) {
                    ZR_PD_ADDRESS d = pdAt(pds, j);
                    if (isEnclosure(d) || d.enclDeviceId != a.deviceId)
                        continue;
                    if (d.slotNumber < entry.slotCount) {
                        placed[d.slotNumber] = d.deviceId;
                        ++entry.driveCount;
                    } else {
                        CHLDebug_Log(HL_LOG_WARNING,
                                     "%s: pd id - 0x%x slot number %d is outside the pdIn[0-0x%x] range",
                                     self, d.deviceId, d.slotNumber, entry.slotCount);
                    }
                }
            }
            // Writes an id for each recorded slot even if fewer were found now, so the id area
            // always matches the entry's length; the surplus gets 0xFFFF.
            for (uint16_t k = 0; k < recorded; ++k) {
                uint16_t v = k < placed.size() ? placed[k] : 0xFFFF;
                std::memcpy(slots + 2 * k, &v, sizeof v);
            }
        } else {
            // Its size and zero counts, so the walk still advances.
            for (uint16_t k = 0; k < recorded; ++k) {
                uint16_t v = 0xFFFF;
                std::memcpy(slots + 2 * k, &v, sizeof v);
            }
        }
        // Readers step from entry to entry by this length, so it follows the recorded slots and
        // not the possibly smaller slotCount.
        entry.length = entrySize;
        status = unrecoverableOf(ctrlId, a.deviceId, &entry.fault, kExtFailure, self);
        if (status != HL_SUCCESS)
            return status;
        std::memcpy(out.get() + at, &entry, sizeof entry);
        at += entrySize;
        ++count;
    }
    // The head holds the full size even when the copy below is cut short, so a caller with a small
    // buffer learns how much to provide.
    ZR_EXT_ENCL_LIST_HEAD head{total, count};
    std::memcpy(out.get(), &head, sizeof head);
    uint32_t copied = std::min(total, plcp->dataSize);
    std::memcpy(plcp->data, out.get(), copied);
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "GetEnclList Buffer", plcp->data, copied);
    CHLDebug_Log(HL_LOG_INFO, "%s: pEnclList->count 0x%x enclCountTmp 0x%x", self, count, enclosures);
    return HL_SUCCESS;
}

// Kind 1 asks for the extended list, any other value for the fixed one. The extended form accepts
// a buffer smaller than the answer because it cuts the copy; the fixed form needs room for the
// whole ZR_ENCL_LIST. Size is checked before the data pointer, which decides the error when both
// are bad.
uint32_t GetEnclList(LibCommand* plcp)
{
    if (recordAt<LibParameterFields>(plcp->cmdFields).kind == 1) {
        if (plcp->dataSize < kEnclListExtEmpty)
            return HL_ERR_INCORRECT_DATA_SIZE;
        if (!plcp->data)
            return HL_ERR_NULL_POINTER;
        return GetEnclListFuncExt(plcp->ctrlId, plcp);
    }
    if (plcp->dataSize < sizeof(ZR_ENCL_LIST))
        return HL_ERR_INCORRECT_DATA_SIZE;
    if (!plcp->data)
        return HL_ERR_NULL_POINTER;
    return GetEnclListFunc(plcp->ctrlId, plcp->data);
}

uint32_t GetEnclConfig(LibCommand* plcp)
{
    const char* self = "GetEnclConfig";
    if (!plcp || !plcp->data) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [plcp] OR [pData] is NULL", self);
        return HL_ERR_NULL_POINTER;
    }
    if (plcp->dataSize < HL_ENCL_CONFIG_HDR_LEN) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: dataSize (0x%x) < HL_ENCL_CONFIG_HDR_LEN (0x%lx) ", self,
                     plcp->dataSize, static_cast<unsigned long>(HL_ENCL_CONFIG_HDR_LEN));
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    // The enclosure's device id is the first two bytes of the command fields.
    uint16_t enclDevId;
    std::memcpy(&enclDevId, plcp->cmdFields, sizeof enclDevId);
    auto config = std::make_unique<HlEnclConfig>();
    uint32_t status = FireEnclConfig(plcp->ctrlId, enclDevId, config.get());
    if (status != HL_SUCCESS)
        return status;
    // The caller gets either the whole record or its head, nothing in between: a size one byte
    // short of ENCL_CONFIG_SIZE still yields HL_ENCL_CONFIG_HDR_LEN bytes.
    uint32_t n = plcp->dataSize >= ENCL_CONFIG_SIZE ? ENCL_CONFIG_SIZE : HL_ENCL_CONFIG_HDR_LEN;
    std::memcpy(plcp->data, config.get(), n);
    return HL_SUCCESS;
}
