// Flashes a controller firmware image file to a RAID controller: reads the
// file whole, checks every component of it, the check word, the versions of
// the application, package, module and CPLD components and the PSoC part,
// then opens a flash transfer, downloads the image in chunks with progress
// lines, has the controller flash it and reports the result.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cli/NXCliRootCp.h"
#include "commands/common/ImageHandler.h"
#include "records/mfi/ZrCtrlInfo.h"

class Adapter;

// Component kinds of the file look-ups: the tag a header must carry.
enum FlashKind : uint32_t {
    kFlashKindAny = 0,
    kFlashKindApp = 1,
    kFlashKindBios = 2,
    kFlashKindBootTable = 3,
    kFlashKindCtlr = 4,
    kFlashKindPcli = 5,
    kFlashKindModule = 6,
    kFlashKindCpld = 11,
};

// What the flash sequence sends and how it reports.
struct FlashPlan {
    const uint8_t* image = nullptr;  // the bytes to send, size of them
    uint32_t size = 0;
    bool resetNow = false;
    bool force = false;
    bool noVersionCheck = false;
    bool localeGiven = false;
    uint8_t locale = 0;
    bool bootBlock = false;
    bool packageRows = false;
    bool versionRows = false;
    std::string current;
    std::string next;
};

class CtFlshCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    CtFlshCp();
    int process(CpController* controller, CmdObject* cmd) override;
    ~CtFlshCp() override = default;

    // File readers, over the image as read from its file.
    static uint32_t getFileSize(const char* path);
    // A copy of the first header of the kind found from start within span
    // bytes, four probes per 64 KiB block; at is its offset in the image.
    static std::unique_ptr<_FLASH_HDR> findFlashHdr(std::span<const uint8_t> image, uint32_t start,
                                                    uint32_t span, uint32_t kind, uint32_t* at = nullptr);
    // 0, or 1 when the image is refused.
    int findFlashHdrList(std::span<const uint8_t> image, uint32_t size);
    // The environment block's texts of the first header of the kind, and
    // their length; null when there is none or it leaves the image.
    static std::unique_ptr<uint8_t[]> readFlashImgEnvData(std::span<const uint8_t> image, uint32_t size,
                                                          uint32_t kind, uint32_t* length);
    static int16_t CompareVersion(const char* a, const char* b);

    // Reads the file, of size bytes, whole into the image handler; -1
    // (reported) when it cannot be opened, ends short or changed size, 17
    // (reported) when it is larger than bound.
    int loadImage(const std::string& path, uint32_t size, uint64_t bound);
    // 0 when every listed component lies whole in the image with its
    // version text and environment block; else 1.
    int checkComponents(uint32_t size) const;

    int SendFlashCmd(uint32_t opcode, uint32_t mbox0, void* data, CpController* controller, uint32_t length);
    // Open, download, flash, close on failure and the result report.
    int runFlashSequence(CpController* controller, const FlashPlan& plan);

    // Every wait of the sequence; the tests count them.
    std::function<void(unsigned seconds)> wait;

    // The header list, in file order, with each header's block position.
    std::vector<std::unique_ptr<_FLASH_HDR>> flashHdrList;
    std::vector<uint32_t> flashHdrBlock;
    std::vector<uint32_t> flashHdrProbe;
    ImageHandler imageHandler;
    uint8_t fwType = 0;

private:
    int versionChecks(CpController* controller, Adapter* adapter, const ZR_CTRL_INFO& info, uint32_t oem,
                      bool force, bool backupLocale, FlashPlan& plan, bool* older);
    int selectPsoc(const ZR_CTRL_INFO& info, bool resetNow, bool noVersionCheck, FlashPlan& plan);
    int reportOpenFailure(int rc);
    void addVersionRows(const FlashPlan& plan);
};
