// The trace's request lines read back, counted by their distinct form, and
// sent again through the simulator to the very same trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostlinkLibrary.h"
#include "sim/replay/Replay.h"
#include "sim/replay/TraceRequest.h"

namespace {

// Checks the trace parsers and counters on literal lines, then lets a simulated library write real
// traces and replays one of them. The parser tests need no library, while the TracedLibrary tests
// share a state directory, a library and a trace path. Environment variables tell the library
// where and how to trace, so they are set before start() sends the first request, and TearDown()
// clears them. The traces are checked by reading the files back through readFile, which returns an
// empty string for a file it cannot open, so a missing trace and an empty one look the same.
std::string readFile(const std::string& path)
{
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

TEST(TraceRequest, ReadsDcmdAndPassThruLines)
{
    auto dcmd = sim::parseTraceLine(
        "type=6 cmd=3 ctrl=2 opcode=0x02010000 len=512 dir=2 mbox=0x00000007,0x00000000,0x00000001 "
        "status=0x0\n");
    ASSERT_TRUE(dcmd);
    EXPECT_TRUE(dcmd->isDcmd);
    EXPECT_FALSE(dcmd->isPassThru);
    EXPECT_EQ(dcmd->ctrlId, 2u);
    EXPECT_EQ(dcmd->opcode, 0x02010000u);
    EXPECT_EQ(dcmd->length, 512u);
    EXPECT_EQ(dcmd->direction, 2);
    EXPECT_EQ(dcmd->mbox[0], 7u);
    EXPECT_EQ(dcmd->mbox[2], 1u);
    // The key is the line without its status and line end. Two sends of one request therefore
    // share a key even when their results differ, which is what the counting tests below rely on.
    EXPECT_EQ(dcmd->key,
              "type=6 cmd=3 ctrl=2 opcode=0x02010000 len=512 dir=2 mbox=0x00000007,0x00000000,0x00000001");

    auto scsi = sim::parseTraceLine("type=6 cmd=0 ctrl=0 dev=9 size=100 frame=0a0bff status=0x2D");
    ASSERT_TRUE(scsi);
    EXPECT_TRUE(scsi->isPassThru);
    EXPECT_EQ(scsi->device, 9);
    EXPECT_EQ(scsi->size, 100u);
    EXPECT_EQ(scsi->frame, std::string("\x0a\x0b\xff", 3));
}

TEST(TraceRequest, RefusesWhatIsNoRaidRequest)
{
    // Each line breaks one rule: a platform call, an empty line, no mbox, two mbox words where
    // three are needed, a type of 300, an odd number of hex digits, two frame bytes for a size of
    // 1, digits that are not hex, a field given twice, and a negative cmd.
    for (const char* line : {
             "it call=cb16 adapter=0 rc=0",
             "",
             "type=6 cmd=3 ctrl=0 opcode=0x1 len=2 dir=2 status=0x0",
             "type=6 cmd=3 ctrl=0 opcode=0x1 len=2 dir=2 mbox=0x1,0x2 status=0x0",
             "type=300 cmd=0 ctrl=0 status=0x0",
             "type=6 cmd=0 ctrl=0 dev=1 size=2 frame=abc status=0x0",
             "type=6 cmd=0 ctrl=0 dev=1 size=1 frame=abcd status=0x0",
             "type=6 cmd=0 ctrl=0 dev=1 size=4 frame=zz status=0x0",
             "type=1 type=1 cmd=0 ctrl=0 status=0x0",
             "type=1 cmd=-1 ctrl=0 status=0x0",
         })
        EXPECT_FALSE(sim::parseTraceLine(line)) << line;
}

TEST(TraceRequest, CountsDistinctRequestsWhateverTheirStatus)
{
    std::istringstream trace(
        "type=0 cmd=0 ctrl=0 status=0x0\n"
        "type=1 cmd=0 ctrl=0 status=0x0\n"
        "it call=cb16 adapter=0 rc=0\n"
        "type=6 cmd=3 ctrl=0 opcode=0x01010000 len=8 dir=2 mbox=0x0,0x0,0x0 status=0x0\n"
        "type=1 cmd=0 ctrl=0 status=0x8046\n"
        "type=6 cmd=3 ctrl=0 opcode=0x01010000 len=8 dir=2 mbox=0x0,0x0,0x0 status=0x0\n"
        "type=6 cmd=3 ctrl=0 opcode=0x01010000 len=8 dir=2 mbox=0x1,0x0,0x0 status=0x0\n"
        "type=6 cmd=3 ctrl=1 opcode=0x01010000 len=8 dir=2 mbox=0x0,0x0,0x0 status=0x0\n"
        "type=6 cmd=0 ctrl=0 dev=1 size=8 frame=00 status=0x0\n"
        "type=6 cmd=0 ctrl=0 dev=2 size=8 frame=00 status=0x0\n"
        "type=6 cmd=0 ctrl=0 dev=1 size=8 frame=01 status=0x0\n"
        "type=6 cmd=3 ctrl=0 opcode=0x01010000 len=8 dir=2 mbox=0x0,0x0,0x0 status=0x0\n");
    // Twelve lines less the platform call make 11 requests. The opcode request comes three times
    // and type=1 twice, and six others come once, so 8 forms are distinct. A different mbox, ctrl,
    // dev or frame makes a new form; a different status does not.
    sim::RequestCounts counts = sim::countRequests(trace);
    EXPECT_EQ(counts.requests, 11u);
    EXPECT_EQ(counts.distinct, 8u);
    ASSERT_EQ(counts.repeated.size(), 2u);
    // Only forms seen more than once are listed, the most frequent first: the opcode request leads
    // with 3 although type=1 appears earlier in the trace.
    EXPECT_EQ(counts.repeated[0].first, "type=6 cmd=3 ctrl=0 opcode=0x01010000 len=8 dir=2 mbox=0x0,0x0,0x0");
    EXPECT_EQ(counts.repeated[0].second, 3u);
    EXPECT_EQ(counts.repeated[1].first, "type=1 cmd=0 ctrl=0");
    EXPECT_EQ(counts.repeated[1].second, 2u);
}

TEST(TraceRequest, CountsThePlatformCallsApartWhateverTheirResult)
{
    std::istringstream trace(
        "type=0 cmd=0 ctrl=0 status=0x0\n"
        "it call=cb16 adapter=0 rc=0\n"
        "it call=cb27 adapter=0 func=0x04 action=1 page=0/0/0 addr=0x00000000 rc=0 ioc=0x0000\n"
        "it call=cb16 adapter=0 rc=-1 errno=5\n"
        "it call=cb16 adapter=1 rc=0\n"
        "it call=cb27 adapter=0 func=0x04 action=1 page=0/0/0 addr=0x00000000 rc=0 ioc=0x0022\n"
        "it call=cb16 adapter=0 rc=0\n");
    // The type=0 line goes to the raid counts and the six others to the platform counts. Dropping
    // rc, errno and ioc leaves three forms: cb16 on adapter 0 three times, cb27 twice, and cb16 on
    // adapter 1 once.
    sim::TraceCounts counts = sim::countTrace(trace);
    EXPECT_EQ(counts.raid.requests, 1u);
    EXPECT_EQ(counts.platform.requests, 6u);
    EXPECT_EQ(counts.platform.distinct, 3u);
    ASSERT_EQ(counts.platform.repeated.size(), 2u);
    EXPECT_EQ(counts.platform.repeated[0].first, "it call=cb16 adapter=0");
    EXPECT_EQ(counts.platform.repeated[0].second, 3u);
    EXPECT_EQ(counts.platform.repeated[1].second, 2u);
}

TEST(TraceRequest, ReadsAPlatformCallWithItsInput)
{
    // The numbers of in= are read by place: 4 is the kind, 27 the id, -2 the handle, and the
    // sixth, 96, the first size. The buffers follow in hex in fields of their own.
    auto call = sim::parsePlatformLine(
        "it call=cb27 adapter=1 func=0x04 action=1 page=1/0/0 addr=0x00000000 rc=0 ioc=0x0000 "
        "in=4,27,-2,0,1,96,0,0 in0=0a00ff inframe=0400 inwrite=01");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->kind, 4u);
    EXPECT_EQ(call->id, 27u);
    EXPECT_EQ(call->handle, -2);
    EXPECT_EQ(call->sizes[0], 96u);
    // The length is passed because the bytes hold a zero, which would otherwise end the string
    // after its first byte.
    EXPECT_EQ(call->params[0], std::string("\x0a\x00\xff", 3));
    EXPECT_EQ(call->frame, std::string("\x04\x00", 2));
    EXPECT_EQ(call->write, "\x01");
    EXPECT_FALSE(call->hasPath);

    // In inargv each argument ends with a zero byte: 2f62696e2f78 00 is /bin/x, 61 00 is a, and a
    // lone 00 is an empty argument that must be kept. The last byte, 01, yields no argument.
    auto run = sim::parsePlatformLine(
        "it call=host:run path=/bin/x rc=-1 errno=2 in=12,0,0,0,0,0,0,64 "
        "inpath=2f62696e2f78 inargv=2f62696e2f7800610000"
        "01");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->result, -1);
    EXPECT_EQ(run->path, "/bin/x");
    EXPECT_EQ(run->argv, (std::vector<std::string>{"/bin/x", "a", ""}));

