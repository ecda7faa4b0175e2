// An HBA library entry for transport tests that are about the provider, not
// the library: it starts and closes, keeps every record it was handed, and
// knows no controller.
#pragma once

#include <vector>

#include "records/hostlink/HlStatus.h"
#include "records/hostlink/LibCommand.h"
#include "transport/HostlinkItDp.h"

class HbaStub {
public:
    HbaStub()
    {
        records().clear();
        setHbaLibraryEntryForTests(&entry);
    }
    ~HbaStub() { setHbaLibraryEntryForTests(nullptr); }

    static std::vector<LibCommand>& records()
    {
        static std::vector<LibCommand> kept;
        return kept;
    }

private:
    static uint32_t entry(LibCommand* cmd)
    {
        records().push_back(*cmd);
        bool lifecycle =
            cmd->cmdType == HL_SYSTEM_CMD_TYPE && (cmd->cmd == HL_LIB_INIT || cmd->cmd == HL_LIB_CLOSE);
        return lifecycle ? 0 : HL_ERR_INVALID_CTRL;
    }
};
