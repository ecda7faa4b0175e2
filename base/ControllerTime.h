// Controller time stamps: seconds since 2000-01-01 00:00:00 local standard
// time, converted to and from the C library's local broken-down time with the
// daylight-saving correction both the schedules and the event log use.
#pragma once

#include <cstdint>
#include <ctime>

// The local-time conversion of 2000-01-01 00:00:00 with daylight saving off.
time_t y2kTime();
// The absolute difference, in seconds, between the conversions of that date
// with daylight saving on and off.
long getdstInSec();
// The local calendar time of a stamp; in summer time the offset is taken off,
// so that a stamp reads the same in every zone. dstCorrection false converts
// without it.
void controllerStampToTm(uint32_t stamp, struct tm* out, bool dstCorrection = true);
// The stamp of a local broken-down time, its daylight-saving flag cleared
// first; -1 when it cannot be converted, -2 when it falls before 2000 or
// beyond the 32-bit range.
int tmToControllerStamp(const struct tm& in, uint32_t* stamp);
// The asctime form of a stamp ("Mon Mar  4 09:15:00 2024\n").
void controllerStampText(uint32_t stamp, char* out, size_t size, bool dstCorrection = true);
