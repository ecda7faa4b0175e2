// The program's transport against the simulated libhostlink.so, loaded
// through the program's own search (the library sits beside this test).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "Discovered.h"
#include "SimFixture.h"
#include "records/hostlink/HlRecords.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "transport/ControllerId.h"
#include "transport/ControllerMgmt.h"
#include "transport/ControllerRegistration.h"
#include "transport/DcmdMfiDpParams.h"
#include "transport/HostlinkMfiDp.h"
#include "transport/SystemVmware.h"
#include "transport/ZorOriHwrController.h"

namespace {

const std::string kTwoRaid = std::string(TRANSPORT_FIXTURES) + "/two-raid.json";

int32_t getCtrlInfo(Controller* c, ZR_CTRL_INFO* info)
{
    std::memset(info, 0, sizeof *info);
    DcmdMfiDpParams p(ZR_DCMD_CTRL_GET_INFO, 0u, 0u, 0u, info, sizeof *info, 0, 0, 0);
    return c->execute(&p);
}

TEST(SimIntegration, DiscoveryFindsTheTwoRaidControllers)
{
    SimState sim(kTwoRaid);
    Discovered found;
    ASSERT_NE(found.ids, nullptr);
    ASSERT_EQ(found.ids->getCount(), 2);
    const uint32_t libraryIds[] = {0, 4};
    for (uint16_t i = 0; i < 2; ++i) {
        auto* id = dynamic_cast<HlCtrlId*>(found.ids->get(i));
        ASSERT_NE(id, nullptr);
        EXPECT_EQ(id->getCtrlId(), libraryIds[i]);
        EXPECT_EQ(id->getFamily(), 0u);
        EXPECT_EQ(id->getIndex(), 255);
    }
    ASSERT_NE(found.controllers, nullptr);
    ASSERT_EQ(found.controllers->getCount(), 2);
    for (uint16_t i = 0; i < 2; ++i) {
        EXPECT_EQ(found.controller(i)->getType(), 7);
        EXPECT_EQ(found.controller(i)->getDescription(), "KYR Sas Controller");
        EXPECT_EQ(found.controller(i)->getControllerId(), found.ids->get(i));
    }
    // The HBA library found nothing and is not asked again.
    EXPECT_EQ(ControllerMgmt::getBackEnds()->getCount(), 1);
}

struct FailedInfoCase {
    const char* name;
    // Null: the information request of every controller fails.
    const char* faultedController;
    uint16_t made;
};

void PrintTo(const FailedInfoCase& c, std::ostream* os) { *os << c.name; }

// Discovery state is process-wide, so each case runs as a test of its own.
class FailedInformation : public testing::TestWithParam<FailedInfoCase> {};

TEST_P(FailedInformation, ControllerIsLeftOutAndTheOthersAreMade)
{
    const FailedInfoCase& c = GetParam();
    SimState sim(kTwoRaid, [&](nlohmann::json& t) {
        nlohmann::json invalid = fault("ctrlInfo", "0x800A");
        if (c.faultedController)
            invalid["controller"] = c.faultedController;
        t["faults"].push_back(invalid);
    });
    Discovered found;
    ASSERT_NE(found.ids, nullptr);
    EXPECT_EQ(found.ids->getCount(), 2);
    // An empty list, not null, when no id became a controller.
    ASSERT_NE(found.controllers, nullptr);
    ASSERT_EQ(found.controllers->getCount(), c.made);
    if (c.made) {
        auto* id = dynamic_cast<HlCtrlId*>(found.controller(0)->getControllerId());
        ASSERT_NE(id, nullptr);
        EXPECT_NE(std::to_string(id->getCtrlId()), c.faultedController);
    }
}

INSTANTIATE_TEST_SUITE_P(SimIntegration, FailedInformation,
                         testing::Values(FailedInfoCase{"First", "0", 1}, FailedInfoCase{"Second", "4", 1},
                                         FailedInfoCase{"Every", nullptr, 0}),
                         [](const testing::TestParamInfo<FailedInfoCase>& info) { return info.param.name; });

TEST(SimIntegration, NoControllersForAnEmptyIdList)
{
    ArrayList<ControllerId*> none(0);
    EXPECT_EQ(ControllerMgmt::getInstance()->createControllers(&none), nullptr);
}

TEST(SimIntegration, ControllerInformationComesFromTheTopology)
{
    SimState sim(kTwoRaid);
    Discovered found;
    ASSERT_NE(found.controllers, nullptr);
    ZR_CTRL_INFO info;
    ASSERT_EQ(getCtrlInfo(found.controller(0), &info), 0);
    EXPECT_EQ(info.vendorId, 0x1000);
    EXPECT_EQ(info.deviceId, 0x005D);
    EXPECT_EQ(info.subDeviceId, 0x4712);
    EXPECT_EQ(std::string(info.chipRevision, 2), "C0");
    EXPECT_STREQ(info.productName, "ZephRAID 9470-8i");
    EXPECT_STREQ(info.serialNo, "ZR7A0001234");
    EXPECT_STREQ(info.packageVersion, "52.30.0-5220");
    EXPECT_EQ(info.imageComponentCount, 2u);
    EXPECT_STREQ(info.imageComponent[1].name, "BIOS");
    EXPECT_STREQ(info.imageComponent[0].version, "5.300.02-4010");
    EXPECT_EQ(info.maxLds, 64);
    EXPECT_EQ(info.memorySize, 4096);
    EXPECT_TRUE(testFlag(info, zr_ctrl_info::bbuPresent));
    EXPECT_TRUE(testFlag(info, zr_ctrl_info::raid5));
    EXPECT_TRUE(testFlag(info, zr_ctrl_info::snapshotEnabled));
    EXPECT_FALSE(testFlag(info, zr_ctrl_info::raid6));
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&info)[1456], 0x11);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&info)[2044], 0x01);
    EXPECT_EQ(info.pdPresentCount, 2);
    EXPECT_EQ(info.pdDiskFailedCount, 1);
    EXPECT_EQ(info.ldPresentCount, 1);
    EXPECT_EQ(info.ldDegradedCount, 1);

    ASSERT_EQ(getCtrlInfo(found.controller(1), &info), 0);
    EXPECT_EQ(info.deviceId, 0x0073);
    EXPECT_EQ(info.subVendorId, 0x1028);
    EXPECT_STREQ(info.productName, "ZephRAID 7100-4i");
    EXPECT_EQ(sim.traceLines().back(),
              "type=6 cmd=3 ctrl=4 opcode=0x01010000 len=2488 dir=2 "
              "mbox=0x00000001,0x00000000,0x00000000 status=0x0");
}

