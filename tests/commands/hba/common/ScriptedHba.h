// A scripted HBA behind the request layer for the tests of the HBA reports:
// the controller information and properties records, the drive list made of
// crafted drive records, the plain enclosure list and the enclosure request
// 8/0, the PCI and driver information, manufacturing page 5, and the drives'
// answers to INQUIRY (standard and the serial page), ATA
// IDENTIFY and NVMe Identify. Every other request answers "not served".
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cli/NXCliRootCp.h"
#include "commands/hba/common/ITUtils.h"
#include "json/PrintDocument.h"
#include "records/mfi/ZrEnclList.h"
#include "records/mfi/ZrLists.h"
#include "tests/commands/hba/common/HbaScript.h"
#include "transport/ControllerId.h"
#include "transport/HlItController.h"

class ScriptedHba : public HbaScript {
protected:
    static constexpr uint32_t kNotServed = 0x800E;
    static constexpr uint32_t kUnknownDevice = 0x820C;

    struct Enclosure {
        uint16_t deviceId;
        uint8_t position;
        uint8_t fault;
    };

    std::vector<uint8_t> info = std::vector<uint8_t>(ITUtils::kCtrlInfoSize, 0);
    std::vector<uint8_t> prop = std::vector<uint8_t>(ITUtils::kCtrlPropSize, 0);
    // The answers of the PCI (1/11) and driver (1/19) requests, 112 bytes.
    std::vector<uint8_t> pciInfo = std::vector<uint8_t>(112, 0);
    std::vector<uint8_t> driverInfo = std::vector<uint8_t>(112, 0);
    // Manufacturing page 5, its header included: 8 words, byte 4 the PHYs.
    std::vector<uint8_t> mfgPage5 = {0, 8, 5, 9, 8};
    // In list order; the records answer 2/0.
    std::vector<uint16_t> listed;
    std::map<uint16_t, _ZR_PD_INFO> drives;
    std::vector<Enclosure> enclosures;
    std::map<uint16_t, std::string> serials;
    std::map<uint16_t, std::vector<uint8_t>> identities;
    // Model, serial and firmware in reading order (20, 40 and 8 characters).
    std::map<uint16_t, std::vector<std::string>> ataStrings;
    std::map<uint16_t, std::vector<uint8_t>> nvmeIdentify;
    // A status in place of an answer, by type and command ("1/0", "2/0", ...).
    std::map<std::string, uint32_t> statuses;
    // Drive records that fail, with their status, after as many reads as
    // okReads gives them.
    std::map<uint16_t, uint32_t> failingDrives;
    std::map<uint16_t, int> okReads;

    HlItCtrlId id{kCtrl, 0, 0, 0, 0, 1, 0};
    HlItController hba{&id};

    void SetUp() override
    {
        HbaScript::SetUp();
        id.setFamily(kKind);
        ITUtils::resetPdInfoCache();
        answer() = [this](LibCommand& cmd) { return serve(cmd); };
    }

    _ZR_PD_INFO& drive(uint16_t device, uint16_t enclosure, uint8_t slot, uint8_t intf, uint8_t type = 0)
    {
        if (std::find(listed.begin(), listed.end(), device) == listed.end())
            listed.push_back(device);
        _ZR_PD_INFO& pd = drives[device];
        pd = {};
        pd.deviceId = device;
        pd.enclDeviceId = enclosure;
        pd.slotNumber = slot;
        pd.deviceType = type;
        pd.intfType = static_cast<uint8_t>(intf << 4);
        pd.intfTypeEx = intf;
        pd.fwState = 64;
        pd.rawSize = pd.coercedSize = pd.nonCoercedSize = 0x74706db0;
        pd.pdSpeed = pd.linkSpeed = pd.linkSpeedOther = 4;
        pd.pathCount = 1;
        pd.pathSasAddr[0] = 0x5000C50000000000ull + device;
        std::memcpy(pd.inquiryData + 8, "ZEPHDISK", 8);
        std::memcpy(pd.inquiryData + 16, "ZD2000SAS       ", 16);
        std::memcpy(pd.inquiryData + 32, "A1B2", 4);
        std::memcpy(pd.inquiryData + 36, "INQSERIAL01         ", 20);
        return pd;
    }
    void setInfoBit(size_t byte, unsigned bit) { info[byte] |= static_cast<uint8_t>(1u << bit); }

