// The SES pages of an enclosure read through the controller, reduced to the
// basic or extended status summary and printed as element sections.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "commands/raid/enclosure/ShowEncInfoCp.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlEnclSummary.h"
#include "records/hostlink/HlRecords.h"
#include "records/scsi/ScsiCdb.h"
#include "records/scsi/SesPages.h"
#include "transport/Controller.h"
#include "transport/DcdbMfiDpParams.h"
#include "transport/HostlinkMfiDp.h"

namespace {

constexpr uint8_t kMaxScsiTarget = 255;
constexpr uint8_t kSenseLength = 32;
// The entries follow directly behind the fixed head, so each head size is both the smallest buffer
// accepted and the offset of the first entry.
constexpr uint32_t kBasicHead = sizeof(EnclStatus);
constexpr uint32_t kExtendedHead = sizeof(EnclStatusEx);
constexpr uint32_t kEntrySize = sizeof(EnclStatusEntry);

// The format must take exactly three int arguments. A text of 200 characters or more is cut, not
// written past the buffer.
std::string formatted(const char* format, int a, int b, int c)
{
    char text[200];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// Both texts take page code, device id and return code, in the order in which formatted passes
// them on.
constexpr const char* kPageFailed =
    "Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n";
constexpr const char* kBasicPageFailed =
    "GetEnclStatusFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n";

// The type descriptor headers that lie inside the bytes read; none when the
// enclosure descriptor is shorter than its fixed part.
size_t headerCount(const SesConfigCopy* config, const SesTypeHeader** first)
{
    // The descriptor length and the header count come from the device, so both are checked against
    // the page before the pointer is handed out. When the result is 0, first is left alone;
    // callers set it to null and their loops then run zero times.
    const uint8_t* page = config->page;
    unsigned length = page[kSesConfigDescriptorLength];
    if (length < kSesMinDescriptorLength)
        return 0;
    size_t start = kSesConfigDescriptorStart + length;
    if (start >= sizeof config->page)
        return 0;
    // Only whole headers count. If the page has room for 10 and the device claims 12, the result
    // is 10.
    size_t room = (sizeof config->page - start) / sizeof(SesTypeHeader);
    size_t count = page[kSesConfigHeaderCount];
    *first = reinterpret_cast<const SesTypeHeader*>(page + start);
    return count < room ? count : room;
}

// The element's place in the status page, or 0 when the element is not in
// the configuration or lies beyond the page read.
uint32_t elementPlace(const SesConfigCopy* config, uint8_t type, uint8_t index)
{
    // 0 can stand for "not found" because the lowest real offset is 12, behind the page header and
    // the first overall element. All four bytes of the element must lie inside the page: offset 12
    // needs at least 16 bytes.
    uint32_t offset = ShowEncInfoCp::SESEnclGetElemOffset(config, type, index);
    if (offset == 0 || offset + 4 > kSesPageReadLength)
        return 0;
    return offset;
}

// place counts entries, not bytes, and offset is one already checked by elementPlace; there is no
// bounds check here.
void storeEntry(uint8_t* entries, uint32_t place, const uint8_t* page, uint32_t offset)
{
    EnclStatusEntry e{};
    std::memcpy(e.bytes, page + offset, sizeof e.bytes);
    // The status code is kept apart with the other bits of the first byte masked off. The raw
    // bytes stay as read, because the print step still takes speeds, temperatures and state bits
    // from them.
    e.code = page[offset] & kSesStatusCodeMask;
    std::memcpy(entries + place * kEntrySize, &e, sizeof e);
}

// The counterpart of storeEntry. Copying instead of casting means the byte buffer needs no
// particular alignment.
EnclStatusEntry entryAt(const uint8_t* entries, uint32_t place)
{
    EnclStatusEntry e{};
    std::memcpy(&e, entries + place * kEntrySize, sizeof e);
    return e;
}

// Bits count from 0 at the low end, and the shift binds tighter than the mask: 0x40 with n = 6
// gives true.
bool bit(uint8_t byte, int n) { return (byte >> n & 1) != 0; }

// byte is an index into the raw element, where 0 is the status byte, and bit counts from the low
// end.
struct StateBit {
    uint8_t byte;
    uint8_t bit;
    const char* text;
};

// Assigned in order, so the last set bit names the state.
constexpr StateBit kPowerSupplyStates[] = {
    {3, 0, "DC Failed"},       {3, 1, "AC Failed"},
    {3, 4, "Device is Off"},   {3, 3, "Over Temperature Failed"},
    {2, 1, "DC Over Current"}, {2, 2, "DC Under Voltage"},
    {2, 3, "DC Over Voltage"},
};
constexpr StateBit kAlarmStates[] = {
    {3, 6, "Alarm Muted"},
    {3, 1, "Critical Sound if Alarm Not Muted"},
    {3, 2, "Non Critical Sound if Alarm Not Muted"},
};
constexpr StateBit kVoltageStates[] = {
    {1, 1, "Crit Over"},
    {1, 0, "Crit Under"},
    {1, 3, "Warn Over"},
    {1, 2, "Warn Under"},
};

template <size_t N>
void setState(const EnclStatusEntry& e, const StateBit (&bits)[N], json::Object& element)
{
    // State is not written if no bit is set, so a default has to be in place before the call. With
    // byte 3 = 0x11 a power supply first gets "DC Failed" and then "Device is Off", which stays.
    for (const StateBit& b : bits)
        if (bit(e.bytes[b.byte], b.bit))
            element["State"] = json::String(b.text);
}

void fanSpeed(const EnclStatusEntry& e, json::Object& element)
{
    // Only the low three bits hold the speed. Codes other than 1, 4 and 7 add no member, so a code
    // of 3 prints no fan speed.
    switch (recordAt<SesCoolingElement>(e.bytes).speedCode & 7) {
    case 1:
        element["Fan Speed"] = json::String("Low Speed");
        break;
    case 4:
        element["Fan Speed"] = json::String("Medium Speed");
        break;
    case 7:
        element["Fan Speed"] = json::String("High Speed");
        break;
    default:
        break;
    }
}

void temperature(const EnclStatusEntry& e, json::Object& element)
{
    // SES stores temperatures with an offset of 20 so that the byte can express values below zero:
    // 45 means 25 degrees and 0 means -20.
    element["Temperature"] =
        json::Measurement(static_cast<long>(recordAt<SesTemperatureElement>(e.bytes).temperature) - 20);
}

// How one kind of element prints: its section, its element key and its
// members around "Status".
enum class Members { StatusOnly, PowerSupply, PowerSupplyEx, Fan, Temperature, Alarm, Sim, Voltage };

// name becomes the key of the whole array in the document, key the member that carries the
// element's index.
struct Section {
    const char* name;
    const char* key;
    Members members;
};

void printElement(const Section& s, const EnclStatusEntry& e, long index, json::Object& element)
{
    element[s.key] = json::Signed(index);
    switch (s.members) {
    case Members::StatusOnly:
        ShowEncInfoCp::PrintEnclEleStatus(e.code, element);
        break;
    case Members::PowerSupply:
        // The default has to come before setState, which overwrites it when a bit is set. The
        // extended summary uses PowerSupplyEx instead and shows no state for a supply without a
        // set bit.
        element["State"] = json::String("OK");
        setState(e, kPowerSupplyStates, element);
        ShowEncInfoCp::PrintEnclEleStatus(e.code, element);
        break;
    case Members::PowerSupplyEx:
        setState(e, kPowerSupplyStates, element);
        ShowEncInfoCp::PrintEnclEleStatus(e.code, element);
        break;
    case Members::Fan:
        fanSpeed(e, element);
        ShowEncInfoCp::PrintEnclEleStatus(e.code, element);
        break;
    case Members::Temperature:
        temperature(e, element);
        ShowEncInfoCp::PrintEnclEleStatus(e.code, element);
        break;
    case Members::Alarm:
        ShowEncInfoCp::PrintEnclEleStatus(e.code, element);
        setState(e, kAlarmStates, element);
        break;
    case Members::Sim:
        ShowEncInfoCp::PrintEnclEleStatus(e.code, element);
        // The member appears only when the bit is set; there is no "No" for the other controllers.
        if (bit(recordAt<SesControllerElement>(e.bytes).report, 0))
            element["Report Set"] = json::String("Yes");
        break;
    case Members::Voltage: {
        setState(e, kVoltageStates, element);
        ShowEncInfoCp::PrintEnclEleStatus(e.code, element);
        // The reading is signed and counts steps of 10 mV, so it is cast before it is widened:
        // 1205 gives 12050 and 0xFFFF gives -10. The product is formed as int, since 10 times a
        // 16-bit value may not fit 16 bits.
        auto raw = static_cast<int16_t>(recordAt<SesVoltageElement>(e.bytes).voltage.get());
        element["Voltage(in mV)"] = json::String(std::to_string(10 * int{raw}));
        break;
    }
    }
}

// Prints count elements from entry place first, as far as the summary holds.
void printSection(const Section& s, const uint8_t* entries, uint32_t first, uint32_t count, uint32_t capacity,
                  json::Object& document)
{
    // A kind without elements gets no section at all, not an empty one.
    if (count == 0)
        return;
    json::Array elements;
    // The printed index restarts at 0 in every section, while first + i finds the entry. With
    // first = 6, the element shown as 2 is entry 8. The capacity test keeps the reading inside the
    // buffer even if the counts claim more.
    for (uint32_t i = 0; i < count && first + i < capacity; ++i) {
        json::Object element;
        printElement(s, entryAt(entries, first + i), static_cast<long>(i), element);
        elements.Insert(element);
    }
    document[s.name] = elements;
}

// The sizes are unsigned, so without the comparison a buffer smaller than its head would wrap to a
// huge capacity. A partial entry at the end is not counted.
uint32_t capacityOf(uint32_t size, uint32_t head) { return size > head ? (size - head) / kEntrySize : 0; }

}  // namespace

// Reads one diagnostic page from the enclosure by a SCSI pass-through command. The data goes into
// a buffer of its own and is copied only on success, so destination keeps its content on failure.
// It must hold length bytes. The controller number is not used; the controller object selects the
// target.
int ShowEncInfoCp::GetEnclosurePages(uint8_t, uint16_t enclId, uint8_t pageCode, uint16_t length,
                                     uint8_t* destination, CpController* controller)
{
    debugLog(3, "Entering ShowEncInfoCp::GetEnclosurePages");
    // The buffer is zeroed, so after a short transfer the rest of the page reads as zero. A length
    // of 0 still allocates one byte.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[length ? length : 1]());
    if (!buffer) {
        handleOuput(-1, "Memory allocation Failed.");
        return -1;
    }
    // 0x1C is the SCSI command RECEIVE DIAGNOSTIC RESULTS. The flag marks the page code as valid
    // and is left clear for page 0.
    ScsiDiagnosticCdb receive{};
    receive.operationCode = 0x1C;
    receive.flags = pageCode ? 1 : 0;
    receive.pageCode = pageCode;
    receive.length.set(length);
    uint8_t cdb[sizeof receive];
    putRecord(cdb, receive);
    if (!getMfiDataProvider(255)) {
        handleOuput(-1, "Memory allocation failed");
        return -1;
    }
    // A larger device id would reach another device through the 8-bit field.
    if (enclId > kMaxScsiTarget) {
        debugLog(4, "ShowEncInfoCp::GetEnclosurePages device id %d does not fit the request", enclId);
        return -1;
    }
    // Without a controller object there is nothing to send to; the caller gets -1 and prints its
    // own message.
    Controller* target = controller ? controller->getController() : nullptr;
    if (!target)
        return -1;
    uint8_t sense[kSenseLength] = {};
    // The request is given the addresses of cdb, buffer and sense, so all three have to live until
    // execute has returned.
    DcdbMfiDpParams params(MFI_CMD_PD_SCSI_IO, static_cast<uint8_t>(enclId), 0, sizeof cdb, cdb, length,
                           buffer.get(), HL_DIR_READ, kSenseLength, sense, 0, 0);
    int rc = target->execute(&params);
    if (rc == 0)
        std::memcpy(destination, buffer.get(), length);
    return rc;
}

// The copy is cleared first, so after a failed read its page code does not match and
// SESEnclGetElemOffset finds no elements in it.
int ShowEncInfoCp::FireEnclConfig(uint8_t ctrl, uint16_t enclId, SesConfigCopy* config,
                                  CpController* controller)
{
    debugLog(3, "Entering ShowEncInfoCp::FireEnclConfig");
    std::memset(config, 0, sizeof *config);
    int rc = GetEnclosurePages(ctrl, enclId, kSesConfigurationPage, kSesConfigReadLength, config->page,
                               controller);
    if (rc != 0) {
        handleOuput(-1, formatted(kPageFailed, kSesConfigurationPage, enclId, rc));
        return rc;
    }
    // Shows by how much the enclosure descriptor exceeds its fixed part. Both values are widened
    // with sign, since a descriptor that is too short gives a negative offset; headerCount checks
    // the length byte itself.
    config->headerOffset =
        int32_t{config->page[kSesConfigDescriptorLength]} - int32_t{kSesMinDescriptorLength};
    return 0;
}

// Lets the basic and the extended summary share the read while each passes the wording of its own
// error message.
int ShowEncInfoCp::readConfiguration(uint8_t ctrl, uint16_t enclId, const char* failedText,
                                     SesConfigCopy* config, CpController* controller)
{
    int rc = FireEnclConfig(ctrl, enclId, config, controller);
    if (rc != 0)
        handleOuput(-1, formatted(failedText, kSesConfigurationPage, enclId, rc));
    return rc;
}

// The caller owns the page through the unique_ptr, and it may be set even when the read fails, so
// the return code decides whether to use it. A null noMemoryText means that a failed allocation is
// not printed.
int ShowEncInfoCp::readStatusPage(uint8_t ctrl, uint16_t enclId, const char* failedText,
                                  const char* noMemoryText, std::unique_ptr<uint8_t[]>* page,
                                  CpController* controller)
{
    page->reset(new (std::nothrow) uint8_t[kSesPageReadLength]());
    if (!*page) {
        if (noMemoryText)
            handleOuput(-1, noMemoryText);
        return -1;
    }
    int rc = GetEnclosurePages(ctrl, enclId, kSesStatusPage, kSesPageReadLength, page->get(), controller);
    if (rc != 0)
        handleOuput(-1, formatted(failedText, kSesStatusPage, enclId, rc));
    return rc;
}

// Turns an element type and an index within that type into a byte offset in the status page. That
// page carries no types itself, only elements in the order of the configuration's headers, so the
// position has to be counted from there. The index is not compared with the header's count;
// callers keep it in range.
uint16_t ShowEncInfoCp::SESEnclGetElemOffset(const SesConfigCopy* config, uint8_t elementType, uint8_t index)
{
    debugLog(3, "Entering ShowEncInfoCp::SESEnclGetElemOffset");
    // A page that was not filled, or that holds something else, gives 0 instead of an offset made
    // up from foreign bytes.
    if (config->page[0] != kSesConfigurationPage)
        return 0;
    const SesTypeHeader* headers = nullptr;
    size_t count = headerCount(config, &headers);
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        if (headers[i].elementType == elementType) {
            // Elements are four bytes long. The 3 stands for two words of page header and the
            // overall element of this type, and i counts the overall elements of the types before
            // it. For the second type, index 1, after a type with two elements: 4 * (1 + 2 + 1 +
            // 3) = 28.
            uint32_t offset = 4 * (uint32_t{index} + sum + static_cast<uint32_t>(i) + 3);
            // Beyond 16 bits it could only name some other element.
            return offset > 0xFFFF ? 0 : static_cast<uint16_t>(offset);
        }
        // Headers with zero possible elements still count through i, because they too have an
        // overall element in the page.
        sum += headers[i].possibleElements;
    }
    return 0;
}

