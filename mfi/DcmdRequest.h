// One DCMD to a controller from the MFI data classes: the 12 mailbox bytes as
// the requests lay them out, the send, and the fetch of a record held once
// fetched.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "base/DebugLog.h"

class Controller;

struct DcmdMailbox {
    uint8_t bytes[12] = {};

    static DcmdMailbox zero() { return {}; }
    static DcmdMailbox byte0(uint8_t value);

    // Little-endian values at a byte offset.
    DcmdMailbox& set8(unsigned offset, uint8_t value);
    DcmdMailbox& set16(unsigned offset, uint16_t value);
    DcmdMailbox& set32(unsigned offset, uint32_t value);
    uint32_t word(unsigned index) const;
};

// Sends the opcode with data, a buffer of size bytes (none: null and 0), and
// length, the data length (0: the opcode's default). -1 without a controller
// or a provider that takes it; else the request's status.
int sendDcmd(Controller* controller, uint32_t opcode, const DcmdMailbox& mailbox, void* data, uint32_t size,
             uint32_t length = 0);
// The same for a vendor-private opcode, whose length is always the one given.
int sendPrivateDcmd(Controller* controller, uint32_t opcode, const DcmdMailbox& mailbox, void* data,
                    uint32_t size, uint32_t length);

// Fetches a record into slot unless it is held; a failure leaves it absent.
template <typename Record>
int fetchRecord(Controller* controller, const char* name, std::unique_ptr<Record>& slot, uint32_t opcode)
{
    debugLog(3, "Entering AdapterDataMfi::%s", name);
    if (slot)
        return 0;
    auto record = std::make_unique<Record>();
    std::memset(record.get(), 0, sizeof(Record));
    int rc = sendDcmd(controller, opcode, DcmdMailbox::zero(), record.get(), sizeof(Record), sizeof(Record));
    if (rc == 0)
        slot = std::move(record);
    debugLog(3, "Exiting AdapterDataMfi::%s retCode = %d", name, rc);
    return rc;
}
