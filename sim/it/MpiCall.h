// One MPI request in the hands of the simulated IT controller's handlers:
// the frame read as the function's request, and the reply written with its
// IOCStatus (and log info) always set.
#pragma once

#include <algorithm>
#include <cstring>

#include "records/mpi/MpiMessages.h"
#include "sim/it/MpiEngine.h"

namespace sim::it {

struct MpiCall {
    const Adapter& adapter;
    StateFile& state;
    const MpiRequest& request;
    MpiOutcome& outcome;
};

// The reply, its head zeroed; nothing (and outcome.replied false) when the
// caller's reply frame cannot hold a default reply.
template <typename Reply>
void reply(MpiCall& call, const Reply& answer, uint16_t iocStatus, uint32_t logInfo = 0)
{
    const MpiRequest& r = call.request;
    if (!r.reply || r.replySize < sizeof(MpiDefaultReply)) {
        call.outcome.replied = false;
        return;
    }
    std::memset(r.reply, 0, std::min<uint32_t>(r.replySize, MPI_CONFIG_REPLY_FRAME_SIZE));
    std::memcpy(r.reply, &answer, std::min<size_t>(sizeof answer, r.replySize));
    std::memcpy(r.reply + offsetof(MpiDefaultReply, iocStatus), &iocStatus, sizeof iocStatus);
    std::memcpy(r.reply + offsetof(MpiDefaultReply, iocLogInfo), &logInfo, sizeof logInfo);
    call.outcome.iocStatus = iocStatus;
}

// The frame as the request gave it, zero beyond its end; false when it is
// shorter than the function's frame.
template <typename Frame>
bool frameAs(const MpiRequest& request, Frame* frame)
{
    std::memset(frame, 0, sizeof *frame);
    std::memcpy(frame, request.frame, std::min<size_t>(request.frameSize, sizeof *frame));
    return request.frameSize >= sizeof *frame;
}

template <typename Frame>
Frame frameOf(const MpiRequest& request)
{
    Frame frame;
    frameAs(request, &frame);
    return frame;
}

}  // namespace sim::it