// Works in two stages. The counts from the configuration page give the size needed, and the head
// is written in any case; the status page is read only if the entries fit. A result of 0 therefore
// does not mean that entries are there: the caller has to compare neededSize with its size.
int ShowEncInfoCp::GetEnclStatusFunc(uint8_t ctrl, uint16_t enclId, uint32_t size, uint8_t* buffer,
                                     CpController* controller)
{
    debugLog(3, "Entering ShowEncInfoCp::process");
    if (size < kBasicHead)
        return -1;
    SesConfigCopy config;
    int rc = readConfiguration(ctrl, enclId, kBasicPageFailed, &config, controller);
    if (rc != 0)
        return rc;
    EnclStatus head{};
    const SesTypeHeader* headers = nullptr;
    size_t count = headerCount(&config, &headers);
    bool deviceSlots = false;
    bool arraySlots = false;
    for (size_t i = 0; i < count; ++i) {
        uint8_t n = headers[i].possibleElements;
        switch (headers[i].elementType) {
        // Both slot types share one count, so with both present the header that comes later sets
        // it.
        case kSesDeviceSlot:
        case kSesArrayDeviceSlot:
            (headers[i].elementType == kSesDeviceSlot ? deviceSlots : arraySlots) = true;
            if (deviceSlots && arraySlots)
                debugLog(4,
                         "GetEnclStatusFunc: Both Array Device and Device Elements were found!! One will "
                         "override the other depending upon occurrence in config struct");
            head.slotCount = n;
            break;
        case kSesPowerSupply:
            head.powerSupplyCount = n;
            break;
        case kSesCooling:
            head.coolingCount = n;
            break;
        case kSesTemperatureSensor:
            head.temperatureSensorCount = n;
            break;
        case kSesAudibleAlarm:
            head.alarmCount = n;
            break;
        case kSesEsController:
            head.escElectronicsCount = n;
            break;
        default:
            break;
        }
    }
    uint32_t elements = head.slotCount + head.powerSupplyCount + head.coolingCount +
                        head.temperatureSensorCount + head.alarmCount + head.escElectronicsCount;
    // neededSize is set and the head copied before the size is compared, so a caller with too
    // small a buffer learns how much to allocate. Two power supplies and three fans need the head
    // plus five entries.
    head.neededSize = kBasicHead + kEntrySize * elements;
    std::memcpy(buffer, &head, sizeof head);
    if (head.neededSize > size)
        return 0;
    // The page is freed on every way out, once its elements have been copied into the summary.
    std::unique_ptr<uint8_t[]> page;
    rc = readStatusPage(ctrl, enclId, kBasicPageFailed, nullptr, &page, controller);
    if (rc != 0)
        return rc;
    return FillEnclStatus(&config, buffer, page.get());
}

