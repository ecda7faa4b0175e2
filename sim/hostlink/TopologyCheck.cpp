#include "sim/hostlink/TopologyCheck.h"

#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrPdInfo.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/CtrlInfoBuilder.h"
#include "sim/hostlink/DriveRecord.h"
#include "sim/hostlink/PropertyRecords.h"
#include "sim/hostlink/ReferenceCheck.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/StateCheck.h"
#include "sim/shared/Topology.h"

namespace sim {

namespace {

// Builds the records the show commands read first, through the reads that
// refuse a bad value.
void buildRecords(const nlohmann::json& controller)
{
    ZR_CTRL_INFO info{};
    buildCtrlInfo(controller, &info);
    ZR_CTLR_PROP_EXT properties{};
    buildProperties(controller, &properties);
    ZR_BIOS_DATA bios{};
    buildBiosData(controller, &bios);
    for (const nlohmann::json& drive : listAt(controller, "drives")) {
        _ZR_PD_INFO pd{};
        buildPdInfo(controller, numberAt<uint16_t>(drive, "deviceId"), &pd);
    }
    for (const nlohmann::json& vd : listAt(controller, "virtualDrives")) {
        ZR_LD_PROPERTIES ld{};
        fillLdProperties(vd, &ld);
        ZR_LD_PARAMETERS parameters{};
        fillLdParameters(controller, vd, &parameters);
    }
    buildConfigRecord(controller);
}

}  // namespace

bool checkRaidTopology(const nlohmann::json& state, std::string* error)
{
    auto controllers = state.find("controllers");
    if (controllers == state.end() || !controllers->is_array())
        return true;
    try {
        for (size_t i = 0; i < controllers->size(); ++i) {
            const nlohmann::json& controller = (*controllers)[i];
            if (!controller.is_object() || textAt(controller, "kind") != kKindMfi)
                continue;
            checkReferences(controller, "/controllers/" + std::to_string(i));
            buildRecords(controller);
        }
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
    return true;
}

// The whole state's check runs this once the schema took the state.
const KindCheckAdded kRaidCheck(checkRaidTopology);

}  // namespace sim
