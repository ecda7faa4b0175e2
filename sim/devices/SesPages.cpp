/*
 * Answers an enclosure's SES pages from one internal form, element groups, whichever way the
 * topology describes the device. sesPage uses the "ses" object directly if there is one; otherwise
 * groupsOfLists turns the typed element lists into a temporary object of the same shape, so that
 * one set of builders serves both. groupPage checks the code against the pages that form offers
 * and calls the builder, which leaves room for the head that finish writes last. With "ses" the
 * JSON is live state: a status read moves queued states on, and acceptSesPage stores thresholds
 * and supply states for later reads. The lists are evaluated anew at each read.
 */
#include "sim/devices/SesPages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "records/RecordBytes.h"
#include "records/hostlink/HlEnclSummary.h"
#include "records/mfi/ZrSes.h"
#include "records/scsi/SesPages.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/shared/DeviceNames.h"
#include "sim/shared/DeviceStates.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

using nlohmann::json;

constexpr uint8_t kPageSupported = 0x00;
constexpr uint8_t kPageThreshold = 0x05;
constexpr uint8_t kPageAdditional = 0x0A;
constexpr uint8_t kSasProtocol = 6;
// One enclosure services process, and this is it.
constexpr uint8_t kOneProcess = 0x11;
const char* const kOk = "01000000";

// The pages of each form of description.
enum PageSet : uint32_t {
    // One bit for each page code, which groupPage tests: code 0x05 is bit 5. The list form leaves
    // out the supported, threshold and additional pages, for which its groups hold no data.
    kGroupPages = 1u << kPageSupported | 1u << kSesConfigurationPage | 1u << kSesStatusPage |
                  1u << kPageThreshold | 1u << kPageAdditional,
    kListPages = 1u << kSesConfigurationPage | 1u << kSesStatusPage | 1u << kSesElementDescriptorPage,
};

// The form in which states and control pages are kept in the JSON, two digits a byte; fourBytes
// reads it back through parseHex.
std::string hexText(const uint8_t* bytes, uint32_t length)
{
    std::string text;
    char two[3];
    for (uint32_t i = 0; i < length; ++i) {
        std::snprintf(two, sizeof two, "%02X", bytes[i]);
        text += two;
    }
    return text;
}

std::vector<uint8_t> fourBytes(const json& value, const char* fallback)
{
    std::vector<uint8_t> bytes;
    // Anything but a string of exactly four hex bytes gives the fallback. The pages have no
    // per-element marker, so an entry of another width would shift all those after it.
    if (!value.is_string() || !parseHex(value.get<std::string>(), &bytes) || bytes.size() != 4)
        parseHex(fallback, &bytes);
    return bytes;
}

// ---- The element lists: typed count keys with their details by index.

uint8_t statusCode(const json& element)
{
    // No status reads as 1, OK. A known name gives its index in kSesStatusNames, so that table
    // must stay in the order of the codes; anything else is read as a number and cut to the four
    // bits of the code, 0x15 giving 5.
    auto it = element.find("status");
    if (it == element.end())
        return 1;
    if (it->is_string())
        for (size_t i = 0; i < std::size(kSesStatusNames); ++i)
            if (it->get<std::string>() == kSesStatusNames[i])
                return static_cast<uint8_t>(i);
    return static_cast<uint8_t>(numberAt<uint8_t>(element, "status", 1) & 0x0F);
}

// The element details of a type: the "elements" object's list by key.
const json& detailsOf(const json& enclosure, const char* key)
{
    // This "elements" is an object on the enclosure itself, keyed by type name, unlike the array
    // inside "ses". The static array lets callers hold the reference when nothing is listed.
    static const json none = json::array();
    auto elements = enclosure.find("elements");
    if (elements == enclosure.end() || !elements->is_object())
        return none;
    auto list = elements->find(key);
    return list != elements->end() && list->is_array() ? *list : none;
}

const json& elementAt(const json& details, size_t i)
{
    // An index past the list, or an entry that is no object, reads as an empty object, so the
    // element takes the defaults. A count may thus exceed the details given.
    static const json empty = json::object();
    return i < details.size() && details[i].is_object() ? details[i] : empty;
}