    // What the root processor resets before a command on controller 0.
    static void startCommand()
    {
        NXCliRootCp::rootCtrlNumber = 0;
        NXCliRootCp::rootOutputDone = false;
        NXCliRootCp::rootNoController = false;
        SharedResultParts& parts = sharedResultParts();
        parts.detailedStatus.Clear();
        parts.responseArray.Clear();
        parts.responseData.Clear();
        parts.description.clear();
    }

private:
    uint32_t status(const LibCommand& cmd, uint32_t otherwise)
    {
        auto it = statuses.find(std::to_string(cmd.cmdType) + "/" + std::to_string(cmd.cmd));
        return it == statuses.end() ? otherwise : it->second;
    }

    uint32_t serve(LibCommand& cmd)
    {
        auto* data = static_cast<uint8_t*>(cmd.data);
        if (cmd.cmdType == HL_CTRL_CMD_TYPE && cmd.cmd == 0) {
            std::memcpy(data, info.data(), std::min<size_t>(info.size(), cmd.dataSize));
            return status(cmd, 0);
        }
        if (cmd.cmdType == HL_CTRL_CMD_TYPE && cmd.cmd == 1) {
            std::memcpy(data, prop.data(), std::min<size_t>(prop.size(), cmd.dataSize));
            return status(cmd, 0);
        }
        if (cmd.cmdType == HL_CTRL_CMD_TYPE && cmd.cmd == 4)
            return pdList(data, cmd);
        if (cmd.cmdType == HL_CTRL_CMD_TYPE &&
            (cmd.cmd == HL_GET_PCI_INFO || cmd.cmd == HL_GET_DRIVER_INFO)) {
            const std::vector<uint8_t>& answer = cmd.cmd == HL_GET_PCI_INFO ? pciInfo : driverInfo;
            std::memcpy(data, answer.data(), std::min<size_t>(answer.size(), cmd.dataSize));
            return status(cmd, 0);
        }
        if (cmd.cmdType == HL_CTRL_CMD_TYPE && cmd.cmd == 5 && cmd.cmdFields[8] == 0) {
            ZR_ENCL_LIST list{};
            list.count = static_cast<uint32_t>(enclosures.size());
            for (size_t i = 0; i < enclosures.size(); ++i) {
                list.entries[i].deviceId = enclosures[i].deviceId;
                list.entries[i].position = enclosures[i].position;
                list.entries[i].fault = enclosures[i].fault;
                list.entries[i].connectorIndex = 0xFF;
            }
            std::memcpy(data, &list, sizeof list);
            return status(cmd, 0);
        }
        if (cmd.cmdType == HL_PD_CMD_TYPE && cmd.cmd == 0) {
            uint16_t device;
            std::memcpy(&device, cmd.cmdFields, sizeof device);
            if (failingDrives.count(device) && okReads[device]-- <= 0)
                return failingDrives[device];
            auto it = drives.find(device);
            if (it == drives.end())
                return kUnknownDevice;
            std::memcpy(data, &it->second, sizeof it->second);
            return status(cmd, 0);
        }
        if (cmd.cmdType == HL_ENCL_CMD_TYPE && cmd.cmd == 0) {
            uint16_t device;
            std::memcpy(&device, cmd.cmdFields, sizeof device);
            for (const Enclosure& e : enclosures)
                if (e.deviceId == device)
                    return status(cmd, 0);
            return kUnknownDevice;
        }
        if (cmd.cmdType == HL_PASSTHRU_CMD_TYPE && cmd.cmd == HL_PASSTHRU_SCSI)
            return scsi(data);
        if (cmd.cmdType == HL_PASSTHRU_CMD_TYPE && cmd.cmd == HL_PASSTHRU_DCMD)
            return page(cmd);
        if (cmd.cmdType == HL_PASSTHRU_CMD_TYPE && cmd.cmd == HL_PASSTHRU_NVME) {
            uint16_t device;
            std::memcpy(&device, data, sizeof device);
            auto it = nvmeIdentify.find(device);
            if (it == nvmeIdentify.end())
                return 0x4002;
            std::memcpy(data + 228, it->second.data(), std::min<size_t>(it->second.size(), 4096));
            return 0;
        }
        return kNotServed;
    }

