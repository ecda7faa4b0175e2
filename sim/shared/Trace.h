// ARCADM_SIM_TRACE=FILE: one line per request that reaches a simulated
// controller, appended, so tests and the benchmark can count firmware
// requests.
#pragma once

#include <string>

namespace sim {

// Whether a trace file is named, so a caller builds no line for nothing.
bool tracing();

// The trace settings, read from the environment in one pass.
struct TraceTarget {
    const char* file = nullptr;
    bool buffered = false;
};
TraceTarget traceTarget();

// Appends the line (its line end included) when a trace file is named.
// With ARCADM_SIM_TRACE_BUFFER set (not "0") lines are collected and written
// many at a time: whole lines, at close, at exit and every 64 KB.
void writeTraceLine(const std::string& line);
// The same, to settings the caller read already.
void writeTraceLine(const TraceTarget& target, const std::string& line);

// Writes the collected lines now.
void flushTrace();

}  // namespace sim
