// The controller-property set processor of RAID controllers: /cx set
// <property>=<value> ... Every option of the line is checked first, with
// reads only and against what the options before it change; a line with a
// refused option writes nothing. Then the changes go out in the line's
// order, the cached controller properties in one write at the end, and a
// write the controller refuses ends the line.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/NXCliRootCp.h"
#include "commands/raid/controller/CtrlSettingRows.h"
#include "records/mfi/ZrCtrlInfo.h"

class Adapter;
class Controller;
class KeyValue;
class KeyValueListHandle;

class StCtPrCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~StCtPrCp() override = default;

    // One option as the cases read it.
    struct Option {
        int key = -1;
        std::string text;
        std::string upper;
        // The decimal number the text begins with (0 without one), kept
        // whole: beyond the 64-bit range it saturates.
        int64_t integer = 0;
        // The same as 32 unsigned bits: a negative number is a large one,
        // a number past 32 bits the largest.
        uint32_t number = 0;
        bool on() const { return upper == "ON"; }
    };
    static Option optionOf(const KeyValue* kv);

    // One change of the checked line: its row, and its write, which either
    // changes the cached properties (sent by the commit) or sends a request.
    struct Change {
        explicit Change(std::string label = {}, std::string value = {}, std::string failureLabel = {})
            : label(std::move(label)), value(std::move(value)), failureLabel(std::move(failureLabel))
        {
        }
        std::string label;
        std::string value;
        // The label of a failed write's row, where it differs.
        std::string failureLabel;
        std::function<int()> write;
        bool cached = true;
        // The text of a failed write's row: fixed, or the firmware's text of
        // the status, else the fixed one.
        ctrl_setting::Failure failure = ctrl_setting::Failure::kFixed;
        std::string failureText;
        // Reports the write's answer in place of the property row: adds the
        // rows it shows and returns the status that ends the line (0 goes on).
        std::function<int(int status)> report;
    };

    // The text of the commit that needs a reboot, and of the one that failed
    // without a firmware text.
    static constexpr const char* kRebootText = "Please reboot the system for the changes to take effect";
    static constexpr const char* kCommitFailed = "Failed to set controller properties";

    // The debug level as one hexadecimal number: up to 16 digits after an
    // optional 0x. 1 and the number's low and high words, or 0 for a text
    // that is none.
    static int ConvertHex(const std::string& text, uint32_t* low, uint32_t* high);
    // 0-15 for a digit of the base (10 or 16), else 255.
    static uint8_t hexDigitValue(char c, int base);

    // The personality a value asks for, by the controller's OEM code; -1 for
    // one that controller does not name.
    static int personalityCode(const std::string& upper, uint32_t oem);

    // The power-saving options of the line; a number not given is empty.
    struct DsCmdFull {
        int ds_on = -1;
        std::optional<int64_t> type;
        std::string ldpsPolicy;
        std::optional<int64_t> disableLdPsHour;
        std::optional<int64_t> disableLdPsMin;
        std::optional<int64_t> disableLdPsInterval;
        std::optional<int64_t> spinDownTime;
        std::optional<int64_t> spinUpEncDrvCnt;
        std::optional<int64_t> spinUpEncDelay;
    };
    static DsCmdFull handleSetDSCommand(KeyValueListHandle& options);

