// One request in the configuration-page format: a 31-byte header naming the
// page and the action, then the page bytes, sent both ways in one buffer.
#pragma once

#include <cstdint>
#include <vector>

class Controller;

struct ConfigPageRequest {
    uint8_t action = 0;
    uint8_t flags = 0;
    uint16_t extPageLength = 0;
    uint8_t extPageType = 0;
    uint8_t pageLength = 0;
    uint8_t pageNumber = 0;
    uint8_t pageType = 0;
    uint32_t pageAddress = 0;
    uint8_t phyGroup = 0;

    // The record with room for pageBytes after the header, page bytes zero.
    std::vector<uint8_t> record(uint32_t pageBytes) const;
};

// Sends the record with the opcode; -1 without an MFI data provider or a
// controller, else the request's status.
int sendConfigPage(Controller* controller, uint32_t opcode, std::vector<uint8_t>& record);
