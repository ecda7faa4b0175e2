// The RAID readers both record targets walk: the controller sections, the
// event log, the VD and drive records (the first limit of each list) and
// the enclosure list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "json/Object.h"
#include "mfi/ConfigView.h"
#include "mfi/ExtEnclList.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"

namespace fuzz {

// Every array, drive, LD and spare of a configuration record, read as it
// stands in the given layout.
inline void walkConfiguration(const uint8_t* data, size_t size, bool extended)
{
    // The view gets its own heap copy of exactly size bytes: the caller's const input stays
    // untouched, and a second walk over the same data in the other layout starts from the same
    // bytes.
    std::vector<uint8_t> record(data, data + size);
    ConfigView view(record.data(), static_cast<uint32_t>(record.size()), extended);
    // The record itself supplies these counts, so they can be any number the input spells; the
    // values read are dropped, since the reading is the test.
    for (uint32_t i = 0; i < view.arrayCount(); ++i)
        for (uint32_t k = 0; k < view.driveCount(i); ++k)
            view.driveDeviceId(i, k);
    for (uint32_t k = 0; k < view.ldCount(); ++k)
        view.ld(k);
    for (uint32_t s = 0; s < view.spareCount(); ++s)
        view.spare(s);
}

inline void walkAdapterSections(Adapter* adapter)
{
    using Section = int (Adapter::*)(json::Object&);
    // Where answers are taken from the input in turn, this order decides which bytes a section
    // decodes: moving or inserting an entry changes what a saved input exercises.
    static const Section kSections[] = {
        &Adapter::getShowBasic,
        &Adapter::getShowVersion,
        &Adapter::getShowBus,
        &Adapter::getShowPendingImages,
        &Adapter::getShowStatus,
        &Adapter::getShowSupportedAdpOperations,
        &Adapter::getShowSupportedPDOperations,
        &Adapter::getSecureEKMSDetails,
        &Adapter::getShowSupportedVDOperations,
        &Adapter::getShowHwConfig,
        &Adapter::getShowPolicies,
        &Adapter::getShowBoot,
        &Adapter::getShowClusterInfo,
        &Adapter::getShowDefaults,
        &Adapter::getShowCapabilities,
        &Adapter::getShowNextSchdTask,
        &Adapter::getBasicCtrlInfo,
        &Adapter::getDualImagesInfo,
        &Adapter::getSecureBootDetails,
    };
    for (Section section : kSections) {
        // A fresh object for each section, so no reader meets keys left by the one before; the
        // status is dropped and a failing section does not stop the rest.
        json::Object out;
        (adapter->*section)(out);
    }
}

inline void walkEventLog(Adapter* adapter)
{
    ZR_EVT_LOG_INFO* info = nullptr;
    // The three requests stand alone: neither info nor count steers the next one, so a refused
    // request still lets the later ones run.
    adapter->getEventLogInfo(&info);
    uint32_t count = 0;
    adapter->getEventCnt(&count, 0, 0xFFFF0000u);
    std::vector<uint8_t> events(4096);
    adapter->getEventList(0, events.data(), static_cast<uint32_t>(events.size()), 0xFFFF0000u);
}

inline void walkVds(RaidManager* manager, uint16_t limit)
{
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVdList(&vds) != 0 || !vds)
        return;
    // With a limit of UINT16_MAX the last index is 65534, so the 16-bit counter ends the loop
    // before it could wrap.
    for (uint16_t i = 0; i < vds->getCount() && i < limit; ++i) {
        VirtualDisk* vd = vds->get(i);
        json::Object a, b, c, d;
        vd->VdInfo(a);
        vd->getVdInfo(b);
        vd->getVdDetldInfo(c);
        vd->getJbodDetldInfo(d);
    }
}

inline void walkPds(RaidManager* manager, uint16_t limit)
{
    HeldPdList pds;
    // A zero status is not enough: the list must also be there before it is walked.
    if (manager->getPdList(&pds) != 0 || !pds)
        return;
    for (uint16_t i = 0; i < pds->getCount() && i < limit; ++i) {
        PhysicalDevice* pd = pds->get(i);
        json::Object a, b, c;
        pd->PdInfo(a);
        pd->PdInfoBrief(b);
        pd->PdInfoDetail(c);
    }
}

inline void walkEnclosures(Controller* controller)
{
    // This function owns the list and deletes it whether or not the load succeeds; only a loaded
    // list is walked.
    ExtEnclList* list = ExtEnclList::create(controller);
    if (list->load(controller) == 0) {
        list->extractEnclosureList(controller, 1);
        for (uint8_t i = 0; i < list->getCount(); ++i) {
            uint16_t value = 0;
            list->getEnclDeviceId(i, &value);
            list->getEnclConnectorIndex(i, &value);
            list->getEnclType(i, &value);
        }
    }
    delete list;
}

}  // namespace fuzz
