/*
 * Reads and changes one virtual drive through records that are fetched on first need and then
 * kept. The getters work on the pointers properties and parameters, which lead either into a
 * fetched ZR_LD_INFO or into records the object made itself. Setters alter the record in memory
 * and mark it dirty, and endUpdate sends the properties to the controller. Most setters do not
 * fetch, so the properties must have been loaded before them. markInConfig changes how reads are
 * cached and how their failures are answered. The spans given to addSpan are owned here and supply
 * the block counts for the size calculations.
 */
#include "mfi/VdDataMfi.h"

#include <cstring>

#include "base/DebugLog.h"
#include "mfi/MfiData.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/RaidManager.h"
#include "model/Span.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrLdInfo.h"
#include "records/mfi/ZrLists.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

// Sends no command; the records are loaded when a getter first needs them.
VdDataMfi::VdDataMfi(Controller* controller, VdIdMfi* id) : VdDataUnbuilt(controller, id), vdId(id) {}

// Builds a drive from given settings instead of from the controller. Fields without an argument
// stay zero, and getters for them answer 0.
VdDataMfi::VdDataMfi(Controller* controller, VdIdMfi* id, uint8_t prl, uint8_t stripe,
                     uint8_t currentCachePolicy, uint8_t defaultCachePolicy, uint8_t encryption,
                     uint8_t powerPolicy)
    : VdDataUnbuilt(controller, id), vdId(id), ownProperties(std::make_unique<ZR_LD_PROPERTIES>()),
      ownParameters(std::make_unique<ZR_LD_PARAMETERS>())
{
    std::memset(ownProperties.get(), 0, sizeof(ZR_LD_PROPERTIES));
    std::memset(ownParameters.get(), 0, sizeof(ZR_LD_PARAMETERS));
    ownParameters->prl = prl;
    ownParameters->stripSize = stripe;
    ownParameters->encryptionType = encryption;
    ownProperties->defaultCachePolicy = defaultCachePolicy;
    ownProperties->currentCachePolicy = currentCachePolicy;
    ownProperties->powerPolicy = powerPolicy;
    // With both pointers set, fromRecord finds a record and sends no command. A later getZrLdInfo
    // that succeeds can turn them to the controller's record instead.
    properties = ownProperties.get();
    parameters = ownParameters.get();
    debugLog(4, "VdDataMfi::VdDataMfi created VD prl=%d defCachePolicy=%d", prl, defaultCachePolicy);
}

// Frees the spans along with their list, so a span passed to addSpan must not be freed elsewhere.
VdDataMfi::~VdDataMfi() { deleteWithElements(spans); }

// Loads the drive's information. A drive marked as in the configuration is read once and then
// answered from memory; for other drives each call sends the command again, which makes this a
// refresh.
int VdDataMfi::getZrLdInfo()
{
    if (info && inConfig)
        return 0;
    if (!controller || !vdId)
        return -1;
    auto buffer = std::make_unique<ZR_LD_INFO>();
    std::memset(buffer.get(), 0, sizeof(ZR_LD_INFO));
    DcmdMfiDpParams read(ZR_DCMD_LD_GET_INFO, targetId(), 0, 0, buffer.get(), sizeof(ZR_LD_INFO), 0, 0, 0);
    int rc = controller->execute(&read);
    debugLog(4, "VdDataMfi::getZrLdInfo targetId=%d retCode=%d", targetId(), rc);
    if (rc != 0) {
        // Clearing info makes the next getter that needs it try again. properties and parameters
        // are left as they were and may still lead into an earlier buffer.
        if (!inConfig) {
            info = nullptr;
            return rc;
        }
        // A drive of the configuration record answers from a blank record.
        std::memset(buffer.get(), 0, sizeof(ZR_LD_INFO));
    }
    info = buffer.get();
    // Earlier buffers are kept until the object goes, because properties, parameters or a name
    // handed out by getName may still point into them. Moving the owner does not move the record,
    // so info stays valid.
    infoBuffers.push_back(std::move(buffer));
    // After a failed read neither pointer is turned to the blank record here. For a drive of the
    // configuration, parameters set earlier stay in force even after a good read.
    if (rc == 0) {
        properties = &info->properties;
        if (!inConfig)
            parameters = &info->parameters;
    }
    return 0;
}

