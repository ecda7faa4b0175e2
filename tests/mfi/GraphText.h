// A text of a configuration graph, read from the model objects' ids and
// links without a request: each drive group with its arrays, each array with
// its group, drives, virtual drives and dedicated spares, each virtual drive
// with its spans, and the global spares.
#pragma once

#include <sstream>
#include <string>

#include "mfi/ArrayDataMfi.h"
#include "mfi/ArrayIdMfi.h"
#include "mfi/PdDataMfi.h"
#include "mfi/VdIdMfi.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RmCfg.h"
#include "model/Span.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"

// Turns a configuration graph into text that can be compared, printing numbers where the model
// holds pointers. graphText walks the drive groups, the arrays, the virtual drives and last the
// global spares, and the small helpers before it turn an object into its number. A helper gives -1
// for a null pointer or for data or an id of another class, so a missing link shows in the text
// instead of stopping the walk. Entries come in the order the model's lists hold them, so a change
// of order changes the text.
inline int refOf(Array* a)
{
    auto* data = a ? dynamic_cast<ArrayDataMfi*>(a->getData()) : nullptr;
    return data && data->getArrayId() ? data->getArrayId()->getArrayRef() : -1;
}

inline int deviceOf(PhysicalDevice* pd)
{
    auto* data = pd ? dynamic_cast<PdDataMfi*>(pd->getData()) : nullptr;
    return data && data->getPdId() ? data->getPdId()->getDeviceId() : -1;
}

inline int targetOf(VirtualDisk* vd)
{
    auto* id = vd ? dynamic_cast<VdIdMfi*>(vd->getId()) : nullptr;
    return id ? id->getTargetId() : -1;
}

inline int groupOf(DiskGroup* g)
{
    auto* id = g ? dynamic_cast<DiskGroupId*>(g->getId()) : nullptr;
    return id ? id->getNumber() : -1;
}

// The configuration must not be null, while a null list only leaves out its lines. Array 0 in
// group 0 with drives 0 and 1 and virtual drive 0 gives "A0 DG0 pds 0 1 vds 0 spares".
inline std::string graphText(RmCfg* cfg)
{
    std::ostringstream out;
    ArrayList<DiskGroup*>* groups = cfg->getDiskGroupList();
    for (uint16_t i = 0; groups && i < groups->getCount(); ++i) {
        DiskGroup* g = groups->get(i);
        out << "DG" << groupOf(g) << ":";
        ArrayList<Array*>* arrays = nullptr;
        if (g->getArrayList(&arrays) == 0)
            for (uint16_t k = 0; k < arrays->getCount(); ++k)
                out << " A" << refOf(arrays->get(k));
        out << "\n";
    }
    ArrayList<Array*>* arrays = cfg->getArrayList();
    for (uint16_t i = 0; arrays && i < arrays->getCount(); ++i) {
        Array* a = arrays->get(i);
        // The status of the call below is not looked at: if it leaves g null, the line reads DG-1.
        DiskGroup* g = nullptr;
        a->getDiskGroup(&g);
        out << "A" << refOf(a) << " DG" << groupOf(g) << " pds";
        ArrayList<PhysicalDevice*>* pds = nullptr;
        if (a->getPdList(&pds) == 0)
            for (uint16_t k = 0; k < pds->getCount(); ++k)
                out << " " << deviceOf(pds->get(k));
        out << " vds";
        ArrayList<VirtualDisk*>* vds = nullptr;
        if (a->getVdList(&vds) == 0)
            for (uint16_t k = 0; k < vds->getCount(); ++k)
                out << " " << targetOf(vds->get(k));
        out << " spares";
        ArrayList<Spare*>* spares = nullptr;
        // Success with a null list is accepted here and prints like an array without spares.
        if (a->getSpareList(&spares) == 0 && spares)
            for (uint16_t k = 0; k < spares->getCount(); ++k) {
                PhysicalDevice* pd = nullptr;
                spares->get(k)->getPd(&pd);
                out << " " << deviceOf(pd);
            }
        out << "\n";
    }
    ArrayList<VirtualDisk*>* vds = cfg->getVdList();
    for (uint16_t i = 0; vds && i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(i);
        out << "VD" << targetOf(vd) << ":";
        ArrayList<Span*>* spans = nullptr;
        if (vd->getSpanList(&spans) == 0)
            for (uint16_t k = 0; k < spans->getCount(); ++k) {
                Span* s = spans->get(k);
                Array* a = nullptr;
                uint64_t start = 0;
                uint64_t blocks = 0;
                s->getArray(&a);
                s->getStartBlock(&start);
                s->getNumBlocks(&blocks);
                // A span on array 0 that starts at block 100 and runs for 1000 blocks prints as
                // A0@100+1000.
                out << " A" << refOf(a) << "@" << start << "+" << blocks;
            }
        out << "\n";
    }
    out << "GHS:";
    ArrayList<Spare*>* spares = cfg->getSpareList();
    for (uint16_t i = 0; spares && i < spares->getCount(); ++i) {
        PhysicalDevice* pd = nullptr;
        spares->get(i)->getPd(&pd);
        out << " " << deviceOf(pd);
    }
    out << "\n";
    return out.str();
}
