/*
 * Turns raw PCIe lane fields into display texts.
 */
#include "commands/common/LaneTexts.h"

// Mask 0x05 has bits 0 and 2 set and gives "2.5,8"; the high four bits are ignored.
std::string laneSpeedList(uint8_t mask)
{
    static const char* const kSpeeds[] = {"2.5", "5", "8", "16"};
    std::string text;
    for (unsigned bit = 0; bit < 4; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        if (!text.empty())
            text += ",";
        text += kSpeeds[bit];
    }
    return text;
}

// The unit is written once, after the whole list: "2.5,8" becomes "2.5,8GT/s".
std::string laneSpeedWithUnit(const std::string& speeds) { return speeds.empty() ? "NA" : speeds + "GT/s"; }

const char* laneDeviceType(unsigned type)
{
    switch (type) {
    case 1:
        return "Switch";
    case 3:
        return "NVMe End Device";
    case 4:
        return "SCSI Device";
    default:
        return "-";
    }
}

const char* laneClockMode(unsigned mode)
{
    // Masking keeps the index inside the four texts: mode 6 reads as 2, "SRIS".
    static const char* const kModes[] = {"Unknown", "Common Clocking", "SRIS", "SRNS"};
    return kModes[mode & 0x03];
}
