// The PSoC microcontroller on an HBA board, reached over the controller's
// two-wire bus with Tool Box requests: the channel operations of (1,49),
// the part number of (1,50), and the version reads of the controller
// information.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "records/hostlink/LibCommand.h"

uint32_t psocReserveChannel(LibCommand* plcp);
uint32_t psocReleaseChannel(LibCommand* plcp);
uint32_t psocIstwiRead(LibCommand* plcp);
uint32_t psocIstwiWrite(LibCommand* plcp);
uint32_t PsocOperation(LibCommand* plcp);
uint32_t PsocGetPartNumber(LibCommand* plcp);
uint32_t psocReadVersion(uint32_t ctrlId, uint8_t* version);
uint32_t psocGetPartNo(uint32_t ctrlId, uint8_t* version);
// Digits one a byte as their decimal text.
std::string psocDigits(const uint8_t* digits, size_t count);

// Whether the device id reads its version at the version selector.
bool HlPsocByVersionSelector(uint32_t pciDeviceId);
// The major number of a "%d.%d.%d.%d" version text, or -1.
int HlFirmwareMajor(const char* text);
