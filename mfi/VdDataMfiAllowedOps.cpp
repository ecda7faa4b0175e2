// The allowed-operation and in-progress tests of a virtual drive, from the
// rows of VdDataMfi.h, and the mirror information.
#include <cstring>
#include <memory>

#include "base/DebugLog.h"
#include "mfi/VdDataMfi.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrLdInfo.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

namespace {

enum class OutRule { Plain, Inverted, LastRead };

// The largest mirror record a controller may describe: as many records of
// each kind as a configuration read takes.
constexpr uint64_t kMaxMirrorInfoSize = 256ull * (544 + 256 + 40) + 872;

}  // namespace

bool VdDataMfi::allowedBit(uint8_t byte, uint8_t bit) const
{
    uint8_t value = byte < sizeof allowedOps ? allowedOps[byte] : allowedOpsExt[byte];
    return (value >> bit & 1) != 0;
}

#define VD_DEFINE_OUT_TEST(name, byte, bit, rule)                                              \
    int VdDataMfi::name(uint8_t* out)                                                          \
    {                                                                                          \
        uint8_t validated = 0;                                                                 \
        int rc = fetchAllowedOps(&validated);                                                  \
        if (rc != 0) {                                                                         \
            debugLog(3, "VdDataMfi::" #name " ID=%d fetch failed retCode=%d", targetId(), rc); \
            return rc;                                                                         \
        }                                                                                      \
        bool set = allowedBit(byte, bit);                                                      \
        if (OutRule::rule == OutRule::Inverted)                                                \
            set = !set;                                                                        \
        *out = validated || OutRule::rule == OutRule::LastRead ? (set ? 1 : 0) : 1;            \
        debugLog(3, "VdDataMfi::" #name " ID=%d valid=%d", targetId(), *out);                  \
        return 0;                                                                              \
    }
VD_ALLOWED_OP_OUT_TESTS(VD_DEFINE_OUT_TEST)
#undef VD_DEFINE_OUT_TEST

#define VD_DEFINE_BOOL_TEST(name, byte, bit, unvalidated, failed)                         \
    bool VdDataMfi::name()                                                                \
    {                                                                                     \
        uint8_t validated = 0;                                                            \
        bool answer = failed;                                                             \
        if (fetchAllowedOps(&validated) == 0)                                             \
            answer = validated ? allowedBit(byte, bit) : unvalidated;                     \
        debugLog(3, "VdDataMfi::" #name " ID=%d allowed=%d", targetId(), answer ? 1 : 0); \
        return answer;                                                                    \
    }
VD_ALLOWED_OP_BOOL_TESTS(VD_DEFINE_BOOL_TEST)
#undef VD_DEFINE_BOOL_TEST

// The fetch's status is not looked at: a refused validation query leaves the
// drive unvalidated (allowed), a refused read after it a zero word.
bool VdDataMfi::isStopSecureEraseAllowed()
{
    uint8_t validated = 0;
    fetchAllowedOps(&validated);
    bool answer = validated ? allowedBit(2, 6) : true;
    debugLog(3, "VdDataMfi::isStopSecureEraseAllowed ID=%d allowed=%d", targetId(), answer ? 1 : 0);
    return answer;
}

int VdDataMfi::progressBitSet(const char* name, uint8_t bit, uint8_t* inProgress)
{
    ZR_LD_PROGRESS progress{};
    int rc = getVdProgress(reinterpret_cast<uint8_t*>(&progress));
    if (rc != 0)
        return rc;
    *inProgress = (progress.active & bit) != 0 || (progress.paused & bit) != 0 ? 1 : 0;
    debugLog(3, "VdDataMfi::%s ID=%d inProgress=%d", name, targetId(), *inProgress);
    return 0;
}

#define VD_DEFINE_PROGRESS_TEST(name, bit) \
    int VdDataMfi::name(uint8_t* inProgress) { return progressBitSet(#name, bit, inProgress); }
VD_IN_PROGRESS_TESTS(VD_DEFINE_PROGRESS_TEST)
#undef VD_DEFINE_PROGRESS_TEST

int VdDataMfi::getMirrorSetInfo(uint8_t** record)
{
    debugLog(3, "Entering VdDataMfi::getMirrorSetInfo");
    if (!record || !adapterOfVd())
        return -1;
    uint32_t ldRef = ldReference();
    auto first = std::make_unique<uint8_t[]>(kZrMirrorInfoProbeSize);
    std::memset(first.get(), 0, kZrMirrorInfoProbeSize);
    DcmdMfiDpParams probe(ZR_DCMD_LD_MIRROR_GET_INFO, ldRef, 0, 0, first.get(), kZrMirrorInfoProbeSize, 0, 0,
                          0);
    int rc = controller->execute(&probe);
    if (rc != 0)
        return rc;
    ZR_CONFIG_DATA h;
    std::memcpy(&h, first.get(), sizeof h);
    uint64_t size = 0;
    if (h.logDrvCount != 0)
        size = uint64_t{h.arrayCount} * h.arraySize + uint64_t{h.logDrvCount} * h.logDrvSize +
               uint64_t{h.sparesCount} * h.sparesSize + kZrConfigHeaderSize;
    else if (h.sparesCount <= 1) {
        *record = first.release();
        return 0;
    } else
        size = uint64_t{h.arraySize} + h.logDrvSize + uint64_t{h.sparesCount} * h.sparesSize +
               kZrMirrorInfoProbeSize;
    // Counts that describe more than a configuration holds are refused.
    if (size > kMaxMirrorInfoSize) {
        debugLog(2, "VdDataMfi::getMirrorSetInfo size %llu is no mirror record",
                 static_cast<unsigned long long>(size));
        return -1;
    }
    auto length = static_cast<uint32_t>(size);
    auto whole = std::make_unique<uint8_t[]>(length);
    std::memset(whole.get(), 0, length);
    DcmdMfiDpParams read(ZR_DCMD_LD_MIRROR_GET_INFO, ldRef, 0, 0, whole.get(), length, length, 0, 0);
    rc = controller->execute(&read);
    if (rc != 0)
        return rc;
    *record = whole.release();
    return 0;
}
