// Shared by the help tests: help requests as the grammar builds them, the
// environment of a program whose whole RAID processor family is bound, and a
// run of the help processor with its standard output captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "cli/NXCliRootCp.h"
#include "grammar/Tokens.h"
#include "help/HelpCp.h"
#include "json/OutputSink.h"

// A help command: one 753 option per typed code, in order.
class HelpRequest {
public:
    explicit HelpRequest(std::initializer_list<unsigned> typed = {})
    {
        for (unsigned code : typed)
            add(cur::TOKEN_HELP_TAG, code);
    }
    HelpRequest& add(int key, unsigned value)
    {
        values.push_back(std::make_unique<KeyValue>(key, std::to_string(value)));
        cmd.getKeyValueList()->pushBack(values.back().get());
        return *this;
    }
    CmdObject* command() { return &cmd; }

private:
    std::vector<std::unique_ptr<KeyValue>> values;
    CmdObject cmd;
};

// The processor ids the RAID processor family registers once every processor is bound.
inline const std::set<uint16_t>& raidFamilyIds()
{
    static const std::set<uint16_t> ids = [] {
        std::set<uint16_t> s;
        for (uint16_t id = 1; id <= 10; ++id)
            s.insert(id);
        s.insert(12);
        for (uint16_t id = 14; id <= 21; ++id)
            s.insert(id);
        for (uint16_t id = 23; id <= 27; ++id)
            s.insert(id);
        s.insert({29, 30});
        for (uint16_t id = 32; id <= 51; ++id)
            s.insert(id);
        s.insert({53, 55, 60, 69, 72, 73, 77, 78, 84, 90, 91, 92, 94, 98, 102, 103, 105, 110, 111, 112, 114});
        return s;
    }();
    return ids;
}

inline HelpEnvironment finishedRaidFamily()
{
    HelpEnvironment env = HelpEnvironment::program();
    env.processorRegistered = [](uint16_t id) { return raidFamilyIds().count(id) > 0; };
    return env;
}

class HelpRunTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        setOutputFormat(kOutputText);
        NXCliRootCp::rootOutputDone = false;
    }

    // Runs the processor on the request; returns standard output.
    std::string run(HelpCp& cp, HelpRequest& request, int* result = nullptr)
    {
        testing::internal::CaptureStdout();
        int r = cp.process(nullptr, request.command());
        OutputSink::instance().flushOutputBuffer();
        std::string out = testing::internal::GetCapturedStdout();
        if (result)
            *result = r;
        return out;
    }
};

// Compares output with the golden file under golden/; UPDATE_GOLDEN=1 rewrites the file instead.
inline void expectGolden(const std::string& name, const std::string& out)
{
    std::string path = std::string(HELP_GOLDEN_DIR) + "/" + name;
    if (const char* update = std::getenv("UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << out;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(out, expected.str()) << name << " differs; UPDATE_GOLDEN=1 rewrites it";
}