TEST(SimIntegration, PciInformationFillsOnlyItsFourFields)
{
    SimState sim(kTwoRaid);
    Discovered found;
    ASSERT_NE(found.controllers, nullptr);
    HlPciInfo pci;
    std::memset(&pci, 0xCC, sizeof pci);
    ASSERT_EQ(found.controller(1)->getPciInfo(&pci), 0);
    EXPECT_EQ(pci.bus, 0x81u);
    EXPECT_EQ(pci.device, 0);
    EXPECT_EQ(pci.function, 1);
    EXPECT_EQ(pci.domain, 2u);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&pci);
    for (size_t i = 6; i < 80; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
}

TEST(SimIntegration, FailedPciReadKeepsItsFullStatus)
{
    // 0x8000 has a zero low byte: it must not read as success.
    SimState sim(kTwoRaid, [](nlohmann::json& t) { t["faults"].push_back(fault("pciInfo", "0x8000")); });
    Discovered found;
    ASSERT_NE(found.controllers, nullptr);
    HlPciInfo pci;
    std::memset(&pci, 0xCC, sizeof pci);
    EXPECT_EQ(found.controller(0)->getPciInfo(&pci), 0x8000);
    EXPECT_EQ(pci.bus, 0xCCCCCCCCu);
}

TEST(SimIntegration, DriverNameAndVersion)
{
    SimState sim(kTwoRaid);
    char name[32] = "";
    char version[32] = "";
    EXPECT_EQ(SystemVmware::getInstance()->getDriverName(name, sizeof name, 0), 0);
    EXPECT_EQ(SystemVmware::getInstance()->getDriverVersion(version, sizeof version, 0), 0);
    EXPECT_STREQ(name, "zr_sas");
    EXPECT_STREQ(version, "7.730.01.00");
    char small[4] = "";
    EXPECT_EQ(SystemVmware::getInstance()->getDriverVersion(small, sizeof small, 0), 0);
    EXPECT_STREQ(small, "7.7");
}

TEST(SimIntegration, FailedDriverRequestLeavesTheBuffer)
{
    SimState sim(kTwoRaid, [](nlohmann::json& t) { t["faults"].push_back(fault("driverInfo", "3")); });
    char name[32] = "unchanged";
    EXPECT_EQ(SystemVmware::getInstance()->getDriverName(name, sizeof name, 0), 3);
    EXPECT_STREQ(name, "unchanged");
}

TEST(SimIntegration, BusyDcmdSurfacesAs250AndThenClears)
{
    SimState sim(kTwoRaid, [](nlohmann::json& t) {
        nlohmann::json busy = fault("dcmd", "0x8046");
        busy["opcode"] = "0x01010000";
        busy["count"] = 1;
        t["faults"].push_back(busy);
    });
    Discovered found;
    ASSERT_NE(found.controllers, nullptr);
    ZR_CTRL_INFO info;
    EXPECT_EQ(getCtrlInfo(found.controller(0), &info), 250);
    EXPECT_EQ(getCtrlInfo(found.controller(0), &info), 0);
    EXPECT_EQ(sim.read()["faults"][0]["count"], 0);
}

TEST(SimIntegration, UnknownOpcodeAnswersInvalidCommandAndOemCodeIsByteZero)
{
    SimState sim(kTwoRaid);
    Discovered found;
    ASSERT_NE(found.controllers, nullptr);
    uint8_t answer[1024];
    DcmdMfiDpParams get(0x010B0100, 0u, 0u, 0u, answer, sizeof answer, 0, 0, 0);
    EXPECT_EQ(found.controller(0)->execute(&get), 2);
    uint8_t oem[24] = {};
    DcmdMfiDpPrvParams query(0x010E8481, 0u, 0u, 0u, oem, sizeof oem, 0, 0, 0);
    EXPECT_EQ(found.controller(0)->execute(&query), 0);
    EXPECT_EQ(oem[0], 3);
}

