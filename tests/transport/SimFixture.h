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

class SimState {
public:
    explicit SimState(const std::string& fixture,
                      const std::function<void(nlohmann::json&)>& edit = {})
    {
        std::string pattern = std::filesystem::temp_directory_path() / "transport-XXXXXX";
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "no temporary directory";
        directory = pattern;
        statePath = directory + "/state.json";
        tracePath = directory + "/trace.txt";
        nlohmann::json topology = nlohmann::json::parse(std::ifstream(fixture));
        if (edit)
            edit(topology);
        std::ofstream(statePath) << topology.dump(2);
        setenv("ARCADM_SIM_STATE", statePath.c_str(), 1);
        setenv("ARCADM_SIM_TRACE", tracePath.c_str(), 1);
    }
    ~SimState() { std::filesystem::remove_all(directory); }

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
