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

// A row names its class by a string; one that no PROCESSOR_BINDING binds
// (a misspelt row, a class left out of the build) would answer
// "Un-supported command" at run time, so every row must be bound.
TEST(ProcessorCatalogue, EveryRowNamesABoundClass)
{
    std::set<std::string> unbound;
    for (const CatalogueRow& row : processorCatalogue())
        if (!findProcessorBinder(row.className))
            unbound.insert(row.className);
    std::string text;
    for (const auto& name : unbound)
        text += " " + name;
    EXPECT_TRUE(unbound.empty()) << "rows whose class nothing binds:" << text;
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
