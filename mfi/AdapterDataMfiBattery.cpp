// The battery backup unit: the raw reads of its records (from the table), a
// derived state, the write-policy change reason, an overall status, the
// presence tests and the auto-learn mode, which is written at once.
#include <cstring>
#include <iterator>

#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/AdapterDataMfiQueries.h"
#include "mfi/DcmdRequest.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrStatus.h"

MFI_BATTERY_READS(MFI_DEFINE_STATUS, MFI_DEFINE_ANSWER, MFI_DEFINE_INT_ANSWER)

namespace {

// The fwStatus bits that count against a battery, by battery type; other
// types have none.
struct BatteryMask {
    uint8_t type;
    uint32_t mask;
};

constexpr BatteryMask kBatteryMasks[] = {
    {1, 0xC73}, {4, 0xC73}, {2, 0xC01}, {5, 0xC03}, {6, 0x34C03}, {7, 0x8060B},
};

uint32_t maskedStatus(const ZR_BBU_STATUS& status)
{
    for (const BatteryMask& row : kBatteryMasks)
        if (row.type == status.batteryType)
            return status.fwStatus & row.mask;
    return 0;
}

bool any(uint32_t word, uint32_t bits) { return (word & bits) != 0; }

// Battery states.
constexpr uint32_t kStateMissing = 0;
constexpr uint32_t kStateOptimal = 1;
constexpr uint32_t kStateFailed = 2;
constexpr uint32_t kStateDegraded = 3;
constexpr uint32_t kStateLearnRequested = 4;
constexpr uint32_t kStateBit16 = 5;
constexpr uint32_t kStateMicrocode = 6;
constexpr uint32_t kStateAboutToFail = 7;
constexpr uint32_t kStateUnknown = 255;

// Overall statuses.
constexpr uint8_t kOverallGood = 0;
constexpr uint8_t kOverallNoBattery = 1;
constexpr uint8_t kOverallBad = 2;
constexpr uint8_t kOverallLearning = 3;
constexpr uint8_t kOverallAttention = 4;
constexpr uint8_t kOverallDegraded = 5;

// The per-type tests that mark a battery bad once its masked status is not
// clear.
bool failsTypeTest(uint8_t type, uint32_t s)
{
    switch (type) {
    case 2:
        return any(s, ZR_BBU_REPLACE_PACK | ZR_BBU_CAPACITY_LOW);
    case 1:
    case 4:
        return any(s, ZR_BBU_VOLTAGE_LOW | ZR_BBU_REPLACE_PACK | ZR_BBU_CAPACITY_LOW);
    case 5:
        return (s & (ZR_BBU_REPLACE_PACK | ZR_BBU_LEARN_REQUESTED)) ==
                   (ZR_BBU_REPLACE_PACK | ZR_BBU_LEARN_REQUESTED) ||
               any(s, ZR_BBU_CAPACITY_LOW | ZR_BBU_VOLTAGE_LOW);
    case 6:
        return any(
            s, ZR_BBU_CAPACITY_LOW | ZR_BBU_VOLTAGE_LOW | ZR_BBU_I2C_ERRORS | ZR_BBU_NO_SPACE_FOR_OFFLOAD);
    default:
        return false;
    }
}

}  // namespace

int AdapterDataMfi::getBatteryState(uint32_t* state)
{
    debugLog(3, "Entering AdapterDataMfi::getBatteryState");
    if (!state)
        return -1;
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    *state = kStateUnknown;
    rc = getBatteryInfo();
    if (rc == static_cast<int>(ZR_STATUS_HW_ABSENT) || !testFlag(*ctrlInfo, zr_ctrl_info::bbuPresent)) {
        *state = kStateMissing;
        return 0;
    }
    if (!bbuStatus)
        return -1;
    uint32_t s = bbuStatus->fwStatus;
    if (any(s, ZR_BBU_PACK_MISSING) || bbuStatus->batteryType == 0) {
        *state = kStateMissing;
        return 0;
    }
    uint8_t type = 0;
    rc = getBatteryType(&type);
    if (rc != 0)
        return rc;
    uint32_t m = maskedStatus(*bbuStatus);
    if (type == 6 && m == 0 && any(s, ZR_BBU_PACK_ABOUT_TO_FAIL))
        m = 1;
    if (m == 0) {
        *state = kStateOptimal;
        return 0;
    }
    bool replace = any(s, ZR_BBU_REPLACE_PACK);
    if (((type == 1 || type == 2 || type == 4) && replace) ||
        ((type == 5 || type == 6) && replace && !any(s, ZR_BBU_LEARN_REQUESTED))) {
        *state = kStateFailed;
        return 0;
    }
    if (any(s, ZR_BBU_LEARN_ACTIVE | ZR_BBU_VOLTAGE_LOW | ZR_BBU_CAPACITY_LOW | ZR_BBU_DISCHARGING |
                   ZR_BBU_NO_SPACE_FOR_OFFLOAD)) {
        *state = kStateDegraded;
        return 0;
    }
    if (!any(s, ZR_BBU_LEARN_ACTIVE) && any(s, ZR_BBU_LEARN_REQUESTED))
        *state = kStateLearnRequested;
    if (any(s, ZR_BBU_STATUS_BIT16))
        *state = kStateBit16;
    else if (any(s, ZR_BBU_MICROCODE_UPDATE))
        *state = kStateMicrocode;
    else if (any(s, ZR_BBU_PACK_ABOUT_TO_FAIL))
        *state = kStateAboutToFail;
    debugLog(3, "Exiting AdapterDataMfi::getBatteryState retCode = %d", 0);
    return 0;
}