// The four status bytes of one listed element.
void statusBytes(uint8_t type, const json& element, uint8_t* out)
{
    std::vector<uint8_t> given;
    // Raw bytes in the topology win over every other field; with a length other than four they are
    // passed over and the element is built from its fields.
    if (hexAt(element, "bytes", &given) && given.size() == 4) {
        std::copy(given.begin(), given.end(), out);
        return;
    }
    const uint8_t common = statusCode(element);
    switch (type) {
    case kSesCooling: {
        SesCoolingElement cooling{};
        cooling.common = common;
        // The speed code has three bits; the mask keeps a larger number out of the neighbouring
        // ones.
        cooling.speedCode = static_cast<uint8_t>(numberAt<uint8_t>(element, "speed", 4) & 7);
        putRecord(out, cooling);
        break;
    }
    case kSesTemperatureSensor: {
        SesTemperatureElement sensor{};
        sensor.common = common;
        // The byte holds degrees Celsius plus 20: the default 25 is stored as 45, and the bounds
        // -20 and 235 become 0 and 255, just what a byte can hold.
        sensor.temperature = static_cast<uint8_t>(numberInRange(element, "temperature", 25, -20, 235) + 20);
        putRecord(out, sensor);
        break;
    }
    case kSesVoltageSensor: {
        SesVoltageElement sensor{};
        sensor.common = common;
        // The field counts steps of 10 mV as a signed 16-bit number: 12000 becomes 1200. The
        // bounds divide to -32768 and 32767, so the narrowing loses nothing.
        sensor.voltage.set(static_cast<uint16_t>(
            static_cast<int16_t>(numberInRange(element, "millivolts", 12000, -327680, 327670) / 10)));
        putRecord(out, sensor);
        break;
    }
    // The other types, slots among them, report the common status byte with the rest zero.
    default:
        putRecord(out, SesElement{common, {}});
        break;
    }
}

// The drive in a slot of the enclosure; null for an empty slot.
const json* slotDrive(const json& controller, const json& device, size_t slot)
{
    uint64_t handle = numberAt(device, "handle", 0);
    uint64_t id = numberAt(device, "deviceId", 0xFFFF);
    for (const json& d : listAt(controller, "drives")) {
        // A drive belongs here by the enclosure's handle or by its device id; either is enough.
        // The contains() tests keep a drive that names neither from being matched through default
        // values.
        bool mine = (d.contains("enclosureHandle") && numberAt(d, "enclosureHandle", 1) == handle) ||
                    (d.contains("enclosure") && numberAt(d, "enclosure", 0xFFFF) == id);
        // A slot as the drive's own pages read it: an HBA drive's device
        // id, a RAID controller's drive's 0 where it names none.
        if (mine && numberAt(d, "slot", d.contains("enclosureHandle") ? numberAt(d, "deviceId") : 0) == slot)
            return &d;
    }
    return nullptr;
}

// A slot the topology gives no state reads as the enclosure senses it: not
// installed when empty, critical for a drive that has failed or is
// unconfigured bad, else OK.
json slotElement(const json& controller, const json& enclosure, const json& element, size_t slot)
{
    // A given state stands as it is, even if it disagrees with the drive found in the slot.
    if (element.contains("status") || element.contains("bytes"))
        return element;
    // A copy, so that the derived status is not written to the topology and is worked out again at
    // the next read, following the drive's state then.
    json derived = element;
    const json* drive = slotDrive(controller, enclosure, slot);
    // For an empty slot the state is a mere placeholder, since the missing drive is tested first
    // below.
    DriveState state = drive ? driveState(*drive) : DriveState::UnconfiguredGood;
    derived["status"] = !drive ? kSesStatusNotInstalled
                        : state == DriveState::UnconfiguredBad || state == DriveState::Failed
                            ? kSesStatusCritical
                            : kSesStatusOk;
    return derived;
}

