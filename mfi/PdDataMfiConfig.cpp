// The drive's DPM data and firmware error counters, its place in the
// configuration (drive group, span and arm, and its virtual drive), its
// world-wide name, turning it into an EPD, and an expander's PSoC version.
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/DebugLog.h"
#include "mfi/PdDataMfi.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/RmCfg.h"
#include "model/VirtualDisk.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrDpm.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrPdRequests.h"
#include "records/scsi/ScsiData.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

namespace {

// Size of the local page copy in getPdWwn, which is joined from two fields of the drive record.
// The walk over the designators is bounded by it.
constexpr size_t kVpdPageSize = 128;

// Hex digits of bytes from the start of out, bounded by its size.
void writeHex(char* out, size_t size, const uint8_t* bytes, size_t n)
{
    // Each step needs room for two digits and the NUL. A size of 17 takes eight bytes, a size of
    // 16 only seven. With n at 0 nothing is written, not even a terminator.
    size_t at = 0;
    for (size_t i = 0; i < n && at + 2 < size; ++i, at += 2)
        std::snprintf(out + at, 3, "%02X", bytes[i]);
}

}  // namespace

// The answer is taken into a local buffer and copied only on success, so a failed call leaves the
// caller's record as it was. The record must have room for kDpmSummarySize bytes.
int PdDataMfi::getDpmDataSum(uint32_t dataType, uint8_t* record)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    uint8_t answer[kDpmSummarySize] = {};
    // The 64-bit parameter holds the drive reference in its low half and the data type in its high
    // half: type 2 for reference 0x00050009 gives 0x0000000200050009.
    DcmdMfiDpParams params(ZR_DCMD_DPM_GET_DATA, uint64_t{pdRef()} | uint64_t{dataType} << 32, 1, answer,
                           sizeof answer, sizeof answer, 0, 0);
    rc = controller ? controller->execute(&params) : -1;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getDpmDataSum) DCMD=ZR_DCMD_DPM_GET_DATA retcode=%d",
             pdInfo->deviceId, rc);
    if (rc == 0)
        std::memcpy(record, answer, sizeof answer);
    return rc;
}

// The buffer must hold entries times kDpmLctEntrySize bytes. Unlike in getDpmDataSum the
// controller's answer goes straight into it, so after a failed command its former contents are
// gone.
int PdDataMfi::getDpmDataLCT(uint8_t* buffer, uint16_t entries)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    uint32_t length = uint32_t{entries} * kDpmLctEntrySize;
    std::memset(buffer, 0, length);
    DcmdMfiDpParams params(ZR_DCMD_DPM_GET_DATA, uint64_t{pdRef()} | uint64_t{ZR_DPM_DATA_LCT} << 32, 1,
                           buffer, length, length, 0, 0);
    rc = controller ? controller->execute(&params) : -1;
    debugLog(4,
             "Drive deviceID=%d (PdDataMfi::getDpmDataLCT) DCMD=ZR_DCMD_DPM_GET_DATA entries=%d retcode=%d",
             pdInfo->deviceId, entries, rc);
    return rc;
}

int PdDataMfi::getDpmHistDataSum(uint8_t* record)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    // The caller's record must hold kDpmHistogramSize bytes. It is cleared and then filled in
    // place, so a failed command does not leave older data behind.
    std::memset(record, 0, kDpmHistogramSize);
    DcmdMfiDpParams params(ZR_DCMD_DPM_GET_DATA, uint64_t{pdRef()} | uint64_t{ZR_DPM_DATA_HISTOGRAM} << 32, 1,
                           record, kDpmHistogramSize, kDpmHistogramSize, 0, 0);
    rc = controller ? controller->execute(&params) : -1;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getDpmHistDataSum) DCMD=ZR_DCMD_DPM_GET_DATA retcode=%d",
             pdInfo->deviceId, rc);
    return rc;
}

