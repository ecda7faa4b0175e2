#include "transport/HostlinkDp.h"

#include <cstring>
#include <limits>
#include <memory>

#include "base/DebugLog.h"
#include "base/Interrupt.h"
#include "base/ScsiStatusNames.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/HlStatus.h"
#include "transport/ControllerId.h"
#include "transport/DcdbMfiDpParams.h"
#include "transport/DcmdMfiDpParams.h"
#include "transport/DriverMfiDPParams.h"
#include "transport/NvmeMfiDpParams.h"
#include "transport/SMPMfiDpParams.h"
#include "transport/StpMfiDpParams.h"
#include "transport/SystemVmware.h"

namespace {

// Every call into the library: one under way holds an interrupt back until
// it returned (the simulated controllers may be replacing their state file).
uint32_t callEntry(LibEntry entry, LibCommand* record)
{
    interrupt::LibraryCall held;
    return entry(record);
}

// The busy status of the library, and the value it becomes on its way to
// the command side's 250.
constexpr int32_t kBusyIntermediate = 249;

void logScsiStatus(uint8_t status)
{
    debugLog(1, "Returned SCSI status for the command : %s\n", scsiStatusName(status).c_str());
}

// The library id of a RAID controller; false for any other id.
bool libraryCtrlId(DpParams* params, uint32_t* ctrlId)
{
    auto* id = dynamic_cast<HlCtrlId*>(params->getControllerId());
    if (!id)
        return false;
    *ctrlId = id->getCtrlId();
    return true;
}

// A request buffer of header + payload bytes, zeroed; null when the sizes do
// not fit the record's 32-bit data size.
std::unique_ptr<uint8_t[]> requestBuffer(uint64_t size)
{
    if (size > std::numeric_limits<uint32_t>::max())
        return nullptr;
    return std::unique_ptr<uint8_t[]>(new uint8_t[size]());
}

// The sizes that reach here fit the record's 32-bit data size (requestBuffer).
LibCommand passThruCommand(uint8_t command, uint32_t ctrlId, uint64_t size, void* buffer)
{
    return libControllerCommand(HL_PASSTHRU_CMD_TYPE, command, ctrlId, buffer, static_cast<uint32_t>(size));
}

// The record of a DCMD or driver request; the library reads the input from,
// and writes the answer into, the caller's buffer directly.
HlDcmdRecord dcmdRecord(MfiDpParams* params, uint32_t opcode, const uint32_t mbox[3])
{
    HlDcmdRecord record{};
    record.dataLength = params->getDataLength();
    record.opcode = opcode;
    record.auxWord = params->getAuxWord();
    record.direction = directionOf(params->getFrameFlags());
    std::memcpy(record.mbox, mbox, sizeof record.mbox);
    record.buffer = reinterpret_cast<uintptr_t>(params->getData());
    return record;
}

void setCmdFieldTarget(LibCommand& cmd, uint16_t target) { std::memcpy(cmd.cmdFields, &target, 2); }

uint32_t readU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The length the library left in the answer, never more than the caller's.
void copyBack(void* out, const uint8_t* area, uint32_t returned, uint32_t limit)
{
    if (!out)
        return;
    std::memcpy(out, area, returned < limit ? returned : limit);
}

}  // namespace

HostlinkDp::HostlinkDp(const char* stem, const char* entryName)
{
    System* system = SystemVmware::getInstance();
    handle = system->loadLibrary(stem);
    if (!handle)
        return;
    entry = reinterpret_cast<LibEntry>(system->getSymbol(handle, entryName));
    if (!entry)
        return;
    sendInit();
}

HostlinkDp::HostlinkDp(LibEntry boundEntry) : entry(boundEntry) { sendInit(); }

HostlinkDp::~HostlinkDp() = default;

// Kept for discovery: a library that failed to start lists no controller,
// and that must not read as a host without any.
void HostlinkDp::sendInit()
{
    uint8_t buffer[HL_LIB_INIT_SIZE] = {};
    LibCommand cmd = libSystemCommand(HL_LIB_INIT, buffer, sizeof buffer);
    initStatus = processLibCommand(&cmd);
    if (initStatus != 0)
        debugLog(1, "HostlinkDp::sendInit - the library failed to start, status=0x%X", initStatus);
}

