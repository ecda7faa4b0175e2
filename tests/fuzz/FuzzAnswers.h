// The answers of fuzz_records' decoders that read through a controller or
// the HBA library, and the records they take from the input.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/DebugLog.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"

namespace fuzz {

// The input the answers come from, null between inputs.
inline FuzzedDataProvider* input = nullptr;
// Requests an input answers: a list of hundreds from the input would walk
// them all, as fuzz_snapshot does; past these every request answers the
// invalid-command status.
constexpr uint32_t kAnswered = 48;
inline uint32_t answered = 0;
// fuzz_snapshot's whole walk: every request answered, lists as long as the
// input makes them.
inline bool wholeLists = false;

// Objects of a list the drive and VD decoders read: enough to reach every
// record reader, few enough to keep an input short.
constexpr uint16_t kListed = 4;

// The answer area of a request: the DCMD's buffer, the data after a SCSI
// pass-through's header, or the request's data.
inline void answerArea(LibCommand& cmd, uint8_t** area, uint32_t* length)
{
    *area = static_cast<uint8_t*>(cmd.data);
    *length = cmd.data ? cmd.dataSize : 0;
    if (cmd.cmdType != HL_PASSTHRU_CMD_TYPE || !cmd.data)
        return;
    if (cmd.cmd == HL_PASSTHRU_DCMD && cmd.dataSize >= sizeof(HlDcmdRecord)) {
        HlDcmdRecord dcmd{};
        std::memcpy(&dcmd, cmd.data, sizeof dcmd);
        uint64_t address = 0;
        std::memcpy(&address, &dcmd.buffer, sizeof address);
        *area = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
        *length = address ? dcmd.dataLength : 0;
    } else if (cmd.cmd == HL_PASSTHRU_SCSI && cmd.dataSize >= sizeof(HlScsiRecord)) {
        *area += sizeof(HlScsiRecord);
        *length -= sizeof(HlScsiRecord);
    }
}

// Lists of drives and VDs answered from the input hold at most kListed
// entries, so that one input reads a few records, not hundreds.
inline void shortenList(LibCommand& cmd, uint8_t* area, uint32_t length)
{
    if (cmd.cmdType != HL_PASSTHRU_CMD_TYPE || cmd.cmd != HL_PASSTHRU_DCMD ||
        cmd.dataSize < sizeof(HlDcmdRecord))
        return;
    uint32_t opcode = 0;
    std::memcpy(&opcode, static_cast<uint8_t*>(cmd.data) + offsetof(HlDcmdRecord, opcode), sizeof opcode);
    size_t at = 0;
    if (opcode == 0x02010000 || opcode == 0x02010100)
        at = 4;
    else if (opcode != 0x03010000 && opcode != 0x03010100)
        return;
    if (length < at + 4)
        return;
    uint32_t count = 0;
    std::memcpy(&count, area + at, sizeof count);
    count = std::min<uint32_t>(count, kListed);
    std::memcpy(area + at, &count, sizeof count);
}

inline uint32_t answer(LibCommand& cmd)
{
    if (!input || input->remaining_bytes() == 0 || (!wholeLists && ++answered > kAnswered))
        return 0x02;
    // Mostly success; now and then a status the readers tell apart.
    static const uint32_t kStatuses[] = {0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x0C, 0x8046};
    uint32_t status = kStatuses[input->ConsumeIntegral<uint8_t>() % 8];
    uint8_t* area = nullptr;
    uint32_t length = 0;
    answerArea(cmd, &area, &length);
    if (area && length) {
        std::vector<uint8_t> bytes =
            input->ConsumeBytes<uint8_t>(input->ConsumeIntegralInRange<uint32_t>(0, length));
        std::memset(area, 0, length);
        if (!bytes.empty())
            std::memcpy(area, bytes.data(), bytes.size());
        if (!wholeLists)
            shortenList(cmd, area, length);
    }
    return status;
}

// The HBA library as the program sees it: it starts and closes, and every
// other request is answered from the input.
inline uint32_t hbaEntry(LibCommand* cmd)
{
    if (cmd->cmdType == HL_SYSTEM_CMD_TYPE && (cmd->cmd == HL_LIB_INIT || cmd->cmd == HL_LIB_CLOSE))
        return 0;
    return answer(*cmd);
}

// The rest of the input, at least size bytes, zero-filled.
inline std::vector<uint8_t> block(FuzzedDataProvider& in, size_t size)
{
    std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(size);
    bytes.resize(size, 0);
    return bytes;
}

template <typename Record>
inline Record recordOf(FuzzedDataProvider& in)
{
    Record r{};
    std::vector<uint8_t> bytes = block(in, sizeof r);
    std::memcpy(&r, bytes.data(), sizeof r);
    return r;
}

// What every target does first: waits return at once (a busy answer is
// retried after one), no debug log file in the working directory (as with
// nolog), the printed reports go nowhere. 0, or 1 when output cannot be
// put away.
inline int quietStart()
{
    setenv("ARCADM_SLEEP_SCALE", "0", 1);
    debugLogSettings().level = 0;
    DebugLog::getInstance(true);
    return std::freopen("/dev/null", "w", stdout) ? 0 : 1;
}

// The HBA decoders, apart for their records' names.
void hbaLibraryPages(FuzzedDataProvider& in);
void hbaDeviceRecords();
void hbaControllerRecords();

}  // namespace fuzz
