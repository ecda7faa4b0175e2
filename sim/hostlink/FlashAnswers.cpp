// The controller firmware flash: a transfer opened, downloaded chunk by
// chunk and flashed, or closed; a flashed image waits for the next restart
// (or runs at once with reset now) and a refused, failed or interrupted one
// leaves the firmware as it was. Also the gas gauge's VPD write.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrFlashImage.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/DriveChanges.h"
#include "sim/hostlink/FieldRecords.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/FirmwareFlash.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/SideFile.h"

namespace sim {

namespace {

// The module's firmware version; a controller without a module has none to
// take it.
void setModuleVersion(json& controller, const std::string& version)
{
    // find leaves the controller as it is when the entry is absent, where operator[] would add an
    // empty one.
    auto module = controller.find("cacheProtection");
    if (module != controller.end() && module->is_object())
        entryAt(*module, "design")["moduleVersion"] = version;
}

// Offsets tried in this order for the first header, relative to the start of a component.
constexpr uint32_t kProbes[] = {0, 0x20, 0x2020, 0xFF80};

struct Component {
    std::string name;
    std::string version;
    std::string package;        // an application's PACKAGE entry
    std::string psocFw;         // a PSoC image's FW entry
    std::string moduleVersion;  // a gas gauge's FEXP text
};

// Reads a fixed-width field that may fill its whole width without a NUL; the search never goes
// past width.
std::string textIn(const uint8_t* bytes, size_t width)
{
    const void* nul = std::memchr(bytes, '\0', width);
    return std::string(reinterpret_cast<const char*>(bytes),
                       nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes) : width);
}

// The value of NAME= in the environment block at, inside [at, end).
std::string envValue(const std::vector<uint8_t>& image, uint64_t at, uint64_t end, const std::string& name)
{
    if (at + kFlashEnvHeadSize > end)
        return {};
    // The block's first word gives the length of the strings after its head; a block reaching past
    // end yields no value at all.
    uint64_t stop = at + kFlashEnvHeadSize + flashLoad32(image.data() + at);
    if (stop > end)
        return {};
    for (uint64_t p = at + kFlashEnvHeadSize; p < stop;) {
        std::string text = textIn(image.data() + p, static_cast<size_t>(stop - p));
        // An empty string ends the list, even before stop.
        if (text.empty())
            break;
        // Comparing the '=' too keeps a longer name from matching: for FW, "FW=12" gives "12"
        // while "FWX=12" is passed over.
        if (text.compare(0, name.size() + 1, name + "=") == 0)
            return text.substr(name.size() + 1);
        // Steps over the text and its NUL, so "FW=12" moves p by 6. A last string without a NUL
        // carries p past stop, which ends the loop.
        p += text.size() + 1;
    }
    return {};
}

// The components of an image whose first header carries the check word;
// false for an image the firmware refuses.
bool parseImage(const std::vector<uint8_t>& image, uint32_t checkWord, std::vector<Component>* components)
{
    uint64_t size = image.size();
    uint64_t probe = 0;
    bool found = false;
    // The first probe holding a non-zero word decides. If that word is not the check word the
    // image is refused, even when a later probe would match, and a check word of 0 matches no
    // image.
    for (uint32_t p : kProbes)
        if (p + 4 <= size && flashLoad32(image.data() + p) != 0) {
            probe = p;
            found = true;
            break;
        }
    if (!found || flashLoad32(image.data() + probe) != checkWord)
        return false;
    // Components lie end to end, each with its header at the same probe offset from its own start.
    // With probe 0x20 and a first length of 0x1000, the headers are at 0x20 and 0x1020. The first
    // pass is sure to find the check word, so a true result means at least one component; after a
    // false one the list may be partly filled.
    for (uint64_t start = 0; start < size;) {
        uint64_t at = start + probe;
        if (at + 4 > size || flashLoad32(image.data() + at) != checkWord)
            break;  // what follows the last component
        if (at + kFlashHeaderSize > size)
            return false;
        _FLASH_HDR header;
        std::memcpy(&header, image.data() + at, sizeof header);
        uint64_t length = header.length;
        uint32_t tag = 0;
        std::memcpy(&tag, header.tag, sizeof tag);
        // The length counts from start, not from the header, so it must cover the probe gap and
        // the header. This minimum also makes start advance on every pass.
        if (length < probe + kFlashHeaderSize || start + length > size ||
            !(isFlashComponentTag(tag) || tag == flashWord("CPLD")))
            return false;
        Component c;
        c.name = textIn(reinterpret_cast<const uint8_t*>(header.tag), 4);
        // Tags are padded with spaces to four characters; "APP " must become "APP" for the name
        // comparisons here and in runPendingFirmware.
        while (!c.name.empty() && c.name.back() == ' ')
            c.name.pop_back();
        // The version's offset counts from the header and its text must lie inside it; with any
        // other offset the version stays empty and the image is still accepted.
        if (header.versionOffset < kFlashHeaderSize)
            c.version =
                textIn(image.data() + at + header.versionOffset, kFlashHeaderSize - header.versionOffset);
        uint64_t end = start + length;
        // Of the components, this one alone has its checksum tested, over length bytes from the
        // header on.
        if (c.name == "BQMI") {
            if (at + length > size ||
                flashComponentCrc(image.data() + at, static_cast<uint32_t>(length)) != header.crc)
                return false;
            if (std::memcmp(header.subTag, "FEXP", 4) == 0)
                c.moduleVersion = textIn(reinterpret_cast<const uint8_t*>(header.moduleVersion), 8);
        }
        // Unlike the version's offset, this one counts from the component's start. One at or past
        // the length means there is no environment block.
        if (header.envOffset < length) {
            if (c.name == "APP")
                c.package = envValue(image, start + header.envOffset, end, "PACKAGE");
            if (c.name == "PBLP")
                c.psocFw = envValue(image, start + header.envOffset, end, "FW");
        }
        components->push_back(c);
        start = end;
    }
    return true;
}

json& flashOf(const DcmdCall& call) { return entryAt(call.controller, "flash"); }

// The transfer under way ("flash") and the image last flashed ("pending"),
// beside the state file.
SideFile mfiFile(const StateFile& state, const json& controller, const char* what)
{
    // The controller's id keeps the files of several controllers apart: id 0 gives "mfi0.flash"
    // and "mfi0.pending".
    return SideFile(state, "mfi" + std::to_string(numberAt<uint32_t>(controller, "id")) + "." + what);
}
SideFile transferFile(const StateFile& state, const json& controller)
{
    return mfiFile(state, controller, "flash");
}
SideFile pendingFile(const StateFile& state, const json& controller)
{
    return mfiFile(state, controller, "pending");
}

// The flash keeps no pending image, nor its file.
void dropPendingImage(const StateFile& state, json& flash, const json& controller)
{
    // The file goes first, because removing it needs the record that the erase destroys.
    if (auto image = flash.find("pending"); image != flash.end()) {
        pendingFile(state, controller).remove(*image);
        flash.erase(image);
    }
}

// Opens the one transfer a controller can have. Its "download" entry blocks another open until a
// flash succeeds or the transfer is closed.
uint32_t openFlash(const DcmdCall& call)
{
    json& flash = flashOf(call);
    if (flash.contains("download"))
        return ZR_STATUS_FLASH_IN_PROGRESS;
    uint64_t megabytes = numberAt(call.controller.value("ctrlInfo", json::object()), "flashSize");
    uint32_t total = call.mboxWord(0);
    // A flashSize of 0 sets no limit. With 16, a total of 16777216 bytes passes and 16777217 is
    // refused.
    if (megabytes != 0 && total > megabytes * 1024 * 1024)
        return ZR_STATUS_FLASH_ALLOC_FAILED;
    if (holdsPreservedCache(call.controller))
        return ZR_STATUS_PRESERVED_CACHE;
    json download = {{"total", total}};
    transferFile(call.state, call.controller).start(download);
    flash["download"] = download;
    call.changed();
    return ZR_STATUS_OK;
}

// A transfer whose file lost bytes (a killed run's) takes no more chunks.
uint32_t downloadChunk(const DcmdCall& call)
{
    json& flash = flashOf(call);
    auto it = flash.find("download");
    if (it == flash.end() || !it->is_object())
        return ZR_STATUS_FLASH_NOT_OPEN;
    uint64_t held = SideFile::held(*it);
    uint32_t length = call.record.dataLength;
    // Chunks must arrive in order, without gaps or repeats: with a total of 100000 and 65536 held,
    // the next offset must be 65536 and its length at most 34464. The append stands last so that
    // nothing is written unless the other checks pass; its own failure gives the same status. A
    // chunk of length 0 needs no buffer.
    if (call.mboxWord(0) != held || held + length > numberAt(*it, "total") || (length && !call.buffer) ||
        !transferFile(call.state, call.controller).append(*it, call.buffer, length))
        return ZR_STATUS_FLASH_BAD_OFFSET;
    call.changed();
    return ZR_STATUS_OK;
}

// Turns a complete transfer into a pending image, or applies a gas gauge image directly. Each
// refusal comes before the first change, so the transfer stays open and the host can flash again
// or close it.
uint32_t flashImage(const DcmdCall& call)
{
    json& flash = flashOf(call);
    auto it = flash.find("download");
    if (it == flash.end() || !it->is_object())
        return ZR_STATUS_FLASH_NOT_OPEN;
    SideFile transfer = transferFile(call.state, call.controller);
    std::vector<uint8_t> image;
    if (SideFile::held(*it) != numberAt(*it, "total") || !transfer.read(*it, &image))
        return ZR_STATUS_FLASH_INCOMPLETE;
    auto checkWord = numberAt<uint32_t>(call.controller.value("ctrlInfo", json::object()), "imageCheckWord");
    std::vector<Component> components;
    if (!parseImage(image, checkWord, &components))
        return ZR_STATUS_FLASH_IMAGE_BAD;
    bool resetNow = call.mbox(0) == ZR_FLASH_RESET_NOW;
    bool gasGauge = components.size() == 1 && components[0].name == "BQMI";
    if (resetNow && !gasGauge && !hasFlag(call.controller, "onlineFwUpdate"))
        return ZR_STATUS_ONLINE_UPDATE_IMPOSSIBLE;
    json kept;
    // A gas gauge image is not kept, and one that cannot be moved is deleted. In both cases kept
    // stays null, which the is_object test below relies on.
    if (gasGauge || !transfer.moveTo(*it, pendingFile(call.state, call.controller), &kept))
        transfer.remove(*it);
    flash.erase("download");
    call.changed();
    // Each image of it as it is written, by its name, then the whole flash.
    for (const Component& c : components)
        logTextEvent(call.controller, ZR_EVT_CODE_FLASHING_IMAGE,
                     c.name.substr(0, c.name.find_last_not_of(' ') + 1));
    logControllerEvent(call.controller, ZR_EVT_CODE_FLASH_COMPLETE);
    // The gas gauge runs its new firmware at once.
    if (gasGauge) {
        if (!components[0].moduleVersion.empty())
            setModuleVersion(call.controller, components[0].moduleVersion);
        return ZR_STATUS_OK;
    }
    json& firmware = entryAt(call.controller, "firmware");
    json pending = json::array();
    // Without this, an image with no PACKAGE entry would later install the package name left by an
    // earlier flash.
    firmware.erase("pendingPackage");
    for (const Component& c : components) {
        json entry = {{"name", c.name}, {"version", c.version}};
        if (!c.psocFw.empty())
            entry["psocFw"] = c.psocFw;
        pending.push_back(entry);
        if (!c.package.empty())
            firmware["pendingPackage"] = c.package;
    }
    // Replaces the whole list, so components pending from an earlier flash are dropped rather than
    // merged.
    firmware["pending"] = pending;
    if (kept.is_object())
        flash["pending"] = kept;
    else
        dropPendingImage(call.state, flash, call.controller);
    // The controller resets onto the image at once.
    if (resetNow) {
        // The image must run before the boot is logged, since the boot events name the package
        // then running. Changes found at the start are handled after those events.
        runPendingFirmware(call.controller, call.state);
        logBoot(call.controller);
        findChangesAtBoot(call.controller);
    }
    // Both statuses follow a finished flash; the first also tells the host that a shutdown is
    // needed.
    return flash.value("shutdownRequired", false) ? ZR_STATUS_FLASH_SHUTDOWN_NEEDED : ZR_STATUS_OK;
}

// Closing with no transfer open succeeds, so a close after a successful flash, or a second close,
// does no harm.
uint32_t closeFlash(const DcmdCall& call)
{
    json& flash = flashOf(call);
    auto it = flash.find("download");
    if (it == flash.end())
        return ZR_STATUS_OK;
    transferFile(call.state, call.controller).remove(*it);
    flash.erase(it);
    call.changed();
    return ZR_STATUS_OK;
}

// The written record: its total length, three zero bytes, the VPD bytes.
uint32_t writeGasGaugeVpd(const DcmdCall& call)
{
    auto it = call.controller.find("cacheProtection");
    if (it == call.controller.end() || !it->is_object())
        return ZR_STATUS_HW_ABSENT;
    uint32_t length = call.mboxWord(2);
    uint32_t data = call.record.dataLength;
    // The data length, the mailbox length plus the head, and the buffer's first word must all
    // agree. The sum is taken in 64 bits so a length near the 32-bit limit cannot wrap and match.
    // The word is read last, once the buffer is known to exist and to hold the head.
    if (call.mbox(0) != 5 || call.mbox(1) != 0x52 || call.mbox(2) != 1 || !call.buffer ||
        data != uint64_t{length} + kZrGgVpdWriteHead || flashLoad32(call.buffer) != data)
        return ZR_STATUS_INVALID_ARGUMENTS;
    (*it)["vpd"] = toHex(call.buffer + kZrGgVpdWriteHead, length);
    call.changed();
    return ZR_STATUS_OK;
}

// The first four handlers share the flash's "download" entry: open creates it, download extends
// it, and flash or close removes it. A new command needs its row here.
constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CTRL_FLASH_FW_OPEN, openFlash},      {ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD, downloadChunk},
    {ZR_DCMD_CTRL_FLASH_FW_FLASH, flashImage},    {ZR_DCMD_CTRL_FLASH_FW_CLOSE, closeFlash},
    {ZR_DCMD_MFC_GG_VPD_WRITE, writeGasGaugeVpd},
};

}  // namespace

