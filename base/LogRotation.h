// Moving a log aside when it grew too large: <log> becomes <log>.1 and the
// older files move up one number, so that at most a given count of them stay.
#pragma once

#include <cstdint>
#include <string>

// Told of a removal or a rename that failed: which, the path acted on, errno.
using LogRotationFailure = void (*)(bool removing, const std::string& path, int error);

// Keeps <log>.1 .. <log>.<kept> (at least one). Only regular files are moved
// or removed, with plain system calls, so that it also serves at exit.
// A call made while this thread rotates (from onFailure) moves nothing.
// 0 when the log was moved aside, -1 when it stayed where it was.
int rotateLogFiles(const std::string& log, uint32_t kept, LogRotationFailure onFailure = nullptr);
