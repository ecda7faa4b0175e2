// What the controller has and can do, answered from the cached controller
// information and manufacturing defaults: the table's queries and the few
// that read more than one field.
#include "base/DebugLog.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/AdapterDataMfiQueries.h"
#include "records/mfi/ZrCtrlInfoFields.h"

namespace {

// The compatibility versions this program carries.
constexpr uint16_t kAppForwardCompatVersion = 0;
constexpr uint16_t kAppBackwardCompatVersion = 0;

}  // namespace

MFI_CAPABILITY_QUERIES(MFI_DEFINE_STATUS, MFI_DEFINE_ANSWER, MFI_DEFINE_INT_ANSWER)

namespace {

// The firmware's compatibility version against the application's; needed is
// the comparison's answer.
int compatibility(AdapterDataMfi& data, const char* name, uint16_t ZR_CTRL_INFO::*version,
                  uint16_t application, bool (*needs)(uint16_t firmware, uint16_t application),
                  uint8_t* needed, uint16_t* fwVersion, uint16_t* appVersion)
{
    debugLog(3, "Entering AdapterDataMfi::%s", name);
    if (!needed || !fwVersion || !appVersion)
        return -1;
    int rc = data.getCtlrInfo();
    if (rc != 0)
        return rc;
    uint16_t firmware = data.ctrlInfoRecord()->*version;
    *fwVersion = firmware;
    *appVersion = application;
    *needed = needs(firmware, application) ? 1 : 0;
    debugLog(3, "Exiting AdapterDataMfi::%s", name);
    return 0;
}

}  // namespace

// Newer firmware than the application knows needs a newer application.
int AdapterDataMfi::doesAppNeedToBeUpdated(uint8_t* needed, uint16_t* fwVersion, uint16_t* appVersion)
{
    return compatibility(
        *this, "doesAppNeedToBeUpdated", &ZR_CTRL_INFO::fwForwardCompatVersion, kAppForwardCompatVersion,
        [](uint16_t firmware, uint16_t application) { return firmware > application; }, needed, fwVersion,
        appVersion);
}

int AdapterDataMfi::doesFwNeedToBeUpdated(uint8_t* needed, uint16_t* fwVersion, uint16_t* appVersion)
{
    return compatibility(
        *this, "doesFwNeedToBeUpdated", &ZR_CTRL_INFO::fwBackwardCompatVersion, kAppBackwardCompatVersion,
        [](uint16_t firmware, uint16_t application) { return firmware < application; }, needed, fwVersion,
        appVersion);
}

int AdapterDataMfi::isupgradableCPLD(uint32_t* upgradable)
{
    debugLog(3, "Entering AdapterDataMfi::isupgradableCPLD");
    if (!upgradable)
        return -1;
    // Callers preset the answer; a failed fetch leaves it and succeeds.
    if (getCtlrInfo() != 0)
        return 0;
    *upgradable = testFlag(*ctrlInfo, zr_ctrl_info::upgradableCpld) ? 1 : 0;
    debugLog(3, "Exiting AdapterDataMfi::isupgradableCPLD");
    return 0;
}

namespace {

int temperatureSensor(AdapterDataMfi& data, const char* name, ZrFlag presence, uint8_t ZR_CTRL_INFO::*degrees,
                      uint8_t* present, uint8_t* temperature)
{
    debugLog(3, "Entering AdapterDataMfi::%s", name);
    if (!present || !temperature)
        return -1;
    int rc = data.getCtlrInfo();
    if (rc != 0)
        return rc;
    const ZR_CTRL_INFO& info = *data.ctrlInfoRecord();
    *present = testFlag(info, presence) ? 1 : 0;
    // The reading goes out whatever the presence bit says.
    *temperature = info.*degrees;
    debugLog(3, "Exiting AdapterDataMfi::%s", name);
    return 0;
}

}  // namespace

int AdapterDataMfi::istempSensorCtrlSpt(uint8_t* present, uint8_t* temperature)
{
    return temperatureSensor(*this, "istempSensorCtrlSpt", zr_ctrl_info::ctrlTempSensorPresent,
                             &ZR_CTRL_INFO::ctrlTemperature, present, temperature);
}

int AdapterDataMfi::istempSensorRocSpt(uint8_t* present, uint8_t* temperature)
{
    return temperatureSensor(*this, "istempSensorRocSpt", zr_ctrl_info::rocTempSensorPresent,
                             &ZR_CTRL_INFO::rocTemperature, present, temperature);
}

bool AdapterDataMfi::isCtrlASD()
{
    debugLog(3, "Entering AdapterDataMfi::isCtrlASD");
    if (getCtlrInfo() != 0)
        return false;
    debugLog(3, "Exiting AdapterDataMfi::isCtrlASD");
    return testFlag(*ctrlInfo, zr_ctrl_info::calvexController) ||
           testFlag(*ctrlInfo, zr_ctrl_info::pcieLinkInfoValid);
}

// Asks the properties, then answers from the controller information.
bool AdapterDataMfi::isLDExtensionSupported()
{
    debugLog(3, "Entering AdapterDataMfi::isLDExtensionSupported");
    if (getZrCtlrProp() != 0 || getCtlrInfo() != 0)
        return false;
    debugLog(3, "Exiting AdapterDataMfi::isLDExtensionSupported");
    return testFlag(*ctrlInfo, zr_ctrl_info::ldCountExt);
}

bool AdapterDataMfi::isSupportZrArrayExt()
{
    debugLog(3, "Entering AdapterDataMfi::isSupportZrArrayExt");
    if (getCtlrInfo() != 0) {
        debugLog(3, "Exiting AdapterDataMfi::isSupportZrArrayExt as getCtlrInfo failed");
        return true;
    }
    if (testFlag(*ctrlInfo, zr_ctrl_info::zrArrayExt) && testFlag(*ctrlInfo, zr_ctrl_info::zrArrayExt2)) {
        debugLog(3, "Exiting AdapterDataMfi::isSupportZrArrayExt as check failed");
        return true;
    }
    return false;
}

int AdapterDataMfi::queryAllowedOpValidation(uint8_t* answer)
{
    return doesFWSupportAllowedOpValdation(answer);
}
