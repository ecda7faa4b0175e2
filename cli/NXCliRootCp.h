// The root of all command processors: as the processor the root registry
// returns for every verb it finds and runs the concrete processor and prints
// the command's result block; as the base class it gives every processor the
// shared output members, status texts and firmware-status lookups.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/ArrayList.h"
#include "base/CommandSettings.h"
#include "cli/CommandProcessor.h"
#include "json/Json.h"

class CmdObject;
class CpController;
class EnclSlotId;
class KeyValueListHandle;
class PhysicalDevice;
class RaidManager;
class VirtualDisk;

class NXCliRootCp : public CommandProcessor {
public:
    NXCliRootCp();
    int process(CpController* controller, CmdObject* cmd) override;
    ~NXCliRootCp() override = default;
    virtual int printError(int retCode, int adpId, const char* text);

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getTokenIds();

    int handleOuput(int retCode, std::string text);
    int BuildJsonResponse(int retCode, const std::string& text, const json::Object& objectInfo,
                          json::Object& target);
    int BuildnPrntJsonResponse(int retCode, const std::string& text, const json::Object& objectInfo,
                               json::Object& target);
    void setStatusText(int code, const std::string& text);
    // The status step the processors that end through a status operation
    // share: an empty message becomes succeeded for status 0; for a failure
    // it becomes the description set before (when the status word already
    // failed), else the firmware's text, else failed; a given message gives
    // way to the firmware's text of a failure. Stores both; returns status.
    int setStatusFor(int status, std::string message, const std::string& succeeded,
                     const std::string& failed);
    int getControllerNumber() const { return rootCtrlNumber; }
    void getFWErrorMsg(int statCode, char* buffer, size_t size);
    std::string getfwerrordescription(int error);
    void printOutput(const json::Object& status, const json::Object& response);
    void flushOutput(const json::UnknownElement& element);
    static const char* getLegendText();

    // Shared operations of every processor: drive selection, checks of the
    // numbers a command gives, and the rows of "Detailed Status".

    // The drives the command selects, sorted by enclosure and slot; with the
    // error-counters option missing drives go to missing instead. -1 when the
    // result block is already printed or missing drives were collected.
    int extractDriveList(CpController* controller, CmdObject* cmd, ArrayList<PhysicalDevice*>* pds,
                         ArrayList<EnclSlotId*>* missing);
    void addDriveStatus(const std::string& path, const std::string& message, int code);
    void crtDtldStatusForLdOp(int number, const std::string& operation, int code, const std::string& message,
                              json::Object& target, bool isVd, bool isEpd);
    int GivenPdsValid(KeyValueListHandle& options);
    int GivenVdsValid(KeyValueListHandle& options, bool isVd);
    int isVdInUsrList(VirtualDisk* vd, KeyValueListHandle& options);
    int isDgInGivenDgList(int dg, KeyValueListHandle& options);
    int isVdInGivenDgList(VirtualDisk* vd, KeyValueListHandle& options);
    int isPdInGivenDgList(PhysicalDevice* pd, KeyValueListHandle& options);
    // 0 to go on; -1 when the result block has been printed.
    int validateVDorEPDList(CpController* controller, KeyValueListHandle& options,
                            const std::string& operation, bool* isVd, bool* isAll);
    // What a command returns after a check printed its block: the printed
    // status (a selection with nothing to do prints Success), so that the
    // exit code agrees with it; -1 when nothing was printed.
    static int printedStatus() { return rootOutputDone ? rootPrintedStatus : -1; }
    // 0 when the drive is of the kind asked for.
    int validateIsVDorEPD(VirtualDisk* ld, bool userAskedVd, const std::string& operation, bool quiet,
                          int number, bool userAskedEpd);
    int getCtrlInfo(CpController* controller, uint8_t* buffer);
    // The device ids of the HBA drives the command selects: 0, -1 (nothing
    // selected, the block printed where a selection was named), 125 (no
    // drive list), 126 (no enclosure list), or the status of the last
    // enclosure asked for.
    int hlExtractDriveList(CpController* controller, CmdObject* cmd, ArrayList<unsigned short>* drives);
    // The enclosure request 8/0: whether the HBA knows the enclosure.
    int GetEnclConfigInfo(uint8_t kind, uint16_t enclosure, uint32_t ctrlId);
    // The answer lists or counts the devices of a drive list (or of the
    // HBA's list, read for it): a cut list makes the command fail. Whether
    // the command's answer is incomplete.
    bool noteListCut(const uint8_t* list);
    bool noteListCut(uint8_t kind, uint32_t ctrlId);

    // Per-command state, program-wide, reset by process() through
    // resetCommandState().
    static void resetCommandState();
    static uint8_t rootCtrlNumber;
    static bool rootNoController;
    static RaidManager* rootRaidManager;
    static CpController* rootCpController;
    static int32_t rootErrorCode;
    static bool rootOutputDone;
    // The status of the block the command printed; meaningful once
    // rootOutputDone is set.
    static int32_t rootPrintedStatus;
    static bool rootShowDetails;
    // The devices the HBA has when the command's answer lists or counts
    // devices and the HBA's device table had to leave some out: the answer
    // shows what the table holds and the command fails with the
    // incomplete-list text. 0: the answer is whole.
    static uint32_t rootListCut;
    // A controller reported mode 3; never cleared during a run. The flag
    // itself is in the command settings, where the model reads it.
    static bool& ctrlMode3;

protected:
    // Bound to the program-wide holders that every processor shares.
    json::Array* detailedStatus;
    json::Array* responseArray;
    json::Object* responseData;
    std::string* description;
    std::string* operationName;
    // Set when an enclosure the command names is not found.
    uint8_t enclNotFound = 0;
};