// Asks twice, first for the counters by drive and then by slot. If the second request fails,
// *driveCounter may already be set although the return is nonzero.
int PdDataMfi::getPdErrorStats(int* driveCounter, int* slotCounter)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    if (!controller)
        return -1;
    // The parameter word has the device ID in its upper half: device 9 gives 0x00090100.
    ZR_PD_ERROR_STATS record{};
    // Byte 0: read; byte 1: 1 by drive, 2 by slot.
    uint32_t byDrive = 0x0100u | uint32_t{pdInfo->deviceId} << 16;
    DcmdMfiDpParams drive(ZR_DCMD_PD_ERROR_STATS, byDrive, 0, 0, &record, sizeof record, sizeof record, 0, 0);
    rc = controller->execute(&drive);
    if (rc != 0)
        return rc;
    // A device ID outside the counter table leaves *driveCounter unwritten while the call goes on
    // to the slot, so the caller should preset it.
    if (pdInfo->deviceId < ZR_PD_ERROR_COUNTERS)
        *driveCounter = record.counters[pdInfo->deviceId];
    // Cleared so that no counter from the drive request can be taken for a slot counter.
    record = ZR_PD_ERROR_STATS{};
    // Slot 3 gives 0x00030200. A slot number means something only within an enclosure, so the
    // enclosure's device ID goes along as the next parameter.
    uint32_t bySlot = 0x0200u | uint32_t{pdInfo->slotNumber} << 16;
    DcmdMfiDpParams slot(ZR_DCMD_PD_ERROR_STATS, bySlot, pdInfo->enclDeviceId, 0, &record, sizeof record,
                         sizeof record, 0, 0);
    rc = controller->execute(&slot);
    if (rc == 0)
        *slotCounter = record.counters[pdInfo->slotNumber];
    return rc;
}

int PdDataMfi::resetPdErrorStats(int mode)
{
    // Mode 1 resets by drive and mode 2 by slot, the same numbers as in byte 1 of the read
    // request. Another mode sends nothing and returns 0.
    if (mode != 1 && mode != 2)
        return 0;
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    // Byte 0 is 1 here, where the read request has 0. Mode 2 for slot 3 in enclosure 32 gives
    // word0 0x00030201 and word1 0x20, sent together as 0x0000002000030201.
    uint32_t word0 = 0x01u | uint32_t(mode) << 8;
    uint32_t word1 = 0;
    if (mode == 1) {
        word0 |= uint32_t{pdInfo->deviceId} << 16;
    } else {
        word0 |= uint32_t{pdInfo->slotNumber} << 16;
        word1 = pdInfo->enclDeviceId;
    }
    return startPdOperations(ZR_DCMD_PD_ERROR_STATS, word0 | uint64_t{word1} << 32, 0);
}

namespace {

// One walk of the groups for every drive at once. Drive groups are numbered
// as the drive commands show them: a group that holds an EPD gives its number
// to the next. A drive sits at its first place; one after an EPD in its array
// has none.
void walkDriveLayouts(RaidManager* manager, uint8_t enhancedR1e, ArrayList<DiskGroup*>* groups,
                      RmCfg::DriveLayouts* out)
{
    // Set at the start, so a walk that stops early is not tried again on the same snapshot. Drives
    // placed before the stop stay in the map.
    out->built = true;
    uint8_t number = 0;
    uint8_t valid = 1;
    // Records the reason and, through "return stop(...)", ends the walk. The absent entry is then
    // not filled in, which is why getPdConfigInfo checks stopped before it uses that entry.
    auto stop = [out](int rc) { out->stopped = rc; };
    for (uint16_t g = 0; groups && g < groups->getCount(); ++g) {
        ArrayList<Array*>* arrays = nullptr;
        if (int rc = groups->get(g)->getArrayList(&arrays); rc != 0)
            return stop(rc);
        for (uint16_t a = 0; arrays && a < arrays->getCount(); ++a) {
            Array* array = arrays->get(a);
            if (!array)
                return stop(-1);
            // Stays 0 for an array without virtual disks; otherwise it counts the drives of the
            // array's first virtual disk.
            uint32_t drives = 0;
            uint8_t level = 0;
            ArrayList<VirtualDisk*>* vds = nullptr;
            if (array->getVdList(&vds) == 0 && vds && vds->getCount() > 0) {
                VirtualDisk* vd = vds->get(0);
                auto* id = vd ? dynamic_cast<VdId*>(vd->getId()) : nullptr;
                if (!id)
                    return stop(-1);
                vd->getPrl(&level);
                ArrayList<PhysicalDevice*> members(32);
                manager->getPdListInLd(&members, static_cast<uint8_t>(id->getTargetId()));
                drives = members.getCount();
            }
            // valid is not set back to 1 within the walk: once cleared, it applies to the drives
            // of this array and to those placed after it, in later groups too. Drives placed
            // earlier keep 1.
            if (enhancedR1e && drives > 2 && level == 1)
                valid = 0;
            ArrayList<PhysicalDevice*>* pds = nullptr;
            if (int rc = array->getPdList(&pds); rc != 0)
                return stop(rc);
            for (uint16_t d = 0; pds && d < pds->getCount(); ++d) {
                PhysicalDevice* pd = pds->get(d);
                uint32_t epd = 0;
                // The decrement cancels the increment at the end of the group, so the next group
                // takes the same number. In group 0 the uint8_t goes to 255 and the increment
                // brings it back to 0. The break leaves only this array's drive loop.
                if (pd && pd->isPdEpd(&epd) == 0 && epd) {
                    --number;
                    break;
                }
                uint16_t deviceId = 0;
                // try_emplace ignores a device ID that is already in the map; a plain assignment
                // would move the drive to its last place.
                if (pd && pd->getDeviceId(&deviceId) == 0)
                    out->found.try_emplace(deviceId, RmCfg::DriveLayout{number, static_cast<uint8_t>(a),
                                                                        static_cast<uint8_t>(d), valid});
            }
        }
        ++number;
    }
    // Answer for drives that no group holds: the number that would follow the last group, with
    // span and arm 0.
    out->absent = RmCfg::DriveLayout{number, 0, 0, valid};
}

}  // namespace

