// The system-level show commands, which name no controller: show ctrlcount,
// show (the host and one summary row per controller), show all (with the
// drives that need attention), show file= (a firmware image file, no
// controller asked about it). The processor finds every controller itself
// and prints one document about the whole host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cli/NXCliRootCp.h"
#include "commands/common/DriveOrder.h"
#include "records/mfi/ZrFlashImage.h"

class CpControllerMgmt;

class ShowSystemCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    ShowSystemCp() = default;
    ~ShowSystemCp() override;
    int process(CpController* controller, CmdObject* cmd) override;

    void getHeadline(json::Object& status);
    void PrintCtrlCount(uint8_t count);
    // The summary and the overview; each returns the status its block ends
    // with.
    int ShowSystemSummary(uint8_t count);
    int ShwSystemOverview(uint8_t count);
    int getBasicSystemInfo(uint8_t count, json::Object& host);
    int getHLITVersion(std::string& text);
    int getHLIR3Version(std::string& text);
    int GetBasicCtrlInfo(int kind, CpController* controller, json::Array& rows);
    int GetCtrlInfo(CpController* controller, json::Object& row);
    // The HBA row: never fails, a failed request leaves its fields zero.
    int GetITCtrlInfo(uint32_t family, CpController* controller, json::Object& row);
    int getITPciInfo(uint32_t family, uint32_t ctrlId, uint8_t* record);
    int GetNAPdInfo(json::Object& target);
    int getNAPdsOfController(CpController* controller, json::Array& rows);
    static std::string getSystemLegend();
    // The overview's drive order: a drive whose enclosure or slot cannot be
    // read compares equal.
    static int compareNaPdsByEnclSlot(DriveSortKey& a, DriveSortKey& b);

    // The row texts: "DS" of the three power-saving answers, "Hlth" of a
    // controller status (none for a status that is no health), "BBU" of a
    // battery state (none for a state without a text) and of the battery
    // status record's bits.
    static const char* spinDownText(bool unconfiguredOn, bool hotSpareOff, bool vdsSupported);
    static const char* healthText(int status);
    static const char* batteryStateText(uint32_t state);
    static const char* batteryBitsText(const uint8_t* record);

    // show file=: the image file read whole, its component headers, the rows
    // of a controller image or the HBA readers' document. Returns 0, -1 or
    // the HBA readers' result.
    int ShowFirmwareImage(CmdObject* cmd);
    // The whole file into imageBuf_ (its length also into size), or null:
    // the finer failure goes to the debug log.
    uint8_t* readImageFile(const char* path, uint32_t* size);
    // The document of the image held, into status and response.
    int inspectImage(json::Object& status, json::Object& response);
    void getFlashHeadersInMem(const uint8_t* buffer, uint32_t length);
    // The value of NAME=value in an environment block, read no further than
    // available bytes from the block's start; null when absent.
    static const char* findEnvValue(const char* name, const uint8_t* block, uint64_t available);
    static void trimTrailingSpaces(char* text);

    // HBA images: the kind of file, its versions, NVDATA and option ROMs.
    int CheckSignatureFields(const uint8_t* image, uint32_t length);
    static bool isITSignedBios(const uint8_t* image, uint32_t length);
    bool isITFirmware(const uint8_t* image, uint32_t length, uint32_t headerCount);
    int readITImageContents(const uint8_t* image, uint32_t length, json::Object& status,
                            json::Object& response);
    static int getImageHeaderType(const uint8_t* header, uint32_t length);
    int checkITNVDATASignature(const uint8_t* image, uint32_t length, uint32_t& version, uint16_t (&ids)[4],
                               uint32_t offset);
    static void buildImageStatus(int code, const std::string& text, const json::Object& object,
                                 json::Object& status);
    bool isCompleteFlashImage(const uint8_t* image, uint32_t length, bool& isLayoutPresent,
                              bool stopAtLayout);
    void readFWVersionFromFlash(const uint8_t* image, uint32_t length, uint32_t offset);
    void readNVDATAVersionFromFlash(const uint8_t* image, uint32_t length, uint32_t offset);
    void readBIOSVersionFromFlash(const uint8_t* image, uint32_t length, uint32_t offset, uint32_t size);
    // The PnP ids of the SBR component at position into pnpId_.
    void readSbrPnpId(uint32_t position);
    // The version word of an FCode image's what-string, in its first length
    // bytes.
    static uint32_t fcodeVersion(const uint8_t* rom, uint32_t length);

    struct FlashHdrSlot {
        _FLASH_HDR header{};
        uint32_t position = 0;
    };
    static constexpr uint32_t kFlashHdrSlots = 64;
    struct OpromEntry {
        uint32_t codeType;
        bool present;
        char name[32];
        char version[32];
    };

    FlashHdrSlot flashHdrs_[kFlashHdrSlots];
    uint32_t flashHdrCount_ = 0;

    // What the HBA readers found.
    std::unique_ptr<OpromEntry[]> opromTable;
    char fwVersionText[32] = {};
    char nvdataVersionText[32] = {};
    char pkgVersionText[32] = {};
    char pnpId_[128] = {};
    bool bootBlockVerified = false;
    bool fwVerified = false;
    bool isValidFWChecksum = true;
    bool nvdataPresent = false;
    bool fwPresent = false;
    bool isFlashImage = false;
    bool itBiosPresent = false;
    uint16_t nvdataIds[4] = {};
    uint32_t nvdataVersion = 0;

private:
    // The NVDATA version and ids as the rows show them.
    void keepNvdata(uint32_t version, const uint16_t (&ids)[4]);
    // The firmware and package texts of two version words.
    void keepFirmwareVersions(uint32_t firmware, uint32_t package);

    std::unique_ptr<uint8_t[]> imageBuf_;
    uint32_t imageSize_ = 0;
    CpControllerMgmt* cpCtrlMgmt_ = nullptr;
    ArrayList<CpController*>* ctrlList_ = nullptr;
    PhysicalDevice* naPd_ = nullptr;
    bool raidMark = false;
};
