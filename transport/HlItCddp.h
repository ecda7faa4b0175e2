// Reads the identity of an HBA through the HBA library.
#pragma once

#include "transport/ControllerDetectorDataProvider.h"

class HlItCddp : public ControllerDetectorDataProvider {
public:
    static HlItCddp& getInstance();

    // An HBA in a recoverable invalid state gets data only for the verbs that
    // may repair it.
    CddpData* getDetectionData(ControllerId* id) override;
    // Answers 0 and changes nothing.
    int32_t getPciInfo(ControllerId*, HlPciInfo*) override { return 0; }
};
