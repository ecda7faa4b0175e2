#include "sim/shared/Garbage.h"

#include <atomic>
#include <cstring>

namespace sim {

namespace {

// splitmix64: a full-period generator, so every seed gives its own stream.
uint64_t nextRandom(uint64_t* state)
{
    uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

uint64_t garbageStream(uint64_t seed)
{
    static std::atomic<uint64_t> served{0};
    return seed ^ (++served * 0xD1B54A32D192ED03ull);
}

void fillGarbage(void* bytes, uint64_t length, uint64_t* state)
{
    auto* out = static_cast<uint8_t*>(bytes);
    for (uint64_t i = 0; i < length; i += 8) {
        uint64_t word = nextRandom(state);
        std::memcpy(out + i, &word, length - i < 8 ? length - i : 8);
    }
}

}  // namespace sim
