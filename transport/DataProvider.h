// A transport that carries request parameter objects of certain kinds to a
// controller library.
#pragma once

#include <cstdint>

class DpParams;

class DataProvider {
public:
    virtual int32_t execute(DpParams* params) = 0;
    virtual bool accepts(uint8_t kind) = 0;
    virtual ~DataProvider() = default;
};
