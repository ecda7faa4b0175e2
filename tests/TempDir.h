// A fixture that runs each test in a fresh temporary working directory, so
// logs and output files never land in the build tree.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char here[PATH_MAX];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        oldDir = here;
        std::string tmpl = (std::filesystem::temp_directory_path() / "arcadm-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }

    void TearDown() override
    {
        if (!oldDir.empty())
            (void)!chdir(oldDir.c_str());
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static void writeFile(const std::string& path, const std::string& text)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // Settings that keep the HBA library's debug log in the test's directory
    // (with none it goes under /var/log) and its enclosure monitor off, for a
    // test whose command starts that library.
    static void keepHbaLogHere() { writeFile("hostlinkconfit.ini", "DEBUGDIR=.\nENCLOSUREPOLLING=0\n"); }

    // The logs and the HBA library's settings, which a count of the files a
    // command left leaves out.
    static bool isLogOrSetting(const std::string& name)
    {
        return name.rfind("arcadm.log", 0) == 0 || name.rfind("hostlink", 0) == 0;
    }

    static std::string readStream(FILE* f)
    {
        std::fflush(f);
        std::rewind(f);
        std::string out;
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            out.append(chunk, n);
        return out;
    }

    std::string dir;
    std::string oldDir;
};
