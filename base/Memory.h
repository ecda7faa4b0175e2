// The program's global allocation operators (Memory.cpp).
#pragma once

#include <cstddef>

// Blocks up to this size come from the small-block slabs.
constexpr std::size_t kLargestSmallBlock = 256;

// Whether p was made by the small-block slabs; always false in builds where
// every block comes from malloc.
bool isSmallBlock(const void* p);