// For a drive not marked as in the configuration this reads again even if properties are loaded,
// and changes not yet sent stay behind in the old record.
int VdDataMfi::getZrLdProperties()
{
    if (properties && inConfig)
        return 0;
    int rc = getZrLdInfo();
    if (rc != 0)
        return rc;
    properties = &info->properties;
    return 0;
}

// Unlike the properties, the parameters are taken from an info that is already loaded, without a
// new read.
int VdDataMfi::getZrLdParameters()
{
    if (parameters && inConfig)
        return 0;
    if (!info) {
        int rc = getZrLdInfo();
        if (rc != 0)
            return rc;
    }
    parameters = &info->parameters;
    return 0;
}

// Shared body of the one-byte getters. The record is passed as a reference to the member pointer,
// so the value that fetch stores there is seen on return. Once the pointer is set no command is
// sent, and if the fetch fails *out is left alone.
template <typename Record, typename Read>
int VdDataMfi::fromRecord(Record*& record, int (VdDataMfi::*fetch)(), const char* label, uint8_t* out,
                          Read read)
{
    if (!record) {
        int rc = (this->*fetch)();
        if (rc != 0)
            return rc;
    }
    *out = read(*record);
    debugLog(4, "VdDataMfi::%s targetId=%d value=%d", label, targetId(), *out);
    return 0;
}

// Shared body of the property setters. The change stays in memory until endUpdate. The dirty mark
// is set even when no properties are loaded; the setter then answers -1.
template <typename Change>
int VdDataMfi::changeProperties(Change change)
{
    dirty = 1;
    if (!properties)
        return -1;
    change(*properties);
    return 0;
}

// Getter rows: the operation, the label its log line carries and the field.
#define VD_PROPERTY(op, label, expr)                                                             \
    int VdDataMfi::op(uint8_t* out)                                                              \
    {                                                                                            \
        return fromRecord(properties, &VdDataMfi::getZrLdProperties, label, out,                 \
                          [](const ZR_LD_PROPERTIES& p) { return static_cast<uint8_t>(expr); }); \
    }
#define VD_PARAMETER(op, label, expr)                                                            \
    int VdDataMfi::op(uint8_t* out)                                                              \
    {                                                                                            \
        return fromRecord(parameters, &VdDataMfi::getZrLdParameters, label, out,                 \
                          [](const ZR_LD_PARAMETERS& p) { return static_cast<uint8_t>(expr); }); \
    }
// getPrl folds the stored level 17 into a basic one: it becomes 1, or 0 when rlq is 1 and
// cacheDriveType is 2. getPrlR1E returns the stored value, so a caller that must recognise 17 has
// to use that one. The rows that test a flag yield 0 or 1.
VD_PROPERTY(getDefaultCachePolicy, "getDefaultCachePolicy", p.defaultCachePolicy)
VD_PROPERTY(getAccessPolicy, "getDefaultCachePolicy", p.accessPolicy)
VD_PROPERTY(getDiskCachePolicy, "getDefaultCachePolicy", p.diskCachePolicy)
VD_PROPERTY(getCurrentCachePolicy, "getDefaultCachePolicy", p.currentCachePolicy)
VD_PROPERTY(getNoBgi, "getNoBgi", p.noBgi)
VD_PROPERTY(getScsiUnmapConfig, "getScsiUnmapConfig", (p.flags & ZR_LD_PROP_UNMAP) != 0)
VD_PROPERTY(getLdPropFlag25Bit2, "getLdPropFlag25Bit2", (p.flags & ZR_LD_PROP_NON_SHARED) != 0)
VD_PROPERTY(getPowerPolicy, "getPowerPolicy", p.powerPolicy)
VD_PROPERTY(getCurrentPowerSavingsPolicy, "getCurrentPowerSavingsPolicy", p.currentPowerSavings)
VD_PARAMETER(getPrlR1E, "getPrlR1E", p.prl)
VD_PARAMETER(getPrl, "getPrl", p.prl != 17 ? p.prl : p.rlq == 1 && p.cacheDriveType == 2 ? 0 : 1)
VD_PARAMETER(getRlq, "getPrl", p.rlq)
VD_PARAMETER(getSrl, "getSrl", p.srl)
VD_PARAMETER(getStripeSize, "getStripeSize", p.stripSize)
VD_PARAMETER(getNumDrivesPerSpan, "getNumDrivesPerSpan", p.drivesPerSpan)
VD_PARAMETER(getSpanDepth, "getSpanDepth", p.spanDepth)
VD_PARAMETER(getState, "getState", p.state)
VD_PARAMETER(getConsistentState, "getConsistentState", p.consistent)
VD_PARAMETER(getEncryptionType, "getEncryptionType", p.encryptionType)
VD_PARAMETER(getBadBlockStatus, "getBadBlockStatus", p.badBlockStatus)
VD_PARAMETER(getDsblPIInfo, "getDsblPIInfo", p.protectionInfo)
VD_PARAMETER(getCurrentAccessPolicy, "getCurrentAccessPolicy", p.currentAccessPolicy)
VD_PARAMETER(getAccessPolicyStatus, "getAccessPolicyStatus", p.accessPolicyStatus)
VD_PARAMETER(getPowerSavingsOptions, "getPowerSavingsOptions", p.powerSaveOptions)
VD_PARAMETER(getSSCDType, "getSSCDType", p.cacheDriveType)
#undef VD_PROPERTY
#undef VD_PARAMETER

