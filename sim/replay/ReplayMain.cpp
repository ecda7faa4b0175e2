// arcadm-replay: the benchmark's floor. "arcadm-replay LIBRARY TRACE" sends
// the RAID library requests of TRACE again through LIBRARY, and the HBA
// platform's calls traced with their input through libitsim.so beside it, in
// the trace's order, and does nothing else; "arcadm-replay --count TRACE" prints the requests, the distinct ones
// and the repeated ones with their counts, then the same of the HBA
// platform's calls, each line prefixed "it-".
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "sim/replay/Replay.h"
#include "sim/replay/TraceRequest.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: arcadm-replay LIBRARY TRACE | arcadm-replay --count TRACE\n");
    return 2;
}

void print(const char* prefix, const sim::RequestCounts& counts)
{
    std::printf("%srequests %zu\n%sdistinct %zu\n", prefix, counts.requests, prefix, counts.distinct);
    for (const auto& [key, times] : counts.repeated)
        std::printf("%srepeated %zu %s\n", prefix, times, key.c_str());
}

int count(std::istream& trace)
{
    sim::TraceCounts counts = sim::countTrace(trace);
    print("", counts.raid);
    print("it-", counts.platform);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return usage();
    std::ifstream trace(argv[2]);
    if (!trace) {
        std::fprintf(stderr, "arcadm-replay: cannot read %s\n", argv[2]);
        return 1;
    }
    if (std::strcmp(argv[1], "--count") == 0)
        return count(trace);
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "arcadm-replay: %s\n", dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<LibEntry>(dlsym(library, "ProcessLibCommand"));
    if (!entry) {
        std::fprintf(stderr, "arcadm-replay: no ProcessLibCommand in %s\n", argv[1]);
        return 1;
    }
    std::string beside = argv[1];
    auto slash = beside.rfind('/');
    beside = (slash == std::string::npos ? std::string(".") : beside.substr(0, slash)) + "/libitsim.so";
    std::string text((std::istreambuf_iterator<char>(trace)), std::istreambuf_iterator<char>());
    // The platform's simulator is loaded only for a trace that has calls
    // to send through it, as the program loads it only for HBA commands.
    ItSimEntry platform = nullptr;
    if (text.find(" in=") != std::string::npos) {
        void* simulator = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!simulator) {
            std::fprintf(stderr, "arcadm-replay: %s\n", dlerror());
            return 1;
        }
        platform = reinterpret_cast<ItSimEntry>(dlsym(simulator, IT_SIM_ENTRY_NAME));
    }
    std::istringstream lines(std::move(text));
    sim::ReplayResult result = sim::replayTrace(lines, entry, platform);
    std::printf("sent %zu differing %zu\n", result.sent, result.differing);
    if (platform)
        std::printf("it-sent %zu it-differing %zu\n", result.platformSent, result.platformDiffering);
    return 0;
}
