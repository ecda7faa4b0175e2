#include <gtest/gtest.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/FileIO.h"

namespace {

class FileIOTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/fileio-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const char* name) const { return dir + "/" + name; }
    std::string dir;
    FileIO* io = FileIO::getInstance();
};

TEST_F(FileIOTest, MissingFileAndNullHandleGiveNeutralResults)
{
    FileHandle* h = io->open(path("none").c_str(), "r");
    EXPECT_EQ(h, nullptr);
    char buf[8];
    EXPECT_EQ(io->read(buf, 1, 8, h), 0u);
    EXPECT_EQ(io->write(buf, 1, 8, h), 0u);
    EXPECT_EQ(io->seek(h, 0, 2), 0);
    EXPECT_EQ(io->tell(h), 0);
    EXPECT_EQ(io->gets(buf, 8, h), nullptr);
    EXPECT_EQ(io->close(h), 0);
    FileHandle foreign;
    EXPECT_EQ(io->flush(&foreign), 0);
}

TEST_F(FileIOTest, SizeBySeekFromEndAndLastLineWithoutNewline)
{
    FileHandle* w = io->open(path("f").c_str(), "w");
    ASSERT_NE(w, nullptr);
    io->printf(w, "one\n%s", "two");
    EXPECT_EQ(io->close(w), 0);

    FileHandle* r = io->open(path("f").c_str(), "r");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(io->seek(r, 0, -1), 0);
    EXPECT_EQ(io->tell(r), 7);
    EXPECT_EQ(io->seek(r, 0, -2), 0);
    char line[16];
    EXPECT_STREQ(io->gets(line, sizeof line, r), "one\n");
    EXPECT_STREQ(io->gets(line, sizeof line, r), "two");
    EXPECT_EQ(io->gets(line, sizeof line, r), nullptr);
    EXPECT_NE(io->eof(r), 0);
    io->close(r);
}