// The element lists as element groups: each listed type one group, with
// its elements' states and descriptor texts, under the enclosure's
// logical identifier.
json groupsOfLists(const json& controller, const json& enclosure)
{
    json groups = json::array();
    for (const SesElementType& t : kSesElementTypes) {
        // A type without elements gets no group, so the group count in the configuration page
        // covers just the types present.
        uint8_t count = sesElementCount(enclosure, t.name);
        if (!count)
            continue;
        // A backplane lists its slots as array device slots.
        uint8_t type = t.type == kSesDeviceSlot && enclosure.value("arraySlots", false)
                           ? uint8_t{kSesArrayDeviceSlot}
                           : t.type;
        const json& details = detailsOf(enclosure, t.name);
        json states = json::array();
        json descriptors = json::array();
        for (size_t i = 0; i < count; ++i) {
            uint8_t bytes[4];
            // Tests the table's type, not the local one, which may have become the array slot type
            // above; both kinds of slot take their state from the drive.
            if (t.type == kSesDeviceSlot)
                statusBytes(type, slotElement(controller, enclosure, elementAt(details, i), i), bytes);
            else
                statusBytes(type, elementAt(details, i), bytes);
            // One string for each element, not a list of states, so stateOf finds nothing to move
            // on when these groups are read.
            states.push_back(hexText(bytes, 4));
            descriptors.push_back(textAt(elementAt(details, i), "descriptor"));
        }
        groups.push_back(
            {{"type", type}, {"count", count}, {"status", states}, {"descriptors", descriptors}});
    }
    EnclosureFacts e = enclosureFacts(controller, enclosure);
    // configuration takes the logical identifier from here; without one in the topology it is the
    // enclosure's SAS address.
    return {{"elements", groups}, {"logicalId", numberAt(enclosure, "logicalId", e.sasAddress)}};
}

// ---- The pages, from element groups.

const json& groupsOf(const json& ses)
{
    static const json none = json::array();
    auto it = ses.find("elements");
    return it != ses.end() && it->is_array() ? *it : none;
}

// The size of a group on every page: the type header announces it and the other builders emit that
// many entries. A group without a count has one element.
uint8_t countOf(const json& group) { return numberAt<uint8_t>(group, "count", 1); }

// The head of a page of the given code, written over the room its body
// left for it: the length field and the generation code.
std::vector<uint8_t> finish(uint8_t code, uint8_t pageSpecific, std::vector<uint8_t> page, const json& ses)
{
    SesGenerationPageHeader head{};
    head.header.pageCode = code;
    head.header.pageSpecific = pageSpecific;
    // The length counts what follows the plain page header, the generation code included. The page
    // must already be at least as long as the head, which is written over its first bytes.
    head.header.pageLength.set(page.size() - sizeof head.header);
    head.generationCode.set(numberAt<uint32_t>(ses, "generation", 0));
    putRecord(page.data(), head);
    return page;
}

// A page that starts with the room for its head.
std::vector<uint8_t> pageBody() { return std::vector<uint8_t>(sizeof(SesGenerationPageHeader), 0); }

std::vector<uint8_t> supportedPages(const json& ses)
{
    // These must agree with kGroupPages, the one set that offers this page; a code listed here
    // without its bit there would be announced and then refused.
    std::vector<uint8_t> codes = {kPageSupported, kSesConfigurationPage, kSesStatusPage, kPageThreshold};
    if (ses.value("additionalStatus", true))
        codes.push_back(kPageAdditional);
    SesPageHeader header{};
    header.pageCode = kPageSupported;
    header.pageLength.set(codes.size());
    // The codes follow the plain header directly. finish is not used, as its head has a generation
    // code where they start.
    std::vector<uint8_t> page = recordBytes(header, sizeof header + codes.size());
    std::copy(codes.begin(), codes.end(), page.begin() + sizeof header);
    return page;
}

