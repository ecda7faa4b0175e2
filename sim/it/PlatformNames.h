// The names a platform fault of the state file takes: the calls it can
// stand in for and the errno it answers with. The IT simulator reads a
// fault through these, and its state check refuses any other name.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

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

// Whether a fault's `call` names a call the simulator serves: init, begin,
// destroy, cb<id>, ioctl:0x<code>, host:<call>, run:<program> or
// storage:<call>.
bool platformCallNamed(std::string_view call);
// Those names, as the state check's refusal lists them.
std::string platformCallNames();

}  // namespace sim::it
