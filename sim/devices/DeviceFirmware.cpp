/*
 * Collects firmware images sent whole or in pieces and, when the device accepts one, runs it by
 * rewriting the device's firmware text. Both serve functions recognise a download command and pass
 * it to takeTransfer; behind a RAID controller it must first get past the check for a prepared
 * download or offline mode. Between commands the progress lives in the device's "fwIncoming" and
 * "fwDeferred" entries, each paired with a side file, so entry and file have to change together. A
 * reset ends both, running a deferred image the device accepts.
 */
#include "sim/devices/DeviceFirmware.h"

#include <cstring>
#include <string>
#include <vector>

#include "records/RecordBytes.h"
#include "records/mfi/ZrFwDownload.h"
#include "records/mfi/ZrStatus.h"
#include "records/scsi/ScsiCdb.h"
#include "sim/devices/DeviceCommand.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/SharedState.h"
#include "sim/shared/SideFile.h"

namespace sim {

namespace {

using nlohmann::json;

constexpr uint8_t kCheckCondition = 2;
// ATA downloads count offsets and lengths in sectors of this size, whatever the drive's own block
// size.
constexpr uint32_t kSector = 512;

// The files beside the state that keep a device's image arriving and a
// complete one waiting for its activation.
struct TransferFiles {
    // Both names come from one stem, so two devices must not share a stem or their images would
    // mix.
    explicit TransferFiles(const std::string& stem)
        : incoming(SharedState::instance().file(), stem + ".incoming"),
          deferred(SharedState::instance().file(), stem + ".deferred")
    {
    }
    SideFile incoming;
    SideFile deferred;
};

// Both transfers of the device end, their files with them.
void dropTransfers(json& device, const TransferFiles& files)
{
    // The file goes first, because removing it needs the entry that is erased below.
    if (auto it = device.find("fwIncoming"); it != device.end())
        files.incoming.remove(*it);
    if (auto it = device.find("fwDeferred"); it != device.end())
        files.deferred.remove(*it);
    device.erase("fwIncoming");
    device.erase("fwDeferred");
}

// Strips blanks and NULs from the end only, so padded fields compare equal to plain texts; leading
// blanks stay.
std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

uint64_t deviceIdOf(const json& device) { return numberAt(device, "deviceId", 0xFFFF); }

// The devices a prepared download is for.
bool prepared(const json& controller, uint64_t id)
{
    auto download = controller.find("fwDownload");
    if (download == controller.end() || !download->is_object())
        return false;
    for (const json& d : listAt(*download, "devices")) {
        uint64_t v = 0;
        // An id that cannot be read is skipped, so it cannot pass for device 0.
        if (toNumber(d, &v) && v == id)
            return true;
    }
    return false;
}

// Takes the four characters after the four-byte magic as the new revision: an image starting
// "ZFW10002" sets "0002". Callers run acceptsImage first, which guarantees that the image holds a
// header. An enclosure gets both keys because enclosureFacts prefers "revision" over "firmware".
void runImage(json& device, bool enclosure, const std::vector<uint8_t>& image)
{
    std::string revision = trimmed(std::string(reinterpret_cast<const char*>(image.data()) + 4, 4));
    device["firmware"] = revision;
    if (enclosure)
        device["revision"] = revision;
}

// A complete image: run on the device (and, for a parallel download, on
// every drive of its map that accepts it); the prepare ends either way.
bool activate(json& controller, json& device, bool enclosure, const std::vector<uint8_t>& image,
              const TransferFiles& files)
{
    dropTransfers(device, files);
    // Copied before the erase, since the loop below still reads its device list.
    json download = controller.value("fwDownload", json::object());
    controller.erase("fwDownload");
    bool accepted = acceptsImage(device, enclosure, image);
    if (!download.value("parallel", false)) {
        if (accepted)
            runImage(device, enclosure, image);
        return accepted;
    }
    json status = json::object();
    // Each listed drive is judged on its own, and an id with no drive counts as failed. The
    // addressed device runs the image here only if it is in the list, while the return value tells
    // whether it accepts the image.
    for (const json& d : listAt(download, "devices")) {
        uint64_t id = 0;
        json* drive = toNumber(d, &id) ? findDrive(controller, id) : nullptr;
        bool ok = drive && acceptsImage(*drive, false, image);
        if (ok)
            runImage(*drive, false, image);
        // Keyed by the decimal device id: drive 12 reports under "12".
        status[std::to_string(id)] = ok ? 0 : ZR_STATUS_MICROCODE_FAILED;
    }
    controller["fwDownloadStatus"]["status"] = status;
    return accepted;
}

void refuse(uint8_t* scsiStatus, uint32_t* status)
{
    *scsiStatus = kCheckCondition;
    *status = ZR_STATUS_DEVICE_ERROR;
}

// The length an image announces, else what the prepare said.
uint64_t expectedLength(const json* raid, const std::vector<uint8_t>& held)
{
    // The size test keeps the magic and length from being read out of a piece shorter than the
    // header.
    if (held.size() >= sizeof(ZR_DEVICE_FW_HEADER) && std::memcmp(held.data(), "ZFW1", 4) == 0) {
        return recordAt<ZR_DEVICE_FW_HEADER>(held.data()).length;
    }
    if (!raid)
        return UINT64_MAX;
    auto download = raid->find("fwDownload");
    if (download != raid->end() && download->is_object())
        return numberAt(*download, "size", UINT64_MAX);
    // No known end: no amount held reaches this value, so takeTransfer keeps the image arriving.
    return UINT64_MAX;
}

}  // namespace

bool acceptsImage(const json& device, bool enclosure, const std::vector<uint8_t>& image)
{
    if (image.size() < sizeof(ZR_DEVICE_FW_HEADER))
        return false;
    ZR_DEVICE_FW_HEADER header;
    std::memcpy(&header, image.data(), sizeof header);
    // The announced length must cover the header and lie within the bytes received. Padding after
    // it is allowed, so a 1000-byte image sent as two sectors (1024 bytes) passes.
    if (std::memcmp(header.magic, "ZFW1", 4) != 0 || header.length < sizeof header ||
        header.length > image.size())
        return false;
    // Built with an explicit size because a model that fills the field has no terminator.
    std::string wanted = trimmed(std::string(header.model, sizeof header.model));
    if (wanted.empty())
        return true;
    // Uses the same defaults as the device's facts, so a drive entry without a model takes images
    // made for "ZD-SIM".
    std::string model = enclosure ? textAt(device, "product", kDefaultEnclosureProduct)
                                  : textAt(device, "model", kDefaultDriveModel);
    return trimmed(model) == wanted;
}

namespace {

bool isDownloadCommand(const uint8_t* cdb, uint8_t cdbLength, bool* ata)
{
    // The length is tested before the opcode and the record are read, so a short CDB is never read
    // past its end.
    bool writeBuffer = cdbLength >= 10 && cdb[0] == ZR_SCSI_WRITE_BUFFER;
    *ata = cdbLength >= sizeof(AtaPassThrough12Cdb) && cdb[0] == ZR_ATA_PASS_THROUGH_12 &&
           recordAt<AtaPassThrough12Cdb>(cdb).command == ZR_ATA_DOWNLOAD_MICROCODE;
    return writeBuffer || *ata;
}

// Whether the device's `modes` (all when absent) hold the WRITE BUFFER mode.
bool takesMode(const json& device, uint8_t mode)
{
    auto modes = device.find("modes");
    // A missing or non-list "modes" allows every mode; an empty list allows none.
    if (modes == device.end() || !modes->is_array())
        return true;
    for (const json& m : *modes) {
        uint64_t v = 0;
        if (toNumber(m, &v) && v == mode)
            return true;
    }
    return false;
}

// One download command the device was handed. raid: the RAID controller
// whose prepared download the command belongs to, null behind an IT
// controller; stem: what names the device's transfer files. False when the
// device refuses it.
bool takeTransfer(const json& facts, json* raid, json& device, bool enclosure, const std::string& stem,
                  const uint8_t* cdb, bool ata, const uint8_t* data, uint32_t length, bool* changed)
{
    // Refused before changed is set. Later refusals may already have dropped a transfer, so they
    // report a change.
    if (ata && (enclosure || driveFacts(facts, device).interfaceCode != INTF_TYPE_SATA))
        return false;
    *changed = true;
    uint8_t mode = 0;
    uint32_t offset = 0;
    uint32_t bytes = length;
    if (!ata) {
        const auto writeBuffer = recordAt<ScsiBufferCdb>(cdb);
        // The mode is the low five bits of its byte; the upper three are ignored.
        mode = writeBuffer.mode & 0x1F;
        offset = writeBuffer.bufferOffset.get();
        bytes = writeBuffer.length.get();
    } else {
        const auto download = recordAt<AtaPassThrough12Cdb>(cdb);
        // ATA subcommands are mapped to WRITE BUFFER modes so that one path below serves both. A
        // save carries the whole image and its offset is ignored; any other subcommand is taken as
        // a piece at an offset, where sector offset 8 means byte 4096.
        bool save = download.features == ZR_ATA_DM_SAVE;
        mode = save ? ZR_WB_MODE_SAVE : ZR_WB_MODE_OFFSETS_SAVE;
        offset = save ? 0 : ataDownloadSectorOffset(download) * kSector;
        bytes = ataDownloadSectors(download) * kSector;
    }
    // The CDB may not claim more than the data that came. Null data passes only with a length of
    // 0, as when a kept image is activated.
    if (bytes > length || (bytes && !data) || !takesMode(device, mode))
        return false;
    TransferFiles files(stem);
    // Behind a RAID controller a finished image also ends the prepare and may go to several
    // drives; otherwise it concerns this device alone.
    auto run = [&](const std::vector<uint8_t>& image) {
        if (raid)
            return activate(*raid, device, enclosure, image, files);
        dropTransfers(device, files);
        bool accepted = acceptsImage(device, enclosure, image);
        if (accepted)
            runImage(device, enclosure, image);
        return accepted;
    };
    if (mode == ZR_WB_MODE_ACTIVATE) {
        auto kept = device.find("fwDeferred");
        // Read into memory first, because run removes the deferred file before it uses the image.
        std::vector<uint8_t> deferred;
        return kept != device.end() && files.deferred.read(*kept, &deferred) && !deferred.empty() &&
               run(deferred);
    }
    if (mode == ZR_WB_MODE_SAVE)
        return run(std::vector<uint8_t>(data, data + bytes));
    if (mode != ZR_WB_MODE_OFFSETS_SAVE && mode != ZR_WB_MODE_OFFSETS_DEFER)
        return false;
    // Each offset continues what arrived.
    auto arriving = device.find("fwIncoming");
    bool under = arriving != device.end();
    // With 4096 bytes held the next piece must start at 4096; with none held, at 0. A wrong offset
    // is refused but what arrived stays, so the sender can go on from the right place.
    if (offset != (under ? SideFile::held(*arriving) : 0))
        return false;
    // Works on a copy that is stored only once the bytes are in the file, so the entry never
    // counts a piece that failed.
    json entry = under ? *arriving : json::object();
    if (!under)
        files.incoming.start(entry);
    // An image whose file lost bytes (a killed run's) takes no more.
    if (!files.incoming.append(entry, data, bytes)) {
        files.incoming.remove(entry);
        device.erase("fwIncoming");
        return false;
    }
    device["fwIncoming"] = entry;
    // Only the header is read back, enough to learn the announced length without loading the file
    // for each piece.
    std::vector<uint8_t> head;
    files.incoming.readRange(entry, 0, sizeof(ZR_DEVICE_FW_HEADER), &head);
    // Success here means "piece taken": for 10000 bytes in pieces of 4096, the first two return
    // here and the third, reaching 12288, goes on.
    if (SideFile::held(entry) < expectedLength(raid, head))
        return true;
    // The image is kept unjudged; acceptsImage decides at activation or reset. The controller's
    // prepare stays too, so the activating command can still pass the check for it.
    if (mode == ZR_WB_MODE_OFFSETS_DEFER) {
        json kept;
        bool moved = files.incoming.moveTo(entry, files.deferred, &kept);
        device.erase("fwIncoming");
        if (moved)
            device["fwDeferred"] = kept;
        return moved;
    }
    std::vector<uint8_t> image;
    if (!files.incoming.read(entry, &image)) {
        dropTransfers(device, files);
        return false;
    }
    return run(image);
}

// A device's transfer files: by its device id behind a RAID controller.
std::string raidStem(const json& controller, const json& device, bool enclosure)
{
    // Controller 0 gives "mfi0.pd12" for drive 12 and "mfi0.encl12" for an enclosure with the same
    // id, keeping their files apart.
    return "mfi" + std::to_string(numberAt<uint32_t>(controller, "id")) + (enclosure ? ".encl" : ".pd") +
           std::to_string(deviceIdOf(device));
}

}  // namespace

bool serveFirmwareTransfer(json& controller, json& device, bool enclosure, const uint8_t* cdb,
                           uint8_t cdbLength, const uint8_t* data, uint32_t length, uint8_t* scsiStatus,
                           uint32_t* status, bool* changed)
{
    bool ata = false;
    if (!isDownloadCommand(cdb, cdbLength, &ata))
        return false;
    *scsiStatus = 0;
    *status = ZR_STATUS_OK;
    // A command held back here never reaches takeTransfer, so it leaves transfers and changed
    // alone. It still returns true: the command was handled, and its refusal is in the two
    // statuses.
    bool gated = !controller.value("offlineMode", false) && !prepared(controller, deviceIdOf(device));
    if (gated || !takeTransfer(controller, &controller, device, enclosure,
                               raidStem(controller, device, enclosure), cdb, ata, data, length, changed))
        refuse(scsiStatus, status);
    return true;
}

bool resetMicrocode(json& device, bool enclosure)
{
    const StateFile& state = SharedState::instance().file();
    bool changed = false;
    for (const char* key : {"fwDeferred", "fwIncoming"}) {
        auto entry = device.find(key);
        if (entry == device.end())
            continue;
        // The file is found through the entry, as the stem used for the download is not known
        // here.
        SideFile file = SideFile::namedBy(state, *entry);
        std::vector<uint8_t> image;
        // A lost deferred image activates nothing; one refused leaves the
        // old firmware.
        if (std::string(key) == "fwDeferred" && file.read(*entry, &image) &&
            acceptsImage(device, enclosure, image))
            runImage(device, enclosure, image);
        // Removed whether or not the image ran, and only after it was read.
        file.remove(*entry);
        device.erase(key);
        changed = true;
    }
    return changed;
}

bool serveDeviceMicrocode(DeviceCommand& c)
{
    bool ata = false;
    if (!isDownloadCommand(c.cdb, c.cdbLength, &ata))
        return false;
    // Without a given name, device 12 of controller 0 uses "it0.dev12", distinct from the names
    // used behind a RAID controller.
    std::string stem = c.transferName.empty()
                           ? "it" + std::to_string(numberAt<uint32_t>(c.controller, "id")) + ".dev" +
                                 std::to_string(deviceIdOf(c.device))
                           : c.transferName;
    if (!takeTransfer(c.controller, nullptr, c.device, c.enclosure, stem, c.cdb, ata, c.data, c.dataLength,
                      &c.changed))
        // Illegal request: invalid field in parameter list.
        setSense(c, 5, 0x26, 0);
    return true;
}

}  // namespace sim
