// The texts of a PCIe lane row that the RAID and the HBA lane tables share:
// the speeds of a speed mask, a speed with its unit, the attached device's
// type and the clock mode.
#pragma once

#include <cstdint>
#include <string>

// The speeds of a mask's low four bits in "2.5,5,8,16" order; empty for none.
std::string laneSpeedList(uint8_t mask);
// "NA" for no speed, else the speeds followed by "GT/s".
std::string laneSpeedWithUnit(const std::string& speeds);
// The device type of bits 2-5 of a lane entry's clock-and-type byte.
const char* laneDeviceType(unsigned type);
// The clock mode of bits 0-1 of that byte.
const char* laneClockMode(unsigned mode);
