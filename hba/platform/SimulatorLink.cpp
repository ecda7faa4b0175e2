#include "hba/platform/SimulatorLink.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "base/Interrupt.h"
#include "base/ProgramDirectory.h"
#include "hba/platform/Host.h"

namespace {

constexpr const char* kLibrary = "/libitsim.so";

struct Link {
    std::mutex mutex;
    std::string override;
    std::string loaded;
    ItSimEntry entry = nullptr;
};

Link& link()
{
    static Link l;
    return l;
}

ItSimEntry entryOf(Link& l)
{
    std::lock_guard<std::mutex> lock(l.mutex);
    std::string wanted = l.override.empty() ? programDirectory() + kLibrary : l.override;
    if (wanted == l.loaded)
        return l.entry;
    l.loaded = wanted;
    l.entry = nullptr;
    // Stays loaded to the end of the process, like the state it keeps.
    if (void* handle = dlopen(wanted.c_str(), RTLD_NOW | RTLD_LOCAL))
        l.entry = reinterpret_cast<ItSimEntry>(dlsym(handle, IT_SIM_ENTRY_NAME));
    return l.entry;
}

}  // namespace

void setItSimulatorLibraryForTests(const std::string& path)
{
    Link& l = link();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.override = path;
}

bool callSimulator(ItPlatformCall* call)
{
    ItSimEntry entry = entryOf(link());
    if (!entry)
        return false;
    // The simulator may be replacing its state file: an interrupt waits.
    interrupt::LibraryCall held;
    return entry(call) == 0;
}
