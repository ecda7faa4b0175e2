// The controller show processor of RAID controllers: /cx show prints the
// controller summary (basics, security protocol, firmware images, topology,
// missing drives, virtual drives, EPD and JBOD drives, drives, enclosures and
// battery); /cx show <keyword>... serves the named properties in order.
#pragma once

#include <string>

#include "base/MessageTable.h"
#include "cli/NXCliRootCp.h"
#include "commands/raid/controller/AutoConfigRows.h"
#include "records/mfi/ZrAutoConfig.h"
#include "records/mfi/ZrCtrlInfo.h"

class Adapter;
class KeyValueListHandle;
class PhysicalDevice;
template <typename T>
class ArrayList;
namespace ctrl_setting {
struct Setting;
}

class SwCtPrCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~SwCtPrCp() override = default;

    // The summary's tables: each adds its members to the response document
    // and returns its status.
    int getDGInfo(RaidManager* manager);
    int getMissingDrvTable(RaidManager* manager);
    int getVDInfoTable(RaidManager* manager);
    // EPD mode files the rows as EPD drives, else as JBOD drives.
    int getEPDInfoTable(RaidManager* manager, bool epdMode = false);
    int getJbodInfoTable(RaidManager* manager);
    // The controller report names its drive table "PD LIST" in every
    // terminology set; the summary follows the set.
    int getPDInfoTable(RaidManager* manager, bool pdListAlways = false);
    int getEncInfoTable(CpController* controller);
    int getBBUInfoTable(CpController* controller);

    // The option loop's rows for one option key; the status the last call
    // left. A key without a case adds nothing and answers -1.
    int processOption(int key);

    // 0 when write-back caching is possible now, else -1; leaves its row in
    // the detailed status.
    int CheckCachePolicyImmediateWB(CpController* controller);
    // Sends a request with an all-zero mailbox and the opcode's length.
    int sendCmd(uint32_t opcode, uint8_t* buffer, CpController* controller);
    // The drive power-save rows into the given lists; the last read's
    // status, or -1 without power states.
    int processShowDSCmd(CpController* controller, json::Array& properties, json::Array& failures);
    // The link configuration's sections, straight into the response.
    int processShowLinkInfo(CpController* controller, json::Array& properties, json::Array& failures);
    // The power draw: "Controller" and "Power(milli watts)" into the row on
    // success; the request's status.
    int processShowPowerMonitorCmd(CpController* controller, KeyValueListHandle& options, json::Object& row);

    // The power-save texts of the default policy and of the manufacturing
    // limits (first match wins).
    static std::string powerSavePolicyText(uint8_t policy, bool maxWithoutCache);
    static std::string powerSaveLimitText(uint8_t limits);

    // The low byte a status is kept as; a non-zero status never reads as 0.
    static int lowByte(int status);

private:
    int runSummary(CpController* controller, RaidManager* manager, KeyValueListHandle& options);
    int runOptions(KeyValueListHandle& options, int first, int last);
    std::string securityProtocol();
    // A table's count, rows and legend, when it has rows.
    void addTable(const char* countName, long count, const char* listName, json::Array&& rows,
                  const std::string& legend);
    // The single-setting keywords; each answers the option status.
    int showSetting(const ctrl_setting::Setting* setting);
    int showCopyBack();
    int showKeyId();
    int showWriteBackSupport();
    int showPowerMonitor(KeyValueListHandle& options);
    int showPatrolRead();
    int showConsistencyCheck();
    bool patrolReadPaused(ArrayList<PhysicalDevice*>& drives);
    // The last two patrol-read rows, which carry the excluded list's status.
    void addExcludedAndConcurrent();
    // A message printed at once: on standard error under J.
    void printNotice(MessageId id, const char* word);
    int showBootDrive();
    int showBios();
    int showTime();
    int showDirectPdMapping();
    int showSbr();
    // The SBR dump, after the command's block.
    void flushSbrDump();
    // A read with the given mailbox and length.
    int sendReadDcmd(uint32_t opcode, const uint32_t (&mbox)[3], void* buffer, uint32_t length);
    std::string settingName(const ctrl_setting::Setting& setting);
    // Support tests that query the controller leave their status.
    bool settingSupported(const ctrl_setting::Setting& setting, int& status);
    int showPi();
    int showBadBlocks();
    int showPerfMode();
    int showPerfModeValues();
    int showAutoConfig(bool pdCache);
    int showJbodHostLed();
    int showPersonality();
    void addBehaviourRows(const ZR_AUTO_CONFIG_PARAMS& support, const ZR_AUTO_CONFIG_PARAMS& current,
                          const std::vector<auto_config::Behaviour>& order, bool driveWording);
    int showPdFailEventOptions();
    int showBackplane();
    int showPci();
    int showTemperature();
    int showPowerSave();
    int showLinkConfig();
    // One property row; a failure row also fails the command.
    void addPropertyRow(int status, const std::string& name, const std::string& text, bool failure);
    // A section's failure: its row replaces the detailed status.
    void failSection(int status, const std::string& text);

    char message[250] = {};
    bool legendFlag = false;
    ZR_CTRL_INFO ctrlInfo = {};
    Adapter* adapter = nullptr;
    CpController* cpController = nullptr;
    // The command's options while the option loop runs.
    KeyValueListHandle* optionView = nullptr;
    RaidManager* raidManager = nullptr;
    // The manufacturing defaults, read into one buffer for the command.
    uint8_t mfcData[80] = {};
    std::string sbrDump;
    // An option that ended the command with a block of its own.
    bool endedEarly = false;
    uint8_t ctrlNumber = 0;
    uint32_t oem = 0;
    bool failed = false;
    // The last status a failure left, for the exit code.
    int lastFailure = 0;
    json::Array propertyRows;
    json::Array failureRows;
};
