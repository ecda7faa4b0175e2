/*
 * Brings the library up, finds and prepares the IT controllers, takes new library parameters and
 * shuts everything down again. InitLib resets the debug log, creates the mutexes, clears what a
 * failed attempt left, runs the discovery, and only then marks the library initialized, records
 * versions and registers for events. Controllers are reached through a native driver's management
 * handles or through the control device; gHLSystemIT.nativeDriver decides which, both when PCI
 * data is read and when handles are released. The shared state lives mainly in gHLSystemIT, whose
 * parameters are written under m_mutex, so the mutexes must exist before anything else touches
 * them. Closing raises the monitors' stop flags first and then frees the controllers and handles,
 * once.
 */
#include "hba/library/HlInit.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "hba/library/HlCacheRebuild.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlCtrlInfo.h"
#include "hba/library/HlCtrlRequests.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDriveRequests.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlEnclMonitor.h"
#include "hba/library/HlEvents.h"
#include "hba/library/HlHealth.h"
#include "hba/library/HlImages.h"
#include "hba/library/HlLibInfo.h"
#include "hba/library/HlMutex.h"
#include "hba/library/HlOsServices.h"
#include "hba/library/HlPages.h"
#include "hba/library/HlPhyLanes.h"
#include "hba/library/HlReadCache.h"
#include "hba/library/HlSystem.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrLists.h"
#include "records/mpi/ItDriverRecords.h"
#include "records/mpi/MpiPages.h"

namespace {

// The drive list read at discovery: its head, then 24-byte entries.
constexpr uint32_t kPdListSize = 6152;
// The head and entry sizes bound the walk over the list: (6152 - 8) / 24 leaves room for 256
// entries.
constexpr uint32_t kPdListHead = 8;
constexpr uint32_t kPdEntrySize = 24;

// Does nothing when the flag is already set, so a repeated start does not initialize a live mutex
// again. failure is a format that takes the function name and the status.
uint32_t createMutex(pthread_mutex_t* mutex, bool* created, const char* failure)
{
    if (*created)
        return HL_SUCCESS;
    uint32_t status = HLInitMutex(mutex);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, failure, "InitLib", status);
        return status;
    }
    *created = true;
    return HL_SUCCESS;
}

uint32_t createMutexes()
{
    uint32_t status = createMutex(CAenRegistration_GetMutex(), CAenRegistration_MutexCreated(),
                                  "%s: [CAenRegistration_GetMutex] HLInitMutex failed, retVal 0x%x");
    // The event mutex has a created flag of its own, while the two system mutexes share
    // mutexesCreated. With that set, an earlier start made both and there is nothing left to do.
    if (status != HL_SUCCESS || gHLSystemIT.mutexesCreated)
        return status;
    // Starts as false because mutexesCreated has already shown that neither mutex of the pair
    // exists.
    bool system = false;
    status = createMutex(&gHLSystemIT.m_mutex, &system,
                         "%s: [gHLSystemIT.m_mutex] HLInitMutex failed retVal 0x%x");
    if (status != HL_SUCCESS)
        return status;
    bool cache = false;
    status = createMutex(&gHLSystemIT.m_CacheUpdateMutex, &cache,
                         "%s: [m_CacheUpdateMutex] HLInitMutex Failed, retVal 0x%x");
    if (status != HL_SUCCESS) {
        // The pair exists as a whole or not at all: without this, the next start would initialize
        // m_mutex a second time while it is still live.
        HLDestroyMutex(&gHLSystemIT.m_mutex);
        return status;
    }
    gHLSystemIT.mutexesCreated = true;
    return HL_SUCCESS;
}

// A discovery that failed part way left controllers and handles behind:
// the next start begins without them, so nothing is listed twice.
void dropEarlierAttempt()
{
    // Must run while nativeDriver still tells that handles exist; the flag is cleared last, and
    // the next discovery sets it anew.
    if (gHLSystemIT.nativeDriver)
        DestroyMgmtHandles();
    // Leaves no pointer to a destroyed handle in the table.
    std::fill(std::begin(gHLSystemIT.mgmtHandle), std::end(gHLSystemIT.mgmtHandle), nullptr);
    HlCloseControlDevice();
    HlResetSystem();
    gHLSystemIT.nativeDriver = 0;
}