uint32_t HostlinkDp::processLibCommand(LibCommand* record)
{
    if (!entry || !record)
        return STATUS_LIB_UNBOUND;
    debugLog(1, "HostlinkDp::processLibCommand - Entering CmdType:%d Cmd:%d", record->cmdType, record->cmd);
    uint32_t status = callEntry(entry, record);
    debugLog(1, "HostlinkDp::processLibCommand - Exiting CmdType:%d Cmd:%d", record->cmdType, record->cmd);
    return status;
}

uint32_t HostlinkDp::callLibrary(LibCommand* record)
{
    uint32_t status = entry ? callEntry(entry, record) : STATUS_LIB_UNBOUND;
    debugLog(1, "HostlinkDp::Send_MfiFrame returnValueFromHostLink=%d ", status & 0xFF);
    return status;
}

int32_t HostlinkDp::unloadLibrary()
{
    if (!handle)
        return 0;
    LibCommand cmd = libSystemCommand(HL_LIB_CLOSE);
    int32_t status = static_cast<int32_t>(processLibCommand(&cmd));
    if (status != 0)
        return status;
    status = SystemVmware::getInstance()->unloadLibrary(handle);
    handle = nullptr;
    entry = nullptr;
    return status;
}

int32_t HostlinkDp::sendDcmd(MfiDpParams* params)
{
    if (!params)
        return -1;
    auto* dcmd = dynamic_cast<DcmdMfiDpParams*>(params);
    if (dcmd && !dcmd->isOpcodeKnown()) {
        debugLog(1, "HostlinkDp::sendDcmd DCMD=%x has no known length, not sent", dcmd->getOpcode());
        return -1;
    }
    if (dcmd && !dcmd->fitsBuffer()) {
        debugLog(1, "HostlinkDp::sendDcmd DCMD=%x needs %u bytes, its buffer holds %u, not sent",
                 dcmd->getOpcode(), dcmd->getDataLength(), dcmd->getBufferSize());
        return -1;
    }
    int32_t status = Send_MfiFrame(params);
    return status == kBusyIntermediate ? STATUS_CTRL_BUSY : status;
}

int32_t HostlinkDp::sendDcdb(MfiDpParams* params) { return params ? Send_MfiFrame(params) : -1; }
int32_t HostlinkDp::sendStp(MfiDpParams* params) { return params ? Send_MfiFrame(params) : -1; }
int32_t HostlinkDp::sendSmp(MfiDpParams* params) { return params ? Send_MfiFrame(params) : -1; }
int32_t HostlinkDp::sendNvme(MfiDpParams* params) { return params ? Send_MfiFrame(params) : -1; }

// No log line and no busy translation on this path.
int32_t HostlinkDp::sendDriverCmd(MfiDpParams* params)
{
    auto* driver = dynamic_cast<DriverMfiDPParams*>(params);
    if (!driver)
        return -1;
    uint32_t ctrlId = 0;
    if (!libraryCtrlId(params, &ctrlId))
        return STATUS_LIB_UNBOUND;
    if (!driver->isLengthKnown()) {
        debugLog(1, "HostlinkDp::sendDriverCmd opcode=%x has no known length, not sent", driver->getOpcode());
        return -1;
    }
    if (!driver->fitsBuffer()) {
        debugLog(1, "HostlinkDp::sendDriverCmd opcode=%x needs %u bytes, its buffer holds %u, not sent",
                 driver->getOpcode(), driver->getDataLength(), driver->getBufferSize());
        return -1;
    }
    uint32_t mbox[3] = {driver->getMboxWord0(), driver->getMboxWord1(), driver->getMboxWord2()};
    HlDcmdRecord record = dcmdRecord(driver, driver->getOpcode(), mbox);
    LibCommand cmd = passThruCommand(HL_PASSTHRU_DCMD, ctrlId, sizeof record, &record);
    return static_cast<int32_t>(entry ? callEntry(entry, &cmd) : STATUS_LIB_UNBOUND);
}