private:
    // The check of one option: it plans its changes or refuses; a case that
    // takes the options after its own moves the index past them.
    void checkOption(KeyValueListHandle& options, uint32_t& index);
    void checkSetting(const ctrl_setting::SetHalf& set, const Option& option);
    bool setSupported(const ctrl_setting::SetHalf& set, int& status);
    std::string setWord(ctrl_setting::SetWord word) const;
    // The boot-error modes and the BIOS switches.
    void checkBiosSetting(const Option& option);
    void checkDirectPdMapping(const Option& option);
    void checkTime(KeyValueListHandle& options, uint32_t& index);
    void checkPerfMode(KeyValueListHandle& options, const Option& option);
    void checkPatrolRead(KeyValueListHandle& options, const Option& option);
    void checkPrStartTime(int64_t year, int64_t month, int64_t day, int64_t hour);
    void checkExcludedVds(KeyValueListHandle& options, const Option& option);
    // The drives excludevd names (none: no drive), each once, all of them
    // configured; false after a refusal.
    bool collectExcludedVds(KeyValueListHandle& options, bool none, const std::string& label,
                            const std::string& unused, const std::string& unknown,
                            std::vector<uint16_t>& ids);
    void checkPrDelay(const Option& option);
    void checkCopyBack(KeyValueListHandle& options, uint32_t& index);
    void checkJbod(KeyValueListHandle& options, const Option& option);
    // A start time of a schedule: its calendar time, or false after the
    // refusal under the label.
    bool checkStartTime(const char* label, const char* failed, const int64_t (&start)[4], struct tm* out);
    void checkCc(KeyValueListHandle& options);
    void checkCcExcludedVds(KeyValueListHandle& options, const Option& option, uint8_t mode,
                            std::optional<std::vector<uint16_t>>& excluded);
    void processSetDSCmd(const DsCmdFull& ds);
    void checkDisableWindow(const DsCmdFull& ds);
    void checkDefaultPolicy(const DsCmdFull& ds, bool on);
    void checkDebug(KeyValueListHandle& options);
    void checkPersonality(const Option& option);
    void checkAutoConfig(KeyValueListHandle& options, const Option& option);
    void checkHostLed(const Option& option);
    void checkLinkConfig(KeyValueListHandle& options);
    // Sends the link configuration of the lane group; the text of an answer
    // that needs a reboot.
    int processLinkConfig(uint8_t group, uint8_t configId, std::string& text);
    void checkBiosMode(const Option& option);
    void checkDeviceExposure(const Option& option);
    void checkAlarm(const Option& option);
    void checkPdFailEvents(KeyValueListHandle& options);

    // Not sent: the processor's own refusal, whose status no request
    // carried; the line's description then takes no firmware text for it.
    void refuse(const std::string& label, int status, const std::string& message, bool sent = true);
    // A refusal with a row of its own shape.
    void refuseWith(const json::Object& row, int status);
    // Ends the line at once with its status and text: nothing is written,
    // no row of the options before is shown and no later one is checked.
    void endLine(int status, const std::string& description);
    // The row of a change made; a pending one stands once the commit that
    // carries it is taken.
    void showMade(json::Object row, bool pending);
    // Plans the commit of the properties changed so far, for a request that
    // must find them written.
    void planCommit();
    void plan(Change change);
    // Plans a change that sends a request of its own.
    void planRequest(std::string label, std::string value, std::string failureText,
                     std::function<int()> write,
                     ctrl_setting::Failure failure = ctrl_setting::Failure::kFixed);
    // The changes in order, then the commit; the status that ends the line.
    int runChanges();
    // Sends the cached properties when a setter changed them; 116 counts as
    // taken, with the reboot notice.
    int writeCachedProperties();
    // The commit with its failure row; the status.
    int commitCachedProperties();
    void addRow(json::Array& rows, int status, const std::string& label, const std::string& text);

    Controller* domain = nullptr;
    Adapter* adapter = nullptr;
    RaidManager* manager = nullptr;
    ZR_CTRL_INFO ctrlInfo = {};
    uint32_t oem = 0;
    uint8_t ctrlNumber = 0;

    std::vector<Change> changes;
    json::Array failureRows;
    bool refused = false;
    // No option after this one is checked.
    bool stopped = false;
    // The line names force.
    bool forced = false;
    // A start time while scheduling is off is refused once a line.
    bool ccStartRefused = false;
    int lastStatus = 0;
    // The refusal that gave lastStatus sent no request.
    bool lastUnsent = false;
    std::string statusText;
    // The copyback-disabled bit as the checked options leave it.
    std::optional<uint32_t> copyBackDisabled;

    // The rows of the changes made; a cached one stands once the commit
    // that carries it is taken.
    struct Made {
        json::Object row;
        bool pending;
    };
    std::vector<Made> made;
};