    // Refused are a call without in=, a request line of the other kind, seven numbers in place of
    // eight, a 3 in the fifth place, a size too large for 32 bits, an odd number of hex digits, an
    // inargv of only 00, and an rc that is no number.
    for (const char* line : {
             "it call=cb16 adapter=0 rc=0",
             "type=0 cmd=0 ctrl=0 status=0x0 in=1,0,0,0,0,0,0,0",
             "it call=cb16 adapter=0 rc=0 in=4,16,1,0,1,8,0",
             "it call=cb16 adapter=0 rc=0 in=4,16,1,0,3,8,0,0",
             "it call=cb16 adapter=0 rc=0 in=4,16,1,0,1,99999999999,0,0",
             "it call=cb16 adapter=0 rc=0 in=4,16,1,0,1,8,0,0 in0=abc",
             "it call=cb16 adapter=0 rc=0 in=4,16,1,0,1,8,0,0 inargv=00",
             "it call=cb16 adapter=0 rc=x in=4,16,1,0,1,8,0,0",
         })
        EXPECT_FALSE(sim::parsePlatformLine(line)) << line;
}

// A simulated library started with its trace in the state directory.
class TracedLibrary : public ::testing::Test {
protected:
    // Sets the trace path before init(), because init() is itself a request and has to be the
    // first line of the trace.
    void start(const std::string& name)
    {
        trace = dir.directory + "/" + name;
        setenv("ARCADM_SIM_TRACE", trace.c_str(), 1);
        ASSERT_TRUE(lib.entry);
        ASSERT_EQ(lib.init(), 0u);
    }
    // Runs even when a failed assertion ends a test early, so the settings do not reach later
    // tests in the same process.
    void TearDown() override
    {
        unsetenv("ARCADM_SIM_TRACE");
        unsetenv("ARCADM_SIM_TRACE_BUFFER");
    }

