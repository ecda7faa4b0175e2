/*
 * Fetches the terminal log in fixed-size chunks: readTermLog moves the offset on and passes each
 * chunk to the sink, while sendTtyRead wraps a single request and answers a null controller with
 * -1.
 */
#include "commands/raid/controller/TtyLogRead.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "base/DebugLog.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

namespace {

// The chunk with room for a NUL after the longest answer.
constexpr uint32_t kChunkBuffer = sizeof(ZR_TTY_LOG_CHUNK) + 4;
constexpr uint32_t kChunkText = sizeof(ZR_TTY_LOG_CHUNK::text);

}  // namespace

int sendTtyRead(Controller* controller, uint32_t offset, uint32_t selector, void* buffer, uint32_t length)
{
    if (!controller)
        return -1;
    DcmdMfiDpParams params(ZR_DCMD_CTRL_TTY_READ, offset, selector, 0, buffer, length, length, 0, 0);
    return controller->execute(&params);
}

int readTermLog(Controller* controller, const std::function<void(const char* text)>& sink)
{
    std::vector<char> chunk(kChunkBuffer);
    uint32_t offset = 0;
    for (;;) {
        // Cleared on each pass, since a short chunk could otherwise be followed by what the
        // previous one left behind.
        std::memset(chunk.data(), 0, chunk.size());
        int rc =
            sendTtyRead(controller, offset, ZR_TTY_SELECT_TERM_LOG, chunk.data(), sizeof(ZR_TTY_LOG_CHUNK));
        if (rc != 0)
            return rc;
        sink(chunk.data() + offsetof(ZR_TTY_LOG_CHUNK, text));
        uint32_t count = 0;
        std::memcpy(&count, chunk.data() + offsetof(ZR_TTY_LOG_CHUNK, count), sizeof count);
        // The sink has already run, so a short last chunk is still delivered. A log of 2500 bytes
        // is read at offsets 0, 1016 and 2032; the last count, 468, ends the loop.
        if (count < kChunkText)
            return 0;
        if (offset > std::numeric_limits<uint32_t>::max() - kChunkText) {
            debugLog(2, "readTermLog the log's offset would wrap; the reading ends at %u", offset);
            return 0;
        }
        offset += kChunkText;
    }
}