// Answers from a snapshot that covers all drives at once, so only the first call on a
// configuration walks the groups and later ones are lookups. A drive without a place gets -1, yet
// *group is written with the number after the last group.
int PdDataMfi::getPdConfigInfo(uint8_t* group, uint8_t* span, uint8_t* arm, uint8_t* layoutValid)
{
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!manager || getAdapter(&adapter) != 0 || getZrPdInfo() != 0)
        return -1;
    // Asked first: building the snapshot may replace the adapter.
    uint8_t enhancedR1e = 0;
    adapter->isEnhancedRaid1Esupported(&enhancedR1e);
    ArrayList<DiskGroup*>* groups = nullptr;
    int rc = manager->getDiskGroupList(&groups);
    if (rc != 0)
        return rc;
    // The snapshot lives in the RmCfg object and so lasts as long as that object does. It is
    // fetched after the group list, since building the model may exchange what the manager holds.
    RmCfg* cfg = nullptr;
    if (manager->getRmCfg(&cfg) != 0 || !cfg)
        return -1;
    RmCfg::DriveLayouts& layouts = cfg->driveLayouts();
    if (!layouts.built)
        walkDriveLayouts(manager, enhancedR1e, groups, &layouts);
    auto it = layouts.found.find(pdInfo->deviceId);
    bool found = it != layouts.found.end();
    // A walk that stopped early still answers for the drives it had placed. Only a drive it did
    // not reach gets the stop code.
    if (!found && layouts.stopped != 0)
        return layouts.stopped;
    const RmCfg::DriveLayout& place = found ? it->second : layouts.absent;
    *group = place.group;
    // Span and arm are written only for a valid layout; otherwise the caller's values stay.
    // Callers that need to tell the cases apart pass layoutValid, which may be null.
    if (place.valid) {
        *span = place.span;
        *arm = place.arm;
    }
    if (layoutValid)
        *layoutValid = place.valid;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getPdConfigInfo) DG=%d span=%d arm=%d", pdInfo->deviceId,
             place.group, place.span, place.arm);
    return found ? 0 : -1;
}

// Searches the groups anew on each call, without the snapshot of getPdConfigInfo, and stops at the
// first array that holds the drive. *vd is written only when the drive is found.
int PdDataMfi::getPdVdConfig(VirtualDisk** vd)
{
    debugLog(4, "PdDataMfi::getPdVdConfig Entering");
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!manager || getAdapter(&adapter) != 0 || getZrPdInfo() != 0) {
        debugLog(4, "PdDataMfi::getPdVdConfig Exiting with -1");
        return -1;
    }
    ArrayList<DiskGroup*>* groups = nullptr;
    int rc = manager->getDiskGroupList(&groups);
    if (rc != 0)
        return rc;
    // Holds the first virtual disk of the latest array that had one and is not reset between
    // arrays or groups. A drive in an array without virtual disks gets that earlier one, or null
    // if there was none, so check *vd even after a return of 0.
    VirtualDisk* remembered = nullptr;
    for (uint16_t g = 0; groups && g < groups->getCount(); ++g) {
        ArrayList<Array*>* arrays = nullptr;
        if ((rc = groups->get(g)->getArrayList(&arrays)) != 0)
            return rc;
        for (uint16_t a = 0; arrays && a < arrays->getCount(); ++a) {
            Array* array = arrays->get(a);
            if (!array)
                return -1;
            ArrayList<VirtualDisk*>* vds = nullptr;
            if (array->getVdList(&vds) == 0 && vds && vds->getCount() > 0) {
                if (!vds->get(0))
                    return -1;
                remembered = vds->get(0);
            }
            ArrayList<PhysicalDevice*>* pds = nullptr;
            if ((rc = array->getPdList(&pds)) != 0)
                return rc;
            for (uint16_t d = 0; pds && d < pds->getCount(); ++d) {
                uint16_t deviceId = 0;
                if (pds->get(d) && pds->get(d)->getDeviceId(&deviceId) == 0 && deviceId == pdInfo->deviceId) {
                    *vd = remembered;
                    debugLog(4, "PdDataMfi::getPdVdConfig Exiting");
                    return 0;
                }
            }
        }
    }
    debugLog(4, "PdDataMfi::getPdVdConfig Exiting with -1");
    return -1;
}

