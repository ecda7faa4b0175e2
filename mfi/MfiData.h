// The lists of one MFI controller, read through DCMDs and kept until the
// snapshot is rebuilt: drives, system drives, logical drives and the
// configuration record. Answers the questions a new virtual drive needs
// (free target ids, device ids of slots, drives already in arrays), spins
// drives up, and builds and sends the configuration of one new virtual
// drive. One object per controller, at most 32.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mfi/AddVdParams.h"

class Controller;
class PhysicalDevice;
class VirtualDisk;
struct ZR_CONFIG_DATA;
struct ZR_LD_LIST;
struct ZR_LD_TARGET_ID_LIST;
struct ZR_PD_LIST;

class MfiData {
public:
    static constexpr int kMaxInstances = 32;

    // The controller's object, made on first use; none for a 33rd.
    static MfiData* getInstance(Controller* controller);
    // 0, or -1 when the controller has none.
    static int release(Controller* controller);

    explicit MfiData(Controller* controller) : controller(controller) {}
    virtual ~MfiData() = default;
    MfiData(const MfiData&) = delete;
    MfiData& operator=(const MfiData&) = delete;

    int clearCache();
    Controller* getController() const { return controller; }

    // Cached lists; their counts never exceed what the buffer holds.
    int getZrPdList(ZR_PD_LIST** out);
    int getZrSystemPdList(ZR_PD_LIST** out);
    int getZrLdList(ZR_LD_LIST** out);
    // A new 4616-byte buffer for the caller.
    int getZrEnclList(uint8_t** out);
    // The cached configuration record, read again when refresh is set. A
    // refused read is returned as its status and caches nothing.
    int getZrCfgData(ZR_CONFIG_DATA** out, uint8_t refresh);
    uint32_t getZrCfgDataLength() const { return static_cast<uint32_t>(cfgData.size()); }

    // Spins up the drives, 16-bit device ids, and waits for them.
    int SpinUpPds(uint32_t count, const uint16_t* ids, uint32_t* outCount);
    int getDeviceIdFromEnclSlotId(uint16_t enclosure, uint8_t slot);
    int isDeviceAlreadyConfigured(uint16_t enclosure, uint8_t slot);
    int getPdBlkSzMask(uint8_t stripCode, uint64_t* mask);
    int getAvailableTargetId(uint8_t* targetId);
    int isTargetIdAlreadyUsed(uint8_t targetId);
    int isTargetIdAlreadyUsedOnAnotherNode(uint8_t targetId);
    int isTargetIdPinned(uint8_t targetId);
    // New lists for the caller: the pinned target ids, and those associated
    // with an SSD-cache drive.
    int getPinnedTargetIdsList(ZR_LD_TARGET_ID_LIST** out);
    int getSscdTargetIdsList(uint8_t targetId, ZR_LD_TARGET_ID_LIST** out);
    // The same list as bytes, so that its length is known.
    int getSscdTargetIdsList(uint8_t targetId, std::vector<uint8_t>& list);

    int addVd(AddVdParams* request);
    int fillWrConfigStruct(AddVdParams* request, uint8_t diskCache);
    int fillPolicies(AddVdParams* request, uint8_t* policy, uint8_t* strip);
    int CreateSvd(VirtualDisk* vdTemplate, ArrayList<ArrayList<PhysicalDevice*>*>* spans,
                  AddVdParams* request);
    int fillWrConfigStructForSpan(VirtualDisk* vdTemplate, ArrayList<ArrayList<PhysicalDevice*>*>* spans,
                                  AddVdParams* request, uint8_t diskCache);

    uint16_t getFoundArrayIndex() const { return foundArrayIndex; }
    // The record the last add built; empty after it was sent.
    const std::vector<uint8_t>& getWrCfgData() const { return wrCfgData; }

private:
    // The first pass of a two-pass read: the count at byte 4, refused when
    // no list could hold it.
    int probeCount(uint32_t opcode, uint32_t mbox0, uint8_t* first, uint32_t size, const char* name,
                   uint32_t* count);
    int readPdList(uint32_t opcode, std::vector<uint8_t>& list, const char* name);
    int readConfigHeader(std::vector<uint8_t>& header);
    // The array record size a fresh header gives: 288 or 544, else -1.
    int readArrayForm(uint16_t* arraySize);
    int readCtrlInfo(std::vector<uint8_t>& info);
    int sendWrConfig();
    // Both passes of a target-id list; the count is cut to the buffer.
    int readTargetIdList(uint32_t opcode, uint8_t mbox0, std::vector<uint8_t>& list);
    int handOutTargetIdList(uint32_t opcode, uint8_t mbox0, ZR_LD_TARGET_ID_LIST** out);

    std::vector<uint8_t> usedIdList;
    Controller* controller;
    std::vector<uint8_t> pdList;
    std::vector<uint8_t> ldList;
    std::vector<uint8_t> systemPdList;
    std::vector<uint8_t> cfgData;
    uint16_t foundArrayIndex = 0;
    uint8_t driveConfigured = 0;
    uint64_t smallestDriveSize = 0;
    std::vector<uint8_t> wrCfgData;
    uint64_t spanSmallestSize[256] = {};
};
