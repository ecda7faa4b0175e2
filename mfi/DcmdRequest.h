// One DCMD to a controller from the MFI data classes: the 12 mailbox bytes as
// the requests lay them out, and the send.
#pragma once

#include <cstdint>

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
