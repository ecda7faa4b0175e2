// The name of a drive in output: "/cN/eE/sS", or "/cN/sS" for a drive in no
// enclosure (enclosure device id 0xFFFF).
#pragma once

#include <cstdint>
#include <string>

constexpr uint16_t kNoEnclosureDeviceId = 0xFFFF;

std::string drivePath(unsigned controller, uint16_t enclosure, unsigned slot);
