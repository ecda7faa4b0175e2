// The MFI id of a virtual drive: its LD reference, a target id and a sequence
// number (0xFFFF: not known). Target id 255 with 0xFFFF stands for a virtual
// drive that does not exist yet.
#pragma once

#include <cstdint>

#include "model/RaidElement.h"

class VdIdMfi : public VdId {
public:
    VdIdMfi(uint16_t targetId, uint16_t seqNum)
        : VdId(static_cast<uint8_t>(targetId)), targetId(targetId), seqNum(seqNum)
    {
    }
    ~VdIdMfi() override = default;

    uint16_t getTargetId() override { return targetId; }
    // Sequence numbers are not compared.
    bool isEqual(VdId* other) override
    {
        auto* mfi = dynamic_cast<VdIdMfi*>(other);
        return mfi && mfi->targetId == targetId;
    }

    void setTargetId(uint16_t id)
    {
        targetId = id;
        setNumber(static_cast<uint8_t>(id));
    }
    uint16_t getSeqNum() const { return seqNum; }
    void setSeqNum(uint16_t s) { seqNum = s; }

private:
    uint16_t targetId;
    uint16_t seqNum;
};
