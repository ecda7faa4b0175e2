/*
 * Turns KB and block counts into size texts, and typed sizes into counts of 512-byte blocks. KB
 * sizes go through one integer routine that yields a number and a unit index, and the formatters
 * pick the KB or KiB name by that index. Drive capacities take a separate path, from whole
 * gigabytes upward in steps of 1000. For input, parseSizeText splits a text into the whole and
 * thousandths that sizeToBlocks takes with a unit code.
 */
#include "base/SizeFormat.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/CommandSettings.h"

namespace {

const char* const kKbUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
const char* const kKibUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB", "ZiB", "YiB"};
// The last index of both unit arrays, which must stay the same length.
constexpr int kLastUnit = 7;

// Number part of a 1024-step size, and the unit index it ends in.
int sizeNumber(uint64_t v, std::string& number)
{
    char text[32];
    if (v < 1024) {
        std::snprintf(text, sizeof text, "%llu ", static_cast<unsigned long long>(v));
        number = text;
        return 0;
    }
    int unit = 0;
    // Stops one shift early, so that the low ten bits of v still hold the fraction of the final
    // unit. For 1048576 KB, one shift leaves v at 1024 and unit at 2, which gives "1.000 GB". Even
    // the largest 64-bit input ends at index 6, inside the unit arrays.
    for (;;) {
        ++unit;
        if ((v >> 10) < 1024)
            break;
        v >>= 10;
    }
    uint64_t r = v & 1023;
    char digits[4] = {};
    // Long division by 1024, one decimal digit a pass. 1536 KB leaves r = 512, which gives 5, 0,
    // 0; 2047 KB gives "1.999", never rounded up to 2.
    for (int i = 0; i < 3; ++i) {
        r *= 10;
        digits[i] = static_cast<char>('0' + (r >> 10));
        r &= 1023;
    }
    std::snprintf(text, sizeof text, "%llu.%s ", static_cast<unsigned long long>(v >> 10), digits);
    number = text;
    return unit;
}

int formatSize(uint64_t sizeKB, std::string& out, const char* const* units)
{
    std::string number;
    int unit = sizeNumber(sizeKB, number);
    out = number + units[unit];
    return 0;
}

struct FixedCapacity {
    uint64_t blocks;
    float gigabytes;
};
// Older drives known by their exact block counts.
const FixedCapacity kFixedCapacities[] = {
    {71132960, 36}, {143374738, 72}, {286749488, 146}, {585937500, 300}};

constexpr uint64_t kLargestIdemaCount = 15628053168ULL;
// Bytes of the first 50 GB and of every further GB by the IDEMA LBA rule.
constexpr int64_t kIdemaBaseBytes = 50020540416LL;
constexpr int64_t kIdemaStepBytes = 1000194048LL;

float decimalGigabytes(uint64_t blockCount, uint32_t blockSize)
{
    // The product of a 64-bit and a 32-bit number can pass 64 bits, hence the wider type.
    unsigned __int128 bytes = static_cast<unsigned __int128>(blockSize) * blockCount;
    // NOLINTNEXTLINE(bugprone-integer-division): the size is in whole gigabytes
    return static_cast<float>(static_cast<double>(bytes / 1000000000U));
}

// Needs a block size other than 0, since it divides by b; formatIdemaCapacity sees to that. The
// fixed counts are compared first, whatever the block size.
float idemaGigabytes(uint64_t n, uint32_t b)
{
    for (const FixedCapacity& fixed : kFixedCapacities)
        if (n == fixed.blocks)
            return fixed.gigabytes;
    if (n == 0)
        return 0;
    if (n > kLargestIdemaCount || (b == 4096 && n > 1953506646ULL))
        return decimalGigabytes(n, b);
    // With 512-byte blocks the base is 97696368 blocks and the step 1953504. A drive of 1953525168
    // blocks is 950 steps above the base, so it counts as 1000 GB.
    const int64_t baseBlocks = kIdemaBaseBytes / b;
    const int64_t stepBlocks = kIdemaStepBytes / b;
    // Below the 50 GB base the rule has no answer; the byte count has.
    if (static_cast<int64_t>(n) < baseBlocks || stepBlocks == 0)
        // NOLINTNEXTLINE(bugprone-integer-division): the size is in whole gigabytes
        return static_cast<float>((static_cast<int64_t>(n) * b) / 1000000000LL);
    // NOLINTNEXTLINE(bugprone-integer-division): whole gigabytes by the rule's steps
    return static_cast<float>((static_cast<int64_t>(n) - baseBlocks) / stepBlocks + 50);
}

}  // namespace

