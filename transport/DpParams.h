// The base of every request parameter object: the caller's data buffer and
// the controller id that Controller::execute stamps in.
#pragma once

#include <cstdint>

class ControllerId;

// Dispatch kinds: which provider takes a request and, inside the MFI
// provider, which send operation runs.
constexpr uint8_t DP_KIND_DCMD = 0;
constexpr uint8_t DP_KIND_SCSI = 1;
constexpr uint8_t DP_KIND_DRIVER = 2;
constexpr uint8_t DP_KIND_STP = 3;
constexpr uint8_t DP_KIND_HBA_LIB = 4;
constexpr uint8_t DP_KIND_SMP = 5;
constexpr uint8_t DP_KIND_NVME = 6;

class DpParams {
public:
    explicit DpParams(void* data) : data(data) {}
    virtual uint8_t getKind() = 0;
    virtual ~DpParams() = default;

    DpParams(const DpParams&) = delete;
    DpParams& operator=(const DpParams&) = delete;

    void* getData() const { return data; }
    void setData(void* d) { data = d; }
    ControllerId* getControllerId() const { return controllerId; }
    void setControllerId(ControllerId* id) { controllerId = id; }

private:
    void* data;
    ControllerId* controllerId = nullptr;
};
