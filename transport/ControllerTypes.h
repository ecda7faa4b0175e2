// Type codes of the controller classes.
#pragma once

#include <cstdint>

constexpr uint16_t CTRL_TYPE_CONTROLLER = 0;
constexpr uint16_t CTRL_TYPE_OEM = 1;
constexpr uint16_t CTRL_TYPE_PROTOCOL = 2;
constexpr uint16_t CTRL_TYPE_KYR = 4;
constexpr uint16_t CTRL_TYPE_SAS = 5;
constexpr uint16_t CTRL_TYPE_ZR_HWR = 7;
constexpr uint16_t CTRL_TYPE_RAID_BASE = 10;
constexpr uint16_t CTRL_TYPE_HWR = 11;
constexpr uint16_t CTRL_TYPE_HL_IT = 15;
// The second HBA kind, of the IR3 library family: the HBA processors serve it
// as well, though no controller of this system reports it.
constexpr uint16_t CTRL_TYPE_HL_IR3 = 16;
