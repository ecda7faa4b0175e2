// /cx db on an HBA: registers a trace or snapshot diagnostic buffer with the
// firmware, queries it, copies it into a file, releases and unregisters it;
// sets, lists and clears the triggers that make the firmware release it.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"
#include "records/mpi/ItDiagRecords.h"

class ITDiagBuf : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;

    // 0 when every option given is valid; else the printed result of the
    // first bad one.
    int parseArguements(CmdObject* cmd);
    // Hexadecimal texts, "0x" optional: 0, 1 too long, 2 a bad character.
    static int convStrU8(const std::string& text, uint8_t* value);
    static int convStrU16(const std::string& text, uint16_t* value);
    static int convStrU32(const std::string& text, uint32_t* value);
    // "first:second"; the second value is kept when the text has no colon.
    static int convStr2U32s(const std::string& text, uint32_t* first, uint32_t* second);

    int queryDiagBuff(uint32_t ctrlId, uint8_t kind, bool quiet);
    int registerDiagBuff(uint32_t ctrlId, uint8_t kind);
    int readDiagBuff(uint32_t ctrlId, uint8_t kind);
    int releaseDiagBuff(uint32_t ctrlId, uint8_t kind);
    int unregisterDiagBuff(uint32_t ctrlId, uint8_t kind);
    void addPropValueRow(const std::string& property, const std::string& value);

    // The overall status: 0, the last failing library status, or the
    // printed result of a refusal.
    int getDiagTriggers(CmdObject* cmd, uint32_t ctrlId, uint8_t kind);
    int setDiagTriggers(CmdObject* cmd, uint32_t ctrlId, uint8_t kind);
    int clearDiagTriggers(CmdObject* cmd, uint32_t ctrlId, uint8_t kind);
    int sendTriggerCmd(uint32_t ctrlId, uint8_t kind, uint32_t trigType, uint32_t triggerCmd, uint32_t length,
                       void* table);
    static void fillOperationRow(json::Object& row, const std::string& operation, const std::string& message,
                                 int code);
    static void fillEventTriggerRow(json::Object& row, uint16_t eventValue, uint16_t logQualifier);
    static void fillMpiTriggerRow(json::Object& row, uint16_t iocStatus, uint32_t iocLogInfo);
    static void fillScsiTriggerRow(json::Object& row, uint8_t senseKey, uint8_t asc, uint8_t ascq);

    static constexpr uint32_t kMinTraceSize = 0x20000;
    static constexpr uint32_t kMinSnapshotSize = 0x200000;
    static constexpr uint32_t kMaxSize = 0x4003FF;
    // The library's answer for a query it could not carry out that still
    // counts as done.
    static constexpr int kQueryDone = 0x8166;

    uint32_t diagType = 0;
    uint32_t diagBufSize = 0;
    uint32_t uniqID = 0;
    uint32_t prodMask = 0;
    uint16_t diagQryFlags = 0;
    uint32_t PLMask[2] = {};
    uint32_t IOPMask[2] = {};
    uint32_t IRMask[2] = {};
    std::string diagFileName;
    uint32_t masterTrigEntry = 0;
    HlTriggerTable<HlEventTrigger> eventTriggers{};
    HlTriggerTable<HlMpiTrigger> mpiTriggers{};
    HlTriggerTable<HlScsiTrigger> scsiTriggers{};
    json::Array diagRows;

private:
    int parseTriggers(CmdObject* cmd);
    // Reports a kind's failing library status as a Detailed Status row.
    void reportTriggerFailure(const char* label, int status);
    int sendSized(uint32_t ctrlId, uint8_t kind, uint8_t command, void* record, uint32_t size);
};
