// Copying saved snapdumps into files: every dump into a file named after
// it, one dump into a named file, or a dump taken on demand first. Each file
// is written beside its name and put in place only when whole.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/FileIO.h"
#include "cli/CpController.h"
#include "commands/raid/controller/SnapdumpCp.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"

namespace {

constexpr const char* kIncomplete = "Snapdump data incomplete";
constexpr const char* kWriteFailed = "File write failed.";
// fetchDump's answer when the file cannot be made: no firmware status.
constexpr int kOpenFailed = INT_MIN;

}  // namespace

int SnapdumpCp::fetchDump(Adapter* adapter, const ZR_SNAPDUMP_HEADER& entry, const std::string& path,
                          std::string* statusText)
{
    FileIO* io = FileIO::getInstance();
    FileHandle* file = io->openReplacing(path.c_str());
    if (!file)
        return kOpenFailed;
    std::vector<uint8_t> piece(kZrSnapDumpPieceSize);
    debugLog(4, "SnapdumpCp::handleGetSnapdump processing snapdump for ID=%d datasize=%ld 0x%lx", entry.id,
             static_cast<long>(entry.size), reinterpret_cast<unsigned long>(piece.data()));
    int status = 0;
    uint32_t offset = 0;
    while (offset < entry.size) {
        std::fill(piece.begin(), piece.end(), 0);
        ZR_SNAPDUMP_PIECE_HEAD head{};
        head.count = kZrSnapDumpPieceRoom;
        std::memcpy(piece.data(), &head, sizeof head);
        debugLog(4, "SnapdumpCp::handleGetSnapdump reading snapdump ID=%d offset=%ld 0x%lx", entry.id,
                 static_cast<long>(offset), reinterpret_cast<unsigned long>(piece.data()));
        status = adapter->getSnapDumpData(piece.data(), entry.id, offset, kZrSnapDumpPieceSize);
        if (status != 0) {
            *statusText = getfwerrordescription(status);
            break;
        }
        std::memcpy(&head, piece.data(), sizeof head);
        // Never more than the piece holds nor past the dump's end; nothing
        // returned while bytes remain ends the dump.
        uint32_t count = std::min({head.count, kZrSnapDumpPieceRoom, entry.size - offset});
        if (count == 0) {
            status = -1;
            *statusText = kIncomplete;
            break;
        }
        if (io->write(piece.data() + sizeof head, count, 1, file) != 1) {
            status = -1;
            *statusText = kWriteFailed;
            break;
        }
        offset += count;
    }
    if (status != 0) {
        io->close(file);
        return status;
    }
    if (io->commitReplacing(file) != 0) {
        *statusText = kWriteFailed;
        return -1;
    }
    return 0;
}

int SnapdumpCp::handleGetSnapdump(CpController*, CmdObject* cmd)
{
    debugLog(3, "Entering SnapdumpCp::handleGetSnapdump");
    const std::string operation = ctrlMode3 ? "Download Support Log" : "Get Snapdump";
    bool all = false;
    bool hasId = false;
    int id = 0;
    std::string path;
    KeyValueListHandle options(cmd);
    for (uint32_t i = 0; i < options.size(); ++i) {
        KeyValue* kv = options.at(i);
        if (!kv)
            continue;
        switch (kv->getKey()) {
        case cur::TOKEN_ALL:
            all = true;
            break;
        case cur::TOKEN_FILEPATH:
            path = kv->getValue();
            break;
        case cur::TOKEN_ID:
            if (!hasId)
                id = keyValueToNumber(kv);
            hasId = true;
            break;
        case cur::TOKEN_NORTTDUMP:
            if (ctrlMode3)
                return handleOuput(-1, "Unsupported Command");
            break;
        default:
            break;
        }
    }
    // A name too long to be made is refused as one that cannot be opened,
    // before the command's requests.
    if (hasId && !all && !path.empty() && !FileIO::outputNameFits(path.c_str())) {
        addRow(-1, operation, "Failed to open the file");
        return -1;
    }
    Adapter* adapter = adapterOf();
    if (!adapter) {
        addRow(-1, operation, *description);
        return -1;
    }
    if (!adapter->isSnapDumpSupported()) {
        addRow(-1, operation, "Snapdump not supported");
        return -1;
    }
    if (!hasId && !all) {
        if (!adapter->isOnDemandSnapDumpSupported()) {
            addRow(-1, operation,
                   "On demand snapdump not supported, please provide a valid snapdump Id or All.");
            return -1;
        }
        int rc = handleTriggerSnapdump(rootCpController);
        if (rc != 0) {
            addRow(-1, operation, getfwerrordescription(rc));
            return rc;
        }
        all = true;
    } else if (ctrlMode3) {
        return handleOuput(-1, "Unsupported Command");
    }

    SnapdumpDirectory directory;
    directory.read(adapter);
    if (directory.status != 0) {
        addRow(-1, operation, getfwerrordescription(directory.status));
        return -1;
    }
    if (all && directory.count == 0)
        return handleOuput(0, "No snapdumps present");
    if (directory.secondStatus != 0) {
        addRow(directory.secondStatus, operation, getfwerrordescription(directory.secondStatus));
        return directory.secondStatus;
    }
    debugLog(4, "SnapdumpCp::handleGetSnapdump isAllReq=%d currentCount=%d", all ? 1 : 0, directory.count);

    std::vector<ZR_SNAPDUMP_HEADER> wanted;
    if (all) {
        wanted = directory.entries;
    } else {
        auto it = std::find_if(directory.entries.begin(), directory.entries.end(),
                               [&](const ZR_SNAPDUMP_HEADER& e) { return e.id == id; });
        if (it == directory.entries.end()) {
            addRow(-1, operation, "User given ID is not found in the snapdump database.");
            return -1;
        }
        if (path.empty()) {
            addRow(-1, operation, "file name is not given.");
            return -1;
        }
        wanted.push_back(*it);
    }

    // The first failure is the command's; the other dumps are still fetched.
    int status = 0;
    std::string statusText = "-";
    for (const ZR_SNAPDUMP_HEADER& entry : wanted) {
        std::string name = all ? snapdumpFileName(static_cast<uint8_t>(getControllerNumber()), entry) : path;
        std::string text;
        int rc = fetchDump(adapter, entry, name, &text);
        if (rc == kOpenFailed) {
            addRow(-1, operation, "Failed to open the file");
            return -1;
        }
        if (rc != 0 && status == 0) {
            status = rc;
            statusText = text;
        }
    }
    addRow(status, operation, statusText);
    return status;
}
