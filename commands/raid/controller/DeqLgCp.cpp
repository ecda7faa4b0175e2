#include "commands/raid/controller/DeqLgCp.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/FileIO.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/raid/controller/TtyLogRead.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(DeqLgCp);

namespace {

const char* const kReadFailed = "Error reading firmware term log data.\n";

}  // namespace

CommandProcessor* DeqLgCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<DeqLgCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* DeqLgCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_DQLOG}); }

uint64_t DeqLgCp::dataLength(const uint8_t* header)
{
    ZR_DEQUEUE_LOG_HEADER h;
    std::memcpy(&h, header, sizeof h);
    return uint64_t{h.baseLength} + uint64_t{h.elementLength} * h.elementCount;
}

int DeqLgCp::sendTTYLogCmd(unsigned length, unsigned offset, unsigned selector, void* buffer,
                           CpController* controller)
{
    debugLog(3, "Entering DeqLgCp::sendTTYLogCmd");
    return sendTtyRead(controller ? controller->getController() : nullptr, offset, selector, buffer, length);
}

int DeqLgCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering DeqLgCp::process");
    std::vector<uint8_t> header(sizeof(ZR_DEQUEUE_LOG_HEADER));
    RaidManager* manager = rootRaidManager;
    Adapter* adapter = nullptr;
    if (manager)
        manager->initialize();
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return handleOuput(-1, Resource::getInstance()->getString(kMsgCtrlCommunicationFailed));
    uint32_t supported = 0;
    adapter->isDeqLogSupported(&supported);
    if (supported != 1)
        return handleOuput(-1, "This feature is not supported");
    KeyValueListHandle options(cmd);
    int files = options.countKey(cur::TOKEN_FILEPATH);
    std::string path = files > 0 ? options.getKeyValue(cur::TOKEN_FILEPATH, files - 1)->getValue() : "";
    if (cmd->getCommandId() != cur::TOKEN_SHOW)
        return handleOuput(0, std::string());
    // Opened before the reads, so that a name that cannot be made sends
    // none; a failure leaves the file as it was.
    FileIO* io = FileIO::getInstance();
    FileHandle* out = nullptr;
    if (!path.empty() && !(out = io->openReplacing(path.c_str())))
        return -1;
    auto readFailed = [&](int rc) {
        if (out)
            io->close(out);
        return handleOuput(rc, kReadFailed);
    };

    debugLog(4, "DeqLgCp::process - Issuing sendTTYLogCmd");
    int rc = sendTTYLogCmd(static_cast<unsigned>(header.size()), 0, ZR_TTY_SELECT_DEQUEUE_HEADER,
                           header.data(), controller);
    debugLog(4, "DeqLgCp::process - sendTTYLogCmd - retCode:%d", rc);
    if (rc != 0)
        return readFailed(rc);
    uint64_t length = dataLength(header.data());
    if (length > kMaxData) {
        debugLog(2, "DeqLgCp::process the header announces %llu bytes of data, more than a log holds",
                 static_cast<unsigned long long>(length));
        return readFailed(-1);
    }
    std::vector<uint8_t> data(static_cast<size_t>(length));
    if (length > 0) {
        rc = sendTTYLogCmd(static_cast<unsigned>(length), 0, ZR_TTY_SELECT_DEQUEUE_DATA, data.data(),
                           controller);
        if (rc != 0)
            return readFailed(rc);
    }
    if (!out)
        return 0;
    bool written =
        io->write(header.data(), 1, static_cast<uint32_t>(header.size()), out) == header.size() &&
        (data.empty() || io->write(data.data(), 1, static_cast<uint32_t>(data.size()), out) == data.size());
    if (!written) {
        io->close(out);
        return handleOuput(-1, "File write failed.");
    }
    if (io->commitReplacing(out) != 0)
        return handleOuput(-1, "File write failed.");
    debugLog(3, "Exiting DeqLgCp::process - retCode:%d", 0);
    return 0;
}