std::vector<uint8_t> configuration(const json& controller, const json& device, const json& ses)
{
    const json& groups = groupsOf(ses);
    EnclosureFacts facts = enclosureFacts(controller, device);
    uint32_t secondary = numberAt<uint32_t>(ses, "secondary", 0);
    uint32_t length = numberAt<uint32_t>(ses, "descriptorLength", kSesMinDescriptorLength);
    std::vector<uint8_t> page = pageBody();
    // Inclusive, so secondary 0 still gives the primary sub-enclosure; 1 gives two descriptors,
    // numbered 0 and 1. All type headers belong to the primary one.
    for (uint32_t d = 0; d <= secondary; ++d) {
        SesEnclosureDescriptor descriptor{};
        descriptor.header.processes = kOneProcess;
        descriptor.header.subenclosureIdentifier = static_cast<uint8_t>(d);
        descriptor.header.numberOfTypeDescriptorHeaders = d == 0 ? static_cast<uint8_t>(groups.size()) : 0;
        descriptor.header.enclosureDescriptorLength = static_cast<uint8_t>(length);
        // A length below the minimum has no room for the identifier and the texts, so they stay
        // zero and are cut off below.
        if (length >= kSesMinDescriptorLength) {
            descriptor.enclosureLogicalIdentifier.set(numberAt(ses, "logicalId", facts.sasAddress));
            putPadded(descriptor.enclosureVendorIdentification,
                      sizeof descriptor.enclosureVendorIdentification, facts.vendor);
            putPadded(descriptor.productIdentification, sizeof descriptor.productIdentification,
                      facts.product);
            putPadded(descriptor.productRevisionLevel, sizeof descriptor.productRevisionLevel,
                      facts.revision);
        }
        // Cut to its length: one shorter than the shortest holds its header
        // alone.
        std::vector<uint8_t> bytes = recordBytes(descriptor, sizeof descriptor.header + length);
        bytes.resize(sizeof descriptor.header + length);
        page.insert(page.end(), bytes.begin(), bytes.end());
    }
    // The texts come after the last type header, in group order; a reader finds each by adding up
    // the text lengths in the headers before it. Hence they are collected first and appended at
    // the end.
    std::string texts;
    for (const json& g : groups) {
        std::string text = textAt(g, "text", "");
        SesTypeHeader header{numberAt<uint8_t>(g, "type", 0), countOf(g), 0,
                             static_cast<uint8_t>(text.size())};
        std::vector<uint8_t> bytes = recordBytes(header);
        page.insert(page.end(), bytes.begin(), bytes.end());
        texts += text;
    }
    page.insert(page.end(), texts.begin(), texts.end());
    return finish(kSesConfigurationPage, static_cast<uint8_t>(secondary), page, ses);
}

// The element's state of this read: the first of a list, which moves on
// while more than one remain.
std::vector<uint8_t> stateOf(json& states, size_t i, bool* changed)
{
    // A missing or short list of states is no error: the elements beyond it read as OK.
    if (!states.is_array() || i >= states.size())
        return fourBytes(json(), kOk);
    json& state = states[i];
    if (state.is_array()) {
        if (state.empty())
            return fourBytes(json(), kOk);
        std::vector<uint8_t> bytes = fourBytes(state[0], kOk);
        // The last state is never erased, so it repeats. With two states listed, the first read
        // returns the first and sets changed; from the second read on the other is returned and
        // changed is left alone.
        if (state.size() > 1) {
            state.erase(state.begin());
            *changed = true;
        }
        return bytes;
    }
    return fourBytes(state, kOk);
}

// Takes ses as mutable because the read itself may use up states. Each group gives its overall
// element and then its own, four bytes apiece: a group of three takes 16 bytes.
std::vector<uint8_t> status(json& ses, bool* changed)
{
    std::vector<uint8_t> page = pageBody();
    if (ses.contains("elements") && ses["elements"].is_array())
        for (json& g : ses["elements"]) {
            std::vector<uint8_t> overall = fourBytes(g.value("overall", json()), "00000000");
            page.insert(page.end(), overall.begin(), overall.end());
            json none = json::array();
            // Must refer to the group's own list, or the erasing in stateOf would be lost with a
            // copy. A group without one uses the local array, as g["status"] would add a null
            // entry.
            json& states = g.contains("status") ? g["status"] : none;
            for (size_t i = 0; i < countOf(g); ++i) {
                std::vector<uint8_t> e = stateOf(states, i, changed);
                page.insert(page.end(), e.begin(), e.end());
            }
        }
    return finish(kSesStatusPage, ses.value("unrecoverable", false) ? 1 : 0, page, ses);
}

std::vector<uint8_t> thresholds(const json& ses)
{
    std::vector<uint8_t> page = pageBody();
    for (const json& g : groupsOf(ses)) {
        std::vector<uint8_t> overall = fourBytes(g.value("overallThreshold", json()), "00000000");
        page.insert(page.end(), overall.begin(), overall.end());
        // value() returns a copy, which the const reference keeps alive through the loop below.
        const json& list = g.value("thresholds", json::array());
        for (size_t i = 0; i < countOf(g); ++i) {
            // An element without a threshold still takes its four bytes, as zeros, to keep the
            // page in step with the type headers.
            std::vector<uint8_t> e = fourBytes(i < list.size() ? list[i] : json(), "00000000");
            page.insert(page.end(), e.begin(), e.end());
        }
    }
    return finish(kPageThreshold, 0, page, ses);
}

