// A test over the built simulator on the default topology: VD 0 RAID 5 on
// array 0 (drives 0-2), VD 1 RAID 1 on array 1 (drives 3, 4), global spare
// 5, drives 6 and 7 unconfigured. Each test edits controller 0 as it needs,
// then starts the library.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "HostlinkLibrary.h"

class DefaultSimTest : public testing::Test {
public:
    using Edit = std::function<void(nlohmann::json& controller)>;

    // The next run of the program: its start moves the operations on.
    void nextRun()
    {
        ASSERT_EQ(lib.close(), 0u);
        ASSERT_EQ(lib.init(), 0u);
    }
    // Edits the state file between two runs.
    void betweenRuns(const Edit& change)
    {
        ASSERT_EQ(lib.close(), 0u);
        nlohmann::json state = dir.read();
        change(state["controllers"][0]);
        dir.write(state);
        ASSERT_EQ(lib.init(), 0u);
    }
    // Takes the drives out of the state file between two runs, keeping them
    // for later.
    void takeOut(const std::vector<int>& ids)
    {
        betweenRuns([&](nlohmann::json& c) {
            nlohmann::json& drives = c["drives"];
            for (int id : ids)
                for (size_t i = 0; i < drives.size(); ++i)
                    if (drives[i]["deviceId"] == id) {
                        kept.push_back(drives[i]);
                        drives.erase(i);
                        break;
                    }
        });
    }
    // Puts the kept drives back as they were taken out.
    void putBack(const std::vector<int>& ids)
    {
        betweenRuns([&](nlohmann::json& c) {
            for (int id : ids)
                for (size_t i = 0; i < kept.size(); ++i)
                    if (kept[i]["deviceId"] == id) {
                        c["drives"].push_back(kept[i]);
                        kept.erase(i);
                        break;
                    }
        });
    }
    // Drive `id` of controller 0 as the state file holds it (null: none).
    nlohmann::json drive(int id) const
    {
        nlohmann::json c = controller();
        for (const nlohmann::json& d : c["drives"])
            if (d["deviceId"] == id)
                return d;
        return nlohmann::json();
    }

protected:
    void TearDown() override
    {
        if (started) {
            EXPECT_EQ(lib.close(), 0u);
        }
    }
    void start(const Edit& edit = {})
    {
        nlohmann::json state = dir.read();
        if (edit)
            edit(state["controllers"][0]);
        dir.write(state);
        ASSERT_EQ(lib.init(), 0u);
        started = true;
    }
    nlohmann::json controller() const { return dir.read()["controllers"][0]; }

    StateDir dir{SIM_DEFAULT_TOPOLOGY};
    HostlinkLibrary lib;
    bool started = false;
    // The drives taken out of the state file.
    nlohmann::json kept = nlohmann::json::array();
};