int32_t HostlinkDp::Send_MfiFrame(MfiDpParams* params)
{
    if (!params)
        return -1;
    uint32_t ctrlId = 0;
    if (!libraryCtrlId(params, &ctrlId))
        return STATUS_LIB_UNBOUND;
    switch (params->getFrame()->getU8(0)) {
    case MFI_CMD_LD_SCSI_IO:
    case MFI_CMD_PD_SCSI_IO:
        if (auto* p = dynamic_cast<DcdbMfiDpParams*>(params))
            return sendScsi(ctrlId, p);
        break;
    case MFI_CMD_DCMD:
        if (auto* p = dynamic_cast<DcmdMfiDpParams*>(params)) {
            uint32_t mbox[3] = {p->getMboxWord0(), p->getMboxWord1(), p->getMboxWord2()};
            debugLog(1, "HostlinkDp::Send_MfiFrame DCMD=%lx mbox.w[0]=%lx mbox.w[1]=%lx mbox.w[2]=%lx",
                     static_cast<unsigned long>(p->getOpcode()), static_cast<unsigned long>(mbox[0]),
                     static_cast<unsigned long>(mbox[1]), static_cast<unsigned long>(mbox[2]));
            return sendDcmdRecord(ctrlId, params, p->getOpcode(), mbox);
        }
        break;
    case MFI_CMD_SMP:
        if (auto* p = dynamic_cast<SMPMfiDpParams*>(params))
            return sendSmpRecord(ctrlId, p);
        break;
    case MFI_CMD_STP:
        if (auto* p = dynamic_cast<StpMfiDpParams*>(params))
            return sendStpRecord(ctrlId, p);
        break;
    case MFI_CMD_NVME:
        if (auto* p = dynamic_cast<NvmeMfiDpParams*>(params))
            return sendNvmeRecord(ctrlId, p);
        break;
    default:
        break;
    }
    return -1;
}

int32_t HostlinkDp::sendDcmdRecord(uint32_t ctrlId, MfiDpParams* params, uint32_t opcode,
                                   const uint32_t* mbox)
{
    HlDcmdRecord record = dcmdRecord(params, opcode, mbox);
    LibCommand cmd = passThruCommand(HL_PASSTHRU_DCMD, ctrlId, sizeof record, &record);
    uint32_t status = callLibrary(&cmd);
    if (status == HL_ERR_BUSY)
        return kBusyIntermediate;
    return static_cast<int32_t>(status);
}

int32_t HostlinkDp::sendScsi(uint32_t ctrlId, DcdbMfiDpParams* p)
{
    uint32_t length = p->getDataLength();
    if (directionWrites(p->getDirection()) && length != 0 && !p->getData())
        return STATUS_LIB_UNBOUND;
    uint64_t size = uint64_t{length} + sizeof(HlScsiRecord);
    auto buffer = requestBuffer(size);
    if (!buffer)
        return -1;
    HlScsiRecord header{};
    header.targetId = p->getTargetId();
    header.isPhysical = p->isPhysical() ? 1 : 0;
    header.lun = p->getLun();
    header.direction = p->getDirection();
    header.timeout = p->getTimeout();
    header.cdbLength = p->getCdbLength();
    std::memcpy(header.cdb, p->getCdb(), p->getCdbLength());
    header.dataLength = length;
    std::memcpy(buffer.get(), &header, sizeof header);
    uint8_t* area = buffer.get() + sizeof header;
    if (directionWrites(p->getDirection()) && length != 0)
        std::memcpy(area, p->getData(), length);
    LibCommand cmd = passThruCommand(HL_PASSTHRU_SCSI, ctrlId, size, buffer.get());
    setCmdFieldTarget(cmd, p->getTargetId());
    uint32_t status = callLibrary(&cmd);
    // The answer data comes back even with a failing status, so a check
    // condition returns what the library put there.
    logScsiStatus(buffer[offsetof(HlScsiRecord, scsiStatus)]);
    copyBack(p->getData(), area, readU32(buffer.get() + offsetof(HlScsiRecord, dataLength)), length);
    return static_cast<int32_t>(status);
}

