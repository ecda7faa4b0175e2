/*
 * Reads a controller's records through firmware commands, holds them in members and writes changed
 * ones back. Field access goes through recordFor, which obtains the record behind a field;
 * queryField decodes a value from it, and setField alters the held bytes and marks the record
 * dirty. A change reaches the controller only in the matching end call, which sends a marked
 * record and clears the mark. The plain and the extended property record share one sequence
 * number, so a write of either has to carry the other's copy along.
 */
#include "mfi/AdapterDataMfi.h"

#include <cstring>
#include <vector>

#include "base/DebugLog.h"
#include "mfi/DcmdRequest.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrBiosData.h"
#include "records/mfi/ZrCfgAllowedOps.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrCtrlTime.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrImageComponents.h"
#include "records/mfi/ZrMfcData.h"
#include "records/mfi/ZrSasMux.h"
#include "transport/Controller.h"

namespace {

// More image components than any controller carries: a count above it is a
// garbled answer, not a buffer to allocate.
constexpr uint32_t kMaxImageComponents = 64;

// Sends a held record whose flag is set, after clearing the flag, so that a
// failed SET is not sent again by a later end call.
template <typename Record>
int commitRecord(Controller* controller, const char* name, uint8_t& dirty, Record* record, uint32_t opcode,
                 const DcmdMailbox& mailbox)
{
    debugLog(3, "Entering AdapterDataMfi::%s", name);
    // An end call with nothing changed counts as success and sends no command.
    if (!dirty)
        return 0;
    dirty = 0;
    if (!record)
        return -1;
    debugLog(3, "Exiting AdapterDataMfi::%s", name);
    return sendDcmd(controller, opcode, mailbox, record, sizeof(Record), sizeof(Record));
}

// The firmware's answer to a property record whose sequence number another
// write has moved on since it was read.
constexpr int kStaleSequence = 0x04;
// Writes of a property record that another writer keeps overtaking.
constexpr int kPropertyCommitTries = 4;

// Sends a held property record whose flag is set. A record read before
// another writer's change would undo that change: the firmware refuses it
// as stale, and the record is read again with this run's changes (the bytes
// that differ from what was read) put on it, and sent again. asRead follows
// what the controller holds; both sequence numbers move on with a taken
// write, as the firmware's does.
template <typename Record>
int commitProperties(Controller* controller, const char* name, uint8_t& dirty, Record* record,
                     std::unique_ptr<Record>& asRead, const DcmdMailbox& mailbox)
{
    debugLog(3, "Entering AdapterDataMfi::%s", name);
    if (!dirty)
        return 0;
    dirty = 0;
    if (!record)
        return -1;
    int rc = -1;
    // Only a stale answer leads to another round, and only if the bytes as first read are at hand
    // to find this run's changes. Any other answer, success included, ends the loop, so the record
    // is sent at most four times.
    for (int attempt = 0; attempt < kPropertyCommitTries; ++attempt) {
        rc = sendDcmd(controller, ZR_DCMD_CTRL_SET_PROPERTIES, mailbox, record, sizeof(Record),
                      sizeof(Record));
        if (rc != kStaleSequence || !asRead)
            break;
        Record fresh{};
        // If the new read fails, rc still holds the stale answer and the caller gets that; the
        // held record is left as it was.
        if (sendDcmd(controller, ZR_DCMD_CTRL_GET_PROPERTIES, mailbox, &fresh, sizeof fresh, sizeof fresh) !=
            0)
            break;
        // Starts from the controller's present state and lays this run's changes over it. If byte
        // 10 was changed here and byte 20 by the other writer, the result has both changes; a byte
        // changed on both sides takes this run's value. Afterwards asRead becomes the fresh
        // record, not the merged one, so that the changes still show up as differences in the next
        // round.
        Record merged = fresh;
        auto* mine = reinterpret_cast<const uint8_t*>(record);
        auto* before = reinterpret_cast<const uint8_t*>(asRead.get());
        auto* out = reinterpret_cast<uint8_t*>(&merged);
        // Starts behind the two-byte sequence number: the fresh number has to survive, or the next
        // write would be refused as stale again.
        for (size_t i = sizeof(uint16_t); i < sizeof(Record); ++i)
            if (mine[i] != before[i])
                out[i] = mine[i];
        *asRead = fresh;
        *record = merged;
    }
    if (rc == 0) {
        // After a taken write with number 7 the held record moves on to 8, ready for another write
        // without a new read; 65535 wraps to 0. The number is copied as bytes from the start of
        // the record, which serves both record forms.
        uint16_t seqNum = 0;
        std::memcpy(&seqNum, record, sizeof seqNum);
        seqNum = static_cast<uint16_t>(seqNum + 1);
        std::memcpy(record, &seqNum, sizeof seqNum);
        if (asRead)
            *asRead = *record;
    }
    debugLog(3, "Exiting AdapterDataMfi::%s", name);
    return rc;
}

}  // namespace

