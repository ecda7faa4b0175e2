// The simulated IT controllers through their one entry: management probes,
// the driver's records, host items and programs, MPI requests over the page
// copies and flash images, faults, trace, and two processes that use both
// simulators on one state file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HostlinkLibrary.h"
#include "ItSimLibrary.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mpi/FirmwareImage.h"
#include "records/mpi/ItDriverRecords.h"
#include "records/mpi/MpiDeviceMessages.h"
#include "records/mpi/MpiDevicePages.h"
#include "records/mpi/MpiEvents.h"
#include "records/mpi/MpiFlash.h"
#include "records/mpi/MpiPages.h"
#include "sim/shared/JsonValues.h"

namespace {

using nlohmann::json;

// Base state for most tests. Adapter ids and probe numbers are kept apart on purpose in the data:
// id 0 has no "adapter" entry and answers at probe 0, while id 7 answers at probe 5. Each call
// builds a fresh value, so a test may edit its copy freely.
json twoAdapters()
{
    // Several tests work out their expected values from these fields, such as the location word,
    // the version words and the config space bytes, so a change here has to be carried into them.
    json first = {
        {"id", 0},
        {"kind", "it"},
        {"pci",
         {{"vendorId", "0x1000"},
          {"deviceId", "0x00E6"},
          {"subVendorId", "0x1000"},
          {"subDeviceId", "0x4050"},
          {"bus", 5},
          {"device", 3},
          {"function", 1},
          {"domain", 2}}},
        {"driver", {{"name", "zr_it"}, {"version", "30.100.00.00"}}},
        {"firmware", {{"version", "30.00.00.00"}, {"package", "30.01.00.00"}, {"bios", "10.10.00.00"}}}};
    // No PCI, driver or firmware entry is given, so tests that check such details use the first
    // adapter.
    json second = {{"id", 7}, {"kind", "it"}, {"adapter", {{"probe", 5}}}};
    return {{"schema", 1}, {"faults", json::array()}, {"controllers", {first, second}}};
}

// Fixture that ties one state directory to one library. A test writes JSON with use(), calls the
// library, and then checks the answer, the trace or the state file read back through dir.
class ItSim : public testing::Test {
protected:
    // Runs before each test body, so a test that needs another state calls use() again and
    // replaces this one. ItSimDownload overrides it with its own drives.
    void SetUp() override { use(twoAdapters()); }
    // Writes the state and points the trace variable at the same directory. The final 1 makes
    // setenv replace a value left by an earlier test, since the environment belongs to the whole
    // process.
    void use(const json& state)
    {
        dir.write(state);
        setenv("ARCADM_SIM_TRACE", (dir.directory + "/trace.txt").c_str(), 1);
    }
    // Reads the trace from its beginning at every call. When the file does not exist the stream
    // yields nothing and the result is an empty string.
    std::string trace() const
    {
        std::ifstream in(dir.directory + "/trace.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Passes an MPI frame on, with defaults for a request that moves no data. The returned call
    // tells whether the platform call worked; the IOCStatus lands in the reply buffer, so a test
    // may need to look at both.
    ItPlatformCall mpi(int64_t mgmt, const void* frame, uint32_t frameSize, void* reply, uint32_t replySize,
                       void* dataRead = nullptr, uint32_t readSize = 0, const void* dataWrite = nullptr,
                       uint32_t writeSize = 0)
    {
        return lib.mpi(mgmt, frame, frameSize, reply, replySize, dataRead, readSize, dataWrite, writeSize);
    }

    // Config request with the page address fixed at 0; a test that needs an address calls
    // lib.config itself. Note that extType comes after the data pointer here but before it in the
    // library's call.
    MpiConfigReply config(int64_t mgmt, uint8_t action, uint8_t type, uint8_t number,
                          std::vector<uint8_t>* data, uint8_t extType = 0,
                          const std::vector<uint8_t>* write = nullptr)
    {
        return lib.config(mgmt, action, type, number, extType, 0, data, write);
    }

    // Declared before the library, so it is destroyed after it: the state directory outlives the
    // object that works on it.
    StateDir dir;
    ItSimLibrary lib;
};

TEST_F(ItSim, ManagementProbesAnswerOnlyWhereAnAdapterIs)
{
    // Probe 0 reaches id 0 and probe 5 reaches id 7. No adapter sits at probe 1, which gives -1.
    EXPECT_GE(lib.init(0), 0);
    EXPECT_GE(lib.init(5), 0);
    EXPECT_EQ(lib.init(1), -1);
    ItPlatformCall wrongVersion{};
    // Filled by hand because init() gives back a bare number, and the check needs the error code.
    wrongVersion.kind = ItCallKind::MgmtInit;
    wrongVersion.path = "itIoctlInterface5";
    // The byte at bits 16 to 23 is left zero while the path ends in 5. The same path with 5 in
    // that byte is answered by adapter presence instead, as the test after this one shows with
    // ENOENT.
    wrongVersion.id = 0xFCu << 24;
    EXPECT_EQ(lib.call(wrongVersion).error, EINVAL);
    // Only the probes that reached an adapter leave a line.
    EXPECT_EQ(trace(), "it call=init adapter=0 rc=0\nit call=init adapter=7 rc=0\n");

    json state = twoAdapters();
    // The adapters are unchanged, so the probe of 0 that worked above can fail now only through
    // this host entry.
    state["host"] = {{"managementInterface", false}};
    use(state);
    EXPECT_EQ(lib.init(0), -1);
}

// A probe that finds no adapter is answered from the state last read while
// the file is as read; one that follows a change of the file answers from
// the new file, however it was changed.
TEST_F(ItSim, AProbeAfterTheFileChangedAnswersFromTheNewFile)
{
    // One way of changing the state file between two probes; the two flags give four combinations,
    // all listed below.
    struct Change {
        const char* name;
        bool byRename;
        // The size and both times of the old file kept: only the inode, or
        // the change time, tells.
        bool keepSizeAndTimes;
    };
    const Change changes[] = {
        {"written in place", false, false},
        {"written in place, size and times kept", false, true},
        {"replaced by rename", true, false},
        {"replaced by rename, size and times kept", true, true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        lib.restart();
        // Clears the lines of the previous case, so the comparison at the end of the loop can be
        // exact.
        std::remove((dir.directory + "/trace.txt").c_str());
        use(twoAdapters());
        // This probe and the next one prepare the case: the first has the state read, the second
        // is a miss that may be answered from what was read.
        ASSERT_GE(lib.init(5), 0);
        ASSERT_EQ(lib.init(1), -1);
        // The second adapter moves from probe 5 to probe 1: the same bytes
        // but one.
        json moved = twoAdapters();
        // 5 becomes 1, one digit for another, so the file keeps its length and a comparison of
        // sizes cannot notice the change.
        moved["controllers"][1]["adapter"]["probe"] = 1;
        // Taken before the new content is written, because the old times are needed afterwards to
        // put them back.
        struct stat before {};
        ASSERT_EQ(stat(dir.statePath.c_str(), &before), 0);
        // The replacement is written beside the state file, in the same directory, so the rename
        // stays within one file system and swaps the file in one step.
        std::string target = change.byRename ? dir.statePath + ".new" : dir.statePath;
        // The stream is a temporary that is flushed and closed at the end of this statement. That
        // has to happen before the times are set, or a late write would move them again. The
        // indent of 2 must match the way the old file was written for the sizes to agree.
        std::ofstream(target) << moved.dump(2);
        if (change.keepSizeAndTimes) {
            // Access and modification time can be set back; the change time cannot be set by a
            // program and moves on by itself.
            timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
            struct stat after {};
            ASSERT_EQ(stat(target.c_str(), &after), 0);
            // Guards the case itself: with a different size it would no longer test what its name
            // says.
            ASSERT_EQ(after.st_size, before.st_size);
        }
        if (change.byRename) {
            ASSERT_EQ(std::rename(target.c_str(), dir.statePath.c_str()), 0);
        }
        // Probe 1 missed a moment ago, so an answer still taken from the old state would be -1
        // here.
        EXPECT_GE(lib.init(1), 0);
        ItPlatformCall gone{};
        gone.kind = ItCallKind::MgmtInit;
        gone.path = "itIoctlInterface5";
        // Asks for probe 5 with the number in both the path and bits 16 to 23. The adapter has
        // moved away, so the request is well formed and fails with ENOENT.
        gone.id = 0xFCu << 24 | 5u << 16;
        EXPECT_EQ(lib.call(gone).error, ENOENT);
        // Two lines, both for id 7: the first from probe 5 before the change, the second from
        // probe 1 after it. The two misses leave none.
        EXPECT_EQ(trace(), "it call=init adapter=7 rc=0\nit call=init adapter=7 rc=0\n");
    }
}

// Such a probe changes nothing and does not wait for the lock another
// process holds.
TEST_F(ItSim, AProbeThatFindsNoAdapterDoesNotWaitForTheLock)
{
    // A probe that reaches an adapter comes first, so the state has been read; the lock file must
    // also exist by the next line, which opens it without O_CREAT.
    ASSERT_GE(lib.init(0), 0);
    // flock belongs to the open file description, so this separate open conflicts with the
    // library's own lock just as another process would, without a fork.
    int other = ::open((dir.statePath + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    // Runs on a second thread so that a probe stuck on the lock shows up as a failed expectation
    // and does not hang the test.
    auto probe = std::async(std::launch::async, [&] { return lib.init(1); });
    bool answered = probe.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The lock must go before the future is read. If the probe did wait for it, get() would block
    // for good while this thread still held the lock.
    flock(other, LOCK_UN);
    ::close(other);
    EXPECT_TRUE(answered);
    EXPECT_EQ(probe.get(), -1);
}

TEST_F(ItSim, AdapterInformationCarriesTheTopology)
{
    int64_t mgmt = lib.init(0);
    // The caller declares the size of the whole request in the header and passes the same size to
    // the call.
    ItAdapterInfoRequest answer{};
    answer.header.totalSize = sizeof answer;
    EXPECT_EQ(lib.invoke(mgmt, IT_CB_ADAPTER_INFO, &answer, sizeof answer).result, 0);
    EXPECT_EQ(answer.info.adapterType, IT_ADAPTER_TYPE_SAS3);
    EXPECT_EQ(answer.info.pciDeviceId, 0xE6u);
    EXPECT_EQ(answer.info.subsystemId, 0x4050u);
    EXPECT_EQ(answer.info.biosVersion, 0x0A0A0000u);
    // Driver name and version from the state, joined by a hyphen.
    EXPECT_STREQ(answer.info.driverVersion, "zr_it-30.100.00.00");
    // Device in the low bits, function from bit 5, bus from bit 8. For bus 5, device 3, function 1
    // that is 3 + 32 + 1280 = 1315, or 0x523. The PCI domain is reported apart, in segment.
    EXPECT_EQ(answer.info.pciLocation, 3u | 1u << 5 | 5u << 8);
    EXPECT_EQ(answer.info.segment, 2u);
}

TEST_F(ItSim, ParameterLargerThanDeclaredIsRefused)
{
    int64_t mgmt = lib.init(0);
    ItPciConfigRequest config{};
    config.header.totalSize = sizeof config;
    // The header declares the full structure while the call passes 152 bytes, which gives EINVAL.
    // The next call differs only in the size passed and succeeds.
    EXPECT_EQ(lib.invoke(mgmt, IT_CB_PCI_CONFIG, &config, 152).error, EINVAL);
    ASSERT_EQ(lib.invoke(mgmt, IT_CB_PCI_CONFIG, &config, sizeof config).result, 0);
    // Config space is little-endian: vendor 0x1000 puts 0x00 in byte 0, and device 0x00E6 puts
    // 0xE6 in byte 2.
    EXPECT_EQ(config.config[0], 0x00);
    EXPECT_EQ(config.config[2], 0xE6);
    // The PCI Express capability is in the list.
    bool found = false;
    // Byte 0x34 points to the first capability; each one holds its id at its own offset and the
    // offset of the next in the byte after, with 0 ending the list. The limit of 48 steps is the
    // number of four-byte places between 0x40 and 0x100, so a list that loops still ends.
    for (uint8_t at = config.config[0x34], steps = 0; at && steps < 48; at = config.config[at + 1], ++steps)
        found = found || config.config[at] == 0x10;
    EXPECT_TRUE(found);
}

// One host item: the "host" entry to put into the state, the path to ask for, and the answers
// expected. Existence and opening are separate fields because a path may be found by stat and
// still refuse to open.
struct HostCase {
    const char* name;
    json host;
    const char* path;
    bool exists;
    int openError;
};

// GoogleTest finds this by its name and prints the case's name in failure messages in place of the
// bytes of the struct.
void PrintTo(const HostCase& c, std::ostream* os) { *os << c.name; }

class ItSimHost : public ItSim, public testing::WithParamInterface<HostCase> {};

TEST_P(ItSimHost, ItemsFollowTheHostEntry)
{
    const HostCase& c = GetParam();
    json state = twoAdapters();
    state["host"] = c.host;
    use(state);
    ItStat st{};
    // Compares two truth values: stat has to succeed exactly when the case says the item exists.
    EXPECT_EQ(lib.host(ItCallKind::Stat, c.path, &st, sizeof st).result == 0, c.exists);
    ItPlatformCall opened = lib.host(ItCallKind::Open, c.path);
    // The error counts only when the open failed; a success is turned into 0 so that one number
    // covers both outcomes.
    EXPECT_EQ(opened.result < 0 ? opened.error : 0, c.openError);
}

// The name of each case becomes part of the test's name, so names must be unique and made of
// characters GoogleTest accepts there. An empty host object shows the defaults, and the paired
// cases change one key. The directory case is found by stat yet answers an open with ENOENT.
INSTANTIATE_TEST_SUITE_P(
    Items, ItSimHost,
    testing::Values(HostCase{"VmwareDirectory", json::object(), "/etc/vmware", true, ENOENT},
                    HostCase{"NoVmwareDirectory", {{"etcVmware", false}}, "/etc/vmware", false, ENOENT},
                    HostCase{"ControlDevice", json::object(), "/dev/zrit3ctl", true, 0},
                    HostCase{"NoControlDevice", {{"controlDevice", false}}, "/dev/zrit3ctl", false, ENOENT},
                    HostCase{
                        "UnopenableDevice", {{"controlDevice", "unopenable"}}, "/dev/zrit3ctl", true, EACCES},
                    HostCase{"ProcHostFile", json::object(), "/proc/scsi/zritscsih/3", true, 0},
                    HostCase{"OtherPath", json::object(), "/sys/bus/pci", false, ENOENT}),
    [](const testing::TestParamInfo<HostCase>& info) { return info.param.name; });

TEST_F(ItSim, ProcListsTheHostNumbersWithTheirIocFiles)
{
    char names[64] = {};
    // The result counts the entries, while outLength counts bytes: two names of one digit, each
    // with its terminating zero, make 4.
    ItPlatformCall listed = lib.host(ItCallKind::ListDirectory, "/proc/scsi/zritscsih", names, sizeof names);
    ASSERT_EQ(listed.result, 2);
    // The length is given explicitly because a string built from the literal alone would stop at
    // the first zero byte.
    EXPECT_EQ(std::string(names, listed.outLength), std::string("2\0"
                                                                "3\0",
                                                                4));
    ItPlatformCall opened = lib.host(ItCallKind::Open, "/proc/scsi/zritscsih/3");
    // One byte more than the read may fill, so the text stays terminated even when all 256 bytes
    // arrive.
    char text[257] = {};
    ItPlatformCall read{};
    read.kind = ItCallKind::Read;
    // The read goes by the handle the open returned, not by the path.
    read.handle = opened.result;
    read.out = text;
    read.outSize = 256;
    EXPECT_GT(lib.call(read).result, 0);
    // rfind with position 0 can match only at the start, so this is a prefix test. Host 3 belongs
    // to the adapter at probe 5, hence ioc5.
    EXPECT_EQ(std::string(text).rfind("ioc5", 0), 0u);
    EXPECT_NE(std::string(text).find("ZORORI"), std::string::npos);
}

TEST_F(ItSim, ProgramsRunByArgumentVector)
{
    char out[300] = {};
    // The vector follows the execv convention: the program itself first, a null pointer last.
    const char* which[] = {"/bin/which", "pci-info", nullptr};
    // The record that host() returns serves as a template here: it already carries the program and
    // the output buffer, the argument vector is added, and call() sends it. Only the answer to
    // that second call is checked.
    ItPlatformCall run = lib.host(ItCallKind::Run, "/bin/which", out, sizeof out);
    run.argv = which;
    run = lib.call(run);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(std::string(out, run.outLength), "/usr/libexec/pci-info\n");
    // Bus, device and function are those of the first adapter in the state, so the dump must be
    // its config space.
    const char* pciInfo[] = {"/usr/libexec/pci-info", "-b", "5", "-s", "3", "-f", "1", "-c", nullptr};
    run = lib.host(ItCallKind::Run, pciInfo[0], out, sizeof out);
    run.argv = pciInfo;
    run = lib.call(run);
    EXPECT_EQ(run.result, 0);
    // 256 bytes is the whole conventional PCI config space; byte 2 is again the low byte of the
    // device id.
    ASSERT_EQ(run.outLength, 256u);
    EXPECT_EQ(static_cast<uint8_t>(out[2]), 0xE6);
    // A program the simulated host does not have makes the run itself fail with -1.
    const char* missing[] = {"/usr/bin/lspci", nullptr};
    run = lib.host(ItCallKind::Run, missing[0], out, sizeof out);
    run.argv = missing;
    EXPECT_EQ(lib.call(run).result, -1);
}

TEST_F(ItSim, FactsAndUnknownFunctionsAnswerWithAnIocStatus)
{
    int64_t mgmt = lib.init(0);
    MpiFactsRequest request{};
    request.function = MPI_FUNCTION_IOC_FACTS;
    MpiIocFactsReply facts{};
    // Set to a value that is not success beforehand. A reply left untouched would otherwise read
    // as IOCStatus 0 and pass.
    facts.iocStatus = 0x7FFF;
    mpi(mgmt, &request, sizeof request, &facts, sizeof facts);
    EXPECT_EQ(facts.iocStatus, 0);
    EXPECT_EQ(facts.msgVersion, 0x0206);
    EXPECT_EQ(facts.fwVersion, 0x1E000000u);
    EXPECT_EQ(facts.iocCapabilities & MPI_IOCCAP_INTEGRATED_RAID, 0u);

    request.function = MPI_FUNCTION_PORT_FACTS;
    MpiPortFactsReply port{};
    mpi(mgmt, &request, sizeof request, &port, sizeof port);
    EXPECT_EQ(port.portType, 0x30);

    // No handler answers this function. The call still yields a reply, and the refusal is told by
    // its IOCStatus.
    request.function = 0x7E;
    MpiDefaultReply unknown{};
    unknown.iocStatus = 0x7FFF;
    mpi(mgmt, &request, sizeof request, &unknown, sizeof unknown);
    EXPECT_EQ(unknown.iocStatus, MPI_IOCSTATUS_INVALID_FUNCTION);
}

// A request to a device finds it by its handle, whichever kind it is: a
// drive, a drive's second path, an enclosure's SEP; an expander or an
// unknown handle is no device to send to.
TEST_F(ItSim, ADeviceRequestReachesTheDeviceOfItsHandle)
{
    json state = twoAdapters();
    // A reference into state, so what is assigned through it is in the JSON by the time use()
    // writes it.
    json& it = state["controllers"][0];
    it["enclosures"] = {{{"handle", 1}, {"slots", 8}, {"sep", {{"handle", 0x50}}}}};
    it["expanders"] = {{{"handle", 0x60}}};
    // The serial numbers differ so that the inquiry data alone tells which drive answered. The
    // second drive has two handles, 0x21 and 0x40.
    it["drives"] = {
        {{"deviceId", 0}, {"handle", 0x20}, {"serial", "ZFIRST"}, {"enclosureHandle", 1}},
        {{"deviceId", 1},
         {"handle", 0x21},
         {"serial", "ZSECOND"},
         {"enclosureHandle", 1},
         {"secondPath", {{"handle", 0x40}}}},
    };
    use(state);
    int64_t mgmt = lib.init(0);
    struct Answer {
        uint16_t ioc;
        std::string data;
    };
    // Sends a SCSI INQUIRY to a handle. A page other than 0 sets the EVPD bit and asks for that
    // vital product page; page 0 asks for the standard data. The 96 in the command, the frame and
    // the buffer must agree.
    auto inquiry = [&](uint16_t handle, uint8_t page) {
        uint8_t cdb[6] = {0x12, static_cast<uint8_t>(page ? 1 : 0), page, 0, 96, 0};
        MpiScsiIoRequest frame = ItSimLibrary::scsiFrame(handle, cdb, MPI_SCSIIO_CONTROL_READ, 96);
        MpiScsiIoReply reply{};
        std::vector<uint8_t> data(96, 0);
        mpi(mgmt, &frame, sizeof frame, &reply, sizeof reply, data.data(), 96);
        // The string takes all 96 bytes, zeros included, so a search also finds text that stands
        // behind a zero byte.
        return Answer{reply.iocStatus, std::string(data.begin(), data.end())};
    };
    // Page 0x80 is the unit serial number page. Handles 0x21 and 0x40 must give the same serial,
    // as they are two ways to one drive.
    EXPECT_NE(inquiry(0x20, 0x80).data.find("ZFIRST"), std::string::npos);
    EXPECT_NE(inquiry(0x21, 0x80).data.find("ZSECOND"), std::string::npos);
    EXPECT_NE(inquiry(0x40, 0x80).data.find("ZSECOND"), std::string::npos);
    // A SEP answers as an enclosure services device.
    EXPECT_EQ(inquiry(0x50, 0).data[0] & 0x1F, 0x0D);
    EXPECT_EQ(inquiry(0x60, 0).ioc, MPI_IOCSTATUS_SCSI_DEVICE_NOT_THERE);
    EXPECT_EQ(inquiry(0x77, 0).ioc, MPI_IOCSTATUS_SCSI_DEVICE_NOT_THERE);
}

TEST_F(ItSim, ConfigPagesServeTheirCopiesAndKeepWrites)
{
    int64_t mgmt = lib.init(0);
    MpiConfigReply header = config(mgmt, MPI_CONFIG_ACTION_PAGE_HEADER, MPI_PAGE_TYPE_IOC, 0, nullptr);
    EXPECT_EQ(header.iocStatus, 0);
    // Page lengths count four-byte units: 7 of them make the 28 bytes read next.
    EXPECT_EQ(header.header.pageLength, 7);
    std::vector<uint8_t> page(28);
    EXPECT_EQ(config(mgmt, MPI_CONFIG_ACTION_READ_CURRENT, MPI_PAGE_TYPE_IOC, 0, &page).iocStatus, 0);
    EXPECT_EQ(page[offsetof(MpiIocPage0, deviceId)], 0xE6);
    // A read-only page is not written; an unknown page is invalid.
    EXPECT_EQ(
        config(mgmt, MPI_CONFIG_ACTION_WRITE_CURRENT, MPI_PAGE_TYPE_IOC, 0, nullptr, 0, &page).iocStatus,
        MPI_IOCSTATUS_CONFIG_INVALID_ACTION);
    EXPECT_EQ(config(mgmt, MPI_CONFIG_ACTION_READ_CURRENT, MPI_PAGE_TYPE_IOC, 3, &page).iocStatus,
              MPI_IOCSTATUS_CONFIG_INVALID_PAGE);

    // SAS IO Unit Page 1 is persistent: an NVRAM write changes only the NVRAM
    // copy, a current write only the current one, and a hard reset makes
    // the NVRAM copy current; the default stays.
    std::vector<uint8_t> unit(20 + 12 * 8);
    // The page is read first so that the later writes send back its real content with one field
    // changed. Its size is a fixed part of 20 bytes and 12 for each of eight PHYs: 116 bytes, or
    // 29 units of four.
    MpiConfigReply ext = config(mgmt, MPI_CONFIG_ACTION_READ_CURRENT, MPI_PAGE_TYPE_EXTENDED, 1, &unit,
                                MPI_EXT_PAGE_SAS_IO_UNIT);
    EXPECT_EQ(ext.extPageLength, unit.size() / 4);
    EXPECT_EQ(ext.header.pageType & MPI_PAGE_ATTR_MASK, MPI_PAGE_ATTR_PERSISTENT);
    // Changes the delay in the shared page image and writes the whole page through the given
    // action. The image keeps the last delay between calls, so each call sets it anew.
    auto write = [&](uint8_t action, uint8_t delay) {
        unit[offsetof(MpiSasIoUnitPage1, reportDeviceMissingDelay)] = delay;
        EXPECT_EQ(config(mgmt, action, MPI_PAGE_TYPE_EXTENDED, 1, nullptr, MPI_EXT_PAGE_SAS_IO_UNIT, &unit)
                      .iocStatus,
                  0);
    };
    // Reads the three copies of the page and compares the delay in each. The default is expected
    // to be 0 at every step, whatever was written.
    auto expectCopies = [&](int current, int nvram, const char* when) {
        for (auto [action, delay] : {std::pair{MPI_CONFIG_ACTION_READ_CURRENT, current},
                                     {MPI_CONFIG_ACTION_READ_NVRAM, nvram},
                                     {MPI_CONFIG_ACTION_READ_DEFAULT, 0}}) {
            std::vector<uint8_t> copy(unit.size());
            config(mgmt, action, MPI_PAGE_TYPE_EXTENDED, 1, &copy, MPI_EXT_PAGE_SAS_IO_UNIT);
            EXPECT_EQ(copy[offsetof(MpiSasIoUnitPage1, reportDeviceMissingDelay)], delay)
                << when << " action " << int(action);
        }
    };
    // The three steps in numbers, as current and NVRAM: 0 and 60 after this write, 30 and 60 after
    // the current write, 60 and 60 after the reset, which discards the 30.
    write(MPI_CONFIG_ACTION_WRITE_NVRAM, 60);
    expectCopies(0, 60, "after the NVRAM write");
    write(MPI_CONFIG_ACTION_WRITE_CURRENT, 30);
    expectCopies(30, 60, "after the current write");
    ItDriverHeader reset{};
    EXPECT_EQ(lib.invoke(mgmt, IT_CB_HARD_RESET, &reset, sizeof reset).result, 0);
    expectCopies(60, 60, "after the reset");
    // The written copies are in the state file itself, so they do not depend on this library
    // object staying alive.
    EXPECT_TRUE(dir.read()["controllers"][0].contains("pages"));
}

// Each hard reset logs an entry: the log keeps the newest 256, under
// numbers that wrap at 16 bits, and a clear (the page written empty, as
// the HBA library clears it) empties it without starting them again.
TEST_F(ItSim, TheFirmwareLogIsARingWhoseNumbersAClearKeeps)
{
    json state = twoAdapters();
    // Starts two short of the 16-bit limit: the first reset logs 65535 and the second logs 0, so
    // the wrap happens early in the run.
    state["controllers"][0]["events"] = {{{"seq", 65534}, {"time", 12}, {"code", 1}}};
    use(state);
    int64_t mgmt = lib.init(0);
    auto restart = [&] {
        ItDriverHeader reset{};
        return lib.invoke(mgmt, IT_CB_HARD_RESET, &reset, sizeof reset).result;
    };
    // Reads the log page and returns its sequence numbers, oldest first. The buffer has room for
    // 512 entries, twice what the log keeps, so a log that grew past 256 would be seen and not cut
    // off.
    auto log = [&] {
        std::vector<uint8_t> page(sizeof(MpiLogPage0) + sizeof(MpiLogEntry) * 512);
        config(mgmt, MPI_CONFIG_ACTION_READ_CURRENT, MPI_PAGE_TYPE_EXTENDED, 0, &page, MPI_EXT_PAGE_LOG);
        MpiLogPage0 head;
        std::memcpy(&head, page.data(), sizeof head);
        std::vector<uint16_t> numbers;
        for (size_t n = 0; n < head.numLogEntries && n < 512; ++n) {
            MpiLogEntry entry;
            // Copied out because an entry in a byte buffer need not be aligned for its type.
            std::memcpy(&entry, page.data() + sizeof head + n * sizeof entry, sizeof entry);
            numbers.push_back(entry.logSequence);
        }
        return numbers;
    };
    // 1000 entries replace the 256 kept several times over, and the seeded entry is long gone at
    // the end.
    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ(restart(), 0);
    std::vector<uint16_t> numbers = log();
    ASSERT_EQ(numbers.size(), 256u);
    // The last number is 65534 + 1000 = 66534, which is 998 in 16 bits; the oldest kept is 255
    // before it, 743. The cast does the wrapping, as the sum is computed in a wider type.
    for (size_t k = 0; k < numbers.size(); ++k)
        EXPECT_EQ(numbers[k], static_cast<uint16_t>(65534 + 1000 - 255 + k));

    // Holds the page's fixed part and no entries. It is read first so that the page header stays
    // as served, and then zeroed from reserved8 to its end.
    std::vector<uint8_t> empty(sizeof(MpiLogPage0));
    config(mgmt, MPI_CONFIG_ACTION_READ_CURRENT, MPI_PAGE_TYPE_EXTENDED, 0, &empty, MPI_EXT_PAGE_LOG);
    std::fill(empty.begin() + offsetof(MpiLogPage0, reserved8), empty.end(), 0);
    EXPECT_EQ(config(mgmt, MPI_CONFIG_ACTION_WRITE_CURRENT, MPI_PAGE_TYPE_EXTENDED, 0, nullptr,
                     MPI_EXT_PAGE_LOG, &empty)
                  .iocStatus,
              0);
    EXPECT_TRUE(log().empty());
    ASSERT_EQ(restart(), 0);
    // One entry, numbered 66535 modulo 65536 = 999. Had the clear restarted the count, a small
    // number would stand here.
    EXPECT_EQ(log(), std::vector<uint16_t>{static_cast<uint16_t>(65534 + 1001)});
}

TEST_F(ItSim, RawPagesServePagesNoKeyBuilds)
{
    json state = twoAdapters();
    // The content is 24 hex digits, 12 bytes or 3 units of four: eight zero bytes for the header
    // and four of data.
    state["controllers"][0]["pages"] = {
        {{"type", 9}, {"number", 31}, {"attribute", "0x10"}, {"current", "0000000000000000AABBCCDD"}}};
    use(state);
    int64_t mgmt = lib.init(0);
    std::vector<uint8_t> page(12);
    // The entry has no "nvram" copy, yet the NVRAM read succeeds and serves the bytes of
    // "current".
    MpiConfigReply reply = config(mgmt, MPI_CONFIG_ACTION_READ_NVRAM, MPI_PAGE_TYPE_MANUFACTURING, 31, &page);
    EXPECT_EQ(reply.iocStatus, 0);
    EXPECT_EQ(reply.header.pageLength, 3);
    // The attribute shares a byte with the page type: type 9 with 0x10 reads back as 0x19.
    EXPECT_EQ(reply.header.pageType, MPI_PAGE_TYPE_MANUFACTURING | MPI_PAGE_ATTR_CHANGEABLE);
    EXPECT_EQ(page[8], 0xAA);
}

// A raw entry over a persistent built page without an attribute of its own
// is as persistent as the page: a hard reset makes its NVRAM copy current.
TEST_F(ItSim, ARawPageTakesItsBuiltPagesAttribute)
{
    json state = twoAdapters();
    std::vector<uint8_t> unit(20 + 12 * 8, 0);
    std::vector<uint8_t> nvram = unit;
    // The two copies differ in this one field, 0 in current and 60 in NVRAM, so the value read
    // after the reset shows which copy was taken.
    nvram[offsetof(MpiSasIoUnitPage1, reportDeviceMissingDelay)] = 60;
    // No "attribute" key is given. The built page has to supply it, since the reset moves NVRAM to
    // current for a persistent page.
    state["controllers"][0]["pages"] = {{{"type", MPI_PAGE_TYPE_EXTENDED},
                                         {"ext", MPI_EXT_PAGE_SAS_IO_UNIT},
                                         {"number", 1},
                                         {"current", sim::hexOf(unit.data(), unit.size())},
                                         {"nvram", sim::hexOf(nvram.data(), nvram.size())}}};
    use(state);
    int64_t mgmt = lib.init(0);
    ItDriverHeader reset{};
    ASSERT_EQ(lib.invoke(mgmt, IT_CB_HARD_RESET, &reset, sizeof reset).result, 0);
    std::vector<uint8_t> current(unit.size());
    MpiConfigReply reply = config(mgmt, MPI_CONFIG_ACTION_READ_CURRENT, MPI_PAGE_TYPE_EXTENDED, 1, &current,
                                  MPI_EXT_PAGE_SAS_IO_UNIT);
    EXPECT_EQ(reply.header.pageType & MPI_PAGE_ATTR_MASK, MPI_PAGE_ATTR_PERSISTENT);
    EXPECT_EQ(current[offsetof(MpiSasIoUnitPage1, reportDeviceMissingDelay)], 60);
}

TEST_F(ItSim, UploadsServeTheFlashImages)
{
    int64_t mgmt = lib.init(0);
    // Requests as many bytes as the vector holds, starting at the offset. An empty vector asks for
    // no data, and the reply still tells the size of the image.
    auto upload = [&](uint8_t type, uint32_t offset, std::vector<uint8_t>* data) {
        MpiFwUploadRequest request{};
        request.imageType = type;
        request.function = MPI_FUNCTION_FW_UPLOAD;
        request.imageOffset = offset;
        request.imageSize = static_cast<uint32_t>(data->size());
        MpiFwUploadReply reply{};
        mpi(mgmt, &request, sizeof request, &reply, sizeof reply, data->data(),
            static_cast<uint32_t>(data->size()));
        return reply;
    };
    std::vector<uint8_t> none;
    MpiFwUploadReply size = upload(MPI_FW_IMAGE_FIRMWARE, 0, &none);
    EXPECT_EQ(size.iocStatus, 0);
    std::vector<uint8_t> head(256);
    upload(MPI_FW_IMAGE_FIRMWARE, 0, &head);
    FwComponentHeader component;
    std::memcpy(&component, head.data(), sizeof component);
    EXPECT_EQ(component.signature0, FW_COMPONENT_SIGNATURE);
    EXPECT_EQ(component.packageVersion, 0x1E010000u);
    // An offset equal to the size is the first position past the end, so it is refused and not
    // answered with an empty piece.
    EXPECT_EQ(upload(MPI_FW_IMAGE_FIRMWARE, size.actualImageSize, &head).iocStatus,
              MPI_IOCSTATUS_INVALID_FIELD);
    EXPECT_EQ(upload(3, 0, &head).iocStatus, MPI_IOCSTATUS_INVALID_FIELD);

    std::vector<uint8_t> rom(512);
    MpiFwUploadReply romReply = upload(MPI_FW_IMAGE_OPTION_ROM, 0, &rom);
    EXPECT_EQ(romReply.actualImageSize, 512u);
    // The signature is stored low byte first.
    EXPECT_EQ(rom[0] | rom[1] << 8, ROM_SIGNATURE);
    // The bytes of an option ROM must add up to 0 modulo 256; the cast keeps the sum in one byte.
    uint8_t sum = 0;
    for (uint8_t b : rom)
        sum = static_cast<uint8_t>(sum + b);
    EXPECT_EQ(sum, 0);
    // The complete flash is 16 MiB, whatever the images in it measure.
    EXPECT_EQ(upload(MPI_FW_IMAGE_COMPLETE, 0, &none).actualImageSize, 16u << 20);
}

// A download writes the flash, and a hard reset makes what it wrote run:
// uploads of the flash's firmware, its option-ROM area and the whole flash
// answer the images written last, those of the running firmware and its
// backup the ones that run until the reset.
TEST_F(ItSim, UploadsOfTheFlashAnswerWhatADownloadWroteThere)
{
    // The state holds images as hex text, so 32 equal digits are 16 equal bytes, and the first
    // digit of an upload tells which image it came from.
    const std::string running(32, 'a'), written(32, 'b'), rom(32, 'c');
    json state = twoAdapters();
    // "firmware" is the image that runs and "pending" holds what a download wrote. No download is
    // sent here; the state describes its result.
    state["controllers"][0]["flash"] = {{"firmware", running},
                                        {"pending", {{"firmware", written}, {"optionRom", rom}}}};
    use(state);
    int64_t mgmt = lib.init(0);
    // Reads 16 bytes, the full length of these images, and returns them as lower-case hex to
    // compare with the strings above.
    auto upload = [&](uint8_t type, uint32_t offset = 0) {
        std::vector<uint8_t> data(16);
        MpiFwUploadRequest request{};
        request.imageType = type;
        request.function = MPI_FUNCTION_FW_UPLOAD;
        request.imageOffset = offset;
        request.imageSize = static_cast<uint32_t>(data.size());
        MpiFwUploadReply reply{};
        mpi(mgmt, &request, sizeof request, &reply, sizeof reply, data.data(),
            static_cast<uint32_t>(data.size()));
        std::string hex;
        for (uint8_t b : data) {
            // Two digits and the terminating zero that snprintf writes.
            char two[3];
            std::snprintf(two, sizeof two, "%02x", b);
            hex += two;
        }
        return hex;
    };
    // The option ROM is expected to be the written one at both times, so it is no parameter. In
    // the complete flash the firmware starts at offset 0 and the option ROM at 0x800000, which is
    // 8 MiB.
    auto expectImages = [&](const std::string& runs, const std::string& flash, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(upload(MPI_FW_IMAGE_RUNNING), runs);
        EXPECT_EQ(upload(MPI_FW_IMAGE_BACKUP), runs);
        EXPECT_EQ(upload(MPI_FW_IMAGE_FIRMWARE), flash);
        EXPECT_EQ(upload(MPI_FW_IMAGE_OPTION_ROM), rom);
        EXPECT_EQ(upload(MPI_FW_IMAGE_COMPLETE), flash);
        EXPECT_EQ(upload(MPI_FW_IMAGE_COMPLETE, 0x800000), rom);
    };
    expectImages(running, written, "before the reset");
    // The versions that run stay until the reset.
    EXPECT_EQ(dir.read()["controllers"][0]["firmware"]["bios"], "10.10.00.00");
    ItDriverHeader reset{};
    EXPECT_EQ(lib.invoke(mgmt, IT_CB_HARD_RESET, &reset, sizeof reset).result, 0);
    // The reset turns the written image into the running one, so both arguments are now the same.
    expectImages(written, written, "after the reset");

    // A written image whose file lost its bytes is as good as none: the
    // flash holds the one that runs.
    std::string lost = "state.json.it0.pending.firmware";
    // Built from the test's own JSON, so use() also undoes what the reset changed in the file. The
    // entry names a file that this test does not create and claims 16 bytes for it.
    state["controllers"][0]["flash"] = {{"firmware", running},
                                        {"pending", {{"firmware", {{"file", lost}, {"held", 16}}}}}};
    use(state);
    EXPECT_EQ(upload(MPI_FW_IMAGE_FIRMWARE), running);
    EXPECT_EQ(upload(MPI_FW_IMAGE_COMPLETE), running);
}

// A drive firmware image of that length for any model, as a drive runs it.
std::vector<uint8_t> driveImage(uint32_t length)
{
    // Filler for the whole length; the fields are written over its start. They reach up to byte
    // 28, so the length must be at least that.
    std::vector<uint8_t> image(length, 0x5A);
    // Bytes 4 to 7 are the revision, and "B9C9" is what a drive reports once it runs the image.
    std::memcpy(image.data(), "ZFW1B9C9", 8);
    // The total length is stored in the image, in the byte order of the machine.
    std::memcpy(image.data() + 8, &length, sizeof length);
    std::memset(image.data() + 12, ' ', 16);
    return image;
}

// The drives of a download walk: two SAS drives on PHYs 0 and 1 and a third
// behind an expander on PHY 2.
json downloadDrives()
{
    // The drives get no handles here. The tests count on those the simulator gives: 9 for the
    // first and 11, 0x0B, for the third.
    json state = twoAdapters();
    json& it = state["controllers"][0];
    it["expanders"] = {{{"handle", 0x60}, {"phy", 2}}};
    it["drives"] = {{{"deviceId", 0}, {"serial", "ZFIRST"}},
                    {{"deviceId", 1}, {"serial", "ZSECOND"}},
                    {{"deviceId", 2}, {"serial", "ZTHIRD"}, {"parentHandle", 0x60}, {"phy", 0}}};
    return state;
}

// Fixture for tests that send firmware to drives piece by piece. An unfinished image shows in two
// places, the drive's "fwIncoming" entry and a file beside the state, and the tests check both.
class ItSimDownload : public ItSim {
protected:
    void SetUp() override { use(downloadDrives()); }
    // A WRITE BUFFER (mode 7, offsets) piece to a handle: its IOCStatus.
    uint16_t piece(int64_t mgmt, uint16_t handle, const std::vector<uint8_t>& image, uint32_t offset,
                   uint32_t length)
    {
        // Offset and length are 24-bit numbers with the high byte first: offset 8192 is 00 20 00
        // and length 4096 is 00 10 00. Offset plus length must stay inside the image, since the
        // data pointer is moved by the offset.
        const uint8_t cdb[10] = {0x3B,
                                 0x07,
                                 0,
                                 static_cast<uint8_t>(offset >> 16),
                                 static_cast<uint8_t>(offset >> 8),
                                 static_cast<uint8_t>(offset),
                                 static_cast<uint8_t>(length >> 16),
                                 static_cast<uint8_t>(length >> 8),
                                 static_cast<uint8_t>(length),
                                 0};
        MpiScsiIoRequest frame = ItSimLibrary::scsiFrame(handle, cdb, MPI_SCSIIO_CONTROL_WRITE, length);
        MpiScsiIoReply reply{};
        mpi(mgmt, &frame, sizeof frame, &reply, sizeof reply, nullptr, 0, image.data() + offset, length);
        return reply.iocStatus;
    }
    uint16_t hardReset(int64_t mgmt, uint8_t phy)
    {
        return lib.ioUnitControl(mgmt, MPI_SAS_OP_PHY_HARD_RESET, phy);
    }
    // Looks beside the state file, where the pieces of an arriving image are kept under the
    // adapter's id and the drive's handle.
    bool exists(const std::string& name) const
    {
        struct stat st {};
        return ::stat((dir.directory + "/" + name).c_str(), &st) == 0;
    }
};

// The topology change lists of the driver's event page after a sequence
// number: "owner ExpStatus first PHY: handle/status ...", and the newest
// sequence number.
std::vector<std::string> changeLists(const json& controller, uint64_t* after)
{
    std::vector<std::string> lists;
    uint64_t newest = *after;
    for (const json& e : controller.value("driverEvents", json::array())) {
        uint64_t seq = e.value("seq", 0u);
        newest = std::max(newest, seq);
        if (seq <= *after || e.value("type", 0u) != MPI_EVENT_SAS_TOPOLOGY_CHANGE_LIST)
            continue;
        // Turns hex text into bytes two digits at a time; a last single digit would be left out.
        std::string hex = e.value("data", "");
        std::vector<uint8_t> data;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            data.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        // Zeroed and then filled with what is there, so data shorter than the head leaves zeros
        // and nothing is read past the end.
        MpiEventDataSasTopologyChangeList head{};
        std::memcpy(&head, data.data(), std::min(data.size(), sizeof head));
        char text[64];
        std::snprintf(text, sizeof text, "%04X es%u phy%u:", head.expanderDevHandle, head.expStatus,
                      head.startPhyNum);
        std::string list = text;
        // Stops at the count the head claims or where the bytes run out, whichever comes first.
        for (size_t n = 0;
             n < head.numEntries && sizeof head + (n + 1) * sizeof(MpiSasTopologyPhyEntry) <= data.size();
             ++n) {
            MpiSasTopologyPhyEntry entry{};
            std::memcpy(&entry, data.data() + sizeof head + n * sizeof entry, sizeof entry);
            std::snprintf(text, sizeof text, " %04X/%02X", entry.attachedDevHandle, entry.phyStatus);
            list += text;
        }
        lists.push_back(list);
    }
    *after = newest;
    return lists;
}

// An expander's list tells its own state: not responding when it left (what
// hung on it leaves first), added when it came back (after the controller's
// list that brings it), responding when a link behind it changed.
TEST_F(ItSimDownload, AnExpandersListTellsWhetherItLeftCameOrStayed)
{
    lib.init(0);
    uint64_t seen = 0;
    // Called for its effect on the counter: the events of the first start are passed over and the
    // list is dropped.
    changeLists(dir.read()["controllers"][0], &seen);
    json state = dir.read();
    // Kept so that the same expander can be put back after the next step.
    json expanders = state["controllers"][0]["expanders"];
    // The third drive stays in the state and still names 0x60 as its parent, so it becomes
    // unreachable together with the expander.
    state["controllers"][0].erase("expanders");
    use(state);
    lib.init(0);
    // Read as: expander 0x60 is not responding and loses handle 0x0B on its PHY 0, then the
    // controller, written as handle 0000, loses 0x60 on its PHY 2.
    EXPECT_EQ(changeLists(dir.read()["controllers"][0], &seen),
              (std::vector<std::string>{"0060 es2 phy0: 000B/82", "0000 es0 phy2: 0060/82"}));
    // Read again and not reused, because the library has written its events into the file; storing
    // the older copy would wipe them out.
    state = dir.read();
    state["controllers"][0]["expanders"] = expanders;
    use(state);
    lib.init(0);
    EXPECT_EQ(changeLists(dir.read()["controllers"][0], &seen),
              (std::vector<std::string>{"0000 es0 phy2: 0060/01", "0060 es1 phy0: 000B/01"}));
    state = dir.read();
    // Changes the link of the drive behind the expander alone, so a single list is expected, from
    // the expander and none from the controller.
    state["controllers"][0]["drives"][2]["linkRate"] = 0x0A;
    use(state);
    lib.init(0);
    EXPECT_EQ(changeLists(dir.read()["controllers"][0], &seen),
              (std::vector<std::string>{"0060 es3 phy0: 000B/03"}));
}

// A drive that leaves in the middle of its download takes its handle and
// its pieces with it: the pieces that follow find no device there, and no
// other drive takes them, changes or keeps a transfer.
// The driver's events after the newest go on across the 32-bit wrap: the
// newest is the last in queue order, not the largest number.
TEST_F(ItSimDownload, DriverEventsAfterTheNewestGoOnAcrossTheWrap)
{
    lib.init(0);
    json state = dir.read();
    // Replaces the whole queue, so the two entries present are the last two numbers before the
    // wrap and everything behind them is new.
    state["controllers"][0]["driverEvents"] =
        json::array({{{"type", MPI_EVENT_SAS_TOPOLOGY_CHANGE_LIST}, {"seq", 0xFFFFFFFEu}, {"data", ""}},
                     {{"type", MPI_EVENT_SAS_TOPOLOGY_CHANGE_LIST}, {"seq", 0xFFFFFFFFu}, {"data", ""}}});
    // A drive that leaves makes the next start queue events, which need numbers after 0xFFFFFFFF.
    state["controllers"][0]["drives"].erase(0);
    use(state);
    lib.init(0);
    json after = dir.read();
    std::vector<uint64_t> seqs;
    for (const json& e : after["controllers"][0]["driverEvents"])
        seqs.push_back(e.value("seq", uint64_t{0}));
    ASSERT_GT(seqs.size(), 2u);
    // The first new entry, at index 2, must be 0, the next 1, and so on. If the largest number
    // were taken as the newest, 0xFFFFFFFF would win each time and 0 would be given out
    // repeatedly.
    for (size_t i = 2; i < seqs.size(); ++i)
        EXPECT_EQ(seqs[i], i - 2) << "entry " << i;
}

TEST_F(ItSimDownload, PiecesAfterTheDriveLeftReachNoDrive)
{
    int64_t mgmt = lib.init(0);
    // Four pieces of 4096 bytes: two are sent before the drive leaves and two after.
    std::vector<uint8_t> image = driveImage(4 * 4096);
    EXPECT_EQ(piece(mgmt, 9, image, 0, 4096), MPI_IOCSTATUS_SUCCESS);
    EXPECT_EQ(piece(mgmt, 9, image, 4096, 4096), MPI_IOCSTATUS_SUCCESS);
    EXPECT_TRUE(exists("state.json.it0.h9.incoming"));
    json state = dir.read();
    // The drives behind it move up one place in the array, so a transfer tied to a position and
    // not to the handle would now reach the second drive.
    state["controllers"][0]["drives"].erase(0);
    use(state);
    // Sent with the same management handle and no new probe: the request itself has to notice the
    // changed state.
    EXPECT_EQ(piece(mgmt, 9, image, 8192, 4096), MPI_IOCSTATUS_SCSI_DEVICE_NOT_THERE);
    EXPECT_EQ(piece(mgmt, 9, image, 12288, 4096), MPI_IOCSTATUS_SCSI_DEVICE_NOT_THERE);
    // The file of the unfinished image goes with the drive.
    EXPECT_FALSE(exists("state.json.it0.h9.incoming"));
    json after = dir.read();
    for (const json& drive : after["controllers"][0]["drives"]) {
        EXPECT_FALSE(drive.contains("fwIncoming")) << drive;
        EXPECT_FALSE(drive.contains("firmware")) << drive;
    }
}

// A hard reset of a PHY reaches the drive attached to it, which drops the
// image still arriving; an expander passes it on to no drive behind it.
TEST_F(ItSimDownload, AHardResetOfAPhyDropsThePiecesOfTheDriveOnIt)
{
    int64_t mgmt = lib.init(0);
    std::vector<uint8_t> image = driveImage(2 * 4096);
    // Handle 9 is the drive on PHY 0 and handle 11 the one behind the expander on PHY 2. Each gets
    // the first half of the image, so both have a transfer to lose.
    for (uint16_t handle : {9, 11})
        EXPECT_EQ(piece(mgmt, handle, image, 0, 4096), MPI_IOCSTATUS_SUCCESS);
    EXPECT_EQ(hardReset(mgmt, 0), MPI_IOCSTATUS_SUCCESS);
    // Succeeds as well, though it must not touch the transfer behind the expander, which still
    // holds its 4096 bytes.
    EXPECT_EQ(hardReset(mgmt, 2), MPI_IOCSTATUS_SUCCESS);
    json drives = dir.read()["controllers"][0]["drives"];
    EXPECT_FALSE(drives[0].contains("fwIncoming"));
    EXPECT_FALSE(exists("state.json.it0.h9.incoming"));
    EXPECT_EQ(drives[2]["fwIncoming"]["held"], 4096);
    EXPECT_TRUE(exists("state.json.it0.h11.incoming"));
    // The drive behind the expander takes the rest and runs the image.
    EXPECT_EQ(piece(mgmt, 11, image, 4096, 4096), MPI_IOCSTATUS_SUCCESS);
    // The second half completes the 8192 bytes, and the revision from the image's start appears as
    // the drive's firmware.
    EXPECT_EQ(dir.read()["controllers"][0]["drives"][2]["firmware"], "B9C9");
}

// A disabled PHY (or PCIe lane) has no link: a device the controller reaches
// only through disabled ones leaves its device pages, by handle and in the
// walk alike, until they are enabled again. Another enabled PHY of a wide
// port, a second path or a parent expander reached otherwise keeps it.
TEST_F(ItSim, DevicesBehindOnlyDisabledPhysLeaveTheDevicePages)
{
    json base = twoAdapters();
    json& it = base["controllers"][0];
    // A "phy" counts on the parent where there is one. Handles 0x20 and 0x22 both say PHY 0, but
    // the second means PHY 0 of expander 0x60, so disabling the controller's PHY 0 takes away 0x20
    // alone.
    it["drives"] = {
        {{"deviceId", 0}, {"handle", 0x20}, {"phy", 0}},
        {{"deviceId", 1}, {"handle", 0x21}, {"phy", 1}, {"secondPath", {{"handle", 0x121}, {"phy", 5}}}},
        {{"deviceId", 2}, {"handle", 0x22}, {"phy", 0}, {"parentHandle", 0x60}},
        {{"deviceId", 3}, {"handle", 0x23}, {"phy", 0}, {"parentHandle", 0x61}},
        {{"deviceId", 4}, {"handle", 0x24}, {"interface", "NVMe"}, {"lane", 4}},
    };
    // A wide port of PHYs 2 and 3, and an expander behind it.
    it["expanders"] = {{{"handle", 0x60}, {"phy", 2}, {"width", 2}},
                       {{"handle", 0x61}, {"phy", 1}, {"parentHandle", 0x60}}};
    // The second path has a handle and a device page of its own, and the expanders count too. The
    // NVMe drive is missing because it is served by the PCIe device pages.
    const std::set<uint16_t> sasAll = {0x20, 0x21, 0x22, 0x23, 0x60, 0x61, 0x121};
    // "gone" names the handles that must be missing; every other one must still be served, in the
    // same case.
    struct Case {
        const char* name;
        std::vector<int> phys;
        std::vector<int> lanes;
        std::set<uint16_t> gone;
    } cases[] = {
        {"none", {}, {}, {}},
        {"a drive's own PHY", {0}, {}, {0x20}},
        {"one path of two", {1}, {}, {0x21}},
        {"both paths", {1, 5}, {}, {0x21, 0x121}},
        {"one PHY of a wide port", {2}, {}, {}},
        {"the whole wide port", {2, 3}, {}, {0x22, 0x23, 0x60, 0x61}},
        {"a PHY nothing is on", {7}, {}, {}},
        {"one lane of four", {}, {4}, {}},
        {"every lane of a PCIe drive", {}, {4, 5, 6, 7}, {0x24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so PHYs disabled in one do not carry over to the next.
        json state = base;
        // The eight PHYs and lanes the adapter has without a list.
        json phys(8, json::object()), lanes(8, json::object());
        for (int n : c.phys)
            phys[n]["disabled"] = true;
        for (int n : c.lanes)
            lanes[n]["disabled"] = true;
        state["controllers"][0]["phys"] = phys;
        state["controllers"][0]["laneSettings"] = lanes;
        use(state);
        int64_t mgmt = lib.init(0);
        // Returns the device handle of the page at an address, or nothing when the IOCStatus is
        // not 0. The handle is read at its offset in the SAS page for both page types, so the PCIe
        // page must have it at the same place.
        auto page = [&](uint8_t extType, uint32_t address) -> std::optional<uint16_t> {
            std::vector<uint8_t> data(sizeof(MpiSasDevicePage0) + 16);
            MpiConfigReply reply = lib.config(mgmt, MPI_CONFIG_ACTION_READ_CURRENT, MPI_PAGE_TYPE_EXTENDED, 0,
                                              extType, address, &data);
            if (reply.iocStatus != 0)
                return std::nullopt;
            uint16_t handle;
            std::memcpy(&handle, data.data() + offsetof(MpiSasDevicePage0, devHandle), sizeof handle);
            return handle;
        };
        // Both page types are checked in every case, which also shows that disabled PHYs leave the
        // PCIe drive alone and disabled lanes the SAS devices.
        for (auto [extType, all] : {std::pair{MPI_EXT_PAGE_SAS_DEVICE, sasAll},
                                    std::pair{MPI_EXT_PAGE_PCIE_DEVICE, std::set<uint16_t>{0x24}}}) {
            std::set<uint16_t> walked, byHandle, expected;
            // Each answer is the starting point of the next request, and the walk ends when no
            // page follows. The size limit stops it once it has found more different handles than
            // there are.
            for (uint32_t after = MPI_HANDLE_START; walked.size() <= all.size();) {
                std::optional<uint16_t> next = page(extType, MPI_PGAD_FORM_GET_NEXT_HANDLE | after);
                if (!next)
                    break;
                walked.insert(*next);
                after = *next;
            }
            // Asks for each handle directly, including those expected gone, and builds the
            // expected set in the same pass.
            for (uint16_t handle : all) {
                if (page(extType, MPI_DEVICE_PGAD_FORM_HANDLE | handle))
                    byHandle.insert(handle);
                if (!c.gone.count(handle))
                    expected.insert(handle);
            }
            EXPECT_EQ(walked, expected) << int(extType);
            EXPECT_EQ(byHandle, expected) << int(extType);
        }
    }
}

TEST_F(ItSim, FaultsAnswerInsteadAndAreUsedUp)
{
    json state = twoAdapters();
    // Three ways to fail: the platform call itself returns an error, the reply carries a given
    // IOCStatus, or the call succeeds and no reply is written.
    state["faults"] = {
        {{"request", "platform"}, {"call", "cb27"}, {"adapter", 0}, {"errno", "EAGAIN"}, {"count", 2}},
        {{"request", "mpi"}, {"function", 4}, {"page", "1/0/0"}, {"iocStatus", "0x22"}},
        {{"request", "mpi"}, {"function", 5}, {"noReply", true}}};
    use(state);
    int64_t mgmt = lib.init(0);
    MpiFactsRequest request{};
    request.function = MPI_FUNCTION_IOC_FACTS;
    MpiIocFactsReply facts{};
    // The count of 2 covers these two attempts; the third, after the loop, gets a real answer.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ItPlatformCall busy = mpi(mgmt, &request, sizeof request, &facts, sizeof facts);
        EXPECT_EQ(busy.result, -1);
        EXPECT_EQ(busy.error, EAGAIN);
    }
    EXPECT_EQ(mpi(mgmt, &request, sizeof request, &facts, sizeof facts).result, 0);
    // The used-up fault stays in the list with a count of 0, and the library has written that into
    // the file.
    EXPECT_EQ(dir.read()["faults"][0]["count"], 0);

    // Matches the second fault by function and page, with the page written the same way as in the
    // trace.
    EXPECT_EQ(config(mgmt, MPI_CONFIG_ACTION_PAGE_HEADER, MPI_PAGE_TYPE_IOC, 0, nullptr).iocStatus, 0x22);
    request.function = MPI_FUNCTION_PORT_FACTS;
    MpiPortFactsReply port{};
    // The marker has to survive the call: it is the evidence that no reply was written.
    port.iocStatus = 0x7FFF;
    mpi(mgmt, &request, sizeof request, &port, sizeof port);
    EXPECT_EQ(port.iocStatus, 0x7FFF);
    // 11 is EAGAIN on Linux, the error named in the first fault.
    EXPECT_NE(trace().find("it call=cb27 adapter=0 rc=-1 errno=11\n"), std::string::npos);
    EXPECT_NE(trace().find("func=0x04 action=0 page=1/0/0 addr=0x00000000 rc=0 ioc=0x0022\n"),
              std::string::npos);
    EXPECT_NE(trace().find("func=0x05 rc=0 ioc=none\n"), std::string::npos);
}

// Both simulators of each process change the one state file; neither the
// other simulator nor the other process loses a change.
TEST(ItSimProcesses, TwoProcessesWithBothSimulatorsLoseNothing)
{
    StateDir dir(std::string(SIM_FIXTURES) + "/one-raid.json");
    json state = dir.read();
    constexpr int kRounds = 30;
    // Each process uses each fault 30 times, so of 120 there must be 60 left. A lost update would
    // leave more, and the surplus keeps the fault answering to the last round.
    state["faults"].push_back(
        {{"request", "dcmd"}, {"opcode", "0x01010000"}, {"status", "0x8046"}, {"count", 4 * kRounds}});
    state["faults"].push_back({{"request", "platform"}, {"call", "host:uname"}, {"count", 4 * kRounds}});
    dir.write(state);
    // The work of one child. Both libraries are created here, after the fork, so the processes
    // share the state file and no library object.
    auto both = [] {
        HostlinkLibrary raid;
        ItSimLibrary it;
        // Counts wrong answers and becomes the exit status. At most 1 + 30 + 30 + 1 = 62 can be
        // counted, which fits the 8 bits a status keeps.
        int wrong = raid.init() != 0;
        for (int i = 0; i < kRounds; ++i) {
            ZR_CTRL_INFO info{};
            wrong += raid.dcmd(3, 0x01010000, &info, sizeof info, HL_DIR_READ) != HL_ERR_BUSY;
            ItUname name{};
            wrong += it.host(ItCallKind::Uname, nullptr, &name, sizeof name).result != -1;
        }
        wrong += raid.close() != 0;
        return wrong;
    };
    // The child leaves with _exit, so it runs no exit handlers and does not flush buffers copied
    // from the parent, nor does it go on with the parent's tests.
    auto spawn = [&] {
        pid_t pid = fork();
        if (pid == 0)
            _exit(both());
        return pid;
    };
    // Both are started before either is waited for, so that their rounds can overlap.
    pid_t first = spawn();
    pid_t second = spawn();
    for (pid_t pid : {first, second}) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    json after = dir.read();
    // The last fault is the one for uname and the one before it the one for dcmd, in the order
    // they were added.
    EXPECT_EQ(after["faults"].back()["count"], 2 * kRounds);
    EXPECT_EQ(after["faults"][after["faults"].size() - 2]["count"], 2 * kRounds);
}

}  // namespace