// Takes the adapter data kept from an earlier query, or asks the driver through its management
// callback and keeps the answer. Only the PCI location is stored in the controller; the device and
// revision ids come later, from IOC page 0 in prepareItController.
void adapterInfoNative(HlController* ctrl)
{
    ItAdapterInfoRequest answer{};
    // Stays 0 when kept data is used, so the one check below serves both sources.
    int rc = 0;
    if (!HlKeptAdapterInfo(ctrl->ctrlId, &answer.info)) {
        answer.header.iocNumber = ctrl->instanceNumber;
        answer.header.totalSize = sizeof answer;
        rc = vmk_MgmtUserCallbackInvokeInt(HlMgmtHandle(ctrl->ctrlId), 0, IT_CB_ADAPTER_INFO, 1, &answer,
                                           nullptr);
        if (rc == 0)
            HlKeepAdapterInfo(ctrl->ctrlId, answer.info);
    }
    const ItAdapterInfo& info = answer.info;
    // A failed query or an adapter of another type leaves the location fields as they were, and
    // discovery goes on with the controller.
    if (rc != 0 || info.adapterType != IT_ADAPTER_TYPE_SAS3) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetAdapterInfo failed rval 0x%x; pCtrl 0x%x", "DiscoverCtrl", rc,
                     ctrl->ctrlId);
        return;
    }
    const char* self = "DiscoverCtrl";
    CHLDebug_Log(HL_LOG_INFO, "%s: The kernel has provided bios version back 0x%x", self, info.biosVersion);
    CHLDebug_Log(HL_LOG_INFO, "%s: The kernel has provided pci id back 0x%x", self, info.pciDeviceId);
    CHLDebug_Log(HL_LOG_INFO, "%s: The kernel has provided sub device back 0x%x", self, info.subsystemId);
    CHLDebug_Log(HL_LOG_INFO, "%s: The kernel has provided sub vendor back 0x%x", self,
                 info.subsystemVendorId);
    CHLDebug_Log(HL_LOG_INFO, "%s: The kernel has provided firmware version back 0x%x", self,
                 info.mpiVersion);
    CHLDebug_Log(HL_LOG_INFO, "%s: The kernel has provided driver version back %.32s", self,
                 info.driverVersion);
    // pciLocation packs the device into bits 0 to 4, the function into bits 5 to 7 and the bus
    // from bit 8 on: 0x0365 is bus 3, device 5, function 3.
    ctrl->pciBus = static_cast<uint8_t>(info.pciLocation >> 8);
    ctrl->pciDevice = static_cast<uint8_t>(info.pciLocation & 0x1F);
    ctrl->pciFunction = static_cast<uint8_t>(info.pciLocation >> 5 & 0x7);
    ctrl->pciSegment = info.segment;
}

// The counterpart of adapterInfoNative for the control device, with the same type check and the
// same packing of the location.
void adapterInfoControlDevice(HlController* ctrl)
{
    ItAdapterInfo info{};
    uint32_t status = GetAdapterInfo(ctrl->ctrlId, &info);
    if (status != HL_SUCCESS || info.adapterType != IT_ADAPTER_TYPE_SAS3) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetAdapterInfo failed rval 0x%x; pCtrl 0x%x", "DiscoverCtrl", status,
                     ctrl->ctrlId);
        return;
    }
    ctrl->pciBus = static_cast<uint8_t>(info.pciLocation >> 8);
    ctrl->pciDevice = static_cast<uint8_t>(info.pciLocation & 0x1F);
    ctrl->pciFunction = static_cast<uint8_t>(info.pciLocation >> 5 & 0x7);
    ctrl->pciSegment = info.segment;
    // Set here already, unlike on the native route, so the ids are known even when IOC page 0
    // cannot be read. When it can, prepareItController writes them again from the page.
    ctrl->pciDeviceId = info.pciDeviceId;
    ctrl->pciRevisionId = info.revision;
    CHLDebug_Log(HL_LOG_INFO, "%s: The kernel has provided segmentID: 0x%x", "DiscoverCtrl", info.segment);
    CHLDebug_Log(HL_LOG_INFO, "%s: Bus:Device:Function 0x%x:0x%x:0x%x, DeviceId 0x%x, RevID 0x%x",
                 "DiscoverCtrl", ctrl->pciBus, ctrl->pciDevice, ctrl->pciFunction, ctrl->pciDeviceId,
                 ctrl->pciRevisionId);
}

