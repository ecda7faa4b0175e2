/*
 * Flashes a firmware image file to a controller. process refuses bad options first, then reads the
 * controller's information record, loads the file into imageHandler and builds flashHdrList from
 * it. Those two members are shared with versionChecks and selectPsoc, so both must run after the
 * loading and the header search. The checks collect their results in a FlashPlan, which says what
 * bytes to send and which versions to show, and runFlashSequence carries it out once nothing has
 * objected.
 */
#include "commands/raid/controller/CtFlshCp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/CommandAdapter.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "transport/ControllerTypes.h"
#include "transport/SystemVmware.h"

PROCESSOR_BINDING(CtFlshCp);

namespace {

constexpr const char* kInvalidImage = "The image file is invalid!!!";

// A field filled to its full width has no terminator, so the search is bounded by the width and
// the whole field is taken when no NUL is found.
std::string textOf(const char* field, size_t width)
{
    const void* nul = std::memchr(field, '\0', width);
    return std::string(field, nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : width);
}

// The tokens of a text split at "-", empty ones dropped.
std::vector<std::string> dashTokens(const std::string& text)
{
    std::vector<std::string> tokens;
    size_t at = 0;
    // A position equal to the size is still valid for find and substr, so a text ending in "-"
    // yields one last empty token, which is dropped. "A1--03-" gives "A1" and "03".
    while (at <= text.size()) {
        size_t dash = text.find('-', at);
        std::string token = text.substr(at, dash == std::string::npos ? std::string::npos : dash - at);
        if (!token.empty())
            tokens.push_back(token);
        if (dash == std::string::npos)
            break;
        at = dash + 1;
    }
    return tokens;
}

std::string tagText(const _FLASH_HDR& header) { return textOf(header.tag, sizeof header.tag); }

}  // namespace

CommandProcessor* CtFlshCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<CtFlshCp>(kind, kinds, {CTRL_TYPE_ZR_HWR});
}

CtFlshCp::CtFlshCp()
    : wait([](unsigned seconds) { SystemVmware::getInstance()->sleepSeconds(static_cast<int>(seconds)); })
{
}

ArrayList<unsigned short>* CtFlshCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_FWFLASH}); }

