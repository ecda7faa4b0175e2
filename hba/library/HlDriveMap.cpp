/*
 * Matches the drives a controller reports with the disks the host sees, and translates between the
 * two namings. GetDriveMapInfoFunc collects identification pages from the drives through the
 * controller, fetches the same page for the host's device UIDs, and records a UID with its address
 * where the two pages agree. The Linux-style helpers go from a device number to letters, then to a
 * /dev/sd node, then to an address or an inquiry by ioctl. Adding and removing drives ends in one
 * text line written to the kernel's SCSI proc entry. Controller state comes from GetCtrl, and the
 * scans over the whole device cache copy entries out under CacheReadAccess before any I/O.
 */
#include "hba/library/HlDriveMap.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/Sleep.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDeviceCache.h"
#include "hba/library/HlDevicePages.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlOsServices.h"
#include "hba/library/HlPages.h"
#include "hba/library/HlScsi.h"
#include "hba/library/HlSystem.h"
#include "hba/platform/Host.h"
#include "hba/platform/VmkStorage.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlStatus.h"
#include "records/mpi/ItDriverRecords.h"
#include "records/mpi/ItPlatformCall.h"
#include "records/mpi/MpiPages.h"
#include "records/scsi/ScsiCdb.h"
#include "records/scsi/ScsiData.h"

namespace {

// Both the length requested from a drive and the ceiling on what samePage compares, so
// WorkItem::vpd has to stay this long.
constexpr uint32_t kVpdSize = 96;
// With the 3000 ms wait before every attempt, a rescan that never succeeds blocks its caller for
// at least 20 * 3 = 60 seconds.
constexpr unsigned kRescanAttempts = 20;
constexpr uint64_t kRescanWaitMs = 3000;
// Last number that two letters can express: 26 single letters plus 26 * 26 pairs make 702 names,
// so 701 is "zz".
constexpr uint32_t kLastDeviceNumber = 701;
constexpr size_t kProcLine = 256;
// Leaves nine characters for the node name after the six of "../../".
constexpr size_t kLinkMax = 15;
constexpr size_t kCommandBlock = 256;
constexpr size_t kCommandHead = sizeof(ItScsiIoctlHead);
// Goes into both the ioctl head and the CDB's allocation length; the two have to agree on how much
// the drive returns.
constexpr uint32_t kInquiryOut = 96;

// Pairs a drive's id with its page 0x83, so that a page match on the host side leads back to the
// controller's id.
struct WorkItem {
    uint16_t deviceId;
    uint8_t vpd[kVpdSize];
};

// The identification pages of the drives that are neither enclosures nor
// members of a volume.
std::vector<WorkItem> drivePages(HlController* ctrl)
{
    std::vector<WorkItem> items;
    DeviceCache* cache = &ctrl->deviceCache;
    std::vector<ItPdInfo> entries;
    {
        // The entries are copied inside this scope so that cache access ends before the inquiries
        // below, which are slow device I/O.
        CacheReadAccess access;
        for (uint32_t i = 0; i < cache->m_count && i < HL_MAX_DEVICES; ++i)
            entries.push_back(cache->m_pdInfo[i]);
    }
    for (const ItPdInfo& e : entries) {
        // A VolumeTargetId of 0xFFFF together with a physDiskNum of 0xFF marks a drive outside any
        // volume; either one holding another value drops the drive.
        if (!HlPdValid(e) || HlPdIsEnclosure(e) || e.VolumeTargetId != 0xFFFF || e.physDiskNum != 0xFF)
            continue;
        WorkItem item{e.DeviceId, {}};
        DevSel sel = HlSelector(ctrl->ctrlId, e.DevH, HL_FORM_DEVICE_HANDLE, e.targetId);
        // A drive that doesn't answer the inquiry is left out without an error, and so can't
        // appear in the map.
        if (FireSCSIInquiry(&sel, sizeof item.vpd, item.vpd, 0x83) == HL_SUCCESS)
            items.push_back(item);
    }
    return items;
}

// Whether a drive the controller could show is kept from the host.
bool oneDriveNotExposed(HlController* ctrl)
{
    const char* self = "GetDriveMapInfoFunc";
    PageBuffer ekm(HL_EKM_HELPER_PAGE_SIZE);
    if (!ekm.ok())
        return false;
    // Failures up to the flags test count as "nothing hidden": the caller gets a plain bool and
    // can't tell them from a real no.
    uint32_t status = GetEKMHelperExtendedPage(ctrl->ctrlId, ekm.slot(), 0);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetEKMHelperExtendedPage failed rval 0x%x", self, status);
        return false;
    }
    uint8_t flags = ekm.get()[offsetof(MpiEkmHelperPage, flags)];
    // Both low bits must be set: 0x07 passes, since 0x07 & 3 is 3, while 0x01 or 0x02 ends the
    // check.
    if ((flags & 3) != 3)
        return false;
    std::vector<ItPdInfo> disks;
    {
        CacheReadAccess access;
        DeviceCache* cache = &ctrl->deviceCache;
        for (uint32_t i = 0; i < cache->m_count && i < HL_MAX_DEVICES; ++i)
            if (HlPdValid(cache->m_pdInfo[i]) && cache->m_pdInfo[i].scsiDevType == 0)
                disks.push_back(cache->m_pdInfo[i]);
    }
    for (const ItPdInfo& e : disks) {
        // Target and bus start at -1 so that a successful call which leaves both there shows the
        // host has no mapping for this handle. One such drive settles the answer; a drive whose
        // call fails is passed over.
        ItDeviceMapping mapping{-1, -1, e.DevH, 0};
        if (DriverPassThru(ctrl->ctrlId, IT_CB_DEVICE_MAPPING, &mapping, sizeof mapping, nullptr) !=
            HL_SUCCESS)
            continue;
        if (mapping.targetId == -1 && mapping.bus == -1)
            return true;
    }
    return false;
}

