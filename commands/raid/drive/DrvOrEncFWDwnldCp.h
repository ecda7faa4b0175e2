// Loads a firmware image into drives or enclosures behind a RAID controller:
// the options checked against each other and the controller, a prepare
// request per device (or one for a parallel drive download, whose map
// marks the drives), the transfers as WRITE BUFFER or, on SATA drives, ATA
// DOWNLOAD MICROCODE, and the status of a parallel download.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/ArrayList.h"
#include "cli/NXCliRootCp.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrFwDownload.h"
#include "records/mfi/ZrPdInfo.h"

class Controller;
class PhysicalDevice;

class DrvOrEncFWDwnldCp : public NXCliRootCp {
public:
    DrvOrEncFWDwnldCp();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();
    int process(CpController* controller, CmdObject* cmd) override;
    ~DrvOrEncFWDwnldCp() override = default;

    // Mode 0 stands for mode E or F.
    static constexpr uint8_t kModeLetter = 0;

    // The image's command count as the prepare record carries it.
    static uint32_t commandCount(uint32_t imageSize, uint32_t chunkSize, uint8_t mode, bool activation);
    // What keeps an image from being sent whole in the mode, or "".
    static std::string imageLimitError(uint32_t imageSize, uint32_t chunkSize, uint8_t mode, bool sata);
    // Whether the path's four characters from its first "." are ".dlp".
    static bool isDeprecatedPath(const std::string& path);
    // The map bit of a device id (false above the map).
    static bool markInMap(uint8_t* map, uint32_t deviceId);

    // The transfers of one device; 0, else -1 or the request's status, with
    // a text for the caller's row.
    int Mode7PdFwDownload(Controller* controller, uint16_t deviceId, uint8_t interfaceCode, bool activation,
                          std::string* error);
    int Mode5PdFwDownload(Controller* controller, uint16_t deviceId, uint8_t interfaceCode,
                          std::string* error);
    int ModeEPdFwDownload(Controller* controller, uint16_t deviceId, uint8_t interfaceCode,
                          std::string* error);
    int ModeFPdFwdownLoad(Controller* controller, uint16_t deviceId, uint8_t interfaceCode,
                          std::string* error);
    int sendEnableOfflineCmd(Controller* controller, bool on);
    int sendInquiryCommand(Controller* controller, uint16_t deviceId, int delay);

    // The image, read whole before the first request: 0 or -1.
    int loadImage(const std::string& path);
    void setImage(std::vector<uint8_t> bytes)
    {
        image = std::move(bytes);
        imageRead = true;
    }
    void setChunkSize(uint32_t bytes) { chunkSize = bytes; }
    void setBufferId(uint8_t id) { bufferId = id; }

private:
    int IssueSCSIPassthroughCmd(Controller* controller, uint16_t target, uint8_t direction, uint8_t cdbLength,
                                const uint8_t* cdb, uint32_t dataLength, void* data, std::string* error);
    int sendChunks(Controller* controller, uint16_t deviceId, uint8_t interfaceCode, uint8_t wbMode,
                   std::string* error, bool fixedText);
    int checkOptions(KeyValueListHandle& options);
    int sendPrepareCmd(Controller* controller, uint16_t deviceId, uint8_t prepareMode, bool activation,
                       uint8_t interfaceCode, std::string* error);
    int sendParallelPrepareCmd(Controller* controller, ZR_FW_DOWNLOAD_PARAMS* record, bool force,
                               std::string* error);
    int checkAdapterReady(Controller* controller);
    int sendDcmd(uint32_t opcode, void* buffer, uint32_t length, Controller* controller, uint32_t mbox0);
    bool downloadAllowed(PhysicalDevice* pd);
    void deviceRow(const std::string& name, const std::string& text, int status, bool failed);
    std::string firmwareText(int status);
    // A failed transfer's text: its own, else the firmware's.
    std::string transferText(int status, const std::string& error);
    std::string driveName(PhysicalDevice* pd);
    int sequentialDownload(CpController* controller, KeyValueListHandle& options,
                           ArrayList<PhysicalDevice*>& drives);
    int parallelDownload(CpController* controller, KeyValueListHandle& options,
                         ArrayList<PhysicalDevice*>& drives);
    int enclosureDownload(CpController* controller, KeyValueListHandle& options);
    int DisplayFWDwnloadStatus(CpController* controller, ArrayList<PhysicalDevice*>& drives);
    // Switches offline mode off again whatever went wrong after it was on.
    int offlineOff(Controller* controller);

    std::vector<std::pair<uint16_t, uint8_t>> statusEntries;
    uint8_t statusRequested = 0;
    uint8_t bufferId = 0;
    uint32_t chunkSize = 0x8000;
    ZR_CTRL_INFO info{};
    uint8_t overall = 0;
    uint8_t mode = 7;
    bool defaultMode = true;
    bool modeE = false;
    bool modeF = false;
    int delay = 15;
    std::string imagePath;
    std::vector<uint8_t> image;
    bool imageRead = false;
};
