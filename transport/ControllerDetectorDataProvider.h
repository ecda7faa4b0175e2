// Reads one controller's identity from its library.
#pragma once

#include <cstdint>

#include "records/hostlink/HlRecords.h"

class CddpData;
class ControllerId;
struct ZR_CTRL_INFO;

class ControllerDetectorDataProvider {
public:
    // A new record that the caller deletes, or null.
    virtual CddpData* getDetectionData(ControllerId* id) = 0;
    // Updates bus, device, function and domain of the record; the status of
    // the library.
    virtual int32_t getPciInfo(ControllerId* id, HlPciInfo* record) = 0;
    virtual ~ControllerDetectorDataProvider() = default;

protected:
    // The detection data in a controller information answer.
    static CddpData* detectionDataOf(const ZR_CTRL_INFO& info);
    // The debug-log line of a controller information request that failed.
    static void logFailedCtrlInfo(uint32_t status);
};