// Lays the entries out as slots, power supplies, fans, temperature sensors, alarms and
// controllers. PrintEnclStatus walks them in the same order, so a change in one must be made in
// the other. The buffer must hold neededSize bytes, which GetEnclStatusFunc checks before the
// call.
int ShowEncInfoCp::FillEnclStatus(const SesConfigCopy* config, uint8_t* summary, const uint8_t* page)
{
    debugLog(3, "Entering ShowEncInfoCp::FillEnclStatus");
    EnclStatus head;
    std::memcpy(&head, summary, sizeof head);
    uint8_t* entries = summary + kBasicHead;
    struct Kind {
        uint8_t type;
        uint32_t count;
    };
    const Kind kinds[] = {{kSesPowerSupply, head.powerSupplyCount},
                          {kSesCooling, head.coolingCount},
                          {kSesTemperatureSensor, head.temperatureSensorCount},
                          {kSesAudibleAlarm, head.alarmCount},
                          {kSesEsController, head.escElectronicsCount}};
    // Slots stand first among the entries but are filled last, so the other kinds start behind
    // them.
    uint32_t first = head.slotCount;
    for (const Kind& k : kinds) {
        for (uint32_t i = 0; i < k.count; ++i) {
            uint32_t offset = elementPlace(config, k.type, static_cast<uint8_t>(i));
            // The offset grows with the index, so once an element is missing or beyond the page
            // the later ones are as well. Entries not reached keep what the caller's buffer held.
            if (offset == 0)
                break;
            storeEntry(entries, first + i, page, offset);
        }
        // Advances by the full count even if the inner loop stopped early, so the following kinds
        // keep their places.
        first += k.count;
    }
    // Both slot types go into the same places, so where both exist the plain device slots
    // overwrite the array ones. A type that is not in the configuration fails at index 0 and
    // changes nothing.
    for (uint8_t type : {kSesArrayDeviceSlot, kSesDeviceSlot})
        for (uint32_t i = 0; i < head.slotCount; ++i) {
            uint32_t offset = elementPlace(config, type, static_cast<uint8_t>(i));
            if (offset == 0)
                break;
            storeEntry(entries, i, page, offset);
        }
    return 0;
}

