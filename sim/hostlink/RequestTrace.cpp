/*
 * Turns one request into one trace line, in two steps around the serving of that request.
 * passThruFrame first copies the request bytes out of the command's buffer; traceRequest, called
 * once the status is known, formats the line from the command, the optional DCMD record and that
 * copy. Both use tracesFrame to tell which requests carry a frame, so the copy and the printed
 * fields agree. With tracing off neither builds any text.
 */
#include "sim/hostlink/RequestTrace.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"
#include "sim/shared/Trace.h"

namespace sim {

namespace {

// The fixed header of each pass-through record that carries a frame.
size_t headerSize(uint8_t command)
{
    switch (command) {
    case HL_PASSTHRU_SCSI:
        return sizeof(HlScsiRecord);
    case HL_PASSTHRU_STP:
        return sizeof(HlStpRecord);
    case HL_PASSTHRU_NVME:
        return sizeof(HlNvmeRecord);
    case HL_PASSTHRU_SMP:
        return sizeof(HlSmpRecord);
    // Zero doubles as "no frame": tracesFrame tests for it, so a command not listed above gets no
    // device, size or frame in its line.
    default:
        return 0;
    }
}

bool tracesFrame(const LibCommand& cmd)
{
    return cmd.cmdType == HL_PASSTHRU_CMD_TYPE && headerSize(cmd.cmd) != 0;
}

}  // namespace

std::string passThruFrame(const LibCommand& cmd)
{
    if (!tracesFrame(cmd) || !cmd.data || !tracing())
        return {};
    const auto* bytes = static_cast<const uint8_t*>(cmd.data);
    // A buffer shorter than the header gives only the bytes it has, so the copy stays within
    // dataSize.
    size_t header = std::min<size_t>(headerSize(cmd.cmd), cmd.dataSize);
    std::string frame(reinterpret_cast<const char*>(bytes), header);
    // The two lengths can be read only when the whole header arrived.
    if (cmd.cmd == HL_PASSTHRU_SMP && header == sizeof(HlSmpRecord)) {
        // The request follows the response area.
        HlSmpRecord smp;
        std::memcpy(&smp, bytes, sizeof smp);
        // Summed in 64 bits so that large lengths do not wrap and pass the check below. With
        // responseLength 8 and requestLength 4, the request is the 4 bytes from sizeof smp + 8.
        // One that runs past the buffer is left out whole.
        uint64_t start = sizeof smp + uint64_t{smp.responseLength};
        uint64_t end = start + smp.requestLength;
        if (end <= cmd.dataSize)
            frame.append(reinterpret_cast<const char*>(bytes + start), smp.requestLength);
    }
    return frame;
}

namespace {

// Appends without printf: one line per request, formatted on every request
// of a traced run.
class LineText {
public:
    LineText& text(std::string_view t)
    {
        line.append(t.data(), t.size());
        return *this;
    }
    LineText& number(uint64_t value)
    {
        // The longest 64-bit value takes 20 decimal digits, so to_chars cannot run out of room. It
        // writes no terminator; the length comes from the end pointer.
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        line.append(digits, static_cast<size_t>(end - digits));
        return *this;
    }
    // Upper-case hex, at least width digits.
    LineText& hex(uint64_t value, int width = 1)
    {
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
        // The width only pads: 0x1A with width 8 gives 0000001A, while a longer value keeps all
        // its digits.
        int n = static_cast<int>(end - digits);
        if (n < width)
            line.append(static_cast<size_t>(width - n), '0');
        for (char* c = digits; c < end; ++c)
            line += *c >= 'a' ? static_cast<char>(*c - 'a' + 'A') : *c;
        return *this;
    }
    std::string line;
};

}  // namespace

void traceRequest(const LibCommand& cmd, const HlDcmdRecord* dcmd, const std::string& frame, uint32_t status)
{
    TraceTarget target = traceTarget();
    if (!target.file)
        return;
    LineText out;
    out.line.reserve(160 + frame.size() * 2);
    out.text("type=").number(cmd.cmdType).text(" cmd=").number(cmd.cmd).text(" ctrl=").number(cmd.ctrlId);
    if (dcmd) {
        out.text(" opcode=0x").hex(dcmd->opcode, 8).text(" len=").number(dcmd->dataLength);
        out.text(" dir=").number(dcmd->direction).text(" mbox=0x").hex(dcmd->mbox[0], 8);
        out.text(",0x").hex(dcmd->mbox[1], 8).text(",0x").hex(dcmd->mbox[2], 8);
    }
    if (tracesFrame(cmd)) {
        // The device id is the first two bytes of cmdFields, copied out so that alignment does not
        // matter.
        uint16_t device;
        std::memcpy(&device, cmd.cmdFields, sizeof device);
        out.text(" dev=").number(device).text(" size=").number(cmd.dataSize).text(" frame=");
        static const char digits[] = "0123456789abcdef";
        size_t at = out.line.size();
        out.line.resize(at + frame.size() * 2);
        // Byte 0xA5 becomes "a5". The unsigned loop variable keeps bytes above 0x7F from giving a
        // negative index.
        for (unsigned char byte : frame) {
            out.line[at++] = digits[byte >> 4];
            out.line[at++] = digits[byte & 0xF];
        }
    }
    out.text(" status=0x").hex(status).text("\n");
    writeTraceLine(target, out.line);
}

}  // namespace sim