int VdDataMfi::getName(char** name)
{
    // The caller gets a pointer into the record and not a copy. It must not be freed, it lives no
    // longer than this object, and a setName on the same record shows through it.
    if (!properties) {
        int rc = getZrLdProperties();
        if (rc != 0)
            return rc;
    }
    *name = properties->name;
    return 0;
}

// This is the size the controller reports, while getVdDataSize works one out from the spans.
int VdDataMfi::getLdInfoSize(uint64_t* blocks)
{
    if (!info) {
        int rc = getZrLdInfo();
        if (rc != 0)
            return rc;
    }
    *blocks = info->size;
    debugLog(4, "VdDataMfi::getLdInfoSize targetId=%d value=%llu", targetId(),
             static_cast<unsigned long long>(*blocks));
    return 0;
}

// Does not fetch: until something has loaded the properties the answer is -1. getForceEmulation
// does the same.
int VdDataMfi::getEmulationType(uint8_t* type)
{
    if (!properties)
        return -1;
    *type = (properties->flags & ZR_LD_PROP_EMULATION) != 0;
    return 0;
}

int VdDataMfi::getForceEmulation(uint8_t* value)
{
    if (!properties)
        return -1;
    *value = (properties->flags & ZR_LD_PROP_FORCE_EMULATION) != 0;
    return 0;
}

int VdDataMfi::getCachebypassType(uint8_t* size, uint8_t* mode)
{
    // The return code can be ignored because the pointer is tested next. Size lies in bits 2 to 4
    // and mode in bits 5 to 7: 0x4C gives size 3 and mode 2.
    if (!properties)
        getZrLdProperties();
    if (!properties)
        return -1;
    *size = properties->cacheBypass >> 2 & 7;
    *mode = properties->cacheBypass >> 5 & 7;
    return 0;
}

// An unreadable drive answers 0, which cannot be told from a clear bit; getLdInfoFlagBit3 does
// likewise.
int VdDataMfi::getLdInfoFlagBit2()
{
    if (!info && getZrLdInfo() != 0)
        return 0;
    return info->flags >> 2 & 1;
}

int VdDataMfi::getLdInfoFlagBit3()
{
    if (!info && getZrLdInfo() != 0)
        return 0;
    return info->flags >> 3 & 1;
}

// Returns 1 or 0, but a failed read returns its error code, so a nonzero result is not by itself a
// yes.
int VdDataMfi::isSnapshotEnabled()
{
    if (!info) {
        int rc = getZrLdInfo();
        if (rc != 0)
            return rc;
    }
    return info->parameters.snapshot != 0 ? 1 : 0;
}

// Both answer yes when the parameters cannot be read.
bool VdDataMfi::isVdSSCD()
{
    if (!parameters && getZrLdParameters() != 0)
        return true;
    return parameters->cacheDriveType == 1 || parameters->cacheDriveType == 2;
}