// Step 3.3 of discovery: the preparation of an IT controller.
uint32_t prepareItController(HlController* ctrl)
{
    const char* self = "DiscoverCtrl";
    uint32_t id = ctrl->ctrlId;
    CHLDebug_Log(HL_LOG_INFO, "%s: I am an IT CONTROLLER", self);
    ctrl->itMarker = HL_PROTOCOL_IT;
    CHLDebug_Log(HL_LOG_INFO, "%s: ProductID = 0x%08x", self, ctrl->iocFactsReply.productId);
    // Reads image heads from the controller, so it relies on the controller being reachable by its
    // id at this point.
    ctrl->is64BitCapable = is64BitProcessorCapable(id);
    UpdateCtrlCache(ctrl);
    CHLDebug_Log(HL_LOG_INFO, "%s: calling setsasaddr 0x%llx", self, static_cast<unsigned long long>(id));
    SetSASAddresses(ctrl);
    // The result is not looked at: a controller whose package version cannot be read is still
    // prepared.
    GetPackageVersion(id, ctrl->packageVersion);

    PageBuffer page(HL_IOC_PAGE0_SIZE);
    if (!page.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pIOCPage0] Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    static_assert(sizeof ctrl->iocPage0 == HL_IOC_PAGE0_SIZE);
    // Cleared before the read, so that after a failure the page bytes are not taken for valid. It
    // is set again only once the whole page has been copied; the assertion above keeps the field
    // and the page the same size.
    ctrl->iocPage0Held = false;
    if (GetIOCPage0(id, page.slot()) == HL_SUCCESS) {
        uint16_t deviceId = 0;
        // Copied out bytewise, since the page is a plain byte buffer with no promise of alignment.
        std::memcpy(&deviceId, page.get() + offsetof(MpiIocPage0, deviceId), sizeof deviceId);
        ctrl->pciDeviceId = deviceId;
        ctrl->pciRevisionId = page.get()[offsetof(MpiIocPage0, revisionId)];
        std::memcpy(ctrl->iocPage0, page.get(), sizeof ctrl->iocPage0);
        ctrl->iocPage0Held = true;
    }

    std::unique_ptr<uint8_t[]> list(new (std::nothrow) uint8_t[kPdListSize]());
    // Running out of memory is an error that ends the whole discovery, unlike a failed read of the
    // page or the list.
    if (!list) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [ptrPdList] Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    // Without a drive list the controller still counts as prepared; only the per-drive setup below
    // is left out.
    if (GetPDListFunc(id, kPdListSize, list.get()) != HL_SUCCESS)
        return HL_SUCCESS;
    uint32_t count = recordAt<ZR_PD_LIST>(list.get()).count;
    // The count comes from the controller and is cut to what the buffer holds: a reported 300 is
    // walked as 256.
    count = std::min(count, (kPdListSize - kPdListHead) / kPdEntrySize);
    for (uint32_t i = 0; i < count; ++i) {
        const auto entry = recordAt<ZR_PD_ADDRESS>(list.get() + kPdListHead + i * kPdEntrySize);
        uint16_t deviceId = entry.deviceId;
        uint16_t enclosureId = entry.enclDeviceId;
        uint8_t scsiType = entry.scsiDevType;
        // SCSI device type 0 is a direct-access device, so the firmware revision list is set up
        // for disks only. A failure just leaves out the log line.
        if (scsiType == 0 && initPdFwRevList(id, deviceId) == HL_SUCCESS)
            CHLDebug_Log(HL_LOG_INFO, "%s: initPdFwRevList is success", self);
        // An entry whose own id equals its enclosure id is the enclosure itself, not a drive in
        // it.
        if (deviceId == enclosureId && initEnclosureStatus(id, deviceId) == HL_SUCCESS)
            CHLDebug_Log(HL_LOG_INFO, "%s: initEnclosureStatus is success", self);
    }
    return HL_SUCCESS;
}

