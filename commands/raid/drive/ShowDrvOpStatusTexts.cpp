// The texts and page walks of the drive status forms: the estimated time
// left, the SATA PHY event names, the PHY counter legend, and the two PHY
// counter pages, each walked inside its buffer whatever its lengths say.
#include <climits>
#include <cstdio>

#include "commands/raid/drive/ShowDrvOpStatus.h"
#include "records/RecordBytes.h"
#include "records/scsi/ScsiData.h"

namespace {

struct EventName {
    uint32_t id;
    const char* name;
};

// The entry with a null name ends the search in getSataPhyEventName, so it must stay last.
constexpr EventName kSataPhyEvents[] = {
    {0x002, "Response for data FIS"},
    {0x003, "Response for device-to-host data FIS"},
    {0x004, "Response for host-to-device data FIS"},
    {0x005, "Response for non-data FIS"},
    {0x006, "Response for device-to-host non-data FIS"},
    {0x007, "Response for host-to-device non-data FIS"},
    {0x008, "Device-to-host non-data FIS retries"},
    {0x009, "Transition from drive PHYRDY to drive PHYRDYn"},
    {0x00A, "Signature device-to-host register FISes due to COMRESET"},
    {0x00B, "CRC errors within host-to-device FIS"},
    {0x00D, "Non CRC errors within host-to-device FIS"},
    {0x00F, "Response for host-to-device data FIS, CRC"},
    {0x010, "Response for host-to-device data FIS, non-CRC"},
    {0x012, "Response for host-to-device non-data FIS, CRC"},
    {0x013, "Response for host-to-device non-data FIS, non-CRC"},
    {0xC00, "PM: host-to-device non-data FIS, R_ERR(p) due to collision"},
    {0xC01, "PM: signature register - device-to-host FISes"},
    {0xC02, "PM: corrupts CRC propagation of device-to-host FISes"},
    {0, nullptr},
};

// The SATA log's first entry, and the SAS page's first parameter.
constexpr size_t kSataFirstEntry = 4;
// Equals the size of the log page header, which walkSasPortLog checks at compile time.
constexpr size_t kSasFirstParameter = 4;
constexpr uint8_t kSasPortLogPage = 0x18;

// Keeps the fraction that percentOf drops; the time estimates would jump in whole-percent steps
// without it.
float percentAsFloat(uint16_t progress) { return static_cast<float>(progress) * 100.0f / 65535.0f; }

// Picks the largest fitting unit and drops what is left below a minute. 59 gives "59 Seconds",
// 3599 gives "59 Minutes", and 90061 is 1501 minutes, so "1 Days 1 Hours 1 Minutes".
std::string timeText(unsigned long long seconds)
{
    char text[128];
    unsigned long long minutes = seconds / 60;
    if (seconds <= 59)
        std::snprintf(text, sizeof text, "%llu Seconds", seconds);
    else if (minutes <= 59)
        std::snprintf(text, sizeof text, "%llu Minutes", minutes);
    else if (minutes <= 1439)
        std::snprintf(text, sizeof text, "%llu Hours %llu Minutes", minutes / 60, minutes % 60);
    else
        std::snprintf(text, sizeof text, "%llu Days %llu Hours %llu Minutes", minutes / 1440,
                      (minutes % 1440) / 60, (minutes % 1440) % 60);
    return text;
}

// Reads from the highest byte down. A width may be up to 14 bytes, more than the result holds, so
// bytes from the ninth on count as 0 and the low eight are kept.
uint64_t littleEndian(const uint8_t* at, size_t width)
{
    uint64_t value = 0;
    for (size_t i = width; i-- > 0;)
        value = value << 8 | (i < sizeof value ? at[i] : 0);
    return value;
}

std::string printed(const char* format, long value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// Rounds down: 32767 gives 3276700 / 65535 = 49.
long ShowDrvOpStatus::percentOf(uint16_t progress) { return static_cast<long>(progress) * 100 / 65535; }

void ShowDrvOpStatus::getEstimatedTimeLeft(uint16_t progress, uint16_t elapsed, bool pointInTime,
                                           char* buffer)
{
    // At progress 13107 the percentage is 20. With 60 seconds elapsed, point-in-time gives 60 x 80
    // = 4800, "1 Hours 20 Minutes"; the other formula gives 60 / 20 x 80 = 240, "4 Minutes". Zero
    // progress would divide by zero there, so the time left stays 0.
    float pct = percentAsFloat(progress);
    float left = 0;
    if (pointInTime)
        left = static_cast<float>(elapsed) * (100.0f - pct);
    else if (pct != 0)
        left = static_cast<float>(elapsed) / pct * (100.0f - pct);
    // A drive barely started can promise more seconds than the count holds.
    int32_t seconds = left >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int32_t>(left);
    std::snprintf(buffer, 128, "%s", timeText(static_cast<unsigned long long>(seconds)).c_str());
}

std::string ShowDrvOpStatus::pointInTimeLeft(uint16_t progress, uint16_t elapsed)
{
    // Needs no upper limit: the largest result is 65535 x 100 = 6553500 seconds.
    float left = static_cast<float>(elapsed) * (100.0f - percentAsFloat(progress));
    return timeText(static_cast<unsigned long long>(left));
}

const char* ShowDrvOpStatus::getSataPhyEventName(uint32_t id)
{
    // Compares the low 12 bits, so a whole counter word such as 0x200B finds the entry for 0x00B.
    for (const EventName* e = kSataPhyEvents; e->name; ++e)
        if (e->id == (id & 0xFFF))
            return e->name;
    return nullptr;
}

std::string ShowDrvOpStatus::getPhyErrLegend()
{
    return "PhyNO-Phy Number |InvalDwdCnt-Invalid Dword count\n"
           "RungDispartyErrCnt-Running Disparity error count \n"
           "LosOfDwrdSynCnt-Loss of Dword synchronization count | PhyResetPrbCnt-Phy reset problem count\n";
}

void ShowDrvOpStatus::walkSataPhyEvents(const uint8_t* page, size_t size, json::Object& out)
{
    json::Array details;
    // Entries have no count or index; each one's own width leads to the next. A zero word, a
    // cut-off entry or the end of the page stops the walk.
    for (size_t at = kSataFirstEntry; at + 2 <= size;) {
        auto word = static_cast<uint16_t>(page[at] | page[at + 1] << 8);
        if (word == 0)
            break;
        // Bits 12 to 14 give the value's length in 16-bit words. For 0x2003 that is 2, so 4 bytes
        // of value follow and the counter is 3.
        size_t width = ((word >> 12) & 7) * 2;
        if (at + 2 + width > size)
            break;
        // Bit 15 marks a vendor counter, whose number may equal a standard one, so its name is not
        // looked up for use as a member.
        bool vendor = (word & 0x8000) != 0;
        uint32_t counter = word & 0xFFF;
        auto value = static_cast<long>(littleEndian(page + at + 2, width));
        const char* name = getSataPhyEventName(counter);
        if (!vendor && name) {
            out[name] = json::String(printed("%ld", value));
        } else if (counter != 1) {
            json::Object row;
            char id[16];
            std::snprintf(id, sizeof id, "0x%x", counter);
            row["ID"] = json::String(id);
            row["Vendor"] = json::Signed(vendor ? 1 : 0);
            row["Data Length"] = json::Signed(static_cast<long>(width));
            row["Value"] = json::String(printed("%4ld", value));
            details.Insert(row);
        }
        // Moves on by at least the 2 bytes of the word, so a zero width cannot hold the walk in
        // place.
        at += 2 + width;
    }
    if (!details.Empty())
        out["Details"] = details;
}

// Walks two levels: port parameters within the page, and PHY descriptors within each parameter.
// Reads are held to the buffer size, and parameters also to the length the header declares.
bool ShowDrvOpStatus::walkSasPortLog(const uint8_t* page, size_t size, json::Object row, json::Array& out)
{
    static_assert(kSasFirstParameter == sizeof(ScsiLogPageHeader));
    if (size < kSasFirstParameter)
        return false;
    const auto header = recordAt<ScsiLogPageHeader>(page);
    if (header.pageCode != kSasPortLogPage)
        return false;
    size_t remaining = header.pageLength.get();
    for (size_t at = kSasFirstParameter; remaining != 0 && at + sizeof(ScsiSasPortLogParameter) <= size;) {
        const auto port = recordAt<ScsiSasPortLogParameter>(page + at);
        // The stored length leaves out the parameter's own header, so that is added to reach the
        // next parameter.
        size_t length = port.header.parameterLength + sizeof port.header;
        size_t end = at + length;
        // Also keeps the subtraction from remaining below from wrapping round.
        if (end > size || length > remaining)
            break;
        row["PortNum"] = json::Signed(static_cast<long>(port.header.parameterCode.get()));
        size_t d = at + sizeof port;
        for (uint8_t p = 0; p < port.numberOfPhys; ++p) {
            // The PHY count comes from the page and may be larger than the data, so each
            // descriptor must fit before it is read.
            if (d + sizeof(ScsiSasPhyLogDescriptor) > end)
                break;
            const auto phy = recordAt<ScsiSasPhyLogDescriptor>(page + d);
            // The length byte counts from the field attached onwards, so the bytes before it are
            // added. The result is checked again, as it may exceed the structure's size.
            size_t descriptor = phy.descriptorLength + offsetof(ScsiSasPhyLogDescriptor, attached);
            if (d + descriptor > end)
                break;
            row["PhyNo"] = json::Signed(phy.phyIdentifier);
            row["InvalDwdCnt"] = json::Signed(static_cast<long>(phy.invalidDwordCount.get()));
            row["RungDispartyErrCnt"] = json::Signed(static_cast<long>(phy.runningDisparityErrorCount.get()));
            row["LosOfDwrdSynCnt"] = json::Signed(static_cast<long>(phy.lossOfDwordSynchronization.get()));
            row["PhyResetPrbCnt"] = json::Signed(static_cast<long>(phy.phyResetProblem.get()));
            out.Insert(row);
            d += descriptor;
        }
        remaining -= length;
        at = end;
    }
    return true;
}
