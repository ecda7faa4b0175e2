// The controller report of RAID controllers: /cx show all prints every
// section the controller data builds, then the topology, virtual drives, EPD
// and JBOD drives, drives, enclosures and the cache-protection module. A
// failing section leaves one status row and the report goes on.
#pragma once

#include <memory>
#include <string>

#include "cli/NXCliRootCp.h"
#include "records/mfi/ZrCtrlInfo.h"

class Adapter;
class SwCtPrCp;

class SwCtAlCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~SwCtAlCp() override;

    // The security protocol, its SPDM versions and its measurement and
    // certificate algorithms from the manufacturing pages 49 to 52.
    int getPlatformSecurityDetails(json::Object& section);

private:
    // Runs one section builder into a fresh object and files it under name;
    // stored false leaves a failed section out.
    template <typename Build>
    int section(const char* name, const std::string& failureText, bool storeOnFailure, Build build);
    // A section's failure: its row replaces the detailed status.
    void failSection(int status, const std::string& text);

    ZR_CTRL_INFO ctrlInfo = {};
    Adapter* adapter = nullptr;
    std::unique_ptr<SwCtPrCp> properties;
    json::Object statusRow;
    uint8_t ctrlNumber = 0;
    bool failed = false;
    // The status the latest failure left, for the exit code.
    int lastFailure = 0;
    char message[200] = {};
};
