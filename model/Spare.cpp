#include "model/Spare.h"

#include "base/Resource.h"
#include "json/Json.h"
#include "model/Array.h"
#include "model/PhysicalDevice.h"

Spare::Spare(RaidElementData* data, Controller* controller)
    : RaidElement(data, controller), spareData(static_cast<SpareData*>(data))
{
}

Spare::~Spare()
{
    // The drive lives on in the drive cache; it must not point at a freed spare.
    if (pd && pd->getSpare() == this)
        pd->setSpare(nullptr);
    delete arrays;
}

RaidElement* Spare::create(RaidElementData* data, Controller* controller)
{
    return data ? new Spare(data, controller) : nullptr;
}

int Spare::setPd(PhysicalDevice* p)
{
    pd = p;
    return 0;
}

int Spare::getPd(PhysicalDevice** out)
{
    if (!pd)
        return -1;
    *out = pd;
    return 0;
}

int Spare::addArray(Array* a)
{
    if (!arrays)
        arrays = new ArrayList<Array*>(4);
    arrays->add(a);
    return 0;
}

int Spare::getArrayList(ArrayList<Array*>** out)
{
    if (!arrays)
        return -1;
    *out = arrays;
    return 0;
}

int Spare::isEnclAffinity(uint8_t* affinity) { return spareData ? spareData->isEnclAffinity(affinity) : -1; }

int Spare::isRevertible(uint8_t* revertible) { return spareData ? spareData->isRevertible(revertible) : -1; }

std::string Spare::dedicatedArrayText()
{
    std::string text;
    for (uint32_t i = 0; arrays && i < arrays->getCount(); ++i) {
        uint16_t ref = 0;
        if (arrays->get(static_cast<uint16_t>(i))->getArrayRef(&ref) != 0)
            continue;
        if (i != 0)
            text += ", ";
        text += std::to_string(ref);
    }
    return text;
}

int Spare::getSpareInfo(json::Object& out)
{
    std::string type = arrays ? "Dedicated " : "Global ";
    type += Resource::getInstance()->getWord(Resource::kObjSpare);
    out["Type"] = json::String(type);
    uint8_t affinity = 0;
    isEnclAffinity(&affinity);
    out["Enclosure Affinity"] = json::String(affinity ? "Yes" : "No");
    uint8_t revertible = 0;
    isRevertible(&revertible);
    out["Revertible"] = json::String(revertible ? "Yes" : "No");
    if (arrays)
        out["Dedicated Array(s)"] = json::String(dedicatedArrayText());
    return 0;
}

std::string Spare::getSpareInfoText()
{
    std::string text = "Hotspare Information: \nType: ";
    text += arrays ? "Dedicated" : "Global";
    uint8_t affinity = 0;
    isEnclAffinity(&affinity);
    if (affinity)
        text += ", with enclosure affinity";
    uint8_t revertible = 0;
    isRevertible(&revertible);
    if (revertible)
        text += ", is revertible";
    text += "\n";
    if (arrays)
        text += "Array #: " + dedicatedArrayText();
    text += "\n";
    return text;
}
