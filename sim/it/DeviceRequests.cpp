#include "sim/it/DeviceRequests.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "records/RecordBytes.h"
#include "records/mfi/ZrFwDownload.h"
#include "records/mpi/MpiDeviceMessages.h"
#include "records/mpi/MpiMessages.h"
#include "records/scsi/AtaData.h"
#include "records/scsi/NvmeData.h"
#include "sim/devices/DeviceCommand.h"
#include "sim/it/ConfigPages.h"
#include "sim/it/DeviceChanges.h"
#include "sim/it/ItDevices.h"
#include "sim/it/MpiCall.h"
#include "sim/shared/JsonValues.h"

namespace sim::it {

namespace {

constexpr uint16_t kSmpRequestFailed = 0x0090;
constexpr uint32_t kNvmeCommandOffset = sizeof(MpiNvmeEncapsulatedRequest);

// A device's firmware downloads are kept by the handle they came by.
std::string transferName(const Adapter& adapter, const ItDevice& device)
{
    return "it" + std::to_string(adapter.name()) + ".h" + std::to_string(device.handle);
}
constexpr uint32_t kNvmeCommandSize = 64;
constexpr uint32_t kSmpReplyHead = sizeof(MpiSmpPassthroughReply);

std::string detailOf(const char* format, unsigned a, unsigned b)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// A device command's bytes as one hex word, so that two requests reading
// different things (an INQUIRY of another page, a log of another number)
// never share a trace key. Trailing zero bytes past the first are left out
// when asked, to keep lines short.
std::string bytesOf(const uint8_t* bytes, size_t size, bool trimZeros)
{
    if (trimZeros)
        while (size > 1 && bytes[size - 1] == 0)
            --size;
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    if (size == 0)
        return text + "00";
    for (size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

void scsiIo(MpiCall& call)
{
    auto frame = frameOf<MpiScsiIoRequest>(call.request);
    const MpiRequest& r = call.request;
    MpiScsiIoReply answer{};
    answer.devHandle = frame.devHandle;
    answer.function = MPI_FUNCTION_SCSI_IO_REQUEST;
    answer.msgLength = sizeof answer / 4;
    std::optional<ItDevice> device = deviceByHandle(call.adapter, frame.devHandle);
    if (!device || device->kind == DeviceKind::Expander) {
        reply(call, answer, MPI_IOCSTATUS_SCSI_DEVICE_NOT_THERE);
        return;
    }
    bool reads = frame.control & MPI_SCSIIO_CONTROL_READ;
    bool writes = frame.control & MPI_SCSIIO_CONTROL_WRITE;
    uint32_t length = std::min(frame.dataLength, reads ? r.dataReadSize : writes ? r.dataWriteSize : 0u);
    std::vector<uint8_t> data(length, 0);
    if (writes && r.dataWrite)
        std::memcpy(data.data(), r.dataWrite, length);
    uint8_t cdbLength = static_cast<uint8_t>(std::min<uint32_t>(frame.ioFlags & 0xFF, sizeof frame.cdb));
    DeviceCommand command{call.adapter.topology(),
                          *device->entry,
                          device->kind == DeviceKind::Sep,
                          frame.cdb,
                          cdbLength,
                          data.data(),
                          length};
    command.lun = frame.lun.lun;
    command.microcode = true;
    command.transferName = transferName(call.adapter, *device);
    runDeviceCommand(command);
    if (command.changed)
        call.state.markDirty();
    if (command.transport == DeviceTransport::Gone) {
        reply(call, answer, MPI_IOCSTATUS_SCSI_DEVICE_NOT_THERE);
        return;
    }
    uint32_t moved = std::min(command.returned, length);
    if (reads && r.dataRead)
        std::memcpy(r.dataRead, data.data(), moved);
    answer.scsiStatus = command.scsiStatus;
    answer.transferCount = moved;
    if (command.senseLength && r.sense) {
        uint32_t n = std::min<uint32_t>(command.senseLength, r.senseSize);
        std::memcpy(r.sense, command.sense, n);
        answer.scsiState = MPI_SCSI_STATE_AUTOSENSE_VALID;
        answer.senseCount = n;
    }
    bool underrun = command.transport == DeviceTransport::Underrun ||
                    (command.scsiStatus == 0 && moved > 0 && moved < length);
    reply(call, answer, underrun ? MPI_IOCSTATUS_SCSI_DATA_UNDERRUN : MPI_IOCSTATUS_SUCCESS);
}

// Each slot's status is kept in the enclosure's "slotStatus", by slot.
void sep(MpiCall& call)
{
    auto frame = frameOf<MpiSepRequest>(call.request);
    MpiSepReply answer{};
    answer.function = MPI_FUNCTION_SCSI_ENCLOSURE_PROCESSOR;
    answer.action = frame.action;
    answer.flags = frame.flags;
    std::optional<ItEnclosure> enclosure = enclosureByHandle(call.adapter, frame.enclosureHandle);
    if (frame.flags != MPI_SEP_FLAGS_ENCLOSURE_SLOT_ADDRESS || !enclosure || frame.slot >= enclosure->slots) {
        reply(call, answer, MPI_IOCSTATUS_INVALID_FIELD);
        return;
    }
    json& statuses = (*enclosure->entry)["slotStatus"];
    if (!statuses.is_object())
        statuses = json::object();
    std::string key = std::to_string(frame.slot);
    if (frame.action == MPI_SEP_ACTION_WRITE_STATUS) {
        statuses[key] = frame.slotStatus;
        call.state.markDirty();
    } else if (frame.action != MPI_SEP_ACTION_READ_STATUS) {
        reply(call, answer, MPI_IOCSTATUS_INVALID_FIELD);
        return;
    }
    answer.slotStatus = numberAt<uint32_t>(statuses, key.c_str(), 0);
    reply(call, answer, MPI_IOCSTATUS_SUCCESS);
}

bool isSata(const ItDevice& d)
{
    return d.kind == DeviceKind::Drive && !d.pcie && textAt(*d.entry, "interface", "SAS") == "SATA";
}

// DOWNLOAD MICROCODE in a register FIS, served as the ATA PASS-THROUGH
// command that carries it: subcommand in the features, the block count in
// the count and LBA low, the block offset in LBA mid and high.
void downloadMicrocode(MpiCall& call, const ItDevice& device, const uint8_t* fis, std::vector<uint8_t>& data,
                       MpiSataPassthroughReply* answer)
{
    const auto f = recordAt<AtaRegisterFisH2D>(fis);
    uint8_t cdb[sizeof(AtaPassThrough12Cdb)];
    putRecord(cdb, ataDownloadMicrocodeCdb(0x06, f.features, f.count, f.lbaLow,
                                           static_cast<uint16_t>(f.lbaMid | f.lbaHigh << 8)));
    DeviceCommand command{
        call.adapter.topology(),           *device.entry, false, cdb, sizeof cdb, data.data(),
        static_cast<uint32_t>(data.size())};
    command.microcode = true;
    command.transferName = transferName(call.adapter, device);
    runDeviceCommand(command);
    if (command.changed)
        call.state.markDirty();
    // Aborted: error bit in the status, abort in the error register.
    AtaRegisterFisD2H status{};
    status.fisType = 0x34;
    status.status = command.scsiStatus == 0 ? 0x50 : 0x51;
    status.error = command.scsiStatus == 0 ? 0x00 : 0x04;
    putRecord(answer->statusFis, status);
    answer->transferCount = command.scsiStatus == 0 ? static_cast<uint32_t>(data.size()) : 0;
    reply(call, *answer, MPI_IOCSTATUS_SUCCESS);
}

void sataPassthrough(MpiCall& call)
{
    auto frame = frameOf<MpiSataPassthroughRequest>(call.request);
    const MpiRequest& r = call.request;
    MpiSataPassthroughReply answer{};
    answer.devHandle = frame.devHandle;
    answer.function = MPI_FUNCTION_SATA_PASSTHROUGH;
    answer.passthroughFlags = frame.passthroughFlags;
    std::optional<ItDevice> device = deviceByHandle(call.adapter, frame.devHandle);
    if (!device || !isSata(*device)) {
        reply(call, answer, MPI_IOCSTATUS_SCSI_DEVICE_NOT_THERE);
        return;
    }
    uint32_t length = std::min(frame.dataLength, std::max(r.dataReadSize, r.dataWriteSize));
    std::vector<uint8_t> data(length, 0);
    if (r.dataWrite)
        std::memcpy(data.data(), r.dataWrite, std::min(length, r.dataWriteSize));
    if (recordAt<AtaRegisterFisH2D>(frame.commandFis).command == ZR_ATA_DOWNLOAD_MICROCODE) {
        downloadMicrocode(call, *device, frame.commandFis, data, &answer);
        return;
    }
    AtaCommand command{call.adapter.topology(), *device->entry, frame.commandFis, data.data(), length};
    runAtaCommand(command);
    if (r.dataRead)
        std::memcpy(r.dataRead, data.data(), std::min({command.returned, length, r.dataReadSize}));
    putRecord(answer.statusFis, command.statusFis);
    answer.transferCount = command.returned;
    reply(call, answer, MPI_IOCSTATUS_SUCCESS);
}

void nvmeEncapsulated(MpiCall& call)
{
    auto frame = frameOf<MpiNvmeEncapsulatedRequest>(call.request);
    const MpiRequest& r = call.request;
    MpiNvmeEncapsulatedErrorReply answer{};
    answer.devHandle = frame.devHandle;
    answer.function = MPI_FUNCTION_NVME_ENCAPSULATED;
    answer.encapsulatedCommandLength = frame.encapsulatedCommandLength;
    uint8_t sqe[kNvmeCommandSize] = {};
    if (r.frameSize > kNvmeCommandOffset)
        std::memcpy(sqe, r.frame + kNvmeCommandOffset,
                    std::min<uint32_t>({frame.encapsulatedCommandLength, kNvmeCommandSize,
                                        r.frameSize - kNvmeCommandOffset}));
    std::optional<ItDevice> device = deviceByHandle(call.adapter, frame.devHandle);
    if (!device || !device->pcie) {
        reply(call, answer, MPI_IOCSTATUS_SCSI_DEVICE_NOT_THERE);
        return;
    }
    uint32_t length = std::min(frame.dataLength, std::max(r.dataReadSize, r.dataWriteSize));
    std::vector<uint8_t> data(length, 0);
    if (r.dataWrite)
        std::memcpy(data.data(), r.dataWrite, std::min(length, r.dataWriteSize));
    NvmeCommand command{call.adapter.topology(), *device->entry, sqe, data.data(), length};
    runNvmeCommand(command);
    if (r.dataRead)
        std::memcpy(r.dataRead, data.data(), std::min({command.returned, length, r.dataReadSize}));
    if (r.sense && r.senseSize) {
        // The completion queue entry: its status field in bits 1-15 of the
        // last word.
        NvmeCompletionEntry completion{};
        completion.status = static_cast<uint16_t>(command.status << 1);
        std::memcpy(r.sense, recordBytes(completion).data(),
                    std::min<uint32_t>(r.senseSize, sizeof completion));
        answer.errorResponseCount = static_cast<uint16_t>(std::min<uint32_t>(r.senseSize, sizeof completion));
    }
    reply(call, answer, command.status == 0 ? MPI_IOCSTATUS_SUCCESS : MPI_IOCSTATUS_SCSI_IO_DATA_ERROR);
}

void smpPassthrough(MpiCall& call)
{
    auto frame = frameOf<MpiSmpPassthroughRequest>(call.request);
    const MpiRequest& r = call.request;
    uint32_t head = sizeof(MpiSmpPassthroughRequest);
    uint32_t requestLength =
        r.frameSize > head ? std::min<uint32_t>(frame.requestDataLength, r.frameSize - head) : 0;
    MpiSmpPassthroughReply answer{};
    answer.passthroughFlags = frame.passthroughFlags;
    answer.physicalPort = frame.physicalPort;
    answer.function = MPI_FUNCTION_SMP_PASSTHROUGH;
    std::optional<ItDevice> expander = expanderByAddress(call.adapter, frame.sasAddress);
    if (!expander) {
        reply(call, answer, kSmpRequestFailed);
        return;
    }
    uint32_t room = r.replySize > kSmpReplyHead ? r.replySize - kSmpReplyHead : 0;
    std::vector<uint8_t> response(room, 0);
    SmpCommand command{*expander->entry, expanderPhys(*expander), r.frame + head,
                       requestLength,    response.data(),         room};
    runSmpCommand(command);
    uint32_t returned = command.returned;
    answer.responseDataLength = static_cast<uint16_t>(returned);
    answer.sasStatus = numberAt<uint8_t>(*expander->entry, "smpSasStatus", 0);
    reply(call, answer, MPI_IOCSTATUS_SUCCESS);
    if (call.outcome.replied && returned)
        std::memcpy(r.reply + kSmpReplyHead, response.data(), std::min(returned, room));
}

void sasIoUnitControl(MpiCall& call)
{
    auto frame = frameOf<MpiSasIoUnitControlRequest>(call.request);
    MpiDefaultReply answer{};
    answer.functionDependent0 = frame.operation;
    answer.function = MPI_FUNCTION_SAS_IO_UNIT_CONTROL;
    switch (frame.operation) {
    case MPI_SAS_OP_PHY_CLEAR_ERROR_LOG: {
        if (frame.phyNum >= call.adapter.phys().size()) {
            reply(call, answer, MPI_IOCSTATUS_INVALID_FIELD);
            return;
        }
        json& list = call.adapter.topology()["phyErrors"];
        if (!list.is_array())
            list = json::array();
        while (list.size() <= frame.phyNum)
            list.push_back(json::object());
        list[frame.phyNum] = {{"invalidDword", 0}, {"disparity", 0}, {"lossOfSync", 0}, {"phyReset", 0}};
        call.state.markDirty();
        reply(call, answer, MPI_IOCSTATUS_SUCCESS);
        return;
    }
    case MPI_SAS_OP_PHY_LOOPBACK_DIAG:
        reply(call, answer, MPI_IOCSTATUS_SUCCESS);
        return;
    case MPI_SAS_OP_PHY_LINK_RESET:
    case MPI_SAS_OP_PHY_HARD_RESET: {
        json* phy = frame.phyNum < call.adapter.phys().size() ? call.adapter.phyState(frame.phyNum) : nullptr;
        // A disabled PHY has no link to reset.
        if (!phy || phy->value("disabled", false)) {
            reply(call, answer, MPI_IOCSTATUS_INVALID_FIELD);
            return;
        }
        (*phy)["resets"] = numberAt<uint64_t>(*phy, "resets", 0) + 1;
        if (frame.operation == MPI_SAS_OP_PHY_HARD_RESET)
            hardResetPhy(call.adapter, call.state, frame.phyNum);
        reportTopology(call.adapter, call.state, {frame.phyNum});
        call.state.markDirty();
        reply(call, answer, MPI_IOCSTATUS_SUCCESS);
        return;
    }
    case MPI_SAS_OP_CLEAR_SAS_EVENT_COUNTERS:
    case MPI_SAS_OP_CLEAR_PCIE_EVENT_COUNTERS:
        clearEventCounters(call.adapter, frame.operation == MPI_SAS_OP_CLEAR_SAS_EVENT_COUNTERS
                                             ? kSasEventCounters
                                             : kPcieEventCounters);
        call.state.markDirty();
        reply(call, answer, MPI_IOCSTATUS_SUCCESS);
        return;
    default:
        reply(call, answer, MPI_IOCSTATUS_INVALID_FIELD);
        return;
    }
}

}  // namespace

void describeDeviceRequest(const MpiRequest& r, MpiOutcome* outcome)
{
    switch (outcome->function) {
    case MPI_FUNCTION_SCSI_IO_REQUEST: {
        auto f = frameOf<MpiScsiIoRequest>(r);
        size_t length = std::min<size_t>(f.ioFlags & 0xFF, sizeof f.cdb);
        outcome->detail = detailOf(" dev=0x%04X cdb=", f.devHandle, 0) + bytesOf(f.cdb, length, false);
        if (f.lun.lun != 0)
            outcome->detail += detailOf(" lun=%u", f.lun.lun, 0);
        break;
    }
    case MPI_FUNCTION_SCSI_ENCLOSURE_PROCESSOR: {
        auto f = frameOf<MpiSepRequest>(r);
        outcome->detail = detailOf(" encl=0x%04X slot=%u", f.enclosureHandle, f.slot);
        break;
    }
    case MPI_FUNCTION_SATA_PASSTHROUGH: {
        // From the command through the counts: features and LBA choose a
        // SMART or log read.
        auto f = frameOf<MpiSataPassthroughRequest>(r);
        constexpr size_t kFrom = offsetof(AtaRegisterFisH2D, command);
        constexpr size_t kTo = offsetof(AtaRegisterFisH2D, icc);
        outcome->detail =
            detailOf(" dev=0x%04X ata=", f.devHandle, 0) + bytesOf(f.commandFis + kFrom, kTo - kFrom, true);
        break;
    }
    case MPI_FUNCTION_NVME_ENCAPSULATED: {
        // The opcode, the namespace and command dwords 10 to 15.
        auto f = frameOf<MpiNvmeEncapsulatedRequest>(r);
        uint8_t command[kNvmeCommandSize] = {};
        if (r.frameSize > kNvmeCommandOffset)
            std::memcpy(command, r.frame + kNvmeCommandOffset,
                        std::min<size_t>(r.frameSize - kNvmeCommandOffset, sizeof command));
        const auto sqe = recordAt<NvmeSubmissionEntry>(command);
        std::vector<uint8_t> key(1, sqe.opcode);
        for (uint32_t field : {sqe.namespaceId, sqe.commandDword10, sqe.commandDword11, sqe.commandDword12,
                               sqe.commandDword13, sqe.commandDword14, sqe.commandDword15}) {
            const std::vector<uint8_t> bytes = recordBytes(field);
            key.insert(key.end(), bytes.begin(), bytes.end());
        }
        outcome->detail =
            detailOf(" dev=0x%04X nvme=", f.devHandle, 0) + bytesOf(key.data(), key.size(), true);
        break;
    }
    case MPI_FUNCTION_SMP_PASSTHROUGH: {
        // The request from its function on (a DISCOVER names its PHY).
        auto f = frameOf<MpiSmpPassthroughRequest>(r);
        size_t head = sizeof f;
        size_t length =
            r.frameSize > head + 1 ? std::min<size_t>(r.frameSize - head, f.requestDataLength) : 0;
        outcome->detail =
            detailOf(" sas=0x%08X smp=", static_cast<unsigned>(f.sasAddress), 0) +
            (length > 1 ? bytesOf(r.frame + head + 1, length - 1, true) : bytesOf(nullptr, 0, true));
        break;
    }
    case MPI_FUNCTION_SAS_IO_UNIT_CONTROL: {
        auto f = frameOf<MpiSasIoUnitControlRequest>(r);
        outcome->detail = detailOf(" op=0x%02X phy=%u", f.operation, f.phyNum);
        break;
    }
    case MPI_FUNCTION_TOOLBOX: {
        // A serial-bus reserve, read and release of one device are three
        // requests: the action and the device selector tell them apart.
        auto f = frameOf<MpiIstwiRequest>(r);
        outcome->detail = detailOf(" tool=%u", f.tool, 0);
        if (f.tool == MPI_TOOLBOX_ISTWI)
            outcome->detail += detailOf(" action=0x%02X sel=", f.action, 0) +
                               bytesOf(f.deviceSelector, sizeof f.deviceSelector, false);
        break;
    }
    default:
        break;
    }
}

bool executeDeviceRequest(const Adapter& adapter, StateFile& state, const MpiRequest& request,
                          MpiOutcome* outcome)
{
    MpiCall call{adapter, state, request, *outcome};
    switch (outcome->function) {
    case MPI_FUNCTION_SCSI_IO_REQUEST:
        scsiIo(call);
        return true;
    case MPI_FUNCTION_SCSI_ENCLOSURE_PROCESSOR:
        sep(call);
        return true;
    case MPI_FUNCTION_SATA_PASSTHROUGH:
        sataPassthrough(call);
        return true;
    case MPI_FUNCTION_NVME_ENCAPSULATED:
        nvmeEncapsulated(call);
        return true;
    case MPI_FUNCTION_SMP_PASSTHROUGH:
        smpPassthrough(call);
        return true;
    case MPI_FUNCTION_SAS_IO_UNIT_CONTROL:
        sasIoUnitControl(call);
        return true;
    default:
        return false;
    }
}

}  // namespace sim::it
