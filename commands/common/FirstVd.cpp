/*
 * Steps from group to first array to first virtual drive and gives null where a step has nothing.
 * When the virtual-drive fetch fails, the result is null while status stays 0.
 */
#include "commands/common/FirstVd.h"

#include "base/ArrayList.h"
#include "model/Array.h"
#include "model/DiskGroup.h"

VirtualDisk* firstVdOfGroup(DiskGroup* group, int* status)
{
    ArrayList<Array*>* arrays = nullptr;
    *status = group->getArrayList(&arrays);
    if (*status != 0 || !arrays || arrays->getCount() == 0 || !arrays->get(0))
        return nullptr;
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (arrays->get(0)->getVdList(&vds) != 0 || !vds || vds->getCount() == 0)
        return nullptr;
    return vds->get(0);
}
