// An IT controller with drives, enclosures and expanders attached, started
// through the library, with the device cache, the pass-through records and
// the DCMD descriptor at hand.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "HbaFixture.h"
#include "hba/library/HlCacheRebuild.h"
#include "hba/library/HlPassThru.h"
#include "hba/library/HlSystem.h"
#include "records/hostlink/HlRecords.h"
#include "records/mfi/ZrSasConfigPage.h"
#include "records/mfi/ZrSasTopology.h"
#include "records/mpi/MpiPages.h"

inline nlohmann::json hbaDrive(int id, const char* interface,
                               const nlohmann::json& extra = nlohmann::json::object())
{
    nlohmann::json drive = {{"deviceId", id},
                            {"slot", id},
                            {"interface", interface},
                            {"media", "HDD"},
                            {"sizeBlocks", 1000000},
                            {"blockSize", 512},
                            {"vendor", "ZEPHDISK"},
                            {"model", std::string("ZD-") + interface},
                            {"serial", "S" + std::to_string(id)},
                            {"firmware", "A1B2"}};
    drive.merge_patch(extra);
    return drive;
}

// The default topology's attachments: SAS, SAS and SATA on PHYs 0-2 and an
// NVMe drive on lanes 4-7 of an SGPIO backplane.
inline nlohmann::json defaultAttachments()
{
    return {{"enclosures", {{{"handle", 1}, {"method", 2}, {"slots", 8}}}},
            {"drives",
             {hbaDrive(0, "SAS", {{"handle", 9}}), hbaDrive(1, "SAS", {{"handle", 10}, {"phy", 1}}),
              hbaDrive(2, "SATA", {{"handle", 11}, {"phy", 2}, {"media", "SSD"}}),
              hbaDrive(3, "NVMe", {{"handle", 12}, {"media", "SSD"}})}}};
}

class HbaDevicesTest : public HbaTest {
protected:
    // Starts the library over one controller with these keys.
    void start(const nlohmann::json& attachments, const std::vector<nlohmann::json>& faults = {},
               const nlohmann::json& host = nlohmann::json::object())
    {
        nlohmann::json topology = topologyOf({hbaController(attachments)}, host);
        topology["faults"] = faults;
        useTopology(topology);
        ASSERT_EQ(init(), 0u);
    }
    HlController& ctrl() { return gHLSystemIT.controllers[0]; }
    DeviceCache& cache() { return ctrl().deviceCache; }
    // The valid entries, in table order.
    std::vector<ItPdInfo> entries()
    {
        std::vector<ItPdInfo> list;
        for (uint32_t i = 0; i < cache().m_count; ++i)
            if (HlPdValid(cache().m_pdInfo[i]))
                list.push_back(cache().m_pdInfo[i]);
        return list;
    }
    const ItPdInfo* byHandle(uint16_t handle)
    {
        for (uint32_t i = 0; i < cache().m_count; ++i)
            if (cache().m_pdInfo[i].DevH == handle)
                return &cache().m_pdInfo[i];
        return nullptr;
    }
    // The device id discovery gave the device of that handle.
    uint16_t idOf(uint16_t handle)
    {
        const ItPdInfo* e = byHandle(handle);
        return e ? e->DeviceId : 0xFFFF;
    }
    // Rewrites the state file's controller and rebuilds the cache.
    void rebuildWith(const nlohmann::json& attachments)
    {
        nlohmann::json topology = state();
        nlohmann::json& controller = topology["controllers"][0];
        for (auto it = attachments.begin(); it != attachments.end(); ++it)
            controller[it.key()] = it.value();
        useTopology(topology);
        EXPECT_EQ(UpdateCtrlCache(&ctrl()), 0u);
        settleDriverEvents();
    }

    // A SCSI pass-through frame with room for length data bytes.
    static std::vector<uint8_t> scsiFrame(uint16_t deviceId, std::vector<uint8_t> cdb, uint32_t length,
                                          uint8_t direction = HL_DIR_READ)
    {
        std::vector<uint8_t> frame(sizeof(HlScsiRecord) + length, 0);
        HlScsiRecord h{};
        h.targetId = deviceId;
        h.isPhysical = 1;
        h.direction = direction;
        h.timeout = 10;
        h.cdbLength = static_cast<uint8_t>(cdb.size());
        std::memcpy(h.cdb, cdb.data(), cdb.size());
        h.dataLength = length;
        std::memcpy(frame.data(), &h, sizeof h);
        return frame;
    }
    static HlScsiRecord headerOf(const std::vector<uint8_t>& frame)
    {
        HlScsiRecord h;
        std::memcpy(&h, frame.data(), sizeof h);
        return h;
    }
    uint32_t passThru(uint8_t cmd, std::vector<uint8_t>& record, uint32_t size = 0)
    {
        return send(HL_PASSTHRU_CMD_TYPE, cmd, kFirst, record.data(),
                    size ? size : static_cast<uint32_t>(record.size()));
    }

    // The configuration page record 0x07040000 reads the current copy of a
    // page into room bytes after the record's head.
    uint32_t configPage(uint8_t type, uint8_t extType, uint8_t number, uint32_t room,
                        std::vector<uint8_t>* record)
    {
        record->assign(kZrConfigPageHeaderSize + room, 0);
        (*record)[offsetof(ZR_SAS_CONFIG_PAGE, action)] = MPI_CONFIG_ACTION_READ_CURRENT;
        (*record)[offsetof(ZR_SAS_CONFIG_PAGE, pageType)] = type;
        (*record)[offsetof(ZR_SAS_CONFIG_PAGE, extPageType)] = extType;
        (*record)[offsetof(ZR_SAS_CONFIG_PAGE, pageNumber)] = number;
        return dcmd(ZR_DCMD_SAS_CONFIG_PAGE, record->data(), static_cast<uint32_t>(record->size()));
    }

    // A DCMD of the emulation with the caller's buffer.
    uint32_t dcmd(uint32_t opcode, void* buffer, uint32_t length, std::vector<uint8_t> mbox = {},
                  uint32_t descriptorSize = sizeof(HlDcmdRecord))
    {
        std::vector<uint8_t> descriptor(std::max<uint32_t>(descriptorSize, sizeof(HlDcmdRecord)), 0);
        HlDcmdRecord d{};
        d.dataLength = length;
        d.opcode = opcode;
        d.direction = HL_DIR_READ;
        if (!mbox.empty())
            std::memcpy(d.mbox, mbox.data(), std::min(mbox.size(), sizeof d.mbox));
        uint64_t address = reinterpret_cast<uintptr_t>(buffer);
        std::memcpy(descriptor.data(), &d, sizeof d);
        std::memcpy(descriptor.data() + offsetof(HlDcmdRecord, buffer), &address, sizeof address);
        return send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_DCMD, kFirst, descriptor.data(), descriptorSize);
    }
};
