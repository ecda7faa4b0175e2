#include "hba/platform/VmkStorage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "hba/platform/SimulatorLink.h"

namespace {

constexpr size_t kUidListing = 65536;

VmkStatus ask(ItPlatformCall& call)
{
    if (!callSimulator(&call))
        return VMK_NOT_FOUND;
    return call.result == 0 ? VMK_OK : static_cast<VmkStatus>(call.result);
}

ItPlatformCall storageCall(ItStorageCall which, const char* path)
{
    ItPlatformCall call{};
    call.kind = ItCallKind::Storage;
    call.id = static_cast<uint32_t>(which);
    call.path = path;
    return call;
}

struct StatusText {
    VmkStatus status;
    const char* text;
};

const StatusText kStatusTexts[] = {
    {VMK_OK, "Success"},
    {VMK_NOT_FOUND, "Not found"},
    {VMK_BAD_PARAM, "Bad parameter"},
    {VMK_FAILURE, "Failure"},
};

}  // namespace

VmkStatus VmkuserStorage_MapBusSlotFuncToVmkernelAdapterIdentifier(uint32_t bus, uint32_t slot,
                                                                   uint32_t function, char* name)
{
    if (!name)
        return VMK_BAD_PARAM;
    ItPlatformCall call = storageCall(ItStorageCall::MapAdapter, nullptr);
    call.instance = uint64_t{bus} << 16 | (slot & 0xFF) << 8 | (function & 0xFF);
    char answer[VMK_ADAPTER_NAME_SIZE + 1] = {};
    call.out = answer;
    call.outSize = VMK_ADAPTER_NAME_SIZE;
    VmkStatus status = ask(call);
    if (status != VMK_OK)
        return status;
    size_t n = std::min<uint64_t>(call.outLength, VMK_ADAPTER_NAME_SIZE);
    std::memcpy(name, answer, n);
    name[n] = '\0';
    return VMK_OK;
}

VmkStatus VmkuserStorage_GetActiveDeviceUIDsFromVmkernelAdapterIdentifier(const char* adapter,
                                                                          char (*uids)[VMK_DEVICE_UID_SIZE],
                                                                          uint32_t maxUids, uint32_t* count)
{
    if (!adapter || !uids || !count)
        return VMK_BAD_PARAM;
    *count = 0;
    std::unique_ptr<char[]> listing(new (std::nothrow) char[kUidListing]);
    if (!listing)
        return VMK_FAILURE;
    ItPlatformCall call = storageCall(ItStorageCall::DeviceUids, adapter);
    call.out = listing.get();
    call.outSize = kUidListing;
    VmkStatus status = ask(call);
    if (status != VMK_OK)
        return status;
    size_t length = std::min<uint64_t>(call.outLength, kUidListing);
    for (size_t at = 0; at < length && *count < maxUids;) {
        size_t end = at;
        while (end < length && listing[end] != '\0')
            ++end;
        if (end > at) {
            size_t n = std::min(end - at, VMK_DEVICE_UID_SIZE - 1);
            std::memcpy(uids[*count], listing.get() + at, n);
            uids[*count][n] = '\0';
            ++*count;
        }
        at = end + 1;
    }
    return VMK_OK;
}

VmkStatus VmkuserStorage_GetVPD83ForVmkernelDeviceUID(const char* uid, uint8_t* page, uint32_t size)
{
    if (!uid || !page)
        return VMK_BAD_PARAM;
    std::memset(page, 0, size);
    ItPlatformCall call = storageCall(ItStorageCall::Vpd83, uid);
    call.out = page;
    call.outSize = size;
    return ask(call);
}

VmkStatus VmkuserStorage_GetAllChannelsTargetsLunsForVmkernelDeviceUID(const char* uid, uint32_t maxPaths,
                                                                       uint32_t* channels, uint32_t* targets,
                                                                       uint32_t* luns, uint32_t* count)
{
    if (!uid || !channels || !targets || !luns || !count)
        return VMK_BAD_PARAM;
    *count = 0;
    std::unique_ptr<ItHostPath[]> paths(new (std::nothrow) ItHostPath[maxPaths]());
    if (!paths && maxPaths)
        return VMK_FAILURE;
    ItPlatformCall call = storageCall(ItStorageCall::Paths, uid);
    call.out = paths.get();
    call.outSize = uint64_t{maxPaths} * sizeof(ItHostPath);
    VmkStatus status = ask(call);
    if (status != VMK_OK)
        return status;
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(call.outLength / sizeof(ItHostPath), maxPaths));
    for (uint32_t i = 0; i < n; ++i) {
        channels[i] = paths[i].channel;
        targets[i] = paths[i].target;
        luns[i] = paths[i].lun;
    }
    *count = n;
    return VMK_OK;
}

VmkStatus VmkuserCompat_RescanVmkernelHba(const char* adapter)
{
    if (!adapter)
        return VMK_BAD_PARAM;
    ItPlatformCall call = storageCall(ItStorageCall::Rescan, adapter);
    return ask(call);
}

const char* VmkuserStatus_CodeToString(VmkStatus status)
{
    for (const StatusText& known : kStatusTexts)
        if (known.status == status)
            return known.text;
    return "Unknown status";
}
