// The host services the HBA library uses besides the management interface:
// files and directories of the host (the control device, /etc/vmware,
// /proc), the console check, running a platform program by argument
// vector, and the kernel's name. On this machine they are served by the
// simulated IT controllers; each answers as its system call would, with
// errno set on failure.
#pragma once

#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

int stat(const char* path, struct stat* st);
int open(const char* path, int flags);
ssize_t read(int fd, void* buffer, size_t count);
ssize_t write(int fd, const void* buffer, size_t count);
// The link's target, not terminated; -1 when path is no link.
ssize_t readlink(const char* path, char* buffer, size_t size);
int ioctl(int fd, unsigned long request, void* argument);
int close(int fd);
// As poll: descriptors of the host (the control device) report POLLIN when
// the driver announced new events, others are the process's own.
int poll(struct pollfd* fds, nfds_t count, int timeout);
// The names in a directory, sorted; -1 when it cannot be listed.
int scandir(const char* directory, std::vector<std::string>* names);

struct Uname {
    std::string sysname;
    std::string release;
};
int uname(Uname* out);

// Runs argv[0] with its arguments and no shell; output receives what it
// printed, at most maxOutput bytes. The program's exit status, or -1 when it
// could not run.
int run(const std::vector<std::string>& argv, size_t maxOutput, std::string* output);

}  // namespace host

// Whether the process runs in a console operating system; 0 on success.
int VmkuserCompat_InCOS(int* inCos);

// Tests only: the simulated IT controllers' library to load instead of the
// one beside the program; empty restores it.
void setItSimulatorLibraryForTests(const std::string& path);
