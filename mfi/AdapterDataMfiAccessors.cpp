// The field accessors of the cached properties and BIOS settings from their
// table, and those that take more than one field: the boot device, the
// performance tuner pairs, all copyback switches and the snapshot settings.
#include "base/DebugLog.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/AdapterDataMfiQueries.h"
#include "mfi/VdIdMfi.h"
#include "model/PhysicalDevice.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrBiosData.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfo.h"

MFI_FIELD_ACCESSORS(MFI_DEFINE_GETTER, MFI_DEFINE_SETTER)

int AdapterDataMfi::setBootDevice(const char* name, uint16_t device, uint8_t kind)
{
    int rc = getBIOSData();
    if (rc != 0)
        return rc;
    biosData->bootDevice = device;
    biosData->bootDeviceKind = kind;
    biosDataDirty = 1;
    debugLog(3, "Exiting AdapterDataMfi::%s", name);
    return 0;
}

int AdapterDataMfi::setBootVd(VirtualDisk* vd)
{
    debugLog(3, "Entering AdapterDataMfi::setBootVd");
    auto* id = vd ? dynamic_cast<VdId*>(vd->getId()) : nullptr;
    if (!id)
        return -1;
    return setBootDevice("setBootVd", id->getTargetId(), ZR_BOOT_KIND_VD);
}

int AdapterDataMfi::setBootVd(PhysicalDevice* pd)
{
    debugLog(3, "Entering AdapterDataMfi::setBootVd");
    if (!pd)
        return -1;
    uint16_t deviceId = 0;
    int rc = pd->getDeviceId(&deviceId);
    if (rc != 0)
        return rc;
    return setBootDevice("setBootVd", deviceId, ZR_BOOT_KIND_DRIVE);
}

int AdapterDataMfi::unsetBootVd()
{
    debugLog(3, "Entering AdapterDataMfi::unsetBootVd");
    return setBootDevice("unsetBootVd", ZR_BOOT_DEVICE_NONE, ZR_BOOT_KIND_VD);
}

int AdapterDataMfi::getBootVdId(VdId** id)
{
    debugLog(3, "Entering AdapterDataMfi::getBootVdId");
    if (!id)
        return -1;
    *id = nullptr;
    int rc = getBIOSData();
    if (rc != 0)
        return rc;
    if (biosData->bootDeviceKind == ZR_BOOT_KIND_VD && biosData->bootDevice != ZR_BOOT_DEVICE_NONE)
        *id = new VdIdMfi(biosData->bootDevice, 0xFFFF);
    return 0;
}

int AdapterDataMfi::getBootPdDevId(uint16_t* deviceId)
{
    debugLog(3, "Entering AdapterDataMfi::getBootPdDevId");
    int rc = getBIOSData();
    if (rc != 0)
        return rc;
    if (deviceId)
        *deviceId = biosData->bootDeviceKind != ZR_BOOT_KIND_VD ? biosData->bootDevice : ZR_BOOT_DEVICE_NONE;
    return 0;
}

// The tuner pairs are four; a higher mode would address the bytes after them.
int AdapterDataMfi::getPerfTunerValue(uint8_t mode, uint8_t* first, uint8_t* second)
{
    debugLog(3, "Entering AdapterDataMfi::getPerfTunerValue");
    if (mode >= zr_ctlr_prop::kPerfModes || !first || !second)
        return -1;
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    *first = static_cast<uint8_t>(
        readZrField(ctrlInfo.get(), mfi_fields::infoProperty(zr_ctlr_prop::perfTunerValue(mode, 0))));
    *second = static_cast<uint8_t>(
        readZrField(ctrlInfo.get(), mfi_fields::infoProperty(zr_ctlr_prop::perfTunerValue(mode, 1))));
    return 0;
}

int AdapterDataMfi::setPerfTunerValue(uint8_t mode, uint8_t first, uint8_t second)
{
    debugLog(3, "Entering AdapterDataMfi::setPerfTunerValue");
    if (mode >= zr_ctlr_prop::kPerfModes)
        return -1;
    int rc = getZrCtlrProp();
    if (rc != 0)
        return rc;
    writeZrField(ctlrProp.get(), zr_ctlr_prop::perfTunerValue(mode, 0), first);
    writeZrField(ctlrProp.get(), zr_ctlr_prop::perfTunerValue(mode, 1), second);
    ctlrPropDirty = 1;
    return 0;
}

// Copyback is a disable bit; the two SMART switches follow the input.
int AdapterDataMfi::setAllCopyback(uint32_t* state)
{
    debugLog(3, "Entering AdapterDataMfi::setAllCopyback");
    if (!state)
        return -1;
    int rc = getZrCtlrProp();
    if (rc != 0)
        return rc;
    bool on = *state != 0;
    writeZrField(ctlrProp.get(), zr_ctlr_prop::copyBack, on ? 0 : 1);
    writeZrField(ctlrProp.get(), zr_ctlr_prop::smartCopyBack, on ? 1 : 0);
    writeZrField(ctlrProp.get(), zr_ctlr_prop::ssdSmartCopyBack, on ? 1 : 0);
    ctlrPropDirty = 1;
    return 0;
}

// Where the automatic snapshot settings live is not known: these only make
// sure of the properties, and the setters mark them for the end call.
int AdapterDataMfi::isAutoSnapshotSupported(uint8_t*) { return touchProperties("isAutoSnapshotSupported"); }

int AdapterDataMfi::isAutoDeleteLastSnapshotSupported(uint8_t*)
{
    return touchProperties("isAutoDeleteLastSnapshotSupported");
}

int AdapterDataMfi::setAutoSnapshotSupport(uint8_t)
{
    int rc = touchProperties("setAutoSnapshotSupport");
    if (rc == 0)
        ctlrPropDirty = 1;
    return rc;
}

int AdapterDataMfi::setAutoDeleteLastSnapshotSupport(uint8_t)
{
    int rc = touchProperties("setAutoDeleteLastSnapshotSupport");
    if (rc == 0)
        ctlrPropDirty = 1;
    return rc;
}

// Byte 36 carries eight independent switches; a space written over it whole
// would change them all, so the two spaces are refused.
int AdapterDataMfi::setDefaultViewSpace(uint8_t)
{
    debugLog(2, "AdapterDataMfi::setDefaultViewSpace refused: byte 36 holds the property switches");
    return -1;
}

int AdapterDataMfi::setAutoSnapshotSpace(uint8_t)
{
    debugLog(2, "AdapterDataMfi::setAutoSnapshotSpace refused: byte 36 holds the property switches");
    return -1;
}
