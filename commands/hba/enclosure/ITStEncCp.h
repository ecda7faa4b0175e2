// /cx/ex set time=systemtime on an HBA: each addressed enclosure's clock is
// set to the host's time with SET TIMESTAMP through the SCSI pass-through,
// one row per enclosure.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"
#include "records/hostlink/LibCommand.h"

struct ExtEnclEntry;

class ITStEncCp : public NXCliRootCp {
public:
    ~ITStEncCp() override;
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;

    // The 76-byte pass-through frame: the 64-byte head and 12 bytes of
    // parameter data holding timestamp (milliseconds since the epoch).
    static constexpr uint32_t kParameterLength = 12;
    static void buildTimeStampFrame(uint16_t deviceId, uint64_t timestamp, uint8_t* frame);
    // 0 when set; the library's status, or the SCSI status the enclosure
    // answered with.
    static int setEnclosureTimeStamp(uint8_t kind, uint32_t ctrlId, uint16_t deviceId, uint64_t timestamp);
    static int IssueSCSIPassthroughCmd(LibCommand& command, uint8_t kind);
    static std::string scsiStatusName(uint8_t status);
    static void addEnclStatusRow(uint8_t controller, uint16_t deviceId, int status,
                                 const std::string& message, json::Object& row);
    static void addEnclPropRow(uint8_t controller, uint16_t deviceId, const std::string& name,
                               const std::string& value, json::Object& row);

private:
    ExtEnclEntry* enclosures = nullptr;
};
