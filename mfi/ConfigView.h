// A checked view of a configuration record: every section lies inside the
// buffer, records have the sizes their form gives (arrays 288 or 544, LDs
// 256, spares 40), arrays name at most 32 drives, LDs at most 8 spans and
// spares at most 16 arrays. Readers walk a record only through a valid view.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mfi/ZrConfig.h"

class ConfigView {
public:
    // Extended: the array form a walker expects; the header must agree.
    ConfigView(uint8_t* record, uint32_t length, bool extended);
    // The form the header gives, for a record whose reader has no adapter.
    ConfigView(uint8_t* record, uint32_t length);

    bool valid() const { return ok; }
    bool extended() const { return ext; }
    const ZR_CONFIG_DATA& header() const { return *reinterpret_cast<const ZR_CONFIG_DATA*>(base); }

    uint32_t arrayCount() const { return ok ? header().arrayCount : 0; }
    uint32_t ldCount() const { return ok ? header().logDrvCount : 0; }
    uint32_t spareCount() const { return ok ? header().sparesCount : 0; }

    // Array record i, in the form of the view.
    ZR_ARRAY* standardArray(uint32_t i) const;
    ZR_ARRAY_EXT* extendedArray(uint32_t i) const;
    uint16_t arrayRef(uint32_t i) const;
    uint64_t arraySize(uint32_t i) const;
    uint32_t driveCount(uint32_t i) const;
    uint16_t driveDeviceId(uint32_t i, uint32_t k) const;
    uint16_t driveSeqNum(uint32_t i, uint32_t k) const;
    uint16_t driveFwState(uint32_t i, uint32_t k) const;
    void setDriveSeqNum(uint32_t i, uint32_t k, uint16_t seqNum);
    // The first array with the reference, or -1.
    int findArray(uint16_t ref) const;
    // The (skip + 1)th lowest reference that no array holds, 0xFFFF when
    // none is left: the array count and on when the references run from 0
    // without gaps. New arrays take these, so a request names no array
    // that exists.
    uint16_t freeArrayRef(uint32_t skip) const;

    ZR_LD_CONFIG* ld(uint32_t k) const;
    // Whether an LD record has the target id.
    bool hasTargetId(uint8_t targetId) const;
    ZR_SPARE* spare(uint32_t s) const;

private:
    void check(uint32_t length);
    uint8_t* arrayAt(uint32_t i) const;
    // A 16-bit field of drive entry k of array i (device id 0, sequence
    // number 2, firmware state 4); fallback outside the entries.
    uint16_t driveField(uint32_t i, uint32_t k, size_t offset, uint16_t fallback) const;

    uint8_t* base;
    bool ext;
    bool ok = false;
};
