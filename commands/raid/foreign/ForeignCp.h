// The foreign configurations of a RAID controller (/cx/fall): the summary
// and detailed views, the preview of an import, the import and the clearing,
// each with an optional key that unlocks drives another controller locked.
// The controller summary and report embed the summary through process_show.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"

class Adapter;
class KeyValueListHandle;
class RmCfg;

class ForeignCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~ForeignCp() override = default;

    int verifySettings(KeyValueListHandle& options);
    void verifySettings();
    int setResult(int status, std::string text);
    int process_del(KeyValueListHandle& options);
    int process_import(KeyValueListHandle& options);
    int isPISupported(RmCfg* cfg, uint8_t* flag);
    int process_show(KeyValueListHandle& options, int recheck);
    int process_show_all(KeyValueListHandle& options);
    int process_preview(KeyValueListHandle& options);

    uint8_t lockedDriveCount() const { return lockPDCnt; }
    uint8_t foreignDriveCount() const { return frgnPdCount; }

private:
    RaidManager* manager();
    // The count member's name and the summary's legend in the terminology in
    // force.
    static std::string countName();
    std::string legend() const;

    uint8_t securityEnabled = 0;
    uint8_t lockKeyFailed = 0;
    uint8_t lockKeyAssigned = 0;
    uint8_t newFrnCfgApi = 0;
    uint8_t frgnCfgCount = 0;
    uint8_t lockPDCnt = 0;
    uint8_t frgnPdCount = 0;
    uint8_t allFrgnCfg = 0;
    uint8_t piSupported = 0;
    std::string msgBuf;
};