// The precisions in the format bound the reads: name and version are raw copies of 8 and 32 bytes
// that may fill their fields without a terminator.
void logImageComponents(const HlController& ctrl)
{
    CHLDebug_Log(HL_LOG_INFO, "%s: Controller 0x%x", "PrintVersions", ctrl.ctrlId);
    for (uint32_t i = 0; i < ctrl.versionComponentCount; ++i)
        CHLDebug_Log(HL_LOG_INFO, "%s: ImageComponent[0x%x] => Name : %.8s    Version : %.32s",
                     "PrintVersions", i, ctrl.versionComponents[i].name, ctrl.versionComponents[i].version);
}

}  // namespace

// isSwitch is written only when the port is a switch port. For other ports and after a failure it
// keeps its value, so the caller has to set it to 0 beforehand.
uint32_t isSwitchController(uint32_t ctrlId, uint8_t* isSwitch)
{
    HL_LOG(HL_LOG_ENTRY, "%s: Entry ");
    MpiPortFactsReply reply{};
    uint32_t status = GetPortFacts(ctrlId, &reply);
    if (status != HL_SUCCESS) {
        HL_LOG(HL_LOG_ERROR, "%s: GetPortFacts failed rval 0x%x ctrlId 0x%x", status, ctrlId);
        return status;
    }
    HL_LOG(HL_LOG_INFO, "%s:PORT_FACTS portType = 0x%x", reply.portType);
    if (reply.portType == MPI_PORT_TYPE_SWITCH) {
        HL_LOG(HL_LOG_INFO, "%s: Switch Id = 0x%x found", ctrlId);
        *isSwitch = 1;
    }
    return HL_SUCCESS;
}

// Tries the native driver first and falls back to the control device, then reads each controller's
// PCI data and IOC facts and prepares it. The list is filled only at the end, so a run that stops
// early leaves it untouched.
uint32_t DiscoverCtrl(HlCtrlList* list)
{
    uint32_t status = vmwareNativeDriverDiscovery();
    // A failure here is only logged. The nativeDriver flag, not this status, decides whether the
    // control device is tried.
    if (status != HL_SUCCESS)
        HL_LOG(HL_LOG_ERROR, "%s: vmwareNativeDriverDiscovery failed with rval = 0x%x", status);
    HL_LOG(HL_LOG_INFO, "%s: NativeDriverDiscovery Flag = 0x%x", gHLSystemIT.nativeDriver);
    if (!gHLSystemIT.nativeDriver) {
        status = OSSpecificInit();
        if (status != HL_SUCCESS) {
            HL_LOG(HL_LOG_ERROR, "%s: OSSpecificInit failed with rval:0x%x", status);
            return status;
        }
        status = OSSpecificDiscoverCtrl();
        if (status != HL_SUCCESS) {
            HL_LOG(HL_LOG_ERROR, "%s: OSSpecificDiscoverCtrl failed with rval:0x%x", status);
            return status;
        }
    }
    for (uint32_t index = 0; index < gHLSystemIT.count; ++index) {
        HL_LOG(HL_LOG_INFO, "%s: Controller index [ctrlIndex] 0x%x", index);
        HlController* ctrl = HlCtrlByIndex(index);
        if (!ctrl)
            continue;
        if (gHLSystemIT.nativeDriver)
            adapterInfoNative(ctrl);
        else
            adapterInfoControlDevice(ctrl);
        HL_LOG(HL_LOG_INFO, "%s: Memsetting the m_iocFactsReply");
        // Clears facts from before, so a failed GetIOCFacts does not leave old capabilities behind
        // to be read later.
        std::memset(&ctrl->iocFactsReply, 0, sizeof ctrl->iocFactsReply);
        status = GetIOCFacts(ctrl->ctrlId, &ctrl->iocFactsReply);
        if (status != HL_SUCCESS) {
            HL_LOG(HL_LOG_ERROR, "%s: GetIOCFacts failed rval 0x%x ctrlId 0x%x", status, ctrl->ctrlId);
            // One controller that does not answer does not stop the others. Its preparation is
            // skipped, but it is not taken out of the table here.
            continue;
        }
        // A controller with integrated RAID is passed over before prepareItController, so its
        // itMarker is not set and its drives are not looked at.
        if (ctrl->iocFactsReply.iocCapabilities & MPI_IOCCAP_INTEGRATED_RAID) {
            HL_LOG(HL_LOG_ERROR, "%s: Unsupported IR CONTROLLER");
            continue;
        }
        status = prepareItController(ctrl);
        // The errors prepareItController returns are failed allocations, so going on to the next
        // controller would be of little use.
        if (status != HL_SUCCESS)
            return status;
    }
    HlFillCtrlList(list);
    HL_LOG(HL_LOG_ENTRY, "%s: Exit with success");
    return HL_SUCCESS;
}

