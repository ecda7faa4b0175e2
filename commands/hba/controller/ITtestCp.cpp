#include "commands/hba/controller/ITtestCp.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/FileIO.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "grammar/Tokens.h"
#include "model/RaidManager.h"
#include "records/hostlink/LibCommand.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITtestCp);

namespace {

constexpr uint8_t kFirmwareImage = 0;
// The product id field of the firmware image header.
constexpr size_t kProductIdOffset = 34;

// The version text of the last image component whose name begins with
// prefix; false when none does.
bool componentVersion(const ZR_CTRL_INFO& info, const char* prefix, std::string& version)
{
    const size_t prefixLength = std::strlen(prefix);
    const uint32_t count = info.imageComponentCount < ZR_MAX_IMAGE_COMPONENTS ? info.imageComponentCount
                                                                              : ZR_MAX_IMAGE_COMPONENTS;
    bool found = false;
    for (uint32_t i = 0; i < count; ++i) {
        const ZR_IMAGE_COMPONENT& component = info.imageComponent[i];
        if (std::strncmp(component.name, prefix, prefixLength) != 0)
            continue;
        version.assign(component.version, strnlen(component.version, sizeof component.version));
        found = true;
    }
    return found;
}

}  // namespace

CommandProcessor* ITtestCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<ITtestCp>(kind, kinds, {CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3});
}

ArrayList<unsigned short>* ITtestCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_COMPARE, cur::TOKEN_CPID_CTRL_TEST});
}

int ITtestCp::parseHexVersion(const char* text, uint64_t* value)
{
    *value = 0;
    for (int i = 0; i < 16; ++i) {
        const char c = text[i];
        if (c == '\0')
            return 0;
        if (c == 'x')
            continue;
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return 1;
        *value = *value << 4 | static_cast<uint64_t>(digit);
    }
    return text[16] == '\0' ? 0 : 1;
}

int ITtestCp::getFileSize(const char* path, uint32_t* size)
{
    // The whole size: one past 32 bits is no smaller file.
    int64_t bytes = 0;
    if (!FileIO::isInputFile(path, &bytes) || static_cast<uint64_t>(bytes) > UINT32_MAX)
        return -1;
    *size = static_cast<uint32_t>(bytes);
    return 0;
}

int ITtestCp::compareProductId(uint8_t kind, uint32_t ctrlId, const char* given)
{
    debugLog(4, "ITtestCp::process - Testing Firmware product ID");
    if (kind != CTRL_TYPE_HL_IR3)
        return handleOuput(-1, "Un-supported Command");
    LibCommand lengthRequest = it_request::imageUploadCommand(ctrlId, kFirmwareImage, nullptr, 0);
    if (it_request::send(kind, lengthRequest) != 0 || lengthRequest.dataSize == 0)
        return handleOuput(-1, "Failed to Get the Length of Image.\n");
    const uint32_t length = lengthRequest.dataSize;
    std::vector<uint8_t> image;
    try {
        image.resize(length);
    } catch (const std::bad_alloc&) {
        return handleOuput(-1, "Failed to Allocate memory.\n");
    }
    LibCommand dataRequest = it_request::imageUploadCommand(ctrlId, kFirmwareImage, image.data(), length);
    int rc = it_request::send(kind, dataRequest);
    if (rc != 0) {
        handleOuput(-1, "Failed to upload the image \n");
        return rc;
    }
    uint64_t wanted = 0;
    parseHexVersion(given, &wanted);
    // An image too short to hold the header's product id matches nothing.
    if (length < kProductIdOffset + 2 || wanted != it_request::get<uint16_t>(image.data() + kProductIdOffset))
        return handleOuput(-1, "Firmware Product ID Version check FAILED.");
    return handleOuput(0, "Firmware Product ID Version check SUCCESSFUL.");
}

int ITtestCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITtestCp::process");
    Controller* domain = controller ? controller->getController() : nullptr;
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    ITUtils::getKindAndCtrlId(domain, &kind, &ctrlId);
    if (!it_request::hasProvider(kind))
        return handleOuput(-1, it_request::kNoProviderText);
    ZR_CTRL_INFO info{};
    // A record that could not be read verifies nothing, not even ssid 0:0.
    const bool haveInfo = ITUtils::getHlCtrlInfo(kind, ctrlId, &info) == 0;
    RaidManager* manager = domain ? RaidManager::getInstance(domain) : nullptr;
    if (!manager)
        return handleOuput(-1, "Failed to get RAID Manager Instance");
    rootRaidManager = manager;

    KeyValueListHandle options(cmd);
    const KeyValue* ver = options.getKeyValue(cur::TOKEN_VER);
    const std::string given = ver ? ver->getValue() : std::string();
    if (options.countKey(cur::TOKEN_FIRMWARE) > 0) {
        debugLog(4, "ITtestCp::process - Testing firware version");
        std::string version;
        if (!haveInfo || !componentVersion(info, "APP", version) || version != given)
            return handleOuput(-1, "Firmware Version check FAILED.");
        return handleOuput(0, "Firmware Version check SUCCESSFUL.");
    }
    if (options.countKey(cur::TOKEN_BIOS) > 0) {
        debugLog(4, "ITtestCp::process - Testing BIOS version");
        std::string version;
        if (!haveInfo)
            return handleOuput(-1, "BIOS Version check FAILED.");
        if (!componentVersion(info, "BIOS", version))
            return handleOuput(-1, "BIOS Image Component not found.");
        if (version != given)
            return handleOuput(-1, "BIOS Version check FAILED.");
        return handleOuput(0, "BIOS Version check SUCCESSFUL.");
    }
    if (options.countKey(cur::TOKEN_SSID) > 0) {
        debugLog(4, "ITtestCp::process - Testing SSID");
        std::vector<std::string> tokens;
        size_t start = 0;
        while (start <= given.size()) {
            size_t end = given.find(':', start);
            if (end == std::string::npos)
                end = given.size();
            if (end > start)
                tokens.push_back(given.substr(start, end - start));
            start = end + 1;
        }
        uint64_t vendor = 0;
        uint64_t device = 0;
        if (!tokens.empty())
            parseHexVersion(tokens[0].c_str(), &vendor);
        if (tokens.size() > 1)
            parseHexVersion(tokens[1].c_str(), &device);
        if (haveInfo && vendor == info.subVendorId && device == info.subDeviceId)
            return handleOuput(0, "Current adapter verified for SSVID:SSDID.");
        return handleOuput(-1, "SSVID:SSDID Version check Failed");
    }
    if (options.countKey(cur::TOKEN_FWPRODID) > 0)
        return compareProductId(kind, ctrlId, given.c_str());
    return handleOuput(0, "");
}