    // Manufacturing page 5 of the configuration-page descriptor; no other.
    uint32_t page(LibCommand& cmd)
    {
        if (HbaRequest::word({static_cast<uint8_t*>(cmd.data), static_cast<uint8_t*>(cmd.data) + 8}, 4) !=
            0x07040000)
            return kNotServed;
        uint8_t* buffer = descriptorBuffer(cmd);
        const uint32_t length = descriptorLength(cmd);
        if (!buffer || length < 35 || buffer[23] != 9 || buffer[22] != 5)
            return kNotServed;
        std::vector<uint8_t> page = mfgPage5;
        page.resize(32, 0);
        const size_t room = buffer[0] == 0 ? 4 : std::min<size_t>(page.size(), length - 31);
        std::memcpy(buffer + 31, page.data(), room);
        return status(cmd, 0);
    }

    uint32_t pdList(uint8_t* data, const LibCommand& cmd)
    {
        uint32_t count = static_cast<uint32_t>(listed.size());
        std::memcpy(data + 4, &count, sizeof count);
        for (size_t i = 0; i < listed.size() && 8 + 24 * (i + 1) <= cmd.dataSize; ++i) {
            const _ZR_PD_INFO& pd = drives[listed[i]];
            ZR_PD_ADDRESS e{};
            e.deviceId = pd.deviceId;
            e.enclDeviceId = pd.enclDeviceId;
            e.slotNumber = pd.slotNumber;
            e.scsiDevType = pd.deviceType;
            e.sasAddr[0] = pd.pathSasAddr[0];
            std::memcpy(data + 8 + 24 * i, &e, sizeof e);
        }
        return status(cmd, 0);
    }

    uint32_t scsi(uint8_t* frame)
    {
        uint16_t device;
        std::memcpy(&device, frame, sizeof device);
        const uint8_t* cdb = frame + 12;
        uint8_t* out = frame + 64;
        if (cdb[0] == 0x12 && (cdb[1] & 1) && cdb[2] == 0x80) {
            auto it = serials.find(device);
            if (it == serials.end())
                return kNotServed;
            out[1] = 0x80;
            out[3] = static_cast<uint8_t>(it->second.size());
            std::memcpy(out + 4, it->second.data(), it->second.size());
            return 0;
        }
        if (cdb[0] == 0x12 && !(cdb[1] & 1)) {
            auto it = identities.find(device);
            if (it == identities.end())
                return kNotServed;
            std::memcpy(out, it->second.data(), std::min<size_t>(it->second.size(), 128));
            return 0;
        }
        if (cdb[0] == 0xA1) {
            auto it = ataStrings.find(device);
            if (it == ataStrings.end())
                return kNotServed;
            auto words = [&](size_t at, const std::string& text) {
                for (size_t i = 0; i + 1 < text.size(); i += 2) {
                    out[at + i] = static_cast<uint8_t>(text[i + 1]);
                    out[at + i + 1] = static_cast<uint8_t>(text[i]);
                }
            };
            words(54, it->second[0]);
            words(20, it->second[1]);
            words(46, it->second[2]);
            return 0;
        }
        return kNotServed;
    }
};
