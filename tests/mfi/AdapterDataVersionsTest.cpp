// Firmware versions and identity: component lookups in the controller
// information, the OEM id, the manufacturing serial number, a fresh copy of
// the information, and the active, backup and pending image table.
#include <string>
#include <utility>

#include "AdapterDataFixture.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrImageComponents.h"

namespace {

using AdapterDataVersions = AdapterDataTest;

// Texts that fill their field get no terminator, as with an 8-character name or a 32-character
// version; longer ones are cut. Clearing the entry first supplies the zero padding for shorter
// texts.
void component(ZR_IMAGE_COMPONENT& entry, const std::string& name, const std::string& version)
{
    std::memset(&entry, 0, sizeof entry);
    std::memcpy(entry.name, name.data(), name.size() < 8 ? name.size() : 8);
    std::memcpy(entry.version, version.data(), version.size() < 32 ? version.size() : 32);
}

// The lookup compares only the leading characters of a name and stops at the first hit. APPX
// therefore answers for the firmware with 1.0, the later "APP " entry with 2.0 is not reached, and
// BTBLxx answers for the boot block.
TEST_F(AdapterDataVersions, ComponentVersionsAreTheFirstMatchOfTheActiveComponents)
{
    info.imageComponentCount = 4;
    component(info.imageComponent[0], "APPX", "1.0");
    component(info.imageComponent[1], "APP ", "2.0");
    // A version of 32 characters leaves no room for a terminator, so the reader has to stop at the
    // field's size.
    component(info.imageComponent[2], "BIOS", std::string(32, 'B'));
    component(info.imageComponent[3], "BTBLxx", "3.0");
    std::string fw, bios, boot;
    EXPECT_EQ(data.getFwVersion(fw), 0);
    EXPECT_EQ(fw, "1.0");
    EXPECT_EQ(data.getBIOSVersion(bios), 0);
    EXPECT_EQ(bios, std::string(32, 'B'));
    EXPECT_EQ(data.getBootBlkVersion(boot), 0);
    EXPECT_EQ(boot, "3.0");

    // The BTBLxx entry is still in the array, but a count of 1 puts it out of reach. The new
    // object is needed because the first one keeps the information it has read. A component not
    // found gives -1 and leaves the caller's string alone.
    info.imageComponentCount = 1;
    AdapterDataMfi local(firmware.controller(), nullptr);
    boot = "unchanged";
    EXPECT_EQ(local.getBootBlkVersion(boot), -1);
    EXPECT_EQ(boot, "unchanged");
}

TEST_F(AdapterDataVersions, TheComponentWalkStopsAtTheEntriesTheRecordHolds)
{
    // The count comes from the firmware and can exceed the array, so the walk must also be bounded
    // by the eight entries. None of them matches; running on into the pending components would
    // find BTBL and return "pending".
    info.imageComponentCount = 0xFFFFFFFF;
    for (auto& entry : info.imageComponent)
        component(entry, "NVDT", "x");
    // Past the eight entries lie the pending components.
    info.pendingImageComponentCount = 1;
    component(info.pendingImageComponent[0], "BTBL", "pending");
    std::string boot = "unchanged";
    EXPECT_EQ(data.getBootBlkVersion(boot), -1);
    EXPECT_EQ(boot, "unchanged");
}

TEST_F(AdapterDataVersions, NameAndPackageTextsStayWithinTheirFields)
{
    // Neither field keeps a terminator, so the name has to end at the field's 80 characters.
    std::memset(info.productName, 'P', sizeof info.productName);
    std::memset(info.serialNo, 'S', sizeof info.serialNo);
    // The 17 bytes are 16 characters and the terminator. The escape character among them comes
    // back as a question mark, which keeps control sequences in firmware text from reaching a
    // terminal.
    std::memcpy(info.packageVersion, "52.30.0-5220\x1b[2J", 17);
    std::string name, package;
    EXPECT_EQ(data.getProductName(name), 0);
    EXPECT_EQ(name, std::string(80, 'P'));
    EXPECT_EQ(data.getPackageVersion(package), 0);
    EXPECT_EQ(package, "52.30.0-5220?[2J");
    firmware.fail(ZR_DCMD_CTRL_GET_INFO, 0x0C);
    // The first object already holds the information and would not ask again, so the failure needs
    // a new one. The name from the earlier call must survive it.
    AdapterDataMfi failing(firmware.controller(), nullptr);
    EXPECT_EQ(failing.getProductName(name), 0x0C);
    EXPECT_EQ(name, std::string(80, 'P'));
}

// A failed read is asked again; a code once read is kept for the run.
TEST_F(AdapterDataVersions, OemIdIsAskedUntilItIsRead)
{
    firmware.fail(ZR_DCMD_CTRL_OEM_GET, 250);
    uint32_t oem = 7;
    EXPECT_EQ(data.getOem(&oem), 250);
    EXPECT_EQ(oem, 7u);
    // Only the first byte is the code: the result is 3, with the two nines ignored.
    firmware.reply(ZR_DCMD_CTRL_OEM_GET, {3, 9, 9});
    EXPECT_EQ(data.getOem(&oem), 0);
    EXPECT_EQ(oem, 3u);
    // A changed answer makes a repeated request visible. The code stays 3 and the count stays at
    // two, the failed read and the successful one.
    firmware.reply(ZR_DCMD_CTRL_OEM_GET, {5});
    oem = 0;
    EXPECT_EQ(data.getOem(&oem), 0);
    EXPECT_EQ(oem, 3u);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_OEM_GET), 2u);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_OEM_GET).length, 24u);
    // Without a controller the call fails with -1, although another object has already read a
    // code.
    AdapterDataMfi none(nullptr, nullptr);
    EXPECT_EQ(none.getOem(&oem), -1);
}

