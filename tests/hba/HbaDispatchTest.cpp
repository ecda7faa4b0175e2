// The library's entry: the initialisation gate, the controller check and
// lock, the command table with the requests later parts serve, the
// controller list, initialisation and close, and the library's own
// information and settings requests.
#include <pthread.h>

#include <cstring>
#include <thread>

#include "HbaFixture.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlSystem.h"
#include "records/mpi/HlLibRecords.h"

namespace {

// One row of a dispatch table: the request's type and command, and the status it must return.
struct Request {
    uint8_t type;
    uint8_t cmd;
    uint32_t status;
};

class HbaDispatch : public HbaTest {
protected:
    // A record that the library accepts, from which tests change single fields. Level 2 passes
    // while 3 is refused, and the directory must exist.
    HL_LIB_PARAMETERS_S parameters()
    {
        HL_LIB_PARAMETERS_S p{};
        p.debugLevel = 2;
        std::snprintf(p.debugDir, sizeof p.debugDir, "%s", dir.c_str());
        p.vendorId = 0x1000;
        return p;
    }
    // The library may adjust the record in place, so p can differ from what was passed once this
    // returns.
    uint32_t set(HL_LIB_PARAMETERS_S* p) { return send(HL_SYSTEM_CMD_TYPE, 7, 0, p, sizeof *p); }
};

TEST_F(HbaDispatch, BeforeInitOnlyTheGatedRequestsGoOn)
{
    uint8_t buffer[64] = {};
    // The status depends on the request: some get 0x801A before init, others fail as for an
    // unknown controller with 0x800A, and 9/1 is unsupported at once. Only system command 12
    // succeeds, so the buffer checked afterwards holds its version text.
    for (const Request& r : {Request{HL_CTRL_CMD_TYPE, 0, 0x801A}, Request{HL_SYSTEM_CMD_TYPE, 3, 0x801A},
                             Request{HL_CTRL_CMD_TYPE, 5, 0x800A}, Request{HL_PD_CMD_TYPE, 5, 0x800A},
                             Request{HL_PASSTHRU_CMD_TYPE, 5, 0x800A}, Request{9, 1, 0x800E},
                             Request{9, 0, 0x800A}, Request{HL_SYSTEM_CMD_TYPE, 12, 0}})
        EXPECT_EQ(send(r.type, r.cmd, kFirst, buffer, sizeof buffer), r.status)
            << int(r.type) << "/" << int(r.cmd);
    EXPECT_EQ(std::memcmp(buffer, "07.", 3), 0);
    // The command pointer itself is checked too, not only the data buffer inside it.
    EXPECT_EQ(ProcessLibCommandIT(nullptr), 0x800Bu);
}

TEST_F(HbaDispatch, RefusalsOfServedAndUnservedTypes)
{
    ASSERT_EQ(init(), 0u);
    uint8_t buffer[64] = {};
    // Two refusals must stay apart: 0x800E for most of these requests, 0x800D for controller
    // commands 46 and 47.
    for (const Request& r :
         {Request{HL_CTRL_CMD_TYPE, 51, 0x800E}, Request{HL_ENCL_CMD_TYPE, 3, 0x800E},
          Request{HL_CTRL_CMD_TYPE, 99, 0x800E}, Request{HL_SYSTEM_CMD_TYPE, 10, 0x800E},
          Request{3, 0, 0x800E}, Request{4, 1, 0x800E}, Request{10, 0, 0x800E}, Request{9, 4, 0x800E},
          Request{HL_CTRL_CMD_TYPE, 46, 0x800D}, Request{HL_CTRL_CMD_TYPE, 47, 0x800D}})
        EXPECT_EQ(send(r.type, r.cmd, kFirst, buffer, sizeof buffer), r.status)
            << int(r.type) << "/" << int(r.cmd);
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, 0, kFirst + 9, buffer, sizeof buffer), 0x800Au);
    // The log is read once, after all the requests. Command 99 appears in it as 0x63, and kFirst +
    // 9 as 0x5000009.
    std::string text = log();
    EXPECT_NE(text.find("ProcessLibCommandIT: HL_LOCATE_ENCL: Command not supported"), std::string::npos);
    EXPECT_NE(text.find("ProcessLibCommandIT: default case cmd 0x63"), std::string::npos);
    EXPECT_NE(text.find("ProcessLibCommandIT: cmdType = 0x3, cmd = 0x0, retVal = 0x800e"), std::string::npos);
    EXPECT_NE(text.find("ValidateInput: Error: Invalid ctrlId 0x5000009"), std::string::npos);
}

