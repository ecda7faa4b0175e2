// The model object of one drive group: the arrays that carry the spans of the
// same virtual drives. Answers size and free-space questions for the group
// and renders it as the topology table.
#pragma once

#include <cstdint>
#include <string>

#include "model/ElementData.h"
#include "model/ModelTypes.h"

class RaidManager;

// The short text of a drive power-saving policy code: 1 "auto", 2 "max",
// 6 "maxnchc", 254 "none", any other "dflt".
const char* ds3Text(uint8_t policy);

class DiskGroup : public RaidElement {
public:
    DiskGroup(RaidElementData* data, Controller* controller) : RaidElement(data, controller) {}
    ~DiskGroup() override;

    // Makes a group also without a data object.
    static RaidElement* create(RaidElementData* data, Controller* controller);

    int addArray(Array* a);
    int getArrayList(ArrayList<Array*>** out);
    uint16_t getArrayCount();
    uint8_t isArrayNew(uint32_t index);

    // Block counts per drive or per group; 0 where a size cannot be read.
    uint64_t getSmallestArraySize();
    uint64_t getArrayUsableSize(uint32_t index);
    uint64_t getUsableSize();
    uint64_t getArrayFreeSpace(uint32_t index);
    uint64_t getTotalFreeSpace();

    // Whether the first virtual drive of its first array is an EPD volume;
    // a group whose first array holds no virtual drive is none.
    bool isEpdGroup();
    // Whether the group has a drive-group number: its array list can be
    // read and its first array's first virtual drive exists and is no EPD
    // volume. A group of EPD volumes, or one whose first array holds no
    // virtual drive, has none.
    bool isNumbered();
    // The numbered drive groups in the controller's order. A group's number
    // is its position in this list, in every view that shows one and in
    // every command that names one (/cx/dx, dg=, DGs=, a dedicated spare's
    // groups). Returns the status of the controller's drive-group list.
    static int getShownList(RaidManager* manager, ArrayList<DiskGroup*>* shown);

    int doesContainFrnCfg(uint8_t* foreign);
    int areAllVdsOptimal(uint8_t* optimal);
    std::string getSpanCountText();

    // Appends the group's rows: the group, its arrays, their drives and the
    // dedicated spares of its first array.
    void getTopology(json::Array& rows, uint8_t number, uint8_t cacheOnly, int unused, uint8_t foreign);
    static std::string getTopologyLegend();

private:
    Array* arrayAt(uint32_t index);

    ArrayList<Array*>* arrays = nullptr;
};
