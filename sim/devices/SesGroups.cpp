/*
 * Builds the diagnostic pages of an enclosure from the groups in its "ses" object and takes in the
 * control pages sent to it. sesGroupPage picks a builder by page code; the builders other than
 * supportedPages leave eight bytes free, append their entries group by group and pass the page to
 * finish, which writes the head. An element is known by its position alone, so the builders must
 * walk the groups in one order and take their sizes from countOf. The JSON is the shared state:
 * acceptSesGroupPage stores thresholds and supply states there that later reads return. sesOf
 * throws for a device without "ses", so hasSesGroups must be asked first.
 */
#include "sim/devices/SesGroups.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/devices/DeviceFacts.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

using nlohmann::json;

constexpr uint8_t kPageSupported = 0x00;
constexpr uint8_t kPageConfiguration = 0x01;
constexpr uint8_t kPageStatus = 0x02;
constexpr uint8_t kPageThreshold = 0x05;
constexpr uint8_t kPageAdditional = 0x0A;
constexpr uint8_t kTypePowerSupply = 0x02;
constexpr uint8_t kTypeDeviceSlot = 0x01;
constexpr uint8_t kTypeArraySlot = 0x17;
constexpr uint8_t kSasProtocol = 6;
// The descriptor's bytes after its four-byte header: 8 of address, 8 of vendor, 16 of product and
// 4 of revision.
constexpr uint32_t kDescriptorLength = 36;
// Status code 1 (OK) with the three type-specific bytes zero; stands in where an element has no
// usable state.
const char* const kOk = "01000000";

void putBe16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

void putBe64(uint8_t* p, uint64_t v)
{
    // Fills from the last byte back, since each shift leaves the next higher byte lowest.
    for (int i = 7; i >= 0; --i, v >>= 8)
        p[i] = static_cast<uint8_t>(v);
}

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