namespace {

// A reading of the battery status that only a fitted battery gives; the
// output stays as it was without one.
template <typename T, typename Value>
int gatedReading(AdapterDataMfi& data, const char* name, T* out, Value value)
{
    debugLog(3, "Entering AdapterDataMfi::%s", name);
    if (!out)
        return -1;
    int rc = data.getCtlrInfo();
    if (rc == 0)
        rc = data.getBatteryInfo();
    if (rc != 0)
        return rc;
    if (testFlag(*data.ctrlInfoRecord(), zr_ctrl_info::bbuPresent))
        *out = static_cast<T>(value(*data.bbuStatusRecord()));
    debugLog(3, "Exiting AdapterDataMfi::%s", name);
    return 0;
}

}  // namespace

int AdapterDataMfi::getBatteryTemperature(uint8_t* temperature)
{
    return gatedReading(*this, "getBatteryTemperature", temperature,
                        [](const ZR_BBU_STATUS& status) { return status.temperature & 0xFF; });
}

int AdapterDataMfi::getBatteryTemperatureStatus(uint32_t* status)
{
    return gatedReading(*this, "getBatteryTemperatureStatus", status, [](const ZR_BBU_STATUS& record) {
        return any(record.fwStatus, ZR_BBU_TEMPERATURE_HIGH) ? 1 : 0;
    });
}

// A copy of the name, so that a name filling its field still ends.
int AdapterDataMfi::getBatteryDeviceName(const char** name)
{
    debugLog(3, "Entering AdapterDataMfi::getBatteryDeviceName");
    if (!name)
        return -1;
    int rc = getBatteryDesignInfo();
    if (rc != 0)
        return rc;
    std::string text = printableText(bbuDesignInfo->deviceName, sizeof bbuDesignInfo->deviceName);
    static_assert(sizeof batteryDeviceName == sizeof(ZR_BBU_DESIGN_INFO::deviceName) + 1);
    std::memset(batteryDeviceName, 0, sizeof batteryDeviceName);
    std::memcpy(batteryDeviceName, text.data(), text.size());
    *name = batteryDeviceName;
    debugLog(3, "Exiting AdapterDataMfi::getBatteryDeviceName");
    return 0;
}

int AdapterDataMfi::setBatteryAutoLearnMode(uint8_t* mode)
{
    debugLog(3, "Entering AdapterDataMfi::setBatteryAutoLearnMode");
    if (!mode)
        return -1;
    int rc = getBBUProperties();
    if (rc != 0)
        return rc;
    // Kept also when the write fails.
    bbuProperties->autoLearnMode = *mode;
    rc = sendDcmd(controller, ZR_DCMD_BBU_SET_PROPERTIES, DcmdMailbox::zero(), bbuProperties.get(),
                  sizeof(ZR_BBU_PROPERTIES), sizeof(ZR_BBU_PROPERTIES));
    debugLog(3, "Exiting AdapterDataMfi::setBatteryAutoLearnMode retCode = %d", rc);
    return rc;
}