// Keeps the tail of a UID that is longer than the field, dropping its leading characters. The rest
// of the field is zeroed, but a UID that fills it has no terminating zero, so readers must bound
// their reads by the field size.
void storeUid(HlDriveMapEntry* entry, const char* uid)
{
    size_t length = strnlen(uid, VMK_DEVICE_UID_SIZE);
    const char* from = length > sizeof entry->uid ? uid + length - sizeof entry->uid : uid;
    std::memset(entry->uid, 0, sizeof entry->uid);
    std::memcpy(entry->uid, from, std::min(length, sizeof entry->uid));
}

bool samePage(const uint8_t* host, const uint8_t* drive)
{
    // The low byte of the page lengths.
    const uint8_t hostLength = recordAt<ScsiVpdPageHeader>(host).pageLength.get() & 0xFF;
    if (hostLength != (recordAt<ScsiVpdPageHeader>(drive).pageLength.get() & 0xFF))
        return false;
    // The header counts too, since pageLength covers just the bytes after it. With a four-byte
    // header, a length of 20 compares 24 bytes, and 200 is cut to the 96 that were requested from
    // the drive. Because the header is compared as well, a differing page code or high length byte
    // also prevents a match.
    size_t length = std::min<size_t>(size_t{hostLength} + sizeof(ScsiVpdPageHeader), kVpdSize);
    return std::memcmp(host, drive, length) == 0;
}

// Sends one complete command line to the proc entry in a single write. Failing to open and failing
// to write return the same code, so just the log separates them.
uint32_t procWrite(const char* line, bool add)
{
    const char* self = add ? "hl_proc_add_single_device" : "hl_proc_remove_single_device";
    int fd = host::open(HL_PROC_SCSI, O_RDWR);
    if (fd < 0) {
        if (add)
            CHLDebug_Log(HL_LOG_ERROR, "%s: Failed to open handle to /proc/scsi/scsi", self);
        else
            CHLDebug_Log(HL_LOG_ERROR,
                         "%s: Failed to open handle to /proc/scsi/scsi. errno: 0x%x, Buffer: %s", self, errno,
                         line);
        return HL_ERR_NO_HOST_NUMBER;
    }
    ssize_t written = host::write(fd, line, std::strlen(line));
    host::close(fd);
    if (written < 0) {
        if (add)
            CHLDebug_Log(HL_LOG_ERROR, "%s: write failed on /proc/scsi/scsi errno 0x%x", self, errno);
        else
            CHLDebug_Log(HL_LOG_ERROR, "%s: write failed on /proc/scsi/scsi errno 0x%x, Buffer: %s", self,
                         errno, line);
        return HL_ERR_NO_HOST_NUMBER;
    }
    return HL_SUCCESS;
}

}  // namespace

