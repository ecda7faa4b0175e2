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
class UnConfiguredVd;
class ArraySpaceInfo;
class Adapter;
class EnclSlotId;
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
    // Builds and commits the SSD-cache virtual drive of a TierLyn command: 0,
    // the commit's status, or 3 when no id came back.
    int configSSSCD(CpController* controller, CmdObject* cmd);
    // The detailed-status row of a property set on virtual drive vd.
    void addVdPropRow(uint8_t vd, const std::string& property, const std::string& value, int status,
                      const std::string& message, json::Object& row);
    // The levels an SSD-cache drive may have: 0, 1 and (with RAID 5 for
    // caches) 5 where the controller lets caches write back, else 0 only.
    static bool isSscLevelAllowed(uint8_t level, uint8_t writeBack, uint8_t raid5);
    // The size of a new SSD-cache drive from the largest its drives give, the
    // controller's limit and what its cache drives hold already (512-byte
    // blocks; currentGb as the controller counts it): -1 when nothing of the
    // limit is left.
    static int sscSize(uint64_t maxVdSize, uint64_t maxSsc, bool extended, uint16_t currentGb,
                       uint64_t configured, uint64_t* size);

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

    // Deletes a region list and its regions; nothing for none.
    static void freeSpaceInfoList(ArrayList<ArraySpaceInfo*>* list);
    // One region of an array in block order: free, or the virtual drive of
    // the target id.
    struct RegionUse {
        bool free;
        uint8_t targetId;
    };
    // The region a virtual drive on free space takes: without an after-VD
    // id (255) the first free one, else the free one right after that
    // virtual drive. 0 with its index; kNoRegionAfterVd when another
    // virtual drive follows that one; 3 when none is found (also after the
    // array's last virtual drive or an id not in the group).
    static constexpr int kNoRegionAfterVd = 43;
    static int chooseFreeRegion(const std::vector<RegionUse>& regions, uint8_t afterVd, size_t* chosen);

    // The drives of an each, EPD or JBOD command: those named, else every
    // unconfigured drive. 0, or the status with the description set.
    int buildWorkList(CpController* controller, CmdObject* cmd, std::vector<EnclSlotId>* work);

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
    void deleteUserPdLists();
    // The power-saving, emulation, cache-bypass, protection-information and
    // unmap options into a request, as both creation paths fill them.
    int applyDriveOptions(Controller* target, Adapter* adapter, UnConfiguredVd* request, CmdObject* cmd,
                          const char* noForceEmulation);
    // The dedicated spares (of the first virtual drive only) and target-id
    // reuse.
    int applySparesAndReuse(CpController* controller, Adapter* adapter, UnConfiguredVd* request,
                            CmdObject* cmd, uint16_t blockSize);
    int applyReuseTargetId(Adapter* adapter, UnConfiguredVd* request, CmdObject* cmd);
    // One detailed-status row of a drive of an each, EPD or JBOD command.
    void addDriveRow(const EnclSlotId& drive, int status, const std::string& description);
    // The firmware's text of a drive's failure, else a general one.
    std::string driveFailureText(int status);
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
