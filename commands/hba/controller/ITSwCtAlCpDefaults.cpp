// The "Defaults" section and the first rows of "Capabilities" of the HBA
// controller report, and the helpers kept with the report that no command
// calls: a drive list with its rows, three single requests, the power-saving
// policy texts, the drive legend and two time helpers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/DebugLog.h"
#include "base/SizeFormat.h"
#include "commands/hba/common/ItRequest.h"
#include "commands/hba/controller/ITSwCtAlCp.h"
#include "commands/hba/controller/ITSwCtAlCpRecords.h"
#include "mfi/DriveSizeText.h"
#include "model/DiskGroup.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrMfcData.h"
#include "records/mfi/ZrPdInfo.h"

using namespace hba_report;

namespace {

// Only the exact value 1 counts as yes; any other nonzero value shows No.
const char* yesWhenOne(uint8_t value) { return value == 1 ? "Yes" : "No"; }

// The format must take a long, so its conversion is %ld, and callers with another type cast first.
std::string formatted(const char* format, long value)
{
    char out[48];
    std::snprintf(out, sizeof out, format, value);
    return out;
}

// The device id goes into the first two bytes of the command fields, and only when withDevice is
// set; otherwise deviceId is ignored and the fields stay as libControllerCommand made them.
int sendOne(uint8_t family, uint32_t ctrlId, uint8_t type, uint8_t command, void* buffer, uint32_t size,
            uint16_t deviceId, bool withDevice)
{
    LibCommand request = libControllerCommand(type, command, ctrlId, buffer, size);
    if (withDevice)
        std::memcpy(request.cmdFields, &deviceId, sizeof deviceId);
    return it_request::send(family, request);
}

}  // namespace

// The controller information is read only for its status: if that request fails the section stays
// empty. Of the rows, the spin down time and the coercion mode come from the controller
// properties, and the others from the record d.
int ITSwCtAlCp::getDefaultsInfo(uint8_t family, uint32_t ctrlId, json::Object& section)
{
    ZR_CTRL_INFO info{};
    int rc = readCtrlInfo(family, ctrlId, info);
    if (rc != 0)
        return rc;
    ZR_CTLR_PROP prop{};
    rc = readCtrlProp(family, ctrlId, prop);
    if (rc != 0)
        return rc;
    // No HBA request fills the defaults record: every row shows the value of
    // a zeroed record. It stays a record so that its rows read as the table
    // does.
    const ZR_MFC_DATA d{};

    section["Phy Polarity"] = number(d.phyPolarity);
    section["Phy PolaritySplit"] = number(d.phyPolaritySplit);
    section["Cached IO"] = text(d.defaultIoPolicy == 0 ? "Off" : "On");
    section["Default spin down time (mins)"] = number(prop.spinDownTime);
    section["Coercion Mode"] = text(prop.coercionMode == 1   ? "128 MB"
                                    : prop.coercionMode == 2 ? "1 GB"
                                                             : "None");
    // Values 16 to 31 all stand for IDSEL. The zeroed record matches neither case and shows
    // Unknown.
    section["ZCR Config"] = text(d.zcrConfig == 1                         ? "RADIOS"
                                 : d.zcrConfig >= 16 && d.zcrConfig <= 31 ? "IDSEL"
                                                                          : "Unknown");
    section["Max Chained Enclosures"] = number(d.maxChainedEnclosures);
    section["Direct PD Mapping"] = text(yesWhenOne(d.directPdMapping));
    section["Restore Hot Spare on Insertion"] = text(yesWhenOne(d.restoreHotSpareOnInsertion));
    section["Expose Enclosure Devices"] = text(yesWhenOne(d.exposeEnclosureDevices));
    section["Maintain PD Fail History"] = text(yesWhenOne(d.maintainPdFailHistory));
    section["Zero Based Enclosure Enumeration"] = text(yesWhenOne(d.zeroBasedEnclosureEnumeration));
    section["Disable Puncturing"] = text(yesWhenOne(d.disablePuncturing));
    // Zero falls through to the last choice here and in the next row, so the zeroed record shows
    // Block and Mode 6.
    section["Un-Certified Hard Disk Drives"] = text(d.certificationPolicy == 1   ? "Allow"
                                                    : d.certificationPolicy == 2 ? "Warn & Allow"
                                                                                 : "Block");
    section["SMART Mode"] = text(d.smartMode == 1 ? "Disable" : d.smartMode == 2 ? "Mode 2" : "Mode 6");
    section["Enable LED Header"] = text(yesWhenOne(d.enableLedHeader));
    section["LED Show Drive Activity"] = text(yesWhenOne(d.ledShowsDriveActivity));
    section["Dirty LED Shows Drive Activity"] = text(yesWhenOne(d.dirtyLedShowsDriveActivity));
    section["EnableCrashDump"] = text(yesWhenOne(d.enableCrashDump));
    section["Disable Online Controller Reset"] = text(yesWhenOne(d.onlineCtrlResetDisabled));
    section["Treat Single span R1E as R10"] = text(yesWhenOne(d.treatR1EAsR10));
    // Only 1 means disabled, so the zeroed record shows Enable, unlike the yes/no rows above where
    // zero shows No.
    section["Power Saving option"] = text(d.powerSaving == 1 ? "Disable" : "Enable");
    section["TTY Log In Flash"] = text(readZrField(&d, zr_mfc_data::ttyLogInFlash) ? "Yes" : "No");
    section["Auto Enhanced Import"] = text(readZrField(&d, zr_mfc_data::autoEnhancedImport) ? "Yes" : "No");
    section["Enable Shield State"] = text(readZrField(&d, zr_mfc_data::shieldState) ? "Yes" : "No");
    // Zero is shown as 60 sec and not as 0 sec; another value, say 30, would be shown as 30 sec.
    section["Time taken to detect CME"] =
        text(d.cmeDetectTime == 0 ? "60 sec" : formatted("%ld sec", d.cmeDetectTime));
    return 0;
}

