// The firmware of the drive data's tests at the library seam: the recording
// controller with drive records by device id and the controller
// information, and a RAID data object that hands out real drive and
// controller data objects over that controller.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "RecordingController.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/PdDataMfi.h"
#include "mfi/RmDataMfi.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidElementFactory.h"
#include "model/RaidManager.h"
#include "model/RmCfg.h"
#include "records/hostlink/HlRecords.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrPdInfo.h"

// Puts the rig's RAID data into the factory, and forgets what a test gave
// it (defined below).
inline void installRmData();
inline void resetRmData();

class MfiRig {
public:
    MfiRig()
    {
        installRmData();
        std::memset(&ctrlInfo, 0, sizeof ctrlInfo);
        firmware.on(0x01010000, [this](const DcmdCall& call, uint8_t* buffer) {
            std::memcpy(buffer, &ctrlInfo, std::min<size_t>(call.length, sizeof ctrlInfo));
            return 0u;
        });
        firmware.on(0x02020000, [this](const DcmdCall& call, uint8_t* buffer) {
            auto it = drives.find(static_cast<uint16_t>(call.mboxWord(0)));
            if (it == drives.end())
                return 12u;
            std::memcpy(buffer, &it->second, std::min<size_t>(call.length, sizeof it->second));
            return 0u;
        });
        // Requests that only change something are taken.
        for (uint32_t op :
             {0x02020400u, 0x02030100u, 0x02040100u, 0x02040200u, 0x02050100u, 0x02050200u, 0x02070100u,
              0x02070200u, 0x02080100u, 0x02080200u, 0x02090100u, 0x02090200u, 0x020B0100u, 0x020B0200u,
              0x020C0100u, 0x020C0300u, 0x020C0500u, 0x020E0100u, 0x020E0200u, 0x020F0100u, 0x020F0200u,
              0x020F0300u, 0x04040000u, 0x04050000u, 0x04070200u})
            firmware.accept(op);
    }
    ~MfiRig()
    {
        // The managers hold objects over this rig's controller.
        RaidManager::releaseAll();
        resetRmData();
    }

    Controller* controller() { return firmware.controller(); }

    // A drive record with the reference, enclosure and slot filled; no
    // enclosure is 0xFFFF.
    _ZR_PD_INFO& drive(uint16_t deviceId, uint16_t enclosure = 0xFFFF, uint8_t slot = 0)
    {
        _ZR_PD_INFO& info = drives[deviceId];
        std::memset(&info, 0, sizeof info);
        info.deviceId = deviceId;
        info.seqNum = static_cast<uint16_t>(0x100 + deviceId);
        info.enclDeviceId = enclosure;
        info.slotNumber = slot;
        info.copyBackPartnerId = 0xFFFF;
        info.enclPartnerDevId = 0xFFFF;
        info.connectorIndex[0] = info.connectorIndex[1] = 0xFF;
        return info;
    }
    void flag(ZrFlag f) { setFlag(ctrlInfo, f); }

    void onDcmd(uint32_t opcode, RecordingController::Answer answer)
    {
        firmware.on(opcode, std::move(answer));
    }
    void onPassThru(RecordingController::PassThruAnswer answer) { firmware.onPassThru(std::move(answer)); }
    // The next n requests of the opcode answer status instead.
    void failDcmd(uint32_t opcode, uint32_t status, int times = 1) { firmware.fail(opcode, status, times); }

    std::vector<DcmdCall> dcmds(uint32_t opcode) const { return firmware.callsOf(opcode); }
    size_t count(uint32_t opcode) const { return firmware.count(opcode); }
    const std::vector<DcmdCall>& seenDcmds() const { return firmware.calls(); }
    const std::vector<PassThruCall>& passThrus() const { return firmware.passThrus(); }

    ZR_CTRL_INFO ctrlInfo;
    std::map<uint16_t, _ZR_PD_INFO> drives;

private:
    RecordingController firmware;
};

// The RAID data of the rig's controller: its drives and its controller data
// object are the real MFI classes.
class RigRmData : public RmDataMfi {
public:
    explicit RigRmData(Controller* controller) : RmDataMfi(controller) {}
    ~RigRmData() override
    {
        for (auto& [id, pd] : pds)
            delete pd;
    }

    int createAdapter(Adapter** adapter) override
    {
        if (noAdapter())
            return -1;
        AdapterDataMfi* data =
            adapterMaker() ? adapterMaker()(controller) : new AdapterDataMfi(controller, nullptr);
        *adapter = new Adapter(data, controller);
        return 0;
    }
    // A test's own controller data in place of the plain one.
    static std::function<AdapterDataMfi*(Controller*)>& adapterMaker()
    {
        static std::function<AdapterDataMfi*(Controller*)> make;
        return make;
    }
    // Set: the controller's adapter cannot be made.
    static bool& noAdapter()
    {
        static bool none = false;
        return none;
    }
    PhysicalDevice* getPd(uint16_t deviceId) override
    {
        auto it = pds.find(deviceId);
        if (it != pds.end())
            return it->second;
        return pds[deviceId] = new PhysicalDevice(
                   new PdDataMfi(controller, new PdIdMfi(255, 255, deviceId, 0xFFFF)), controller);
    }
    using RmDataMfi::getPd;

    // The configuration a test builds; the snapshot owns what it returns.
    static std::function<RmCfg*()>& cfgBuilder()
    {
        static std::function<RmCfg*()> build;
        return build;
    }
    // The drives of each virtual drive by target id.
    static std::map<uint8_t, std::vector<PhysicalDevice*>>& vdMembers()
    {
        static std::map<uint8_t, std::vector<PhysicalDevice*>> members;
        return members;
    }
    int getRmCfg(RmCfg** cfg) override
    {
        if (!cfgBuilder())
            return -1;
        *cfg = cfgBuilder()();
        return 0;
    }
    int getUncfgPdList(ArrayList<PhysicalDevice*>** list) override
    {
        *list = new ArrayList<PhysicalDevice*>(4);
        return 0;
    }
    int getSystemPdList(ArrayList<PhysicalDevice*>** list) override
    {
        *list = new ArrayList<PhysicalDevice*>(4);
        return 0;
    }
    int getPdListInLd(ArrayList<PhysicalDevice*>* list, uint8_t targetId) override
    {
        for (PhysicalDevice* pd : vdMembers()[targetId])
            list->add(pd);
        return 0;
    }

    static RmData* create(Controller* controller) { return active() ? new RigRmData(controller) : nullptr; }
    // While a rig lives, ahead of the MFI creator, which never declines: put
    // in the factory once per process, it declines between rigs, so that the
    // controllers of other tests get the plain RAID data.
    static void install()
    {
        static bool installed = false;
        if (!installed)
            RmDataFactory::instance()->addCreatorFirst(RmDataCreator(&RigRmData::create));
        installed = true;
        active() = true;
    }
    static bool& active()
    {
        static bool on = false;
        return on;
    }

private:
    std::map<uint16_t, PhysicalDevice*> pds;
};

inline void installRmData() { RigRmData::install(); }

inline void resetRmData()
{
    RigRmData::active() = false;
    RigRmData::cfgBuilder() = nullptr;
    RigRmData::vdMembers().clear();
    RigRmData::noAdapter() = false;
    RigRmData::adapterMaker() = nullptr;
}