// Pads with spaces to the field's width and cuts longer text; the caller must have sized out to
// hold at + width bytes.
void putText(std::vector<uint8_t>& out, size_t at, size_t width, const std::string& text)
{
    for (size_t i = 0; i < width; ++i)
        out[at + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}

const json& sesOf(const json& device) { return device.at("ses"); }

const json& groupsOf(const json& device)
{
    // Static, so that the returned reference outlives the call when there is no element array.
    static const json none = json::array();
    auto it = sesOf(device).find("elements");
    return it != sesOf(device).end() && it->is_array() ? *it : none;
}

// A group without a count has one element. The count is cut to eight bits because the type header
// holds it in one byte, and the other pages must carry as many elements as that header announces.
uint8_t countOf(const json& group) { return static_cast<uint8_t>(numberAt(group, "count", 1)); }

std::vector<uint8_t> fourBytes(const json& value, const char* fallback)
{
    std::vector<uint8_t> bytes;
    // A value that is no string, does not parse or gives other than four bytes takes the fallback,
    // so an entry keeps its width and the elements after it their places.
    if (!value.is_string() || !parseHex(value.get<std::string>(), &bytes) || bytes.size() != 4)
        parseHex(fallback, &bytes);
    return bytes;
}

// A page of the given code with its body and length field.
std::vector<uint8_t> finish(uint8_t code, uint8_t byte1, std::vector<uint8_t> page, const json& ses)
{
    page[0] = code;
    page[1] = byte1;
    // The length leaves out the first four bytes but counts the generation code: a page with
    // nothing after its head is 8 bytes long and gives 4. The page must hold at least those 8
    // bytes, or the writes below run past its end.
    putBe16(&page[2], static_cast<uint32_t>(page.size() - 4));
    uint32_t generation = static_cast<uint32_t>(numberAt(ses, "generation", 0));
    page[4] = static_cast<uint8_t>(generation >> 24);
    page[5] = static_cast<uint8_t>(generation >> 16);
    page[6] = static_cast<uint8_t>(generation >> 8);
    page[7] = static_cast<uint8_t>(generation);
    return page;
}

std::vector<uint8_t> supportedPages(const json& ses)
{
    std::vector<uint8_t> page = {kPageSupported, 0, 0, 0, kPageSupported, kPageConfiguration, kPageStatus,
                                 kPageThreshold};
    if (ses.value("additionalStatus", true))
        page.push_back(kPageAdditional);
    // Written here and not by finish, which would put a generation code over the page codes that
    // start at byte 4. Four codes give a length of 4, five with the additional status page.
    putBe16(&page[2], static_cast<uint32_t>(page.size() - 4));
    return page;
}

std::vector<uint8_t> configuration(const json& controller, const json& device)
{
    const json& ses = sesOf(device);
    const json& groups = groupsOf(device);
    EnclosureFacts facts = enclosureFacts(controller, device);
    uint32_t secondary = static_cast<uint32_t>(numberAt(ses, "secondary", 0));
    uint32_t length = static_cast<uint32_t>(numberAt(ses, "descriptorLength", kDescriptorLength));
    std::vector<uint8_t> page(8, 0);
    // Runs to secondary inclusive: 0 gives the primary sub-enclosure alone, 2 gives three
    // descriptors numbered 0 to 2. The primary one announces all the groups.
    for (uint32_t d = 0; d <= secondary; ++d) {
        std::vector<uint8_t> descriptor(length + 4, 0);
        descriptor[0] = 0x11;
        descriptor[1] = static_cast<uint8_t>(d);
        descriptor[2] = d == 0 ? static_cast<uint8_t>(groups.size()) : 0;
        descriptor[3] = static_cast<uint8_t>(length);
        // The texts end at byte 40, which a shorter descriptor does not have; such a one keeps its
        // header and zeros.
        if (length >= kDescriptorLength) {
            putBe64(&descriptor[4], facts.sasAddress);
            putText(descriptor, 12, 8, facts.vendor);
            putText(descriptor, 20, 16, facts.product);
            putText(descriptor, 36, 4, facts.revision);
        }
        page.insert(page.end(), descriptor.begin(), descriptor.end());
    }
    // The type headers must stand together before the first text, so the texts are gathered here
    // and appended after the loop in the same order.
    std::string texts;
    for (const json& g : groups) {
        std::string text = textAt(g, "text", "");
        page.push_back(static_cast<uint8_t>(numberAt(g, "type", 0)));
        page.push_back(countOf(g));
        page.push_back(0);
        page.push_back(static_cast<uint8_t>(text.size()));
        texts += text;
    }
    page.insert(page.end(), texts.begin(), texts.end());
    return finish(kPageConfiguration, static_cast<uint8_t>(secondary), page, ses);
}

// The element's state of this read: the first of a list, which moves on
// while more than one remain.
std::vector<uint8_t> stateOf(json& states, size_t i, bool* changed)
{
    if (!states.is_array() || i >= states.size())
        return fourBytes(json(), kOk);
    json& state = states[i];
    if (state.is_array()) {
        if (state.empty())
            return fourBytes(json(), kOk);
        std::vector<uint8_t> bytes = fourBytes(state[0], kOk);
        // With "05000000" and "01000000" listed, the first read returns 05000000 and drops it;
        // later reads return 01000000 and leave the list alone.
        if (state.size() > 1) {
            state.erase(state.begin());
            *changed = true;
        }
        return bytes;
    }
    return fourBytes(state, kOk);
}

std::vector<uint8_t> status(json& device, bool* changed)
{
    json& ses = device["ses"];
    std::vector<uint8_t> page(8, 0);
    if (ses.contains("elements") && ses["elements"].is_array())
        for (json& g : ses["elements"]) {
            std::vector<uint8_t> overall = fourBytes(g.value("overall", json()), "00000000");
            page.insert(page.end(), overall.begin(), overall.end());
            json none = json::array();
            // A reference into the group, so that what stateOf erases is gone from the device too.
            // The local array keeps g["status"] from adding a null entry to a group that has none.
            json& states = g.contains("status") ? g["status"] : none;
            for (size_t i = 0; i < countOf(g); ++i) {
                std::vector<uint8_t> e = stateOf(states, i, changed);
                page.insert(page.end(), e.begin(), e.end());
            }
        }
    return finish(kPageStatus, ses.value("unrecoverable", false) ? 1 : 0, page, ses);
}

std::vector<uint8_t> thresholds(const json& device)
{
    const json& ses = sesOf(device);
    std::vector<uint8_t> page(8, 0);
    for (const json& g : groupsOf(device)) {
        std::vector<uint8_t> overall = fourBytes(g.value("overallThreshold", json()), "00000000");
        page.insert(page.end(), overall.begin(), overall.end());
        // value() returns a copy; binding it to a const reference keeps it alive to the end of the
        // loop body.
        const json& list = g.value("thresholds", json::array());
        for (size_t i = 0; i < countOf(g); ++i) {
            std::vector<uint8_t> e = fourBytes(i < list.size() ? list[i] : json(), "00000000");
            page.insert(page.end(), e.begin(), e.end());
        }
    }
    return finish(kPageThreshold, 0, page, ses);
}

// The drive in a slot of this enclosure: its SAS address, 0 when empty.
uint64_t slotAddress(const json& controller, const json& device, const json& g, size_t i)
{
    const json& given = g.value("addresses", json::array());
    // An address listed for this index wins over the drives. It is wrapped in an object because
    // numberAt reads a member by its key.
    if (i < given.size())
        return numberAt(json::object({{"a", given[i]}}), "a", 0);
    uint64_t handle = numberAt(device, "handle", 0);
    uint64_t id = numberAt(device, "deviceId", 0xFFFF);
    const json& drives = controller.value("drives", json::array());
    for (const json& d : drives) {
        // The contains() tests keep a drive that names no enclosure from matching one without a
        // handle or id through equal defaults.
        bool mine = (d.contains("enclosureHandle") && numberAt(d, "enclosureHandle", 0) == handle) ||
                    (d.contains("enclosure") && numberAt(d, "enclosure", 0xFFFF) == id);
        // The default 0xFFFF is beyond any index of a group, so a drive without a slot is never
        // found.
        if (mine && numberAt(d, "slot", 0xFFFF) == i)
            return sasAddress(controller, d);
    }
    return 0;
}

std::vector<uint8_t> additional(const json& controller, const json& device)
{
    const json& ses = sesOf(device);
    bool eip = ses.value("eip", true);
    uint64_t expander = sasAddress(controller, device);
    std::vector<uint8_t> page(8, 0);
    uint32_t elementIndex = 0;
    for (const json& g : groupsOf(device)) {
        uint8_t type = static_cast<uint8_t>(numberAt(g, "type", 0));
        uint32_t first = static_cast<uint32_t>(numberAt(g, "firstSlot", 0));
        // The index runs over the elements of all groups, slots or not, and leaves out the overall
        // elements. After a group of two supplies the first slot has index 2; the skip below still
        // counts, as the increment stands in the loop head.
        for (size_t i = 0; i < countOf(g); ++i, ++elementIndex) {
            if (type != kTypeDeviceSlot && type != kTypeArraySlot)
                continue;
            uint32_t head = eip ? 8 : 4;
            std::vector<uint8_t> d(head + 28, 0);
            d[0] = static_cast<uint8_t>((eip ? 0x10 : 0x00) | kSasProtocol);
            // Counts the bytes after the length byte: 8 + 28 - 2 = 34 with the element index
            // present, 4 + 28 - 2 = 30 without.
            d[1] = static_cast<uint8_t>(d.size() - 2);
            if (eip) {
                d[3] = static_cast<uint8_t>(elementIndex);
                d[4] = 1;
                d[7] = static_cast<uint8_t>(first + i);
            } else {
                d[2] = 1;
            }
            uint8_t* phy = &d[head];
            putBe64(phy + 4, expander);
            putBe64(phy + 12, slotAddress(controller, device, g, i));
            phy[20] = static_cast<uint8_t>(i);
            page.insert(page.end(), d.begin(), d.end());
        }
    }
    return finish(kPageAdditional, 0, page, ses);
}

}  // namespace

