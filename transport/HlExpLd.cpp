#include "transport/ExpLd.h"

namespace {

ExpLd*& replacement()
{
    static ExpLd* check = nullptr;
    return check;
}

}  // namespace

ExpLd* HlExpLd::getInstance(uint8_t)
{
    static HlExpLd instance;
    return replacement() ? replacement() : &instance;
}

void HlExpLd::replaceForTests(ExpLd* check) { replacement() = check; }
