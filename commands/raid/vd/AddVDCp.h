// The add-virtual-drive processor (/cx add vd ...) of RAID controllers: reads
// the creation options, builds one drive list per array from the typed
// drives, checks sizes and what the controller can do, and creates each
// virtual drive through a creation request committed by the RAID manager.
// It also switches SSD caching of a virtual drive on or off for the
// virtual-drive property processor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/NXCliRootCp.h"

class Controller;
class DiskGroup;
class UnCfgdVdOnFreeSpOnPd;
class UnCfgdVdOnFreshPd;
class VdIdMfi;

class AddVDCp : public NXCliRootCp {
public:
    using PdLists = ArrayList<ArrayList<PhysicalDevice*>*>;

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    AddVDCp() = default;
    int process(CpController* controller, CmdObject* cmd) override;
    ~AddVDCp() override;

    // The creation paths. Each returns 0 (created), -2 (created, not made
    // visible to the operating system), -3 (created, not joined to the SSD
    // cache) or the failing status, with the command's description set; the
    // new id comes back through newVdId, owned by the caller.
    int cfgOnNewArray(CpController* controller, VdIdMfi** newVdId, CmdObject* cmd);
    int cfgOnFreeSpace(CpController* controller, DiskGroup* group, VdIdMfi** newVdId, int vdIndex,
                       uint8_t afterVd, CmdObject* cmd);
    int processEPDEach(CpController* controller, CmdObject* cmd);
    int processR0each(CpController* controller, CmdObject* cmd);
    int processtl(CpController* controller, CmdObject* cmd);

    // Stores status and description; returns the status. An empty message
    // becomes the success text of the kind for 0, else the description set
    // before, the firmware's text or the failure text; a given message of a
    // failure gets the firmware's text and ", " before it.
    int updateStatus(int status, std::string message, bool isVd, bool isEpd);
    // Whether the write policy is checked against the controller's list.
    bool isWrPolicyListChecked(CpController* controller);

    // The options (with the controller's defaults) into the members; 0 when
    // every option is accepted.
    int getPropertiesFromKeyval(CmdObject* cmd, CpController* controller);
    // One drive list per array of the typed drives.
    int createUserPdList(CpController* controller, CmdObject* cmd);
    // 0 when a size (512-byte blocks, KB when remaining) holds one full
    // stripe of the controller's largest strip.
    int validateUserGivenSize(CpController* controller, CmdObject* cmd, uint64_t size, uint32_t drives,
                              bool remaining);
    // The drive lists of the controller's span layout of the drives sent;
    // 3 for an answer of more than 8 spans, of another number of drives than
    // were sent or naming a drive that was not.
    static int spansOfLayout(const std::vector<uint8_t>& record, const std::vector<PhysicalDevice*>& drives,
                             PdLists** out);
    // The dedicated spares of the command into the request's list.
    int validatenCreateSpareList(CpController* controller, CmdObject* cmd, uint16_t blockSize);

    // Spins up the spun-down drives of the lists, trying again a bounded
    // number of times while the controller is busy with power states.
    int SpinUpDrives(PdLists* lists);
    // Adds a virtual drive to those the SSD-cache drive caches.
    int associateVDToCachePool(CpController* controller, uint8_t targetId);
    // Switches SSD caching of a virtual drive on or off; cacheVdId 255 names
    // no SSD-cache drive.
    int enblDsblSSDCaching(uint8_t targetId, bool enable, CpController* controller, uint8_t cacheVdId);

    // The list the dedicated spares go to: the creation request's.
    void setDedicatedSpareList(ArrayList<PhysicalDevice*>* list) { dedicatedHspList = list; }

    // What the option reader and the drive lists left, for the tests.
    uint8_t getRaidLevel() const { return raidLevel; }
    uint8_t getStripSize() const { return stripSize; }
    int getStripSizeStatus() const { return stripSizeStatus; }
    uint8_t getWritePolicy() const { return writePolicy; }
    uint8_t getWriteCacheBadBbu() const { return writeCacheBadBbu; }
    int getDgCount() const { return dgCount; }
    int getPdPerArray() const { return pdPerArray; }
    PdLists* getUserPdLists() const { return userPdListListPtr_; }
    bool getAllSsds() const { return allSSDs != 0; }
    bool getAnySsd() const { return anySSD != 0; }

    // Tries of a spin-up while the controller answers that a power-state
    // change is under way.
    static constexpr int kSpinUpTries = 12;

private:
    int fail(int status, const std::string& message) { return updateStatus(status, message, true, false); }
    // The forms whose paths are not there yet answer as unsupported.
    int unsupportedForm() { return fail(-1, "Un-supported command"); }
    static bool freeSpaceBuilt();
    void deleteUserPdLists();
    // The process steps after the options: drive lists, checks, creation.
    int createVirtualDrives(CpController* controller, CmdObject* cmd);
    // The result row of one virtual drive of a command with sizes.
    void addResultRow(uint64_t sizeBlocks, int status, bool onNewArrays);

    PdLists* userPdListListPtr_ = nullptr;
    uint8_t allSSDs = 0;
    uint8_t anySSD = 0;
    uint8_t raidLevel = 0;
    uint8_t stripSize = 0;
    uint8_t writePolicy = 0;
    uint8_t readPolicy = 0;
    uint8_t pdCachePolicy = 0;
    uint8_t writeCacheBadBbu = 0;
    uint8_t powerSavePolicy = 0;
    uint8_t ioPolicy = 0;
    int32_t cacheBypassSize = 0;
    int32_t cacheBypassMode = 0;
    int32_t stripSizeStatus = 0;
    int32_t totalPdCount = 0;
    int32_t pdCount = 0;
    int32_t dgCount = 0;
    int32_t pdPerArray = 0;
    uint8_t vdNameIndex = 0;
    uint8_t exclusiveAccess = 0;
    uint32_t oemId = 0;
    uint8_t dedicatedHspCount = 0;
    ArrayList<PhysicalDevice*>* dedicatedHspList = nullptr;
    char message2[150] = {};
    UnCfgdVdOnFreeSpOnPd* unCfgdVdOnFreeSp = nullptr;
    UnCfgdVdOnFreshPd* unCfgdVdOnFreshPd = nullptr;
};
