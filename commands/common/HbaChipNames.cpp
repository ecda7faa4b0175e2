/*
 * Maps an HBA's PCI device id to a chip name by scanning a constant table, after settling the two
 * ids whose name depends on the PHY count.
 */
#include "commands/common/HbaChipNames.h"

namespace {

struct ChipRow {
    uint16_t deviceId;
    const char* name;
    bool leadingBlank;
};

// 0xE1 and 0xE2 share a name, so a name does not identify one device id. 0xE5 and 0xE6 have no row
// because hbaChipName answers them before the scan.
constexpr ChipRow kChips[] = {
    {0x90, "ZR2408", false}, {0x91, "ZR2416", false}, {0x94, "ZR2508", false}, {0x95, "ZR2516", false},
    {0x96, "ZR2608", false}, {0x97, "ZR2616", false}, {0xAA, "ZR3408", true},  {0xAB, "ZR3416", true},
    {0xAC, "ZR3424", true},  {0xAD, "ZR3432", true},  {0xAE, "ZR3440", true},  {0xAF, "ZR3448", true},
    {0xC0, "ZR4000", false}, {0xC1, "ZR4001", false}, {0xC2, "ZR4002", false}, {0xC3, "ZR4003", false},
    {0xC4, "ZR4004", false}, {0xC5, "ZR4005", false}, {0xC6, "ZR4006", false}, {0xC7, "ZR4007", false},
    {0xC8, "ZR4008", true},  {0xC9, "ZR4009", false}, {0xD0, "ZR4100", true},  {0xD1, "ZR4101", true},
    {0xD2, "ZR4102", true},  {0xE1, "ZR5200", true},  {0xE2, "ZR5200", true},
};

constexpr uint8_t kWidePhyCount = 16;

}  // namespace

HbaChipName hbaChipName(uint16_t deviceId, uint8_t phyCount)
{
    // Exactly 16 PHYs give ZR5616; any other count, 0 included, gives ZR5608.
    if (deviceId == 0xE5 || deviceId == 0xE6)
        return {phyCount == kWidePhyCount ? "ZR5616" : "ZR5608", true};
    for (const ChipRow& row : kChips)
        if (row.deviceId == deviceId)
            return {row.name, row.leadingBlank};
    return {"UNKNOWN", false};
}