// The same two stages as GetEnclStatusFunc, but with one count for each element type number
// instead of a few named kinds. Here too the head is delivered when the buffer is too small, with
// a result of 0.
int ShowEncInfoCp::GetEnclStatusExFunc(uint8_t ctrl, uint16_t enclId, uint32_t size, uint8_t* buffer,
                                       CpController* controller)
{
    debugLog(3, "Entering ShowEncInfoCp::GetEnclStatusExFunc");
    if (size < kExtendedHead)
        return -1;
    SesConfigCopy config;
    int rc = readConfiguration(ctrl, enclId, kPageFailed, &config, controller);
    if (rc != 0)
        return rc;
    EnclStatusEx head{};
    const SesTypeHeader* headers = nullptr;
    size_t count = headerCount(&config, &headers);
    for (size_t i = 0; i < count; ++i) {
        uint8_t type = headers[i].elementType;
        // The type comes from the device and is used as an index. Type 0 or one above
        // SES_ELEM_TYPES would write outside the array, so such headers are ignored; type 1 goes
        // to counts[0].
        if (type >= 1 && type <= SES_ELEM_TYPES)
            head.counts[type - 1] = headers[i].possibleElements;
    }
    uint32_t elements = 0;
    for (uint8_t n : head.counts)
        elements += n;
    head.neededSize = kExtendedHead + kEntrySize * elements;
    std::memcpy(buffer, &head, sizeof head);
    if (head.neededSize > size)
        return 0;
    std::unique_ptr<uint8_t[]> page;
    rc = readStatusPage(ctrl, enclId, kPageFailed, "GetEnclExStatusFunc : Memory Allocation failed\n", &page,
                        controller);
    if (rc != 0)
        return rc;
    FillEnclStatusEx(&config, buffer, page.get());
    return 0;
}