TEST(SimIntegration, CloseIsSentAtUnload)
{
    SimState sim(kTwoRaid);
    HostlinkMfiDp* dp = HostlinkMfiDp::getInstance();
    EXPECT_EQ(dp->unloadLibrary(), 0);
    LibCommand cmd{};
    EXPECT_EQ(dp->processLibCommand(&cmd), 1u);
    std::vector<std::string> lines = sim.traceLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "type=0 cmd=0 ctrl=0 status=0x0");
    EXPECT_EQ(lines[1], "type=0 cmd=9 ctrl=0 status=0x0");
}

TEST(SimIntegration, FailingCloseIsReportedAndKeepsTheLibrary)
{
    SimState sim(kTwoRaid, [](nlohmann::json& t) { t["faults"].push_back(fault("close", "0x8003")); });
    HostlinkMfiDp* dp = HostlinkMfiDp::getInstance();
    EXPECT_EQ(dp->unloadLibrary(), 0x8003);
    HlCtrlList list{};
    LibCommand cmd{};
    cmd.cmd = 3;
    cmd.dataSize = sizeof list;
    cmd.data = &list;
    EXPECT_EQ(dp->processLibCommand(&cmd), 0u);
    EXPECT_EQ(list.count, 2);
}

TEST(SimIntegration, TraceHasOneLinePerRequest)
{
    SimState sim(kTwoRaid);
    {
        Discovered found;
        ASSERT_NE(found.controllers, nullptr);
        ZR_CTRL_INFO info;
        getCtrlInfo(found.controller(0), &info);
    }
    HostlinkMfiDp::getInstance()->unloadLibrary();
    std::vector<std::string> lines = sim.traceLines();
    const std::vector<std::string> expected = {
        "type=0 cmd=0 ctrl=0 status=0x0",
        "type=0 cmd=3 ctrl=0 status=0x0",
        "type=1 cmd=0 ctrl=0 status=0x0",
        "type=1 cmd=0 ctrl=4 status=0x0",
        "type=6 cmd=3 ctrl=0 opcode=0x01010000 len=2488 dir=2 mbox=0x00000001,0x00000000,0x00000000 "
        "status=0x0",
        "type=0 cmd=9 ctrl=0 status=0x0",
    };
    EXPECT_EQ(lines, expected);
}

TEST(SimIntegration, MissingLibraryAnswersOneAndFindsNoRaidController)
{
    SimState sim(kTwoRaid);
    SystemVmware::setProgramDirectoryForTests(sim.directory);
    testing::internal::CaptureStdout();
    HostlinkMfiDp* dp = HostlinkMfiDp::getInstance();
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("libhostlink.so"), std::string::npos) << printed;
    LibCommand cmd{};
    EXPECT_EQ(dp->processLibCommand(&cmd), 1u);
    Discovered found;
    EXPECT_EQ(found.ids, nullptr);
    // A library that is not there has no controllers: discovery goes on.
    EXPECT_FALSE(ControllerMgmt::getExploreFailure());
    // Neither back end found anything, so neither is asked again.
    EXPECT_EQ(ControllerMgmt::getBackEnds()->getCount(), 0);
    EXPECT_EQ(dp->unloadLibrary(), 0);
    EXPECT_TRUE(sim.traceLines().empty());
}

TEST(SimIntegration, LibraryWithoutEntryAnswersOneAndCannotClose)
{
    SimState sim(kTwoRaid);
    SystemVmware::setProgramDirectoryForTests(TRANSPORT_NOENTRY_DIR);
    HostlinkMfiDp* dp = HostlinkMfiDp::getInstance();
    LibCommand cmd{};
    EXPECT_EQ(dp->processLibCommand(&cmd), 1u);
    Discovered found;
    EXPECT_EQ(found.ids, nullptr);
    EXPECT_FALSE(ControllerMgmt::getExploreFailure());
    EXPECT_EQ(dp->unloadLibrary(), 1);
}

TEST(SimIntegration, LibraryIsNotTakenFromTheWorkingDirectory)
{
    SimState sim(kTwoRaid);
    namespace fs = std::filesystem;
    fs::path work = fs::path(sim.directory) / "work";
    fs::path empty = fs::path(sim.directory) / "empty";
    fs::create_directories(work);
    fs::create_directories(empty);
    fs::copy_file(HOSTLINK_LIBRARY, work / "libhostlink.so");
    fs::path before = fs::current_path();
    fs::current_path(work);
    SystemVmware::setProgramDirectoryForTests(empty.string());
    testing::internal::CaptureStdout();
    void* handle = SystemVmware::getInstance()->loadLibrary("hostlink");
    testing::internal::GetCapturedStdout();
    fs::current_path(before);
    EXPECT_EQ(handle, nullptr);
}

}  // namespace
