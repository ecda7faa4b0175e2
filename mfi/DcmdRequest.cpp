/*
 * Lays out the 12 mailbox bytes of a DCMD and sends it. The setters place values byte by byte and
 * return the mailbox for chaining; the two send functions pass it on as three 32-bit words, in a
 * standard or a private request that the controller executes.
 */
#include "mfi/DcmdRequest.h"

#include <cstring>

#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

DcmdMailbox DcmdMailbox::byte0(uint8_t value)
{
    DcmdMailbox mailbox;
    mailbox.bytes[0] = value;
    return mailbox;
}

DcmdMailbox& DcmdMailbox::set8(unsigned offset, uint8_t value)
{
    if (offset < sizeof bytes)
        bytes[offset] = value;
    return *this;
}

DcmdMailbox& DcmdMailbox::set16(unsigned offset, uint16_t value)
{
    set8(offset, static_cast<uint8_t>(value));
    return set8(offset + 1, static_cast<uint8_t>(value >> 8));
}

DcmdMailbox& DcmdMailbox::set32(unsigned offset, uint32_t value)
{
    // set32(4, 0x11223344) puts 44, 33, 22, 11 in bytes 4 to 7; set8 drops what would fall past
    // the twelfth byte.
    set16(offset, static_cast<uint16_t>(value));
    return set16(offset + 2, static_cast<uint16_t>(value >> 16));
}

uint32_t DcmdMailbox::word(unsigned index) const
{
    // index must be 0 to 2, as the mailbox holds three words; the bytes are taken in the machine's
    // order.
    uint32_t value;
    std::memcpy(&value, bytes + sizeof value * index, sizeof value);
    return value;
}

int sendDcmd(Controller* controller, uint32_t opcode, const DcmdMailbox& mailbox, void* data, uint32_t size,
             uint32_t length)
{
    if (!controller)
        return -1;
    DcmdMfiDpParams params(opcode, mailbox.word(0), mailbox.word(1), mailbox.word(2), data, size, length, 0,
                           0);
    return controller->execute(&params);
}

int sendPrivateDcmd(Controller* controller, uint32_t opcode, const DcmdMailbox& mailbox, void* data,
                    uint32_t size, uint32_t length)
{
    if (!controller)
        return -1;
    DcmdMfiDpPrvParams params(opcode, mailbox.word(0), mailbox.word(1), mailbox.word(2), data, size, length,
                              0, 0);
    return controller->execute(&params);
}
