// Lists, per MFI data class, the slots of its interface that no issue has
// built yet, and checks the slot lists against their interfaces.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "mfi/AdapterDataMfi.h"
#include "mfi/PdDataMfi.h"
#include "mfi/RmDataMfi.h"
#include "mfi/VdDataMfi.h"

namespace {

// The class that declares the member a pointer names: the MFI class when it
// builds the slot, its unbuilt base otherwise.
template <typename F>
struct Slot;
template <typename R, typename... A>
struct Slot<R(A...)> {
    template <typename C>
    static C* owner(R (C::*)(A...));
};

struct SlotRow {
    const char* name;
    bool built;
};

template <typename Mfi>
void report(const char* className, const std::vector<SlotRow>& rows)
{
    std::string names;
    size_t unbuilt = 0;
    for (const SlotRow& row : rows)
        if (!row.built) {
            names += std::string(row.name) + " ";
            ++unbuilt;
        }
    std::printf("%s: %zu of %zu slots not built: %s\n", className, unbuilt, rows.size(), names.c_str());
}

#define ADAPTER_ROW(R, name, params, args) \
    {#name, std::is_same_v<decltype(Slot<R params>::owner(&AdapterDataMfi::name)), AdapterDataMfi*>},
#define PD_ROW(R, name, params, args) \
    {#name, std::is_same_v<decltype(Slot<R params>::owner(&PdDataMfi::name)), PdDataMfi*>},
#define VD_ROW(R, name, params, args) \
    {#name, std::is_same_v<decltype(Slot<R params>::owner(&VdDataMfi::name)), VdDataMfi*>},
#define RM_ROW(R, name, params, args) \
    {#name, std::is_same_v<decltype(Slot<R params>::owner(&RmDataMfi::name)), RmDataMfi*>},

const std::vector<SlotRow> adapterRows = {ADAPTER_DATA_OPS(ADAPTER_ROW, ADAPTER_ROW)};
const std::vector<SlotRow> pdRows = {PD_DATA_OPS(PD_ROW)};
const std::vector<SlotRow> vdRows = {VD_DATA_OPS(VD_ROW, VD_ROW)};
const std::vector<SlotRow> rmRows = {RM_DATA_OPS(RM_ROW)};

TEST(UnbuiltSlots, ListsTheSlotsEachMfiClassDoesNotBuildYet)
{
    report<AdapterDataMfi>("AdapterDataMfi", adapterRows);
    report<PdDataMfi>("PdDataMfi", pdRows);
    report<VdDataMfi>("VdDataMfi", vdRows);
    report<RmDataMfi>("RmDataMfi", rmRows);
}

// Slot counts without the destructor pairs, and slots the pieces disagree on.
TEST(UnbuiltSlots, ListsHaveTheirInterfacesSlots)
{
    EXPECT_EQ(adapterRows.size(), 571u);
    EXPECT_EQ(pdRows.size(), 153u);
    EXPECT_EQ(vdRows.size(), 131u);
    EXPECT_EQ(rmRows.size(), 61u);
    EXPECT_STREQ(adapterRows[0].name, "getRebuildRate");
    EXPECT_STREQ(adapterRows[38].name, "getPciSlotNumber");
    EXPECT_STREQ(adapterRows[399].name, "isSSDTierlynEnabled");
    EXPECT_STREQ(adapterRows[570].name, "isCtrlSupportPDPendingDefectCount");
}

// An unbuilt slot answers -1, none or false.
TEST(UnbuiltSlots, UnbuiltSlotsAnswerAsNotBuilt)
{
    AdapterDataMfi adapter(nullptr, nullptr);
    uint8_t value = 7;
    EXPECT_EQ(adapter.getPerstSetting(&value), -1);
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(adapter.isVolatileKeySupported());
    PdDataMfi pd(nullptr, new PdIdMfi(255, 255, 1, 0xFFFF));
    uint8_t buffer[4] = {};
    EXPECT_EQ(pd.PdSmartInfo(buffer, sizeof buffer, 2), -1);
}

}  // namespace