// Compares the image with what the controller runs, by the kind of component found: APP, battery
// module (TMMC) or CPLD. A non-zero return stops the command. An image that is not newer is
// reported through older, which is only ever set to true here, so the caller has to start it at
// false.
int CtFlshCp::versionChecks(CpController* controller, Adapter* adapter, const ZR_CTRL_INFO& info,
                            uint32_t oem, bool force, bool backupLocale, FlashPlan& plan, bool* older)
{
    const _FLASH_HDR* app = nullptr;
    const _FLASH_HDR* module = nullptr;
    const _FLASH_HDR* cpld = nullptr;
    bool cpldSeen = false;
    // The first APP or TMMC header ends the scan. Any other tag clears cpld again, so it stays set
    // only when the last header is CPLD, whereas cpldSeen remembers one met at any point of the
    // scan.
    for (const auto& header : flashHdrList) {
        std::string tag = tagText(*header);
        if (tag == "APP ") {
            app = header.get();
            cpld = nullptr;
            break;
        }
        if (tag == "TMMC") {
            module = header.get();
            cpld = nullptr;
            break;
        }
        if (tag == "CPLD") {
            cpldSeen = true;
            cpld = header.get();
        } else {
            cpld = nullptr;
        }
    }
    // This drops only the CPLD version comparison; the support check below goes by cpldSeen and
    // still applies.
    if (oem == 2)
        cpld = nullptr;
    uint32_t upgradable = 0;
    uint8_t supported = 0;
    adapter->isupgradableCPLD(&upgradable);
    adapter->isCpldSupported(&supported);
    // Refuses a CPLD image only for a controller that reports CPLD support but not an upgradable
    // one.
    if (cpldSeen && supported && !upgradable)
        return handleOuput(-1, "UpgradableCPLD is not supported on this controller");

    if (!app) {
        // With force, or with bit 0 of cpldFlags set, the base part comparison is skipped along
        // with the revision.
        if (supported && cpld && (info.cpldFlags & 1) == 0 && !force) {
            std::string current = textOf(info.cpldVersion, sizeof info.cpldVersion);
            std::string next = flashVersionText(*cpld);
            std::vector<std::string> now = dashTokens(current);
            std::vector<std::string> image = dashTokens(next);
            // The image text must have a base part and a revision, because image[1] is read below.
            if (image.size() < 2)
                return handleOuput(-1, "The Image does not have basePart number revision number");
            // A controller text without "-" is all base part.
            std::string base = now.empty() ? std::string() : now[0];
            std::string revision = now.size() > 1 ? now[1] : std::string();
            if (base != image[0])
                return handleOuput(-1, "The Image basePart number and controller basePart are different");
            plan.versionRows = true;
            plan.current = current;
            plan.next = next;
            // The controller's revision is the first argument here, so a result of 0 or more means
            // the image is not newer. Further down the image comes first and the test is <= 0. In
            // both forms an equal version counts as old.
            if (CompareVersion(revision.c_str(), image[1].c_str()) >= 0) {
                debugLog(4, "CtFlshCp::process - New CPLD version is old");
                *older = true;
            }
        } else if (module) {
            // The battery module's version is not in the controller record, so it is fetched by a
            // command of its own, into a zeroed structure.
            ZR_BBU_DESIGN_INFO design;
            std::memset(&design, 0, sizeof design);
            int rc = SendFlashCmd(ZR_DCMD_BBU_GET_DESIGN_INFO, 0, &design, controller, 0);
            if (rc != 0)
                return handleOuput(rc, "Get BBU Design Information Failed");
            plan.current = textOf(design.moduleVersion, sizeof design.moduleVersion);
            plan.next = flashVersionText(*module);
            plan.versionRows = true;
            // Only the first six characters are compared, by character and not as numbers, and an
            // equal version is accepted, unlike in the CPLD and APP comparisons.
            if (std::strncmp(plan.next.c_str(), plan.current.c_str(), 6) < 0) {
                debugLog(4, "CtFlshCp::process - BBU module version is old");
                *older = true;
            }
        }
        return 0;
    }

    uint32_t count = info.imageComponentCount;
    debugLog(4, "CtFlshCp::process - Image component count=%u", count);
    const ZR_IMAGE_COMPONENT* entry = nullptr;
    // The count comes from the controller, so the array size bounds the loop too; a larger count
    // would otherwise read past the record.
    for (uint32_t n = 0; n < count && n < ZR_MAX_IMAGE_COMPONENTS; ++n)
        if (std::strncmp(info.imageComponent[n].name, "APP", 3) == 0) {
            debugLog(4, "CtFlshCp::process - APP image found");
            entry = &info.imageComponent[n];
            break;
        }
    std::string package;
    if (backupLocale) {
        char text[96] = {};
        int rc = adapter->getComponentPackageVersion(text);
        if (rc != 0)
            return rc;
        package = textOf(text, sizeof text);
    } else {
        package = textOf(info.packageVersion, sizeof info.packageVersion);
    }
    // The package version is preferred. The APP component's own version is compared only if the
    // controller gave no package text, the header's envOffset is not below its length, or the
    // image has no PACKAGE value.
    bool compared = false;
    if (!package.empty() && app->envOffset < app->length) {
        std::span<const uint8_t> image(imageHandler.imageBuffer.get(), imageHandler.imageSize);
        uint32_t length = 0;
        // value points into the buffer texts owns, so texts has to live until plan.next has taken
        // its copy.
        auto texts = readFlashImgEnvData(image, imageHandler.imageSize, kFlashKindApp, &length);
        const char* value = texts ? ImageHandler::findEnvText("PACKAGE", texts.get(), length) : nullptr;
        if (value) {
            debugLog(4, "CtFlshCp::process - PACKAGE string found in the firmware environment variable");
            plan.current = package;
            plan.next = value;
            plan.packageRows = true;
            compared = true;
            if (CompareVersion(plan.next.c_str(), plan.current.c_str()) <= 0) {
                debugLog(4, "CtFlshCp::process - New firmware package version is old");
                *older = true;
            }
        }
    }
    // With neither a package comparison nor an APP entry in the controller record, nothing is
    // compared and older stays as it was.
    if (!compared && entry) {
        plan.current = textOf(entry->version, sizeof entry->version);
        plan.next = flashVersionText(*app);
        plan.versionRows = true;
        if (CompareVersion(plan.next.c_str(), plan.current.c_str()) <= 0) {
            debugLog(4, "CtFlshCp::process - New firmware version is old");
            *older = true;
        }
    }
    return 0;
}