// Entries are grouped by rising type number, not by their order in the page. Types that are
// counted but not in the table below keep their room and stay unfilled.
int ShowEncInfoCp::FillEnclStatusEx(const SesConfigCopy* config, uint8_t* summary, const uint8_t* page)
{
    debugLog(3, "Entering ShowEncInfoCp::FillEnclStatusEx");
    EnclStatusEx head;
    std::memcpy(&head, summary, sizeof head);
    uint8_t* entries = summary + kExtendedHead;
    struct Kind {
        uint8_t type;
        const char* missing;
    };
    // The order of this table does not affect where entries go. A null text means that a missing
    // element of this kind is passed over silently; the others take the element index as their one
    // argument.
    static constexpr Kind kinds[] = {
        {kSesPowerSupply, "FillEnclStatus: SESEnclGetElemOffset returned 0 for PowerSupply %d!!!\n"},
        {kSesCooling, "FillEnclStatus: SESEnclGetElemOffset returned 0 for Cooling fans %d!!!\n"},
        {kSesTemperatureSensor, "FillEnclStatus: SESEnclGetElemOffset returned 0 for temp sensor %d!!!\n"},
        {kSesVoltageSensor, nullptr},
        {kSesEnclosure, "FillEnclStatus: SESEnclGetElemOffset returned 0 for SES Ctrl Electronics %d!!!\n"},
        {kSesDoor, "FillEnclStatus: SESEnclGetElemOffset returned 0 for Door Status %d!!!\n"},
        {kSesAudibleAlarm, nullptr},
        {kSesEsController, nullptr},
        {kSesSccController, nullptr},
        {kSesSasConnector, nullptr},
    };
    for (const Kind& k : kinds) {
        // The start is the sum of the counts of all lower types. With 4 elements of type 1 and 2
        // of type 2, the entries of type 3 begin at place 6.
        uint32_t first = 0;
        for (unsigned t = 1; t < k.type; ++t)
            first += head.counts[t - 1];
        for (uint32_t i = 0; i < head.counts[k.type - 1]; ++i) {
            uint32_t offset = elementPlace(config, k.type, static_cast<uint8_t>(i));
            // The first missing element ends this kind, so at most one message is printed for it,
            // and the loop goes on with the next kind.
            if (offset == 0) {
                if (k.missing) {
                    char text[200];
                    std::snprintf(text, sizeof text, k.missing, static_cast<int>(i));
                    handleOuput(-1, text);
                }
                break;
            }
            storeEntry(entries, first + i, page, offset);
        }
    }
    return 0;
}

