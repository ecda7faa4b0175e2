#include "transport/ExpLd.h"

ExpLd* HlExpLd::getInstance(uint8_t)
{
    static HlExpLd instance;
    return &instance;
}
