// The one entry of the simulated RAID controller-access library.
#include "sim/hostlink/SimLibrary.h"
#include "records/hostlink/LibCommand.h"

extern "C" __attribute__((visibility("default"))) uint32_t ProcessLibCommand(LibCommand* cmd)
{
    return sim::Library::instance().serve(cmd);
}
