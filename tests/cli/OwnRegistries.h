// Processor registries of a test's own: empty while the guard lives, whatever
// other tests or the catalogue registered before, and as they were again when
// it goes, so that what the test registers stays out of the tests after it.
#pragma once

#include "cli/CpRegistry.h"

class OwnRegistries {
public:
    OwnRegistries() : tokens(*CpTokenRegistry::getInstance()), subTokens(*CpSubTokenRegistry::getInstance())
    {
        *CpTokenRegistry::getInstance() = CpTokenRegistry();
        *CpSubTokenRegistry::getInstance() = CpSubTokenRegistry();
    }
    ~OwnRegistries()
    {
        *CpTokenRegistry::getInstance() = tokens;
        *CpSubTokenRegistry::getInstance() = subTokens;
    }
    OwnRegistries(const OwnRegistries&) = delete;
    OwnRegistries& operator=(const OwnRegistries&) = delete;

private:
    CpTokenRegistry tokens;
    CpSubTokenRegistry subTokens;
};
