/*
 * Answers one SCSI command for a simulated device by filling in the result fields of its
 * DeviceCommand. runDeviceCommand clears those fields, then tries the faults planned in the
 * device's JSON, the microcode handler and finally the drive itself, stopping at the first that
 * answers. Planned faults keep their countdowns in that same JSON, so matching a command can alter
 * the device, which the changed flag records. Sense data, planned or the drive's own, is written
 * through senseOfFormat.
 */
#include "sim/devices/DeviceCommand.h"

#include <algorithm>
#include <cstring>

#include "records/RecordBytes.h"
#include "records/mfi/ZrStatus.h"
#include "records/scsi/ScsiCdb.h"
#include "records/scsi/ScsiData.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/devices/DeviceFirmware.h"
#include "sim/devices/DriveQueries.h"
#include "sim/devices/ScsiAnswers.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

constexpr uint8_t kCheckCondition = 2;
constexpr uint8_t kIllegalRequest = 5;
constexpr uint8_t kInvalidOpcode = 0x20;
// A response code neither format uses.
constexpr uint8_t kUnknownSense = 0x7E;

// "KK/AA/QQ" in hex; false on anything else.
bool senseCodes(const std::string& text, uint8_t* key, uint8_t* asc, uint8_t* ascq)
{
    unsigned k = 0;
    unsigned a = 0;
    unsigned q = 0;
    // For example, "5/24/00" gives key 5, ASC 0x24 and ASCQ 0. The key is held to four bits, and
    // the outputs stay untouched on failure.
    if (std::sscanf(text.c_str(), "%x/%x/%x", &k, &a, &q) != 3 || k > 0xF || a > 0xFF || q > 0xFF)
        return false;
    *key = static_cast<uint8_t>(k);
    *asc = static_cast<uint8_t>(a);
    *ascq = static_cast<uint8_t>(q);
    return true;
}

void senseOfFormat(DeviceCommand& c, const std::string& format, uint8_t key, uint8_t asc, uint8_t ascq)
{
    // Clears the whole buffer, so bytes past the record written are 0 and not left from an earlier
    // command.
    std::memset(c.sense, 0, sizeof c.sense);
    if (format == "descriptor") {
        const ScsiDescriptorSense sense = scsiDescriptorSense(key, asc, ascq);
        putRecord(c.sense, sense);
        c.senseLength = sizeof sense;
        return;
    }
    // Any format but "descriptor" gets the fixed layout; "unknown" changes just the response code.
    const ScsiFixedSense sense =
        scsiFixedSense(key, asc, ascq, format == "unknown" ? kUnknownSense : SCSI_SENSE_FIXED);
    putRecord(c.sense, sense);
    c.senseLength = sizeof sense;
}

// The first of the device's planned answers that fits the command, used up
// by one turn (an entry without count stays).
bool plannedAnswer(DeviceCommand& c)
{
    auto list = c.device.find("commandFaults");
    if (list == c.device.end() || !list->is_array())
        return false;
    for (auto it = list->begin(); it != list->end(); ++it) {
        json& f = *it;
        if (!f.is_object())
            continue;
        // An entry without an opcode fits every command.
        if (f.contains("opcode") && numberAt(f, "opcode") != c.cdb[0])
            continue;
        // Diagnostic pages are told apart by their page code.
        if (f.contains("page") &&
            (c.cdbLength <= offsetof(ScsiDiagnosticCdb, pageCode) ||
             numberAt(f, "page") != recordFrom<ScsiDiagnosticCdb>(c.cdb, c.cdbLength).pageCode))
            continue;
        // With skip 2, two fitting commands pass this entry and the third meets it. A passed
        // command may still be answered by a later entry.
        if (numberAt(f, "skip", 0) > 0) {
            // Commands that pass before the fault starts.
            f["skip"] = numberAt(f, "skip") - 1;
            c.changed = true;
            continue;
        }
        if (f.contains("count")) {
            uint64_t left = numberAt(f, "count");
            if (left == 0)
                continue;
            f["count"] = left - 1;
            c.changed = true;
        }
        // The SCSI status and status keep their cleared values; transport alone reports the loss.
        if (f.value("gone", false)) {
            c.transport = DeviceTransport::Gone;
            return true;
        }
        if (f.contains("underrun")) {
            // The data the drive has, cut short.
            runDriveCommand(c);
            // Compared in 64 bits before narrowing, and replaces the count the drive reported: 600
            // planned against a 512-byte buffer gives 512.
            c.returned = static_cast<uint32_t>(std::min<uint64_t>(numberAt(f, "underrun"), c.dataLength));
            c.transport = DeviceTransport::Underrun;
            return true;
        }
        c.returned = 0;
        c.scsiStatus = numberAt<uint8_t>(f, "status", kCheckCondition);
        c.status = ZR_STATUS_DEVICE_ERROR;
        uint8_t key = 0;
        uint8_t asc = 0;
        uint8_t ascq = 0;
        // With senseValid false or unreadable codes, the command fails with senseLength still 0.
        if (f.value("senseValid", true) && senseCodes(textAt(f, "sense", "5/24/00"), &key, &asc, &ascq))
            senseOfFormat(c, textAt(f, "format", "fixed"), key, asc, ascq);
        return true;
    }
    return false;
}

}  // namespace

void setSense(DeviceCommand& c, uint8_t key, uint8_t asc, uint8_t ascq)
{
    c.scsiStatus = kCheckCondition;
    c.status =
        key == kIllegalRequest && asc == kInvalidOpcode ? ZR_STATUS_INVALID_COMMAND : ZR_STATUS_DEVICE_ERROR;
    senseOfFormat(c, "fixed", key, asc, ascq);
}

void runDeviceCommand(DeviceCommand& c)
{
    c.returned = 0;
    c.scsiStatus = 0;
    c.senseLength = 0;
    c.status = ZR_STATUS_OK;
    c.transport = DeviceTransport::Done;
    // Must come before the planned answers, which read cdb[0].
    if (c.cdbLength == 0) {
        setSense(c, kIllegalRequest, kInvalidOpcode, 0);
        return;
    }
    if (plannedAnswer(c))
        return;
    if (c.microcode && serveDeviceMicrocode(c))
        return;
    runDriveCommand(c);
}

void runDriveCommand(DeviceCommand& c)
{
    if (answerDriveQuery(c))
        return;
    ScsiExchange x{c.controller, c.device, c.enclosure};
    x.cdb = c.cdb;
    x.cdbLength = c.cdbLength;
    x.data = c.data;
    x.dataLength = c.dataLength;
    uint32_t status = answerScsi(x);
    c.returned = x.returned;
    // Keeps a change already marked by plannedAnswer, which calls this function for an underrun.
    c.changed = c.changed || x.changed;
    c.scsiStatus = x.scsiStatus;
    if (x.scsiStatus == kCheckCondition)
        // The device's own words for what it refused.
        setSense(c, kIllegalRequest, status == ZR_STATUS_INVALID_COMMAND ? kInvalidOpcode : 0x24, 0);
    // Set last because setSense writes status too; the status answerScsi returned must win.
    c.status = status;
}

}  // namespace sim
