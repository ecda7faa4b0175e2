// The program's global allocation operators (Memory.cpp).
#pragma once

#include <cstddef>

// Blocks up to this size come from the small-block slabs.
constexpr std::size_t kLargestSmallBlock = 256;

// Whether p was made by the small-block slabs; always false in builds where
// every block comes from malloc.
bool isSmallBlock(const void* p);

// Hands the calling thread's free small blocks to the threads that make
// blocks: a thread that destroys what another made calls it when done, so
// that memory is made again instead of new memory.
void donateFreeBlocks();
