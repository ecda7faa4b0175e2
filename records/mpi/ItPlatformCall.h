// The one record through which the platform stand-in hands every call of
// the HBA library to the simulated IT controllers (management interface,
// control device, host files and programs), and the entry that serves it.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ItCallKind : uint32_t {
    // Management interface: the name of the signature in path, its version
    // in id; the answer's handle in handle.
    MgmtInit = 1,
    MgmtBegin,
    MgmtDestroy,
    // Callback id in id; parameters with the sizes the signature declares.
    MgmtInvoke,
    // Host files: path; stat answers an ItStat into out, open a descriptor
    // in result.
    Stat,
    Open,
    Read,
    Ioctl,
    Close,
    // The names of a directory, each terminated, into out.
    ListDirectory,
    // Whether this is a console operating system, in result.
    InCos,
    // The arguments in argv; output into out, exit status in result.
    Run,
    // An ItUname into out.
    Uname,
    // Host files: write handle's file from params[0] (paramSizes[0]
    // bytes); the target of the link at path into out.
    Write,
    Readlink,
    // A storage call of the host (ItStorageCall in id): an adapter name or
    // device UID in path, a PCI address in instance, results into out.
    Storage,
};

enum class ItStorageCall : uint32_t {
    // instance: bus << 16 | device << 8 | function; the adapter's name.
    MapAdapter = 1,
    // The device UIDs of the adapter in path, each terminated.
    DeviceUids,
    // The identification page of the device in path.
    Vpd83,
    // The device's paths as ItHostPath records.
    Paths,
    Rescan,
};

#pragma pack(push, 1)

struct ItPlatformCall {
    ItCallKind kind;
    // Callback id, ioctl request code or signature version.
    uint32_t id;
    // Management handle or descriptor.
    int64_t handle;
    uint64_t instance;
    uint32_t paramCount;
    uint32_t flags;
    void* params[2];
    uint64_t paramSizes[2];
    const char* path;
    const char* const* argv;
    void* out;
    uint64_t outSize;
    // Bytes written into out.
    uint64_t outLength;
    // The call's result; errno in error when it failed.
    int64_t result;
    int32_t error;
    uint32_t reserved;
};
static_assert(sizeof(ItPlatformCall) == 120);

// Set in flags of a management-interface or control-device answer when the
// driver announces new events with it.
constexpr uint32_t IT_CALL_ANNOUNCED = 0x80000000;

// What stat answers of a host path.
struct ItStat {
    uint32_t mode;
    uint32_t uid;
    uint64_t size;
};

// The results of a storage call besides 0.
constexpr int64_t IT_STORAGE_NOT_FOUND = 0x0BAD0001;
constexpr int64_t IT_STORAGE_BAD_PARAM = 0x0BAD0002;
constexpr int64_t IT_STORAGE_FAILURE = 0x0BAD0003;

// One path of a host device.
struct ItHostPath {
    uint32_t channel;
    uint32_t target;
    uint32_t lun;
};

// The head of the block of the host's SCSI command ioctl: the lengths of
// the input and of the output; the CDB follows, and the answer replaces it.
struct ItScsiIoctlHead {
    uint32_t inLength;
    uint32_t outLength;
};

// The parts of uname the library reads.
struct ItUname {
    char sysname[65];
    char release[65];
};

#pragma pack(pop)

static_assert(sizeof(ItScsiIoctlHead) == 8);
static_assert(offsetof(ItScsiIoctlHead, outLength) == 4);

// The entry of the simulated IT controllers' library.
using ItSimEntry = int32_t (*)(ItPlatformCall*);
constexpr const char* IT_SIM_ENTRY_NAME = "ItPlatformCallSim";
