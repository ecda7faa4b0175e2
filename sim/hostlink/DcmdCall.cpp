/*
 * Gives the DCMD answers their shared means to read the mailbox, move data to and from the host's
 * buffer, and reach into the controller's JSON.
 */
#include "sim/hostlink/DcmdCall.h"

#include <algorithm>
#include <cstring>

#include "records/mfi/ZrStatus.h"

namespace sim {

uint8_t DcmdCall::mbox(unsigned byte) const
{
    // Byte 5 lies in word 1 and is shifted down by 8 bits; from byte 12 on the mailbox reads as 0.
    return byte < 12 ? static_cast<uint8_t>(record.mbox[byte / 4] >> (8 * (byte % 4))) : 0;
}

uint16_t DcmdCall::mbox16(unsigned byte) const
{
    return static_cast<uint16_t>(mbox(byte) | mbox(byte + 1) << 8);
}

uint32_t DcmdCall::mboxWord(unsigned index) const { return index < 3 ? record.mbox[index] : 0; }

uint32_t answerWith(const DcmdCall& call, const void* answer, size_t size)
{
    // Tested before the buffer, so a host that asks for no data succeeds without one.
    if (call.record.dataLength == 0)
        return ZR_STATUS_OK;
    if (!call.buffer)
        return ZR_STATUS_INVALID_ARGUMENTS;
    std::memcpy(call.buffer, answer, std::min<size_t>(size, call.record.dataLength));
    return ZR_STATUS_OK;
}

bool receive(const DcmdCall& call, void* out, size_t size)
{
    if (!call.buffer || call.record.dataLength < size)
        return false;
    std::memcpy(out, call.buffer, size);
    return true;
}

bool hasFlag(const json& controller, const char* name)
{
    auto flags = controller.find("flags");
    if (flags == controller.end() || !flags->is_array())
        return false;
    for (const json& flag : *flags)
        if (flag.is_string() && flag.get<std::string>() == name)
            return true;
    return false;
}

json& entryAt(json& controller, const char* key)
{
    // The operator adds a null entry for a missing key, which the check below replaces, as it does
    // a value of another type.
    json& entry = controller[key];
    if (!entry.is_object())
        entry = json::object();
    return entry;
}

json& entryList(json& controller, const char* key)
{
    json& list = controller[key];
    if (!list.is_array())
        list = json::array();
    return list;
}

}  // namespace sim
