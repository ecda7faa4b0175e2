// Each test in a fresh working directory holding its hostlinkconfit.ini (the
// library's log goes there too) and a state file made from a topology, with
// the simulated IT controllers behind the platform stand-in.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "TempDir.h"
#include "hba/library/HlEvents.h"
#include "hba/library/HlInit.h"
#include "hba/library/HlMutex.h"
#include "hba/library/HlReadCache.h"
#include "hba/library/ProcessLibCommandIT.h"
#include "hba/platform/Host.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"

// One IT controller like the default topology's, with keys added or replaced.
inline nlohmann::json hbaController(const nlohmann::json& extra = nlohmann::json::object())
{
    nlohmann::json controller = {
        {"id", 0},
        {"kind", "it"},
        {"pci",
         {{"vendorId", "0x1000"},
          {"deviceId", "0x00E6"},
          {"subVendorId", "0x1000"},
          {"subDeviceId", "0x4050"},
          {"chipRevision", "B0"},
          {"bus", 5},
          {"device", 0},
          {"function", 0},
          {"domain", 0}}},
        {"productName", "ZephHBA 2400-8i"},
        {"serialNo", "ZH5C0004321"},
        {"firmware", {{"package", "30.00.00.00"}, {"version", "30.00.00.00"}, {"bios", "10.10.00.00"}}},
        {"driver", {{"name", "zr_it"}, {"version", "30.100.00.00"}}}};
    controller.merge_patch(extra);
    return controller;
}

inline nlohmann::json topologyOf(const std::vector<nlohmann::json>& controllers,
                                 const nlohmann::json& host = nlohmann::json::object())
{
    nlohmann::json topology = {
        {"schema", 1}, {"faults", nlohmann::json::array()}, {"controllers", controllers}};
    if (!host.empty())
        topology["host"] = host;
    return topology;
}

// Returns once the registration's delivery thread is done, as its flag under
// its own lock says.
inline void waitForDeliveryEnd(CAenProcessor* processor)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
        HLAcquireMutex(&processor->m_mutex);
        bool active = processor->threadActive != 0;
        HLReleaseMutex(&processor->m_mutex);
        if (!active || std::chrono::steady_clock::now() > end)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class HbaTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        setItSimulatorLibraryForTests(ITSIM_LIBRARY);
        writeIni("DEBUGLEVEL=2\n");
        useTopology(topologyOf({hbaController()}));
    }
    void TearDown() override
    {
        // A library thread left running would go on calling the simulator,
        // and at exit read what the program's teardown has freed; the next
        // test starts the library as a new process does.
        HlRestartForTests();
        setItSimulatorLibraryForTests("");
        TempDirTest::TearDown();
    }

    void writeIni(const std::string& lines, bool withDirectory = true)
    {
        std::string text = withDirectory ? "DEBUGDIR=" + dir + "\nENCLOSUREPOLLING=0\n" + lines : lines;
        writeFile("hostlinkconfit.ini", text);
        chmod("hostlinkconfit.ini", 0600);
    }
    // A topology written behind the library's back is a controller that
    // changed between two commands: what the library kept of it is gone.
    void useTopology(const nlohmann::json& topology)
    {
        HlReadCacheDrop();
        writeFile(dir + "/state.json", topology.dump(2));
        setenv("ARCADM_SIM_STATE", (dir + "/state.json").c_str(), 1);
        setenv("ARCADM_SIM_TRACE", (dir + "/trace.txt").c_str(), 1);
    }
    nlohmann::json state() const { return nlohmann::json::parse(readFile(dir + "/state.json")); }
    // The driver's events of a change (devices that came or went, a reset)
    // taken in now, as the library's own registration takes them when the
    // driver announces them (the device cache rebuilt after a discovery), so
    // that none of it runs later, behind what a test counts.
    void settleDriverEvents()
    {
        RetrieveNewAens();
        for (uint32_t p = 0; p < HlRegistration().m_count; ++p)
            waitForDeliveryEnd(HlRegistration().processors[p]);
    }

    uint32_t send(uint8_t type, uint8_t cmd, uint32_t ctrlId = 0, void* data = nullptr, uint32_t size = 0)
    {
        LibCommand record = libControllerCommand(type, cmd, ctrlId, data, size);
        return ProcessLibCommandIT(&record);
    }
    uint32_t init(HlCtrlList* list = nullptr)
    {
        HlCtrlList local{};
        return send(HL_SYSTEM_CMD_TYPE, HL_LIB_INIT, 0, list ? list : &local, sizeof local);
    }
    uint32_t close() { return send(HL_SYSTEM_CMD_TYPE, HL_LIB_CLOSE); }

    std::string log() const { return readFile(dir + "/hostlinkdebugit.txt"); }
    std::vector<std::string> trace() const
    {
        std::vector<std::string> lines;
        std::istringstream in(readFile(dir + "/trace.txt"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // The trace lines that contain the text.
    size_t traced(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& line : trace())
            n += line.find(text) != std::string::npos;
        return n;
    }
    void clearTrace() const { writeFile(dir + "/trace.txt", ""); }

    static constexpr uint32_t kFirst = 0x05000000;
};