// The "WWN" of the drive detail, from the record's copy of VPD page 0x83:
// a SAS drive's SCSI name string, an NVMe drive's NAA designator, a SATA
// drive's first designator. Designators that do not fit the page end the
// walk.
int PdDataMfi::getPdWwn(char* out, size_t size)
{
    // Returns 0 and leaves out untouched when the drive record cannot be read or there is no room
    // for a terminator.
    if (getZrPdInfo() != 0 || size == 0)
        return 0;
    uint8_t page[kVpdPageSize];
    std::memcpy(page, pdInfo->vpdPage83, sizeof pdInfo->vpdPage83);
    std::memcpy(page + sizeof pdInfo->vpdPage83, pdInfo->vpdPage83Ext, sizeof pdInfo->vpdPage83Ext);
    uint8_t intf = pdInfo->intfTypeEx;
    int length = 0;
    if (intf == INTF_TYPE_SAS || intf == INTF_TYPE_NVME) {
        // Only the length's low byte counts: the copy holds 128 bytes.
        size_t remaining = recordAt<ScsiVpdPageHeader>(page).pageLength.get() & 0xFF;
        size_t at = sizeof(ScsiVpdPageHeader);
        while (remaining != 0 && at + sizeof(ScsiDesignationDescriptor) <= kVpdPageSize) {
            const auto descriptor = recordAt<ScsiDesignationDescriptor>(page + at);
            length = descriptor.designatorLength;
            // Header and designator together. The test that follows must come before the
            // subtraction: remaining is unsigned and would wrap to a huge value. With 24 bytes
            // remaining, a designator of 8 takes 12 and leaves 12. One of length 0 still advances
            // by its header, so the loop ends.
            size_t whole = sizeof descriptor + size_t(length);
            if (whole > remaining || at + whole > kVpdPageSize)
                break;
            remaining -= whole;
            uint8_t type = descriptor.designatorType & 0x0F;
            // A SCSI name string starts with a four-character prefix such as "naa.", so the text
            // begins 8 bytes into the entry, after the header and the prefix. The length test
            // keeps length - 4 from going negative. The walk continues after a match, so the last
            // matching designator is the one left in out.
            if (type == SCSI_DESIGNATOR_SCSI_NAME && intf == INTF_TYPE_SAS && length >= 4) {
                size_t n = std::min<size_t>(strnlen(reinterpret_cast<const char*>(page + at + 8), length - 4),
                                            size - 1);
                std::memcpy(out, page + at + 8, n);
                out[n] = '\0';
            } else if (type == SCSI_DESIGNATOR_NAA && intf == INTF_TYPE_NVME) {
                writeHex(out, size, page + at + 4, length);
            }
            at += whole;
        }
    } else if (intf == INTF_TYPE_SATA) {
        // The first designator.
        writeHex(out, size, page + sizeof(ScsiVpdPageHeader) + sizeof(ScsiDesignationDescriptor), 8);
    }
    // This is the length byte of the last designator looked at, matching or not, and not the
    // number of characters in out. A SATA drive returns 0 although its text was written.
    return length;
}

int PdDataMfi::makeDriveAsEPD()
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    // The drive is named by pdRef(), as in the DPM requests, where the error counter commands use
    // the device ID.
    rc = startPdOperations(ZR_DCMD_CFG_MAKE_EPD, pdRef(), 0);
    debugLog(4, "Drive deviceID=%d (PdDataMfi::makeDriveAsEPD) ZR_DCMD_CFG_MAKE_EPD retcode=%d ",
             pdInfo->deviceId, rc);
    return rc;
}

// version must hold at least 16 bytes. The command is addressed to the expander; the record of
// this drive only has to be readable, or its error code is returned and version stays unwritten.
int PdDataMfi::getExpanderPsocVersion(uint16_t expanderId, uint8_t* version)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    debugLog(4, "Enter PdDataMfi::getExpanderPsocVersion  Expander Id=%d ", expanderId);
    std::memset(version, 0, 16);
    rc = sendScsi(PdRequest::ReadBufferPsoc, expanderId, version);
    debugLog(4, "Exit PdDataMfi::getExpanderPsocVersion retCode=%d ", rc);
    return rc;
}
