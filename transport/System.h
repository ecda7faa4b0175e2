// The operating-system services the program reaches through one object:
// dynamic loading, the system log, sleeping, the host's identity and address,
// the environment, the controller driver's name and version, and the
// host's own files and query programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Room for the texts of getOsName (system name, blank, release).
constexpr size_t OS_NAME_SIZE = 130;
// Room for the texts of the driver information answer.
constexpr size_t DRIVER_TEXT_SIZE = 112;

class System {
public:
    // Null when the library opens under none of the search paths.
    virtual void* loadLibrary(const char* stem) = 0;
    virtual int unloadLibrary(void* handle) = 0;
    virtual void* getSymbol(void* handle, const char* name) = 0;
    virtual void writeSyslog(int severity, int ignored, const char* message) = 0;
    // The seconds left unslept (0 normally).
    virtual unsigned sleepSeconds(int seconds) = 0;
    virtual std::string getToolDirectory() = 0;
    // IPv4 address in network byte order.
    virtual int getIpAddress(uint32_t* address) = 0;
    // The empty text when the variable is unset.
    virtual std::string getEnvironmentValue(const char* name) = 0;
    // The text buffers are bounded by their size; a text that does not fit
    // is cut and still terminated.
    virtual int getHostName(char* out, size_t outSize) = 0;
    virtual int getOsName(char* out, size_t outSize) = 0;
    virtual int32_t getDriverVersion(char* out, size_t outSize, uint8_t ctrlId) = 0;
    virtual int32_t getDriverName(char* out, size_t outSize, uint8_t ctrlId) = 0;
    // At most limit bytes from the start of a host file (a /proc or /sys
    // text); -1 when it cannot be opened or read.
    virtual int readHostFile(const char* path, size_t limit, std::string* out) = 0;
    // Runs argv[0] (an absolute path) with its arguments, no shell, and
    // collects at most maxOutput bytes of what it prints; the program's exit
    // status, or -1 when it could not be run.
    virtual int runHostProgram(const std::vector<std::string>& argv, size_t maxOutput, std::string* out) = 0;
    virtual ~System() = default;
};
