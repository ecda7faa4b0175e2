#include "hba/library/HlUpload.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "hba/library/HlBytes.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlImageCheck.h"
#include "hba/library/HlImages.h"
#include "hba/library/HlSystem.h"
#include "records/hostlink/HlStatus.h"
#include "records/mpi/FirmwareImage.h"
#include "records/mpi/MpiFlash.h"
#include "records/mpi/MpiMessages.h"

namespace {

constexpr unsigned kImageTypeField = offsetof(LibParameterFields, kind);

bool unsupportedType(uint8_t type)
{
    return type == 4 || type == 7 || type == 8 || type == 12 || (type >= 24 && type <= 239) ||
           (type >= 241 && type <= 254);
}

// An image larger than the controller's flash is no answer to allocate by.
bool beyondFlash(uint32_t ctrlId, uint32_t size)
{
    if (size == 0 || size <= HlLargestImage(ctrlId))
        return false;
    CHLDebug_Log(HL_LOG_ERROR, "%s: image size 0x%x is larger than the flash", "UploadCtrlImage", size);
    return true;
}

// The whole image of a type into a buffer of its size.
uint32_t uploadWhole(uint32_t ctrlId, uint8_t type, uint32_t size, std::vector<uint8_t>* image)
{
    try {
        image->assign(size, 0);
    } catch (const std::bad_alloc&) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: memory allocation failed", "UploadCtrlImage");
        return HL_ERR_NO_MEMORY;
    }
    uint32_t actual = 0;
    return UploadImage(ctrlId, type, image->data(), size, 0, &actual);
}

void copyOut(LibCommand* plcp, const uint8_t* bytes, uint32_t size)
{
    const char* self = "UploadCtrlImage";
    if (plcp->dataSize == size)
        CHLDebug_Log(HL_LOG_INFO, "%s: Uploaded the image to buffer ", self);
    else if (plcp->dataSize > size)
        CHLDebug_Log(HL_LOG_INFO, "%s: Buffer OverRun", self);
    else
        CHLDebug_Log(HL_LOG_INFO, "%s: Buffer UnderRun", self);
    std::memcpy(plcp->data, bytes, std::min(plcp->dataSize, size));
}

uint32_t uploadNvdata(LibCommand* plcp)
{
    const char* self = "UploadCtrlImage";
    CHLDebug_Log(HL_LOG_INFO, "%s: MPI2_EXT_IMAGE_TYPE_NVDATA", self);
    uint32_t size = 0;
    uint32_t status = UploadImage(plcp->ctrlId, MPI_FW_IMAGE_FIRMWARE, nullptr, 0, 0, &size);
    std::vector<uint8_t> firmware;
    if (status == HL_SUCCESS && beyondFlash(plcp->ctrlId, size))
        return HL_ERR_INCORRECT_DATA_SIZE;
    if (status == HL_SUCCESS)
        status = uploadWhole(plcp->ctrlId, MPI_FW_IMAGE_FIRMWARE, size, &firmware);
    if (status != HL_SUCCESS) {
        // Nothing is copied from a firmware that did not come whole.
        if (plcp->dataSize == 0) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Requested image does not exist", self);
            return HL_ERR_IMAGE_NOT_PRESENT;
        }
        return status;
    }
    bool generic = size >= 4 && fieldAt<uint32_t>(firmware.data(), 0) == FW_COMPONENT_SIGNATURE;
    uint32_t header = 0;
    uint32_t extSize = 0;
    if (GetFirmwareExtendedImage(plcp->ctrlId, firmware.data(), size, &header, &extSize, FW_EXT_IMAGE_NVDATA,
                                 generic) != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetFirmwareExtendedImage not present", self);
        return HL_ERR_IMAGE_NOT_PRESENT;
    }
    // The NVDATA image may not reach past the firmware that holds it.
    if (extSize > size - header) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: NVDATA size 0x%x reaches past the firmware", self, extSize);
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    if (plcp->dataSize == 0) {
        CHLDebug_Log(HL_LOG_INFO, "%s: GetFirmwareExtendedImage present", self);
        plcp->dataSize = extSize;
        return HL_SUCCESS;
    }
    if (!plcp->data)
        return HL_ERR_NULL_POINTER;
    copyOut(plcp, firmware.data() + header, extSize);
    return HL_SUCCESS;
}

}  // namespace

uint32_t UploadCtrlImage(LibCommand* plcp)
{
    const char* self = "UploadCtrlImage";
    uint8_t type = plcp->cmdFields[kImageTypeField];
    CHLDebug_Log(HL_LOG_INFO, "%s: Image type to be uploaded = 0x%x", self, type);
    if (!GetCtrl(plcp->ctrlId))
        return HL_ERR_INVALID_CTRL;
    if (unsupportedType(type)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: imagetype entered is not Supported", self);
        return HL_ERR_INVALID_PARAMETER;
    }
    if (type == MPI_FW_IMAGE_NVDATA)
        return uploadNvdata(plcp);
    uint32_t size = 0;
    uint32_t status = UploadImage(plcp->ctrlId, type, nullptr, 0, 0, &size);
    CHLDebug_Log(HL_LOG_INFO, "%s: imagetype = 0x%x imageLen 0x%x actualImageLen 0x%x", self, type,
                 plcp->dataSize, size);
    // Refused in the length step too: the caller allocates what it is told.
    if (beyondFlash(plcp->ctrlId, size))
        return HL_ERR_INCORRECT_DATA_SIZE;
    if (!plcp->data) {
        plcp->dataSize = size;
        CHLDebug_Log(HL_LOG_INFO, "%s: pData is NULL: actualImageLen 0x%x retVal 0x%x", self, size, status);
        return HL_SUCCESS;
    }
    if (size == 0 || plcp->dataSize == 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Requested image does not exist", self);
        return HL_ERR_IMAGE_NOT_PRESENT;
    }
    std::vector<uint8_t> image;
    status = uploadWhole(plcp->ctrlId, type, size, &image);
    CHLDebug_Log(HL_LOG_INFO, "%s: retVal = 0x%x", self, status);
    if (status != HL_SUCCESS)
        return status;
    copyOut(plcp, image.data(), size);
    return HL_SUCCESS;
}
