// Global allocation operators: an allocation that cannot be served ends the
// program with a message instead of returning null or throwing.
//
// A command makes and frees small blocks by the million (document values,
// list nodes, names). Blocks of up to 256 bytes come from 64 KB slabs that
// each hold one block size, with a free list per size and thread; every
// other block, and every block under the address sanitizer (which must see
// each one), comes from malloc.
#include "base/Memory.h"

#include <pthread.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ARCADM_SMALL_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARCADM_SMALL_BLOCKS 0
#endif
#endif
#ifndef ARCADM_SMALL_BLOCKS
#define ARCADM_SMALL_BLOCKS 1
#endif

namespace {

[[noreturn]] void outOfMemory()
{
    std::puts("Not enough memory to continue.\n");
    std::exit(1);
}

void* checkedMalloc(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        outOfMemory();
    return p;
}

#if ARCADM_SMALL_BLOCKS

constexpr std::size_t kSlabSize = 64 * 1024;
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kLargestSmallBlock / kGrain;  // class c holds (c + 1) * 16 bytes
constexpr unsigned kTableBits = 13;
constexpr std::size_t kTableSize = std::size_t{1} << kTableBits;
// At most half the table is filled, so a search always meets an empty slot.
constexpr std::size_t kMaxSlabs = kTableSize / 2;
constexpr std::size_t kSlabsPerMapping = 16;

struct FreeBlock {
    FreeBlock* next;
};

// Per thread, all zero at its start. A block freed by another thread than
// the one that made it joins the freeing thread's list.
struct ThreadBlocks {
    FreeBlock* free[kClasses];
    // The last block of each non-empty free list, so the list can be
    // handed over without a walk.
    FreeBlock* last[kClasses];
    char* next[kClasses];
    char* end[kClasses];
};
thread_local ThreadBlocks blocks;

// Each slab's entry: its address with its class + 1 in the low bits, 0 for
// an empty slot. Entries are added under the lock and read without it.
std::atomic<std::uintptr_t> slabTable[kTableSize];
pthread_mutex_t slabLock = PTHREAD_MUTEX_INITIALIZER;
std::size_t slabCount = 0;
char* mappedNext = nullptr;
char* mappedEnd = nullptr;

// Free lists handed over by a thread that freed blocks made by another (a
// document destroyed in the background): one chain per size, taken whole
// by the next thread whose own list of that size runs empty.
pthread_mutex_t donatedLock = PTHREAD_MUTEX_INITIALIZER;
FreeBlock* donated[kClasses];
FreeBlock* donatedLast[kClasses];
std::atomic<bool> anyDonated{false};

// A donated chain, its first block to hand out and the rest made the
// thread's free list.
FreeBlock* takeDonated(std::size_t cls, ThreadBlocks& mine)
{
    if (!anyDonated.load(std::memory_order_acquire))
        return nullptr;
    pthread_mutex_lock(&donatedLock);
    FreeBlock* chain = donated[cls];
    if (chain) {
        mine.free[cls] = chain->next;
        mine.last[cls] = donatedLast[cls];
    }
    donated[cls] = nullptr;
    donatedLast[cls] = nullptr;
    bool left = false;
    for (FreeBlock* head : donated)
        left = left || head != nullptr;
    anyDonated.store(left, std::memory_order_release);
    pthread_mutex_unlock(&donatedLock);
    return chain;
}

std::size_t slotOf(std::uintptr_t slab)
{
    return static_cast<std::size_t>(((slab / kSlabSize) * 0x9E3779B97F4A7C15ull) >> (64 - kTableBits));
}

// The class of the slab that holds p, or -1 when malloc made p.
int classOf(const void* p)
{
    std::uintptr_t slab = reinterpret_cast<std::uintptr_t>(p) & ~(kSlabSize - 1);
    for (std::size_t i = slotOf(slab);; i = (i + 1) & (kTableSize - 1)) {
        std::uintptr_t entry = slabTable[i].load(std::memory_order_acquire);
        if (entry == 0)
            return -1;
        if ((entry & ~(kSlabSize - 1)) == slab)
            return static_cast<int>((entry & (kSlabSize - 1)) - 1);
    }
}

// Maps slabs aligned to their size, several at a time.
bool mapSlabs()
{
    std::size_t length = kSlabsPerMapping * kSlabSize;
    void* m = mmap(nullptr, length + kSlabSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        return false;
    std::uintptr_t start = reinterpret_cast<std::uintptr_t>(m);
    std::uintptr_t aligned = (start + kSlabSize - 1) & ~(kSlabSize - 1);
    if (aligned > start)
        munmap(m, aligned - start);
    std::uintptr_t tail = start + length + kSlabSize - (aligned + length);
    if (tail > 0)
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    mappedNext = reinterpret_cast<char*>(aligned);
    mappedEnd = mappedNext + length;
    return true;
}

// A new slab for the class, or null when the table is full or nothing could
// be mapped: the block then comes from malloc.
char* newSlab(std::size_t cls)
{
    pthread_mutex_lock(&slabLock);
    char* slab = nullptr;
    if (slabCount < kMaxSlabs && (mappedNext != mappedEnd || mapSlabs())) {
        slab = mappedNext;
        mappedNext += kSlabSize;
        ++slabCount;
        std::uintptr_t address = reinterpret_cast<std::uintptr_t>(slab);
        std::size_t i = slotOf(address);
        while (slabTable[i].load(std::memory_order_relaxed) != 0)
            i = (i + 1) & (kTableSize - 1);
        slabTable[i].store(address | (cls + 1), std::memory_order_release);
    }
    pthread_mutex_unlock(&slabLock);
    return slab;
}

void* allocate(std::size_t size)
{
    if (size > kLargestSmallBlock)
        return checkedMalloc(size);
    std::size_t cls = size == 0 ? 0 : (size - 1) / kGrain;
    ThreadBlocks& mine = blocks;
    if (FreeBlock* block = mine.free[cls]) {
        // The next block is asked for now, so the next allocation does not
        // wait for memory freed long ago to come back into the cache.
        FreeBlock* next = block->next;
        mine.free[cls] = next;
        if (next)
            __builtin_prefetch(next, 1);
        return block;
    }
    if (FreeBlock* chain = takeDonated(cls, mine))
        return chain;
    std::size_t bytes = (cls + 1) * kGrain;
    if (static_cast<std::size_t>(mine.end[cls] - mine.next[cls]) < bytes) {
        char* slab = newSlab(cls);
        if (!slab)
            return checkedMalloc(size);
        mine.next[cls] = slab;
        mine.end[cls] = slab + kSlabSize;
    }
    void* p = mine.next[cls];
    mine.next[cls] += bytes;
    return p;
}

void release(void* p)
{
    if (!p)
        return;
    int cls = classOf(p);
    if (cls < 0) {
        std::free(p);
        return;
    }
    FreeBlock* block = static_cast<FreeBlock*>(p);
    ThreadBlocks& mine = blocks;
    if (!mine.free[cls])
        mine.last[cls] = block;
    block->next = mine.free[cls];
    mine.free[cls] = block;
}

#else

void* allocate(std::size_t size) { return checkedMalloc(size); }
void release(void* p) { std::free(p); }

#endif

}  // namespace

void donateFreeBlocks()
{
#if ARCADM_SMALL_BLOCKS
    ThreadBlocks& mine = blocks;
    pthread_mutex_lock(&donatedLock);
    for (std::size_t cls = 0; cls < kClasses; ++cls) {
        FreeBlock* head = mine.free[cls];
        if (!head)
            continue;
        // Put before the chain already there.
        mine.last[cls]->next = donated[cls];
        if (!donated[cls])
            donatedLast[cls] = mine.last[cls];
        donated[cls] = head;
        mine.free[cls] = nullptr;
        anyDonated.store(true, std::memory_order_release);
    }
    pthread_mutex_unlock(&donatedLock);
#endif
}

bool isSmallBlock(const void* p)
{
#if ARCADM_SMALL_BLOCKS
    return p && classOf(p) >= 0;
#else
    (void)p;
    return false;
#endif
}

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
