/*
 * Walks a configuration record laid out as a header, then the arrays, the LDs and the spares, each
 * section starting where the ones before it end. Both constructors run check, which sets ok; the
 * record accessors test ok and the index, and answer with null, 0, 0xFFFF or a fallback instead of
 * reading outside the sections. The view keeps a pointer to the caller's buffer, so the buffer
 * must outlive it, and setDriveSeqNum writes straight into that buffer.
 */
#include "mfi/ConfigView.h"

#include <cstring>

#include "base/DebugLog.h"

ConfigView::ConfigView(uint8_t* record, uint32_t length, bool extended) : base(record), ext(extended)
{
    check(length);
}

ConfigView::ConfigView(uint8_t* record, uint32_t length) : base(record), ext(false)
{
    // An array size other than 544 leaves the standard form, and check then refuses the record if
    // it counts arrays and their size is not 288.
    if (record && length >= sizeof(ZR_CONFIG_DATA))
        ext = reinterpret_cast<const ZR_CONFIG_DATA*>(record)->arraySize == sizeof(ZR_ARRAY_EXT);
    check(length);
}

void ConfigView::check(uint32_t length)
{
    if (!base || length < sizeof(ZR_CONFIG_DATA)) {
        debugLog(2, "ConfigView: configuration record of %u bytes has no header", length);
        return;
    }
    const ZR_CONFIG_DATA& h = header();
    uint32_t arraySize = ext ? sizeof(ZR_ARRAY_EXT) : sizeof(ZR_ARRAY);
    // A section with count 0 may give any size, since no record of it is walked.
    if ((h.arrayCount && h.arraySize != arraySize) ||
        (h.logDrvCount && h.logDrvSize != sizeof(ZR_LD_CONFIG)) ||
        (h.sparesCount && h.sparesSize != sizeof(ZR_SPARE))) {
        debugLog(2, "ConfigView: record sizes %u/%u/%u do not fit the layout", h.arraySize, h.logDrvSize,
                 h.sparesSize);
        return;
    }
    // Summed in 64 bits so that large counts cannot wrap to a total that seems to fit. Two
    // standard arrays and one LD add 2 x 288 + 256 = 832 bytes to the header.
    uint64_t total = sizeof(ZR_CONFIG_DATA) + uint64_t{h.arrayCount} * arraySize +
                     uint64_t{h.logDrvCount} * sizeof(ZR_LD_CONFIG) +
                     uint64_t{h.sparesCount} * sizeof(ZR_SPARE);
    if (total > length) {
        debugLog(2, "ConfigView: sections of %llu bytes exceed the record of %u",
                 static_cast<unsigned long long>(total), length);
        return;
    }
    // Set before the loops because driveCount, ld and spare answer 0 or null while ok is false,
    // and the loops dereference what ld and spare return. A count over its limit clears it again.
    ok = true;
    for (uint32_t i = 0; i < h.arrayCount; ++i)
        if (driveCount(i) > kZrMaxArrayDrives) {
            debugLog(2, "ConfigView: array %u names %u drives", i, driveCount(i));
            ok = false;
            return;
        }
    for (uint32_t k = 0; k < h.logDrvCount; ++k)
        if (ld(k)->parameters.spanDepth > kZrMaxSpans) {
            debugLog(2, "ConfigView: LD %u has %u spans", k, ld(k)->parameters.spanDepth);
            ok = false;
            return;
        }
    for (uint32_t s = 0; s < h.sparesCount; ++s)
        if (spare(s)->arrayCount > kZrMaxSpareArrays) {
            debugLog(2, "ConfigView: spare %u names %u arrays", s, spare(s)->arrayCount);
            ok = false;
            return;
        }
}

uint8_t* ConfigView::arrayAt(uint32_t i) const
{
    return base + sizeof(ZR_CONFIG_DATA) + i * (ext ? sizeof(ZR_ARRAY_EXT) : sizeof(ZR_ARRAY));
}

ZR_ARRAY* ConfigView::standardArray(uint32_t i) const
{
    return ok && !ext && i < arrayCount() ? reinterpret_cast<ZR_ARRAY*>(arrayAt(i)) : nullptr;
}

ZR_ARRAY_EXT* ConfigView::extendedArray(uint32_t i) const
{
    return ok && ext && i < arrayCount() ? reinterpret_cast<ZR_ARRAY_EXT*>(arrayAt(i)) : nullptr;
}

uint16_t ConfigView::arrayRef(uint32_t i) const
{
    if (ZR_ARRAY* a = standardArray(i))
        return a->arrayRef;
    if (ZR_ARRAY_EXT* a = extendedArray(i))
        return a->arrayRef;
    return 0xFFFF;
}

