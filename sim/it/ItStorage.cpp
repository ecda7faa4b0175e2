#include "sim/it/ItStorage.h"

#include <cerrno>
#include <cstring>

#include "records/RecordBytes.h"
#include "records/mpi/ItPlatformCall.h"
#include "records/scsi/ScsiCdb.h"
#include "records/scsi/ScsiData.h"
#include "sim/devices/DeviceCommand.h"
#include "sim/shared/JsonValues.h"

namespace sim::it {

namespace {

constexpr size_t kCommandHead = sizeof(ItScsiIoctlHead);

std::string diskNode(uint32_t n)
{
    std::string letters;
    if (n >= 26)
        letters.push_back(static_cast<char>('a' + n / 26 - 1));
    letters.push_back(static_cast<char>('a' + n % 26));
    return "sd" + letters;
}

std::optional<HostDisk> byUid(json& state, const std::string& uid)
{
    for (const HostDisk& d : hostDisks(state))
        if (d.view.uid == uid)
            return d;
    return std::nullopt;
}

// Writes a list of terminated texts into the call's output.
void names(ItPlatformCall* call, const std::vector<std::string>& list)
{
    auto* out = static_cast<char*>(call->out);
    size_t used = 0;
    for (const std::string& name : list) {
        if (!out || used + name.size() + 1 > call->outSize)
            break;
        std::memcpy(out + used, name.c_str(), name.size() + 1);
        used += name.size() + 1;
    }
    call->outLength = used;
}

}  // namespace

std::vector<HostDisk> hostDisks(json& state)
{
    std::vector<HostDisk> disks;
    for (const Adapter& adapter : adapters(state)) {
        for (json* drive : drivesOf(adapter)) {
            HostView view = hostViewOf(adapter, *drive);
            if (view.visible)
                disks.push_back({adapter, drive, view, diskNode(static_cast<uint32_t>(disks.size()))});
        }
    }
    return disks;
}

std::optional<HostDisk> hostDiskByNode(json& state, const std::string& node)
{
    for (const HostDisk& d : hostDisks(state))
        if (d.node == node)
            return d;
    return std::nullopt;
}

std::string vmkernelAdapterName(const Adapter& adapter)
{
    return textAt(adapter.topology(), "vmhba", "vmhba" + std::to_string(adapter.hostNumber()));
}

std::vector<uint8_t> identificationPage(const Adapter& adapter, json& drive, uint32_t size)
{
    std::vector<uint8_t> page(size, 0);
    ScsiInquiryCdb inquiry{};
    inquiry.operationCode = SCSI_OP_INQUIRY;
    inquiry.evpd = 1;
    inquiry.pageCode = SCSI_VPD_DEVICE_IDENTIFICATION;
    inquiry.allocationLength.set(size);
    uint8_t cdb[sizeof inquiry];
    putRecord(cdb, inquiry);
    DeviceCommand command{adapter.topology(), drive, false, cdb, sizeof cdb, page.data(), size};
    runDeviceCommand(command);
    if (command.scsiStatus != 0)
        std::fill(page.begin(), page.end(), 0);
    return page;
}

int hostDiskCommand(const HostDisk& disk, uint8_t* block, uint64_t size)
{
    if (!block || size < kCommandHead + sizeof(ScsiInquiryCdb))
        return EFAULT;
    uint32_t out = recordAt<ItScsiIoctlHead>(block).outLength;
    uint32_t room = static_cast<uint32_t>(std::min<uint64_t>(out, size - kCommandHead));
    uint8_t cdb[16] = {};
    std::memcpy(cdb, block + kCommandHead, sizeof(ScsiInquiryCdb));
    if (cdb[0] != 0x12)
        return EINVAL;
    std::vector<uint8_t> answer(room, 0);
    DeviceCommand command{disk.adapter.topology(), *disk.drive,   false, cdb,
                          sizeof(ScsiInquiryCdb),  answer.data(), room};
    runDeviceCommand(command);
    if (command.scsiStatus != 0 || command.transport == DeviceTransport::Gone)
        return EIO;
    std::memset(block + kCommandHead, 0, room);
    std::memcpy(block + kCommandHead, answer.data(), std::min(command.returned, room));
    return 0;
}

void serveStorageCall(ItPlatformCall* call, json& state)
{
    std::string path = call->path ? call->path : "";
    call->result = 0;
    call->outLength = 0;
    switch (static_cast<ItStorageCall>(call->id)) {
    case ItStorageCall::MapAdapter: {
        uint32_t bus = static_cast<uint32_t>(call->instance >> 16);
        uint32_t device = static_cast<uint32_t>(call->instance >> 8 & 0xFF);
        uint32_t function = static_cast<uint32_t>(call->instance & 0xFF);
        std::optional<Adapter> adapter = findByPciAddress(state, bus, device, function);
        if (!adapter) {
            call->result = IT_STORAGE_NOT_FOUND;
            return;
        }
        names(call, {vmkernelAdapterName(*adapter)});
        if (call->outLength)
            --call->outLength;
        return;
    }
    case ItStorageCall::DeviceUids: {
        std::vector<std::string> uids;
        bool found = false;
        for (const Adapter& adapter : adapters(state))
            if (vmkernelAdapterName(adapter) == path)
                found = true;
        for (const HostDisk& d : hostDisks(state))
            if (vmkernelAdapterName(d.adapter) == path)
                uids.push_back(d.view.uid);
        if (!found)
            call->result = IT_STORAGE_NOT_FOUND;
        else
            names(call, uids);
        return;
    }
    case ItStorageCall::Vpd83: {
        std::optional<HostDisk> disk = byUid(state, path);
        if (!disk || !call->out) {
            call->result = IT_STORAGE_NOT_FOUND;
            return;
        }
        std::vector<uint8_t> page =
            identificationPage(disk->adapter, *disk->drive, static_cast<uint32_t>(call->outSize));
        std::memcpy(call->out, page.data(), page.size());
        call->outLength = page.size();
        return;
    }
    case ItStorageCall::Paths: {
        std::optional<HostDisk> disk = byUid(state, path);
        if (!disk) {
            call->result = IT_STORAGE_NOT_FOUND;
            return;
        }
        std::vector<ItHostPath> paths = {{disk->view.channel, disk->view.target, disk->view.lun}};
        if (disk->drive->contains("secondPath"))
            paths.push_back({disk->view.channel + 1, disk->view.target, disk->view.lun});
        size_t n = std::min<size_t>(paths.size(), call->outSize / sizeof(ItHostPath));
        if (n && call->out)
            std::memcpy(call->out, paths.data(), n * sizeof(ItHostPath));
        call->outLength = n * sizeof(ItHostPath);
        return;
    }
    case ItStorageCall::Rescan: {
        bool found = false;
        for (const Adapter& adapter : adapters(state))
            found = found || vmkernelAdapterName(adapter) == path;
        call->result = found ? 0 : IT_STORAGE_NOT_FOUND;
        return;
    }
    default:
        call->result = IT_STORAGE_BAD_PARAM;
        return;
    }
}

}  // namespace sim::it
