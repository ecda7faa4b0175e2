// A private copy of a topology fixture as the simulator's state file, with a
// trace file beside it; the environment points the simulator at both.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hba/library/HlInit.h"
#include "transport/ControllerRegistration.h"

// A fixture file as the simulator state it stands for: a whole state, or
// an edit of another fixture beside it ({"extends", "remove", "set"}, as the
// end-to-end runner reads them).
inline nlohmann::json resolveFixture(const std::string& path)
{
    nlohmann::json document = nlohmann::json::parse(std::ifstream(path));
    if (!document.is_object() || !document.contains("extends"))
        return document;
    std::string base = document["extends"].get<std::string>();
    // "default" is the simulator's bundled topology, as the runner reads it.
    std::filesystem::path from = base == "default" ? std::filesystem::path(SIM_DEFAULT_TOPOLOGY)
                                                   : std::filesystem::path(path).parent_path() / base;
    nlohmann::json state = resolveFixture(from.string());
    for (const auto& pointer : document.contains("remove") ? document["remove"] : nlohmann::json::array()) {
        nlohmann::json::json_pointer at(pointer.get<std::string>());
        nlohmann::json& parent = state[at.parent_pointer()];
        if (parent.is_array())
            parent.erase(std::stoul(at.back()));
        else
            parent.erase(at.back());
    }
    if (document.contains("set"))
        for (auto it = document["set"].begin(); it != document["set"].end(); ++it)
            state[nlohmann::json::json_pointer(it.key())] = it.value();
    return state;
}

class SimState {
public:
    explicit SimState(const std::string& fixture, const std::function<void(nlohmann::json&)>& edit = {})
    {
        std::string pattern = std::filesystem::temp_directory_path() / "transport-XXXXXX";
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "no temporary directory";
        directory = pattern;
        statePath = directory + "/state.json";
        tracePath = directory + "/trace.txt";
        nlohmann::json topology = resolveFixture(fixture);
        if (edit)
            edit(topology);
        std::ofstream(statePath) << topology.dump(2);
        setenv("ARCADM_SIM_STATE", statePath.c_str(), 1);
        setenv("ARCADM_SIM_TRACE", tracePath.c_str(), 1);
    }
    // The libraries end while the state they serve is still there. A library
    // thread may still write its trace here: never throw from the destructor
    // over it.
    ~SimState()
    {
        restartDiscoveryForTests();
        HlRestartForTests();
        std::error_code ec;
        std::filesystem::remove_all(directory, ec);
    }

    nlohmann::json read() const { return nlohmann::json::parse(std::ifstream(statePath)); }

    std::vector<std::string> traceLines() const
    {
        std::vector<std::string> lines;
        std::ifstream in(tracePath);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::string directory;
    std::string statePath;
    std::string tracePath;
};

inline nlohmann::json fault(const char* request, const char* status)
{
    return {{"request", request}, {"status", status}};
}