bool runPendingFirmware(json& controller, const StateFile& state)
{
    json& firmware = entryAt(controller, "firmware");
    // A reference into firmware, not a copy. Adding other keys in the loop leaves it valid, but
    // "pending" itself must not be replaced until the loop is done.
    const json& pending = listAt(firmware, "pending");
    if (pending.empty())
        return false;
    json components = listAt(firmware, "components");
    for (const json& entry : pending) {
        std::string name = textAt(entry, "name");
        std::string version = textAt(entry, "version");
        // The three names handled first have their own places in the controller and never enter
        // the components list.
        if (name == "TMMC") {
            setModuleVersion(controller, version);
            continue;
        }
        if (name == "CPLD") {
            firmware["cpld"] = version;
            continue;
        }
        if (name == "PBLP") {
            // The text is read as decimal and cut to 16 bits: "65541" gives 5, and text that
            // starts with no number gives 0.
            entryAt(controller, "ctrlInfo")["psocFirmwareVersion"] =
                std::strtoul(textAt(entry, "psocFw").c_str(), nullptr, 10) & 0xFFFF;
            continue;
        }
        bool replaced = false;
        // There is no break, so every running entry of that name takes the new version; a name not
        // yet running is added below.
        for (json& running : components)
            if (textAt(running, "name") == name) {
                running["version"] = version;
                replaced = true;
            }
        if (!replaced)
            components.push_back({{"name", name}, {"version", version}});
    }
    firmware["components"] = components;
    // An image that named no package leaves the running package's name as it was.
    if (firmware.contains("pendingPackage")) {
        firmware["package"] = firmware["pendingPackage"];
        firmware.erase("pendingPackage");
    }
    // Emptying the list makes the next call return false, so an image is applied once.
    firmware["pending"] = json::array();
    // The image runs now: the flash keeps no pending one.
    dropPendingImage(state, entryAt(controller, "flash"), controller);
    return true;
}

DcmdRoutes flashRoutes() { return kRoutes; }

}  // namespace sim