TEST_F(HbaDispatch, RefusedRequestsLeaveTheControllerFree)
{
    ASSERT_EQ(init(), 0u);
    for (Request r : {Request{3, 0, 0x800E}, Request{HL_CTRL_CMD_TYPE, 51, 0x800E}}) {
        EXPECT_EQ(send(r.type, r.cmd, kFirst), r.status);
        // The start value -1 is no result of trylock, so it would show that the other thread never
        // stored one.
        int locked = -1;
        // The lock is tried from another thread because the owner of a recursive mutex could take
        // it again, which would hide a lock left held. The join below makes reading the result
        // safe from a race.
        std::thread other([&] {
            locked = pthread_mutex_trylock(&gHLSystemIT.controllers[0].mutex);
            if (locked == 0)
                pthread_mutex_unlock(&gHLSystemIT.controllers[0].mutex);
        });
        other.join();
        EXPECT_EQ(locked, 0) << int(r.type);
    }
}

TEST_F(HbaDispatch, ControllerListNeedsItsWholeRecord)
{
    ASSERT_EQ(init(), 0u);
    uint8_t buffer[sizeof(HlCtrlList)];
    // With the 0xEE fill, the zeros expected in the reserved field and the second id prove that
    // the library wrote them.
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(send(HL_SYSTEM_CMD_TYPE, HL_GET_CTRL_LIST, 0, buffer, sizeof buffer - 1), 0x800Cu);
    EXPECT_EQ(send(HL_SYSTEM_CMD_TYPE, HL_GET_CTRL_LIST, 0, nullptr, sizeof buffer), 0x800Bu);
    ASSERT_EQ(send(HL_SYSTEM_CMD_TYPE, HL_GET_CTRL_LIST, 0, buffer, sizeof buffer), 0u);
    HlCtrlList list;
    std::memcpy(&list, buffer, sizeof list);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.reserved, 0);
    EXPECT_EQ(list.ctrlId[0], kFirst);
    EXPECT_EQ(list.ctrlId[1], 0u);
}

TEST_F(HbaDispatch, InitNeedsTheListsRoomAndRunsOnce)
{
    HlCtrlList list{};
    // Both refused calls must leave the library uninitialised, or the full init after them would
    // not do its work.
    EXPECT_EQ(send(HL_SYSTEM_CMD_TYPE, HL_LIB_INIT, 0, &list, sizeof list - 1), 0x800Cu);
    EXPECT_EQ(send(HL_SYSTEM_CMD_TYPE, HL_LIB_INIT, 0, nullptr, sizeof list), 0x800Bu);
    ASSERT_EQ(init(&list), 0u);
    EXPECT_EQ(list.count, 1);
    // The second init returns the same list without one more traced call, so it answers from what
    // the first one found.
    size_t calls = trace().size();
    HlCtrlList again{};
    EXPECT_EQ(init(&again), 0u);
    EXPECT_EQ(std::memcmp(&list, &again, sizeof list), 0);
    EXPECT_EQ(trace().size(), calls);
}

TEST_F(HbaDispatch, CloseTearsDownOnceWithoutAnExitLine)
{
    ASSERT_EQ(init(), 0u);
    EXPECT_EQ(close(), 0u);
    // A repeated close succeeds but destroys nothing again. Init, in contrast to close, does leave
    // its exit line in the log.
    EXPECT_EQ(close(), 0u);
    EXPECT_EQ(traced("it call=destroy"), 1u);
    EXPECT_EQ(log().find("cmd = 0x9, retVal"), std::string::npos);
    EXPECT_NE(log().find("Exit cmdType = 0x0, cmd = 0x0, retVal = 0x0"), std::string::npos);
}

TEST_F(HbaDispatch, WithoutControllersInitSucceedsAndSkipsTheRegistration)
{
    useTopology(topologyOf({}));
    HlCtrlList list{};
    // The count starts at 7 so that the 0 afterwards must have been written by init.
    list.count = 7;
    EXPECT_EQ(init(&list), 0u);
    EXPECT_EQ(list.count, 0);
    EXPECT_NE(log().find("InitLib: Skipping Internal AEN reg, pCtrlList->count=0x0"), std::string::npos);
}

