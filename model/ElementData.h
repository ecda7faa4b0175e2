// The small data interfaces of arrays, spans and spares, the drive group's
// data object and its id.
#pragma once

#include <cstdint>

#include "model/RaidElement.h"

class ArrayData : public RaidElementData {
public:
    ArrayData(Controller* controller, RaidElementId* id) : RaidElementData(controller, id) {}
    ~ArrayData() override = default;
    // Blocks per drive.
    virtual int getSize(uint64_t* size) = 0;
    virtual int getArrayRef(uint16_t* ref) = 0;
    virtual int getMaxLdPerArray(uint8_t* count) = 0;
    // 1 while the array has no firmware record yet; always returns 0.
    virtual int isNewArray(uint8_t* isNew) = 0;
    // Writes the size into the record and sends it.
    virtual int setSize(uint64_t* size) = 0;
};

class SpanData : public RaidElementData {
public:
    SpanData(Controller* controller, RaidElementId* id) : RaidElementData(controller, id) {}
    ~SpanData() override = default;
    virtual int getStartBlock(uint64_t* block) = 0;
    virtual int getNumBlocks(uint64_t* blocks) = 0;
};

class SpareData : public RaidElementData {
public:
    SpareData(Controller* controller, RaidElementId* id) : RaidElementData(controller, id) {}
    ~SpareData() override = default;
    virtual int isEnclAffinity(uint8_t* affinity) = 0;
    virtual int isRevertible(uint8_t* revertible) = 0;
};

// A drive group's number, its position in the configuration's group list.
class DiskGroupId : public RaidElementId {
public:
    explicit DiskGroupId(uint8_t number) : number(number) {}
    ~DiskGroupId() override = default;
    uint8_t getNumber() const { return number; }

private:
    uint8_t number;
};

class DgData : public RaidElementData {
public:
    DgData(Controller* controller, DiskGroupId* id) : RaidElementData(controller, id) {}
    ~DgData() override = default;
};
