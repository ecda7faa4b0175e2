/*
 * Holds one configuration's lists and frees them with everything in them. The setters and add
 * functions take ownership of what they are given, and those that change groups, arrays or virtual
 * drives also reset the cached drive layouts. Spares need special care at destruction, since one
 * spare can be reachable through several lists.
 */
#include "model/RmCfg.h"

#include <vector>

#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"

namespace {

// Deletes the elements and then the list. Each object may stand in the list only once, or it would
// be deleted twice; null elements do no harm.
template <typename T>
void deleteAll(ArrayList<T*>* list)
{
    if (!list)
        return;
    for (uint32_t i = 0; i < list->getCount(); ++i)
        delete list->get(static_cast<uint16_t>(i));
    delete list;
}

// Adds spares not yet gathered, comparing pointers. A spare listed globally and by two arrays is
// met three times but stored once.
void collect(std::vector<Spare*>& all, ArrayList<Spare*>* list)
{
    for (uint32_t i = 0; list && i < list->getCount(); ++i) {
        Spare* spare = list->get(static_cast<uint16_t>(i));
        bool known = false;
        for (Spare* s : all)
            known = known || s == spare;
        if (spare && !known)
            all.push_back(spare);
    }
}

}  // namespace

RmCfg::~RmCfg()
{
    // Every spare once: the global ones and those hanging off the arrays.
    std::vector<Spare*> allSpares;
    // Gathering has to come before the arrays are deleted, because the dedicated lists are reached
    // through them.
    collect(allSpares, spares);
    for (uint32_t i = 0; arrays && i < arrays->getCount(); ++i) {
        ArrayList<Spare*>* dedicated = nullptr;
        Array* array = arrays->get(static_cast<uint16_t>(i));
        if (array && array->getSpareList(&dedicated) == 0)
            collect(allSpares, dedicated);
    }
    deleteAll(arrays);
    deleteAll(groups);
    deleteAll(vds);
    // Frees the list alone; its spares are in allSpares and go in the loop below.
    delete spares;
    for (Spare* spare : allSpares)
        delete spare;
    // The record must come from new uint8_t[], as the array form of delete requires.
    delete[] configData;
}

int RmCfg::setDiskGroupList(ArrayList<DiskGroup*>* list)
{
    // Assigning an empty value also clears built, so places worked out from the old groups are not
    // reused. The previous list is replaced, not freed.
    layouts = {};
    groups = list;
    return 0;
}

int RmCfg::setArrayList(ArrayList<Array*>* list)
{
    layouts = {};
    arrays = list;
    return 0;
}

int RmCfg::setVdList(ArrayList<VirtualDisk*>* list)
{
    layouts = {};
    vds = list;
    return 0;
}

int RmCfg::setSpareList(ArrayList<Spare*>* list)
{
    // The layouts stay valid here, since they hold only group, span and arm.
    spares = list;
    return 0;
}

int RmCfg::addArray(Array* array)
{
    if (!arrays)
        arrays = new ArrayList<Array*>(4);
    arrays->add(array);
    layouts = {};
    return 0;
}

int RmCfg::addVd(VirtualDisk* vd)
{
    if (!vds)
        vds = new ArrayList<VirtualDisk*>(4);
    vds->add(vd);
    layouts = {};
    return 0;
}

int RmCfg::setConfigData(uint8_t* record)
{
    configData = record;
    return 0;
}

int RmCfg::setForeign(int32_t flag)
{
    foreign = flag;
    return 0;
}

int RmCfg::onVdDeleted(VirtualDisk*, uint8_t, uint8_t, uint8_t)
{
    // The drive stays in vds, so the destructor still frees it and the caller must not; only the
    // cached places are dropped.
    layouts = {};
    return 0;
}
