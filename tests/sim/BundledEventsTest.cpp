// Every event of the bundled topologies and of the test topologies reads as
// its code's row of the event table gives it, so that a script that picks
// events out by code finds what their descriptions say.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "EventRows.h"

namespace {

using nlohmann::json;

uint32_t codeOf(const json& event)
{
    const json& code = event.value("code", json(0));
    return code.is_string() ? static_cast<uint32_t>(std::stoul(code.get<std::string>(), nullptr, 0))
                            : code.get<uint32_t>();
}

bool isEventList(const std::string& key)
{
    return key == "events" || (key.size() > 7 && key.compare(key.size() - 7, 7, "/events") == 0);
}

// The events of a topology: a controller's list, or one a test topology sets
// by its path over the one it extends. The IT controllers' events carry no
// description.
void checkEvents(const json& value, const std::string& file)
{
    if (value.is_array()) {
        for (const json& item : value)
            checkEvents(item, file);
        return;
    }
    if (!value.is_object())
        return;
    for (const auto& [key, child] : value.items()) {
        if (!isEventList(key) || !child.is_array()) {
            checkEvents(child, file);
            continue;
        }
        for (const json& event : child) {
            const json& description = event.value("description", json(nullptr));
            if (!description.is_string())
                continue;
            EXPECT_TRUE(readsAsItsRow(codeOf(event), description.get<std::string>()))
                << file << " event " << event.value("seq", 0u) << ", code " << codeOf(event) << ": "
                << description;
        }
    }
}

}  // namespace

TEST(BundledEvents, EachReadsAsItsCodesRow)
{
    for (const std::filesystem::path& folder :
         {std::filesystem::path(SIM_DEFAULT_TOPOLOGY).parent_path(), std::filesystem::path(E2E_TOPOLOGIES)}) {
        unsigned files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".json")
                continue;
            ++files;
            checkEvents(json::parse(std::ifstream(entry.path())), entry.path().filename().string());
        }
        EXPECT_NE(files, 0u) << folder;
    }
}

TEST(BundledEvents, TheCheckTellsAWrongCodeOrTextFromItsRow)
{
    struct Case {
        uint32_t code;
        const char* description;
        bool reads;
    };
    const Case cases[] = {
        {42, "Shutdown command received from host", true},
        {244, "Shutdown command received from host", false},
        {44, "Time established as 07/02/24  8:59:50; (10 seconds since power on)", true},
        {36, "Time established as 07/02/24  8:59:50; (10 seconds since power on)", false},
        {0, "Firmware initialization started (PCI ID 005d/1000/4712/1000)", true},
        {0, "Firmware initialization started", false},
        {59, "Consistency Check done with corrections on VD 01/1, (corrections=1)", true},
        {59, "Consistency Check done with corrections on VD 01/1", false},
        {63, "Consistency Check found inconsistent parity on VD 01/1 at strip 1a2b", true},
        {94, "Patrol Read progress on PD 00(e0xfc/s0) is 50.00%(120s)", true},
        {9, "Background initialization rate changed to 30%", true},
        {9, "Background initialization rate changed to 30", false},
        {641, "any text", false},
        {700, "any text", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readsAsItsRow(c.code, c.description), c.reads) << c.code << ": " << c.description;
}
