// The certificate-slot requests of an IT controller's security protocol:
// each emulated DCMD becomes one Tool Box request of the security tool.
#pragma once

#include <cstdint>

#include "records/hostlink/LibCommand.h"

uint32_t ExportCSR(LibCommand* plcp);
uint32_t ImportCertificateChain(LibCommand* plcp);
uint32_t SlotManagement(LibCommand* plcp);

constexpr uint32_t HL_SPDM_TIMEOUT_SECONDS = 180;
