/*
 * Plays a board's bootloader behind the reserve, write, read and release actions of the two-wire
 * bus. A write runs one command and leaves its answer in the adapter's session, from where a read
 * copies it out. The bus must be reserved before either, and the enter command must succeed before
 * other commands are taken. Rows, versions and the active application live in the topology and are
 * marked dirty when changed, while the session is held in memory only and ends with the release.
 */
#include "sim/it/PsocBoot.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "records/RecordBytes.h"
#include "records/mpi/MpiDeviceMessages.h"
#include "records/mpi/PsocBoot.h"
#include "sim/it/ItAdapter.h"
#include "sim/shared/JsonValues.h"

namespace sim::it {

namespace {

constexpr uint8_t kChannelSelector[4] = {0xE1, 0x01, 0x6E, 0x00};
constexpr size_t kVersionBytes = 8;

// What one run holds of a board's bootloader between requests.
struct Session {
    bool reserved = false;
    bool entered = false;
    // Answer of the last write. A read does not consume it, so reading twice gives the same bytes.
    std::vector<uint8_t> answer;
    // Row bytes gathered from send-data commands until a program-row command takes them.
    std::vector<uint8_t> row;
    // Applications whose old rows this run's programming dropped.
    std::vector<bool> restarted = std::vector<bool>(2, false);
};

// The first use makes an empty session. Map entries do not move, so the reference stays valid
// while sessions of other adapters are added.
Session& sessionOf(uint32_t name)
{
    static std::map<uint32_t, Session> sessions;
    return sessions[name];
}

// The pointer leads into the topology itself, so writes through it change the state and need
// markDirty.
json* applicationAt(json& boot, uint8_t index)
{
    auto it = boot.find("applications");
    if (it == boot.end() || !it->is_array() || index >= it->size())
        return nullptr;
    return &(*it)[index];
}

// Out of the bootloader the board runs its active application, whose
// version is then the one the board reports.
void leaveBootloader(MpiCall& call, Session& session, json& boot)
{
    // A release without a successful enter leaves the reported version alone.
    if (!session.entered)
        return;
    session.entered = false;
    auto apps = boot.find("applications");
    if (apps == boot.end() || !apps->is_array())
        return;
    // The first application that is active, valid and has a version decides. If none qualifies,
    // the board keeps the version it reported before.
    for (const json& app : *apps) {
        if (!app.value("active", false) || !app.value("valid", false) || !app.contains("version"))
            continue;
        json& board = call.adapter.topology();
        if (!board.contains("psoc") || board["psoc"] != app["version"]) {
            board["psoc"] = app["version"];
            call.state.markDirty();
        }
        return;
    }
}

// The application a request names; null for none the board has.
json* applicationOf(json& boot, const uint8_t* request, size_t size)
{
    // A request too short to hold an application index ends as a bad application, not as a bad
    // request.
    if (size < sizeof(PsocBootApplicationRequest))
        return nullptr;
    return applicationAt(boot, recordAt<PsocBootApplicationRequest>(request).application);
}

// The status byte of the request, with the answer beside it.
std::vector<uint8_t> run(MpiCall& call, Session& session, json& boot, const uint8_t* request, size_t size)
{
    // The caller has refused a write of no bytes, so the command byte is there to read.
    uint8_t command = request[0];
    if (command == kPsocBootEnter) {
        // Counts down across requests: with startFailures at 2, two enters answer not ready and
        // the third succeeds.
        uint64_t failures = numberAt(boot, "startFailures");
        if (failures > 0) {
            boot["startFailures"] = failures - 1;
            call.state.markDirty();
            return {kPsocBootNotReady};
        }
        session.entered = true;
        PsocBootEnterAnswer answer{};
        answer.status = kPsocBootOk;
        answer.siliconId = numberAt<uint32_t>(boot, "siliconId");
        answer.siliconRevision = numberAt<uint8_t>(boot, "siliconRevision");
        // Version 1.0.0.
        answer.bootloaderVersion[0] = 1;
        return recordBytes(answer);
    }
    if (!session.entered)
        return {kPsocBootNotEntered};
    switch (command) {
    case kPsocBootExit:
        // An exit has no status byte. Its empty answer makes a following read return zeros only.
        leaveBootloader(call, session, boot);
        return {};
    case kPsocBootAppStatus: {
        json* app = applicationOf(boot, request, size);
        if (!app)
            return {kPsocBootBadApplication};
        PsocBootAppStatusAnswer answer{};
        answer.status = kPsocBootOk;
        answer.valid = app->value("valid", false) ? 1 : 0;
        answer.active = app->value("active", false) ? 1 : 0;
        return recordBytes(answer);
    }
    case kPsocBootSendData: {
        if (size < sizeof(PsocBootSendDataHead))
            return {kPsocBootBadRequest};
        const auto head = recordAt<PsocBootSendDataHead>(request);
        // The first test covers the head before its count is read, this one the bytes the count
        // promises. Bytes beyond them are ignored.
        if (size < sizeof head + head.count)
            return {kPsocBootBadRequest};
        // Appended, so one row may arrive in several pieces.
        session.row.insert(session.row.end(), request + sizeof head, request + sizeof head + head.count);
        return {kPsocBootOk};
    }
    case kPsocBootProgramRow: {
        if (size < sizeof(PsocBootProgramRowHead))
            return {kPsocBootBadRequest};
        const auto head = recordAt<PsocBootProgramRowHead>(request);
        if (size < sizeof head + head.count)
            return {kPsocBootBadRequest};
        json* app = applicationAt(boot, head.application);
        if (!app)
            return {kPsocBootBadApplication};
        // The running application cannot be overwritten; another has to be made active first.
        if (app->value("active", false))
            return {kPsocBootActiveApplication};
        // The first row of a run's programming starts the application anew.
        if (!session.restarted[head.application & 1]) {
            // The flag lasts until the bus is released. Leaving and entering again under one
            // reservation goes on counting rows, while a new reservation starts the application
            // over.
            session.restarted[head.application & 1] = true;
            (*app)["rows"] = 0;
            app->erase("version");
        }
        // The row's final bytes come with this command: 32 bytes sent before and 32 here make a
        // row of 64.
        session.row.insert(session.row.end(), request + sizeof head, request + sizeof head + head.count);
        // The last eight bytes of the last row are the version it reports.
        if (session.row.size() >= kVersionBytes)
            (*app)["version"] = std::vector<uint8_t>(session.row.end() - kVersionBytes, session.row.end());
        // Without this the next row would begin with the bytes of this one.
        session.row.clear();
        (*app)["rows"] = numberAt(*app, "rows") + 1;
        (*app)["valid"] = true;
        call.state.markDirty();
        return {kPsocBootOk};
    }
    case kPsocBootSetActive: {
        json* app = applicationOf(boot, request, size);
        if (!app)
            return {kPsocBootBadApplication};
        // Clearing every flag before setting one leaves a single active application. No element is
        // added or removed, so app still points at its entry. The version the board reports
        // follows only in leaveBootloader.
        for (json& other : boot["applications"])
            other["active"] = false;
        (*app)["active"] = true;
        call.state.markDirty();
        return {kPsocBootOk};
    }
    case kPsocBootVerify: {
        uint64_t fails = numberAt(boot, "verifyFails");
        json* active = nullptr;
        for (json& app : boot["applications"])
            if (app.value("active", false))
                active = &app;
        // A verify fails while verifyFails counts down, without an active application, or when
        // that application has no rows. The failure clears valid, so leaveBootloader passes the
        // application over. A later verify that succeeds does not set valid again; programming a
        // row does.
        if (fails > 0 || !active || numberAt(*active, "rows") == 0) {
            if (fails > 0)
                boot["verifyFails"] = fails - 1;
            if (active)
                (*active)["valid"] = false;
            call.state.markDirty();
            return {kPsocBootChecksum};
        }
        return {kPsocBootOk};
    }
    default:
        return {kPsocBootBadRequest};
    }
}

}  // namespace

bool psocBootRequest(MpiCall& call, const MpiIstwiRequest& frame)
{
    json& topology = call.adapter.topology();
    // The entry is tested with contains first, because operator[] on a missing key would add it.
    // On false nothing was answered or changed, and the request is still the caller's to handle.
    if (std::memcmp(frame.deviceSelector, kChannelSelector, sizeof kChannelSelector) != 0 ||
        !topology.contains("psocBoot") || !topology["psocBoot"].is_object())
        return false;
    json& boot = topology["psocBoot"];
    Session& session = sessionOf(call.adapter.name());
    const MpiRequest& r = call.request;
    uint16_t iocStatus = 0;
    switch (frame.action) {
    case MPI_ISTWI_RESERVE_BUS:
        session.reserved = true;
        break;
    case MPI_ISTWI_RELEASE_BUS:
        // Must come before the reset, since it acts only while the session still says entered.
        leaveBootloader(call, session, boot);
        session = Session{};
        break;
    case MPI_ISTWI_WRITE:
        if (!session.reserved || !r.dataWrite || r.dataWriteSize == 0) {
            iocStatus = MPI_IOCSTATUS_INVALID_STATE;
            break;
        }
        // The bootloader's own status goes into the answer for the next read. The IOCStatus stays
        // 0 even when the command was refused.
        session.answer =
            run(call, session, boot, r.dataWrite, std::min<uint32_t>(r.dataWriteSize, frame.txDataLength));
        break;
    case MPI_ISTWI_READ:
        if (!session.reserved || !r.dataRead) {
            iocStatus = MPI_IOCSTATUS_INVALID_STATE;
            break;
        }
        // Bytes past the answer read as zero, and a buffer shorter than the answer gets only its
        // beginning.
        std::memset(r.dataRead, 0, r.dataReadSize);
        std::memcpy(r.dataRead, session.answer.data(),
                    std::min<size_t>(session.answer.size(), r.dataReadSize));
        break;
    default:
        iocStatus = MPI_IOCSTATUS_INVALID_FUNCTION;
        break;
    }
    MpiDefaultReply answer{};
    answer.function = call.outcome.function;
    reply(call, answer, iocStatus);
    return true;
}

}  // namespace sim::it
