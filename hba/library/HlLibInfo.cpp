#include "hba/library/HlLibInfo.h"

#include <cstring>

#include "hba/library/HlOsServices.h"
#include "hba/library/HlSystem.h"
#include "records/hostlink/HlStatus.h"
#include "records/mpi/ItDriverRecords.h"

namespace {

const char* const kVersionPieces[7] = {"07.", "28", "04.", "02", "00.", "00", "00"};

// The request's buffer must hold the answer.
template <typename Fill>
uint32_t answer(LibCommand* plcp, uint32_t size, Fill fill)
{
    if (plcp->dataSize < size)
        return HL_ERR_INCORRECT_DATA_SIZE;
    if (!plcp->data)
        return HL_ERR_NULL_POINTER;
    return fill(plcp->data);
}

// Copies the piece of text before the next '-' into a field, cut to fit.
const char* takePiece(const char* text, const char* end, char* field, size_t size)
{
    const char* dash = static_cast<const char*>(std::memchr(text, '-', static_cast<size_t>(end - text)));
    const char* stop = dash ? dash : end;
    size_t length = static_cast<size_t>(stop - text);
    if (length > size - 1)
        length = size - 1;
    std::memcpy(field, text, length);
    field[length] = '\0';
    return dash ? dash + 1 : end;
}

}  // namespace

void HlLibVersionLong(HL_LIB_VERSION_LONG_S* record)
{
    std::memset(record, 0, sizeof *record);
    for (int i = 0; i < 7; ++i)
        std::memcpy(record->piece[i], kVersionPieces[i], std::strlen(kVersionPieces[i]));
}

uint32_t HlGetLibVersion(LibCommand* plcp)
{
    return answer(plcp, sizeof(HL_LIB_VERSION_S), [](void* data) {
        HL_LIB_VERSION_S version{};
        std::memcpy(version.major, "04-", 3);
        std::memcpy(version.minor, "07", 2);
        std::memcpy(data, &version, sizeof version);
        return HL_SUCCESS;
    });
}

uint32_t HlGetLibVersionLong(LibCommand* plcp)
{
    return answer(plcp, sizeof(HL_LIB_VERSION_LONG_S), [](void* data) {
        HL_LIB_VERSION_LONG_S version;
        HlLibVersionLong(&version);
        std::memcpy(data, &version, sizeof version);
        return HL_SUCCESS;
    });
}

uint32_t HlGetLibParameters(LibCommand* plcp)
{
    return answer(plcp, sizeof(HL_LIB_PARAMETERS_S), [](void* data) {
        std::memcpy(data, &gHLSystemIT.params, sizeof gHLSystemIT.params);
        return HL_SUCCESS;
    });
}

uint32_t HlGetDriverInfo(LibCommand* plcp)
{
    return answer(plcp, sizeof(HlDriverInfo), [plcp](void* data) {
        HlDriverInfo info{};
        uint32_t status = GetDriverAndOsInfo(plcp->ctrlId, &info);
        std::memcpy(data, &info, sizeof info);
        return status;
    });
}

uint32_t GetDriverAndOsInfo(uint32_t ctrlId, HlDriverInfo* answer)
{
    std::memset(answer, 0, sizeof *answer);
    ItAdapterInfo info{};
    uint32_t status = GetAdapterInfo(ctrlId, &info);
    if (status == HL_SUCCESS) {
        const char* text = info.driverVersion;
        const char* end = text + strnlen(text, sizeof info.driverVersion);
        text = takePiece(text, end, answer->driverName, sizeof answer->driverName);
        if (text < end)
            takePiece(text, end, answer->driverVersion, sizeof answer->driverVersion);
    }
    GetOSVersion(answer);
    return status;
}