uint32_t GetDriveMapInfoFunc(uint32_t ctrlId, void* answer)
{
    const char* self = "GetDriveMapInfoFunc";
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl)
        return HL_ERR_INVALID_CTRL;
    // Built apart from the caller's buffer and copied at the end, so an error on the way leaves
    // the answer zeroed and not half filled. It lives on the heap because of its size, with room
    // for 300 entries.
    auto map = std::unique_ptr<HlDriveMap>(new (std::nothrow) HlDriveMap{});
    if (!map)
        return HL_ERR_NO_MEMORY;
    // The caller must supply at least sizeof(HlDriveMap) bytes.
    std::memset(answer, 0, sizeof(HlDriveMap));
    std::vector<WorkItem> items = drivePages(ctrl);
    CHLDebug_Log(HL_LOG_INFO, "%s: After FIRESCSI", self);
    // An empty list is a success with an empty map, decided before the check for hidden drives.
    if (items.empty()) {
        CHLDebug_Log(HL_LOG_INFO, "%s: No VPD83 for any dev", self);
        return HL_SUCCESS;
    }
    // Held until the return at the end: a hidden drive doesn't stop the map from being built.
    bool hidden = oneDriveNotExposed(ctrl);
    CHLDebug_Log(HL_LOG_INFO, "%s: isOneDriveNotExposed is %d", self, hidden ? 1 : 0);
    // An address of 0:0:0 is taken as unusable, and the host isn't asked to look it up.
    if (ctrl->pciBus == 0 && ctrl->pciDevice == 0 && ctrl->pciFunction == 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: bus, slot and function are 0 for hostNum: %d\n", self,
                     ctrl->portNumber);
        return HL_ERR_PLATFORM;
    }
    char adapter[VMK_ADAPTER_NAME_SIZE + 1] = {};
    if (VmkuserStorage_MapBusSlotFuncToVmkernelAdapterIdentifier(ctrl->pciBus, ctrl->pciDevice,
                                                                 ctrl->pciFunction, adapter) != VMK_OK) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Problem gathering bus, slot and function information from OS", self);
        return HL_ERR_PLATFORM;
    }
    auto uids = std::unique_ptr<char[][VMK_DEVICE_UID_SIZE]>(
        new (std::nothrow) char[HL_MAX_HOST_UIDS][VMK_DEVICE_UID_SIZE]);
    if (!uids)
        return HL_ERR_NO_MEMORY;
    uint32_t count = 0;
    if (VmkuserStorage_GetActiveDeviceUIDsFromVmkernelAdapterIdentifier(adapter, uids.get(), HL_MAX_HOST_UIDS,
                                                                        &count) != VMK_OK) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Problem gathering active Device UID information for %s", self,
                     adapter);
        return HL_ERR_PLATFORM;
    }
    // The reported count may exceed the array, so it is clamped before it bounds the loop.
    count = std::min(count, HL_MAX_HOST_UIDS);
    for (uint32_t u = 0; u < count; ++u) {
        const char* uid = uids[u];
        uint8_t page[VMK_VPD83_SIZE] = {};
        // One UID whose page can't be read fails the whole request, unlike a UID that matches no
        // drive, which is just skipped.
        if (VmkuserStorage_GetVPD83ForVmkernelDeviceUID(uid, page, sizeof page) != VMK_OK) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Problem gathering vpd83 info for path: %s", self, uid);
            return HL_ERR_PLATFORM;
        }
        // The first drive with an equal page wins and stays in the list, so two UIDs with the same
        // page would both be recorded under one deviceId.
        auto match = std::find_if(items.begin(), items.end(),
                                  [&](const WorkItem& w) { return samePage(page, w.vpd); });
        if (match == items.end())
            continue;
        uint32_t channels[HL_MAX_HOST_PATHS] = {};
        uint32_t targets[HL_MAX_HOST_PATHS] = {};
        uint32_t luns[HL_MAX_HOST_PATHS] = {};
        uint32_t paths = 0;
        if (VmkuserStorage_GetAllChannelsTargetsLunsForVmkernelDeviceUID(uid, HL_MAX_HOST_PATHS, channels,
                                                                         targets, luns, &paths) != VMK_OK) {
            CHLDebug_Log(HL_LOG_ERROR,
                         "%s:VmkuserStorage_GetAllChannelsTargetsLunsForVmkernelDeviceUID failed", self);
            return HL_ERR_PLATFORM;
        }
        // The map has room for 300 drives.
        if (paths == 0 || map->count >= HL_DRIVE_MAP_ENTRIES)
            continue;
        // A device reached over several paths gets one entry, with the address of the first path
        // reported.
        HlDriveMapEntry& entry = map->entries[map->count++];
        entry.deviceId = match->deviceId;
        entry.lun = luns[0];
        entry.channel = channels[0];
        entry.target = targets[0];
        storeUid(&entry, uid);
    }
    std::memcpy(answer, map.get(), sizeof *map);
    // HL_ERR_DRIVE_NOT_EXPOSED comes with a filled map, so a caller should read the answer for
    // this status as well as for HL_SUCCESS.
    return hidden ? HL_ERR_DRIVE_NOT_EXPOSED : HL_SUCCESS;
}