// Narrows the plan from the whole file to the PBLP component made for this controller. It returns
// 0 with the plan's image unchanged when no such component names a base part number, and an error
// when some do but none matches.
int CtFlshCp::selectPsoc(const ZR_CTRL_INFO& info, bool resetNow, bool noVersionCheck, FlashPlan& plan)
{
    if (!testFlag(info, zr_ctrl_info::psocUpdate) || !testFlag(info, zr_ctrl_info::upgradablePsoc))
        return handleOuput(-1, "Controller does not support PSOC Upgrade");
    debugLog(3, "CtFlashCp::process - Reading file to buffer to process the image via image handler");
    // The image is in the handler already, read once for every check.
    uint32_t count = imageHandler.getFlashHeadersInMem();
    debugLog(3, "CtFlashCp::process - Number of flash headers in the image::%u", count);

    std::string part = textOf(info.psocPartNumber, sizeof info.psocPartNumber);
    // The part number is the text before the first "-", or the whole text without one. It is read
    // in base 10, so "01234-05" gives 1234 and leading zeros do not matter.
    part = part.substr(0, part.find('-'));
    bool hasPart = !part.empty();
    auto ctrlPart = static_cast<uint16_t>(std::strtoul(part.c_str(), nullptr, 10));
    // Two flags are needed to tell an image without part numbers, which passes, from one whose
    // part numbers all belong to other controllers, which is refused after the loop.
    bool partPresent = false;
    bool selected = false;
    for (uint32_t n = 0; n < count; ++n) {
        FlashHeaderSlot& slot = imageHandler.slots[n];
        if (std::strncmp(slot.header.tag, "PBLP", 4) != 0)
            continue;
        const uint8_t* block = imageHandler.envBlockOf(n);
        uint64_t available = imageHandler.bytesFrom(block);
        const char* bpn = ImageHandler::getEnvValue("BASE_PART_NUMBER", block, available);
        // A PBLP component without BASE_PART_NUMBER is passed over and does not count as a part
        // number being present.
        if (!bpn)
            continue;
        partPresent = true;
        unsigned long imagePart = std::strtoul(bpn, nullptr, 10);
        debugLog(3,
                 "CtFlashCp::process - Environmental variable BASE_PART_NUMBER is present in the image "
                 "ctrlPartNumber:%u imageBPN:%lu",
                 ctrlPart, imagePart);
        if (!hasPart || imagePart != ctrlPart)
            continue;
        // The reset-now option is refused only at this point, so an image without a matching
        // component never gets this message.
        if (ctrlMode3 && resetNow)
            return handleOuput(-1, "Controller does not support PSOC flash with Reset Now option");
        // The component's own place in the file, whole inside it.
        uint64_t offset = static_cast<uint64_t>(slot.componentStart - imageHandler.imageBuffer.get());
        // The sum is made in 64 bits. In 32 bits an offset of 0x20 and a length of 0xFFFFFFF0
        // would wrap to 0x10 and pass the test.
        if (offset + slot.header.length > imageHandler.imageSize)
            return handleOuput(-1, kInvalidImage);
        // The plan points into imageHandler's buffer and does not own the bytes, so the buffer
        // must stay in place until the flash sequence has ended.
        plan.image = slot.componentStart;
        plan.size = slot.header.length;
        selected = true;
        debugLog(3, "CtFlashCp::process - psocBPNFound:%d psocImageOffset:0x%llx fileSize:0x%x", 1,
                 static_cast<unsigned long long>(offset), plan.size);
        const char* fw = ImageHandler::getEnvValue("FW", block, available);
        // The FW value is required even when the version check is switched off, since it is read
        // before noVersionCheck is looked at.
        if (!fw) {
            debugLog(3, "CtFlashCp::process - Could not read the PSOC FW Versio from env.data .");
            return handleOuput(-1, "Failed to read the PSOC FW version from the file.");
        }
        auto imageVersion = static_cast<uint16_t>(std::strtoul(fw, nullptr, 10));
        debugLog(3, "CtFlashCp::process - imagePSOCFWVersion:%u ctrlPSOCFWVersion:%u", imageVersion,
                 info.psocFirmwareVersion);
        // With version 12 on the controller, images 11 and 12 are refused with different messages
        // and 13 goes on. noVersionCheck lets all three through.
        if (!noVersionCheck && imageVersion <= info.psocFirmwareVersion) {
            debugLog(3, "CtFlashCp::process - Same PSOC is being downloaded. Failing the call.");
            return handleOuput(-1, imageVersion == info.psocFirmwareVersion
                                       ? "The image file has PSOC version which is same as that on the "
                                         "controller. The PSOC image is not flashed."
                                       : "Critical! The image file has PSOC version which is less than that "
                                         "on the controller. The PSOC image is not flashed.");
        }
        // The first matching component is used; later ones are not examined.
        break;
    }
    if (selected && !testFlag(info, zr_ctrl_info::psocPartValid))
        return handleOuput(-1, "Controller does not support PSOC Part Information");
    if (partPresent && !selected)
        return handleOuput(-1, "Controller base part number does not match with the image Base part number");
    return 0;
}

