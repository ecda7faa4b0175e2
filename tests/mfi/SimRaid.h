// A simulated RAID controller read into its RAID model: a topology fixture
// (the default one unless a test names another), edited by the test,
// discovered through the built library and initialised. One per test, as
// the library's session lasts for the process.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "tests/transport/Discovered.h"
#include "tests/transport/SimFixture.h"
#include "transport/SystemVmware.h"

struct LibraryInBuild {
    LibraryInBuild() { SystemVmware::setProgramDirectoryForTests(HOSTLINK_DIR); }
};

struct SimRaid : LibraryInBuild, SimState, Discovered {
    using Edit = std::function<void(nlohmann::json& controller)>;

    // The edit takes the first RAID controller of the fixture.
    explicit SimRaid(const Edit& edit = {}, const std::string& fixture = MFI_DEFAULT_TOPOLOGY)
        : SimState(fixture, [&](nlohmann::json& topology) {
              if (edit)
                  edit(topology["controllers"][0]);
          })
    {
        // Numbered as the command side numbers them.
        for (uint16_t i = 0; controllers && i < controllers->getCount(); ++i)
            controller(i)->getControllerId()->setIndex(static_cast<uint8_t>(i));
        manager =
            controllers && controllers->getCount() > 0 ? RaidManager::getInstance(controller(0)) : nullptr;
        if (manager)
            status = manager->initialize();
    }
    ~SimRaid() override { RaidManager::releaseAll(); }

    Adapter* adapter()
    {
        Adapter* a = nullptr;
        return manager && manager->getAdapter(&a) == 0 ? a : nullptr;
    }
    // The snapshot's virtual drive of the target id, none when it has none.
    VirtualDisk* vd(uint16_t targetId)
    {
        ArrayList<VirtualDisk*>* vds = nullptr;
        if (!manager || manager->getVdList(&vds) != 0 || !vds)
            return nullptr;
        for (uint16_t i = 0; i < vds->getCount(); ++i) {
            auto* id = static_cast<VdId*>(vds->get(i)->getId());
            if (id && id->getTargetId() == targetId)
                return vds->get(i);
        }
        return nullptr;
    }
    // A fault from now on: the simulator reads the changed state file.
    void addFault(const nlohmann::json& fault)
    {
        nlohmann::json state = read();
        state["faults"].push_back(fault);
        std::ofstream(statePath) << state.dump(2);
    }
    // Requests of the trace that carry the text.
    int requests(const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : traceLines())
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    RaidManager* manager = nullptr;
    int status = -100;
};

// The first RAID controller's virtual drive of the target id in a topology.
inline nlohmann::json& vdEntry(nlohmann::json& controller, int targetId)
{
    for (auto& vd : controller["virtualDrives"])
        if (vd["targetId"] == targetId)
            return vd;
    static nlohmann::json none;
    return none;
}