std::vector<uint8_t> descriptorTexts(const json& ses)
{
    std::vector<uint8_t> page = pageBody();
    for (const json& g : groupsOf(ses)) {
        // The overall element's descriptor has no text.
        page.insert(page.end(), sizeof(SesElementDescriptorHeader), 0);
        const json& texts = g.value("descriptors", json::array());
        for (size_t i = 0; i < countOf(g); ++i) {
            // Entries differ in length here, so the header is needed even for an element without
            // text: its length is then 0 and the next entry follows at once.
            std::string text = i < texts.size() && texts[i].is_string() ? texts[i].get<std::string>() : "";
            SesElementDescriptorHeader head{};
            head.descriptorLength.set(text.size());
            std::vector<uint8_t> bytes = recordBytes(head);
            page.insert(page.end(), bytes.begin(), bytes.end());
            page.insert(page.end(), text.begin(), text.end());
        }
    }
    return finish(kSesElementDescriptorPage, 0, page, ses);
}

// The drive in a slot of this enclosure: its SAS address, 0 when empty.
uint64_t slotAddress(const json& controller, const json& device, const json& g, size_t i)
{
    const json& given = g.value("addresses", json::array());
    // Addresses listed in the group win by index over the drives found in the topology. The
    // wrapping object is there because numberAt reads a member by key.
    if (i < given.size())
        return numberAt(json::object({{"a", given[i]}}), "a", 0);
    const json* drive = slotDrive(controller, device, i);
    return drive ? sasAddress(controller, *drive) : 0;
}

std::vector<uint8_t> additional(const json& controller, const json& device, const json& ses)
{
    bool eip = ses.value("eip", true);
    uint64_t expander = sasAddress(controller, device);
    std::vector<uint8_t> page = pageBody();
    // Counts the elements of all groups without the overall ones. Groups that are no slots give no
    // entry but still count: after three fans the first slot has index 3. The increment therefore
    // stands in the loop head, where the skip reaches it.
    uint32_t elementIndex = 0;
    for (const json& g : groupsOf(ses)) {
        uint8_t type = numberAt<uint8_t>(g, "type", 0);
        uint32_t first = numberAt<uint32_t>(g, "firstSlot", 0);
        for (size_t i = 0; i < countOf(g); ++i, ++elementIndex) {
            if (type != kSesDeviceSlot && type != kSesArrayDeviceSlot)
                continue;
            // One PHY, the slot's drive's, attached to the expander.
            SesSasPhyDescriptor phy{};
            phy.attachedSasAddress.set(expander);
            phy.sasAddress.set(slotAddress(controller, device, g, i));
            phy.phyIdentifier = static_cast<uint8_t>(i);
            std::vector<uint8_t> d;
            if (eip) {
                SesAdditionalElementSasEip head{};
                head.protocol = SES_ADDITIONAL_EIP | kSasProtocol;
                // Counts from the first field after the length byte to the end of the PHY
                // descriptor, so it must change if another PHY is added.
                head.descriptorLength =
                    sizeof head + sizeof phy - offsetof(SesAdditionalElementSasEip, eiioe);
                head.elementIndex = static_cast<uint8_t>(elementIndex);
                head.numberOfPhyDescriptors = 1;
                head.deviceSlotNumber = static_cast<uint8_t>(first + i);
                // Makes room for both records at once; the PHY descriptor is then written behind
                // the head.
                d = recordBytes(head, sizeof head + sizeof phy);
                putRecord(&d[sizeof head], phy);
            } else {
                // The short head has no element index and no slot number, so a reader must match
                // entries to slots by their order.
                SesAdditionalElementSas head{};
                head.protocol = kSasProtocol;
                head.descriptorLength =
                    sizeof head + sizeof phy - offsetof(SesAdditionalElementSas, numberOfPhyDescriptors);
                head.numberOfPhyDescriptors = 1;
                d = recordBytes(head, sizeof head + sizeof phy);
                putRecord(&d[sizeof head], phy);
            }
            page.insert(page.end(), d.begin(), d.end());
        }
    }
    return finish(kPageAdditional, 0, page, ses);
}

