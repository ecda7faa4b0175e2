// The simulated IT controllers as the platform stand-in sees them: every
// platform call (management interface, control device, host files and
// programs) is served here from the shared state, with faults on demand
// and a trace line per call that reaches an adapter or a host item.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "records/mpi/ItPlatformCall.h"
#include "sim/shared/StateFile.h"

namespace sim::it {

class Simulator {
public:
    static Simulator& instance();

    // False for a kind of call it does not know.
    bool serve(ItPlatformCall* call);

private:
    struct Handle {
        uint32_t probe;
    };
    struct Descriptor {
        bool controlDevice;
        std::string content;
        size_t offset;
        // "/proc/scsi/scsi", written to.
        bool procScsi = false;
        // The host disk it opened ("sda"), or empty.
        std::string disk;
    };

    void route(ItPlatformCall* call, StateFile& file);
    void mgmtInit(ItPlatformCall* call, StateFile& file);
    void mgmtCall(ItPlatformCall* call, StateFile& file);
    void invoke(ItPlatformCall* call, StateFile& file);
    void ioctl(ItPlatformCall* call, StateFile& file);
    void hostCall(ItPlatformCall* call, StateFile& file);
    void openPath(ItPlatformCall* call, StateFile& file);
    void storage(ItPlatformCall* call, StateFile& file);
    int diskIoctl(const Descriptor& disk, ItPlatformCall* call, StateFile& file);

    std::map<int64_t, Handle> handles;
    int64_t nextHandle = 1;
    std::map<int64_t, Descriptor> descriptors;
    int64_t nextDescriptor = 3000;
    bool reported = false;
    // The state generation last found sound.
    uint64_t checkedGeneration = 0;
    // The shared state's restarts this session began after.
    uint64_t restarts = 0;
};

}  // namespace sim::it
