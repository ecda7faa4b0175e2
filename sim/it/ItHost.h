// The host the simulated IT controllers sit in, from the topology's "host"
// entry: whether the management interface and the control device answer,
// "/etc/vmware", the "/proc/scsi" host numbers, the console check, the
// kernel's name and the platform programs ("which", "pci-info").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/mpi/ItPlatformCall.h"

namespace sim::it {

constexpr const char* kControlDevice = "/dev/zrit3ctl";
constexpr const char* kVmwareDirectory = "/etc/vmware";
constexpr const char* kProcHosts = "/proc/scsi/zritscsih";
constexpr const char* kWhich = "/bin/which";
constexpr const char* kPciInfo = "/usr/libexec/pci-info";
constexpr const char* kProcScsi = "/proc/scsi/scsi";
constexpr const char* kDisksById = "/dev/disk/by-id";
constexpr const char* kDiskPrefix = "/dev/";

class Host {
public:
    explicit Host(nlohmann::json& state);

    bool managementInterface() const;
    // "present", "absent" or "unopenable".
    std::string controlDevice() const;
    bool inCos() const;
    ItUname uname() const;

    // The answer of stat, none for a path the host does not have.
    std::optional<ItStat> stat(const std::string& path) const;
    // The names in a directory, none when it cannot be listed.
    std::optional<std::vector<std::string>> list(const std::string& path) const;
    // The content of a readable file, none for another path.
    std::optional<std::string> content(const std::string& path) const;
    // The target of a link, none for a path that is no link.
    std::optional<std::string> link(const std::string& path) const;
    // The host disk a "/dev/sd" path names ("sda"), none for another path.
    std::optional<std::string> diskNode(const std::string& path) const;
    bool procScsi() const;
    // A line written to "/proc/scsi/scsi" is kept in the host's
    // "procScsiWrites".
    void recordProcScsiWrite(const std::string& line);
    // A program's output and exit status, none when it does not exist.
    std::optional<std::pair<std::string, int>> run(const std::vector<std::string>& argv) const;

private:
    const nlohmann::json& entry() const;
    nlohmann::json& state;
};

}  // namespace sim::it
