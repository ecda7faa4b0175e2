#include "commands/hba/controller/ITGetImageCp.h"

#include <cstdio>
#include <cstdlib>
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
#include "records/hostlink/LibCommand.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITGetImageCp);

namespace {

struct Region {
    int key;
    uint8_t imageType;
    const char* debugLine;
    const char* success;
    const char* failure;
};

// In the order the keywords win.
const Region kRegions[] = {
    {cur::TOKEN_BIOS, 2, "ITGetImageCp::process - Uploading BIOS image", "Upload BIOS Success ",
     "Upload BIOS Failed."},
    {cur::TOKEN_FIRMWARE, 0, "ITGetImageCp::process - Uploading firmware image", "Upload firmware Success",
     "Upload firmware Failed."},
    {cur::TOKEN_FWBACKUP, 5, "ITGetImageCp::process - Uploading FWBACKUP image",
     "Upload firmware Back Up Success", "Upload firmware Back Up Failed."},
    {cur::TOKEN_NVDATA, 3, "ITGetImageCp::process - Uploading NVDATA image", "Upload NVDATA Success",
     "Upload NVDATA Failed."},
    {cur::TOKEN_MPB, 6, "ITGetImageCp::process - Uploading MPB image", "Upload MPB Success",
     "Upload MPB Failed."},
    {cur::TOKEN_FLASH, 10, "ITGetImageCp::process - Uploading flash image", "Upload Flash Success",
     "Upload Flash Failed."},
};

}  // namespace

CommandProcessor* ITGetImageCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<ITGetImageCp>(kind, kinds, {CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3});
}

ArrayList<unsigned short>* ITGetImageCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_GET_IMAGE}); }

int ITGetImageCp::uploadToFile(CpController* controller, uint8_t imageType, FileHandle* out)
{
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    ITUtils::getKindAndCtrlId(controller ? controller->getController() : nullptr, &kind, &ctrlId);
    LibCommand lengthRequest = it_request::imageUploadCommand(ctrlId, imageType, nullptr, 0);
    int rc = it_request::send(kind, lengthRequest);
    uint32_t length = lengthRequest.dataSize;
    // The library answers a region the flash does not hold with length 0.
    if (rc != 0 || length == 0) {
        handleOuput(-1, "Failed to Get the Length of Image.\n");
        return rc != 0 ? rc : -1;
    }
    std::vector<uint8_t> image;
    try {
        image.resize(length);
    } catch (const std::bad_alloc&) {
        handleOuput(-1, "Failed to Allocate memory.\n");
        return -1;
    }
    LibCommand dataRequest = it_request::imageUploadCommand(ctrlId, imageType, image.data(), length);
    rc = it_request::send(kind, dataRequest);
    if (rc != 0) {
        handleOuput(-1, "Failed to upload the image \n");
        return rc;
    }
    // A short write fails the upload, and the file is then not committed.
    if (length != 0 && FileIO::getInstance()->write(image.data(), 1, length, out) != length) {
        handleOuput(-1, "Failed to upload the image \n");
        return -1;
    }
    return 0;
}

int ITGetImageCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITGetImageCp::process");
    KeyValueListHandle options(cmd);
    const KeyValue* file = options.getKeyValue(cur::TOKEN_FILEPATH);
    std::string name = file ? file->getValue() : std::string();
    const Region* region = nullptr;
    for (const Region& r : kRegions) {
        if (options.countKey(r.key) > 0) {
            region = &r;
            break;
        }
    }
    FileIO* io = FileIO::getInstance();
    FileHandle* out = name.empty() ? nullptr : io->openReplacing(name.c_str());
    if (!out) {
        std::fflush(stdout);
        std::fprintf(stderr, "Unable to create temporary file '%s'\n", name.c_str());
        std::exit(1);
    }
    if (!region) {
        // Nothing to upload: the file is created empty.
        io->commitReplacing(out);
        debugLog(3, "Exiting ITGetImageCp::process");
        return 0;
    }
    uint8_t kind = 0;
    ITUtils::getKindAndCtrlId(controller ? controller->getController() : nullptr, &kind, nullptr);
    if (!it_request::hasProvider(kind)) {
        io->close(out);
        return handleOuput(-1, it_request::kNoProviderText);
    }
    debugLog(4, "%s", region->debugLine);
    int rc = uploadToFile(controller, region->imageType, out);
    if (rc == 0 && io->commitReplacing(out) != 0) {
        handleOuput(-1, "Failed to upload the image \n");
        rc = -1;
    } else if (rc != 0) {
        io->close(out);
    }
    handleOuput(rc, rc == 0 ? region->success : region->failure);
    return rc;
}
