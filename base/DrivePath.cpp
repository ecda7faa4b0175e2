/*
 * Builds the name with snprintf in a stack buffer; controller 0, enclosure 252, slot 3 give
 * "/c0/e252/s3".
 */
#include "base/DrivePath.h"

#include <cstdio>

std::string drivePath(unsigned controller, uint16_t enclosure, unsigned slot)
{
    char text[128];
    if (enclosure == kNoEnclosureDeviceId)
        std::snprintf(text, sizeof text, "/c%u/s%u", controller, slot);
    else
        std::snprintf(text, sizeof text, "/c%u/e%u/s%u", controller, enclosure, slot);
    return text;
}
