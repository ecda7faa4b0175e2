/*
 * Turns the "type" and "image" keys into enums and back through the shared name tables, whose
 * codes must equal the enumerators' values because the casts are unchecked.
 */
#include "sim/hostlink/TopologyNames.h"

namespace sim {

SpareType spareType(const nlohmann::json& spare)
{
    return static_cast<SpareType>(namedCode(spare, "type", kSpareTypeNames, 0));
}

const char* nameOf(SpareType type) { return nameOfCode(kSpareTypeNames, static_cast<int64_t>(type)); }

SectorImage sectorImage(const nlohmann::json& vd)
{
    return static_cast<SectorImage>(namedCode(vd, "image", kSectorImageNames, 0));
}

const char* nameOf(SectorImage image) { return nameOfCode(kSectorImageNames, static_cast<int64_t>(image)); }

}  // namespace sim