TEST_F(HbaDispatch, IntegratedRaidControllerIsListedWithoutTheItMarker)
{
    // The first controller's capabilities mark it as integrated RAID. It still counts in the list,
    // so code walking the controllers has to look at itMarker and not take each entry as IT.
    useTopology(topologyOf(
        {hbaController({{"iocFacts", {{"iocCapabilities", "0x1038"}}}}), hbaController({{"id", 1}})}));
    HlCtrlList list{};
    ASSERT_EQ(init(&list), 0u);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(gHLSystemIT.controllers[0].itMarker, 0);
    EXPECT_EQ(gHLSystemIT.controllers[1].itMarker, HL_PROTOCOL_IT);
    EXPECT_NE(log().find("DiscoverCtrl: Unsupported IR CONTROLLER"), std::string::npos);
}

TEST_F(HbaDispatch, SixtyFifthAdapterIsNotAdded)
{
    // Ids 0 to 64 make one adapter too many. Init still succeeds with the first 64, and the last
    // id is kFirst | 63, that is 0x500003F; only the log tells of the one left out.
    std::vector<nlohmann::json> controllers;
    for (int i = 0; i < 65; ++i)
        controllers.push_back({{"id", i}, {"kind", "it"}});
    useTopology(topologyOf(controllers));
    HlCtrlList list{};
    ASSERT_EQ(init(&list), 0u);
    EXPECT_EQ(list.count, 64);
    EXPECT_EQ(list.ctrlId[63], kFirst | 63);
    EXPECT_NE(log().find("controller count has reached HL_MAX_CONTROLLERS"), std::string::npos);
}

TEST_F(HbaDispatch, LibraryVersionRecords)
{
    ASSERT_EQ(init(), 0u);
    HL_LIB_VERSION_S version;
    EXPECT_EQ(send(HL_SYSTEM_CMD_TYPE, 4, 0, &version, 14), 0x800Cu);
    EXPECT_EQ(send(HL_SYSTEM_CMD_TYPE, 4, 0, nullptr, 15), 0x800Bu);
    ASSERT_EQ(send(HL_SYSTEM_CMD_TYPE, 4, 0, &version, 15), 0u);
    // The literal is split because "\0" directly followed by "07" would be read as the single
    // octal escape \007. The parts give 7 + 8 = 15 bytes, compared with memcmp since a string
    // compare would stop at the first zero.
    EXPECT_EQ(std::memcmp(&version,
                          "04-\0\0\0\0"
                          "07\0\0\0\0\0\0",
                          15),
              0);
    HL_LIB_VERSION_LONG_S longVersion;
    EXPECT_EQ(send(HL_SYSTEM_CMD_TYPE, 12, 0, &longVersion, 27), 0x800Cu);
    ASSERT_EQ(send(HL_SYSTEM_CMD_TYPE, 12, 0, &longVersion, 28), 0u);
    // Seven fields of four bytes make 28. Joined without their padding, 07. 28 04. 02 00. 00 00
    // gives the 07.2804.0200.0000 of the log line.
    EXPECT_EQ(std::memcmp(&longVersion,
                          "07.\0"
                          "28\0\0"
                          "04.\0"
                          "02\0\0"
                          "00.\0"
                          "00\0\0"
                          "00\0\0",
                          28),
              0);
    EXPECT_NE(log().find("PrintVersions: Library version :07.2804.0200.0000"), std::string::npos);
}

TEST_F(HbaDispatch, ParametersAnswerWhatTheLastSetStored)
{
    ASSERT_EQ(init(), 0u);
    HL_LIB_PARAMETERS_S p = parameters();
    // A polling time of 5 is raised to 10 and written back into p, so the final comparison is
    // against the adjusted record.
    p.enclosurePolling = 5;
    p.uploadSize = 77;
    EXPECT_EQ(send(HL_SYSTEM_CMD_TYPE, 7, 0, &p, sizeof p - 1), 0x800Cu);
    ASSERT_EQ(set(&p), 0u);
    uint16_t polling = p.enclosurePolling;
    EXPECT_EQ(polling, 10);
    HL_LIB_PARAMETERS_S got{};
    EXPECT_EQ(send(HL_SYSTEM_CMD_TYPE, 6, 0, &got, sizeof got - 1), 0x800Cu);
    ASSERT_EQ(send(HL_SYSTEM_CMD_TYPE, 6, 0, &got, sizeof got), 0u);
    EXPECT_EQ(std::memcmp(&got, &p, sizeof p), 0);
}

