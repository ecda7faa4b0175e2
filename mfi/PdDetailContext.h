// What one drive detail keeps for its three sections: where the drive is,
// the way to the controller's model adapter (none when it cannot be had:
// every capability test then answers unsupported), the NVMe identify
// answer, the SATA identity strings read once, and a copy of the drive's
// enclosure entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/DrivePath.h"
#include "mfi/ExtEnclList.h"
#include "mfi/PdDataMfi.h"
#include "model/Adapter.h"

struct PdDetailContext {
    uint8_t controller = 0;
    uint16_t enclosure = kNoEnclosureDeviceId;
    uint8_t slot = 0;
    // The adapter is asked for at each test: a lookup on the way may rebuild
    // the controller's snapshot, and the adapter with it.
    PdDataMfi* drive = nullptr;
    bool adapterWanted = false;

    static constexpr uint32_t kIdentifySize = 4096;
    std::unique_ptr<uint8_t[]> identify;
    bool identifyValid = false;

    // The SATA identity strings: serial 0-19, model 20-59, firmware 60-67.
    bool sataAsked = false;
    bool sataValid = false;
    uint8_t sata[128] = {};

    bool hasEnclosure = false;
    ExtEnclEntry enclosureEntry{};

    // "Drive /c0/e252/s0" and the like, with the suffix.
    std::string title(const char* prefix, const char* suffix = "") const
    {
        return prefix + drivePath(controller, enclosure, slot) + suffix;
    }

    // An 8-bit capability answer through its out value: the query's status,
    // -1 without an adapter; out stays 0 unless the query gives it.
    int ask(int (Adapter::*query)(uint8_t*), uint8_t* out) const
    {
        *out = 0;
        Adapter* adapter = current();
        return adapter ? (adapter->*query)(out) : -1;
    }
    // A capability that returns its answer: false without an adapter.
    bool test(bool (Adapter::*query)()) const
    {
        Adapter* adapter = current();
        return adapter && (adapter->*query)();
    }

private:
    Adapter* current() const
    {
        Adapter* adapter = nullptr;
        return adapterWanted && drive && drive->getAdapter(&adapter) == 0 ? adapter : nullptr;
    }
};
