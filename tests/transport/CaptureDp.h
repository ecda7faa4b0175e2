// A RAID library provider bound to an in-process entry that records each
// request and answers as a test scripts it.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "records/hostlink/LibCommand.h"
#include "transport/HostlinkDp.h"

struct CapturedCall {
    LibCommand cmd;
    std::vector<uint8_t> data;
};

class CaptureDp : public HostlinkDp {
public:
    CaptureDp() : HostlinkDp(&CaptureDp::entry) { calls().clear(); }
    ~CaptureDp() override = default;

    static std::vector<CapturedCall>& calls()
    {
        static std::vector<CapturedCall> list;
        return list;
    }
    // Runs inside the call with the request buffer; returns the status.
    static std::function<uint32_t(LibCommand&)>& answer()
    {
        static std::function<uint32_t(LibCommand&)> fn;
        return fn;
    }

private:
    static uint32_t entry(LibCommand* cmd)
    {
        CapturedCall call{*cmd, {}};
        if (cmd->data)
            call.data.assign(static_cast<uint8_t*>(cmd->data),
                             static_cast<uint8_t*>(cmd->data) + cmd->dataSize);
        calls().push_back(call);
        return answer() ? answer()(*cmd) : 0;
    }
};

inline uint32_t u32At(const uint8_t* bytes, size_t offset)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

inline uint32_t u32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    return u32At(bytes.data(), offset);
}

inline uint64_t u64At(const uint8_t* bytes, size_t offset)
{
    uint64_t v = 0;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

inline uint16_t u16At(const uint8_t* bytes, size_t offset)
{
    uint16_t v = 0;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

#include "transport/ControllerId.h"
#include "transport/ZorOriHwrController.h"

// A RAID controller with library id 2 whose one provider is a CaptureDp.
struct CaptureController {
    HlCtrlId id{2, CTRL_INDEX_UNASSIGNED};
    CaptureDp dp;
    ZorOriHwrController controller{&id};

    CaptureController()
    {
        controller.addDataProvider(&dp);
        CaptureDp::answer() = nullptr;
    }
    // The next provider's start must not meet this test's answers.
    ~CaptureController() { CaptureDp::answer() = nullptr; }
};
