// The failed NVMe list's order and the texts of its reason codes.
#include <gtest/gtest.h>

#include <vector>

#include "commands/raid/drive/NvmeErrorHandlerCp.h"

namespace {

TEST(NvmeErrorHandler, SortedByEnclosureThenSlot)
{
    std::vector<_ZR_PCIE_NVME_INIT_ERROR_DEVICE> list(3);
    list[0].enclDeviceId = 8;
    list[0].slot = 2;
    list[1].enclDeviceId = 8;
    list[1].slot = 0;
    list[2].enclDeviceId = 3;
    list[2].slot = 5;
    NvmeErrorHandlerCp::sortNvmeInitList(list);
    EXPECT_EQ(list[0].enclDeviceId, 3);
    EXPECT_EQ(list[0].slot, 5);
    EXPECT_EQ(list[1].enclDeviceId, 8);
    EXPECT_EQ(list[1].slot, 0);
    EXPECT_EQ(list[2].slot, 2);
}

TEST(NvmeErrorHandler, ReasonTexts)
{
    EXPECT_STREQ(nvmeInitErrorReason(0), "NA");
    EXPECT_STREQ(nvmeInitErrorReason(8), "Metadata Enabled");
    EXPECT_STREQ(nvmeInitErrorReason(17),
                 "Capacity of namespace with ID 1 is less than the capacity of the NVMe device");
    EXPECT_STREQ(nvmeInitErrorReason(18), "Unknown");
    EXPECT_STREQ(nvmeInitErrorReason(255), "Unknown");
}

}  // namespace
