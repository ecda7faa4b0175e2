// Builds controller firmware image files for the tests: components with
// their tags, versions and environment entries, the place of the first
// header in its 64 KiB block, the check word, gas-gauge module data with VPD
// and its CRC. The unit tests use it directly; the end-to-end cases through
// the fwimage tool, which takes the same description as JSON.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "records/mfi/ZrFlashImage.h"

struct ImageComponentSpec {
    std::string tag = "APP ";
    std::string version;
    // NAME=value texts of the environment block; none: no block.
    std::vector<std::string> env;
    // 0: as long as the header, the block and the VPD need.
    uint32_t length = 0;
    // 0: the image's.
    uint32_t checkWord = 0;
    // Gas gauge: "FEXP" with the module version and the VPD bytes.
    bool fexp = false;
    std::string moduleVersion;
    std::vector<uint8_t> vpd;
    bool badCrc = false;
    // Overrides of the header's offsets.
    std::optional<uint32_t> versionOffset;
    std::optional<uint32_t> envOffset;
    std::optional<uint32_t> vpdOffset;
    std::optional<uint32_t> vpdLength;
    // An SBR component's PnP block, from the header's byte 1024; the
    // environment block then follows it.
    std::vector<uint8_t> sbrPnp;
};

// A component of a tag and version with its environment entries.
inline ImageComponentSpec imageComponent(const char* tag, const char* version = "1.0",
                                         std::vector<std::string> env = {}, uint32_t length = 0)
{
    ImageComponentSpec c;
    c.tag = tag;
    c.version = version;
    c.env = std::move(env);
    c.length = length;
    return c;
}

struct FirmwareImageSpec {
    uint32_t checkWord = flashWord("ZRC1");
    // Where each component's header lies from the component's start.
    uint32_t probe = 0;
    // 0: the components rounded up to a multiple of 64 KiB; else exactly.
    uint32_t size = 0;
    std::vector<ImageComponentSpec> components;
};

namespace image_builder {

constexpr uint32_t kVersionAt = 0x80;

inline void put32(std::vector<uint8_t>& bytes, uint64_t at, uint32_t value)
{
    if (at + 4 <= bytes.size())
        std::memcpy(bytes.data() + at, &value, sizeof value);
}

inline std::vector<uint8_t> envBlock(const std::vector<std::string>& texts)
{
    std::vector<uint8_t> block(4, 0);
    for (const std::string& text : texts) {
        block.insert(block.end(), text.begin(), text.end());
        block.push_back(0);
    }
    block.push_back(0);
    uint32_t length = static_cast<uint32_t>(block.size() - 4);
    std::memcpy(block.data(), &length, sizeof length);
    return block;
}

}  // namespace image_builder

inline std::vector<uint8_t> buildFirmwareImage(const FirmwareImageSpec& spec)
{
    using namespace image_builder;
    struct Placed {
        uint64_t start;
        uint32_t length;
    };
    std::vector<uint8_t> image;
    std::vector<Placed> placed;
    uint64_t start = 0;
    for (const ImageComponentSpec& c : spec.components) {
        std::vector<uint8_t> env = c.env.empty() ? std::vector<uint8_t>() : envBlock(c.env);
        uint32_t envAt =
            spec.probe +
            (c.sbrPnp.empty() ? kFlashHeaderSize : kSbrPnpBlockAt + static_cast<uint32_t>(c.sbrPnp.size()));
        uint32_t vpdAt = envAt + static_cast<uint32_t>(env.size());
        uint32_t length = c.length ? c.length : vpdAt + static_cast<uint32_t>(c.vpd.size());
        image.resize(std::max<uint64_t>(
            image.size(), start + std::max(length, vpdAt + static_cast<uint32_t>(c.vpd.size()))));
        uint64_t header = start + spec.probe;
        _FLASH_HDR h;
        std::memset(&h, 0, sizeof h);
        h.checkWord = c.checkWord ? c.checkWord : spec.checkWord;
        std::memcpy(h.tag, c.tag.data(), std::min<size_t>(4, c.tag.size()));
        h.length = length;
        h.versionOffset = c.versionOffset.value_or(kVersionAt);
        // Counted from the component's start, as the file readers count it.
        h.envOffset = c.envOffset.value_or(env.empty() ? length : envAt);
        if (c.fexp) {
            std::memcpy(h.subTag, "FEXP", 4);
            std::memcpy(h.moduleVersion, c.moduleVersion.data(), std::min<size_t>(8, c.moduleVersion.size()));
            h.vpdOffset = c.vpdOffset.value_or(c.vpd.empty() ? 0 : vpdAt - spec.probe);
            h.vpdLength = c.vpdLength.value_or(static_cast<uint32_t>(c.vpd.size()));
        }
        std::memcpy(image.data() + header, &h, sizeof h);
        if (kVersionAt + c.version.size() < kFlashHeaderSize && !c.versionOffset)
            std::memcpy(image.data() + header + kVersionAt, c.version.data(), c.version.size());
        std::copy(c.sbrPnp.begin(), c.sbrPnp.end(),
                  image.begin() + static_cast<long>(header + kSbrPnpBlockAt));
        std::copy(env.begin(), env.end(), image.begin() + static_cast<long>(start + envAt));
        std::copy(c.vpd.begin(), c.vpd.end(), image.begin() + static_cast<long>(start + vpdAt));
        placed.push_back({header, length});
        start += length;
    }
    uint64_t size = spec.size ? spec.size : (std::max<uint64_t>(image.size(), 1) + 65535) / 65536 * 65536;
    image.resize(size, 0);
    for (size_t i = 0; i < spec.components.size(); ++i) {
        const ImageComponentSpec& c = spec.components[i];
        if (c.tag != "BQMI" || placed[i].start + placed[i].length > image.size() || placed[i].length < 60)
            continue;
        uint32_t crc =
            flashComponentCrc(image.data() + placed[i].start, placed[i].length) ^ (c.badCrc ? 1u : 0u);
        put32(image, placed[i].start + offsetof(_FLASH_HDR, crc), crc);
    }
    return image;
}