bool VdDataMfi::isVolumeEPD()
{
    if (!parameters && getZrLdParameters() != 0)
        return true;
    return (parameters->flags >> 2 & 1) != 0;
}

// Answers no when the parameters cannot be read, the opposite of the two tests above.
bool VdDataMfi::isSscdTypeR1EC()
{
    if (!parameters && getZrLdParameters() != 0)
        return false;
    return parameters->cacheDriveType == 2;
}

int VdDataMfi::setName(const char* name)
{
    if (!properties || !name)
        return -1;
    // The field is cleared first and one byte less than its size is copied, so a longer name is
    // cut and the text stays terminated. The dirty mark is set only once the name has been stored.
    std::memset(properties->name, 0, sizeof properties->name);
    std::strncpy(properties->name, name, sizeof properties->name - 1);
    dirty = 1;
    return 0;
}

// Setter rows: the operation and the property it sets.
#define VD_SET_PROPERTY(op, field)                                          \
    int VdDataMfi::op(uint8_t v)                                            \
    {                                                                       \
        return changeProperties([v](ZR_LD_PROPERTIES& p) { p.field = v; }); \
    }
// Several of these calls can be gathered and sent by one endUpdate, since the whole properties
// record goes out at once.
VD_SET_PROPERTY(setdefaultCachePolicy, defaultCachePolicy)
VD_SET_PROPERTY(setAccessPolicy, accessPolicy)
VD_SET_PROPERTY(setDiskCachePolicy, diskCachePolicy)
VD_SET_PROPERTY(setCurrentCachePolicy, currentCachePolicy)
VD_SET_PROPERTY(setNoBgi, noBgi)
VD_SET_PROPERTY(setPowerPolicy, powerPolicy)
#undef VD_SET_PROPERTY
int VdDataMfi::setNonShared(uint8_t v)
{
    // Only the lowest bit of v counts, so 1 and 3 set the flag while 0 and 2 clear it. The other
    // bits of flags are kept; the three flag setters below follow the same pattern.
    return changeProperties([v](ZR_LD_PROPERTIES& p) {
        p.flags =
            static_cast<uint8_t>((p.flags & ~ZR_LD_PROP_NON_SHARED) | (v & 1 ? ZR_LD_PROP_NON_SHARED : 0));
    });
}
int VdDataMfi::setEmulationType(uint8_t v)
{
    return changeProperties([v](ZR_LD_PROPERTIES& p) {
        p.flags =
            static_cast<uint8_t>((p.flags & ~ZR_LD_PROP_EMULATION) | (v & 1 ? ZR_LD_PROP_EMULATION : 0));
    });
}
int VdDataMfi::setScsiUnmap(uint8_t v)
{
    return changeProperties([v](ZR_LD_PROPERTIES& p) {
        p.flags = static_cast<uint8_t>((p.flags & ~ZR_LD_PROP_UNMAP) | (v & 1 ? ZR_LD_PROP_UNMAP : 0));
    });
}
int VdDataMfi::setForceEmulation(uint8_t v)
{
    return changeProperties([v](ZR_LD_PROPERTIES& p) {
        p.flags = static_cast<uint8_t>((p.flags & ~ZR_LD_PROP_FORCE_EMULATION) |
                                       (v & 1 ? ZR_LD_PROP_FORCE_EMULATION : 0));
    });
}
int VdDataMfi::setCachebypassType(uint8_t size, uint8_t mode)
{
    return changeProperties([size, mode](ZR_LD_PROPERTIES& p) {
        // The low two bits are kept, and size and mode are cut to three bits each. Size 3 and mode
        // 2 over a zero byte give 12 | 64, which is 0x4C, the value getCachebypassType takes apart
        // again.
        p.cacheBypass = static_cast<uint8_t>((p.cacheBypass & 0x03) | (size & 7) << 2 | (mode & 7) << 5);
    });
}

// The value goes into the parameters, and endUpdate sends the properties alone.
int VdDataMfi::setDsblPIInfo(uint8_t v)
{
    dirty = 1;
    if (!parameters)
        return -1;
    parameters->protectionInfo = v;
    return 0;
}

