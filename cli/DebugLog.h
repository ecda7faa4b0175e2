// The debug log every subsystem writes: one leveled printf.
#pragma once

extern "C" int debugLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
