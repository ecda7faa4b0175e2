#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "base/Memory.h"

namespace {

bool smallBlocksOn()
{
    char* probe = new char[8];
    bool on = isSmallBlock(probe);
    delete[] probe;
    return on;
}

}  // namespace

// Every size gets a block of its own, aligned and whole; small ones come
// from the slabs, and a freed block is handed out again.
TEST(Memory, SmallAndLargeBlocksAreWholeAndReused)
{
    bool slabs = smallBlocksOn();
    std::vector<char*> held;
    for (std::size_t size = 0; size <= kLargestSmallBlock + 64; ++size) {
        char* p = static_cast<char*>(::operator new(size));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << size;
        EXPECT_EQ(isSmallBlock(p), slabs && size <= kLargestSmallBlock) << size;
        std::memset(p, static_cast<int>(size & 0xFF), size);
        held.push_back(p);
    }
    for (std::size_t size = 0; size < held.size(); ++size)
        for (std::size_t i = 0; i < size; ++i)
            ASSERT_EQ(static_cast<unsigned char>(held[size][i]), size & 0xFF) << size;
    std::set<char*> distinct(held.begin(), held.end());
    EXPECT_EQ(distinct.size(), held.size());
    for (char* p : held)
        ::operator delete(p);
    if (slabs) {
        char* again = static_cast<char*>(::operator new(kLargestSmallBlock));
        EXPECT_EQ(again, held[kLargestSmallBlock]);
        ::operator delete(again, kLargestSmallBlock);
    }
    EXPECT_FALSE(isSmallBlock(nullptr));
}

// Blocks made by one thread and freed by another stay sound, also when
// many slabs are filled at once.
TEST(Memory, BlocksCrossThreads)
{
    constexpr int kBlocks = 20000;
    std::vector<std::vector<std::uint64_t*>> made(4);
    std::vector<std::thread> makers;
    for (int t = 0; t < 4; ++t)
        makers.emplace_back([&, t] {
            for (int i = 0; i < kBlocks; ++i) {
                auto* p = new std::uint64_t[1 + i % 30];
                p[0] = static_cast<std::uint64_t>(t) << 32 | static_cast<std::uint64_t>(i);
                made[t].push_back(p);
            }
        });
    for (std::thread& m : makers)
        m.join();
    std::vector<std::thread> freers;
    for (int t = 0; t < 4; ++t)
        freers.emplace_back([&, t] {
            // Each thread frees another's blocks and makes new ones meanwhile.
            std::vector<std::uint64_t*>& theirs = made[(t + 1) % 4];
            for (int i = 0; i < kBlocks; ++i) {
                EXPECT_EQ(theirs[i][0],
                          static_cast<std::uint64_t>((t + 1) % 4) << 32 | static_cast<std::uint64_t>(i));
                delete[] theirs[i];
                delete[] new std::uint64_t[2];
            }
        });
    for (std::thread& f : freers)
        f.join();
}

// Blocks freed and handed over by another thread are made again by the
// thread that asks next, before any new memory.
TEST(Memory, DonatedBlocksAreMadeAgain)
{
    if (!smallBlocksOn())
        GTEST_SKIP() << "every block comes from malloc in this build";
    constexpr int kBlocks = 3000;
    // A size no other part of the test process is busy with.
    constexpr std::size_t kSize = 200;
    std::vector<void*> made;
    for (int i = 0; i < kBlocks; ++i)
        made.push_back(::operator new(kSize));
    std::thread donor([&] {
        // Two handovers join one chain.
        for (int i = 0; i < kBlocks; ++i) {
            ::operator delete(made[i]);
            if (i == kBlocks / 3)
                donateFreeBlocks();
        }
        donateFreeBlocks();
        // Nothing left to give: another call is harmless.
        donateFreeBlocks();
    });
    donor.join();
    std::set<void*> freed(made.begin(), made.end());
    std::vector<void*> again;
    for (int i = 0; i < kBlocks; ++i)
        again.push_back(::operator new(kSize));
    int reused = 0;
    for (void* p : again)
        reused += freed.count(p) ? 1 : 0;
    EXPECT_EQ(reused, kBlocks);
    for (void* p : again)
        ::operator delete(p);
}