// Gives callers the refresh of getZrLdProperties; a drive of the configuration with loaded
// properties is not read again.
int VdDataMfi::fetchLdProperties() { return getZrLdProperties(); }

// Sends the gathered property changes in one command. Without a change it returns 0 and sends
// nothing.
int VdDataMfi::endUpdate()
{
    if (!dirty)
        return 0;
    // Cleared before the write, so a failed write is not repeated by the next endUpdate unless a
    // setter marks the object again.
    dirty = 0;
    if (!properties || !controller)
        return -1;
    // The write names the drive by ldReference(), where the reads of this class use targetId().
    uint32_t ldRef = ldReference();
    DcmdMfiDpParams write(ZR_DCMD_LD_SET_PROPERTIES, ldRef, 0, 0, properties, sizeof(ZR_LD_PROPERTIES), 0, 0,
                          0);
    int rc = controller->execute(&write);
    debugLog(3, "VdDataMfi::endUpdate targetId=%d retCode=%d", targetId(), rc);
    return rc;
}

// The caller's buffer must hold a whole ZR_LD_PROGRESS. Nothing is kept, so each call asks the
// controller anew.
int VdDataMfi::getVdProgress(uint8_t* progress)
{
    if (!controller || !progress)
        return -1;
    DcmdMfiDpParams read(ZR_DCMD_LD_GET_PROGRESS, targetId(), 0, 0, progress, sizeof(ZR_LD_PROGRESS), 0, 0,
                         0);
    int rc = controller->execute(&read);
    debugLog(4, "VdDataMfi::getVdProgress targetId=%d retCode=%d", targetId(), rc);
    return rc;
}

// Fills the two member arrays with the operations the controller allows. When the firmware does
// not validate operations, it returns 0 with *validated at 0 and leaves the arrays alone.
int VdDataMfi::fetchAllowedOps(uint8_t* validated)
{
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    int rc = adapter->doesFWSupportAllowedOpValdation(validated);
    if (rc != 0)
        return rc;
    if (*validated == 0)
        return 0;
    // Cleared so that nothing of an earlier answer remains if a command fails or the extended one
    // is not sent.
    std::memset(allowedOps, 0, sizeof allowedOps);
    std::memset(allowedOpsExt, 0, sizeof allowedOpsExt);
    DcmdMfiDpParams basic(ZR_DCMD_LD_GET_ALLOWED_OPS, targetId(), 0, 0, allowedOps, sizeof allowedOps, 0, 0,
                          0);
    rc = controller->execute(&basic);
    // The extended read uses the same opcode and differs in its buffer and in the size passed
    // after it. It is sent only after the basic read has succeeded.
    if (rc == 0 && adapter->isSupportExtLDAllowedOps()) {
        DcmdMfiDpParams extended(ZR_DCMD_LD_GET_ALLOWED_OPS, targetId(), 0, 0, allowedOpsExt,
                                 sizeof allowedOpsExt, kZrLdAllowedOpsExtSize, 0, 0);
        rc = controller->execute(&extended);
    }
    return rc;
}

int VdDataMfi::getVdAllowedOps(uint32_t* ops)
{
    // If the firmware does not validate, the call succeeds but ops is not written, so the caller
    // should preset it. Otherwise ops needs room for the whole allowedOps array.
    uint8_t validated = 0;
    int rc = fetchAllowedOps(&validated);
    if (rc != 0)
        return rc;
    if (validated)
        std::memcpy(ops, allowedOps, sizeof allowedOps);
    return 0;
}

int VdDataMfi::getSscdTargetIdsList(ZR_LD_TARGET_ID_LIST** list)
{
    MfiData* data = controller ? MfiData::getInstance(controller) : nullptr;
    return data ? data->getSscdTargetIdsList(targetId(), list) : -1;
}

// The list is made with the first span. The order of the calls sets the index that getSpanBlocks
// uses and decides which span getStartBlock asks.
int VdDataMfi::addSpan(Span* span)
{
    if (!spans)
        spans = new ArrayList<Span*>(4);
    spans->add(span);
    return 0;
}

