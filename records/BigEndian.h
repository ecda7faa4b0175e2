// A big-endian number of N bytes inside a packed record of the SCSI, SES and
// SMP standards: its bytes as they travel, read and written only as a
// number, so that no field of such a record is taken for a native one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

template <size_t N>
struct BigEndian {
    static_assert(N >= 1 && N <= 8);
    // The narrowest unsigned number that holds N bytes.
    using Value = std::conditional_t<
        (N == 1), uint8_t,
        std::conditional_t<(N == 2), uint16_t, std::conditional_t<(N <= 4), uint32_t, uint64_t>>>;

    uint8_t bytes[N];

    constexpr Value get() const
    {
        uint64_t value = 0;
        for (size_t i = 0; i < N; ++i)
            value = value << 8 | bytes[i];
        return static_cast<Value>(value);
    }
    // Cut to N bytes.
    constexpr void set(uint64_t value)
    {
        for (size_t i = N; i-- > 0; value >>= 8)
            bytes[i] = static_cast<uint8_t>(value);
    }
};

using Be16 = BigEndian<2>;
using Be32 = BigEndian<4>;
using Be64 = BigEndian<8>;

static_assert(sizeof(Be16) == 2 && sizeof(Be32) == 4 && sizeof(Be64) == 8);
static_assert(BigEndian<3>{{1, 2, 3}}.get() == 0x010203);
