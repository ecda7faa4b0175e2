#include "commands/raid/controller/CtGGFlashCp.h"

#include <cstring>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/CommandAdapter.h"
#include "grammar/Tokens.h"
#include "mfi/DcmdRequest.h"
#include "model/Adapter.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrFlashImage.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(CtGGFlashCp);

uint32_t crc32(const uint8_t* bytes, size_t count) { return crc32Update(bytes, count, 0); }

uint32_t updateComponentCrc(uint8_t* component)
{
    uint32_t crc = flashComponentCrc(component, flashLoad32(component + offsetof(_FLASH_HDR, length)));
    std::memcpy(component + offsetof(_FLASH_HDR, crc), &crc, sizeof crc);
    return crc;
}

CommandProcessor* CtGGFlashCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(1);
    return createForKinds<CtGGFlashCp>(kind, kinds, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* CtGGFlashCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_GG_FLASH}); }

void CtGGFlashCp::extractModuleVersion(const char* version, char* design, char* revision)
{
    size_t n = 0;
    while (n < 8 && version[n] != '\0' && version[n] != '.' && version[n] != '-' && version[n] != '_')
        ++n;
    std::memcpy(design, version, n);
    design[n] = '\0';
    size_t r = 0;
    if (n < 8 && version[n] != '\0')
        for (size_t k = n + 1; k < 8 && r < 2 && version[k] != '\0'; ++k)
            revision[r++] = version[k];
    revision[r] = '\0';
}

int CtGGFlashCp::getGGDesign(CpController* controller)
{
    ZR_BBU_DESIGN_INFO design;
    std::memset(&design, 0, sizeof design);
    int rc = imageHandler.SendFlashCmd(ZR_DCMD_BBU_GET_DESIGN_INFO, 0, &design, controller, 0);
    if (rc != 0)
        return rc;
    std::memcpy(ctrlModuleVersion, design.moduleVersion, 8);
    ctrlModuleVersion[8] = '\0';
    extractModuleVersion(ctrlModuleVersion, ctrlDesign, ctrlRevision);
    return 0;
}

int CtGGFlashCp::updateGGvpd(const uint8_t* vpd, uint32_t length, CpController* controller)
{
    std::vector<uint8_t> buffer(uint64_t{length} + kZrGgVpdWriteHead, 0);
    uint32_t total = length + kZrGgVpdWriteHead;
    std::memcpy(buffer.data(), &total, sizeof total);
    if (length)
        std::memcpy(buffer.data() + kZrGgVpdWriteHead, vpd, length);
    DcmdMailbox mailbox;
    mailbox.set8(0, 5).set8(1, 0x52).set8(2, 1).set8(3, 0).set32(8, length);
    return sendPrivateDcmd(controller ? controller->getController() : nullptr, ZR_DCMD_MFC_GG_VPD_WRITE,
                           mailbox, buffer.data(), total, total);
}

void CtGGFlashCp::addFlashDetailsRow(const std::string& image, const std::string& status, int code,
                                     json::Object& row, const std::string& imageVersion,
                                     const std::string& moduleVersion)
{
    row["Image_Name"] = json::String(image);
    row["Status"] = json::String(status);
    row["ImageVersion"] = json::String(imageVersion);
    row["ModuleVersion"] = json::String(moduleVersion);
    row["ErrCd"] = json::Signed(code);
}

int CtGGFlashCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering CtGGFlashCp::process");
    int status = 0;
    json::Array details;
    std::string text;
    KeyValueListHandle options(cmd);

    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    int rc = commandAdapter(controller->getController(), &manager, &adapter);
    rootRaidManager = manager;
    if (rc > 0)
        return rc;
    if (rc != 0)
        return handleOuput(-1, "Failed to communicate with the adapter.");
    bool resetNow = options.countKey(cur::TOKEN_RESETNOW) > 0;
    KeyValue* file = options.getKeyValue(cur::TOKEN_FILEPATH);
    if (!file)
        return handleOuput(-1, "File option is missing");
    std::string path = file->getValueCStr();
    if (path.empty())
        return handleOuput(-1, "source file name is missing");
    ZR_CTRL_INFO info;
    std::memset(&info, 0, sizeof info);
    // Read first: the image goes through the controller's flash, which bounds it.
    rc = getCtrlInfo(controller, reinterpret_cast<uint8_t*>(&info));
    imageHandler.readFile2Buffer(path.c_str(), flashImageBound(rc == 0 ? info.flashSize : 0));
    if (!imageHandler.imageBuffer)
        return handleOuput(-1, "Read File failed");
    if (imageHandler.getFlashHeadersInMem() == 0)
        return handleOuput(-1, "Invalid file");

    FlashHeaderSlot& slot = imageHandler.slots[0];
    std::string name = printableText(slot.header.tag, sizeof slot.header.tag);
    auto addRow = [&](const std::string& what, int code, const std::string& image,
                      const std::string& module) {
        json::Object row;
        addFlashDetailsRow(name, what, code, row, image, module);
        details.Insert(row);
    };
    auto printable = [](const char* field) { return printableText(field, std::strlen(field)); };

    bool fexp = false;
    uint32_t vpdOffset = 0;
    uint32_t vpdLength = 0;
    auto* component = const_cast<uint8_t*>(slot.componentStart);
    uint64_t available = imageHandler.bytesFrom(slot.componentStart);
    do {
        if (rc != 0) {
            status = rc;
            text = getfwerrordescription(rc);
            addRow(text, rc, "-", "-");
            break;
        }
        if (resetNow && !testFlag(info, zr_ctrl_info::onlineFwUpdate))
            return handleOuput(-1, "Reset now is not supported\n");
        // One gas-gauge component, whole, with the CRC it carries and its VPD
        // inside the image: checked before the image is changed or sent.
        uint32_t length = slot.header.length;
        bool valid = imageHandler.headerCount == 1 && std::memcmp(slot.header.tag, "BQMI", 4) == 0 &&
                     length >= kFlashHeaderSize && length <= available &&
                     flashComponentCrc(component, length) == slot.header.crc;
        fexp = valid && std::memcmp(slot.header.subTag, "FEXP", 4) == 0;
        if (fexp) {
            vpdOffset = slot.header.vpdOffset;
            vpdLength = slot.header.vpdLength;
            valid = vpdOffset == 0 ||
                    (vpdOffset >= kFlashHeaderSize && uint64_t{vpdOffset} + vpdLength <= available);
        }
        if (!valid) {
            status = -1;
            addRow("Invalid Image", -1, "-", "-");
            break;
        }
        if (fexp) {
            std::memset(component + offsetof(_FLASH_HDR, vpdOffset), 0, 8);
        }
        if (!options.countKey(cur::TOKEN_NOSIGCHK) && slot.header.checkWord != info.imageCheckWord) {
            status = -1;
            addRow("Invalid Check Word", -1, "-", "-");
            break;
        }
        std::string imageVersion;
        std::string moduleVersion;
        if (fexp) {
            std::memcpy(imageModuleVersion, slot.header.moduleVersion, 8);
            imageModuleVersion[8] = '\0';
            extractModuleVersion(imageModuleVersion, imageDesign, imageRevision);
            imageVersion = printable(imageModuleVersion);
            if (getGGDesign(controller) != 0) {
                status = -1;
                text = getfwerrordescription(-1);
                addRow(text, -1, "-", "-");
                break;
            }
            moduleVersion = printable(ctrlModuleVersion);
            if (!options.countKey(cur::TOKEN_NOVERCHK)) {
                size_t ctrlLength = std::strlen(ctrlDesign);
                if (ctrlLength < 4) {
                    status = -1;
                    text = "Update adapter firmware (or) try fwtype=0";
                    addRow("Empty ModuleVersion", -1, imageVersion, "-");
                    break;
                }
                size_t imageLength = std::strlen(imageDesign);
                std::string suffix = imageLength > ctrlLength
                                         ? std::string(imageDesign + imageLength - ctrlLength)
                                         : std::string(imageDesign);
                bool largeMemory = info.memorySize > kLargeMemoryMB &&
                                   (ctrlDesign == std::string(kLargeMemoryCtrlDesigns[0]) ||
                                    ctrlDesign == std::string(kLargeMemoryCtrlDesigns[1]));
                if (largeMemory) {
                    if (suffix != kLargeMemoryImageDesigns[0] && suffix != kLargeMemoryImageDesigns[1]) {
                        status = -1;
                        addRow("Module version mismatch", -1, imageVersion, moduleVersion);
                        break;
                    }
                } else if (suffix != ctrlDesign) {
                    status = -1;
                    addRow("Module version doesn't match", -1, imageVersion, moduleVersion);
                    break;
                } else if (std::strcmp(imageRevision, ctrlRevision) <= 0) {
                    status = -1;
                    addRow("Doesn't need update", -1, imageVersion, moduleVersion);
                    break;
                }
            }
        }
        if (vpdOffset != 0) {
            // The VPD part is no firmware: the component ends where it starts.
            std::memcpy(component + offsetof(_FLASH_HDR, length), &vpdOffset, sizeof vpdOffset);
            slot.header.length = vpdOffset;
            updateComponentCrc(component);
        }
        rc = imageHandler.FlashImage(0, controller);
        if (rc != 0) {
            status = rc;
            text = getfwerrordescription(rc);
            addRow("Firmware update failed", rc, imageVersion, moduleVersion);
            break;
        }
        addRow(resetNow ? "Firmware updated" : "Firmware updated, reboot required", 0, imageVersion,
               moduleVersion);
        if (!fexp)
            break;
        if (vpdOffset != 0 && vpdOffset < imageHandler.imageSize) {
            rc = updateGGvpd(component + vpdOffset, vpdLength, controller);
            if (rc != 0) {
                status = rc;
                text = getfwerrordescription(rc);
                addRow("VPD update failed", rc, "-", "-");
            } else {
                addRow("VPD updated", 0, "-", "-");
            }
        }
        if (status == 0 && resetNow)
            adapter->adpRestart(1);
    } while (false);

    if (!details.Empty())
        (*responseData)["Flash Details"] = details;
    if (status == 0)
        text.clear();
    debugLog(3, "Exiting CtGGFlashCp::process");
    return handleOuput(status, text);
}