    // Members are destroyed in reverse order, so the state directory is declared before the
    // library in order to outlive it.
    StateDir dir{SIM_DEFAULT_TOPOLOGY};
    HostlinkLibrary lib;
    std::string trace;
};

// Every kind of request the program sends, traced, replayed and traced
// again: the second trace is the first, status and frame included.
TEST_F(TracedLibrary, ReplaySendsTheTracedRequestsAgain)
{
    start("first.trace");
    std::string second = dir.directory + "/second.trace";
    HlCtrlList list{};
    EXPECT_EQ(lib.send(HL_SYSTEM_CMD_TYPE, HL_GET_CTRL_LIST, 0, &list, sizeof list), 0u);
    std::vector<uint8_t> info(2488);
    EXPECT_EQ(
        lib.send(HL_CTRL_CMD_TYPE, HL_GET_CTRL_INFO, 0, info.data(), static_cast<uint32_t>(info.size())), 0u);
    HlPciInfo pci{};
    EXPECT_EQ(lib.send(HL_CTRL_CMD_TYPE, HL_GET_PCI_INFO, 0, &pci, sizeof pci), 0u);
    std::vector<uint8_t> pdList(4096);
    EXPECT_EQ(lib.dcmd(0, 0x02010000, pdList.data(), static_cast<uint32_t>(pdList.size()), HL_DIR_READ,
                       {0xFF, 0, 0, 0, 1}),
              0u);
    // Two INQUIRY commands, the standard data and then vital product data page 0x80. The fifth CDB
    // byte repeats the transfer length, 96 and 64.
    EXPECT_EQ(lib.scsi(0, 0, {0x12, 0, 0, 0, 96, 0}, 96).status, 0u);
    EXPECT_EQ(lib.scsi(0, 0, {0x12, 1, 0x80, 0, 64, 0}, 64).status, 0u);
    // The status is not checked here: whatever the library answers to 0x7E, the replay has to get
    // the same again.
    lib.send(HL_PASSTHRU_CMD_TYPE, 0x7E, 0);
    EXPECT_EQ(lib.close(), 0u);

    // Moves the trace to a second file before the replay, so that the file being read is not also
    // the one being written.
    setenv("ARCADM_SIM_TRACE", second.c_str(), 1);
    std::ifstream first(trace);
    sim::ReplayResult result = sim::replayTrace(first, lib.entry);
    // Nine requests: init, the three sends of list, info and PCI data, one dcmd, two scsi
    // commands, the 0x7E request and close.
    EXPECT_EQ(result.sent, 9u);
    EXPECT_EQ(result.differing, 0u);
    std::string traced = readFile(trace);
    // Equal traces alone would not show that pass-through frames are recorded, since two traces
    // lacking them would match too.
    EXPECT_NE(traced.find("dev=0 size=160 frame=0000010002000000"), std::string::npos) << traced;
    EXPECT_EQ(readFile(second), traced);
}