int formatUnsignedDecimal(uint32_t value, std::string& out)
{
    out = std::to_string(value);
    return 0;
}

int formatSizeKB(uint64_t sizeKB, std::string& out) { return formatSize(sizeKB, out, kKbUnits); }

int formatSizeKiB(uint64_t sizeKB, std::string& out) { return formatSize(sizeKB, out, kKibUnits); }

std::string sizeTextForTerminology(uint64_t sizeKB)
{
    std::string text;
    formatSize(sizeKB, text, commandSettings().ctrlMode3 ? kKibUnits : kKbUnits);
    return text;
}

int formatSizeKB(uint64_t sizeKB, std::string& number, std::string& unit)
{
    unit = kKbUnits[sizeNumber(sizeKB, number)];
    return 0;
}

int formatIdemaCapacity(uint64_t blockCount, std::string& out, uint32_t blockSize)
{
    // A block size of 0 means the classic 512 bytes, as it does for callers.
    float c = idemaGigabytes(blockCount, blockSize ? blockSize : 512);
    // The value is already in gigabytes, so naming starts at index 2, "GB"; 1000 becomes "1.00
    // TB".
    int unit = 2;
    while (c >= 1000 && unit < kLastUnit) {
        c /= 1000;
        ++unit;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %s", static_cast<double>(c), kKbUnits[unit]);
    out = text;
    return 0;
}

int parseSizeText(const char* text, uint64_t& whole, uint32_t& thousandths)
{
    // Cleared first, so a null text reads as zero and a refused one leaves no partial value.
    whole = 0;
    thousandths = 0;
    if (!text)
        return 0;
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (*p == '-')
        return kSizeTextInvalid;
    if (*p == '+')
        ++p;
    uint64_t w = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        uint64_t digit = static_cast<uint64_t>(*p - '0');
        // Tested before the multiplication, because an unsigned overflow would wrap unnoticed.
        if (w > (UINT64_MAX - digit) / 10)
            return kSizeTextInvalid;
        w = w * 10 + digit;
    }
    const char* point = std::strchr(text, '.');
    if (!point) {
        whole = w;
        return 0;
    }
    const char* f = point + 1;
    const size_t k = std::strlen(f);
    // "1.2345" is no size in thousandths; refuse it rather than misread it.
    if (k > 3)
        return kSizeTextInvalid;
    whole = w;
    const uint32_t t = static_cast<uint32_t>(std::atoi(f));
    if (t == 0)
        return 0;
    // atoi drops leading zeros, so the typed length k and the digit count d together tell the
    // place value: "5" gives 500, "25" gives 250, "05" gives 50 and "005" gives 5.
    const size_t d = std::to_string(t).size();
    if (k == d && t >= 10 && t <= 99)
        thousandths = t * 10;
    else if (k == 2 && t <= 9)
        thousandths = t * 10;
    else if (k == d && t <= 9)
        thousandths = t * 100;
    else
        thousandths = t;
    return 0;
}

int sizeToBlocks(int unitCode, uint64_t whole, uint32_t thousandths, bool hasFraction, uint64_t& blocks)
{
    static const uint64_t kBlocksPerUnit[] = {2ULL, 2048ULL, 2097152ULL, 2147483648ULL};
    if (unitCode < 0 || unitCode > 3)
        return 0;
    const uint64_t perUnit = kBlocksPerUnit[unitCode];
    if (thousandths >= 1000 || whole > UINT64_MAX / perUnit)
        return kSizeTextInvalid;
    uint64_t result = whole * perUnit;
    if (hasFraction) {
        // Cannot overflow, as thousandths is below 1000 here. For 1.5 MB the part is 500 * 2048 /
        // 1000 = 1024 blocks, 3072 in all; a remainder is cut off.
        uint64_t part = (static_cast<uint64_t>(thousandths) * perUnit) / 1000;
        if (result > UINT64_MAX - part)
            return kSizeTextInvalid;
        result += part;
    }
    blocks = result;
    return 0;
}
