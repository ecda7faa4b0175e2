// The SPDM certificate slots of a controller: a slot's state, a signing
// request for it, a certificate chain into it, its invalidation and its
// chain into a file; on RAID controllers through the firmware's requests,
// on HBAs through the HBA library's.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrPlatformSecurity.h"
#include "records/mfi/ZrStatus.h"
#include "records/mpi/MpiDeviceMessages.h"
#include "transport/ControllerId.h"

class Adapter;

// The subject as the file's first line gives it: cut at its first CR or LF
// after the first character, leading and trailing white space removed.
std::string normalizeSubject(const std::string& line);

class SpdmSecurityCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~SpdmSecurityCp() override = default;

    int getBasicSecurityInfo(CpController* controller, CmdObject* cmd);
    int handleShowSlotStaus();
    int handleExportCSR();
    int handleImportCSR();
    int handleInvalidateSlot();
    int handleGetCSR();
    int validateAndReadSubject();

private:
    bool isHba() const { return family == CTRL_FAMILY_HOSTLINK_IT; }
    std::string statusText(int status);
    int pageEmptyStatus() const
    {
        return isHba() ? hlIocStatus(MPI_IOCSTATUS_INVALID_STATE) : ZR_STATUS_SLOT_EMPTY;
    }
    // Writes bytes whole over the file path; -1 when the file cannot be made.
    int writeFile(const uint8_t* bytes, size_t length);
    int finishChange(int status);

    uint32_t family = 0;
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    Adapter* adapter = nullptr;
    int pageStatus = 0;
    uint16_t commandId = 0;
    uint8_t slotGroup = 0;
    uint8_t slot = 0;
    std::string filePath;
    std::string subjectFile;
    std::string subject;
    std::string operationLabel;
    bool seal = false;
    bool invalidate = false;
    bool force = false;
    uint8_t page50[kZrPsecPage50Size] = {};
    uint8_t securityPage[kZrSecurityPage0Size] = {};
};
