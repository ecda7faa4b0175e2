// The bytes of broken firmware: pseudo-random from a fault's seed, with a
// stream of its own for each request of a run and the same in every run.
#pragma once

#include <cstdint>

namespace sim {

// The generator state for the next request answered with garbage.
uint64_t garbageStream(uint64_t seed);
void fillGarbage(void* bytes, uint64_t length, uint64_t* state);

}  // namespace sim
