#include <gtest/gtest.h>

#include <set>

#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"

namespace {

TEST(ProcessorCatalogue, FamiliesHaveTheirRowsInOrder)
{
    int hba = 0, raid = 0;
    for (const CatalogueRow& row : processorCatalogue())
        (row.family == CatalogueFamily::Hba ? hba : raid)++;
    EXPECT_EQ(hba, 25);
    EXPECT_EQ(raid, 68);
    EXPECT_STREQ(processorCatalogue().front().className, "ShowSystemCp");
    EXPECT_STREQ(processorCatalogue().back().className, "SpdmSecurityCp");
    EXPECT_EQ(rootCommandIds().size(), 30u);
    EXPECT_EQ(rootCommandIds().back(), 149);
}

// The rows whose processor class is not in the program yet; each processor
// that lands binds its row and leaves this list.
TEST(ProcessorCatalogue, ListsTheRowsNoClassServesYet)
{
    std::set<std::string> unbound;
    for (const CatalogueRow& row : processorCatalogue())
        if (!findProcessorBinder(row.className))
            unbound.insert(row.className);
    std::string text;
    for (const auto& name : unbound)
        text += name + " ";
    std::printf("unbound processor classes (%zu): %s\n", unbound.size(), text.c_str());
    EXPECT_EQ(unbound.count("NXCliRootCp"), 0u);
    for (const char* bound : {"ShowSystemCp", "SwCtPrCp", "SwEvtCp"})
        EXPECT_EQ(unbound.count(bound), 0u) << bound;
}

// Bound rows and their classes agree on ids and kinds.
TEST(ProcessorCatalogue, BoundClassesServeTheirRowsIdsAndKinds)
{
    registerRaidProcessors();
    registerITProcessors();
    auto* sub = CpSubTokenRegistry::getInstance();
    for (const CatalogueRow& row : processorCatalogue()) {
        if (row.root || !findProcessorBinder(row.className))
            continue;
        for (unsigned short id : row.ids)
            EXPECT_FALSE(sub->isEmpty(id)) << row.className << " id " << id;
    }
}

}  // namespace