int ITSwCtAlCp::getCapabilities(uint8_t family, uint32_t ctrlId, json::Object& section)
{
    ZR_CTRL_INFO info{};
    int rc = readCtrlInfo(family, ctrlId, info);
    if (rc != 0)
        return rc;
    // The text grows in a fixed order and each addition puts a comma first only if something is
    // already there: SAS and PCIe without SATA give "SAS, NVMe", SATA alone gives "SATA".
    std::string drives;
    if (testFlag(info, zr_ctrl_info::sasDrives))
        drives = "SAS";
    if (testFlag(info, zr_ctrl_info::sataDrives))
        drives += drives.empty() ? "SATA" : ", SATA";
    if (testFlag(info, zr_ctrl_info::pcieLaneConfig))
        drives += drives.empty() ? "NVMe" : ", NVMe";
    section["Supported Drives"] = text(drives.empty() ? "NONE" : drives);
    // The properties embedded in the controller information are used, so this section needs no
    // separate properties request.
    section["Enable JBOD"] = text(readZrField(info.properties, zr_ctlr_prop::jbod) ? "Yes" : "Not Allowed");
    section["Max Parallel Commands"] = number(info.maxConcurrentCmds);
    section["Max SGE Count"] = number(info.maxSgeCount);
    section["Max Data Transfer Size"] =
        text(formatted("%ld sectors", static_cast<long>(info.maxRequestSize)));
    section["Max Strips PerIO"] = number(info.maxStripsPerIo);
    section["Max Configurable TierLyn Size"] = number(info.maxConfigurableSscSize);
    return 0;
}

