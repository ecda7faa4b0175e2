// Firmware images for the flash tests: the simulated controller's running
// firmware read back through request 1/44, changed in place and made whole
// again (the CRC of the generic layout's components, the word sum of the
// MPI 2 layout), and packages of several components.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "HbaFixture.h"
#include "hba/library/HlImageCheck.h"
#include "records/mpi/FirmwareImage.h"
#include "records/mpi/MpiFlash.h"
#include "records/mpi/MpiMessages.h"

class HbaFlashTest : public HbaTest {
protected:
    using Bytes = std::vector<uint8_t>;

    // Request 1/44 in its two steps: the length, then the bytes.
    Bytes upload(uint8_t type, uint32_t* status = nullptr)
    {
        LibCommand length = libControllerCommand(HL_CTRL_CMD_TYPE, 44, kFirst, nullptr, 0);
        length.cmdFields[8] = type;
        uint32_t first = ProcessLibCommandIT(&length);
        Bytes image(length.dataSize);
        LibCommand data = libControllerCommand(HL_CTRL_CMD_TYPE, 44, kFirst, image.data(), length.dataSize);
        data.cmdFields[8] = type;
        uint32_t second = image.empty() ? first : ProcessLibCommandIT(&data);
        if (status)
            *status = first != 0 ? first : second;
        return image;
    }

    // Request 1/3 of a flash kind with its parameter bytes 17 to 20.
    uint32_t flash(const Bytes& image, uint8_t kind, uint8_t downgrade = 0, uint8_t noReset = 0,
                   uint8_t mask = 0)
    {
        Bytes copy = image;
        LibCommand c = libControllerCommand(HL_CTRL_CMD_TYPE, 3, kFirst, copy.empty() ? nullptr : copy.data(),
                                            static_cast<uint32_t>(copy.size()));
        c.cmdFields[8] = kind;
        c.cmdFields[9] = downgrade;
        c.cmdFields[10] = noReset;
        c.cmdFields[12] = mask;
        return ProcessLibCommandIT(&c);
    }

    template <typename Field>
    static Field get(const Bytes& b, size_t at)
    {
        Field f;
        std::memcpy(&f, b.data() + at, sizeof f);
        return f;
    }
    template <typename Field>
    static void set(Bytes& b, size_t at, Field f)
    {
        std::memcpy(b.data() + at, &f, sizeof f);
    }

    static bool generic(const Bytes& image) { return get<uint32_t>(image, 0) == FW_COMPONENT_SIGNATURE; }
    static uint32_t appAt(const Bytes& image)
    {
        return get<uint32_t>(image, offsetof(FwComponentHeader, length));
    }
    // The chain's base: the APP component, or the MPI 2 firmware header.
    static uint32_t chainBase(const Bytes& image)
    {
        return generic(image) ? appAt(image) : get<uint32_t>(image, offsetof(FwMpi2ImageHeader, imageSize));
    }
    static uint32_t firstExtended(const Bytes& image)
    {
        size_t field = generic(image) ? offsetof(FwComponentHeader, nextImageHeaderOffset)
                                      : offsetof(FwMpi2ImageHeader, nextImageHeaderOffset);
        return chainBase(image) + get<uint32_t>(image, chainBase(image) + field);
    }
    // The extended image of a type, the first of the chain.
    static uint32_t extended(const Bytes& image, uint8_t type)
    {
        uint32_t at = firstExtended(image);
        while (image[at] != type)
            at = chainBase(image) +
                 get<uint32_t>(image, at + offsetof(FwExtImageHeader, nextImageHeaderOffset));
        return at;
    }
    // An extended image put behind the image's last one and chained to it.
    static void appendExtended(Bytes& image, const FwExtImageHeader& head)
    {
        uint32_t last = firstExtended(image);
        while (uint32_t next = get<uint32_t>(image, last + offsetof(FwExtImageHeader, nextImageHeaderOffset)))
            last = chainBase(image) + next;
        uint32_t at = static_cast<uint32_t>(image.size());
        set<uint32_t>(image, last + offsetof(FwExtImageHeader, nextImageHeaderOffset), at - chainBase(image));
        image.resize(at + std::max<size_t>(head.imageSize, sizeof head), 0);
        set(image, at, head);
    }
    static uint32_t identityAt(const Bytes& image, uint32_t nvdata)
    {
        return nvdata + FW_NVDATA_IDENTITY_BASE + 4u * get<uint16_t>(image, nvdata + FW_NVDATA_IDENTITY_SKIP);
    }