AdapterDataMfi::AdapterDataMfi(Controller* controller, RaidElementId* id) : AdapterDataUnbuilt(controller, id)
{
}

// Defined here, where the record types are complete, because deleting through a unique_ptr needs
// the full type.
AdapterDataMfi::~AdapterDataMfi() = default;

// The count in the header is trusted only as far as the buffer reaches: a header claiming 10
// entries over room for 3 gives 3. A buffer too short for a header gives 0.
uint32_t AdapterDataMfi::ImageList::count() const
{
    if (bytes.size() < kZrImageListHeaderSize)
        return 0;
    uint32_t n = 0;
    std::memcpy(&n, bytes.data() + offsetof(ZR_IMAGE_COMPONENT_LIST, count), sizeof n);
    uint64_t room = (bytes.size() - kZrImageListHeaderSize) / sizeof(ZR_IMAGE_COMPONENT);
    return n < room ? n : static_cast<uint32_t>(room);
}

// The index must be below count(), as it is not checked here. The reference lasts only until the
// list's bytes are cleared or refilled.
const ZR_IMAGE_COMPONENT& AdapterDataMfi::ImageList::entry(uint32_t index) const
{
    return *reinterpret_cast<const ZR_IMAGE_COMPONENT*>(bytes.data() + kZrImageListHeaderSize +
                                                        sizeof(ZR_IMAGE_COMPONENT) * index);
}

int AdapterDataMfi::getCtlrInfo()
{
    if (!ctrlInfo && controller) {
        // The bytes the controller object hands over are used only if their length is exactly that
        // of the record; otherwise ctrlInfo stays empty for the fetch below.
        std::vector<uint8_t> kept = controller->takeCtrlInfo();
        if (kept.size() == sizeof(ZR_CTRL_INFO)) {
            ctrlInfo = std::make_unique<ZR_CTRL_INFO>();
            std::memcpy(ctrlInfo.get(), kept.data(), kept.size());
        }
    }
    return fetchRecord(controller, "getCtlrInfo", ctrlInfo, ZR_DCMD_CTRL_GET_INFO);
}

int AdapterDataMfi::getBIOSData()
{
    return fetchRecord(controller, "getBIOSData", biosData, ZR_DCMD_CTRL_BIOS_DATA_GET);
}

int AdapterDataMfi::getMFCdata()
{
    return fetchRecord(controller, "getMFCdata", mfcData, ZR_DCMD_CTRL_MFC_DATA_GET);
}

int AdapterDataMfi::getBatteryInfo()
{
    return fetchRecord(controller, "getBatteryInfo", bbuStatus, ZR_DCMD_BBU_GET_STATUS);
}

int AdapterDataMfi::getBatteryCapacityInfo()
{
    return fetchRecord(controller, "getBatteryCapacityInfo", bbuCapacityInfo, ZR_DCMD_BBU_GET_CAPACITY_INFO);
}

int AdapterDataMfi::getBatteryDesignInfo()
{
    return fetchRecord(controller, "getBatteryDesignInfo", bbuDesignInfo, ZR_DCMD_BBU_GET_DESIGN_INFO);
}

int AdapterDataMfi::getBBUProperties()
{
    return fetchRecord(controller, "getBBUProperties", bbuProperties, ZR_DCMD_BBU_GET_PROPERTIES);
}