int AdapterDataMfi::getWritePolicyChngReason(uint8_t* reason)
{
    debugLog(3, "Entering AdapterDataMfi::getWritePolicyChngReason");
    if (!reason)
        return -1;
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    int s = getBatteryInfo();
    if (!testFlag(*ctrlInfo, zr_ctrl_info::bbuPresent)) {
        *reason = 0;
        return s;
    }
    if (!bbuStatus)
        return s;
    // The first reason in this order; type 2 stops after the capacity tests,
    // and no reason leaves the output alone.
    struct Reason {
        uint32_t bits;
        uint8_t reason;
    };
    static constexpr Reason kCapacity[] = {{ZR_BBU_REPLACE_PACK, 1}, {ZR_BBU_CAPACITY_LOW, 2}};
    static constexpr Reason kOthers[] = {
        {ZR_BBU_LEARN_REQUESTED | ZR_BBU_LEARN_ACTIVE | ZR_BBU_DISCHARGING | ZR_BBU_VOLTAGE_LOW, 3},
        {ZR_BBU_STATUS_BIT16, 4},
        {ZR_BBU_NO_SPACE_FOR_OFFLOAD, 5},
        {ZR_BBU_MICROCODE_UPDATE, 6},
        {ZR_BBU_I2C_ERRORS, 7},
    };
    uint32_t status = bbuStatus->fwStatus;
    auto first = [status, reason](const Reason* begin, const Reason* end) {
        for (const Reason* r = begin; r != end; ++r)
            if (any(status, r->bits)) {
                *reason = r->reason;
                return true;
            }
        return false;
    };
    if (bbuStatus->batteryType == 0)
        *reason = 0;
    else if (!first(std::begin(kCapacity), std::end(kCapacity)) && bbuStatus->batteryType != 2)
        first(std::begin(kOthers), std::end(kOthers));
    debugLog(3, "Exiting AdapterDataMfi::getWritePolicyChngReason");
    return s;
}

int AdapterDataMfi::getBbuStatus(uint8_t* record)
{
    debugLog(3, "Entering AdapterDataMfi::getBbuStatus");
    if (!record)
        return -1;
    std::memset(record, 0, sizeof(ZR_BBU_STATUS));
    int rc = sendDcmd(controller, ZR_DCMD_BBU_GET_STATUS, DcmdMailbox::zero(), record, sizeof(ZR_BBU_STATUS),
                      sizeof(ZR_BBU_STATUS));
    debugLog(3, "Exiting AdapterDataMfi::getBbuStatus retCode = %d", rc);
    return rc;
}

int AdapterDataMfi::isBBUPresent(uint8_t* present)
{
    debugLog(3, "Entering AdapterDataMfi::isBBUPresent");
    if (!present)
        return -1;
    ZR_BBU_STATUS status;
    int s = getBbuStatus(reinterpret_cast<uint8_t*>(&status));
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    if (s == 0)
        *present = 1;
    else if (s == static_cast<int>(ZR_STATUS_HW_ABSENT) || !testFlag(*ctrlInfo, zr_ctrl_info::bbuPresent))
        *present = 0;
    debugLog(3, "Exiting AdapterDataMfi::isBBUPresent retCode = %d", s);
    return s;
}

int AdapterDataMfi::isBatteryPackPresent(uint8_t* present)
{
    if (!present)
        return -1;
    int rc = getBatteryInfo();
    if (rc != 0) {
        *present = 0;
        return rc;
    }
    *present = any(bbuStatus->fwStatus, ZR_BBU_PACK_MISSING) ? 0 : 1;
    return 0;
}

int AdapterDataMfi::getBbuFwStatus(uint32_t* status)
{
    debugLog(3, "Entering AdapterDataMfi::getBbuFwStatus");
    if (!status)
        return -1;
    ZR_BBU_STATUS record;
    int rc = getBbuStatus(reinterpret_cast<uint8_t*>(&record));
    if (rc == 0)
        *status = record.fwStatus;
    debugLog(3, "Exiting AdapterDataMfi::getBbuFwStatus");
    return rc;
}

int AdapterDataMfi::getBbuOverallStatus(uint8_t* status)
{
    debugLog(3, "Entering AdapterDataMfi::getBbuOverallStatus");
    if (!status)
        return -1;
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    if (!testFlag(*ctrlInfo, zr_ctrl_info::bbuPresent)) {
        *status = kOverallNoBattery;
        return 0;
    }
    ZR_BBU_STATUS record;
    rc = getBbuStatus(reinterpret_cast<uint8_t*>(&record));
    if (rc != 0)
        return rc;
    uint32_t s = record.fwStatus;
    uint8_t type = record.batteryType;
    bool masked = type == 1 || type == 2 || type == 4 || type == 5 || type == 6;
    if (any(s, ZR_BBU_PACK_MISSING) || type == 0) {
        *status = kOverallNoBattery;
    } else if (masked && maskedStatus(record) == 0) {
        *status = kOverallGood;
    } else if (masked && failsTypeTest(type, s)) {
        *status = kOverallBad;
    } else if (!masked && any(s, ZR_BBU_REPLACE_PACK | ZR_BBU_LEARN_REQUESTED)) {
        if (any(s, ZR_BBU_STATUS_BIT16 | ZR_BBU_MICROCODE_UPDATE | ZR_BBU_PACK_ABOUT_TO_FAIL))
            *status = kOverallAttention;
    } else {
        *status = any(s, ZR_BBU_LEARN_ACTIVE) ? kOverallLearning : kOverallDegraded;
    }
    debugLog(3, "Exiting AdapterDataMfi::getBbuOverallStatus retCode = %d", 0);
    return 0;
}