uint32_t Rescan(uint32_t ctrlId)
{
    const char* self = "Rescan";
    if (!HlConsoleCheck(self))
        return HL_ERR_PLATFORM;
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl)
        return HL_ERR_INVALID_CTRL;
    char adapter[VMK_ADAPTER_NAME_SIZE + 1] = {};
    unsigned bus = ctrl->pciBus;
    unsigned slot = ctrl->pciDevice;
    unsigned function = ctrl->pciFunction;
    if (VmkuserStorage_MapBusSlotFuncToVmkernelAdapterIdentifier(bus, slot, function, adapter) != VMK_OK) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Failed to map %u:%u:%u to vmkernel adapter", self, bus, slot,
                     function);
        return HL_ERR_INVALID_PARAMETER;
    }
    for (unsigned attempt = 1; attempt <= kRescanAttempts; ++attempt) {
        // The wait comes before the first attempt too, so even an immediate success takes three
        // seconds.
        sleepMilliseconds(kRescanWaitMs);
        VmkStatus status = VmkuserCompat_RescanVmkernelHba(adapter);
        if (status == VMK_OK)
            return HL_SUCCESS;
        CHLDebug_Log(HL_LOG_ERROR, "%s: %s", self, adapter);
        CHLDebug_Log(HL_LOG_ERROR, "%s: Failed  on %u:%u:%u vmkernel adapter\n", self, bus, slot, function);
        CHLDebug_Log(HL_LOG_ERROR, "%s: %s, attempt %u", self, VmkuserStatus_CodeToString(status), attempt);
    }
    // Reached after the last failed attempt; the status of each attempt is found just in the log.
    return HL_ERR_INVALID_PARAMETER;
}

int map_deviceUID_to_device_node(const char* uid, char* destination, size_t size)
{
    const char* self = "map_deviceUID_to_device_node";
    // Success is 0 and failures have differing values, this one or -1, so callers should test
    // against 0 and not for a negative number.
    if (!uid || !destination)
        return static_cast<int>(HL_ERR_NULL_POINTER);
    std::vector<std::string> names;
    if (host::scandir(HL_DISKS_BY_ID, &names) < 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: can't open the device directory", self);
        return -1;
    }
    // The first eight characters of a longer UID are left out of the search, so "12345678abcd"
    // looks for "abcd"; a UID of eight or fewer is used whole.
    const char* key = std::strlen(uid) > 8 ? uid + 8 : uid;
    for (const std::string& name : names) {
        // Names containing "part" are partition links, which would otherwise match the same key as
        // their whole disk.
        if (name.find("part") != std::string::npos || name.find(key) == std::string::npos)
            continue;
        std::string path = std::string(HL_DISKS_BY_ID) + "/" + name;
        // readlink doesn't terminate its result, hence the extra byte beyond kLinkMax that takes
        // the zero at link[n].
        char link[kLinkMax + 1] = {};
        ssize_t n = host::readlink(path.c_str(), link, kLinkMax);
        if (n <= 0)
            continue;
        link[n] = '\0';
        // The link reads "../../sda": the node after the two parent steps.
        const char* node = n > 6 ? link + 6 : "";
        std::snprintf(destination, size, "%s", node);
        return 0;
    }
    return -1;
}

