// The out-of-band management interface of a controller: its transport (I2C
// or PCIe) and packet limits, and on an HBA the protocols offered over it.
// A RAID controller keeps them in one firmware record; an HBA in
// Manufacturing Page 19, which a set writes and then resets the controller.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"
#include "json/Json.h"

// Page 19's flags: the interface on, the transport in bits 1:0, SPDM, PLDM.
struct OobPageFlags {
    static constexpr uint32_t kEnabled = 1u << 31;
    static constexpr uint32_t kModeMask = 0x3;
    static constexpr uint32_t kPcie = 1u << 0;
    static constexpr uint32_t kSpdm = 1u << 23;
    static constexpr uint32_t kPldm = 1u << 27;
};

// The flags a set writes: leaving a mode clears both protocols; on PCIe the
// protocols given are applied, on I2C none is.
uint32_t oobFlagsForSet(uint32_t flags, bool pcie, int spdm, int pldm);

class SetShowOobCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~SetShowOobCp() override = default;

    int handleZROOBInfo(CpController* controller, bool isSet, const std::string& mode);
    int handleItOOBInfo(CpController* controller, bool isSet, const std::string& mode);
    int GetTransportMode(CpController* controller, bool current);
    int SetTransportMode(CpController* controller, const std::string& mode);
    void fillOOBInfo(json::Object& object, const std::string& mode, uint16_t payload, uint16_t packet,
                     bool withProtocols);

private:
    bool spdmGiven = false;
    bool pldmGiven = false;
    bool spdmOn = false;
    bool pldmOn = false;
    uint8_t mode = 0;
    uint16_t maxPayloadSize = 0;
    uint16_t maxPacketSize = 0;
};
