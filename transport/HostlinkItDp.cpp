#include "transport/HostlinkItDp.h"

#include <cstring>

#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "hba/library/ProcessLibCommandIT.h"
#include "transport/ControllerId.h"
#include "transport/HostlinkItDpParams.h"

namespace {

// Requests of this type name a controller by the library's first id.
constexpr uint8_t kFirstCtrlCmdType = 11;

HostlinkItDp* instance = nullptr;
bool libraryStarted = false;
LibEntry testEntry = nullptr;

}  // namespace

void setHbaLibraryEntryForTests(LibEntry entry) { testEntry = entry; }

void forgetHostlinkItDpForTests()
{
    if (instance && instance->isInitialized()) {
        LibCommand close = libSystemCommand(HL_LIB_CLOSE);
        instance->processLibCommand(&close);
    }
    delete instance;
    instance = nullptr;
    libraryStarted = false;
}

// The entry is linked in, so only the library name decides whether it is bound.
HostlinkItDp::HostlinkItDp(const char* libraryName, const char*)
    : entry(libraryName && std::strcmp(libraryName, "hostlinkit") == 0
                ? (testEntry ? testEntry : &ProcessLibCommandIT)
                : nullptr)
{
    uint8_t buffer[HL_LIB_INIT_SIZE] = {};
    LibCommand cmd = libSystemCommand(HL_LIB_INIT, buffer, sizeof buffer);
    if (processLibCommand(&cmd) != 0)
        initialized = 0;
    else if (entry)
        libraryStarted = true;
}

uint32_t HostlinkItDp::processLibCommand(LibCommand* record)
{
    if (!entry || !record)
        return 1;
    debugLog(1, "HostlinkItDp::processLibCommand HL request sent");
    uint32_t status = entry(record);
    debugLog(1, "HostlinkItDp::processLibCommand HL responded with retcode=%d", status);
    return status;
}

int32_t HostlinkItDp::execute(DpParams* params)
{
    auto* it = dynamic_cast<HostlinkItDpParams*>(params);
    if (!entry || initialized != 1 || !it || !it->getRecord())
        return -1;
    LibCommand* record = it->getRecord();
    if (record->cmdType == kFirstCtrlCmdType)
        record->ctrlId = firstCtrlId;
    return static_cast<int32_t>(processLibCommand(record));
}

bool HostlinkItDp::accepts(uint8_t kind) { return kind == DP_KIND_HBA_LIB; }

HostlinkItDp* getHostlinkItDp(uint32_t family)
{
    if (commandSettings().raidOnly || family != CTRL_FAMILY_HOSTLINK_IT)
        return nullptr;
    if (instance)
        return instance;
    auto* provider = new HostlinkItDp("hostlinkit", "ProcessLibCommandIT");
    // A library that did not start is tried again on the next call.
    if (!libraryStarted) {
        delete provider;
        return nullptr;
    }
    instance = provider;
    return instance;
}

HostlinkItDp* existingHostlinkItDp(uint32_t family)
{
    return family == CTRL_FAMILY_HOSTLINK_IT ? instance : nullptr;
}
