/*
 * Appends one line for a library request to the file that the environment names, and does nothing
 * when the variable is unset or empty. The variable is read on each call, so tracing follows a
 * change made while the process runs.
 */
#include "sim/hostlink/Trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "transport/HlRecords.h"
#include "transport/LibCommand.h"

namespace sim {

void traceRequest(const LibCommand& cmd, const HlDcmdRecord* dcmd, uint32_t status)
{
    const char* file = std::getenv("ARCADM_SIM_TRACE");
    if (!file || !*file)
        return;
    char line[256];
    // The line is built piecewise, n being the next free position. With every number at its full
    // 32-bit width it stays near 150 characters, well inside the buffer; new fields must keep that
    // true, as n is not checked.
    int n = std::snprintf(line, sizeof line, "type=%u cmd=%u ctrl=%u", cmd.cmdType, cmd.cmd, cmd.ctrlId);
    if (dcmd)
        n += std::snprintf(line + n, sizeof line - n,
                           " opcode=0x%08X len=%u dir=%u mbox=0x%08X,0x%08X,0x%08X", dcmd->opcode,
                           dcmd->dataLength, dcmd->direction, dcmd->mbox[0], dcmd->mbox[1],
                           dcmd->mbox[2]);
    n += std::snprintf(line + n, sizeof line - n, " status=0x%X\n", status);
    // One write per line on an appending descriptor, so lines of two
    // processes never mix.
    int fd = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    ssize_t written = ::write(fd, line, static_cast<size_t>(n));
    (void)written;
    ::close(fd);
}

}  // namespace sim
