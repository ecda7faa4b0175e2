// Online capacity expansion of virtual drives: shows how far each selected
// VD could grow in the free space of its drive group, with and without
// growing the group onto its drives' spare capacity, and grows VDs by a
// requested size, span by span, one reconstruction request each.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"
#include "model/Array.h"

class ExpandVdCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~ExpandVdCp() override = default;

    int process_show(KeyValueListHandle& options);
    int process_expand(KeyValueListHandle& options);
    int setExpansionStatus(int status, std::string text);
    int deleteArrSpInfoList(RegionList* list);

    // Blocks of the VD as kilobytes by its block size (0 counts as 512).
    static uint64_t KB(uint64_t blocks, uint16_t blockSize);
    // The growth array expansion adds: data drives times the per-drive
    // growth, never below 0; false for a level without a rule.
    static bool arrayGrowth(uint8_t level, uint32_t drives, uint64_t smallest, uint64_t perDrive,
                            uint64_t* growth);
    // Q as a percentage of A rounded up, at most 100; A is above 0.
    static uint8_t percentage(uint64_t q, uint64_t a);

private:
    std::string sizeText(uint64_t kb) const;
    bool selected(VirtualDisk* vd, KeyValueListHandle& options, bool all);
    void errorRow(json::Object& row, const std::string& status);
    void notFoundRows(KeyValueListHandle& options, bool all);
    // Whether the span's smallest drive has room beyond the array's share:
    // 1 with *growth the array expansion's growth, 0 without room, -1 when
    // the growth has no rule.
    static int spanGrowth(VirtualDisk* vd, Array* array, uint64_t* growth);

    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    uint8_t vdCount = 0;
    bool failed = false;
};
