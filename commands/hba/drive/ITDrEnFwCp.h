// Loads microcode into the drives and enclosures behind an HBA: the options
// checked in order, then per target the preparation request and the
// transfer (WRITE BUFFER in modes 5, 7, 0Eh and 0Fh; ATA DOWNLOAD MICROCODE
// on SATA drives) through the library's SCSI pass-through, one status row
// per target.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "cli/NXCliRootCp.h"
#include "records/hostlink/HlPdFwDownload.h"
#include "records/hostlink/LibCommand.h"

class ITDrEnFwCp : public NXCliRootCp {
public:
    ITDrEnFwCp();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();
    int process(CpController* controller, CmdObject* cmd) override;

    static constexpr uint8_t kModeE = 14;
    static constexpr uint8_t kModeF = 15;

    void setCtrlType(int type) { ctrlType = type; }
    int getCtrlType() const { return ctrlType; }
    void setChunkSize(uint32_t bytes) { chunkSize = bytes; }
    void setBufferId(uint8_t id) { bufferId = id; }
    void setForceActivate(bool on) { forceActivate = on; }

    // The transfers, each over the image read whole before its first
    // request. 0, a library code, the SCSI status byte of the failing step,
    // or -1 (-2 and -3 from the preparation: no image, an empty one).
    int PrepareForPDFirmwareDownload(int type, uint32_t ctrlId, uint16_t deviceId, uint8_t mode,
                                     PdFwDownloadInfo* info, const std::string& path);
    int DoPDFirmwareDownload(uint16_t deviceId, uint32_t ctrlId, uint8_t intf, uint8_t mode,
                             const std::string& path, PdFwDownloadInfo info);
    int DoPDFirmwareDownloadMode5(uint16_t deviceId, uint32_t ctrlId, uint8_t intf,
                                  const std::vector<uint8_t>& image, uint32_t imageSize);
    int DoPDFirmwareDownloadMode7(uint16_t deviceId, uint32_t ctrlId, uint8_t intf,
                                  const std::vector<uint8_t>& image, uint32_t offset, PdFwDownloadInfo info,
                                  uint32_t length);
    int ModeEPdFwdownLoad(uint16_t deviceId, uint32_t ctrlId, uint8_t intf, const std::string& path,
                          PdFwDownloadInfo info);
    int ModeFPdFwdownLoad(uint16_t deviceId, uint32_t ctrlId, uint8_t intf);
    // The library's code when it is not 0, else the record's SCSI status.
    int IssueSCSIPassthroughCmd(LibCommand* command);

    static std::string scsiStatusName(uint8_t status);
    // Whether an image of the size goes out in the mode within the 24-bit
    // offset and length of WRITE BUFFER, or the 16-bit block count and
    // offset of the ATA command.
    static bool fitsTransferFields(uint64_t imageSize, uint32_t chunk, uint8_t mode, bool sata);

    // Reads the command's image once, for every target.
    void loadImage(const std::string& path);

private:
    // The image at path: the one loadImage read, else read now into
    // scratch; the status of FileIO::readInputFile.
    int readImage(const std::string& path, std::vector<uint8_t>& scratch,
                  const std::vector<uint8_t>** bytes) const;
    int checkOptions(KeyValueListHandle& options);
    int drivePath(CpController* controller, CmdObject* cmd, uint32_t ctrlId);
    int enclosurePath(KeyValueListHandle& options, uint32_t ctrlId);
    void failRow(const std::string& name, const std::string& text, int code);
    static std::string prepareText(int result);

    int ctrlType = 0;
    uint8_t bufferId = 0;
    bool forceActivate = false;
    uint32_t chunkSize = 32768;
    uint8_t lun = 0;

    uint8_t overall = 0;
    uint8_t mode = 7;
    bool modeGiven = false;
    bool activateNow = false;
    std::string path;
    PdFwDownloadInfo info{};
    bool imageLoaded = false;
    std::string loadedPath;
    int loadedStatus = kInputNoFile;
    std::vector<uint8_t> loadedImage;
};