bool hasSesGroups(const json& device) { return device.contains("ses") && device["ses"].is_object(); }

bool sesGroupPage(const json& controller, json& device, uint8_t code, std::vector<uint8_t>* page, bool* changed)
{
    const json& ses = sesOf(device);
    switch (code) {
    case kPageSupported:
        *page = supportedPages(ses);
        return true;
    case kPageConfiguration:
        *page = configuration(controller, device);
        return true;
    case kPageStatus:
        *page = status(device, changed);
        return true;
    case kPageThreshold:
        *page = thresholds(device);
        return true;
    case kPageAdditional:
        // The same switch takes the page out of supportedPages, so the list and the answer agree.
        if (!ses.value("additionalStatus", true))
            return false;
        *page = additional(controller, device);
        return true;
    default:
        return false;
    }
}

bool acceptSesGroupPage(json& device, const uint8_t* page, uint32_t length)
{
    if (length < 8)
        return false;
    json& ses = device["ses"];
    // Logged before the page code is checked, so a page that is then refused is in the list as
    // well.
    json log = ses.value("controlPages", json::array());
    log.push_back(hexText(page, length));
    ses["controlPages"] = log;
    if (!ses.contains("elements") || !ses["elements"].is_array())
        return page[0] == kPageStatus || page[0] == kPageThreshold;
    uint32_t at = 8;
    for (json& g : ses["elements"]) {
        if (at + 4 > length)
            break;
        const uint8_t* overall = page + at;
        std::string text = hexText(overall, 4);
        // A zero overall element leaves the stored threshold as it was.
        if (page[0] == kPageThreshold && text != "00000000") {
            g["overallThreshold"] = text;
        } else if (page[0] == kPageStatus && (overall[0] & 0x80) &&
                   numberAt(g, "type", 0) == kTypePowerSupply && (overall[3] & 0x20) == 0) {
            // SELECT without RQST ON: every supply of the group switches off.
            json states = json::array();
            for (size_t i = 0; i < countOf(g); ++i) {
                std::vector<uint8_t> e = fourBytes(json(), kOk);
                const json& old = g.value("status", json::array());
                // An element with queued states starts from the last of them, the state it was
                // heading for; the queue is then replaced by one fixed state.
                if (i < old.size())
                    e = fourBytes(old[i].is_array() ? (old[i].empty() ? json() : old[i].back()) : old[i],
                                  kOk);
                // Sets the OFF bit and keeps the rest: 01000000 becomes 01000010, which the next
                // status page shows.
                e[3] |= 0x10;
                states.push_back(hexText(e.data(), 4));
            }
            g["status"] = states;
        }
        // Steps over the overall element and the group's own: a group of two at byte 8 takes 12
        // bytes, so the next starts at 20.
        at += 4 + 4u * countOf(g);
    }
    return page[0] == kPageStatus || page[0] == kPageThreshold;
}

}  // namespace sim