// Does more than log: it stores each controller's image components and PCI ids in gHLSystemIT, so
// it has to run after discovery has filled the table and not only when logging is on.
void PrintVersions()
{
    const char* self = "PrintVersions";
    HL_LIB_VERSION_LONG_S version;
    HlLibVersionLong(&version);
    HlController* first = HlCtrlByIndex(0);
    HlDriverInfo driver{};
    // The driver and system data are asked once, through the first controller; with an empty table
    // the id passed is 0.
    GetDriverAndOsInfo(first ? first->ctrlId : 0, &driver);
    CHLDebug_Log(HL_LOG_INFO, "%s: ctrlCount = 0x%x", self, gHLSystemIT.count);
    for (uint32_t index = 0; index < gHLSystemIT.count; ++index) {
        HlController* ctrl = HlCtrlByIndex(index);
        if (!ctrl) {
            CHLDebug_Log(HL_LOG_INFO, "%s: pCtrl is NULL for ctrlIndex = 0x%x", self, index);
            continue;
        }
        CHLDebug_Log(HL_LOG_INFO, "%s: ctrlId = 0x%x", self, ctrl->ctrlId);
        // Allocated anew for each controller and zeroed, so a query that fills nothing yields 0
        // components and ids of 0, not the previous controller's values.
        auto info = std::unique_ptr<ZR_CTRL_INFO>(new (std::nothrow) ZR_CTRL_INFO{});
        if (!info)
            continue;
        GetCtrlInfoFunc(ctrl->ctrlId, info.get());
        // The count is cut to the size of the controller's own table, which the copy loop and
        // logImageComponents both rely on.
        ctrl->versionComponentCount =
            std::min<uint32_t>(info->imageComponentCount, HL_MAX_VERSION_COMPONENTS);
        for (uint32_t i = 0; i < ctrl->versionComponentCount; ++i) {
            std::memcpy(ctrl->versionComponents[i].name, info->imageComponent[i].name, 8);
            std::memcpy(ctrl->versionComponents[i].version, info->imageComponent[i].version, 32);
        }
        ctrl->infoDeviceId = info->deviceId;
        ctrl->infoVendorId = info->vendorId;
        ctrl->infoSubDeviceId = info->subDeviceId;
        ctrl->infoSubVendorId = info->subVendorId;
    }
    // At most two characters of each four-byte piece are printed, and the pieces are joined as
    // one, two, two, two: "07", "17", "00", "01", "00", "02", "00" shows as 07.1700.0100.0200.
    const char(*p)[4] = version.piece;
    CHLDebug_Log(HL_LOG_INFO, "%s: Library version :%.2s.%.2s%.2s.%.2s%.2s.%.2s%.2s", self, p[0], p[1], p[2],
                 p[3], p[4], p[5], p[6]);
    CHLDebug_Log(HL_LOG_INFO, "%s: OS Name : %s   OS Version : %s", self, driver.osName, driver.osVersion);
    CHLDebug_Log(HL_LOG_INFO, "%s: Driver Name : %s   Driver Version : %s", self, driver.driverName,
                 driver.driverVersion);
    // A second pass, so the components are logged after the library, system and driver lines.
    for (uint32_t index = 0; index < gHLSystemIT.count; ++index)
        if (HlController* ctrl = HlCtrlByIndex(index))
            logImageComponents(*ctrl);
}