TEST_F(HbaDispatch, RefusedParametersChangeNothing)
{
    ASSERT_EQ(init(), 0u);
    HL_LIB_PARAMETERS_S before{};
    // The settings in force are saved first, to be compared byte for byte after both refusals.
    send(HL_SYSTEM_CMD_TYPE, 6, 0, &before, sizeof before);
    HL_LIB_PARAMETERS_S high = parameters();
    high.debugLevel = 3;
    EXPECT_EQ(set(&high), 0x8019u);
    // Level 1 is valid in itself, so the missing directory has to cause the refusal. The level
    // staying at 2 then shows that no field is stored before the whole record has passed.
    HL_LIB_PARAMETERS_S missing = parameters();
    missing.debugLevel = 1;
    missing.flags = 1;
    std::snprintf(missing.debugDir, sizeof missing.debugDir, "%s/nowhere", dir.c_str());
    EXPECT_EQ(set(&missing), 0x8019u);
    EXPECT_EQ(gCHLDebug.level, 2);
    EXPECT_EQ(gCHLDebug.keepLog, 1);
    HL_LIB_PARAMETERS_S after{};
    send(HL_SYSTEM_CMD_TYPE, 6, 0, &after, sizeof after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(HbaDispatch, ControllerLookupsAndDeviceHandleMapping)
{
    // The largest handle is set to 1000 to make the mapping traceable: handle 9 maps to target 9
    // with the flag at 0, and to 1000 - 9 = 991 with the flag at 1.
    useTopology(topologyOf({hbaController(
        {{"iocFacts", {{"maxDevHandle", 1000}}}, {"pci", {{"bus", 7}, {"device", 2}, {"function", 1}}}})}));
    ASSERT_EQ(init(), 0u);
    EXPECT_EQ(HlPciBusOf(kFirst), 7);
    EXPECT_EQ(HlPciDeviceOf(kFirst), 2);
    EXPECT_EQ(HlPciFunctionOf(kFirst), 1);
    // An unknown controller gives bus 0, which does not tell it from a real bus 0; the index
    // lookup answers 255 instead.
    EXPECT_EQ(HlPciBusOf(kFirst + 1), 0);
    EXPECT_EQ(HlIndexOfCtrl(kFirst + 1), 255u);
    uint32_t bus = 5;
    uint32_t target = 5;
    EXPECT_EQ(HlDeviceHandleToBusTarget(kFirst, 9, 0, &bus, &target), 0u);
    EXPECT_EQ(bus, 0u);
    EXPECT_EQ(target, 9u);
    EXPECT_EQ(HlDeviceHandleToTarget(kFirst, 9, 1, &target), 0u);
    EXPECT_EQ(target, 991u);
    // On failure this call overwrites both outputs with 0xFFFFFFFF, while HlDeviceHandleToTarget
    // below leaves its output as it was. Callers must go by the status.
    EXPECT_EQ(HlDeviceHandleToBusTarget(kFirst + 1, 9, 0, &bus, &target), 0x800Au);
    EXPECT_EQ(bus, 0xFFFFFFFFu);
    EXPECT_EQ(target, 0xFFFFFFFFu);
    target = 4;
    EXPECT_EQ(HlDeviceHandleToTarget(kFirst + 1, 9, 0, &target), 0x800Au);
    EXPECT_EQ(target, 4u);
    uint16_t big = 0x1234;
    HlSwapBytes16(&big);
    EXPECT_EQ(big, 0x3412);
}

TEST_F(HbaDispatch, RemovingTheLastControllerFreesItsSlotForTheNext)
{
    useTopology(topologyOf({hbaController(), hbaController({{"id", 1}})}));
    ASSERT_EQ(init(), 0u);
    // Removal lowers the count and marks the slot free. The next controller prepared takes index 1
    // again and so gets the same id, kFirst | 1, which means an id kept from before can name a
    // different controller.
    HlRemoveController(kFirst | 1);
    EXPECT_EQ(gHLSystemIT.count, 1u);
    EXPECT_EQ(gHLSystemIT.controllers[1].ctrlId, HL_CTRL_FREE);
    HlController* next = HlPrepareController();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->ctrlId, kFirst | 1);
}

}  // namespace