    // The image made whole again after a change.
    static void restamp(Bytes& image)
    {
        if (generic(image)) {
            for (uint32_t at : {0u, appAt(image)}) {
                uint32_t length = get<uint32_t>(image, at + offsetof(FwComponentHeader, length));
                uint32_t crc = ComputeCrc32(image.data() + at, 0x38);
                crc = UpdateCrc32(image.data() + at + 0x3C, length - 0x3C, crc);
                set(image, at + offsetof(FwComponentHeader, crc), crc);
            }
            return;
        }
        set<uint32_t>(image, offsetof(FwMpi2ImageHeader, checksum), 0);
        uint32_t sum = 0;
        for (size_t n = 0; n + 4 <= image.size(); n += 4)
            sum += get<uint32_t>(image, n);
        set<uint32_t>(image, offsetof(FwMpi2ImageHeader, checksum), 0u - sum);
    }

    // The firmware and NVDATA versions of an image, made whole.
    static void setVersions(Bytes& image, uint32_t firmware, uint32_t nvdata)
    {
        if (generic(image)) {
            for (uint32_t at : {0u, appAt(image)})
                set(image, at + offsetof(FwComponentHeader, version), firmware);
            set(image, extended(image, FW_EXT_IMAGE_NVDATA) + FW_NVDATA_VERSION, nvdata);
        } else {
            uint32_t at = chainBase(image);
            set(image, at + offsetof(FwMpi2ImageHeader, fwVersion), firmware);
            set(image, at + offsetof(FwMpi2ImageHeader, nvdataVersion), nvdata);
        }
        restamp(image);
    }

    struct Component {
        uint8_t type;
        Bytes bytes;
    };
    // A package of the components, its bytes summing to 0.
    static Bytes package(const std::vector<Component>& components, uint8_t type = 1)
    {
        FwPackageHeader head{};
        head.signature0 = FW_PACKAGE_SIGNATURE0;
        head.signature1 = FW_PACKAGE_SIGNATURE1;
        head.type = type;
        head.count = static_cast<uint8_t>(components.size());
        Bytes bytes(sizeof head + components.size() * sizeof(FwPackageEntry), 0);
        std::memcpy(bytes.data(), &head, sizeof head);
        for (size_t n = 0; n < components.size(); ++n) {
            FwPackageEntry entry{};
            entry.type = components[n].type;
            entry.offset = static_cast<uint32_t>(bytes.size());
            entry.size = static_cast<uint32_t>(components[n].bytes.size());
            std::memcpy(bytes.data() + sizeof head + n * sizeof entry, &entry, sizeof entry);
            bytes.insert(bytes.end(), components[n].bytes.begin(), components[n].bytes.end());
        }
        balance(bytes);
        return bytes;
    }
    // A reserved byte of the package head evens its sum out.
    static void balance(Bytes& package)
    {
        package[offsetof(FwPackageHeader, reserved24)] = 0;
        uint8_t sum = 0;
        for (uint8_t b : package)
            sum = static_cast<uint8_t>(sum + b);
        package[offsetof(FwPackageHeader, reserved24)] = static_cast<uint8_t>(0x100 - sum);
    }

    static constexpr uint32_t version(int major, int minor = 0)
    {
        return uint32_t(major) << 24 | uint32_t(minor) << 16;
    }
};