int AdapterDataMfi::getZrCtlrProp()
{
    debugLog(3, "Entering AdapterDataMfi::getZrCtlrProp");
    // Once the plain record is held, no command is sent, and the extended form is not asked for
    // again either. After a failed plain read the next call tries both.
    if (ctlrProp)
        return 0;
    auto record = std::make_unique<ZR_CTLR_PROP>();
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_GET_PROPERTIES, DcmdMailbox::zero(), record.get(),
                      sizeof *record, sizeof *record);
    if (rc == 0) {
        // The untouched copy that commitProperties later compares with to find which bytes this
        // run changed.
        ctlrPropRead = std::make_unique<ZR_CTLR_PROP>(*record);
        ctlrProp = std::move(record);
    } else
        debugLog(2, "Entering AdapterDataMfi::getZrCtlrProp - Get controller property failed");
    // The extended form is asked for whether or not the first read worked;
    // its failure only loses the extended record.
    if (getCtlrInfo() == 0 && testFlag(*ctrlInfo, zr_ctrl_info::ctlrPropExt)) {
        ctlrPropExt = std::make_unique<ZR_CTLR_PROP_EXT>();
        int extRc =
            sendDcmd(controller, ZR_DCMD_CTRL_GET_PROPERTIES, DcmdMailbox::byte0(ZR_CTLR_PROP_EXT_FORM),
                     ctlrPropExt.get(), sizeof(ZR_CTLR_PROP_EXT), sizeof(ZR_CTLR_PROP_EXT));
        // This code does not reach the caller, whose result is that of the plain read alone.
        // Dropping the record makes recordFor report -1 for the extended fields.
        if (extRc != 0) {
            debugLog(2, "Entering AdapterDataMfi::getZrCtlrProp - Get controller property failed");
            ctlrPropExt.reset();
        } else {
            ctlrPropExtRead = std::make_unique<ZR_CTLR_PROP_EXT>(*ctlrPropExt);
        }
    }
    debugLog(3, "Exiting AdapterDataMfi::getZrCtlrProp retCode = %d", rc);
    return rc;
}

int AdapterDataMfi::getConfigAllowedOps()
{
    // Asked for anew on each call, with the bytes of the earlier answer cleared first.
    std::memset(configAllowedOps, 0, sizeof configAllowedOps);
    static_assert(sizeof configAllowedOps == sizeof(ZR_CONFIG_ALLOWED_OPS));
    int rc = sendDcmd(controller, ZR_DCMD_CFG_ALLOWED_OPS_GET, DcmdMailbox::zero(), configAllowedOps,
                      sizeof configAllowedOps, sizeof configAllowedOps);
    debugLog(3, "Exiting AdapterDataMfi::getConfigAllowedOps  retCode = %d", rc);
    return rc;
}

// Reads a list in two steps: a fixed-size first read gives the count, then a buffer of the
// matching size takes the whole list. firstCount is written once the count is accepted, so it can
// be set even though the second read fails. A count of 0 is a success that leaves the list's bytes
// empty.
int AdapterDataMfi::fetchImageList(uint8_t selector, ImageList& list, uint32_t* firstCount,
                                   bool presetFromAnswer)
{
    list.bytes.clear();
    ZR_IMAGE_COMPONENT_LIST first{};
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_IMAGE_COMPONENTS_GET, DcmdMailbox::byte0(selector), &first,
                      sizeof first, sizeof first);
    if (rc != 0)
        return rc;
    uint32_t n = first.count;
    if (n > kMaxImageComponents) {
        debugLog(2, "AdapterDataMfi::getImageComponentList list %u counts %u components", selector, n);
        return -1;
    }
    *firstCount = n;
    if (n == 0)
        return 0;
    auto size = static_cast<uint32_t>(imageListSize(n));
    list.bytes.assign(size, 0);
    // The buffer is passed to the command with its header already filled in. The size field is
    // either the one from the first answer or the entries alone without the header, which for 3
    // components is three times the entry size.
    uint32_t preset = presetFromAnswer ? first.size : static_cast<uint32_t>(sizeof(ZR_IMAGE_COMPONENT) * n);
    std::memcpy(list.bytes.data() + offsetof(ZR_IMAGE_COMPONENT_LIST, size), &preset, sizeof preset);
    std::memcpy(list.bytes.data() + offsetof(ZR_IMAGE_COMPONENT_LIST, count), &n, sizeof n);
    rc = sendDcmd(controller, ZR_DCMD_CTRL_IMAGE_COMPONENTS_GET, DcmdMailbox::byte0(selector),
                  list.bytes.data(), size, size);
    // Without this, count() would report the preset number of entries, all of them zero bytes.
    if (rc != 0)
        list.bytes.clear();
    return rc;
}

