// Writes a controller firmware image file for the end-to-end cases, from a
// JSON description of the image builder's fields:
//   fwimage OUT '{"probe": 0, "size": 0, "checkWord": "ZRC1" or a number,
//                 "components": [{"tag", "version", "env": [...], "length",
//                                 "checkWord", "fexp", "moduleVersion",
//                                 "vpd": hex, "badCrc", "versionOffset",
//                                 "envOffset", "vpdOffset", "vpdLength"}]}'
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "tests/FirmwareImageBuilder.h"

namespace {

using nlohmann::json;

uint32_t word(const json& value)
{
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        char four[5] = {};
        for (size_t i = 0; i < 4 && i < text.size(); ++i)
            four[i] = text[i];
        return flashWord(four);
    }
    return value.get<uint32_t>();
}

std::vector<uint8_t> hexBytes(const std::string& text)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: fwimage OUT JSON\n";
        return 2;
    }
    try {
        json description = json::parse(argv[2]);
        FirmwareImageSpec spec;
        if (description.contains("checkWord"))
            spec.checkWord = word(description["checkWord"]);
        spec.probe = description.value("probe", 0u);
        spec.size = description.value("size", 0u);
        for (const json& c : description.value("components", json::array())) {
            ImageComponentSpec component;
            component.tag = c.value("tag", std::string("APP "));
            component.version = c.value("version", std::string());
            component.env = c.value("env", std::vector<std::string>());
            component.length = c.value("length", 0u);
            if (c.contains("checkWord"))
                component.checkWord = word(c["checkWord"]);
            component.fexp = c.value("fexp", false);
            component.moduleVersion = c.value("moduleVersion", std::string());
            component.vpd = hexBytes(c.value("vpd", std::string()));
            component.badCrc = c.value("badCrc", false);
            for (auto [key, field] : {std::pair{"versionOffset", &component.versionOffset},
                                      std::pair{"envOffset", &component.envOffset},
                                      std::pair{"vpdOffset", &component.vpdOffset},
                                      std::pair{"vpdLength", &component.vpdLength}})
                if (c.contains(key))
                    *field = c[key].get<uint32_t>();
            spec.components.push_back(component);
        }
        std::vector<uint8_t> image = buildFirmwareImage(spec);
        std::ofstream out(argv[1], std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        return out ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "fwimage: " << e.what() << "\n";
        return 2;
    }
}
