// Writes a firmware image file for the end-to-end cases, from a JSON
// description of the image builders' fields. A controller image:
//   fwimage OUT '{"probe": 0, "size": 0, "checkWord": "ZRC1" or a number,
//                 "components": [{"tag", "version", "env": [...], "length",
//                                 "checkWord", "fexp", "moduleVersion",
//                                 "vpd": hex, "badCrc", "versionOffset",
//                                 "envOffset", "vpdOffset", "vpdLength",
//                                 "sbrPnp": [[index, value], ...]}]}'
// HBA images by "kind" (numbers may be given as "0x..." texts):
//   "mpi":    {"sas3", "fwVersion", "packageVersion", "firmwareAt",
//              "firmwareSignature0", "body", "ext": [EXT], "firstExt",
//              "bootFill", "badSum"}
//   EXT:      {"type", "nvdata": {"version", "skip", "ids": [4]},
//              "layouts": [{"total", "regions": [[type, offset, size]]}],
//              "entrySize", "next"}
//   "signed": {"size", "parts": [{"tag", "at", "fwVersion", "packageVersion",
//              "ext": [EXT], "firstExt", "raw": IMAGE, "env": [...], "fexp"}]}
//   "rom":    {"images": [{"codeType", "version", "pcirRevision",
//              "whatString", "units", "blank", "noPcir", "last",
//              "vendorId", "deviceId", "checksum"}]}
//   "boot":   {"firmwareAt", "sas3"}: the boot header alone
//   "flash":  {"size", "fill", "parts": [{"at", "image": IMAGE}]}
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "tests/FirmwareImageBuilder.h"
#include "tests/HbaImageBuilder.h"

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

uint32_t number(const json& value)
{
    if (value.is_string())
        return static_cast<uint32_t>(std::stoul(value.get<std::string>(), nullptr, 0));
    return value.get<uint32_t>();
}

uint32_t numberOr(const json& object, const char* key, uint32_t otherwise)
{
    return object.contains(key) ? number(object[key]) : otherwise;
}

std::optional<uint32_t> optionalNumber(const json& object, const char* key)
{
    return object.contains(key) ? std::optional<uint32_t>(number(object[key])) : std::nullopt;
}

std::vector<ExtImageSpec> extImages(const json& list)
{
    std::vector<ExtImageSpec> images;
    for (const json& e : list) {
        ExtImageSpec spec;
        spec.type = static_cast<uint8_t>(numberOr(e, "type", FW_EXT_IMAGE_NVDATA));
        if (e.contains("nvdata")) {
            const json& n = e["nvdata"];
            spec.nvdata.version = numberOr(n, "version", spec.nvdata.version);
            spec.nvdata.skip = static_cast<uint16_t>(numberOr(n, "skip", spec.nvdata.skip));
            if (n.contains("ids"))
                for (size_t i = 0; i < 4 && i < n["ids"].size(); ++i)
                    spec.nvdata.ids[i] = static_cast<uint16_t>(number(n["ids"][i]));
        }
        for (const json& l : e.value("layouts", json::array())) {
            FlashLayoutSpec layout{number(l["total"]), {}};
            for (const json& r : l.value("regions", json::array()))
                layout.regions.push_back({static_cast<uint8_t>(number(r[0])), number(r[1]), number(r[2])});
            spec.layouts.push_back(layout);
        }
        spec.entrySize = static_cast<uint8_t>(numberOr(e, "entrySize", spec.entrySize));
        spec.next = optionalNumber(e, "next");
        images.push_back(spec);
    }
    return images;
}

std::vector<uint8_t> controllerImage(const json& description);

