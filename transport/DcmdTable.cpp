#include "transport/DcmdTable.h"

#include <algorithm>
#include <iterator>

#include "records/hostlink/HlRecords.h"

namespace {

// Short names keep the rows of the tables readable.
constexpr uint8_t kNone = HL_DIR_NONE;
constexpr uint8_t kWrite = HL_DIR_WRITE;
constexpr uint8_t kRead = HL_DIR_READ;
constexpr uint8_t kBoth = HL_DIR_BOTH;

// In opcode order, so a lookup can bisect.
constexpr DcmdRule kDcmdRules[] = {
    {0x01010000, 2488, kFixed, kRead},     {0x01020100, 64, kDefault, kRead},
    {0x01020200, 64, kDefault, kWrite},    {0x01030100, 1, kFixed, kRead},
    {0x01030200, 0, kFixed, kNone},        {0x01030300, 0, kFixed, kNone},
    {0x01030400, 0, kFixed, kNone},        {0x01030500, 0, kFixed, kNone},
    {0x01040100, 20, kFixed, kRead},       {0x01040200, 0, kFixed, kNone},
    {0x01040300, 20, kDefault, kRead},     {0x01040400, 4, kFixed, kRead},
    {0x01040500, 256, kFixed, kRead},      {0x01050000, 0, kFixed, kNone},
    {0x01070100, 16, kFixed, kRead},       {0x01070200, 208, kDefault, kRead},
    {0x01070300, 208, kDefault, kWrite},   {0x01070400, 0, kFixed, kNone},
    {0x01070500, 0, kFixed, kNone},        {0x01070600, 0, kFixed, kNone},
    {0x01080101, 8, kFixed, kRead},        {0x01080102, 8, kFixed, kWrite},
    {0x01080201, 4, kFixed, kRead},        {0x01080202, 4, kFixed, kWrite},
    {0x01090100, 0, kFixed, kNone},        {0x01090200, 1024, kDefault, kRead},
    {0x010A0100, 1, kFixed, kRead},        {0x010A0200, 0, kFixed, kNone},
    {0x010A0300, 0, kFixed, kNone},        {0x010A0400, 0, kFixed, kNone},
    {0x010B0100, 1024, kDefault, kRead},   {0x010C0100, 64, kFixed, kRead},
    {0x010C0200, 64, kFixed, kWrite},      {0x010C0300, 1032, kFixed, kRead},
    {0x010C0400, 4, kFixed, kWrite},       {0x010C0700, 64, kDefault, kRead},
    {0x010D0000, 0, kFixed, kNone},        {0x010E0100, 8, kFixed, kRead},
    {0x010E0101, 8, kFixed, kRead},        {0x010E0103, 0, kFixed, kNone},
    {0x010E0201, 80, kFixed, kRead},       {0x010E0202, 65535, kFixed, kWrite},
    {0x010E0203, 80, kFixed, kRead},       {0x010E0204, 0, kFixed, kNone},
    {0x010E0301, 32, kFixed, kRead},       {0x010E0302, 32, kFixed, kRead},
    {0x010E0384, 0, kDefault, kRead},      {0x010E0385, 0, kDefault, kWrite},
    {0x010E8481, 24, kFixed, kRead},       {0x010EE100, 0, kDefault, kRead},
    {0x010EE101, 0, kDefault, kWrite},     {0x010F0100, 0, kFixed, kNone},
    {0x010F0200, 0, kDefault, kWrite},     {0x010F0300, 0, kFixed, kNone},
    {0x010F0400, 0, kFixed, kNone},        {0x010F0500, 80, kDefault, kRead},
    {0x010F0600, 24, kDefault, kBoth},     {0x010F0800, 0, kDefault, kRead},
    {0x01101000, 0, kFixed, kNone},        {0x01102000, 24, kFixed, kRead},
    {0x01120100, 204800, kDefault, kRead}, {0x01120200, 0, kFixed, kNone},
    {0x01120400, 72, kDefault, kRead},     {0x01120500, 0, kFixed, kNone},
    {0x01130100, 0, kFixed, kNone},        {0x01130200, 1032, kFixed, kWrite},
    {0x01130300, 16928, kFixed, kRead},    {0x01140100, 16, kFixed, kRead},
    {0x01140200, 168, kDefault, kRead},    {0x01140300, 168, kDefault, kWrite},
    {0x01150100, 364, kFixed, kWrite},     {0x01150200, 256, kFixed, kRead},
    {0x01150301, 256, kFixed, kRead},      {0x01150302, 256, kFixed, kWrite},
    {0x01150500, 104, kFixed, kWrite},     {0x01150700, 104, kFixed, kWrite},
    {0x01150800, 104, kFixed, kWrite},     {0x01150900, 0, kFixed, kNone},
    {0x01170100, 0, kFixed, kNone},        {0x01170200, 0, kDefault, kRead},
    {0x01170300, 44, kDefault, kRead},     {0x01170400, 65544, kDefault, kRead},
    {0x01170500, 4, kDefault, kRead},      {0x01170600, 8472, kDefault, kRead},
    {0x01180100, 65535, kFixed, kNone},    {0x01180200, 32768, kDefault, kRead},
    {0x01180300, 40, kDefault, kRead},     {0x01190000, 0, kFixed, kNone},
    {0x01190200, 32, kFixed, kRead},       {0x01190300, 65535, kFixed, kRead},
    {0x01190500, 80, kDefault, kWrite},    {0x011A0100, 1, kDefault, kRead},
    {0x011A0200, 1, kDefault, kNone},      {0x011B0100, 1, kDefault, kNone},
    {0x011C0100, 24, kFixed, kRead},       {0x011C0200, 0, kFixed, kNone},
    {0x011C0300, 80, kDefault, kRead},     {0x011F0200, 65535, kFixed, kRead},
    {0x01200100, 16, kDefault, kRead},     {0x01200200, 16, kDefault, kWrite},
    {0x01200300, 16, kDefault, kRead},     {0x01200400, 0, kFixed, kNone},
    {0x01200600, 0, kFixed, kNone},        {0x01300100, 1312, kDefault, kBoth},
    {0x01300200, 4104, kDefault, kWrite},  {0x01300300, 8, kDefault, kWrite},
    {0x01400100, 32, kDefault, kBoth},     {0x0200E100, 0, kFixed, kNone},
    {0x0200E101, 0, kFixed, kNone},        {0x02010000, 32, kDefault, kRead},
    {0x02010100, 32, kDefault, kRead},     {0x02020000, 512, kFixed, kRead},
    {0x02020100, 32, kFixed, kRead},       {0x02020200, 0, kDefault, kRead},
    {0x02020300, 256, kFixed, kRead},      {0x02020400, 0, kFixed, kNone},
    {0x02030100, 0, kFixed, kNone},        {0x02040100, 0, kFixed, kNone},
    {0x02040200, 0, kFixed, kNone},        {0x02050100, 0, kFixed, kNone},
    {0x02050200, 0, kFixed, kNone},        {0x02060000, 32, kFixed, kRead},
    {0x02070100, 0, kFixed, kNone},        {0x02070200, 0, kFixed, kNone},
    {0x02080100, 0, kFixed, kNone},        {0x02080200, 0, kFixed, kNone},
    {0x02090100, 0, kFixed, kNone},        {0x02090200, 0, kFixed, kNone},
    {0x020A0000, 4, kFixed, kRead},        {0x020B0100, 0, kFixed, kNone},
    {0x020B0200, 0, kFixed, kNone},        {0x020C0100, 0, kFixed, kNone},
    {0x020C0300, 0, kFixed, kNone},        {0x020C0500, 0, kFixed, kNone},
    {0x020D0100, 32, kDefault, kRead},     {0x020D0200, 32, kDefault, kBoth},
    {0x020E0100, 0, kFixed, kNone},        {0x020E0200, 0, kFixed, kNone},
    {0x020F0100, 0, kFixed, kNone},        {0x020F0200, 0, kFixed, kNone},
    {0x020F0300, 0, kFixed, kNone},        {0x02200000, 1, kFixed, kRead},
    {0x03010000, 4104, kFixed, kRead},     {0x03010100, 16, kDefault, kRead},
    {0x03010200, 40, kDefault, kRead},     {0x03020000, 384, kFixed, kRead},
    {0x03020200, 28, kDefault, kBoth},     {0x03030000, 32, kFixed, kRead},
    {0x03040000, 32, kFixed, kWrite},      {0x03040010, 0, kFixed, kNone},
    {0x03040020, 0, kFixed, kNone},        {0x03040030, 0, kFixed, kNone},
    {0x03040070, 0, kFixed, kNone},        {0x03040080, 0, kFixed, kNone},
    {0x03050100, 0, kFixed, kNone},        {0x03050200, 0, kFixed, kNone},
    {0x03060100, 0, kFixed, kNone},        {0x03060200, 0, kFixed, kNone},
    {0x03070100, 136, kFixed, kWrite},     {0x03070200, 136, kFixed, kRead},
    {0x03080000, 36, kFixed, kRead},       {0x03090000, 0, kFixed, kNone},
    {0x030A0100, 0, kFixed, kNone},        {0x030A0200, 0, kFixed, kNone},
    {0x030B0000, 4, kDefault, kRead},      {0x030C0000, 0, kFixed, kNone},
    {0x030D0000, 8, kDefault, kRead},      {0x030D0100, 0, kFixed, kNone},
    {0x030E0000, 0, kFixed, kNone},        {0x030E0100, 32, kDefault, kRead},
    {0x030E0200, 262152, kDefault, kRead}, {0x030F0100, 16, kDefault, kWrite},
    {0x030F0200, 0, kFixed, kNone},        {0x030F0300, 72, kDefault, kBoth},
    {0x030F0400, 8, kDefault, kWrite},     {0x030F0500, 72, kDefault, kWrite},
    {0x030F0600, 8, kDefault, kWrite},     {0x030F0700, 8, kDefault, kWrite},
    {0x030F0800, 288, kDefault, kRead},    {0x030F0900, 144, kDefault, kRead},
    {0x030F0A00, 152, kDefault, kRead},    {0x030F0B00, 16, kDefault, kRead},
    {0x030F0C00, 40, kDefault, kRead},     {0x030F0D00, 0, kFixed, kNone},
    {0x03100100, 16, kDefault, kWrite},    {0x03100200, 16, kDefault, kRead},
    {0x03100300, 20, kDefault, kRead},     {0x03100400, 8, kDefault, kWrite},
    {0x03110100, 0, kFixed, kNone},        {0x03110200, 872, kDefault, kRead},
    {0x03110300, 0, kFixed, kNone},        {0x03120100, 0, kFixed, kNone},
    {0x03120200, 0, kFixed, kNone},        {0x03130100, 0, kFixed, kNone},
    {0x03130200, 0, kFixed, kNone},        {0x03140100, 0, kFixed, kNone},
    {0x03150100, 16, kDefault, kRead},     {0x03150200, 32, kDefault, kRead},
    {0x03150300, 16, kDefault, kWrite},    {0x03150400, 32, kDefault, kWrite},
    {0x04010000, 872, kDefault, kRead},    {0x04020000, 872, kDefault, kWrite},
    {0x04030000, 0, kFixed, kNone},        {0x04040000, 40, kFixed, kWrite},
    {0x04050000, 0, kFixed, kNone},        {0x04060000, 288, kDefault, kWrite},
    {0x04060100, 196, kFixed, kRead},      {0x04060200, 872, kDefault, kRead},
    {0x04060300, 872, kDefault, kRead},    {0x04060400, 0, kFixed, kNone},
    {0x04060500, 0, kFixed, kNone},        {0x04070000, 4, kFixed, kRead},
    {0x04070100, 16, kFixed, kBoth},       {0x04070200, 0, kFixed, kNone},
    {0x05010000, 64, kFixed, kRead},       {0x05020000, 48, kFixed, kRead},
    {0x05030000, 64, kFixed, kRead},       {0x05040000, 0, kFixed, kNone},
    {0x05050100, 32, kFixed, kRead},       {0x05050200, 32, kFixed, kWrite},
    {0x05060100, 0, kFixed, kNone},        {0x05060200, 0, kFixed, kNone},
    {0x05070100, 12, kDefault, kRead},     {0x05070200, 64, kFixed, kRead},
    {0x07010000, 392, kFixed, kRead},      {0x07020100, 5, kFixed, kRead},
    {0x07020200, 5, kFixed, kWrite},       {0x07030000, 168, kFixed, kRead},
    {0x07040000, 32, kDefault, kBoth},     {0x07050000, 0, kFixed, kNone},
    {0x09010000, 4616, kDefault, kRead},   {0x09020000, 0, kFixed, kNone},
    {0x0A010000, 864, kFixed, kRead},      {0x0A020000, 96, kDefault, kRead},
    {0x0A030000, 0, kFixed, kNone},        {0x0B050000, 8, kDefault, kWrite},
    {0x0B060000, 8, kDefault, kRead},      {0x0C010000, 392, kDefault, kRead},
    {0x0C020000, 80, kDefault, kRead},     {0x0C030000, 0, kDefault, kNone},
    {0x0C040000, 0, kDefault, kNone},      {0x0C050000, 32, kDefault, kRead},
    {0x0C060000, 16, kDefault, kWrite},
};
static_assert(std::size(kDcmdRules) == 243);

// Vendor-private opcodes, in opcode order.
constexpr DcmdRule kPrivateRules[] = {
    {0x010DE100, 0, kFixed, kNone},      {0x010E0182, 8, kFixed, kWrite},
    {0x010E0382, 32, kFixed, kWrite},    {0x010E0383, 32, kFixed, kWrite},
    {0x010E0482, 0, kRequested, kWrite}, {0x010E8481, 24, kFixed, kRead},
    {0x010E8482, 24, kFixed, kWrite},    {0x010E8483, 24, kFixed, kRead},
    {0x010E8486, 0, kRequested, kWrite}, {0x010EE100, 0, kRequested, kRead},
    {0x010EE101, 0, kRequested, kWrite}, {0x010EE300, 0, kRequested, kRead},
    {0x01120600, 0, kRequested, kRead},  {0x011E0401, 0, kFixed, kWrite},
    {0x011E0402, 0, kFixed, kWrite},     {0x0200E100, 0, kFixed, kNone},
    {0x0305E100, 0, kFixed, kNone},      {0x0C041000, 0, kFixed, kNone},
};

// Driver opcodes, in opcode order.
constexpr DcmdRule kDriverRules[] = {
    {0xF0010100, 112, kFixed, kRead},  {0xF0010200, 112, kFixed, kRead},
    {0xF0010300, 1536, kFixed, kRead}, {0xF0020100, 0, kFixed, kRead},
    {0xF0020200, 4, kFixed, kNone},    {0xF0020300, 4, kFixed, kRead},
    {0xF0020B00, 12, kDefault, kBoth}, {0xF0020C00, 20, kDefault, kBoth},
    {0xF0040200, 64, kFixed, kNone},   {0xF0040500, 0xFFFF, kDefault, kRead},
};

struct ForcedByte {
    uint32_t opcode;
    uint8_t byte;
};

constexpr ForcedByte kForcedBytes[] = {
    {0x01010000, 0}, {0x01170200, 0}, {0x03010000, 0}, {0x03010200, 0}, {0x030B0100, 0},
    {0x030D0000, 0}, {0x030E0200, 0}, {0x03150200, 0}, {0x03150400, 0}, {0x04010000, 0},
    {0x04020000, 0}, {0x04070000, 0}, {0x04030000, 1}, {0x04060200, 1}, {0x04060300, 1},
    {0x04060400, 1}, {0x04060500, 1}, {0x01170600, 2}, {0x03010100, 2}, {0x030D0100, 2},
    {0x03040010, 4}, {0x03070100, 4}, {0x03100200, 4}, {0x03100300, 4}, {0x03090000, 5},
};

template <std::size_t N>
const DcmdRule* find(const DcmdRule (&rules)[N], uint32_t opcode)
{
    auto it = std::lower_bound(std::begin(rules), std::end(rules), opcode,
                               [](const DcmdRule& r, uint32_t op) { return r.opcode < op; });
    return it != std::end(rules) && it->opcode == opcode ? it : nullptr;
}

template <std::size_t N>
constexpr bool sorted(const DcmdRule (&rules)[N])
{
    for (std::size_t i = 1; i < N; ++i)
        if (rules[i - 1].opcode >= rules[i].opcode)
            return false;
    return true;
}
static_assert(sorted(kDcmdRules) && sorted(kPrivateRules) && sorted(kDriverRules));

}  // namespace

const DcmdRule* findDcmdRule(uint32_t opcode) { return find(kDcmdRules, opcode); }
const DcmdRule* findPrivateDcmdRule(uint32_t opcode) { return find(kPrivateRules, opcode); }
const DcmdRule* findDriverRule(uint32_t opcode) { return find(kDriverRules, opcode); }

uint32_t ruleLength(const DcmdRule& rule, uint32_t requested, uint32_t bufferSize)
{
    if (rule.length == kCallersLength && rule.lengthRule != kRequested)
        return requested != 0 ? requested : bufferSize;
    switch (rule.lengthRule) {
    case kFixed:
        return rule.length;
    case kDefault:
        return requested != 0 ? requested : rule.length;
    default:
        return requested;
    }
}

bool dataFitsBuffer(uint8_t direction, uint32_t length, const void* data, uint32_t bufferSize)
{
    if (direction == HL_DIR_NONE || length == 0)
        return true;
    return data && bufferSize >= length;
}

int forcedMailboxByte(uint32_t opcode)
{
    for (const ForcedByte& f : kForcedBytes)
        if (f.opcode == opcode)
            return f.byte;
    return -1;
}
