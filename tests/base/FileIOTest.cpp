#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/FileIO.h"

namespace {

class FileIOTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/fileio-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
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
