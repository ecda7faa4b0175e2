/*
 * Collects an image piece by piece in a side file, keeping the progress in the topology's "flash"
 * object, and later turns the finished image into the running one. fwDownload fills "download"
 * and, at the last piece, moves it to "pending" under its kind. applyPendingFlash moves pending
 * images to their own keys and rewrites the version texts that the Adapter getters read. A
 * downloaded image is a JSON entry plus a file named by flashFile, so the two have to be moved or
 * removed together.
 */
#include "sim/it/FlashRequests.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "records/mpi/FirmwareImage.h"
#include "records/mpi/MpiFlash.h"
#include "sim/it/ConfigPages.h"
#include "sim/it/ItAdapter.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/SideFile.h"

namespace sim::it {

namespace {

// The names serve as keys under "flash" and "pending" and as part of the side file's name, and
// applyPendingFlash compares against the same spellings. A null result makes fwDownload refuse the
// type.
const char* kindName(uint8_t imageType)
{
    switch (imageType) {
    case MPI_FW_IMAGE_FIRMWARE:
        return "firmware";
    case MPI_FW_IMAGE_OPTION_ROM:
        return "optionRom";
    case MPI_FW_IMAGE_CPLD:
        return "cpld";
    default:
        return nullptr;
    }
}

template <typename Record>
std::optional<Record> recordAt(const std::vector<uint8_t>& image, uint64_t at)
{
    // The 64-bit offset lets nvdataOf add a 32-bit field without wrapping. A 4-byte record in a
    // 10-byte image is found at offset 6, while offset 7 gives none.
    if (at + sizeof(Record) > image.size())
        return std::nullopt;
    Record record;
    // Copied out, because an offset read from an image need not be aligned for the record.
    std::memcpy(&record, image.data() + at, sizeof record);
    return record;
}

// The NVDATA version of the chain that starts at base + next.
std::optional<uint32_t> nvdataOf(const std::vector<uint8_t>& image, uint64_t base, uint32_t next)
{
    // Offsets in the chain count from base, not from the header that holds them, and 0 ends it.
    // The step limit stops a chain that points back into itself.
    for (int steps = 0; next != 0 && steps < 64; ++steps) {
        auto ext = recordAt<FwExtImageHeader>(image, base + next);
        if (!ext)
            return std::nullopt;
        if (ext->imageType == FW_EXT_IMAGE_NVDATA)
            return recordAt<uint32_t>(image, base + next + FW_NVDATA_VERSION);
        next = ext->nextImageHeaderOffset;
    }
    return std::nullopt;
}

// The running firmware's versions follow the image's heads.
void takeVersions(json& firmware, const std::vector<uint8_t>& image)
{
    auto first = recordAt<FwComponentHeader>(image, 0);
    if (!first)
        return;
    std::optional<uint32_t> nvdata;
    if (first->signature0 == FW_COMPONENT_SIGNATURE) {
        firmware["layout"] = "generic";
        firmware["version"] = versionText(first->version);
        firmware["package"] = versionText(first->packageVersion);
        // The second component begins where the first one's length ends, and its header starts the
        // chain that leads to the NVDATA. If it can't be read, the version and package set above
        // still stand.
        if (auto app = recordAt<FwComponentHeader>(image, first->length))
            nvdata = nvdataOf(image, first->length, app->nextImageHeaderOffset);
    } else {
        // The first header just locates a second one at imageSize, and the versions come from that
        // one. Both must be readable before a key is changed.
        auto head = recordAt<FwMpi2ImageHeader>(image, 0);
        auto proper = head ? recordAt<FwMpi2ImageHeader>(image, head->imageSize) : std::nullopt;
        if (!proper)
            return;
        firmware["layout"] = "mpi2";
        firmware["version"] = versionText(proper->fwVersion);
        firmware["package"] = versionText(proper->packageVersion);
        nvdata = proper->nvdataVersion;
    }
    // Without a readable NVDATA version both keys stay as they were.
    if (nvdata) {
        firmware["nvdata"] = versionText(*nvdata);
        firmware.erase("nvdataPersistent");
    }
}

// The x86 BIOS version the driver reports follows the option-ROM area.
void takeBiosVersion(json& firmware, const std::vector<uint8_t>& rom)
{
    for (size_t at = 0; at < rom.size();) {
        auto head = recordAt<RomImageHeader>(rom, at);
        auto pcir = head ? recordAt<RomPcir>(rom, at + head->pcirOffset) : std::nullopt;
        // A zero length would keep the walk at the same offset forever. Leaving here keeps the
        // "bios" text already there.
        if (!pcir || std::memcmp(pcir->signature, "PCIR", 4) != 0 || pcir->imageLength == 0)
            return;
        if (pcir->codeType == ROM_CODE_X86) {
            size_t tail = at + head->pcirOffset + (pcir->revision < 3 ? 0x18 : 0x1C);
            if (tail + 2 > rom.size())
                return;
            firmware["bios"] =
                versionText(uint32_t{pcir->revisionLevel} << 16 | uint32_t{rom[tail]} << 8 | rom[tail + 1]);
            return;
        }
        at += size_t{pcir->imageLength} * ROM_UNIT;
    }
}

}  // namespace

void fwDownload(MpiCall& call)
{
    auto frame = frameOf<MpiFwDownloadRequest>(call.request);
    char detail[96];
    std::snprintf(detail, sizeof detail, " image=%u offset=0x%X size=0x%X total=0x%X last=%u",
                  frame.imageType, frame.imageOffset, frame.imageSize, frame.totalImageSize,
                  frame.msgFlags & MPI_FW_DOWNLOAD_LAST);
    call.outcome.detail = detail;
    MpiDefaultReply answer{};
    answer.functionDependent0 = frame.imageType;
    answer.function = MPI_FUNCTION_FW_DOWNLOAD;
    const char* kind = kindName(frame.imageType);
    const MpiRequest& r = call.request;
    json& flash = call.adapter.topology()["flash"];
    if (!flash.is_object())
        flash = json::object();
    // A piece must continue the download that is under way, or start one.
    SideFile transfer = flashFile(call.adapter, call.state, "download");
    json& download = flash["download"];
    // Offset 0 starts afresh, even while another download is under way.
    bool starts = frame.imageOffset == 0;
    // Pieces must come in order without gaps or repeats: with 0x2000 bytes held, the next offset
    // has to be 0x2000. Type and total must also match those of the first piece.
    bool continues = download.is_object() && numberAt(download, "type", 0xFF) == frame.imageType &&
                     numberAt(download, "total") == frame.totalImageSize &&
                     SideFile::held(download) == frame.imageOffset;
    // The end is summed in 64 bits, so offset 0xFFFFF000 plus size 0x2000 counts as too large
    // instead of wrapping to 0x1000.
    bool fits = kind && r.dataWrite && r.dataWriteSize >= frame.imageSize && (starts || continues) &&
                uint64_t{frame.imageOffset} + frame.imageSize <= frame.totalImageSize;
    if (fits && starts) {
        download = {{"type", frame.imageType}, {"total", frame.totalImageSize}};
        transfer.start(download);
    }
    // A download whose file lost bytes (a killed run's) takes no more pieces.
    if (!fits || !transfer.append(download, r.dataWrite, frame.imageSize)) {
        // One refused piece discards the whole download, so the sender has to begin again at
        // offset 0. The file goes first, since download refers to the entry that the erase
        // destroys.
        transfer.remove(download);
        flash.erase("download");
        call.state.markDirty();
        reply(call, answer, MPI_IOCSTATUS_INVALID_FIELD);
        return;
    }
    call.state.markDirty();
    // The flag, not the byte count, finishes a download. If it comes while fewer bytes than the
    // total are held, the pieces are dropped and the request fails.
    if (frame.msgFlags & MPI_FW_DOWNLOAD_LAST) {
        json kept;
        bool whole =
            SideFile::held(download) == frame.totalImageSize &&
            transfer.moveTo(download, flashFile(call.adapter, call.state, std::string("pending.") + kind),
                            &kept);
        if (whole)
            flash["pending"][kind] = kept;
        else
            transfer.remove(download);
        flash.erase("download");
        reply(call, answer, whole ? MPI_IOCSTATUS_SUCCESS : MPI_IOCSTATUS_INVALID_FIELD);
        return;
    }
    reply(call, answer, MPI_IOCSTATUS_SUCCESS);
}

void toolBoxClean(MpiCall& call)
{
    auto frame = frameOf<MpiToolboxCleanRequest>(call.request);
    char detail[48];
    std::snprintf(detail, sizeof detail, " tool=0 flags=0x%08X", frame.flags);
    call.outcome.detail = detail;
    MpiDefaultReply answer{};
    answer.function = MPI_FUNCTION_TOOLBOX;
    cleanNvramCopies(call.adapter, (frame.flags & MPI_CLEAN_MANUFACTURING) != 0,
                     (frame.flags & MPI_CLEAN_PERSISTENT_PAGES) != 0);
    json& cleans = call.adapter.topology()["flashCleans"];
    if (!cleans.is_array())
        cleans = json::array();
    // The raw flag word is recorded on each call, including bits that the clean above does not
    // look at.
    cleans.push_back(frame.flags);
    call.state.markDirty();
    reply(call, answer, MPI_IOCSTATUS_SUCCESS);
}

void applyPendingFlash(const Adapter& adapter, StateFile& state)
{
    json& topology = adapter.topology();
    auto flash = topology.find("flash");
    if (flash == topology.end() || !flash->is_object() || !flash->contains("pending"))
        return;
    // The loop works on a copy, so the list can be erased first. An image that can't be applied is
    // therefore not tried again at the next reset.
    json pending = (*flash)["pending"];
    flash->erase("pending");
    state.markDirty();
    if (!pending.is_object())
        return;
    for (auto& [kind, data] : pending.items()) {
        // An image the topology gives as hex, or one a download left beside
        // the state; one whose file lost bytes leaves the old image.
        bool downloadable = kind == "firmware" || kind == "optionRom" || kind == "cpld";
        SideFile running = flashFile(adapter, state, kind);
        if (SideFile::isEntry(data) && downloadable) {
            json moved;
            SideFile kept = flashFile(adapter, state, "pending." + kind);
            if (!kept.moveTo(data, running, &moved)) {
                // The entry goes, and its file with it.
                kept.remove(data);
                continue;
            }
            (*flash)[kind] = moved;
        } else if (data.is_string()) {
            // Hex text lives in the entry itself, so the file of the image it replaces is removed
            // before the key is overwritten.
            if (auto old = flash->find(kind); old != flash->end())
                running.remove(*old);
            (*flash)[kind] = data;
        } else {
            continue;
        }
        // Adding this key leaves the flash iterator valid, because nlohmann::json keeps object
        // members in a std::map by default.
        json& firmware = topology["firmware"];
        if (!firmware.is_object())
            firmware = json::object();
        std::vector<uint8_t> image;
        // A CPLD image is in place by now but supplies no version text.
        if (kind != "firmware" && kind != "optionRom")
            continue;
        if (data.is_string())
            image = fromHex(data.get<std::string>());
        else if (!running.read((*flash)[kind], &image))
            continue;
        if (kind == "firmware")
            takeVersions(firmware, image);
        else
            takeBiosVersion(firmware, image);
    }
}

void dropFlashDownload(const Adapter& adapter, StateFile& state)
{
    auto flash = adapter.topology().find("flash");
    if (flash == adapter.topology().end() || !flash->is_object() || !flash->contains("download"))
        return;
    // remove needs the entry to find what to delete, so it runs before the erase.
    flashFile(adapter, state, "download").remove((*flash)["download"]);
    flash->erase("download");
    state.markDirty();
}

// Controller 0's pending firmware is named "it0.pending.firmware". The id is part of the name, so
// controllers need distinct ids to keep their files apart, and a changed id no longer leads to the
// earlier files.
SideFile flashFile(const Adapter& adapter, const StateFile& state, const std::string& what)
{
    return SideFile(state, "it" + std::to_string(adapter.name()) + "." + what);
}

}  // namespace sim::it
