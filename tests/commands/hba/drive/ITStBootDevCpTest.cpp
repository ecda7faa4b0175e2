// The boot device changes of BIOS page 2: off by SAS address, by enclosure
// and slot, and by slot alone for a drive outside an enclosure; on in both
// mapping modes, and the drive taken out of the alternate entry.
#include <gtest/gtest.h>

#include <cstring>

#include "commands/hba/drive/ITStBootDevCp.h"
#include "records/mpi/MpiPages.h"

namespace {

using Drive = ITStBootDevCp::Drive;

// Puts the same entry in the requested and the current boot device, so a test can see that both
// are changed together. The alternate entries stay zero.
MpiBiosPage2 pageWith(uint8_t form, uint64_t id, uint16_t slot)
{
    MpiBiosPage2 page{};
    page.reqBootDeviceForm = form;
    page.requestedBootDevice.id = id;
    page.requestedBootDevice.slot = slot;
    page.currentBootDeviceForm = form;
    page.currentBootDevice.id = id;
    page.currentBootDevice.slot = slot;
    return page;
}

TEST(ITStBootDevCp, RemoveBootDevice)
{
    // Both drives use slot 3, so the cases differ by address, enclosure id and the last field,
    // which tells whether the drive is in an enclosure.
    const Drive inEnclosure{0x5000C50000000001ull, 0x500056B300000000ull, 3, true};
    const Drive outside{0x5000C50000000002ull, 0, 3, false};
    struct Case {
        MpiBiosPage2 page;
        Drive drive;
        bool removed;
        uint64_t idLeft;
    };
    // With form 5 the id is compared with the drive's SAS address; with form 6 the id has to equal
    // the enclosure id and the slot has to match too. For example, enclosure id ...00 with slot 4
    // is not the drive in slot 3, so that page stays as it was.
    const Case cases[] = {
        {pageWith(5, 0x5000C50000000001ull, 0), inEnclosure, true, 0},
        {pageWith(5, 0x5000C50000000009ull, 0), inEnclosure, false, 0x5000C50000000009ull},
        {pageWith(6, 0x500056B300000000ull, 3), inEnclosure, true, 0},
        {pageWith(6, 0x500056B300000000ull, 4), inEnclosure, false, 0x500056B300000000ull},
        {pageWith(6, 0x500056B3000000FFull, 3), inEnclosure, false, 0x500056B3000000FFull},
        // Outside an enclosure the slot alone matches; the id stays.
        {pageWith(6, 0x500056B3000000FFull, 3), outside, true, 0x500056B3000000FFull},
        {pageWith(0, 0, 0), inEnclosure, false, 0},
    };
    for (const Case& c : cases) {
        MpiBiosPage2 page = c.page;
        // Saved before the call, because a removal sets the form to 0 and the kept cases need the
        // old value to compare with.
        const uint8_t form = page.reqBootDeviceForm;
        EXPECT_EQ(ITStBootDevCp::removeBootDevice(reinterpret_cast<uint8_t*>(&page), c.drive), c.removed);
        EXPECT_EQ(uint64_t{page.requestedBootDevice.id}, c.idLeft);
        EXPECT_EQ(uint64_t{page.currentBootDevice.id}, c.idLeft);
        EXPECT_EQ(page.reqBootDeviceForm, c.removed ? 0 : form);
        EXPECT_EQ(page.currentBootDeviceForm, c.removed ? 0 : form);
        if (c.removed) {
            EXPECT_EQ(page.requestedBootDevice.slot, 0);
            EXPECT_EQ(page.currentBootDevice.slot, 0);
        }
    }
}

TEST(ITStBootDevCp, OnSetsTheModesFormAndLeavesTheAlternate)
{
    const Drive drive{0x5000C50000000001ull, 0x500056B300000000ull, 3, true};
    MpiBiosPage2 page{};
    page.reqAltBootDeviceForm = 5;
    page.requestedAltBootDevice.id = drive.sasAddress;
    // Stays valid through the assignments below, which overwrite the page in place.
    auto* bytes = reinterpret_cast<uint8_t*>(&page);
    ITStBootDevCp::removeAlternate(bytes, drive);
    EXPECT_EQ(page.reqAltBootDeviceForm, 0);
    EXPECT_EQ(uint64_t{page.requestedAltBootDevice.id}, 0u);
    // Mode 0 stores form 5 with the SAS address.
    ASSERT_TRUE(ITStBootDevCp::setBootDevice(bytes, drive, 0));
    EXPECT_EQ(page.reqBootDeviceForm, 5);
    EXPECT_EQ(uint64_t{page.requestedBootDevice.id}, drive.sasAddress);

    // A cleared page, so that nothing written in mode 0 can satisfy the checks for mode 1.
    page = MpiBiosPage2{};
    page.reqAltBootDeviceForm = 6;
    page.requestedAltBootDevice.id = drive.enclosureId;
    page.requestedAltBootDevice.slot = drive.slot;
    ITStBootDevCp::removeAlternate(bytes, drive);
    // The form of an enclosure-and-slot alternate stays.
    EXPECT_EQ(page.reqAltBootDeviceForm, 6);
    EXPECT_EQ(uint64_t{page.requestedAltBootDevice.id}, 0u);
    EXPECT_EQ(page.requestedAltBootDevice.slot, 0);
    // Mode 1 stores form 6 with the enclosure id and slot 3.
    ASSERT_TRUE(ITStBootDevCp::setBootDevice(bytes, drive, 1));
    EXPECT_EQ(page.reqBootDeviceForm, 6);
    EXPECT_EQ(uint64_t{page.requestedBootDevice.id}, drive.enclosureId);
    EXPECT_EQ(page.requestedBootDevice.slot, 3);

    // Another drive's alternate entry stays.
    page = MpiBiosPage2{};
    page.reqAltBootDeviceForm = 5;
    page.requestedAltBootDevice.id = 0x5000C500000000AAull;
    ITStBootDevCp::removeAlternate(bytes, drive);
    EXPECT_EQ(page.reqAltBootDeviceForm, 5);
    // Modes other than 0 and 1 are not taken: for 2 the call returns false and the requested form
    // stays 0.
    EXPECT_FALSE(ITStBootDevCp::setBootDevice(bytes, drive, 2));
    EXPECT_EQ(page.reqBootDeviceForm, 0);
}

}  // namespace
