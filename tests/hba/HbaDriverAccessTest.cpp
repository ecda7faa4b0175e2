// Driver access on both roads: discovery through the management interface
// (probes, adapter types, 64-bit support, switches, busy answers) and
// through the control device (ports, host numbers), the host checks, the
// PCI configuration space and its program fallback, the hard reset, and
// the declared parameter sizes.
#include <cerrno>
#include <cstring>

#include "HbaFixture.h"
#include "hba/library/HlCtrlRequests.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlSystem.h"
#include "hba/platform/VmkMgmt.h"
#include "records/mpi/ItDriverRecords.h"

namespace {

using nlohmann::json;

class HbaDriverAccess : public HbaTest {
protected:
    // Installs the topology, runs init once and returns the count that init wrote. The list starts
    // zeroed, so an init that fails before filling it reads as 0 controllers. The status is
    // checked with EXPECT, so the count still reaches the caller after a mismatch.
    uint16_t start(const std::vector<json>& controllers, const json& host = json::object(),
                   const std::vector<json>& faults = {}, uint32_t expect = 0)
    {
        json topology = topologyOf(controllers, host);
        // The faults have to be in the topology before useTopology, because the discovery inside
        // init already runs into them.
        topology["faults"] = faults;
        useTopology(topology);
        HlCtrlList list{};
        EXPECT_EQ(init(&list), expect);
        return list.count;
    }
    // A host object for start: with the management interface gone, the control device is the only
    // road left.
    static json controlDeviceOnly() { return {{"managementInterface", false}}; }
};

TEST_F(HbaDriverAccess, ManagementRoadFindsAdaptersByTheirProbes)
{
    // The second adapter has id 1 but probe 5, so the checks below can tell the two apart: the
    // library's id ends in 1, the instance number is 5.
    ASSERT_EQ(start({hbaController(), hbaController({{"id", 1}, {"adapter", {{"probe", 5}}}})}), 2);
    EXPECT_EQ(gHLSystemIT.nativeDriver, 1u);
    EXPECT_EQ(gHLSystemIT.controllers[1].ctrlId, kFirst | 1);
    EXPECT_EQ(gHLSystemIT.controllers[1].instanceNumber, 5u);
    EXPECT_EQ(gHLSystemIT.controllers[0].pciBus, 5);
    // The management road leaves the control device closed: the descriptor stays at -1 and no
    // host:open is traced.
    EXPECT_EQ(gHLSystemIT.controlDevice, -1);
    EXPECT_EQ(traced("host:open"), 0u);
    EXPECT_EQ(close(), 0u);
    // The trace has not been cleared since the start, so this covers init and close together: two
    // destroys for two adapters.
    EXPECT_EQ(traced("call=destroy"), 2u);
}

// One adapter list with the count that init must report and a piece of text that must turn up in
// the log.
struct DiscoveryCase {
    const char* name;
    std::vector<json> controllers;
    uint16_t count;
    const char* logged;
};

// GoogleTest finds this overload through the argument's type and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const DiscoveryCase& c, std::ostream* os) { *os << c.name; }

class HbaDriverAccessDiscovery : public HbaDriverAccess, public testing::WithParamInterface<DiscoveryCase> {};

TEST_P(HbaDriverAccessDiscovery, ManagementDiscoveryKeepsOnlyManagedAdapters)
{
    const DiscoveryCase& c = GetParam();
    // The expected status stays at its default of 0: a discovery that drops every adapter is still
    // a successful init, with a count of 0.
    EXPECT_EQ(start(c.controllers), c.count);
    EXPECT_NE(log().find(c.logged), std::string::npos) << log();
}

// In the first two cases the second controller has nothing wrong with it and the count is still 0,
// so the first adapter ends the whole discovery. A switch in first place drops only itself, which
// leaves a count of 1.
INSTANTIATE_TEST_SUITE_P(
    Adapters, HbaDriverAccessDiscovery,
    testing::Values(DiscoveryCase{"OtherTypeEndsTheDiscovery",
                                  {hbaController({{"adapter", {{"type", 1}}}}),
                                   hbaController({{"id", 1}, {"adapter", {{"probe", 3}}}})},
                                  0,
                                  "vmwareNativeDriverDiscovery: UNMANAGED controller"},
                    DiscoveryCase{
                        "NoSixtyFourBitDriver",
                        {hbaController({{"adapter", {{"support64Bit", 0}}}}), hbaController({{"id", 1}})},
                        0,
                        "Driver doesn't support 64 bit application, please update the driver."},
                    DiscoveryCase{"SwitchIsRemoved",
                                  {hbaController({{"portType", "0x31"}}),
                                   hbaController({{"id", 1}, {"adapter", {{"probe", 1}}}})},
                                  1,
                                  "vmwareNativeDriverDiscovery: Switch id 0x5000000 removed"}),
    [](const testing::TestParamInfo<DiscoveryCase>& info) { return info.param.name; });

TEST_F(HbaDriverAccess, BusyAnswersAreRetriedUntilTheRequestGoesThrough)
{
    // The count of 2 lets two calls fail with EAGAIN and the third go through. The trace must then
    // show two failures with errno 11, and the fault's own count must have run down to 0.
    json busy = {{"request", "platform"}, {"call", "cb27"}, {"errno", "EAGAIN"}, {"count", 2}};
    ASSERT_EQ(start({hbaController()}, json::object(), {busy}), 1);
    EXPECT_EQ(traced("call=cb27 adapter=0 rc=-1 errno=11"), 2u);
    EXPECT_EQ(state()["faults"][0]["count"], 0);
    EXPECT_EQ(gHLSystemIT.controllers[0].itMarker, HL_PROTOCOL_IT);
}

TEST_F(HbaDriverAccess, OtherDriverFailuresAreNotRetried)
{
    json broken = {{"request", "platform"}, {"call", "cb27"}, {"errno", "EIO"}, {"count", 1}};
    // A failing callback does not cost the controller: init still returns 0 and lists it, and the
    // failure shows in the trace and the log.
    ASSERT_EQ(start({hbaController()}, json::object(), {broken}), 1);
    EXPECT_EQ(traced("call=cb27 adapter=0 rc=-1 errno=5"), 1u);
    EXPECT_NE(log().find("Vmware Native Driver IOCTL Failed"), std::string::npos);
}

TEST_F(HbaDriverAccess, ControlDeviceRoadFindsAdaptersByPortAndHostNumber)
{
    // Probe 3 and host number 9 differ on purpose: the instance number must follow the probe and
    // the port number the host number.
    ASSERT_EQ(
        start({hbaController(), hbaController({{"id", 1}, {"adapter", {{"probe", 3}, {"hostNumber", 9}}}})},
              controlDeviceOnly()),
        2);
    EXPECT_EQ(gHLSystemIT.nativeDriver, 0u);
    // Descriptor 0 is a valid one, so the check is for 0 or more; the -1 of the management road
    // means not open.
    EXPECT_GE(gHLSystemIT.controlDevice, 0);
    EXPECT_EQ(gHLSystemIT.controllers[1].instanceNumber, 3u);
    EXPECT_EQ(gHLSystemIT.controllers[0].portNumber, 2u);
    EXPECT_EQ(gHLSystemIT.controllers[1].portNumber, 9u);
    EXPECT_EQ(gHLSystemIT.controllers[1].pciDeviceId, 0xE6u);
    EXPECT_GT(traced("call=ioctl:0xC0484C14 adapter=0 func=0x04"), 0u);
    // No init call in the trace means that no management session was opened on this road.
    EXPECT_EQ(traced("call=init"), 0u);
}

struct HostCase {
    const char* name;
    json host;
    uint32_t status;
    uint16_t count;
    uint32_t portNumber;
};

void PrintTo(const HostCase& c, std::ostream* os) { *os << c.name; }

class HbaDriverAccessHost : public HbaDriverAccess, public testing::WithParamInterface<HostCase> {};

TEST_P(HbaDriverAccessHost, HostDecidesWhatTheLibraryFinds)
{
    const HostCase& c = GetParam();
    EXPECT_EQ(start({hbaController()}, c.host, {}, c.status), c.count);
    // With a count of 0 no controller entry has been filled, so the port number has nothing to be
    // compared with.
    if (c.count) {
        EXPECT_EQ(gHLSystemIT.controllers[0].portNumber, c.portNumber);
    }
}

// A missing control device is not an error: init returns 0 and finds nothing. One that is there
// but cannot be opened gives 0x8002. Without the host numbers the adapter is still found, with
// port number 0.
INSTANTIATE_TEST_SUITE_P(
    Hosts, HbaDriverAccessHost,
    testing::Values(
        HostCase{"NotAnEsxiHost", {{"etcVmware", false}}, 0x8002, 0, 0},
        HostCase{"NoControlDevice", {{"managementInterface", false}, {"controlDevice", false}}, 0, 0, 0},
        HostCase{"UnopenableControlDevice",
                 {{"managementInterface", false}, {"controlDevice", "unopenable"}},
                 0x8002,
                 0,
                 0},
        HostCase{"NoHostNumbers", {{"managementInterface", false}, {"procScsi", false}}, 0, 1, 0}),
    [](const testing::TestParamInfo<HostCase>& info) { return info.param.name; });

// The program is the path that must be run once the host has answered where the tool lies.
struct PciCase {
    const char* name;
    json host;
    const char* program;
};

void PrintTo(const PciCase& c, std::ostream* os) { *os << c.name; }

class HbaDriverAccessPci : public HbaDriverAccess, public testing::WithParamInterface<PciCase> {};

TEST_P(HbaDriverAccessPci, ConfigurationSpaceFallsBackToThePlatformProgram)
{
    const PciCase& c = GetParam();
    // Refusing cb17 takes the direct way to the configuration space away, so the bytes can only
    // come from the program.
    json refused = {{"request", "platform"}, {"call", "cb17"}};
    ASSERT_EQ(start({hbaController()}, c.host, {refused}), 1);
    HlPciInfo info{};
    ASSERT_EQ(send(HL_CTRL_CMD_TYPE, HL_GET_PCI_INFO, kFirst, &info, sizeof info), 0u);
    // Bytes 2 and 3 of the PCI configuration space hold the device id, low byte first, so byte 2
    // of device 0xE6 is 0xE6.
    EXPECT_EQ(info.config[2], 0xE6);
    EXPECT_EQ(info.bus, 5u);
    // One run each: which is asked once and the chosen program is started once, with no second try
    // of another path.
    EXPECT_EQ(traced(std::string("call=run:") + c.program), 1u);
    EXPECT_EQ(traced("call=run:/bin/which"), 1u);
}

// The answer of which is used only in the second case. A file that everyone may write (mode 0x81B6
// is octal 100666), a file owned by uid 1000 and a path without a leading slash each lead back to
// /usr/libexec/pci-info.
INSTANTIATE_TEST_SUITE_P(
    Programs, HbaDriverAccessPci,
    testing::Values(PciCase{"WhichAnswersThePlatformPath", json::object(), "/usr/libexec/pci-info"},
                    PciCase{"TrustedAnswerIsUsed",
                            {{"which", "/opt/tools/pci-info"},
                             {"programs",
                              {{"/bin/which", json::object()}, {"/opt/tools/pci-info", json::object()}}}},
                            "/opt/tools/pci-info"},
                    PciCase{"WorldWritableAnswerIsNot",
                            {{"which", "/tmp/pci-info"},
                             {"programs",
                              {{"/bin/which", json::object()},
                               {"/tmp/pci-info", {{"mode", 0x81B6}}},
                               {"/usr/libexec/pci-info", json::object()}}}},
                            "/usr/libexec/pci-info"},
                    PciCase{"ForeignOwnerIsNot",
                            {{"which", "/home/u/pci-info"},
                             {"programs",
                              {{"/bin/which", json::object()},
                               {"/home/u/pci-info", {{"uid", 1000}}},
                               {"/usr/libexec/pci-info", json::object()}}}},
                            "/usr/libexec/pci-info"},
                    PciCase{"RelativeAnswerIsNot", {{"which", "pci-info"}}, "/usr/libexec/pci-info"}),
    [](const testing::TestParamInfo<PciCase>& info) { return info.param.name; });

TEST_F(HbaDriverAccess, HardResetTakesTheRoadOfTheDiscovery)
{
    ASSERT_EQ(start({hbaController()}), 1);
    // The discovery went through the management interface, so the reset has to leave as the
    // callback cb22.
    EXPECT_EQ(ResetControllerFunc(kFirst), 0u);
    EXPECT_EQ(traced("call=cb22 adapter=0 rc=0"), 1u);
}

TEST_F(HbaDriverAccess, HardResetOnTheControlDevice)
{
    ASSERT_EQ(start({hbaController()}, controlDeviceOnly()), 1);
    // The same call as in the test above must come out as an ioctl, because this discovery ran on
    // the control device.
    EXPECT_EQ(ResetControllerFunc(kFirst), 0u);
    EXPECT_EQ(traced("call=ioctl:0xC00C4C18 adapter=0 rc=0"), 1u);
}

// The configuration-space callback carries the header and all 256 bytes;
// the stand-in refuses a parameter larger than its signature declares.
TEST_F(HbaDriverAccess, SignatureDeclaresWhatEachCallbackCarries)
{
    vmk_MgmtApiSignature signature = HlMgmtSignature(0);
    EXPECT_EQ(signature.version, 0xFC000000u);
    EXPECT_STREQ(signature.name, "itIoctlInterface0");
    EXPECT_EQ(signature.numCallbacks, 18u);
    for (uint32_t i = 0; i < signature.numCallbacks; ++i)
        if (signature.callbacks[i].callbackId == IT_CB_PCI_CONFIG) {
            EXPECT_EQ(signature.callbacks[i].parameterSizes[0], sizeof(ItPciConfigRequest));
        }
    // Only the low byte of the number goes into the version: 300 is 0x12C, so 0x2C lands in bits
    // 16 to 23 and the 1 above it is dropped.
    EXPECT_EQ(HlMgmtSignature(300).version, 0xFC2C0000u);

    // The entry and the signature are changed as copies, so the library's own callback table keeps
    // its sizes. The declared signature points at the local entry, which therefore has to outlive
    // the handle.
    vmk_MgmtCallbackInfo narrow = signature.callbacks[1];
    // 152 bytes cannot hold a request that carries 256 bytes of configuration space, so the
    // invocation must fail with EINVAL.
    narrow.parameterSizes[0] = 152;
    vmk_MgmtApiSignature declared = signature;
    declared.callbacks = &narrow;
    declared.numCallbacks = 1;
    vmk_MgmtUserHandle handle = nullptr;
    ASSERT_EQ(vmk_MgmtUserInit(&declared, 0, &handle), 0);
    ItPciConfigRequest config{};
    config.header.totalSize = sizeof config;
    EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(handle, 0, IT_CB_PCI_CONFIG, 1, &config, nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
    // A signature with a single entry cannot declare both callback ids used here, so this second
    // id must be refused as well.
    EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(handle, 0, IT_CB_ADAPTER_INFO, 1, &config, nullptr), -1);
    vmk_MgmtUserDestroy(handle);
}

}  // namespace
