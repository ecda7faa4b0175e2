// The controller show of HBAs: without properties the summary of /cx show
// (identity, PCI location, versions, driver, board data, security protocol,
// then the drive table with the requested boot drive); with properties one
// row each, in the order typed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/NXCliRootCp.h"

class KeyValueListHandle;

class ITSwCtPrCp : public NXCliRootCp {
public:
    // One entry of the drive list, in enclosure and slot order.
    struct SortedPdEntry {
        uint16_t enclosureId;
        uint16_t slot;
        uint16_t deviceId;
        uint64_t sasAddress;
        // 0xFFFF: attached without an enclosure.
        uint16_t enclosureIdCopy;
        uint64_t enclosureLogicalId;
    };

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    ITSwCtPrCp() = default;
    ~ITSwCtPrCp() override = default;
    int process(CpController* controller, CmdObject* cmd) override;

    // The options that name properties: the command's entries less the
    // log-file and nolog options; controllers the controller entries.
    static void countOptions(const KeyValueListHandle& options, uint32_t* entries, uint32_t* controllers);

    // The summary's controller members; the status of its last step.
    int getBasicCtrlInfo(uint8_t kind, uint32_t ctrlId, json::Object& target);

    // Requests of the class; each prints its "Error executing command" text
    // on a failure.
    int getPciInfo(uint8_t kind, uint32_t ctrlId, uint8_t* out);
    int getDriverInfo(uint8_t kind, uint32_t ctrlId, uint8_t* out);
    int getPdInLd(uint8_t kind, uint32_t ctrlId, uint8_t ld, uint8_t* out);
    int getPdProgress(uint8_t kind, uint32_t ctrlId, uint16_t deviceId, uint8_t* out);
    int getCalvexCtrlProp(uint8_t kind, uint32_t ctrlId, uint8_t* out);
    static std::string modeCodeToKeyword(uint8_t code);

    // The drive table.
    int getPdInfoTable(uint8_t kind, uint32_t ctrlId);
    // list is a drive list as the library returns it.
    int createSortedPdData(const uint8_t* list);
    const std::vector<SortedPdEntry>& sortedPdData() const { return sortedPds; }
    static std::string getPdLegend();
    int getReqBootDrive(uint8_t kind, uint32_t ctrlId, uint64_t* result);
    int findReqBootDrive(uint8_t kind, uint32_t ctrlId, std::string* path, bool* found);

    // The requested boot drive of BIOS page 2 among the sorted drives.
    class BootMatch {
    public:
        explicit BootMatch(const uint8_t* biosPage2);
        // entry's enclosure logical id must be filled in.
        bool matches(const SortedPdEntry& entry) const;
        // The page names a drive at all.
        bool namesDrive() const;

    private:
        uint8_t form;
        uint64_t id;
        uint16_t slot;
    };
    // "/cN/sS", or "/cN/eE/sS" for a drive in an enclosure.
    std::string drivePath(const SortedPdEntry& entry) const;

private:
    // Appends a failure row: the firmware's text for the status, else the text.
    void addFailureRow(int status, const std::string& text);
    int showSummary(uint8_t kind, uint32_t ctrlId);
    int showProperties(uint8_t kind, uint32_t ctrlId, const KeyValueListHandle& options, uint32_t first,
                       uint32_t end);
    // -2 for a key this processor does not serve.
    int showProperty(uint8_t kind, uint32_t ctrlId, int key);
    int showBoardField(uint8_t kind, uint32_t ctrlId, int key);
    int showPcieFlag(uint8_t kind, uint32_t ctrlId, int key);
    void addPropertyRow(const std::string& name, const std::string& value);

    uint8_t ctrlInfo[2488] = {};
    bool ctrlInfoRead = false;
    uint8_t kindOf = 0;
    // The status of the last library request.
    int runningStatus = 0;
    bool failed = false;
    // The status of the last failure row.
    int lastFailure = 0;
    // The text of the boot drive's failure row, when the search set one.
    std::string bootFailureText;
    std::vector<SortedPdEntry> sortedPds;
};