// On success the caller receives a new string and must delete it. On failure the pointer is set to
// null, so the old string has to be deleted before the pointer is passed in again.
TEST_F(AdapterDataVersions, ManufacturingSerialNumberIsANewTextOfItsField)
{
    ZR_MFC_BOARD_INFO board{};
    // The serial number fills its 16 bytes without a terminator, and the revision holds other text
    // that must not appear in the result.
    std::memset(board.serialNumber, 'Z', sizeof board.serialNumber);
    std::memcpy(board.revision, "REVISION", 8);
    firmware.replyRecord(ZR_DCMD_CTRL_MFC_BOARD_INFO_GET, board);
    std::string* serial = nullptr;
    EXPECT_EQ(data.getCtrlManfactureSno(&serial, 2), 0);
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(*serial, std::string(16, 'Z'));
    delete serial;
    // The second argument of the call travels in the first mailbox byte.
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_MFC_BOARD_INFO_GET).mbox0(), 2);
    firmware.fail(ZR_DCMD_CTRL_MFC_BOARD_INFO_GET, 0x0C);
    EXPECT_EQ(data.getCtrlManfactureSno(&serial, 0), 0x0C);
    EXPECT_EQ(serial, nullptr);
}

TEST_F(AdapterDataVersions, ControllerInfoCopyIsFreshAndLeavesTheCache)
{
    info.maxLds = 64;
    // This call fills the cache with 64 before the controller's value changes to 32. The copy
    // below must then show 32, from a request of its own, while the cached record still shows 64.
    ASSERT_EQ(data.getCtlrInfo(), 0);
    info.maxLds = 32;
    ZR_CTRL_INFO copy;
    std::memset(&copy, 0xAA, sizeof copy);
    EXPECT_EQ(data.getControllerInfo(&copy), 0);
    EXPECT_EQ(copy.maxLds, 32);
    EXPECT_EQ(data.ctrlInfoRecord()->maxLds, 64);
    firmware.fail(ZR_DCMD_CTRL_GET_INFO, 0x0C);
    // The fill pattern makes it visible that a failed request leaves the copy zeroed, not
    // untouched.
    std::memset(&copy, 0xAA, sizeof copy);
    EXPECT_EQ(data.getControllerInfo(&copy), 0x0C);
    EXPECT_EQ(copy.maxLds, 0);
}

// A controller whose image lists are the test's.
class ImageTable : public AdapterDataTest {
protected:
    using List = std::vector<std::pair<std::string, std::string>>;

    ImageTable()
    {
        // Answers for whichever list the first mailbox byte selects. The handler reads the members
        // at the time of each request, so a test may change the lists or the failing one between
        // calls. Both returns are unsigned, as a lambda with a deduced return type requires.
        firmware.on(ZR_DCMD_CTRL_IMAGE_COMPONENTS_GET, [this](const DcmdCall& call, uint8_t* buffer) {
            if (failing == call.mbox0())
                return 0x0Cu;
            // Indexing the map creates a missing list, so a list no test has set is answered as
            // empty and not as an error.
            const List& list = lists[call.mbox0()];
            std::memset(buffer, 0, call.length);
            auto count = static_cast<uint32_t>(list.size());
            std::memcpy(buffer + 4, &count, 4);
            // The size of a list of i entries is also the offset of entry i. The count written
            // above is the full one, even when the buffer has room for fewer entries, and only
            // entries that fit completely are filled in.
            for (size_t i = 0; i < list.size() && imageListSize(i + 1) <= call.length; ++i)
                component(*reinterpret_cast<ZR_IMAGE_COMPONENT*>(buffer + imageListSize(i)), list[i].first,
                          list[i].second);
            return 0u;
        });
    }

    std::map<uint8_t, List> lists;
    // Number of the list whose request fails; -1 for none.
    int failing = -1;
};

