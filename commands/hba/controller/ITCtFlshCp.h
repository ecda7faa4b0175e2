// /cx download file=PATH on an HBA: the image's kind by its signature words,
// its checksum, its version against the running one and the noreset rules,
// then one flash request with the whole file; psoc programs the board's
// PSoC instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/NXCliRootCp.h"
#include "commands/common/ImageHandler.h"

class ITCtFlshCp : public NXCliRootCp {
public:
    enum class FileKind { None, Brisa, Package, FullSignature, MaskedSignature };

    // The versions a check compares: firmware major, NVDATA and package as
    // major << 8 | minor.
    struct Versions {
        uint32_t firmwareMajor = 0;
        uint32_t nvdata = 0;
        uint32_t package = 0;
    };

    // What the version checks found and what noreset then does.
    struct Checks {
        bool valid = true;
        bool firmware = true;
        bool package = false;
        bool downgrade = false;
        bool packageDowngrade = false;
        bool sameMajor = false;
        uint32_t imageNvdata = 0;
    };

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;

    static int getFileLength(const char* path, long* length);
    static std::string retrieveHLErrorStringForFWDownload(int status);

    // The kind of file; a header word outside the file makes it none.
    static FileKind fileKind(const std::vector<uint8_t>& image);
    static bool checksumValid(FileKind kind, const std::vector<uint8_t>& image);
    // The image's versions; false when a header word lies outside the file.
    static bool imageVersions(FileKind kind, const std::vector<uint8_t>& image, Versions* out);
    // The running versions from a controller information record.
    static Versions runningVersions(const uint8_t* ctrlInfo);
    // The refusal text of noreset, empty when it is honoured.
    static std::string noresetRefusal(const Checks& checks, uint8_t controllerKind, const Versions& running);
    // The image type of the options: bios over efibios over fcode over
    // firmware, cpld over all.
    static uint8_t imageType(bool bios, bool efibios, bool fcode, bool cpld);
    // The result text of a flash status and the status reported; *ok for the
    // statuses that are a success.
    static std::string resultText(NXCliRootCp* root, int status, bool* ok);
    // The PBLP component whose BASE_PART_NUMBER is the part number, by index
    // of the handler's slots, or -1; *carries when any PBLP has one.
    static int psocComponent(ImageHandler& handler, uint16_t partNumber, bool* carries);

private:
    int psocPath(uint8_t kind, uint32_t ctrlId, const std::vector<uint8_t>& file, const uint8_t* ctrlInfo,
                 bool valid);

    ImageHandler imageHandler;
};
