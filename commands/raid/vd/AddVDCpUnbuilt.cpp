// The creation paths that are not built yet: one virtual drive per drive, EPDs
// and JBODs, the SSD-cache drive and virtual drives on free space. Each
// refuses its form before anything changes.
#include "commands/raid/vd/AddVDCp.h"

bool AddVDCp::freeSpaceBuilt() { return false; }

int AddVDCp::processEPDEach(CpController*, CmdObject*) { return unsupportedForm(); }

int AddVDCp::processR0each(CpController*, CmdObject*) { return unsupportedForm(); }

int AddVDCp::processtl(CpController*, CmdObject*) { return unsupportedForm(); }

int AddVDCp::cfgOnFreeSpace(CpController*, DiskGroup*, VdIdMfi**, int, uint8_t, CmdObject*)
{
    return unsupportedForm();
}