TEST_F(ImageTable, ActiveOnlyWithoutBackupAndPending)
{
    lists[ZR_IMAGE_LIST_ACTIVE] = {
        {"APP ", "5.1"}, {"BIOS", "7.0"}, {"APP ", "5.2"}, {"APPX", "9"}, {"PACKAGE2", "52"}};
    json::Object target;
    ASSERT_EQ(data.getDualImagesInfo(target), 0);
    EXPECT_EQ(names(target), std::vector<std::string>{"Active Firmware"});
    const json::Object& active = objectOf(target, "Active Firmware");
    EXPECT_EQ(names(active), (std::vector<std::string>{"FW Version", "BIOS Version", "FW Package Build"}));
    EXPECT_EQ(textOf(active, "FW Version"), "5.2");
    EXPECT_EQ(textOf(active, "FW Package Build"), "52");
}

TEST_F(ImageTable, BackupAndPendingEachHaveTheirOwnObject)
{
    // The flag must be set before the object first reads the controller information, which it then
    // keeps.
    setInfoFlag(zr_ctrl_info::backupImageInfo);
    lists[ZR_IMAGE_LIST_ACTIVE] = {{"APP ", "5.1"}, {"NVDT", "n1"}};
    lists[ZR_IMAGE_LIST_BACKUP] = {{"APP ", "5.0"}, {"CBB ", "c0"}};
    lists[ZR_IMAGE_LIST_PENDING] = {{"BOOT", "b2"}, {"MBBL", std::string(32, 'm')}};
    json::Object target;
    ASSERT_EQ(data.getDualImagesInfo(target), 0);
    EXPECT_EQ(names(target),
              (std::vector<std::string>{"Active Firmware", "Backup Firmware", "Pending Firmware"}));
    EXPECT_EQ(textOf(objectOf(target, "Active Firmware"), "NVDATA Version"), "n1");
    EXPECT_EQ(textOf(objectOf(target, "Backup Firmware"), "FW Version"), "5.0");
    EXPECT_EQ(textOf(objectOf(target, "Backup Firmware"), "CBB Version"), "c0");
    EXPECT_EQ(textOf(objectOf(target, "Pending Firmware"), "Master Boot Block Version"),
              std::string(32, 'm'));
    EXPECT_EQ(textOf(objectOf(target, "Pending Firmware"), "BOOT Version"), "b2");
}

TEST_F(ImageTable, FailuresAddNothingOrStopAfterTheActiveObject)
{
    json::Object target;
    // The pending list is requested even without the backup flag. Its failure leaves the target
    // empty although the active list could be read, so nothing is added before the pending answer
    // is in.
    failing = ZR_IMAGE_LIST_PENDING;
    EXPECT_EQ(data.getDualImagesInfo(target), 0x0C);
    EXPECT_TRUE(target.Empty());

    // Backup expected, but its list request fails.
    setInfoFlag(zr_ctrl_info::backupImageInfo);
    failing = ZR_IMAGE_LIST_BACKUP;
    // A new object reads the information again and so sees the flag just set.
    AdapterDataMfi local(firmware.controller(), nullptr);
    EXPECT_EQ(local.getDualImagesInfo(target), 0x0C);
    EXPECT_TRUE(target.Empty());
}

TEST_F(ImageTable, PackageVersionOfTheBackupImage)
{
    char version[32];
    std::memset(version, 'u', sizeof version);
    // No backup list on this controller.
    EXPECT_EQ(data.getComponentPackageVersion(version), -1);

    setInfoFlag(zr_ctrl_info::backupImageInfo);
    lists[ZR_IMAGE_LIST_BACKUP] = {{"APP ", "5.0"}};
    AdapterDataMfi withBackup(firmware.controller(), nullptr);
    // Returns 0 although the backup list has no package entry, and leaves the buffer as it was. A
    // caller that must notice this has to preset the buffer, as done here with 'u'.
    EXPECT_EQ(withBackup.getComponentPackageVersion(version), 0);
    EXPECT_EQ(std::string(version, 32), std::string(32, 'u'));

    // With both names present PACKAGE2 supplies the version; PACKAGE alone is accepted as well, as
    // the last step shows. The result is the raw field of 32 bytes: a full one has no terminator,
    // and "52.1" is followed by 28 zeros.
    lists[ZR_IMAGE_LIST_BACKUP] = {{"PACKAGE", "52.1"}, {"PACKAGE2", std::string(32, 'p')}};
    EXPECT_EQ(withBackup.getComponentPackageVersion(version), 0);
    EXPECT_EQ(std::string(version, 32), std::string(32, 'p'));
    lists[ZR_IMAGE_LIST_BACKUP] = {{"PACKAGE", "52.1"}};
    EXPECT_EQ(withBackup.getComponentPackageVersion(version), 0);
    EXPECT_EQ(std::string(version, 32), std::string("52.1") + std::string(28, '\0'));
}

}  // namespace