// May be called again: once initialized, it only fills the caller's list from the present table.
// After a failure before that point, the next call starts over from the beginning.
uint32_t InitLib(LibCommand* plcp)
{
    if (!plcp->data)
        return HL_ERR_NULL_POINTER;
    if (plcp->dataSize < sizeof(HlCtrlList))
        return HL_ERR_INCORRECT_DATA_SIZE;
    auto* list = static_cast<HlCtrlList*>(plcp->data);
    if (gHLSystemIT.initialized) {
        HlFillCtrlList(list);
        return HL_SUCCESS;
    }
    // Kept reads from before this start must not answer the queries of the new discovery.
    HlReadCacheDrop();
    uint32_t status = CHLDebug_Reset();
    if (status != HL_SUCCESS)
        return status;
    // Has to come before the parameters are set below, as they take over the debug level and
    // keep-log setting in force after the file was read.
    CHLDebug_ReadIniFile();
    if ((status = createMutexes()) != HL_SUCCESS)
        return status;
    // Runs after the mutexes are made and before new controllers are added, as it empties the
    // table that discovery fills.
    dropEarlierAttempt();
    HLAcquireMutex(&gHLSystemIT.m_mutex);
    gHLSystemIT.params.debugLevel = gCHLDebug.level;
    gHLSystemIT.params.flags = gCHLDebug.keepLog ? 0 : 1;
    HLReleaseMutex(&gHLSystemIT.m_mutex);
    if ((status = OSSpecificInitialize()) != HL_SUCCESS) {
        HL_LOG(HL_LOG_ERROR, "%s: OSSpecificInitialize failed, retVal=0x%x", status);
        return status;
    }
    if ((status = DiscoverCtrl(list)) != HL_SUCCESS) {
        HL_LOG(HL_LOG_ERROR, "%s: DiscoveryCtrl failed, retVal=0x%x", status);
        return status;
    }
    // Set only after discovery succeeded. An error on the way here leaves it 0, and the next call
    // then clears the remains and tries again.
    gHLSystemIT.initialized = 1;
    PrintVersions();
    CAenRegistration_Clear();
    // With no controllers there is nothing to register for, and the start still succeeds.
    if (list->count == 0) {
        HL_LOG(HL_LOG_INFO, "%s: Skipping Internal AEN reg, pCtrlList->count=0x%x", list->count);
    } else {
        uint32_t registered = InternalRegisterForAEN(list);
        if (registered != HL_SUCCESS) {
            HL_LOG(
                HL_LOG_ERROR,
                "%s: Failed to internally register for AEN! rval=0x%x. Internal cache may not be updated!!",
                registered);
            // The caller learns of the failed registration, but the library stays initialized: the
            // controllers are usable, and a further InitLib just returns the list.
            status = registered;
        }
    }
    HlSetEventSequenceRanges();
    return status;
}

