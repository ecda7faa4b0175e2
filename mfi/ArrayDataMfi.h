// The data of one array: reads its record in a configuration record, in
// whichever form it holds (standard or extended), and sends a new size.
// The record is borrowed from the configuration record.
#pragma once

#include "mfi/ArrayIdMfi.h"
#include "model/ElementData.h"

struct ZR_ARRAY;
struct ZR_ARRAY_EXT;

class ArrayDataMfi : public ArrayData {
public:
    ArrayDataMfi(Controller* controller, ArrayIdMfi* id) : ArrayData(controller, id), arrayId(id) {}
    ~ArrayDataMfi() override = default;

    void setArrayRecord(ZR_ARRAY* record) { standard = record; }
    void setArrayRecordExt(ZR_ARRAY_EXT* record) { extended = record; }

    int getSize(uint64_t* size) override;
    int getArrayRef(uint16_t* ref) override;
    int getMaxLdPerArray(uint8_t* count) override;
    int isNewArray(uint8_t* isNew) override;
    int setSize(uint64_t* size) override;

    ArrayIdMfi* getArrayId() const { return arrayId; }

private:
    ZR_ARRAY* standard = nullptr;
    ZR_ARRAY_EXT* extended = nullptr;
    ArrayIdMfi* arrayId;
};