uint32_t get_os_device_name_from_device_number(uint32_t number, char* name, size_t size)
{
    if (number > kLastDeviceNumber)
        return HL_ERR_DEVICE_NUMBER;
    // Numbers 0 to 25 give "a" to "z". Above that the first letter is number / 26 - 1, because the
    // pairs start at 26: 26 gives "aa", 27 "ab", 52 "ba" and 701 "zz".
    if (number < 26)
        std::snprintf(name, size, "%c", static_cast<char>('a' + number));
    else
        std::snprintf(name, size, "%c%c", static_cast<char>('a' + number / 26 - 1),
                      static_cast<char>('a' + number % 26));
    return HL_SUCCESS;
}

uint32_t get_os_channel_target_lun(const char* device, uint8_t* address)
{
    const char* self = "get_os_channel_target_lun";
    int fd = host::open(device, O_RDONLY);
    if (fd < 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: failed to open handle to device %s with errno = 0x%x", self, device,
                     errno);
        return HL_ERR_NO_HOST_NUMBER;
    }
    // The request fills two integers, so the array needs both although just the first is used.
    int32_t idLun[2] = {};
    int rc = host::ioctl(fd, HL_SCSI_IOCTL_GET_IDLUN, idLun);
    host::close(fd);
    if (rc != 0)
        return HL_ERR_IOCTL_FAILED;
    // The word packs one byte per field, with the lun above the target: 0x02010305 is host 2,
    // channel 1, lun 3, target 5.
    auto packed = static_cast<uint32_t>(idLun[0]);
    // The record is read, changed and written back, so fields other than these four keep what the
    // caller had in them.
    auto os = recordAt<HlOsScsiAddress>(address);
    os.host = static_cast<uint8_t>(packed >> 24);
    os.channel = static_cast<uint8_t>(packed >> 16);
    os.target = static_cast<uint8_t>(packed);
    os.lun = static_cast<uint8_t>(packed >> 8);
    putRecord(address, os);
    return HL_SUCCESS;
}

uint32_t GetDeviceSCSIAddress(uint32_t ctrlId, uint32_t deviceNumber, uint8_t* address)
{
    const char* self = "GetDeviceSCSIAddress";
    char letters[4] = {};
    uint32_t status = get_os_device_name_from_device_number(deviceNumber, letters, sizeof letters);
    if (status != HL_SUCCESS)
        return status;
    // The longest name, "/dev/sdzz", takes ten bytes with its terminator.
    char device[16];
    std::snprintf(device, sizeof device, "/dev/sd%s", letters);
    status = get_os_channel_target_lun(device, address);
    if (status != HL_SUCCESS)
        return status;
    HlController* ctrl = GetCtrl(ctrlId);
    uint32_t port = ctrl ? ctrl->portNumber : 0;
    const uint8_t hostNumber = recordAt<HlOsScsiAddress>(address).host;
    // By now the address has been written, so HL_ERR_OTHER_HOST still hands the caller the address
    // of the device it found.
    if (hostNumber != port) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Port number %d and host number %d of device %s", self, port,
                     hostNumber, device);
        return HL_ERR_OTHER_HOST;
    }
    return HL_SUCCESS;
}

int FireSCSIInquiryByDevName(const char* device, uint8_t pageCode, uint8_t* buffer, uint32_t length)
{
    int fd = host::open(device, O_RDONLY);
    if (fd < 0)
        return -1;
    uint8_t block[kCommandBlock] = {};
    // No data goes to the drive and 96 bytes come back. The CDB follows this head directly, as the
    // ioctl expects.
    putRecord(block, ItScsiIoctlHead{0, kInquiryOut});
    ScsiInquiryCdb cdb{};
    cdb.operationCode = SCSI_OP_INQUIRY;
    // Page code 0 asks for the standard inquiry data, so the list of supported pages, which is
    // also page 0 but with evpd set, can't be requested here.
    cdb.evpd = pageCode ? 1 : 0;
    cdb.pageCode = pageCode;
    cdb.allocationLength.set(kInquiryOut);
    putRecord(block + kCommandHead, cdb);
    int rc = host::ioctl(fd, HL_SCSI_IOCTL_SEND_COMMAND, block);
    host::close(fd);
    if (rc != 0)
        return -1;
    // The reply replaces the CDB in the same block, starting just behind the head. The copy is
    // bounded by the block, and as the block began zeroed, a length above 96 yields zeros after
    // the reply.
    std::memcpy(buffer, block + kCommandHead, std::min<size_t>({length, 255, kCommandBlock - kCommandHead}));
    return 0;
}

