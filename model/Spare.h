// The model object of one hot spare: its drive and, for a dedicated spare,
// the arrays it serves; renders the spare's description.
#pragma once

#include <string>

#include "model/ElementData.h"
#include "model/ModelTypes.h"

class Spare : public RaidElement {
public:
    Spare(RaidElementData* data, Controller* controller);
    ~Spare() override;

    static RaidElement* create(RaidElementData* data, Controller* controller);

    int setPd(PhysicalDevice* pd);
    int getPd(PhysicalDevice** out);
    int addArray(Array* a);
    // -1 for a global spare, which has no list.
    int getArrayList(ArrayList<Array*>** out);
    int isEnclAffinity(uint8_t* affinity);
    int isRevertible(uint8_t* revertible);
    int getSpareInfo(json::Object& out);
    std::string getSpareInfoText();

private:
    std::string dedicatedArrayText();

    SpareData* spareData;
    PhysicalDevice* pd = nullptr;
    ArrayList<Array*>* arrays = nullptr;
};
