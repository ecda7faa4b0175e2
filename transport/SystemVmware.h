// The operating-system services of the ESXi host, one object per process.
#pragma once

#include <string>

#include "records/hostlink/HlRecords.h"
#include "transport/System.h"

class SystemVmware : public System {
public:
    static System* getInstance();

    // Searched first for a library; the second place is the directory of the
    // running program, never the working directory.
    static constexpr const char* kInstallDirectory = "/opt/arcadm/lib64";

    void* loadLibrary(const char* stem) override;
    int unloadLibrary(void* handle) override;
    void* getSymbol(void* handle, const char* name) override;
    void writeSyslog(int severity, int ignored, const char* message) override;
    unsigned sleepSeconds(int seconds) override;
    std::string getToolDirectory() override;
    int getIpAddress(uint32_t* address) override;
    std::string getEnvironmentValue(const char* name) override;
    int getHostName(char* out, size_t outSize) override;
    int getOsName(char* out, size_t outSize) override;
    int32_t getDriverVersion(char* out, size_t outSize, uint8_t ctrlId) override;
    int32_t getDriverName(char* out, size_t outSize, uint8_t ctrlId) override;
    int readHostFile(const char* path, size_t limit, std::string* out) override;
    int runHostProgram(const std::vector<std::string>& argv, size_t maxOutput, std::string* out) override;

    // The whole driver information answer of one controller, and the name
    // and version texts of such an answer (what getDriverName and
    // getDriverVersion copy out).
    static int32_t getDriverInfo(HlDriverInfo* out, uint8_t ctrlId);
    static void driverNameOf(const HlDriverInfo& info, char* out, size_t outSize);
    static void driverVersionOf(const HlDriverInfo& info, char* out, size_t outSize);

    // Tests only: stands in for the running program's directory, since test
    // executables do not sit next to the library.
    static void setProgramDirectoryForTests(const std::string& directory);

    // The priority a severity maps to.
    static int syslogPriority(int severity);
};