// Takes a number where FireSCSIInquiryByDevName takes a path; a number above 701 gives the same -1
// as a failed inquiry.
int FireScsiInquiryByDevNum(uint32_t deviceNumber, uint8_t pageCode, uint8_t* buffer, uint32_t length)
{
    char letters[4] = {};
    if (get_os_device_name_from_device_number(deviceNumber, letters, sizeof letters) != HL_SUCCESS)
        return -1;
    char device[16];
    std::snprintf(device, sizeof device, "/dev/sd%s", letters);
    return FireSCSIInquiryByDevName(device, pageCode, buffer, length);
}

// Returns 1 if the running kernel is at least the given version, 0 if it is older and -1 if the
// version can't be read. Since -1 also counts as true in a condition, compare the result with 1.
int hl_check_kernel_version(int major, int minor)
{
    int runningMajor = 0;
    int runningMinor = 0;
    if (hl_get_kernel_version(&runningMajor, &runningMinor) != 0)
        return -1;
    // The minor number matters just when the majors are equal: 6.0 satisfies 5.10, but 5.4
    // doesn't, as 4 is less than 10.
    if (runningMajor > major || (runningMajor == major && runningMinor >= minor)) {
        HL_LOG(HL_LOG_INFO, "%s: kernel version is greater than or equals major 0x%x, minor 0x%x", major,
               minor);
        return 1;
    }
    HL_LOG(HL_LOG_INFO, "%s: kernel version is less than major 0x%x, minor 0x%x", major, minor);
    return 0;
}

// The kernel parses the four numbers by position: host, channel, id, lun. The newline ends the
// command.
uint32_t hl_proc_add_single_device(uint32_t hostNumber, uint32_t channel, uint32_t id, uint32_t lun)
{
    char line[kProcLine] = {};
    std::snprintf(line, sizeof line, "scsi add-single-device %d %d %d %d\n", static_cast<int>(hostNumber),
                  static_cast<int>(channel), static_cast<int>(id), static_cast<int>(lun));
    return procWrite(line, true);
}

uint32_t hl_proc_remove_single_device(uint32_t hostNumber, uint32_t channel, uint32_t id, uint32_t lun)
{
    char line[kProcLine] = {};
    std::snprintf(line, sizeof line, "scsi remove-single-device %d %d %d %d\n", static_cast<int>(hostNumber),
                  static_cast<int>(channel), static_cast<int>(id), static_cast<int>(lun));
    return procWrite(line, false);
}

uint32_t HlRemoveTarget(uint32_t ctrlId, uint32_t target)
{
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl)
        return HL_ERR_INVALID_CTRL;
    // The controller's port number serves as the SCSI host number, and the drive is addressed at
    // channel 0, lun 0, as in HlAddDrives.
    return hl_proc_remove_single_device(ctrl->portNumber, 0, target, 0);
}

uint32_t HlAddDrives(uint32_t ctrlId, const uint16_t* deviceIds, uint32_t count)
{
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl)
        return HL_ERR_INVALID_CTRL;
    for (uint32_t i = 0; i < count; ++i) {
        ItPdInfo* e = GetPdInfoByDeviceId(&ctrl->deviceCache, deviceIds[i]);
        // Ids the cache doesn't know are skipped silently, so HL_SUCCESS doesn't mean that every
        // id was added.
        if (!e)
            continue;
        uint32_t status = hl_proc_add_single_device(ctrl->portNumber, 0, e->targetId, 0);
        // The first failed write ends the loop; drives added before it stay added.
        if (status != HL_SUCCESS)
            return status;
    }
    return HL_SUCCESS;
}