std::vector<uint8_t> image(const json& d)
{
    const std::string kind = d.value("kind", std::string("controller"));
    if (kind == "mpi") {
        MpiImageSpec spec;
        spec.sas3 = d.value("sas3", false);
        spec.fwVersion = numberOr(d, "fwVersion", spec.fwVersion);
        spec.packageVersion = numberOr(d, "packageVersion", spec.packageVersion);
        spec.firmwareAt = numberOr(d, "firmwareAt", spec.firmwareAt);
        spec.firmwareSignature0 = optionalNumber(d, "firmwareSignature0");
        spec.body = numberOr(d, "body", spec.body);
        spec.ext = extImages(d.value("ext", json::array()));
        spec.firstExt = optionalNumber(d, "firstExt");
        spec.bootFill = static_cast<uint8_t>(numberOr(d, "bootFill", 0));
        spec.badSum = d.value("badSum", false);
        return buildMpiImage(spec);
    }
    if (kind == "signed") {
        SignedImageSpec spec;
        spec.size = numberOr(d, "size", 0);
        for (const json& p : d.value("parts", json::array())) {
            SignedPartSpec part;
            part.tag = p.value("tag", part.tag);
            part.at = optionalNumber(p, "at");
            part.fwVersion = numberOr(p, "fwVersion", part.fwVersion);
            part.packageVersion = numberOr(p, "packageVersion", part.packageVersion);
            part.ext = extImages(p.value("ext", json::array()));
            part.firstExt = optionalNumber(p, "firstExt");
            if (p.contains("raw"))
                part.raw = image(p["raw"]);
            part.env = p.value("env", std::vector<std::string>());
            part.fexp = p.value("fexp", true);
            spec.parts.push_back(part);
        }
        return buildSignedImage(spec);
    }
    if (kind == "rom") {
        std::vector<RomSpec> images;
        for (const json& r : d.value("images", json::array())) {
            RomSpec rom;
            rom.codeType = static_cast<uint8_t>(numberOr(r, "codeType", rom.codeType));
            rom.version = numberOr(r, "version", 0);
            rom.pcirRevision = static_cast<uint8_t>(numberOr(r, "pcirRevision", rom.pcirRevision));
            rom.whatString = r.value("whatString", std::string());
            rom.units = static_cast<uint16_t>(numberOr(r, "units", rom.units));
            rom.blank = r.value("blank", false);
            rom.noPcir = r.value("noPcir", false);
            if (r.contains("last"))
                rom.last = r["last"].get<bool>();
            rom.vendorId = static_cast<uint16_t>(numberOr(r, "vendorId", 0));
            rom.deviceId = static_cast<uint16_t>(numberOr(r, "deviceId", 0));
            rom.checksum = r.value("checksum", false);
            images.push_back(rom);
        }
        return buildOptionRom(images);
    }
    if (kind == "boot")
        return mpiBootHeader(numberOr(d, "firmwareAt", 0x800), d.value("sas3", false));
    if (kind == "flash") {
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> parts;
        for (const json& p : d.value("parts", json::array()))
            parts.emplace_back(number(p["at"]), image(p["image"]));
        return buildFlash(number(d["size"]), static_cast<uint8_t>(numberOr(d, "fill", 0xFF)), parts);
    }
    return controllerImage(d);
}

std::vector<uint8_t> controllerImage(const json& description)
{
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
        for (auto [key, field] :
             {std::pair{"versionOffset", &component.versionOffset},
              std::pair{"envOffset", &component.envOffset}, std::pair{"vpdOffset", &component.vpdOffset},
              std::pair{"vpdLength", &component.vpdLength}})
            if (c.contains(key))
                *field = c[key].get<uint32_t>();
        if (c.contains("sbrPnp")) {
            std::vector<std::pair<uint16_t, uint32_t>> entries;
            for (const json& e : c["sbrPnp"])
                entries.emplace_back(static_cast<uint16_t>(number(e[0])), number(e[1]));
            component.sbrPnp = sbrPnpBlock(entries);
        }
        spec.components.push_back(component);
    }
    return buildFirmwareImage(spec);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: fwimage OUT JSON\n";
        return 2;
    }
    try {
        std::vector<uint8_t> bytes = image(json::parse(argv[2]));
        std::ofstream out(argv[1], std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return out ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "fwimage: " << e.what() << "\n";
        return 2;
    }
}