// Options are refused before the adapter is opened, and the cheap checks on the file come before
// the image is loaded. Each failure returns at once, so nothing reaches runFlashSequence unless
// every check that applies has passed.
int CtFlshCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering CtFlshCp::process");
    KeyValueListHandle options(cmd);
    for (int key : {cur::TOKEN_BIOS, cur::TOKEN_EFIBIOS, cur::TOKEN_FCODE, cur::TOKEN_PSOC, cur::TOKEN_CPLD,
                    cur::TOKEN_FORCE_HCB})
        if (options.countKey(key)) {
            debugLog(4,
                     "CtFlshCp::process - TOKEN_BIOS/TOKEN_EFIBIOS/TOKEN_FCODE/TOKEN_PSOC/TOKEN_CPLD/"
                     "TOKEN_FORCE_HCB - options are not supported");
            handleOuput(-1, "Un-supported command");
            return -1;
        }
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    int rc = commandAdapter(controller->getController(), &manager, &adapter);
    rootRaidManager = manager;
    // A positive code is returned unchanged and without a message from here; any other failure is
    // reported as a communication error and becomes -1.
    if (rc > 0)
        return rc;
    if (rc != 0)
        return handleOuput(-1, Resource::getInstance()->getString(kMsgCtrlCommunicationFailed));

    KeyValue* file = options.getKeyValue(cur::TOKEN_FILEPATH);
    if (!file)
        return handleOuput(-1, "File option is missing");
    std::string path = file->getValueCStr();
    if (path.empty())
        return handleOuput(-1, "source file name is missing");
    bool noSigCheck = options.countKey(cur::TOKEN_NOSIGCHK) > 0;
    bool noVerCheck = options.countKey(cur::TOKEN_NOVERCHK) > 0;
    bool resetNow = options.countKey(cur::TOKEN_RESETNOW) > 0;
    bool force = options.countKey(cur::TOKEN_FORCE) > 0;
    bool forceClose = options.countKey(cur::TOKEN_FORCECLOSE) > 0;
    bool localeGiven = options.countKey(cur::TOKEN_DUAL) || options.countKey(cur::TOKEN_ACTIVE) ||
                       options.countKey(cur::TOKEN_BACKUP);
    // When several are given, backup (2) wins over active (1); dual, or no such option, gives 0.
    uint8_t locale = options.countKey(cur::TOKEN_BACKUP) ? 2 : options.countKey(cur::TOKEN_ACTIVE) ? 1 : 0;

    uint32_t size = getFileSize(path.c_str());
    debugLog(4, "CtFlshCp::process - FileSize=%u", size);
    bool bootBlock = false;
    if (KeyValue* type = options.getKeyValue(cur::TOKEN_FWTYPE)) {
        int v = type->getIntValue();
        // Only 0, 1 and 3 are kept. Anything else, 2 included, becomes 4, which the test below
        // refuses. Without the option fwType keeps the value the member already has.
        fwType = v == 0 ? 0 : v == 1 ? 1 : v == 3 ? 3 : 4;
        bootBlock = fwType == 3;
    }
    debugLog(4, "CtFlshCp::process - FW Type=%d", fwType);
    if (fwType > 3)
        return handleOuput(-1, "Invalid FW Type");
    // 0xFFFFFFFF is treated as a failed size query. For types other than 1 and 3 the file must be
    // a whole number of 64 KB blocks: 0x30000 bytes pass and 0x30001 do not.
    if (fwType != 1 && fwType != 3 && (size == 0xFFFFFFFFu || size % 65536 != 0)) {
        char text[200];
        // The text is cut to 199 characters, so a long path may lose its end.
        std::snprintf(text, sizeof text, "Failed to validate Image file %s", path.c_str());
        handleOuput(17, text);
        return 17;
    }
    // Neither factory edition is built, so the boot block and the locale are
    // never served.
    if (fwType == 3)
        return handleOuput(-1, "Unsupported Command.");

    debugLog(4, "CtFlshCp::process - Sending Flash command");
    // The record is held on the heap and released before flashing, so what the sequence needs from
    // it has to be in the plan by then.
    auto info = std::make_unique<ZR_CTRL_INFO>();
    std::memset(info.get(), 0, sizeof *info);
    // The record the check before the command read is this command's first.
    rc = getCtrlInfo(controller, reinterpret_cast<uint8_t*>(info.get()));
    if (rc != 0)
        return handleOuput(rc, "Failed to get controller information");
    bool dual = testFlag(*info, zr_ctrl_info::backupImageInfo);
    if (dual && localeGiven)
        return handleOuput(-1, "Unsupported Command.");
    if (!dual && bootBlock)
        return handleOuput(-1, "Dual FW update not supported");
    // The controller's flash size goes into the bound for the load, which is why the information
    // record has to be read before the file.
    rc = loadImage(path, size, flashImageBound(info->flashSize));
    if (rc != 0)
        return rc;
    // Controllers with the backup image bit refused these options before loading. Without the bit
    // the refusal comes here, so a file that cannot be loaded is reported first.
    if (!dual && localeGiven)
        return handleOuput(-1, "Dual FW update not supported");
    if (resetNow && !testFlag(*info, zr_ctrl_info::onlineFwUpdate))
        return handleOuput(-1, "Online FW update not supported");
    uint32_t oem = 0;
    rc = adapter->getOem(&oem);
    if (rc != 0)
        return handleOuput(rc, "Failed to get controller information");

    debugLog(4, "CtFlshCp::process - Finding flash headers");
    std::span<const uint8_t> image(imageHandler.imageBuffer.get(), imageHandler.imageSize);
    // The headers must be found before the components are checked, and || keeps that order. Later
    // steps read flashHdrList, its first entry included.
    if (findFlashHdrList(image, size) != 0 || checkComponents(size) != 0)
        return handleOuput(-1, kInvalidImage);

    // The plan starts out as the whole file; selectPsoc may replace image and size with those of
    // one component.
    FlashPlan plan;
    plan.image = imageHandler.imageBuffer.get();
    plan.size = size;
    plan.resetNow = resetNow;
    plan.force = force;
    plan.noVersionCheck = noVerCheck;
    plan.localeGiven = localeGiven;
    plan.locale = locale;
    plan.bootBlock = bootBlock;
    bool older = false;
    if (!noSigCheck || !noVerCheck) {
        if (!noSigCheck) {
            debugLog(4, "CtFlshCp::process - Current firmware Image's Checkword=0x%x", info->imageCheckWord);
            debugLog(4, "CtFlshCp::process - New firmware Image's Checkword=0x%x",
                     flashHdrList[0]->checkWord);
            // The image has to carry the same checkword in its first header as the running
            // firmware reports; only the no-signature-check option skips this.
            if (info->imageCheckWord != flashHdrList[0]->checkWord)
                return handleOuput(-1, "checkword not matched. Image file is invalid!!!");
        }
        if (!noVerCheck) {
            rc = versionChecks(controller, adapter, *info, oem, force, dual && locale == 2, plan, &older);
            if (rc != 0)
                return rc;
        }
    }
    // force does not lift this refusal: it only keeps the CPLD comparison from being made. The
    // no-version-check option avoids it by skipping versionChecks altogether.
    if (older)
        return handleOuput(-1,
                           "The image file has older version than or same as that on the controller. The "
                           "controller is not flashed");
    if (forceClose) {
        // The result is logged and nothing more, so a failed close does not stop the flash.
        rc = SendFlashCmd(ZR_DCMD_CTRL_FLASH_FW_CLOSE, 0, nullptr, controller, 0);
        debugLog(4, "CtFlshCp::process - ZR_DCMD_CTRL_FLASH_FW_CLOSE DCMD call retCode=%d", rc);
    }
    debugLog(4, "CtFlshCp::process - flashHdrList_->getCount():%zu", flashHdrList.size());
    bool psoc = false;
    for (const auto& header : flashHdrList)
        if (std::strncmp(header->tag, "PBLP", 4) == 0) {
            psoc = true;
            break;
        }
    std::string part = textOf(info->psocPartNumber, sizeof info->psocPartNumber);
    if (!part.empty() && part.substr(0, part.find('-')).size() > 0)
        debugLog(3, "CtFlashCp::process - ctrlPartNumber:%lu",
                 std::strtoul(part.substr(0, part.find('-')).c_str(), nullptr, 10) & 0xFFFF);
    // The PSOC selection comes after the general checks because it may redirect the plan, and its
    // failure ends the command before anything is flashed.
    if (psoc) {
        rc = selectPsoc(*info, resetNow, noVerCheck, plan);
        if (rc != 0)
            return rc;
    }
    // No step after this may use info; the plan is all that the sequence receives besides the
    // controller.
    info.reset();
    return runFlashSequence(controller, plan);
}
