/*
 * Looks the status up by a linear search of a small table and formats the number itself when no
 * row matches.
 */
#include "base/ScsiStatusNames.h"

#include <cstdio>

namespace {

struct ScsiStatusText {
    uint8_t status;
    const char* text;
};

constexpr ScsiStatusText kScsiStatusTexts[] = {
    {0x00, "Success"},
    {0x02, "Check condition"},
    {0x04, "Condition met"},
    {0x08, "Busy"},
    {0x10, "Intermediate"},
    {0x14, "Intermediate condition met"},
    {0x18, "Reservation conflict"},
    {0x22, "Command terminated"},
    {0x28, "Task set full"},
    {0x30, "ACA active"},
};

}  // namespace

std::string scsiStatusName(uint8_t status)
{
    for (const ScsiStatusText& s : kScsiStatusTexts)
        if (s.status == status)
            return s.text;
    // The longest result, such as "0xFF (Not Defined)", takes 18 characters and the NUL, so it
    // fits.
    char text[32];
    std::snprintf(text, sizeof text, "0x%X (Not Defined)", status);
    return text;
}
