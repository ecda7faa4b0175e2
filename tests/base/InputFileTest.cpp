#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/FileIO.h"

namespace {

class InputFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/inputfile-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    void put(const std::string& name, const std::string& text) const
    {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    int read(const std::string& name, uint64_t bound)
    {
        return FileIO::readInputFile(path(name).c_str(), bound, &bytes);
    }
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
    std::string dir;
    std::vector<uint8_t> bytes{'x'};
};

TEST_F(InputFile, ReadsTheWholeFileItselfOrThroughALink)
{
    std::string content("a\0b\xff\n", 5);
    put("image", content);
    ASSERT_EQ(symlink("image", path("link").c_str()), 0);
    EXPECT_EQ(read("image", 5), kInputRead);
    EXPECT_EQ(text(), content);
    bytes.assign(3, 'x');
    EXPECT_EQ(read("link", kInputFileBound), kInputRead);
    EXPECT_EQ(text(), content);
    put("empty", "");
    EXPECT_EQ(read("empty", 0), kInputRead);
    EXPECT_TRUE(bytes.empty());
}

// A name that is no regular file is refused before it is opened: a FIFO
// with no writer would otherwise hold the reader.
TEST_F(InputFile, NoRegularFileIsRefusedAtOnce)
{
    ASSERT_EQ(mkdir(path("folder").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    for (const char* target : {"folder", "pipe", "missing"})
        ASSERT_EQ(symlink(target, path(std::string("to-") + target).c_str()), 0);
    auto start = std::chrono::steady_clock::now();
    for (const char* name : {"folder", "pipe", "missing", "to-folder", "to-pipe", "to-missing"}) {
        bytes.assign(1, 'x');
        EXPECT_EQ(read(name, kInputFileBound), kInputNoFile) << name;
        EXPECT_TRUE(bytes.empty()) << name;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(FileIO::readInputFile(nullptr, kInputFileBound, &bytes), kInputNoFile);
    EXPECT_EQ(FileIO::readInputFile(path("pipe").c_str(), kInputFileBound, nullptr), kInputReadFailed);
}

// The size is taken whole: a sparse file past 4 GiB is refused by its true
// size, not by a cut of it, and nothing of it is read or allocated.
TEST_F(InputFile, LargerThanTheBoundIsRefusedBeforeItIsRead)
{
    put("image", "12345");
    EXPECT_EQ(read("image", 4), kInputTooLarge);
    EXPECT_TRUE(bytes.empty());
    int fd = open(path("sparse").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (off_t{4} << 30) + 3 * 1024), 0);
    close(fd);
    EXPECT_EQ(read("sparse", 16u << 20), kInputTooLarge);
    EXPECT_EQ(read("sparse", UINT32_MAX), kInputTooLarge);
    EXPECT_TRUE(bytes.empty());
}

TEST_F(InputFile, UnreadableFileFailsTheOpen)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads a file of mode 0000";
    put("image", "12345");
    ASSERT_EQ(chmod(path("image").c_str(), 0), 0);
    EXPECT_EQ(read("image", kInputFileBound), kInputOpenFailed);
}

// What ends before the size it was opened with is no whole file.
TEST_F(InputFile, ShortReadIsAFailure)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "abc", 3), 3);
    close(ends[1]);
    uint8_t buffer[8] = {};
    EXPECT_EQ(FileIO::readExactly(ends[0], buffer, 4), -1);
    close(ends[0]);

    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "abcd", 4), 4);
    close(ends[1]);
    EXPECT_EQ(FileIO::readExactly(ends[0], buffer, 4), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "abcd");
    EXPECT_EQ(FileIO::readExactly(ends[0], buffer, 0), 0);
    close(ends[0]);
    EXPECT_EQ(FileIO::readExactly(-1, buffer, 1), -1);
}

// Configuration files: read whole, only when nobody else may change them.
TEST_F(InputFile, TrustedConfigurationFiles)
{
    put("own.ini", "DEBUGLEVEL=3\n");
    ASSERT_EQ(chmod(path("own.ini").c_str(), 0600), 0);
    EXPECT_EQ(FileIO::readTrustedConfig(path("own.ini").c_str(), &bytes), kInputRead);
    EXPECT_EQ(text(), "DEBUGLEVEL=3\n");
    put("open.ini", "DEBUGLEVEL=3\n");
    ASSERT_EQ(chmod(path("open.ini").c_str(), 0620), 0);
    EXPECT_EQ(FileIO::readTrustedConfig(path("open.ini").c_str(), &bytes), kInputNoFile);
    EXPECT_TRUE(bytes.empty());
    ASSERT_EQ(mkfifo(path("pipe.ini").c_str(), 0600), 0);
    EXPECT_EQ(FileIO::readTrustedConfig(path("pipe.ini").c_str(), &bytes), kInputNoFile);
}

// As FileIO::gets gives them from a file: a long line in pieces of the
// buffer's size less one, the last line without its line feed once.
TEST(TextLines, HandsOutLinesAsGetsDoes)
{
    std::string text = "one\nabcdefgh\n\nlast";
    TextLines lines(std::vector<uint8_t>(text.begin(), text.end()));
    char buffer[6];
    std::vector<std::string> got;
    while (lines.gets(buffer, sizeof buffer))
        got.emplace_back(buffer);
    EXPECT_EQ(got, (std::vector<std::string>{"one\n", "abcde", "fgh\n", "\n", "last"}));
    EXPECT_EQ(lines.gets(buffer, sizeof buffer), nullptr);
    TextLines none({});
    EXPECT_EQ(none.gets(buffer, sizeof buffer), nullptr);
}

}  // namespace
