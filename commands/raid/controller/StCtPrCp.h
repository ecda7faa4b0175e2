// The controller-property set processor of RAID controllers: /cx set
// <property>=<value> ... Every option of the line is checked first, with
// reads only and against what the options before it change; a line with a
// refused option writes nothing. Then the changes go out in the line's
// order, the cached controller properties in one write at the end, and a
// write the controller refuses ends the line.
#pragma once

#include <cstdint>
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
    };

    // The status and text of the commit that needs a reboot, and of the one
    // that failed without a firmware text.
    static constexpr int kRebootNeeded = 116;
    static constexpr const char* kRebootText = "Please reboot the system for the changes to take effect";
    static constexpr const char* kCommitFailed = "Failed to set controller properties";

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
    void checkPrDelay(const Option& option);
    void checkCopyBack(KeyValueListHandle& options, uint32_t& index);
    void checkJbod(KeyValueListHandle& options, const Option& option);

    void refuse(const std::string& label, int status, const std::string& message);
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
    int lastStatus = 0;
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
