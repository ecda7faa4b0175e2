#include "sim/hostlink/RequestTrace.h"

#include <cstdio>
#include <string>

#include "sim/shared/Trace.h"
#include "transport/HlRecords.h"
#include "transport/LibCommand.h"

namespace sim {

void traceRequest(const LibCommand& cmd, const HlDcmdRecord* dcmd, uint32_t status)
{
    char line[256];
    int n = std::snprintf(line, sizeof line, "type=%u cmd=%u ctrl=%u", cmd.cmdType, cmd.cmd, cmd.ctrlId);
    if (dcmd)
        n += std::snprintf(line + n, sizeof line - n,
                           " opcode=0x%08X len=%u dir=%u mbox=0x%08X,0x%08X,0x%08X", dcmd->opcode,
                           dcmd->dataLength, dcmd->direction, dcmd->mbox[0], dcmd->mbox[1],
                           dcmd->mbox[2]);
    n += std::snprintf(line + n, sizeof line - n, " status=0x%X\n", status);
    writeTraceLine(std::string(line, static_cast<size_t>(n)));
}

}  // namespace sim