// Rows are collected first and stored in the response only at the end, so a drive whose request
// fails ends the method with no part of the list shown.
int ITSwCtAlCp::getPhysicalDrives(uint8_t family, uint32_t ctrlId)
{
    std::vector<uint8_t> list(ITUtils::kPdListSize, 0);
    int rc = ITUtils::GetPdList(family, ctrlId, list.data());
    if (rc != 0)
        return rc;
    uint32_t count = 0;
    std::memcpy(&count, list.data() + offsetof(ZR_PD_LIST, count), sizeof count);
    // The count comes from the reply. It is limited to the entries the buffer was sized for, so
    // the loop cannot read beyond the list.
    count = std::min(count, ITUtils::kPdListEntries);
    json::Array rows;
    unsigned enclosures = 0;
    for (uint32_t i = 0; i < count; ++i) {
        ZR_PD_ADDRESS entry;
        // The entries lie in a plain byte buffer behind the list header; copying each one out
        // avoids reading it through a pointer that may not be aligned.
        std::memcpy(&entry, list.data() + sizeof(ZR_PD_LIST) + i * sizeof entry, sizeof entry);
        json::Object row;
        // It has to start at 0 for every device, because hlGetPdInfo only ever sets it to 1.
        uint8_t enclosure = 0;
        rc = hlGetPdInfo(family, ctrlId, entry.deviceId, row, &enclosure);
        if (rc != 0)
            return rc;
        // Enclosures are counted but get no row. A device of a type that hlGetPdInfo skips leaves
        // its row empty and is left out as well.
        if (enclosure)
            ++enclosures;
        else if (!row.Empty())
            rows.Insert(std::move(row));
    }
    if (!rows.Empty()) {
        (*responseData)["Physical Drives"] = number(enclosures ? static_cast<long>(rows.Size()) : count);
        (*responseData)["PD LIST"] = std::move(rows);
    }
    return 0;
}

// The request's status is returned on every path, but it does not stop the row from being filled,
// so the caller must check it before using row. The enclosure pointer may be null.
int ITSwCtAlCp::hlGetPdInfo(uint8_t family, uint32_t ctrlId, uint16_t deviceId, json::Object& row,
                            uint8_t* enclosure)
{
    _ZR_PD_INFO pd{};
    int rc = ITUtils::getPdInfo(family, ctrlId, deviceId, &pd, false);
    // A device that names itself as its enclosure is the enclosure.
    if (rc == 0 && pd.enclDeviceId == deviceId && enclosure)
        *enclosure = 1;
    // Only device types 0, 5 and 20 get a row; for others row stays empty, which the caller takes
    // as the sign to skip the device.
    if (pd.deviceType != 0 && pd.deviceType != 5 && pd.deviceType != 20)
        return rc;
    // An enclosure id of 0xFFFF means there is none and prints as a blank: slot 5 reads " :5", and
    // in enclosure 252 it reads "252:5".
    row["EID:Slt"] = text((pd.enclDeviceId == 0xFFFF ? std::string(" ") : std::to_string(pd.enclDeviceId)) +
                          ":" + std::to_string(pd.slotNumber));
    row["DID"] = number(pd.deviceId);
    const char* state = pd.fwState == ZR_PD_STATE_UNCONFIGURED_GOOD  ? "UGood"
                        : pd.fwState == ZR_PD_STATE_UNCONFIGURED_BAD ? "UBad"
                        : pd.fwState == ZR_PD_STATE_FAILED           ? "Failed"
                        : pd.fwState == ZR_PD_STATE_SYSTEM           ? "JBOD"
                                                                     : "-";
    row["State"] = text(state);
    row["DG"] = text("-");
    row["Size"] = text(formatDriveSize(pd.coercedSize, pd.blockSize));
    // The names stand in the order of the interface codes, with code 1 at entry 0. A new code
    // needs its name here and the upper bound of the check below moved with it.
    static constexpr const char* kInterfaces[] = {"Parallel SCSI", "SAS", "SATA", "FC", "NVMe"};
    const uint8_t intf = zrPdInterface(pd);
    row["Intf"] = text(intf >= INTF_TYPE_SCSI && intf <= INTF_TYPE_NVME ? kInterfaces[intf - 1] : "Unknown");
    // The order matters: the enclosure test comes before the test for media type 0, since an
    // enclosure with that type would otherwise be shown as HDD. A device that fits none of the
    // three has no "Med" entry.
    if (pd.mediaType == 1)
        row["Med"] = text("SSD");
    else if (pd.enclDeviceId == pd.deviceId)
        row["Med"] = text("ENCL");
    else if (pd.mediaType == 0)
        row["Med"] = text("HDD");
    row["SED"] = text("-");
    row["PI"] = text("-");
    row["SeSz"] = text(formatSectorBytes(pd.blockSize));
    // Bytes 16 to 31 of standard SCSI inquiry data hold the product identification. A drive behind
    // a SATA bridge is tested first so that it takes this way even if its interface is SATA.
    // Unprintable bytes become blanks, and the text is always 16 characters long.
    if (intf == INTF_TYPE_SAS || pd.satBridgeExists) {
        std::string model(16, ' ');
        for (size_t i = 0; i < 16; ++i) {
            uint8_t c = pd.inquiryData[16 + i];
            if (c >= 0x20 && c <= 0x7E)
                model[i] = static_cast<char>(c);
        }
        row["Model"] = text(model);
    } else if (intf == INTF_TYPE_SATA || intf == INTF_TYPE_NVME) {
        const ScsiInquiryData inquiry = zrPdInquiry(pd);
        row["Model"] = text(printableText(reinterpret_cast<const char*>(inquiry.productIdentification),
                                          sizeof inquiry.productIdentification));
    }
    row["Sp"] = text("-");
    return rc;
}

