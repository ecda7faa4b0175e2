// The section that describes a controller's security protocol, built from
// extended manufacturing pages 49 to 52: the protocol with its SPDM versions,
// the slot counts, and the measurement and certificate algorithms. RAID
// controllers and HBAs read the pages their own way and share this layout.
#pragma once

#include <cstdint>
#include <string>

#include "json/Json.h"

// The pages as read, in their full lengths (16, 176, 32 and 20 bytes); page52
// is null when it could not be read. Counts that claim more records than a
// page holds are cut to the page.
void buildPlatformSecuritySection(const uint8_t* page49, const uint8_t* page50, const uint8_t* page51,
                                  const uint8_t* page52, json::Object& section);

// "SPDM" with its versions ("SPDM-1.02.00"), "CERBERUS" or empty, from the
// protocol flags of page 49 and, when it could be read, page 52.
std::string securityProtocolText(const uint8_t* page49, const uint8_t* page52);
