/*
 * Keeps a counted run of bytes in a file next to the state file, while the caller's JSON entry
 * records the file's name and how many bytes count. Appending, reading and moving open the file
 * through openIntact, which holds the entry against the file on disk first. An object keeps only
 * the file's path and base name and no descriptor, so each call opens and closes the file itself.
 * An append changes the entry last, so a failed one leaves at worst extra bytes past the count.
 */
#include "sim/shared/SideFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "sim/shared/JsonValues.h"
#include "sim/shared/StateFile.h"
#include "sim/shared/WholeIo.h"

namespace sim {

namespace {

// Never through a link, never blocked on something that is not a file.
constexpr int kOpenFlags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

// A missing or null count reads as 0; an entry that is no object, or a count toNumber refuses,
// fails.
bool countOf(const json& entry, uint64_t* count)
{
    if (!entry.is_object())
        return false;
    auto it = entry.find("held");
    if (it == entry.end() || it->is_null()) {
        *count = 0;
        return true;
    }
    return toNumber(*it, count);
}

// An entry of no bytes that names no file yet: intact without one.
bool countsNothing(const json& entry)
{
    uint64_t count = 0;
    return countOf(entry, &count) && count == 0 && !entry.contains("file");
}

}  // namespace

// The dot is part of the result: "/run/lab.json" and a bare "lab.json" both give "lab.json.".
std::string SideFile::namePrefix(const StateFile& state)
{
    const std::string& location = state.location();
    if (location.empty())
        return "";
    size_t slash = location.rfind('/');
    return (slash == std::string::npos ? location : location.substr(slash + 1)) + ".";
}

SideFile::SideFile(const StateFile& state, const std::string& suffix)
{
    const std::string& location = state.location();
    // A slash in the suffix could lead out of the state's directory. The path then stays empty, on
    // which openIntact fails and remove does nothing.
    if (location.empty() || suffix.empty() || suffix.find('/') != std::string::npos)
        return;
    path = location + "." + suffix;
    size_t slash = path.rfind('/');
    base = slash == std::string::npos ? path : path.substr(slash + 1);
}

SideFile SideFile::namedBy(const StateFile& state, const json& entry)
{
    auto file = entry.is_object() ? entry.find("file") : entry.end();
    std::string own = namePrefix(state);
    if (file == entry.end() || !file->is_string() || own.empty())
        return SideFile();
    const std::string& name = file->get_ref<const std::string&>();
    // Something must follow the prefix: "lab.json.fw" yields the suffix "fw", while "lab.json."
    // alone is refused.
    if (name.size() <= own.size() || name.compare(0, own.size(), own) != 0)
        return SideFile();
    return SideFile(state, name.substr(own.size()));
}

std::vector<std::string> SideFile::suffixesBeside(const StateFile& state, const std::string& prefix)
{
    std::vector<std::string> found;
    const std::string& location = state.location();
    std::string own = namePrefix(state);
    if (own.empty())
        return found;
    // Takes off the base name without its dot: "/run/lab.json" has 13 characters and own 9, so the
    // first 5, "/run/", remain. A bare name leaves nothing, and "." is listed instead.
    std::string directory = location.substr(0, location.size() - (own.size() - 1));
    DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!listing)
        return found;
    while (const dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name.size() > own.size() + prefix.size() && name.compare(0, own.size(), own) == 0 &&
            name.compare(own.size(), prefix.size(), prefix) == 0)
            found.push_back(name.substr(own.size()));
    }
    ::closedir(listing);
    return found;
}

uint64_t SideFile::held(const json& entry)
{
    uint64_t count = 0;
    return countOf(entry, &count) ? count : 0;
}

bool SideFile::isEntry(const json& value) { return value.is_object() && value.contains("file"); }

int SideFile::openIntact(const json& entry, bool create, bool cut, uint64_t* count) const
{
    if (path.empty() || !countOf(entry, count))
        return -1;
    // Only an entry that counts nothing may not name its file yet.
    auto file = entry.find("file");
    if (file != entry.end() ? !file->is_string() || file->get_ref<const std::string&>() != base : *count != 0)
        return -1;
    // Creation is limited to a count of 0, so a missing file that should hold bytes fails here
    // instead of coming back empty.
    int fd = ::open(path.c_str(), kOpenFlags | (create && *count == 0 ? O_CREAT : 0), 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    // The order matters: only a regular file known to be too long is truncated. With a count of
    // 100, a file of 130 bytes is cut to 100 or refused, as cut says, and one of 80 is refused
    // either way.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) < *count ||
        (static_cast<uint64_t>(st.st_size) > *count &&
         (!cut || ::ftruncate(fd, static_cast<off_t>(*count)) != 0))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Creates no file; the first append does, as the count is 0.
void SideFile::start(json& entry) const
{
    remove();
    entry["file"] = base;
    entry["held"] = 0;
}

bool SideFile::append(json& entry, const uint8_t* bytes, size_t size) const
{
    uint64_t count = 0;
    int fd = openIntact(entry, true, true, &count);
    if (fd < 0)
        return false;
    // Writes at the count, not at the file's end: with 100 held, 50 bytes land at 100 to 149 and
    // held becomes 150.
    bool kept = writeAllAt(fd, count, bytes, size) && ::fsync(fd) == 0;
    ::close(fd);
    if (!kept) {
        // What did reach the file is past the count and cut back next time.
        return false;
    }
    entry["file"] = base;
    entry["held"] = count + size;
    return true;
}

bool SideFile::read(const json& entry, std::vector<uint8_t>* bytes) const
{
    return readRange(entry, 0, UINT64_MAX, bytes);
}

bool SideFile::readRange(const json& entry, uint64_t offset, uint64_t length,
                         std::vector<uint8_t>* bytes) const
{
    bytes->clear();
    if (countsNothing(entry))
        return true;
    uint64_t count = 0;
    int fd = openIntact(entry, false, false, &count);
    if (fd < 0)
        return false;
    bool ok = true;
    if (offset < count) {
        // Subtracting avoids the overflow that offset + length could have, as with the UINT64_MAX
        // from read. With a count of 100, offset 90 and length 50 give 10 bytes; an offset of 100
        // or more gives none and still succeeds.
        uint64_t size = std::min(length, count - offset);
        bytes->resize(static_cast<size_t>(size));
        ok = readAllAt(fd, offset, bytes->data(), bytes->size());
    }
    ::close(fd);
    if (!ok)
        bytes->clear();
    return ok;
}

bool SideFile::moveTo(const json& entry, const SideFile& to, json* moved) const
{
    uint64_t count = 0;
    // An entry of no bytes gets its file made here, so that the rename has a source.
    int fd = openIntact(entry, true, false, &count);
    if (fd < 0 || to.path.empty()) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    if (::rename(path.c_str(), to.path.c_str()) != 0)
        return false;
    *moved = {{"file", to.base}, {"held", count}};
    return true;
}

void SideFile::remove(const json& entry) const
{
    auto file = entry.is_object() ? entry.find("file") : entry.end();
    if (file != entry.end() && file->is_string() && file->get_ref<const std::string&>() == base)
        remove();
}

void SideFile::remove() const
{
    if (!path.empty())
        ::unlink(path.c_str());
}

}  // namespace sim