TEST_F(FileIOTest, NoFollowRefusesSymlinkAndCreatesPrivateFile)
{
    std::string target = path("target"), link = path("link");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(io->openNoFollow(link.c_str(), "a"), nullptr);
    struct stat st;
    EXPECT_NE(stat(target.c_str(), &st), 0) << "the link target must not be created";

    FileHandle* h = io->openNoFollow(path("log").c_str(), "a");
    ASSERT_NE(h, nullptr);
    io->printf(h, "x");
    io->close(h);
    ASSERT_EQ(stat(path("log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A file only read may be reached through a link, which must name a regular
// file; the check of the files the program writes or rotates still takes
// the link itself.
TEST_F(FileIOTest, InputFilesFollowLinksToRegularFilesOnly)
{
    FileHandle* h = io->open(path("image").c_str(), "w");
    ASSERT_NE(h, nullptr);
    io->printf(h, "12345");
    io->close(h);
    ASSERT_EQ(mkdir(path("folder").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    for (const char* target : {"image", "folder", "pipe", "missing"})
        ASSERT_EQ(symlink(target, path((std::string("to-") + target).c_str()).c_str()), 0);

    int64_t size = 0;
    EXPECT_TRUE(FileIO::isInputFile(path("image").c_str(), &size));
    EXPECT_EQ(size, 5);
    size = 0;
    EXPECT_TRUE(FileIO::isInputFile(path("to-image").c_str(), &size));
    EXPECT_EQ(size, 5);
    for (const char* name : {"folder", "pipe", "to-folder", "to-pipe", "to-missing", "missing"})
        EXPECT_FALSE(FileIO::isInputFile(path(name).c_str())) << name;
    EXPECT_FALSE(FileIO::isInputFile(nullptr));
    EXPECT_FALSE(FileIO::isInputFile("/dev/null"));

    EXPECT_TRUE(FileIO::isRegularFile(path("image").c_str()));
    EXPECT_FALSE(FileIO::isRegularFile(path("to-image").c_str()));
}

// A replacing write: the content appears whole at commit, a handle closed
// without commit leaves what was there, a planted link is replaced.
class ReplacingFile : public FileIOTest {
protected:
    std::string content(const std::string& p) const
    {
        FileHandle* h = io->open(p.c_str(), "rb");
        if (!h)
            return "<none>";
        std::string text;
        char buf[4096];
        while (uint32_t n = io->read(buf, 1, sizeof buf, h))
            text.append(buf, n);
        io->close(h);
        return text;
    }
    bool write(const std::string& p, const std::string& text, bool commit)
    {
        FileHandle* h = io->openReplacing(p.c_str());
        if (!h)
            return false;
        io->write(text.data(), static_cast<uint32_t>(text.size()), 1, h);
        // Nothing shows at the path before the commit.
        EXPECT_NE(content(p), text);
        return commit ? io->commitReplacing(h) == 0 : io->close(h) == 0;
    }
    size_t entries() const
    {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            (void)e;
            ++n;
        }
        return n;
    }
};

TEST_F(ReplacingFile, CommitReplacesTheFileWhole)
{
    ASSERT_TRUE(write(path("cfg"), "first, longer", true));
    ASSERT_TRUE(write(path("cfg"), "second", true));
    EXPECT_EQ(content(path("cfg")), "second");
    struct stat st;
    ASSERT_EQ(stat(path("cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplacingFile, CloseWithoutCommitLeavesTheOldFile)
{
    ASSERT_TRUE(write(path("cfg"), "kept", true));
    ASSERT_TRUE(write(path("cfg"), "dropped", false));
    EXPECT_EQ(content(path("cfg")), "kept");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplacingFile, PlantedLinkIsReplacedNotFollowed)
{
    std::string target = path("victim"), link = path("cfg");
    {
        FileHandle* h = io->open(target.c_str(), "w");
        io->printf(h, "untouched");
        io->close(h);
    }
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_TRUE(write(link, "saved", true));
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(content(link), "saved");
    EXPECT_EQ(content(target), "untouched");
}

TEST_F(ReplacingFile, NoDirectoryNoHandle)
{
    EXPECT_EQ(io->openReplacing(path("missing/cfg").c_str()), nullptr);
    EXPECT_EQ(io->openReplacing(""), nullptr);
    EXPECT_EQ(io->commitReplacing(nullptr), -1);
}

// A name that is a node of another kind is refused as a file that cannot be
// opened, stays what it was, and is never waited on.
TEST_F(ReplacingFile, NodesAreNeverReplaced)
{
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(path("folder").c_str(), 0700), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socketPath = path("sock");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::vector<std::string> names = {"fifo", "folder", "sock"};
    if (mknod(path("dev").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        names.push_back("dev");
    for (const std::string& name : names) {
        struct stat before, after;
        ASSERT_EQ(lstat(path(name.c_str()).c_str(), &before), 0);
        EXPECT_EQ(io->openReplacing(path(name.c_str()).c_str()), nullptr) << name;
        EXPECT_EQ(io->openAppending(path(name.c_str()).c_str()), nullptr) << name;
        ASSERT_EQ(lstat(path(name.c_str()).c_str(), &after), 0);
        EXPECT_EQ(before.st_mode, after.st_mode) << name;
        EXPECT_EQ(before.st_rdev, after.st_rdev) << name;
    }
    close(sock);
    EXPECT_EQ(entries(), names.size()) << "no temporary file is left";
}

// The temporary name is short and made beside the path, so the longest name
// a directory takes can be replaced.
TEST_F(ReplacingFile, TheLongestNameWorks)
{
    std::string name(NAME_MAX, 'n');
    ASSERT_TRUE(write(path(name.c_str()), "first", true));
    FileHandle* h = io->openReplacing(path(name.c_str()).c_str());
    ASSERT_NE(h, nullptr);
    size_t beside = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        beside += e.path().filename().string().size() < 20;
    EXPECT_EQ(beside, 1u);
    io->write("second", 6, 1, h);
    EXPECT_EQ(io->commitReplacing(h), 0);
    EXPECT_EQ(content(path(name.c_str())), "second");
    EXPECT_EQ(entries(), 1u);
}

// A last part past what its directory takes, or a path past the system's
// limit, is refused by both opens before anything is made, and by the check
// a command makes before its requests.
TEST_F(ReplacingFile, NamesTooLongAreRefusedBeforeAnythingIsMade)
{
    std::string longName = path(std::string(NAME_MAX + 1, 'n').c_str());
    std::string longPath = dir;
    while (longPath.size() < PATH_MAX)
        longPath += "/d";
    for (const std::string& name : {longName, longPath}) {
        SCOPED_TRACE(name.size());
        EXPECT_FALSE(FileIO::outputNameFits(name.c_str()));
        EXPECT_EQ(io->openReplacing(name.c_str()), nullptr);
        EXPECT_EQ(io->openAppending(name.c_str()), nullptr);
    }
    EXPECT_TRUE(FileIO::outputNameFits(path(std::string(NAME_MAX, 'n').c_str()).c_str()));
    EXPECT_TRUE(FileIO::outputNameFits("short"));
    EXPECT_EQ(entries(), 0u);
}

// In a process of its own: 0 when appends past a limit of 1 KiB fail as they
// must: the record that passes it fails at its end, and nothing is taken
// after it.
int appendPastALimit(FileIO* io, const std::string& file, AppendScope scope)
{
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    FileHandle* h = io->openAppending(file.c_str(), false, scope);
    bool first = h && io->write("record 1\n", 1, 9, h) == 9 && io->close(h) == 0;
    h = io->openAppending(file.c_str(), false, scope);
    std::string record(300, 'r');
    bool second = h && io->write(record.data(), 1, 300, h) == 300 &&
                  io->write(record.data(), 1, 300, h) == 300 && io->flush(h) == 0;
    bool third = h && io->write(record.data(), 1, 300, h) == 300 &&
                 io->write(record.data(), 1, 300, h) == 300 && io->flush(h) == 0;
    bool after = h && io->write("x", 1, 1, h) == 1;
    bool flushed = h && io->flush(h) == 0;
    bool closed = h && io->close(h) == 0;
    return first && second && !third && !after && !flushed && !closed ? 0 : 1;
}

class AppendingFile : public ReplacingFile {
protected:
    void put(const char* name, const std::string& text)
    {
        FileHandle* h = io->open(path(name).c_str(), "w");
        io->write(text.data(), 1, static_cast<uint32_t>(text.size()), h);
        io->close(h);
    }
};

TEST_F(AppendingFile, AppendsToARegularFileAndCreatesAPrivateOne)
{
    put("events.txt", "old\n");
    FileHandle* h = io->openAppending(path("events.txt").c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(io->write("new\n", 1, 4, h), 4u);
    EXPECT_EQ(io->printf(h, "%d\n", 7), 2);
    EXPECT_EQ(io->close(h), 0);
    EXPECT_EQ(content(path("events.txt")), "old\nnew\n7\n");

    h = io->openAppending(path("made.csv").c_str(), true);
    ASSERT_NE(h, nullptr);
    io->write("a", 1, 1, h);
    EXPECT_EQ(io->flush(h), 0);
    EXPECT_EQ(io->seek(h, 0, SEEK_SET), 0);
    char c = 0;
    EXPECT_EQ(io->read(&c, 1, 1, h), 1u);
    EXPECT_EQ(c, 'a');
    EXPECT_EQ(io->close(h), 0);
    struct stat st;
    ASSERT_EQ(stat(path("made.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A link is refused and never written through; a dangling one's target is
// never made.
TEST_F(AppendingFile, LinksAreRefused)
{
    put("victim.txt", "kept\n");
    ASSERT_EQ(symlink("victim.txt", path("ev.txt").c_str()), 0);
    ASSERT_EQ(symlink("missing.txt", path("dangling.txt").c_str()), 0);
    EXPECT_EQ(io->openAppending(path("ev.txt").c_str()), nullptr);
    EXPECT_EQ(io->openAppending(path("dangling.txt").c_str()), nullptr);
    EXPECT_EQ(content(path("victim.txt")), "kept\n");
    EXPECT_EQ(content(path("missing.txt")), "<none>");
}

// Past a file-size limit: the record that fails is cut back off with the
// records before it that the open (or, by scope, the run's opens) wrote, so
// the file is as it was before them, and nothing more is written. Run in a
// child, as the limit is the process's.
TEST_F(AppendingFile, AFailedRecordCutsTheFileBack)
{
    const struct {
        const char* name;
        AppendScope scope;
        const char* kept;
    } cases[] = {
        {"the records of an earlier open stay", AppendScope::kThisOpen, "old\nrecord 1\n"},
        {"back to before the run's first open", AppendScope::kWholeRun, "old\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put("events.txt", "old\n");
        std::string file = path("events.txt");
        EXPECT_EXIT(std::exit(appendPastALimit(io, file, c.scope)), ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(content(file), c.kept);
    }
}

// In a process of its own: 0 when a record shows only at its end, and a
// record that fails past a limit of 1 KiB after another open's record is cut
// back off with the record of its own that followed that one, without it.
int appendBesideAnother(FileIO* io, const std::string& file, const std::function<std::string()>& content)
{
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    FileHandle* ours = io->openAppending(file.c_str());
    FileHandle* theirs = io->openAppending(file.c_str());
    io->write("ours ", 1, 5, ours);
    bool held = content() == "old\n";
    bool oursWritten = io->write("1\n", 1, 2, ours) == 2 && io->flush(ours) == 0;
    bool theirsWritten = io->printf(theirs, "theirs %d\n", 1) == 9 && io->flush(theirs) == 0;
    bool oursAgain = io->write("ours 2\n", 1, 7, ours) == 7 && io->flush(ours) == 0;
    std::string big(1100, 'b');
    io->write(big.data(), 1, 1100, ours);
    bool failed = io->close(ours) != 0;
    bool theirsGoOn = io->write("theirs 2\n", 1, 9, theirs) == 9 && io->close(theirs) == 0;
    return held && oursWritten && theirsWritten && oursAgain && failed && theirsGoOn ? 0 : 1;
}

// A record reaches the file whole at its end; another open's records that
// came before a failed one stay when it is cut back off, as another run's
// would, and so do the failing open's records before them.
TEST_F(AppendingFile, RecordsGoWholeAndACutKeepsOthers)
{
    put("events.txt", "old\n");
    std::string file = path("events.txt");
    auto now = [&] { return content(file); };
    EXPECT_EXIT(std::exit(appendBesideAnother(io, file, now)), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(content(file), "old\nours 1\ntheirs 1\ntheirs 2\n");
}

// In a process of its own: two opens of one file, the first failing past a
// limit of 1 KiB before the second writes; 0 when the second's write and
// close do what taken says.
int appendAfterAnotherOpenFailed(FileIO* io, const std::string& file, AppendScope scope, bool taken)
{
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    FileHandle* first = io->openAppending(file.c_str(), false, scope);
    FileHandle* second = io->openAppending(file.c_str(), false, scope);
    std::string record(1100, 'r');
    bool failed =
        first && second && io->write(record.data(), 1, 1100, first) == 1100 && io->flush(first) != 0;
    bool written = second && io->write("b\n", 1, 2, second) == 2;
    bool closed = second && io->close(second) == 0;
    if (first)
        io->close(first);
    return failed && written == taken && closed == taken ? 0 : 1;
}

// Once a write to one output of the run failed, no other open of it in the
// run takes more, so the file stays as it was; opens of their own go on
// after the cut.
TEST_F(AppendingFile, AFailedOutputOfTheRunTakesNothingMore)
{
    const struct {
        const char* name;
        AppendScope scope;
        bool taken;
        const char* kept;
    } cases[] = {
        {"an open of its own writes on", AppendScope::kThisOpen, true, "old\nb\n"},
        {"one output of the run takes nothing more", AppendScope::kWholeRun, false, "old\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put("events.txt", "old\n");
        std::string file = path("events.txt");
        EXPECT_EXIT(std::exit(appendAfterAnotherOpenFailed(io, file, c.scope, c.taken)),
                    ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(content(file), c.kept);
    }
}

TEST(Memory, FailedAllocationPrintsAndExits)
{
    EXPECT_EXIT(
        {
            volatile std::size_t huge = static_cast<std::size_t>(-1) / 2;
            // A direct call: the compiler may not drop it as it may drop a new-expression.
            void* volatile kept = ::operator new[](huge);
            if (kept)
                std::abort();  // never reached: the allocator exits first
        },
        ::testing::ExitedWithCode(1), "");
    char* none = nullptr;
    delete none;
}

}  // namespace
