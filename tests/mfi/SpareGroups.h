// Drive groups for the dedicated-spare tests: group g holds arrays of
// references 10 g, 10 g + 1, ... with one virtual drive on its first array,
// and the controller's configuration record lists one spare entry.
#pragma once

#include <cstring>
#include <vector>

#include "MfiRig.h"
#include "model/DiskGroup.h"
#include "model/ModelFakes.h"
#include "records/mfi/ZrConfig.h"

struct SpareGroup {
    int arrays = 1;
    // The group's virtual drive is an EPD volume.
    bool epd = false;
};

inline RmCfg* spareGroups(Controller* c, const std::vector<SpareGroup>& layout)
{
    auto* cfg = new RmCfg;
    auto* groups = new ArrayList<DiskGroup*>(4);
    for (size_t g = 0; g < layout.size(); ++g) {
        auto* group = new DiskGroup(nullptr, c);
        for (int a = 0; a < layout[g].arrays; ++a) {
            Array* array = makeArray(1000, static_cast<uint16_t>(10 * g + a), c);
            if (a == 0) {
                VirtualDisk* vd =
                    makeVd(FakeVdState{.targetId = static_cast<uint16_t>(g), .epd = layout[g].epd}, c);
                array->addVd(vd);
                cfg->addVd(vd);
            }
            cfg->addArray(array);
            group->addArray(array);
        }
        groups->add(group);
    }
    cfg->setDiskGroupList(groups);
    return cfg;
}

// The configuration read answers a record with one virtual drive and the
// spare entry of the drive, dedicated to the arrays.
inline void answerSpareEntry(MfiRig& rig, uint16_t deviceId, const std::vector<uint16_t>& arrays)
{
    std::vector<uint8_t> record(sizeof(ZR_CONFIG_DATA) + sizeof(ZR_LD_CONFIG) + sizeof(ZR_SPARE), 0);
    ZR_CONFIG_DATA head{};
    head.size = static_cast<uint32_t>(record.size());
    head.arraySize = sizeof(ZR_ARRAY);
    head.logDrvCount = 1;
    head.logDrvSize = sizeof(ZR_LD_CONFIG);
    head.sparesCount = 1;
    head.sparesSize = sizeof(ZR_SPARE);
    std::memcpy(record.data(), &head, sizeof head);
    ZR_SPARE spare{};
    spare.deviceId = deviceId;
    spare.spareType = 1;
    spare.arrayCount = static_cast<uint8_t>(arrays.size());
    for (size_t i = 0; i < arrays.size(); ++i)
        spare.arrayRef[i] = arrays[i];
    std::memcpy(record.data() + sizeof head + sizeof(ZR_LD_CONFIG), &spare, sizeof spare);
    rig.onDcmd(ZR_DCMD_CFG_READ, [record](const DcmdCall& call, uint8_t* buffer) {
        std::memcpy(buffer, record.data(), std::min<size_t>(call.length, record.size()));
        return 0u;
    });
}
