/*
 * Turns the raw bytes of the security pages into one JSON section. The builder takes the protocol
 * text from pages 49 and 52, the slot counts and certificate records from page 50 and the
 * measurement records from page 51. Records are copied out of the byte buffers before use, and
 * loops are limited to what a page can hold.
 */
#include "commands/hba/common/PlatformSecuritySection.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "base/TpmAlgorithmNames.h"
#include "commands/hba/common/ItRequest.h"
#include "records/mfi/ZrPlatformSecurity.h"
#include "records/mpi/MpiPages.h"

using it_request::get;

namespace {

// Page 50's records, from the same byte as those of pages 51 and 52.
constexpr unsigned kRecordsAt = sizeof(MpiExtManufacturingPage5x);
// Room is computed with one start offset for pages 50, 51 and 52, so the layouts must agree on it;
// a mismatch stops the build.
static_assert(kRecordsAt == offsetof(MpiExtManufacturingPage50, records));

// The records of a page that lie within the bytes read.
unsigned recordsHeld(unsigned count, uint32_t length, unsigned size)
{
    // Whole records only, as the division drops a partial one. length must not be below
    // kRecordsAt, or the unsigned subtraction would wrap to a huge room.
    unsigned room = (length - kRecordsAt) / size;
    return count < room ? count : room;
}

// The count of page 51 or 52.
uint8_t countOf(const uint8_t* page) { return page[offsetof(MpiExtManufacturingPage5x, count)]; }

}  // namespace

std::string securityProtocolText(const uint8_t* page49, const uint8_t* page52)
{
    const uint32_t flags = get<MpiExtManufacturingPage49>(page49).flags;
    const bool spdm = (flags & MPI_EXT_MFG49_SPDM) != 0;
    // SPDM wins when both flags are set; with neither flag the text is empty.
    std::string protocol = spdm ? "SPDM" : flags & MPI_EXT_MFG49_CERBERUS ? "CERBERUS" : "";
    if (page52 && spdm) {
        unsigned count = recordsHeld(countOf(page52), kZrPsecPage52Size, sizeof(MpiExtMfg52Version));
        for (unsigned i = 0; i < count; ++i) {
            const auto entry = get<MpiExtMfg52Version>(page52 + kRecordsAt + sizeof(MpiExtMfg52Version) * i);
            char version[24];
            // The first version follows "-", later ones ",". A majorMinor of 0x12 with update 0x00
            // prints as 1.02.00, so entries 0x10 and 0x12 give "SPDM-1.00.00,1.02.00". Only the
            // bits above the low four of update are shown.
            std::snprintf(version, sizeof version, "%s%X.%02X.%02X", i == 0 ? "-" : ",",
                          entry.majorMinor >> 4, entry.majorMinor & 0x0F, entry.update >> 4);
            protocol += version;
        }
    }
    return protocol;
}

void buildPlatformSecuritySection(const uint8_t* page49, const uint8_t* page50, const uint8_t* page51,
                                  const uint8_t* page52, json::Object& section)
{
    section["Security Protocol"] = json::String(securityProtocolText(page49, page52));
    const auto certs = get<MpiExtManufacturingPage50>(page50);
    section["Slot Group count"] = json::Signed(certs.slotGroupCount);
    section["Slot count"] = json::Signed(certs.slotsPerGroup);
    // The count as the page states it; the array below may be shorter, since it is cut to the
    // page.
    section["Number of Measurement Algorithm Records"] = json::Signed(countOf(page51));

    json::Array measurements;
    const unsigned measCount = recordsHeld(countOf(page51), kZrPsecPage51Size, sizeof(MpiExtMfg51Record));
    for (unsigned i = 0; i < measCount; ++i) {
        const auto record = get<MpiExtMfg51Record>(page51 + kRecordsAt + sizeof(MpiExtMfg51Record) * i);
        json::Object row;
        // The ID is the position in the page, counted from 0, not a field of the record.
        row["ID"] = json::Signed(i);
        row["Specification"] = json::String(record.specification == 1 ? "DMTF" : "-");
        std::string names;
        // Only the low eight bits of the mask are named.
        getTpmMeasAlgoStr(record.hashMask & 0xFF, names);
        row["Algorithm"] = json::String(names);
        measurements.Insert(row);
    }
    section["Measurement Algorithms"] = measurements;

    section["Number of Certificate algorithm records"] = json::Signed(certs.certAlgorithmCount);
    json::Array certificates;
    const unsigned certCount =
        recordsHeld(certs.certAlgorithmCount, kZrPsecPage50Size, sizeof(MpiExtMfg50CertRecord));
    for (unsigned i = 0; i < certCount; ++i) {
        const MpiExtMfg50CertRecord& record = certs.records[i];
        json::Object row;
        row["SlotGroup No"] = json::Signed(i);
        std::string names;
        getTpmAsymAlgoStr(record.baseAsymAlgo, names);
        row["Base Algorithm"] = json::String(names);
        // The string is used twice per row, so it is emptied to keep the asymmetric names out of
        // the hash text.
        names.clear();
        getTpmHashAlgoStr(record.baseHashAlgo, names);
        row["Hash Algorithm"] = json::String(names);
        certificates.Insert(row);
    }
    section["Certificate Algorithms"] = certificates;
}
