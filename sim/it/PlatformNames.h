// The names of the platform calls, as the trace writes them and a platform
// fault of the state file takes them, and the errno such a fault answers
// with. The simulator names its calls through these, and its state check
// refuses any other name.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

#include "records/mpi/ItPlatformCall.h"
#include "sim/shared/Names.h"

namespace sim::it {

inline constexpr NamedCode kErrnoNames[] = {
    {"EAGAIN", EAGAIN}, {"EIO", EIO},       {"ENOENT", ENOENT}, {"EINVAL", EINVAL}, {"ENODEV", ENODEV},
    {"EACCES", EACCES}, {"EBUSY", EBUSY},   {"EPERM", EPERM},   {"ENOMEM", ENOMEM}, {"ETIMEDOUT", ETIMEDOUT},
    {"EFAULT", EFAULT}, {"ENOTTY", ENOTTY}, {"EBADF", EBADF},
};
// A number given for errno lies in the range the kernel's codes take.
inline constexpr int64_t kErrnoMin = 1;
inline constexpr int64_t kErrnoMax = 4095;

constexpr int64_t codeOf(ItCallKind kind) { return static_cast<int64_t>(kind); }
constexpr int64_t codeOf(ItStorageCall call) { return static_cast<int64_t>(call); }

// The calls a kind names alone. A callback, an ioctl, a program run and a
// storage call are named by what they carry (below).
inline constexpr NamedCode kCallKindNames[] = {
    {"init", codeOf(ItCallKind::MgmtInit)},       {"begin", codeOf(ItCallKind::MgmtBegin)},
    {"destroy", codeOf(ItCallKind::MgmtDestroy)}, {"host:stat", codeOf(ItCallKind::Stat)},
    {"host:open", codeOf(ItCallKind::Open)},      {"host:read", codeOf(ItCallKind::Read)},
    {"host:write", codeOf(ItCallKind::Write)},    {"host:readlink", codeOf(ItCallKind::Readlink)},
    {"host:close", codeOf(ItCallKind::Close)},    {"host:scandir", codeOf(ItCallKind::ListDirectory)},
    {"host:incos", codeOf(ItCallKind::InCos)},    {"host:uname", codeOf(ItCallKind::Uname)},
};
inline constexpr NamedCode kStorageCallNames[] = {
    {"storage:adapter", codeOf(ItStorageCall::MapAdapter)},
    {"storage:uids", codeOf(ItStorageCall::DeviceUids)},
    {"storage:vpd83", codeOf(ItStorageCall::Vpd83)},
    {"storage:paths", codeOf(ItStorageCall::Paths)},
    {"storage:rescan", codeOf(ItStorageCall::Rescan)},
};

// The name of a call of a kind of kCallKindNames; null for another kind.
const char* callKindName(ItCallKind kind);
// "cb27": a management callback by its id.
std::string callbackCallName(uint32_t id);
// "ioctl:0xC0DE": an ioctl by its request code.
std::string ioctlCallName(uint32_t code);
// "run:<program>".
std::string runCallName(const std::string& program);
// "storage:adapter" and the others of kStorageCallNames; "storage:unknown"
// for another id.
std::string storageCallName(uint32_t id);

// Whether a fault's `call` names a call the simulator serves: init, begin,
// destroy, cb<id>, ioctl:0x<code>, host:<call>, run:<program> or
// storage:<call>.
bool platformCallNamed(std::string_view call);
// Those names, as the state check's refusal lists them.
std::string platformCallNames();

}  // namespace sim::it