// The trace is kept open between requests: one removed meanwhile is started
// again, not written to where nobody can read it.
TEST_F(TracedLibrary, ARemovedTraceIsStartedAgain)
{
    start("run.trace");
    HlPciInfo pci{};
    EXPECT_EQ(lib.send(HL_CTRL_CMD_TYPE, HL_GET_PCI_INFO, 0, &pci, sizeof pci), 0u);
    // Makes sure the first lines were already on disk, or removing the file would prove nothing.
    ASSERT_NE(readFile(trace), "");
    std::remove(trace.c_str());
    EXPECT_EQ(lib.send(HL_CTRL_CMD_TYPE, HL_GET_PCI_INFO, 0, &pci, sizeof pci), 0u);
    EXPECT_EQ(lib.close(), 0u);
    std::string again = readFile(trace);
    // The new file begins with the request sent after the removal. The init line went with the old
    // file and must not be written again.
    EXPECT_EQ(again.find("type=1 cmd=11"), 0u) << again;
    EXPECT_EQ(again.find("cmd=0 ctrl"), std::string::npos) << again;
}

// Collected lines reach the file when the library is closed, whole and in
// order, the close's own line last.
TEST_F(TracedLibrary, CollectedLinesAreWrittenAtClose)
{
    setenv("ARCADM_SIM_TRACE_BUFFER", "1", 1);
    start("run.trace");
    HlPciInfo pci{};
    EXPECT_EQ(lib.send(HL_CTRL_CMD_TYPE, HL_GET_PCI_INFO, 0, &pci, sizeof pci), 0u);
    // Init and the PCI request have both been answered by now, yet nothing may be readable before
    // close().
    EXPECT_EQ(readFile(trace), "");
    EXPECT_EQ(lib.close(), 0u);
    // Each line is cut before its status, so the comparison covers which requests were written and
    // their order, not their results.
    std::istringstream lines(readFile(trace));
    std::vector<std::string> kept;
    for (std::string line; std::getline(lines, line);)
        kept.push_back(line.substr(0, line.find(" status=")));
    EXPECT_EQ(kept, (std::vector<std::string>{"type=0 cmd=0 ctrl=0", "type=1 cmd=11 ctrl=0",
                                              "type=0 cmd=9 ctrl=0"}));
}

// "0" keeps each line written at once, and a setting whose name merely
// begins like the trace's changes nothing.
TEST_F(TracedLibrary, ABufferSettingOfZeroWritesEachLineAtOnce)
{
    setenv("ARCADM_SIM_TRACE_BUFFER", "0", 1);
    setenv("ARCADM_SIM_TRACE_OTHER", "1", 1);
    start("run.trace");
    HlPciInfo pci{};
    EXPECT_EQ(lib.send(HL_CTRL_CMD_TYPE, HL_GET_PCI_INFO, 0, &pci, sizeof pci), 0u);
    // Read before close(), so the line can only be there if it was written at once.
    EXPECT_NE(readFile(trace).find("type=1 cmd=11 ctrl=0"), std::string::npos);
    EXPECT_EQ(lib.close(), 0u);
    unsetenv("ARCADM_SIM_TRACE_OTHER");
}

}  // namespace