int AdapterDataMfi::getImageComponentList()
{
    // Everything is reset before the first command, so a failure part way leaves no list from an
    // earlier call beside the new ones.
    pendingImageCount = 0;
    imageComponents.bytes.clear();
    backupImageComponents.bytes.clear();
    pendingImageComponents.bytes.clear();

    // An empty active or backup list is held as a header alone.
    uint32_t n = 0;
    int rc = fetchImageList(ZR_IMAGE_LIST_ACTIVE, imageComponents, &n, true);
    if (rc != 0)
        return rc;
    // Bytes with a count of 0 tell an empty list apart from one that was not read, whose bytes are
    // empty.
    if (n == 0)
        imageComponents.bytes.assign(kZrImageListHeaderSize, 0);

    rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    // Without this flag the backup list is not asked for, and its bytes stay empty.
    if (testFlag(*ctrlInfo, zr_ctrl_info::backupImageInfo)) {
        n = 0;
        rc = fetchImageList(ZR_IMAGE_LIST_BACKUP, backupImageComponents, &n, false);
        if (rc != 0)
            return rc;
        if (n == 0)
            backupImageComponents.bytes.assign(kZrImageListHeaderSize, 0);
    }

    // Reset because fetchImageList leaves n alone when the first read fails; the backup list's
    // count would otherwise pass for the pending one. The count is stored before rc is looked at,
    // so it can be 2 while the pending list is empty after a failed second read.
    n = 0;
    rc = fetchImageList(ZR_IMAGE_LIST_PENDING, pendingImageComponents, &n, false);
    pendingImageCount = static_cast<int32_t>(n);
    return rc;
}

// Beginning an update only obtains the record; the dirty mark comes from setField, so a begin and
// end pair without a change writes nothing.
int AdapterDataMfi::beginCtlrPropUpdate() { return getZrCtlrProp(); }

int AdapterDataMfi::beginBIOSDataUpdate() { return getBIOSData(); }

int AdapterDataMfi::endCtlrPropUpdate()
{
    int rc = commitProperties(controller, "endCtlrPropUpdate", ctlrPropDirty, ctlrProp.get(), ctlrPropRead,
                              DcmdMailbox::zero());
    // The extended form holds the same sequence number.
    if (rc == 0 && ctlrProp && ctlrPropExt)
        ctlrPropExt->base.seqNum = ctlrProp->seqNum;
    // The copies follow as well: after a plain write moves the number from 7 to 8, an extended
    // record still at 7 would be refused as stale.
    if (rc == 0 && ctlrProp && ctlrPropExtRead)
        ctlrPropExtRead->base.seqNum = ctlrProp->seqNum;
    return rc;
}

int AdapterDataMfi::endCtlrPropExtUpdate()
{
    int rc = commitProperties(controller, "endCtlrPropExtUpdate", ctlrPropExtDirty, ctlrPropExt.get(),
                              ctlrPropExtRead, DcmdMailbox::byte0(ZR_CTLR_PROP_EXT_FORM));
    // The same in the other direction: the plain record and its copy take over the number that the
    // extended write moved on.
    if (rc == 0 && ctlrPropExt && ctlrProp)
        ctlrProp->seqNum = ctlrPropExt->base.seqNum;
    if (rc == 0 && ctlrPropExt && ctlrPropRead)
        ctlrPropRead->seqNum = ctlrPropExt->base.seqNum;
    return rc;
}

int AdapterDataMfi::endBIOSDataUpdate()
{
    // Computed after the last field change and before commitRecord clears the mark. An unchanged
    // record keeps its checksum.
    if (biosDataDirty && biosData)
        biosData->checksum = biosDataChecksum(*biosData);
    return commitRecord(controller, "endBIOSDataUpdate", biosDataDirty, biosData.get(),
                        ZR_DCMD_CTRL_BIOS_DATA_SET, DcmdMailbox::zero());
}