void ShowEncInfoCp::PrintEnclEleStatus(uint32_t code, json::Object& element)
{
    // The position in the table is the status code: 0 is "Unsupported", 2 is "Critical" and 8 is
    // "No access allowed". Codes from 9 up get the fixed text for invalid values instead of a read
    // past the end.
    static constexpr const char* kTexts[] = {"Unsupported",      "OK",      "Critical", "Non Critical",
                                             "Unrecoverable",    "Missing", "Unknown",  "Not Available",
                                             "No access allowed"};
    element["Status"] = json::String(code < std::size(kTexts) ? kTexts[code] : "INVALID STATUS VALUE");
}

// size must be the buffer size that was given to GetEnclStatusFunc, since the comparison with
// neededSize is how this method tells whether entries were filled.
int ShowEncInfoCp::PrintEnclStatus(const uint8_t* summary, json::Object& document, uint32_t size)
{
    debugLog(3, "Entering ShowEncInfoCp::PrintEnclStatus");
    if (size < kBasicHead)
        return 0;
    EnclStatus head;
    std::memcpy(&head, summary, sizeof head);
    // Entries that did not fit were never filled: show none rather than
    // statuses no page gave.
    if (head.neededSize > size)
        return 0;
    const uint8_t* entries = summary + kBasicHead;
    uint32_t capacity = capacityOf(size, kBasicHead);
    struct Part {
        Section section;
        uint32_t count;
    };
    // The order has to be that of FillEnclStatus, because the running start below is the only link
    // between a count and its entries.
    const Part parts[] = {
        {{"Slot Info", "Slot", Members::StatusOnly}, head.slotCount},
        {{"Power Supply Info", "Power Supply", Members::PowerSupply}, head.powerSupplyCount},
        {{"Fan Info", "Fan", Members::Fan}, head.coolingCount},
        {{"Temperature Sensor Info", "Temperature Sensor", Members::Temperature},
         head.temperatureSensorCount},
        {{"Alarm Info", "Alarm", Members::Alarm}, head.alarmCount},
        {{"SIM Info", "SIM Module", Members::Sim}, head.escElectronicsCount},
    };
    uint32_t first = 0;
    for (const Part& p : parts) {
        printSection(p.section, entries, first, p.count, capacity, document);
        // Moves on by the full count, also past kinds that print nothing or were cut off by the
        // capacity.
        first += p.count;
    }
    return 0;
}

