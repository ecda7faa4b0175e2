// Which kinds of drive may share a virtual drive, built from a controller's
// three mix capabilities. Kinds: 0 SAS HDD, 1 other HDD, 2 SAS SSD, 3 other
// SSD. Each RAID manager keeps its own, rebuilt by every initialize.
#pragma once

#include <cstdint>

class PhysicalDevice;

class DriveMixMatrix {
public:
    DriveMixMatrix() { reset(); }
    virtual ~DriveMixMatrix() = default;

    void reset();
    // Does nothing once built; reset first to build again.
    int init(uint8_t hddSsd, uint8_t ssdSasSata, uint8_t hddSasSata);
    bool isBuilt() const { return built; }

    // 0 when either kind is above 3 or the matrix is not built.
    uint8_t isMixAllowed(uint8_t a, uint8_t b) const;
    uint8_t isHddSsdMixAllowed() const { return hddSsd; }
    uint8_t isSsdSasSataMixAllowed() const { return ssdSasSata; }
    uint8_t isHddSasSataMixAllowed() const { return hddSasSata; }

    // A drive whose queries fail counts as kind 3.
    static uint8_t kindOf(PhysicalDevice* pd);

private:
    uint8_t hddSsd;
    uint8_t ssdSasSata;
    uint8_t hddSasSata;
    uint8_t table[4][4];
    bool built;
};