// The list stays owned by this object. A drive without spans answers -1, not an empty list.
int VdDataMfi::getSpanList(ArrayList<Span*>** out)
{
    if (!spans)
        return -1;
    *out = spans;
    return 0;
}

// The drive starts where its first span starts; the other spans are not looked at.
int VdDataMfi::getStartBlock(uint64_t* block)
{
    if (!spans || spans->getCount() == 0 || !spans->get(0))
        return -1;
    return spans->get(0)->getStartBlock(block);
}

int VdDataMfi::getSpanBlocks(uint64_t* blocks, uint8_t index)
{
    if (!spans || index >= spans->getCount() || !spans->get(index))
        return -1;
    return spans->get(index)->getNumBlocks(blocks);
}

// Adds up the usable blocks over the spans, without parity and mirror copies. At level 5, two
// spans of 4 drives with 1000 blocks each give 2 * 3 * 1000 = 6000. The getters' return codes are
// not looked at, so a depth that cannot be read stays 0 and the result is 0 blocks.
int VdDataMfi::getVdDataSize(uint64_t* blocks)
{
    uint8_t n = 0, depth = 0, level = 0, stored = 0;
    getNumDrivesPerSpan(&n);
    getSpanDepth(&depth);
    getPrl(&level);
    getPrlR1E(&stored);
    uint64_t drives = n;
    *blocks = 0;
    for (uint32_t i = 0; i < depth; ++i) {
        uint64_t b = 0;
        // A span that is missing or cannot answer leaves b at 0 and adds nothing.
        getSpanBlocks(&b, static_cast<uint8_t>(i));
        switch (level) {
        case 0:
            *blocks += drives * b;
            break;
        case 1:
            // getPrl has already folded 17 into 1, so the stored level is needed to notice it. If
            // the array cannot be reached, the count in drives stays as it was.
            if (stored == 17) {
                // RAID 1E: each span counts the drives of its own array.
                Array* array = nullptr;
                ArrayList<PhysicalDevice*>* pds = nullptr;
                if (spans && i < spans->getCount() &&
                    spans->get(static_cast<uint16_t>(i))->getArray(&array) == 0 &&
                    array->getPdList(&pds) == 0)
                    drives = pds->getCount();
            }
            *blocks += drives * b / 2;
            // The product is halved as a whole, which matters for odd counts: 3 drives of 1000
            // blocks give 1500, while halving the 3 first would give 1000.
            break;
        case 5:
            *blocks += (drives - 1) * b;
            break;
        case 6:
            *blocks += (drives - 2) * b;
            break;
        // The level is the same for all spans, so an unsupported one ends in the first pass with
        // *blocks still 0.
        default:
            return -1;
        }
    }
    return 0;
}

// Splits the space of the spans into data and redundancy. At level 6, one span of 6 drives with
// 1000 blocks each gives 4000 and 2000; at level 1 both get half, and at level 0 the redundancy
// stays 0. An unsupported level answers -1 with both at 0.
int VdDataMfi::getVdDataAndRedundancySize(uint64_t* data, uint64_t* redundancy)
{
    uint8_t n = 0, depth = 0, level = 0;
    getNumDrivesPerSpan(&n);
    getSpanDepth(&depth);
    getPrl(&level);
    *data = 0;
    *redundancy = 0;
    for (uint32_t i = 0; i < depth; ++i) {
        uint64_t b = 0;
        getSpanBlocks(&b, static_cast<uint8_t>(i));
        switch (level) {
        case 0:
            *data += uint64_t{n} * b;
            break;
        case 1:
            *data += uint64_t{n} * b / 2;
            *redundancy += uint64_t{n} * b / 2;
            break;
        case 5:
            *data += (uint64_t{n} - 1) * b;
            *redundancy += b;
            break;
        case 6:
            *data += (uint64_t{n} - 2) * b;
            *redundancy += 2 * b;
            break;
        default:
            return -1;
        }
    }
    return 0;
}

int VdDataMfi::getReservedStatus() { return 0; }

// From now on loaded records are kept instead of read again, and a failed read of the information
// is answered from a blank record with return code 0. No method here takes the mark back.
int VdDataMfi::markInConfig()
{
    inConfig = 1;
    return 0;
}
