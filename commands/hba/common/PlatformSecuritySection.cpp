#include "commands/hba/common/PlatformSecuritySection.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/TpmAlgorithmNames.h"
#include "records/mfi/ZrPlatformSecurity.h"

namespace {

constexpr unsigned kRecordsAt = 16;
constexpr unsigned kCertRecordSize = 20;
constexpr unsigned kMeasRecordSize = 16;

// The records of a page that lie within the bytes read.
unsigned recordsHeld(unsigned count, uint32_t length, unsigned size)
{
    unsigned room = (length - kRecordsAt) / size;
    return count < room ? count : room;
}

uint32_t word32(const uint8_t* at)
{
    uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

std::string securityProtocolText(const uint8_t* page49, const uint8_t* page52)
{
    uint16_t flags = 0;
    std::memcpy(&flags, page49 + kZrPsecPage49Protocols, sizeof flags);
    const bool spdm = (flags & ZR_PSEC_PROTOCOL_SPDM) != 0;
    std::string protocol = spdm ? "SPDM" : flags & ZR_PSEC_PROTOCOL_CERBERUS ? "CERBERUS" : "";
    if (page52 && spdm) {
        unsigned count = recordsHeld(page52[kZrPsecPage52Count], kZrPsecPage52Size, kZrPsecVersionSize);
        for (unsigned i = 0; i < count; ++i) {
            const uint8_t* entry = page52 + kZrPsecPage52Versions + kZrPsecVersionSize * i;
            char version[24];
            std::snprintf(version, sizeof version, "%s%X.%02X.%02X", i == 0 ? "-" : ",", entry[1] >> 4,
                          entry[1] & 0x0F, entry[0] >> 4);
            protocol += version;
        }
    }
    return protocol;
}

void buildPlatformSecuritySection(const uint8_t* page49, const uint8_t* page50, const uint8_t* page51,
                                  const uint8_t* page52, json::Object& section)
{
    section["Security Protocol"] = json::String(securityProtocolText(page49, page52));
    section["Slot Group count"] = json::Signed(page50[8]);
    section["Slot count"] = json::Signed(page50[9]);
    section["Number of Measurement Algorithm Records"] = json::Signed(page51[8]);

    json::Array measurements;
    const unsigned measCount = recordsHeld(page51[8], kZrPsecPage51Size, kMeasRecordSize);
    for (unsigned i = 0; i < measCount; ++i) {
        const uint8_t* record = page51 + kRecordsAt + kMeasRecordSize * i;
        json::Object row;
        row["ID"] = json::Signed(i);
        row["Specification"] = json::String(record[0] == 1 ? "DMTF" : "-");
        std::string names;
        getTpmMeasAlgoStr(word32(record + 4) & 0xFF, names);
        row["Algorithm"] = json::String(names);
        measurements.Insert(row);
    }
    section["Measurement Algorithms"] = measurements;

    section["Number of Certificate algorithm records"] = json::Signed(page50[12]);
    json::Array certificates;
    const unsigned certCount = recordsHeld(page50[12], kZrPsecPage50Size, kCertRecordSize);
    for (unsigned i = 0; i < certCount; ++i) {
        const uint8_t* record = page50 + kRecordsAt + kCertRecordSize * i;
        json::Object row;
        row["SlotGroup No"] = json::Signed(i);
        std::string names;
        getTpmAsymAlgoStr(word32(record), names);
        row["Base Algorithm"] = json::String(names);
        names.clear();
        getTpmHashAlgoStr(word32(record + 4), names);
        row["Hash Algorithm"] = json::String(names);
        certificates.Insert(row);
    }
    section["Certificate Algorithms"] = certificates;
}
