// Flashes the gas gauge of a controller's cache-backup module from an image
// of one "BQMI" component, checked whole (its CRC included) before anything
// is changed or sent, and then writes the module's VPD.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"
#include "commands/common/ImageHandler.h"

class CtGGFlashCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~CtGGFlashCp() override = default;

    // Splits an 8-character module version into its design part (up to the
    // first ".", "-" or "_") and the two characters after the separator.
    static void extractModuleVersion(const char* version, char* design, char* revision);
    int getGGDesign(CpController* controller);
    int updateGGvpd(const uint8_t* vpd, uint32_t length, CpController* controller);
    static void addFlashDetailsRow(const std::string& image, const std::string& status, int code,
                                   json::Object& row, const std::string& imageVersion,
                                   const std::string& moduleVersion);

    ImageHandler imageHandler;
    char ctrlModuleVersion[10] = {};
    char ctrlDesign[10] = {};
    char ctrlRevision[10] = {};
    char imageModuleVersion[10] = {};
    char imageDesign[10] = {};
    char imageRevision[10] = {};
};

// The CRC-32 register after the bytes, from a start value; from 0.
uint32_t crc32(const uint8_t* bytes, size_t count);
// Computes a gas-gauge component's CRC and stores it at offset 56.
uint32_t updateComponentCrc(uint8_t* component);

// The module designs of the large-memory rule: a controller whose module is
// one of the first two takes only images of one of the other two.
constexpr const char* kLargeMemoryCtrlDesigns[] = {"40561", "0561"};
constexpr const char* kLargeMemoryImageDesigns[] = {"40572", "0572"};
constexpr uint32_t kLargeMemoryMB = 1024;
