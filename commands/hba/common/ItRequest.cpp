/*
 * Wraps HBA requests into library commands and passes them to the data provider of the controller
 * kind. Descriptor requests and SCSI frames each build their own record first, then meet in the
 * free send(), whose status goes back to the caller unchanged.
 */
#include "commands/hba/common/ItRequest.h"

#include "records/RecordBytes.h"
#include "transport/HostlinkItDp.h"

namespace it_request {

int send(uint8_t kind, LibCommand& command)
{
    HostlinkItDp* provider = getHostlinkItDp(kind);
    if (!provider)
        return -1;
    return static_cast<int>(provider->processLibCommand(&command));
}

bool hasProvider(uint8_t kind) { return getHostlinkItDp(kind) != nullptr; }

int sendDescriptor(uint8_t kind, uint32_t ctrlId, uint32_t opcode, uint8_t direction, void* buffer,
                   uint32_t length, uint8_t parameter)
{
    // Zeroed, so descriptor fields that are not set below go out as 0.
    uint8_t descriptor[sizeof(HlDcmdRecord)] = {};
    put<uint32_t>(descriptor + offsetof(HlDcmdRecord, dataLength), length);
    put<uint32_t>(descriptor + offsetof(HlDcmdRecord, opcode), opcode);
    descriptor[offsetof(HlDcmdRecord, direction)] = direction;
    // Only the address of the buffer is stored, widened to 64 bits, so the buffer must stay in
    // place until the send returns.
    put<uint64_t>(descriptor + offsetof(HlDcmdRecord, buffer), reinterpret_cast<uintptr_t>(buffer));
    LibCommand command =
        libControllerCommand(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_DCMD, ctrlId, descriptor, sizeof descriptor);
    LibParameterFields fields{};
    fields.kind = parameter;
    putRecord(command.cmdFields, fields);
    return send(kind, command);
}

ScsiFrame::ScsiFrame(uint16_t deviceId, uint8_t flag, uint8_t lun, uint16_t timeout, uint32_t length,
                     const uint8_t* cdb, uint8_t cdbLength)
    : bytes(sizeof(HlScsiRecord) + length, 0)
{
    uint8_t* head = bytes.data();
    put<uint16_t>(head + offsetof(HlScsiRecord, targetId), deviceId);
    head[offsetof(HlScsiRecord, isPhysical)] = flag;
    head[offsetof(HlScsiRecord, lun)] = lun;
    head[offsetof(HlScsiRecord, direction)] = HL_DIR_READ;
    put<uint16_t>(head + offsetof(HlScsiRecord, timeout), timeout);
    head[offsetof(HlScsiRecord, cdbLength)] = cdbLength;
    // The copy is capped, so a long cdb cannot run past HL_SCSI_CDB_MAX bytes in the head.
    std::memcpy(head + offsetof(HlScsiRecord, cdb), cdb,
                cdbLength < HL_SCSI_CDB_MAX ? cdbLength : HL_SCSI_CDB_MAX);
    put<uint32_t>(head + offsetof(HlScsiRecord, dataLength), length);
}

int ScsiFrame::send(uint8_t kind, uint32_t ctrlId, uint16_t commandDeviceId)
{
    LibCommand command = libControllerCommand(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_SCSI, ctrlId, bytes.data(),
                                              static_cast<uint32_t>(bytes.size()));
    put<uint16_t>(command.cmdFields, commandDeviceId);
    // The qualified name is needed because the member send hides the free function.
    return it_request::send(kind, command);
}

}  // namespace it_request