// Applies the debug settings one after the other and undoes the earlier ones when a later one is
// refused, so a rejected call leaves level, keep-log and parameters as they were.
uint32_t SetLibParameters(LibCommand* plcp)
{
    if (plcp->dataSize < sizeof(HL_LIB_PARAMETERS_S))
        return HL_ERR_INCORRECT_DATA_SIZE;
    if (!plcp->data)
        return HL_ERR_NULL_POINTER;
    HL_LIB_PARAMETERS_S params;
    std::memcpy(&params, plcp->data, sizeof params);
    // Taken before the first setter runs, as the values to go back to.
    uint8_t oldLevel = gCHLDebug.level;
    uint8_t oldKeep = gCHLDebug.keepLog;
    // Nothing to undo here: this is the first setting to be applied.
    if (CHLDebug_SetLevel(params.debugLevel) != HL_SUCCESS)
        return HL_ERR_INVALID_PARAMETER;
    if (CHLDebug_SetKeepLog(params.flags & 1) != HL_SUCCESS) {
        gCHLDebug.level = oldLevel;
        return HL_ERR_INVALID_PARAMETER;
    }
    char directory[HL_PATH_SIZE];
    // The caller's directory field may lack a terminator. The copy leaves out the last byte and
    // puts the terminator there, so the setter gets a bounded string.
    std::memcpy(directory, params.debugDir, sizeof directory - 1);
    directory[sizeof directory - 1] = '\0';
    if (CHLDebug_SetDebugDir(directory) != HL_SUCCESS) {
        gCHLDebug.level = oldLevel;
        gCHLDebug.keepLog = oldKeep;
        return HL_ERR_INVALID_PARAMETER;
    }
    CHLDebug_SetLogOff(params.disableLog);
    // Intervals from 1 to 9 are raised to 10, while 0 stays 0 and leaves polling off. A 5 becomes
    // 10, and the new value is also written into the caller's buffer, so the caller sees what is
    // in force.
    if (params.enclosurePolling >= 1 && params.enclosurePolling <= 9) {
        params.enclosurePolling = 10;
        std::memcpy(static_cast<uint8_t*>(plcp->data) + offsetof(HL_LIB_PARAMETERS_S, enclosurePolling),
                    &params.enclosurePolling, sizeof params.enclosurePolling);
    }
    HLAcquireMutex(&gHLSystemIT.m_mutex);
    // The old value is read under the same lock that stores the new parameters, so two callers at
    // once cannot both see the change from 0.
    uint16_t previous = gHLSystemIT.params.enclosurePolling;
    gHLSystemIT.params = params;
    HLReleaseMutex(&gHLSystemIT.m_mutex);
    // Only the step from 0 to a value sets up the monitor. A change from 10 to 30 just stores the
    // new interval and does not start a second one.
    if (previous == 0 && params.enclosurePolling != 0) {
        uint32_t status = setupEnclosureFaultMonitor();
        if (status != HL_SUCCESS) {
            HL_LOG(HL_LOG_ERROR, "%s: setupEnclosure Fault Monitor failed. rval =0x%x", status);
            return status;
        }
    }
    return HL_SUCCESS;
}

// Runs once: closed makes a later call return at once, so handles and controllers are not freed
// twice.
void HlTeardown()
{
    if (gHLSystemIT.closed)
        return;
    // Event registrations go first, while the handles and controllers they refer to still exist.
    CAenRegistration_CleanUp();
    if (gHLSystemIT.nativeDriver)
        DestroyMgmtHandles();
    HlFreeAllControllers();
    HlCloseControlDevice();
    HlReadCacheDrop();
    // Comes after the other releases, so that they can still write to the log.
    CHLDebug_Release();
    gHLSystemIT.closed = true;
}

uint32_t HlCloseLib(LibCommand*)
{
    // The monitors are told to stop before the teardown takes away the controllers they work on.
    HlRaiseStop(&gHLSystemIT.driverMonitorStop, &gHLSystemIT.enclosureMonitorStop);
    HlTeardown();
    return HL_SUCCESS;
}

void HlRestartForTests()
{
    CleanupAenHandler();
    // Without a finished start there is no close to run; the state is simply built anew below.
    if (gHLSystemIT.initialized)
        HlCloseLib(nullptr);
    // In place: the state is megabytes.
    gHLSystemIT.~HLSystemIT();
    // Builds a fresh state in the same storage, without a temporary copy on the stack. The flags
    // initialized, closed and mutexesCreated go back to their starting values with it, so the next
    // InitLib runs in full.
    new (&gHLSystemIT) HLSystemIT{};
    // The read cache, event areas and event sequences are cleared by calls of their own, as
    // rebuilding gHLSystemIT does not reach them.
    HlReadCacheDrop();
    HlEventAreasClear();
    HlLibraryEventSequencesClear();
}

// At process exit the library is cleaned up only by the close request.
__attribute__((destructor)) static void _HostLinkit_fini()
{
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Entry pid 0x%x", "_HostLinkit_fini", static_cast<unsigned>(getpid()));
}
