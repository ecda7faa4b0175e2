#include "sim/hostlink/SimLibrary.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrStatus.h"
#include "sim/devices/DeviceLayer.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/CacheProtection.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/ControllerAnswers.h"
#include "sim/hostlink/DcmdAnswers.h"
#include "sim/hostlink/DriveChanges.h"
#include "sim/hostlink/DriveMemory.h"
#include "sim/hostlink/GarbageAnswers.h"
#include "sim/hostlink/RequestTrace.h"
#include "sim/hostlink/SpareRebuild.h"
#include "sim/hostlink/VdSectors.h"
#include "sim/shared/DeviceStates.h"
#include "sim/shared/Faults.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/StateCheck.h"
#include "sim/shared/Topology.h"
#include "sim/shared/Trace.h"

namespace sim {

namespace {

void report(const std::string& error) { std::fprintf(stderr, "hostlink simulator: %s\n", error.c_str()); }

// Why a request that threw failed: a value of the wrong shape in the state
// file, or a fault of the simulated firmware itself.
std::string failureOf(const std::exception& e)
{
    if (dynamic_cast<const FirmwareFault*>(&e))
        return e.what();
    return std::string("malformed state file: ") + e.what();
}

// The fault names of the requests addressed to one controller.
const char* controllerRequestName(uint8_t type, uint8_t command)
{
    if (type == HL_CTRL_CMD_TYPE) {
        switch (command) {
        case HL_GET_CTRL_INFO:
            return "ctrlInfo";
        case HL_GET_PCI_INFO:
            return "pciInfo";
        case HL_GET_DRIVER_INFO:
            return "driverInfo";
        default:
            return nullptr;
        }
    }
    if (type == HL_PASSTHRU_CMD_TYPE) {
        switch (command) {
        case HL_PASSTHRU_SCSI:
            return "scsi";
        case HL_PASSTHRU_STP:
            return "stp";
        case HL_PASSTHRU_DCMD:
            return "dcmd";
        case HL_PASSTHRU_NVME:
            return "nvme";
        case HL_PASSTHRU_SMP:
            return "smp";
        default:
            return nullptr;
        }
    }
    return nullptr;
}

}  // namespace

Library& Library::instance()
{
    static Library library;
    return library;
}

uint32_t Library::serve(LibCommand* cmd)
{
    if (!cmd)
        return ZR_STATUS_INVALID_ARGUMENTS;
    SharedState& shared = SharedState::instance();
    std::lock_guard<std::mutex> one(shared.calls());
    if (restarts != shared.restarts()) {
        initialized = initFailed = false;
        checkedGeneration = 0;
        restarts = shared.restarts();
    }
    HlDcmdRecord dcmd{};
    bool isDcmd = false;
    std::string frame = passThruFrame(*cmd);
    uint32_t status = HL_ERR_FAILURE;
    delayAfterChange = 0;
    try {
        status = handle(*cmd, &dcmd, &isDcmd);
        // After each change the firmware acts on what it left.
        bool start = cmd->cmdType == HL_SYSTEM_CMD_TYPE && cmd->cmd == HL_LIB_INIT;
        if (!start && state.isLocked() && state.isDirty())
            firmwareActs();
    } catch (const std::exception& e) {
        // What the request half changed is dropped and the file read again.
        report(failureOf(e));
        if (state.isLocked()) {
            state.markDirty();
            state.release();
        }
    }
    // Every change reaches the file before the caller sees the answer, and
    // the lock is held for this request only.
    std::string error;
    if (state.isLocked()) {
        // The firmware remembers its drives as a change leaves them.
        if (state.isDirty() && rememberDrives(state.state()))
            state.markDirty();
        if (!state.saveIfDirty(&error)) {
            report(error);
            status = HL_ERR_FAILURE;
        }
        state.release();
    }
    traceRequest(*cmd, isDcmd ? &dcmd : nullptr, frame, status);
    // The change is in the file and the lock free; the caller waits for
    // the answer, so that a test can stop it at this point.
    if (delayAfterChange) {
        flushTrace();
        std::this_thread::sleep_for(std::chrono::milliseconds(delayAfterChange));
    }
    if (cmd->cmdType == HL_SYSTEM_CMD_TYPE && cmd->cmd == HL_LIB_CLOSE)
        flushTrace();
    return status;
}

uint32_t Library::handle(LibCommand& cmd, HlDcmdRecord* dcmd, bool* isDcmd)
{
    if (cmd.cmdType == HL_SYSTEM_CMD_TYPE && cmd.cmd == HL_LIB_INIT)
        return init();
    if (!initialized) {
        // The caller closes what it tried to start; the failure was the
        // initialisation's to report.
        if (cmd.cmdType == HL_SYSTEM_CMD_TYPE && cmd.cmd == HL_LIB_CLOSE && initFailed) {
            initFailed = false;
            return ZR_STATUS_OK;
        }
        return HL_ERR_LIB_NOT_INITIALIZED;
    }
    std::string error;
    bool closing = cmd.cmdType == HL_SYSTEM_CMD_TYPE && cmd.cmd == HL_LIB_CLOSE;
    bool readable = state.acquire(&error);
    if (readable && !stateIsSound(&error)) {
        state.release();
        readable = false;
    }
    if (!readable) {
        // A state another program broke since the last request: that
        // request saved what it changed or failed, so the close has nothing
        // to write and ends the session; the next run tells why.
        if (closing) {
            state.close();
            initialized = false;
            return ZR_STATUS_OK;
        }
        report(error);
        return HL_ERR_FAILURE;
    }
    if (cmd.cmdType == HL_SYSTEM_CMD_TYPE) {
        switch (cmd.cmd) {
        case HL_LIB_CLOSE:
            return close();
        case HL_GET_CTRL_LIST:
            if (auto fault = takeFault(state, {"ctrlList", std::nullopt, std::nullopt}))
                return *fault;
            return answerCtrlList(cmd, state.state());
        default:
            return ZR_STATUS_INVALID_COMMAND;
        }
    }
    return serveController(cmd, dcmd, isDcmd);
}

uint32_t Library::init()
{
    if (initialized)
        return ZR_STATUS_OK;
    std::string error;
    initFailed = true;
    if (!state.open(&error)) {
        report(error);
        return HL_ERR_FAILURE;
    }
    if (!stateIsSound(&error)) {
        report(error);
        state.close();
        return HL_ERR_FAILURE;
    }
    if (auto fault = takeFault(state, {"init", std::nullopt, std::nullopt})) {
        if (!state.saveIfDirty(&error))
            report(error);
        state.close();
        return *fault;
    }
    try {
        // The drives that left, came or changed in the file since the last
        // run; a controller shut down finds them at its boot.
        for (json* controller : controllersOfKind(state.state(), kKindMfi))
            if (!flagSet(*controller, "shutDown") && noticeDriveChanges(*controller))
                state.markDirty();
        // A cache-protection module that failed, went or came back.
        for (json* controller : controllersOfKind(state.state(), kKindMfi))
            if (!flagSet(*controller, "shutDown") && noticeModuleChange(*controller))
                state.markDirty();
        // The time between two runs: the operations under way move on a step.
        if (advanceOperations(state.state()))
            state.markDirty();
        // Spares take the rows that need a drive.
        if (firmwareActs())
            state.markDirty();
        // A prepared drive or enclosure download lasts one run.
        if (dropPreparedDownloads(state.state()))
            state.markDirty();
        // A state no run has seen gets the firmware's memory of its drives.
        if (rememberDrives(state.state(), Remember::FirstLook))
            state.markDirty();
    } catch (const std::exception& e) {
        // The start fails whole: nothing of it is kept.
        report(failureOf(e));
        state.close();
        return HL_ERR_FAILURE;
    }
    initFailed = false;
    initialized = true;
    return ZR_STATUS_OK;
}

bool Library::firmwareActs()
{
    bool acted = false;
    for (json* controller : controllersOfKind(state.state(), kKindMfi))
        if (!flagSet(*controller, "shutDown")) {
            // A lost row is rebuilt before a member that predicts its
            // failure is copied.
            if (takeOverNeededRows(*controller))
                acted = true;
            if (copyBackPredictedMembers(*controller))
                acted = true;
        }
    if (acted)
        state.markDirty();
    return acted;
}

bool Library::stateIsSound(std::string* error)
{
    if (checkedGeneration == stateGeneration())
        return true;
    std::string why;
    if (!checkReadState(state.state(), &why)) {
        *error = "the state file " + state.location() + " is refused: " + why;
        return false;
    }
    // The one write a read makes: the first read of an array fixes its
    // size, before any drive leaves or comes back.
    for (json* controller : controllersOfKind(state.state(), kKindMfi))
        if (fixArraySizes(*controller))
            state.markDirty();
    checkedGeneration = stateGeneration();
    return true;
}

// A failing close keeps the session, as the library stays loaded.
uint32_t Library::close()
{
    if (auto fault = takeFault(state, {"close", std::nullopt, std::nullopt}))
        return *fault;
    std::string error;
    uint32_t status = state.saveIfDirty(&error) ? ZR_STATUS_OK : HL_ERR_FAILURE;
    state.close();
    initialized = false;
    return status;
}

uint32_t Library::serveController(LibCommand& cmd, HlDcmdRecord* dcmd, bool* isDcmd)
{
    const char* name = controllerRequestName(cmd.cmdType, cmd.cmd);
    if (!name)
        return ZR_STATUS_INVALID_COMMAND;
    std::optional<uint32_t> opcode;
    if (cmd.cmdType == HL_PASSTHRU_CMD_TYPE && cmd.cmd == HL_PASSTHRU_DCMD) {
        if (!cmd.data || cmd.dataSize < sizeof(HlDcmdRecord))
            return ZR_STATUS_INVALID_ARGUMENTS;
        std::memcpy(dcmd, cmd.data, sizeof *dcmd);
        *isDcmd = true;
        opcode = dcmd->opcode;
    }
    std::optional<uint64_t> ctrlId = cmd.ctrlId;
    std::optional<uint64_t> dcmdOpcode;
    if (opcode)
        dcmdOpcode = *opcode;
    auto fault = takeFault(state, name, {{"controller", ctrlId}, {"opcode", dcmdOpcode}});
    if (!fault)
        fault = takeFault(state, "any", {{"controller", ctrlId}});
    if (fault && !fault->contains("garbage") && !fault->value("served", false))
        return numberAt<uint32_t>(*fault, "status", 0x02);
    if (fault && fault->contains("garbage") &&
        answerGarbage(cmd, *isDcmd ? dcmd : nullptr, numberAt(*fault, "garbage")))
        return ZR_STATUS_OK;
    json* controller = findController(state.state(), cmd.ctrlId, kKindMfi);
    if (!controller)
        return HL_ERR_INVALID_CTRL;
    uint32_t status = serveOnController(cmd, dcmd, *isDcmd, *controller);
    // A served fault lets the request take effect and answers its status.
    if (fault && fault->value("served", false)) {
        delayAfterChange = numberAt<uint32_t>(*fault, "delayMs", 0);
        return numberAt<uint32_t>(*fault, "status", 0x02);
    }
    return status;
}

uint32_t Library::serveOnController(LibCommand& cmd, HlDcmdRecord* dcmd, bool isDcmd, json& controller)
{
    if (cmd.cmdType == HL_CTRL_CMD_TYPE) {
        switch (cmd.cmd) {
        case HL_GET_CTRL_INFO:
            return answerCtrlInfo(cmd, controller);
        case HL_GET_PCI_INFO:
            return answerPciInfo(cmd, controller);
        default:
            return answerDriverInfo(cmd, controller);
        }
    }
    if (isDcmd)
        return answerDcmd(*dcmd, controller, state);
    if (cmd.cmd == HL_PASSTHRU_SCSI && cmd.data && cmd.dataSize >= sizeof(HlScsiRecord) &&
        !reinterpret_cast<const HlScsiRecord*>(cmd.data)->isPhysical)
        return serveVdScsi(cmd, controller);
    bool changed = false;
    uint32_t status = servePassThru(cmd.cmd, cmd, controller, &changed);
    if (changed)
        state.markDirty();
    return status;
}

}  // namespace sim