int32_t HostlinkDp::sendStpRecord(uint32_t ctrlId, StpMfiDpParams* p)
{
    uint32_t length = p->getDataLength();
    if (p->getDirection() == HL_DIR_WRITE && length != 0 && !p->getData())
        return STATUS_LIB_UNBOUND;
    uint32_t fisLength = p->getFisLength();
    uint64_t size = uint64_t{fisLength} + length + HL_STP_EXTRA;
    auto buffer = requestBuffer(size);
    if (!buffer)
        return -1;
    HlStpRecord header{};
    header.targetId = p->getTargetId();
    header.direction = p->getDirection();
    header.stpFlags = p->getStpFlags();
    std::memcpy(header.fis, p->getFis(), fisLength);
    header.fisLength = fisLength;
    header.dataLength = length;
    std::memcpy(buffer.get(), &header, sizeof header);
    uint8_t* area = buffer.get() + sizeof header + fisLength;
    if (p->getDirection() == HL_DIR_WRITE && length != 0)
        std::memcpy(area, p->getData(), length);
    LibCommand cmd = passThruCommand(HL_PASSTHRU_STP, ctrlId, size, buffer.get());
    uint32_t status = callLibrary(&cmd);
    if (status != 0)
        return static_cast<int32_t>(status);
    copyBack(p->getData(), area, readU32(buffer.get() + offsetof(HlStpRecord, dataLength)), length);
    return 0;
}

int32_t HostlinkDp::sendSmpRecord(uint32_t ctrlId, SMPMfiDpParams* p)
{
    uint32_t responseLength = p->getResponseLength();
    uint32_t requestLength = p->getRequestLength();
    if (directionWrites(p->getDirection()) && responseLength != 0 && !p->getData())
        return STATUS_LIB_UNBOUND;
    uint64_t size = uint64_t{responseLength} + requestLength + HL_SMP_EXTRA;
    auto buffer = requestBuffer(size);
    if (!buffer)
        return -1;
    HlSmpRecord header{};
    header.sasAddress = p->getSasAddress();
    header.direction = p->getDirection();
    header.phyId = p->isPhyIdValid() ? p->getPhyId() : 0xFF;
    header.responseLength = responseLength;
    header.requestLength = requestLength;
    std::memcpy(buffer.get(), &header, sizeof header);
    uint8_t* response = buffer.get() + sizeof header;
    if (directionWrites(p->getDirection()) && responseLength != 0 && requestLength != 0 && p->getData())
        std::memcpy(response + responseLength, p->getData(), requestLength);
    LibCommand cmd = passThruCommand(HL_PASSTHRU_SMP, ctrlId, size, buffer.get());
    uint32_t status = callLibrary(&cmd);
    if (status != 0)
        return static_cast<int32_t>(status);
    copyBack(p->getResponse(), response, readU32(buffer.get() + offsetof(HlSmpRecord, responseLength)),
             responseLength);
    return 0;
}

int32_t HostlinkDp::sendNvmeRecord(uint32_t ctrlId, NvmeMfiDpParams* p)
{
    uint32_t length = p->getDataLength();
    if (directionWrites(p->getDirection()) && length != 0 && !p->getData())
        return STATUS_LIB_UNBOUND;
    uint64_t size = uint64_t{length} + sizeof(HlNvmeRecord);
    auto buffer = requestBuffer(size);
    if (!buffer)
        return -1;
    HlNvmeRecord header{};
    header.deviceId = p->getDeviceId();
    header.direction = p->getDirection();
    header.timeout = p->getTimeout();
    header.commandLength = NVME_COMMAND_SIZE;
    // The entry follows the buffer's 4-byte header; never read past the
    // length the caller gave for the buffer.
    if (p->getCommand() && p->getCommandLength() > NVME_COMMAND_HEADER) {
        uint32_t available = p->getCommandLength() - NVME_COMMAND_HEADER;
        std::memcpy(header.command, static_cast<const uint8_t*>(p->getCommand()) + NVME_COMMAND_HEADER,
                    available < NVME_COMMAND_SIZE ? available : NVME_COMMAND_SIZE);
    }
    header.nvmeFlags = p->getNvmeFlags();
    header.dataLength = length;
    std::memcpy(buffer.get(), &header, sizeof header);
    uint8_t* area = buffer.get() + sizeof header;
    if (directionWrites(p->getDirection()) && length != 0)
        std::memcpy(area, p->getData(), length);
    LibCommand cmd = passThruCommand(HL_PASSTHRU_NVME, ctrlId, size, buffer.get());
    setCmdFieldTarget(cmd, p->getDeviceId());
    uint32_t status = callLibrary(&cmd);
    if (status != 0)
        return static_cast<int32_t>(status);
    copyBack(p->getData(), area, readU32(buffer.get() + offsetof(HlNvmeRecord, dataLength)), length);
    return 0;
}