// The buffer must hold 32 bytes. It is cleared before the request, which the two controller
// requests below do not do for theirs.
int ITSwCtAlCp::getPdProgress(uint8_t family, uint32_t ctrlId, uint16_t deviceId, uint8_t* buffer)
{
    std::memset(buffer, 0, 32);
    int rc = sendOne(family, ctrlId, HL_PD_CMD_TYPE, 7, buffer, 32, deviceId, true);
    if (rc != 0)
        handleOuput(rc, "GetPdProgress Failed.");
    return rc;
}

int ITSwCtAlCp::hlGetCtrlType(uint8_t family, uint32_t ctrlId, uint8_t* buffer)
{
    // The buffer must hold kCtrlPropSize bytes, since the reply size is fixed here and not passed
    // in.
    int rc = sendOne(family, ctrlId, HL_CTRL_CMD_TYPE, 1, buffer, ITUtils::kCtrlPropSize, 0, false);
    if (rc != 0)
        handleOuput(rc, "HlGetCtrlType Failed.");
    return rc;
}

int ITSwCtAlCp::hlGetAlarmState(uint8_t family, uint32_t ctrlId, uint8_t* buffer)
{
    // Command 7 here is not the command 7 of getPdProgress: the number is read together with the
    // command type. The reply is a single byte.
    int rc = sendOne(family, ctrlId, HL_CTRL_CMD_TYPE, 7, buffer, 1, 0, false);
    if (rc != 0)
        handleOuput(rc, "HlGetAlarmState Failed.");
    return rc;
}

std::string ITSwCtAlCp::modeCodeToKeyword(uint8_t code) { return ds3PolicyText(code); }

std::string ds3PolicyText(uint8_t code) { return ds3Text(code); }

std::string pdListLegend()
{
    return "EID-Enclosure Device ID|Slt-Slot No.|DID-Device ID|DG-DriveGroup\n"
           "UGood-Unconfigured Good|UBad-Unconfigured Bad|Intf-Interface\n"
           "Med-Media Type|SED-Self Encryptive Drive|PI-Protection Info\n"
           "SeSz-Sector Size|Sp-Spun|U-Up|D-Down|T-Transition\n";
}

namespace {

// tm_year counts from 1900, so 100 is the year 2000. mktime reads the date as local time, and dst
// tells it whether the clock reading is meant as summer time (1) or standard time (0).
std::time_t epoch2000(int dst)
{
    std::tm date{};
    date.tm_mday = 1;
    date.tm_mon = 0;
    date.tm_year = 100;
    date.tm_isdst = dst;
    return std::mktime(&date);
}

}  // namespace

std::time_t getEpoch2000() { return epoch2000(0); }

std::time_t getDstOffset()
{
    // The same clock reading lies earlier when it is taken as summer time. With a shift of one
    // hour the difference is -3600, and the sign is dropped to return 3600.
    std::time_t shift = epoch2000(1) - epoch2000(0);
    return shift < 0 ? -shift : shift;
}