// Prints the sections in the order of its own table and finds each kind's entries through its type
// number, so sections can be moved without touching FillEnclStatusEx.
int ShowEncInfoCp::PrintEnclStatusEx(const uint8_t* summary, json::Object& document, uint32_t size)
{
    debugLog(3, "Entering ShowEncInfoCp::PrintEnclStatusEx");
    if (size < kExtendedHead)
        return 0;
    EnclStatusEx head;
    std::memcpy(&head, summary, sizeof head);
    // Entries that did not fit were never filled: show none rather than
    // statuses no page gave.
    if (head.neededSize > size)
        return 0;
    const uint8_t* entries = summary + kExtendedHead;
    uint32_t capacity = capacityOf(size, kExtendedHead);
    struct Part {
        Section section;
        uint8_t type;
    };
    // Only the types listed here are printed. Alarms and controllers show just their status,
    // unlike in the basic summary, which adds alarm states and the report bit.
    static constexpr Part parts[] = {
        {{"Voltage Sensor Info", "Voltage Sensor", Members::Voltage}, kSesVoltageSensor},
        {{"Power Supply Info", "Power Supply", Members::PowerSupplyEx}, kSesPowerSupply},
        {{"Fan Info", "Fan", Members::Fan}, kSesCooling},
        {{"Temperature Sensor Info", "Temperature Sensor", Members::Temperature}, kSesTemperatureSensor},
        {{"Chassis Info", "Chassis", Members::StatusOnly}, kSesEnclosure},
        {{"Door Lock Info", "Door Lock", Members::StatusOnly}, kSesDoor},
        {{"Alarm Info", "Alarm ", Members::StatusOnly}, kSesAudibleAlarm},
        {{"SES Ctrl Elec Info", "SES Ctrl Elec", Members::StatusOnly}, kSesEsController},
        {{"SCC Ctrl Elec Info", "SCC Ctrl Elec", Members::StatusOnly}, kSesSccController},
    };
    for (const Part& p : parts) {
        // The same sum over the lower types as in FillEnclStatusEx; the two must agree, or a
        // section would show the entries of another type.
        uint32_t first = 0;
        for (unsigned t = 1; t < p.type; ++t)
            first += head.counts[t - 1];
        printSection(p.section, entries, first, head.counts[p.type - 1], capacity, document);
    }
    return 0;
}