uint64_t ConfigView::arraySize(uint32_t i) const
{
    if (ZR_ARRAY* a = standardArray(i))
        return a->size;
    if (ZR_ARRAY_EXT* a = extendedArray(i))
        return a->size;
    return 0;
}

uint32_t ConfigView::driveCount(uint32_t i) const
{
    if (!ok || i >= header().arrayCount)
        return 0;
    uint8_t* a = arrayAt(i);
    if (ext) {
        uint16_t n;
        std::memcpy(&n, a + offsetof(ZR_ARRAY_EXT, driveCount), sizeof n);
        return n;
    }
    return a[offsetof(ZR_ARRAY, driveCount)];
}

uint16_t ConfigView::driveField(uint32_t i, uint32_t k, size_t offset, uint16_t fallback) const
{
    // k is held to the 32 entries an array has room for, not to its drive count, so an entry past
    // the count reads as the record has it.
    if (!ok || i >= header().arrayCount || k >= kZrMaxArrayDrives)
        return fallback;
    size_t entry = ext ? sizeof(ZR_ARRAY_EXT_DRIVE) : sizeof(ZR_ARRAY_DRIVE);
    uint16_t value;
    // The offsets of the drives and of the fields in an entry are taken from the standard form for
    // both, so the two forms must agree in them; only the entry size differs.
    std::memcpy(&value, arrayAt(i) + offsetof(ZR_ARRAY, drives) + k * entry + offset, sizeof value);
    return value;
}

uint16_t ConfigView::driveDeviceId(uint32_t i, uint32_t k) const
{
    return driveField(i, k, offsetof(ZR_ARRAY_DRIVE, deviceId), 0xFFFF);
}

uint16_t ConfigView::driveSeqNum(uint32_t i, uint32_t k) const
{
    return driveField(i, k, offsetof(ZR_ARRAY_DRIVE, seqNum), 0);
}

uint16_t ConfigView::driveFwState(uint32_t i, uint32_t k) const
{
    return driveField(i, k, offsetof(ZR_ARRAY_DRIVE, fwState), 0);
}

void ConfigView::setDriveSeqNum(uint32_t i, uint32_t k, uint16_t seqNum)
{
    if (!ok || i >= header().arrayCount || k >= kZrMaxArrayDrives)
        return;
    size_t entry = ext ? sizeof(ZR_ARRAY_EXT_DRIVE) : sizeof(ZR_ARRAY_DRIVE);
    std::memcpy(arrayAt(i) + offsetof(ZR_ARRAY, drives) + k * entry + offsetof(ZR_ARRAY_DRIVE, seqNum),
                &seqNum, sizeof seqNum);
}

int ConfigView::findArray(uint16_t ref) const
{
    for (uint32_t i = 0; i < arrayCount(); ++i)
        if (arrayRef(i) == ref)
            return static_cast<int>(i);
    return -1;
}

uint16_t ConfigView::freeArrayRef(uint32_t skip) const
{
    // 0xFFFF is left out since it is the answer for none. With references 0, 1 and 3 held, skip 0
    // gives 2, and skip 1 passes over 2 and gives 4.
    for (uint32_t ref = 0; ref < 0xFFFF; ++ref) {
        if (findArray(static_cast<uint16_t>(ref)) >= 0)
            continue;
        if (skip-- == 0)
            return static_cast<uint16_t>(ref);
    }
    return 0xFFFF;
}

ZR_LD_CONFIG* ConfigView::ld(uint32_t k) const
{
    if (!ok || k >= header().logDrvCount)
        return nullptr;
    // check has matched arraySize to the form whenever there are arrays; without arrays the
    // product below is 0 whatever the size says.
    const ZR_CONFIG_DATA& h = header();
    return reinterpret_cast<ZR_LD_CONFIG*>(base + sizeof(ZR_CONFIG_DATA) +
                                           uint64_t{h.arrayCount} * h.arraySize + k * sizeof(ZR_LD_CONFIG));
}

bool ConfigView::hasTargetId(uint8_t targetId) const
{
    for (uint32_t k = 0; k < ldCount(); ++k)
        if (ld(k)->properties.ldRef.targetId == targetId)
            return true;
    return false;
}

ZR_SPARE* ConfigView::spare(uint32_t s) const
{
    if (!ok || s >= header().sparesCount)
        return nullptr;
    const ZR_CONFIG_DATA& h = header();
    return reinterpret_cast<ZR_SPARE*>(base + sizeof(ZR_CONFIG_DATA) + uint64_t{h.arrayCount} * h.arraySize +
                                       uint64_t{h.logDrvCount} * sizeof(ZR_LD_CONFIG) + s * sizeof(ZR_SPARE));
}
