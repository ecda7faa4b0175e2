// The two records the HBA controller report's sections read, fetched into
// zeroed copies, and the value forms its rows share. Only the report's own
// files include it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/PrintableText.h"
#include "commands/hba/common/ITUtils.h"
#include "json/Json.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfo.h"

namespace hba_report {

inline int readCtrlInfo(uint8_t family, uint32_t ctrlId, ZR_CTRL_INFO& info)
{
    uint8_t bytes[ITUtils::kCtrlInfoSize] = {};
    int rc = ITUtils::getHlCtrlInfo(family, ctrlId, bytes);
    std::memcpy(&info, bytes, sizeof info);
    return rc;
}

inline int readCtrlProp(uint8_t family, uint32_t ctrlId, ZR_CTLR_PROP& prop)
{
    uint8_t bytes[ITUtils::kCtrlPropSize] = {};
    int rc = ITUtils::getHlCtrlProp(family, ctrlId, bytes);
    std::memcpy(&prop, bytes, sizeof prop);
    return rc;
}

// Bit n of the record's byte at offset.
template <typename Record>
bool bitAt(const Record& record, size_t offset, unsigned n)
{
    return offset < sizeof record && (reinterpret_cast<const uint8_t*>(&record)[offset] >> n & 1) != 0;
}

template <typename Record>
uint8_t byteAt(const Record& record, size_t offset)
{
    return offset < sizeof record ? reinterpret_cast<const uint8_t*>(&record)[offset] : 0;
}

template <typename Record>
uint16_t wordAt(const Record& record, size_t offset)
{
    uint16_t value = 0;
    if (offset + sizeof value <= sizeof record)
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + offset, sizeof value);
    return value;
}

// A text of the record: up to its first NUL, never past width bytes nor the
// record's end, unprintable bytes replaced.
template <typename Record>
std::string textAt(const Record& record, size_t offset, size_t width)
{
    if (offset >= sizeof record)
        return {};
    const char* at = reinterpret_cast<const char*>(&record) + offset;
    return printableText(at, std::min(width, sizeof record - offset));
}

inline json::String text(const std::string& value) { return json::String(value); }
inline json::Signed number(long value) { return json::Signed(value); }

}  // namespace hba_report
