// /cx/ex show [all] on an HBA: one summary row per enclosure, or per
// enclosure its identity, INQUIRY data, SAS addresses and summary row.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"

struct ExtEnclEntry;
struct _ZR_PD_INFO;

class ITShwEncCp : public NXCliRootCp {
public:
    ~ITShwEncCp() override;
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;

    int formEnclosureInformation(uint8_t kind, uint32_t ctrlId, uint32_t index, json::Object& enclosure);
    void addEnclosureRow(uint8_t kind, uint32_t ctrlId, uint32_t index, json::Object& row);
    static std::string getLegend();
    int GetEnclConfigInfo(uint8_t kind, uint16_t deviceId, uint32_t ctrlId);
    static std::string getPhyErrorLegend();

    // The parts of one enclosure's detailed object, from its list entry,
    // its drive information and the controller information; psoc is null
    // when the PSoC version is not shown.
    static json::Object informationPart(const ExtEnclEntry& entry, const _ZR_PD_INFO& device,
                                        const uint8_t* ctrlInfo, const std::string& serial,
                                        const std::string* psoc);
    static json::Object inquiryPart(const _ZR_PD_INFO& device);
    static json::Array sasAddressPart(const _ZR_PD_INFO& device);
    // The text of a 16-byte PSoC version block; false when the block is not
    // one or a digit is not a decimal digit.
    static bool psocVersionText(const uint8_t* block, std::string* text);

private:
    ExtEnclEntry* enclosures = nullptr;
    uint32_t enclosureCount = 0;
};
