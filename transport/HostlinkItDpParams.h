// One HBA library request record carried through Controller::execute.
#pragma once

#include "transport/DpParams.h"

struct LibCommand;

class HostlinkItDpParams : public DpParams {
public:
    // The record stays the caller's.
    explicit HostlinkItDpParams(LibCommand* record) : DpParams(nullptr), record(record) {}

    uint8_t getKind() override { return DP_KIND_HBA_LIB; }
    LibCommand* getRecord() const { return record; }

private:
    LibCommand* record;
};