// Returns the held bytes, which stay owned by this object, or null with a nonzero status; callers
// can therefore test the pointer and return the status.
const uint8_t* AdapterDataMfi::recordFor(MfiRecord record, int* status)
{
    const void* bytes = nullptr;
    switch (record) {
    case MfiRecord::CtrlInfo:
        *status = getCtlrInfo();
        bytes = ctrlInfo.get();
        break;
    case MfiRecord::MfcData:
        *status = getMFCdata();
        bytes = mfcData.get();
        break;
    case MfiRecord::CtlrProp:
        *status = getZrCtlrProp();
        bytes = ctlrProp.get();
        break;
    // One read obtains both property forms, so this differs from the case above only in the record
    // it picks.
    case MfiRecord::CtlrPropExt:
        *status = getZrCtlrProp();
        bytes = ctlrPropExt.get();
        break;
    case MfiRecord::BiosData:
        *status = getBIOSData();
        bytes = biosData.get();
        break;
    case MfiRecord::BbuStatus:
        *status = getBatteryInfo();
        bytes = bbuStatus.get();
        break;
    case MfiRecord::BbuCapacity:
        *status = getBatteryCapacityInfo();
        bytes = bbuCapacityInfo.get();
        break;
    case MfiRecord::BbuDesign:
        *status = getBatteryDesignInfo();
        bytes = bbuDesignInfo.get();
        break;
    case MfiRecord::BbuProperties:
        *status = getBBUProperties();
        bytes = bbuProperties.get();
        break;
    }
    if (*status != 0)
        return nullptr;
    // Reached with a null pointer when the plain read worked but the controller has no extended
    // form, for example; success without a record becomes -1.
    if (!bytes)
        *status = -1;
    return static_cast<const uint8_t*>(bytes);
}

int AdapterDataMfi::queryField(const char* name, MfiRecord record, ZrField field, FieldRule rule,
                               uint64_t* value)
{
    bool logs = rule != FieldRule::Quiet;
    if (logs)
        debugLog(3, "Entering AdapterDataMfi::%s", name);
    int rc = 0;
    const uint8_t* bytes = recordFor(record, &rc);
    if (!bytes)
        return rc;
    // A stored 4 is returned as 1 under NonZero, as 0 under Inverted and as 4 under the other
    // rules. On failure the caller's value is not written.
    uint64_t v = readZrField(bytes, field);
    if (rule == FieldRule::NonZero)
        v = v != 0 ? 1 : 0;
    else if (rule == FieldRule::Inverted)
        v = v == 0 ? 1 : 0;
    *value = v;
    if (logs)
        debugLog(3, "Exiting AdapterDataMfi::%s", name);
    return 0;
}

int AdapterDataMfi::setField(const char* name, MfiRecord record, ZrField field, FieldRule rule,
                             const uint64_t* input)
{
    bool logs = rule != FieldRule::Quiet;
    if (logs)
        debugLog(3, "Entering AdapterDataMfi::%s", name);
    if (!input)
        return -1;
    // Only these three records can be changed; another one is refused before any command is sent.
    uint8_t* dirty = nullptr;
    switch (record) {
    case MfiRecord::CtlrProp:
        dirty = &ctlrPropDirty;
        break;
    case MfiRecord::CtlrPropExt:
        dirty = &ctlrPropExtDirty;
        break;
    case MfiRecord::BiosData:
        dirty = &biosDataDirty;
        break;
    default:
        return -1;
    }
    int rc = 0;
    // The bytes belong to this object's own record, so they may be written; recordFor is const
    // only for the sake of readers.
    auto* bytes = const_cast<uint8_t*>(recordFor(record, &rc));
    if (!bytes)
        return rc;
    // LoadBalance stores the opposite of the input: 1 is written as 0 and 0 as 1. Another input
    // leaves the field as it is.
    if (rule != FieldRule::LoadBalance)
        writeZrField(bytes, field, *input);
    else if (*input == 0 || *input == 1)
        writeZrField(bytes, field, *input == 1 ? 0 : 1);
    *dirty = 1;
    if (logs)
        debugLog(3, "Exiting AdapterDataMfi::%s", name);
    return 0;
}

// Obtains the property record without marking it dirty, so a later end call has nothing to send on
// its account.
int AdapterDataMfi::touchProperties(const char* name)
{
    debugLog(3, "Entering AdapterDataMfi::%s", name);
    int rc = getZrCtlrProp();
    if (rc == 0)
        debugLog(3, "Exiting AdapterDataMfi::%s", name);
    return rc;
}
