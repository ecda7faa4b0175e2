// Bytes as the simulators' state file: the simulated library is started on
// it and asked what a read command asks (controller list, information,
// drive, VD, configuration, enclosure, battery and event records, a drive's
// INQUIRY), then closed; the simulated HBAs are started afresh on it, their
// device, expander and enclosure tables walked and a PHY reset (a topology
// change). A broken or hostile file must fail the initialisation or the
// request, never crash either simulator.
#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"
#include "records/mpi/ItDriverRecords.h"
#include "records/mpi/ItPlatformCall.h"
#include "records/mpi/MpiDeviceMessages.h"
#include "records/mpi/MpiDevicePages.h"
#include "records/mpi/MpiMessages.h"

namespace {

// Drives two simulators, loaded as shared libraries, over one state file that holds the fuzzer's
// input. The start-up hook resolves the entry points and names the file once for the process; the
// functions below use these globals without checking them again. For each input the file is
// written first, then the RAID library is initialised, read and closed, and then the HBA simulator
// is restarted and read. Small wrappers build the request records, and answers are mostly dropped:
// those kept are controller ids, device ids and page handles, which choose the next requests.
LibEntry entry = nullptr;
// Unlike the RAID entry, whose return value is the status, this one is judged by the result field
// it leaves in the record.
ItSimEntry itEntry = nullptr;
void (*itRestart)() = nullptr;
std::string statePath;

// One direct command: its opcode, the first mailbox word and the buffer size in bytes.
// {0x03010100, 1, 260} asks that opcode with mailbox word 1 and 260 bytes of room.
struct Read {
    uint32_t opcode;
    uint32_t mbox0;
    uint32_t length;
};

// The reads of the show commands, each with a buffer of the size the
// program gives it.
const Read kReads[] = {
    {0x01010000, 0, 2488}, {0x010E8481, 0, 8},     {0x01020100, 0, 64},   {0x02010000, 0, 4096},
    {0x02010100, 0, 4096}, {0x03010000, 0, 1032},  {0x03010100, 0, 260},  {0x03010100, 1, 260},
    {0x03010200, 0, 4096}, {0x04010000, 0, 65536}, {0x09010000, 0, 4096}, {0x09010000, 1, 4096},
    {0x05010000, 0, 64},   {0x05020000, 0, 64},    {0x05030000, 0, 64},   {0x01040100, 0, 20},
    {0x01040300, 0, 4096}, {0x07010000, 0, 1024},  {0x07030000, 0, 1024}, {0x0C010000, 0, 1024},
    {0x010F0500, 0, 1024}, {0x01080101, 0, 8},     {0x04070000, 0, 4},    {0x0C050000, 0, 1024},
};

uint32_t call(uint8_t type, uint8_t command, uint32_t ctrlId, void* data, uint32_t size)
{
    LibCommand cmd = libControllerCommand(type, command, ctrlId, data, size);
    // Among system commands only the initialisation carries flag 1; the list and close requests
    // carry 0. Other types keep the flags libControllerCommand gave them.
    if (type == HL_SYSTEM_CMD_TYPE)
        cmd.flags = command == HL_LIB_INIT ? 1 : 0;
    return entry(&cmd);
}

// Sends one read command and returns the library's status. The size of the caller's vector is the
// transfer length, so it must be sized before the call.
uint32_t dcmd(uint32_t ctrlId, uint32_t opcode, uint32_t mbox0, std::vector<uint8_t>& buffer)
{
    HlDcmdRecord record{};
    record.dataLength = static_cast<uint32_t>(buffer.size());
    record.opcode = opcode;
    record.direction = HL_DIR_READ;
    record.mbox[0] = mbox0;
    // The address is widened to 64 bits and copied as bytes, so the record's field needs neither
    // the type nor the alignment of a uint64_t.
    uint64_t address = reinterpret_cast<uintptr_t>(buffer.data());
    std::memcpy(&record.buffer, &address, sizeof address);
    return call(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_DCMD, ctrlId, &record, sizeof record);
}

void inquiry(uint32_t ctrlId, uint16_t deviceId)
{
    // The header and the drive's 96 data bytes share one allocation; the 96 here, in cdb[4] and in
    // dataLength must change together, or the request promises room that is not there.
    std::vector<uint8_t> record(sizeof(HlScsiRecord) + 96);
    HlScsiRecord header{};
    header.targetId = deviceId;
    header.isPhysical = 1;
    header.direction = HL_DIR_READ;
    header.cdbLength = 6;
    // A six-byte SCSI INQUIRY, whose byte 4 is the allocation length.
    header.cdb[0] = 0x12;
    header.cdb[4] = 96;
    header.dataLength = 96;
    std::memcpy(record.data(), &header, sizeof header);
    LibCommand cmd = libControllerCommand(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_SCSI, ctrlId, record.data(),
                                          static_cast<uint32_t>(record.size()));
    // The device id travels twice, in the record's targetId and in the command's own fields.
    std::memcpy(cmd.cmdFields, &deviceId, sizeof deviceId);
    entry(&cmd);
}

void readController(uint32_t ctrlId)
{
    std::vector<uint8_t> buffer(4096);
    call(HL_CTRL_CMD_TYPE, HL_GET_CTRL_INFO, ctrlId, buffer.data(), 2488);
    call(HL_CTRL_CMD_TYPE, HL_GET_PCI_INFO, ctrlId, buffer.data(), sizeof(HlPciInfo));
    call(HL_CTRL_CMD_TYPE, HL_GET_DRIVER_INFO, ctrlId, buffer.data(), sizeof(HlDriverInfo));
    for (const Read& r : kReads) {
        // A new zeroed buffer of exactly the declared length for each read, so an answer longer
        // than r.length leaves the allocation instead of landing in spare room.
        std::vector<uint8_t> answer(r.length);
        dcmd(ctrlId, r.opcode, r.mbox0, answer);
    }
    // The drives and VDs the lists name, as far as the lists are sane.
    std::vector<uint8_t> pdList(4096);
    if (dcmd(ctrlId, 0x02010000, 0, pdList) == 0) {
        // The count sits at byte 4 and the 24-byte entries start at byte 8, each led by its 16-bit
        // device id. The count comes from the simulator's answer, so it is only an upper bound for
        // the loop.
        uint32_t count = 0;
        std::memcpy(&count, pdList.data() + 4, sizeof count);
        // The cap of 16 keeps an input quick and the arithmetic small: the last entry, i = 15,
        // ends at 8 + 16 * 24 = 392, well inside the 4096 bytes.
        for (uint32_t i = 0; i < count && i < 16 && 8 + (i + 1) * 24 <= pdList.size(); ++i) {
            uint16_t deviceId = 0;
            std::memcpy(&deviceId, pdList.data() + 8 + i * 24, sizeof deviceId);
            std::vector<uint8_t> info(512);
            dcmd(ctrlId, 0x02020000, deviceId, info);
            inquiry(ctrlId, deviceId);
        }
    }
    // Targets 0 to 3 are asked whatever the VD list says, so a target that does not exist is
    // requested too.
    for (uint32_t target = 0; target < 4; ++target) {
        std::vector<uint8_t> info(512);
        dcmd(ctrlId, 0x03020000, target, info);
    }
}

// One MPI request of an HBA's management handle: the reply's IOCStatus.
uint16_t itMpi(int64_t mgmt, const void* frame, uint32_t frameSize, void* data, uint32_t dataSize)
{
    uint8_t reply[64] = {};
    ItMgmtMpiCommand command{};
    command.messageFrame = reinterpret_cast<uintptr_t>(frame);
    // The frame's length is given in 32-bit words, so a frame size that is no multiple of 4 would
    // lose its tail.
    command.frameWords = frameSize / 4;
    command.replyFrame = reinterpret_cast<uintptr_t>(reply);
    command.replyFrameSize = sizeof reply;
    command.dataRead = reinterpret_cast<uintptr_t>(data);
    command.dataReadSize = dataSize;
    ItPlatformCall record{};
    record.kind = ItCallKind::MgmtInvoke;
    record.handle = mgmt;
    record.id = IT_CB_MPI_COMMAND;
    record.paramCount = 1;
    // The parameter is a pointer to a local, as are the frame and reply addresses inside it; they
    // hold only until this function returns.
    record.params[0] = &command;
    record.paramSizes[0] = sizeof command;
    itEntry(&record);
    uint16_t status = 0;
    std::memcpy(&status, reply + offsetof(MpiDefaultReply, iocStatus), sizeof status);
    // A call that failed as a whole has no usable reply, so it gives 0xFFFF, which callers see as
    // one more nonzero status.
    return record.result == 0 ? status : 0xFFFF;
}

// Reads an extended page in one request, without asking for its header first: the header's type
// only says "extended", and extType names the real one. The vector's size is the room offered.
uint16_t itPage(int64_t mgmt, uint8_t extType, uint8_t number, uint32_t address, std::vector<uint8_t>& page)
{
    MpiConfigRequest frame{};
    frame.action = MPI_CONFIG_ACTION_READ_CURRENT;
    frame.function = MPI_FUNCTION_CONFIG;
    frame.header.pageType = MPI_PAGE_TYPE_EXTENDED;
    frame.header.pageNumber = number;
    frame.extPageType = extType;
    frame.pageAddress = address;
    return itMpi(mgmt, &frame, sizeof frame, page.data(), static_cast<uint32_t>(page.size()));
}

// The device handles a page walk of get-next-handle gives, as the HBA
// library walks them; the handle sits at the page's offset.
void itWalk(int64_t mgmt, uint8_t extType, size_t handleAt)
{
    uint16_t handle = MPI_HANDLE_START;
    // Three things end a walk: a refused page, a handle that repeats at once, and this cap. A
    // chain such as 9, 10, 9, 10 never repeats at once, so only the cap stops it.
    for (int n = 0; n < 64; ++n) {
        std::vector<uint8_t> page(1024);
        if (itPage(mgmt, extType, 0, MPI_PGAD_FORM_GET_NEXT_HANDLE | handle, page) != 0)
            return;
        uint16_t next = 0;
        std::memcpy(&next, page.data() + handleAt, sizeof next);
        if (next == handle)
            return;
        handle = next;
    }
}

void readHbas()
{
    // The restart comes before the first probe, so that the HBAs are built from this input's file
    // and not from the one before.
    itRestart();
    for (uint32_t probe = 0; probe < 2; ++probe) {
        std::string name = "itIoctlInterface" + std::to_string(probe);
        ItPlatformCall init{};
        init.kind = ItCallKind::MgmtInit;
        // The shifts bind tighter than the or: probe 1 gives 0xFC000000 | 0x00010000 = 0xFC010000.
        init.id = 0xFCu << 24 | probe << 16;
        init.path = name.c_str();
        itEntry(&init);
        // A refused initialisation leaves no handle to walk or destroy; the other probe is still
        // tried.
        if (init.result != 0)
            continue;
        std::vector<uint8_t> page(4096);
        itPage(init.handle, MPI_EXT_PAGE_SAS_IO_UNIT, 0, 0, page);
        itWalk(init.handle, MPI_EXT_PAGE_SAS_DEVICE, offsetof(MpiSasDevicePage0, devHandle));
        itWalk(init.handle, MPI_EXT_PAGE_PCIE_DEVICE, offsetof(MpiPcieDevicePage0, devHandle));
        itWalk(init.handle, MPI_EXT_PAGE_SAS_EXPANDER, offsetof(MpiSasExpanderPage0, devHandle));
        itWalk(init.handle, MPI_EXT_PAGE_ENCLOSURE, offsetof(MpiSasEnclosurePage0, enclosureHandle));
        // A PHY reset changes the topology: the driver's events follow.
        MpiSasIoUnitControlRequest reset{};
        reset.function = MPI_FUNCTION_SAS_IO_UNIT_CONTROL;
        reset.operation = MPI_SAS_OP_PHY_HARD_RESET;
        itMpi(init.handle, &reset, sizeof reset, nullptr, 0);
        // The devices are walked again after the reset, so that the changed tables are read as
        // well.
        itWalk(init.handle, MPI_EXT_PAGE_SAS_DEVICE, offsetof(MpiSasDevicePage0, devHandle));
        ItPlatformCall destroy{};
        destroy.kind = ItCallKind::MgmtDestroy;
        destroy.handle = init.handle;
        itEntry(&destroy);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The library handles are never closed, since the entry points taken from them must stay valid
    // for the whole process. A missing library or symbol ends the run at once.
    void* library = dlopen(HOSTLINK_LIBRARY, RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "cannot load %s: %s\n", HOSTLINK_LIBRARY, dlerror());
        std::exit(1);
    }
    entry = reinterpret_cast<LibEntry>(dlsym(library, "ProcessLibCommand"));
    if (!entry)
        std::exit(1);
    void* hbas = dlopen(ITSIM_LIBRARY, RTLD_NOW);
    if (!hbas) {
        std::fprintf(stderr, "cannot load %s: %s\n", ITSIM_LIBRARY, dlerror());
        std::exit(1);
    }
    itEntry = reinterpret_cast<ItSimEntry>(dlsym(hbas, IT_SIM_ENTRY_NAME));
    itRestart = reinterpret_cast<void (*)()>(dlsym(hbas, "SimRestartForTests"));
    if (!itEntry || !itRestart)
        std::exit(1);
    // The process id keeps fuzzers running side by side from overwriting each other's file.
    statePath = "/tmp/fuzz-topology-" + std::to_string(getpid()) + ".json";
    // Set before the first input, and with overwrite on, so a value inherited from the shell does
    // not win.
    setenv("ARCADM_SIM_STATE", statePath.c_str(), 1);
    // The simulator reports a refused file on standard error: tools/fuzz
    // runs with -close_fd_mask=3, which keeps the fuzzer's own reports.
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Opening with "wb" truncates, so a short input keeps no tail of a longer one before it.
    FILE* file = std::fopen(statePath.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    // Closing flushes the bytes to the file before either simulator reads it.
    std::fclose(file);

    std::vector<uint8_t> buffer(HL_LIB_INIT_SIZE);
    if (call(HL_SYSTEM_CMD_TYPE, HL_LIB_INIT, 0, buffer.data(), HL_LIB_INIT_SIZE) == 0) {
        HlCtrlList list{};
        if (call(HL_SYSTEM_CMD_TYPE, HL_GET_CTRL_LIST, 0, &list, sizeof list) == 0)
            for (unsigned i = 0; i < list.count && i < 4; ++i)
                readController(list.ctrlId[i]);
    }
    // The close is sent even when the initialisation failed, so each input ends with the same
    // request before the HBAs are read.
    call(HL_SYSTEM_CMD_TYPE, HL_LIB_CLOSE, 0, nullptr, 0);
    readHbas();
    return 0;
}
