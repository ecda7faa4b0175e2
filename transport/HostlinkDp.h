// The binding of the RAID controller-access library: loads it, sends every
// MFI request to its one entry as a library request record, and closes it.
#pragma once

#include <cstdint>

#include "records/hostlink/LibCommand.h"
#include "transport/MfiDataProvider.h"

class DcdbMfiDpParams;
class NvmeMfiDpParams;
class SMPMfiDpParams;
class StpMfiDpParams;

// The status by which the command side recognises a busy controller.
constexpr int32_t STATUS_CTRL_BUSY = 250;
// A controller library that is not loaded or whose entry is not bound.
constexpr int32_t STATUS_LIB_UNBOUND = 1;

class HostlinkDp : public MfiDataProvider {
public:
    int32_t sendDcmd(MfiDpParams* params) override;
    int32_t sendDcdb(MfiDpParams* params) override;
    int32_t sendDriverCmd(MfiDpParams* params) override;
    int32_t sendStp(MfiDpParams* params) override;
    int32_t sendSmp(MfiDpParams* params) override;
    int32_t sendNvme(MfiDpParams* params) override;

    // 1 when no entry is bound.
    uint32_t processLibCommand(LibCommand* record);
    // Sends the close request and unloads; a failing close keeps the library.
    int32_t unloadLibrary();
    // The status the initialisation request answered: 0 when the library
    // started, or when no entry was bound to send it to.
    uint32_t getInitStatus() const { return initStatus; }
    // Whether a library entry is bound: false for a library that is not
    // there or has no entry.
    bool isBound() const { return entry != nullptr; }
    int32_t Send_MfiFrame(MfiDpParams* params);

protected:
    HostlinkDp(const char* stem, const char* entryName);
    // Binds an entry that lives in this process, with no library to load.
    explicit HostlinkDp(LibEntry entry);
    ~HostlinkDp() override = 0;

private:
    void sendInit();
    uint32_t callLibrary(LibCommand* record);
    int32_t sendDcmdRecord(uint32_t ctrlId, MfiDpParams* params, uint32_t opcode, const uint32_t* mbox);
    int32_t sendScsi(uint32_t ctrlId, DcdbMfiDpParams* params);
    int32_t sendStpRecord(uint32_t ctrlId, StpMfiDpParams* params);
    int32_t sendSmpRecord(uint32_t ctrlId, SMPMfiDpParams* params);
    int32_t sendNvmeRecord(uint32_t ctrlId, NvmeMfiDpParams* params);

    void* handle = nullptr;
    LibEntry entry = nullptr;
    uint32_t initStatus = 0;
};