// ses is passed apart from the device because it may be a temporary built from the lists. If it is
// the device's own object, a status read changes the device through it.
bool groupPage(const json& controller, const json& device, json& ses, uint32_t offered, uint8_t code,
               std::vector<uint8_t>* page, bool* changed)
{
    // The range check comes first because shifting a 32-bit value by 32 or more is undefined. Code
    // 0x05 asked of a list-form device fails here, as bit 5 is not among its pages.
    if (code >= 32 || !(offered & 1u << code))
        return false;
    switch (code) {
    case kPageSupported:
        *page = supportedPages(ses);
        return true;
    case kSesConfigurationPage:
        *page = configuration(controller, device, ses);
        return true;
    case kSesStatusPage:
        *page = status(ses, changed);
        return true;
    case kPageThreshold:
        *page = thresholds(ses);
        return true;
    case kSesElementDescriptorPage:
        *page = descriptorTexts(ses);
        return true;
    case kPageAdditional:
        // Switched off, the page is refused here just as supportedPages leaves it out.
        if (!ses.value("additionalStatus", true))
            return false;
        *page = additional(controller, device, ses);
        return true;
    default:
        return false;
    }
}

}  // namespace

bool hasSesGroups(const json& device) { return device.contains("ses") && device["ses"].is_object(); }

uint8_t sesElementCount(const json& enclosure, const char* key)
{
    for (const SesElementType& t : kSesElementTypes)
        if (std::string(t.name) == key) {
            // A count given under the key wins, even over a list of another length. Without the
            // key a list that is not empty sets the count, and without both the type's fallback
            // holds: twelve details and no key give 12.
            uint64_t given = numberAt(enclosure, key, t.fallback);
            if (!enclosure.contains(key) && !detailsOf(enclosure, key).empty())
                given = detailsOf(enclosure, key).size();
            // Held to 255 and not wrapped, since the count travels in one byte: 300 gives 255,
            // where a plain cast would give 44.
            return static_cast<uint8_t>(given > 255 ? 255 : given);
        }
    return 0;
}

bool sesPage(const json& controller, json& device, uint8_t code, std::vector<uint8_t>* page, bool* changed)
{
    if (hasSesGroups(device))
        return groupPage(controller, device, device["ses"], kGroupPages, code, page, changed);
    json listed = groupsOfLists(controller, device);
    // The groups are rebuilt for this read and then dropped, so there is no change to report and
    // the caller's flag stays as it was.
    bool ignored = false;
    return groupPage(controller, device, listed, kListPages, code, page, &ignored);
}

bool acceptSesPage(json& device, const uint8_t* page, uint32_t length)
{
    // A page must at least hold its eight-byte head; a shorter one is refused without being
    // logged.
    if (length < 8)
        return false;
    json& ses = device["ses"];
    json log = ses.value("controlPages", json::array());
    log.push_back(hexText(page, length));
    // The log takes every page that passed the length check, including those whose code is refused
    // at the end.
    ses["controlPages"] = log;
    if (!ses.contains("elements") || !ses["elements"].is_array())
        return page[0] == kSesStatusPage || page[0] == kPageThreshold;
    uint32_t at = 8;
    for (json& g : ses["elements"]) {
        // A page may stop early: groups whose overall element is not fully there keep their
        // settings, and the page is still accepted.
        if (at + 4 > length)
            break;
        const uint8_t* overall = page + at;
        std::string text = hexText(overall, 4);
        // A zero overall element keeps the threshold stored before.
        if (page[0] == kPageThreshold && text != "00000000") {
            g["overallThreshold"] = text;
        } else if (page[0] == kSesStatusPage && (overall[0] & 0x80) &&
                   numberAt(g, "type", 0) == kSesPowerSupply &&
                   (recordAt<SesPowerSupplyElement>(overall).flags3 & 0x20) == 0) {
            // SELECT without RQST ON: every supply of the group switches off.
            json states = json::array();
            for (size_t i = 0; i < countOf(g); ++i) {
                std::vector<uint8_t> e = fourBytes(json(), kOk);
                const json& old = g.value("status", json::array());
                if (i < old.size())
                    e = fourBytes(old[i].is_array() ? (old[i].empty() ? json() : old[i].back()) : old[i],
                                  kOk);
                auto supply = recordAt<SesPowerSupplyElement>(e.data());
                // Sets the OFF bit and leaves the others, so a supply with a fault keeps showing
                // it: 01000000 becomes 01000010.
                supply.flags3 |= 0x10;
                putRecord(e.data(), supply);
                states.push_back(hexText(e.data(), 4));
            }
            g["status"] = states;
        }
        // Skips the elements' own control bytes, which are not looked at; the overall element
        // speaks for the group. A group of two covers 12 bytes, so one at byte 8 is followed by
        // one at 20.
        at += 4 + 4u * countOf(g);
    }
    return page[0] == kSesStatusPage || page[0] == kPageThreshold;
}

}  // namespace sim
