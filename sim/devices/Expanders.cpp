/*
 * Derives a controller's SAS expanders from its JSON and answers SMP requests against them.
 * expandersOf builds the list from the expanders written out under "expanders", then adds one for
 * each enclosure that carries its own and is not already claimed. A PHY's position in an
 * expander's vector is its PHY number, so vacant places have to be kept. expanderLink and
 * answerSmp each rebuild the list on every call, so changes to the JSON show up at once. The
 * expanders hold pointers into that JSON, which must outlive them and stay unmodified while they
 * are in use.
 */
#include "sim/devices/Expanders.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "records/RecordBytes.h"
#include "records/mfi/ZrStatus.h"
#include "records/scsi/SmpFrames.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

using nlohmann::json;

uint64_t controllerAddress(const json& controller)
{
    const json& mfc = controller.value("mfc", json::object());
    // The shift binds tighter than the |, so the controller id lands above the low 16 bits: id 1
    // gives 0x500605B000010000. The default keeps controllers with different small ids apart.
    return numberAt(mfc, "sasAddress", 0x500605B000000000ull | numberAt(controller, "id") << 16);
}

// The type may be the text "SES", which is also the default, or the number 2. Setting "expander"
// to false opts an enclosure out, and subtypes 7 and 8 to 12 never have an expander of their own.
bool hasOwnExpander(const json& enclosure)
{
    std::string type = textAt(enclosure, "type", "SES");
    uint64_t subType = numberAt(enclosure, "subType", 0);
    return (type == "SES" || (!holdsName(enclosure, "type") && numberAt(enclosure, "type", 0) == 2)) &&
           enclosure.value("expander", true) && subType != 7 && !(subType >= 8 && subType <= 12);
}

// A drive on an expander PHY: the drive's address, or its second path's
// when the expander is its enclosure's partner.
ExpanderPhy drivePhy(const json& controller, const json& drive, bool secondPath)
{
    ExpanderPhy p;
    p.kind = Attached::Drive;
    p.sasAddress = sasAddress(controller, drive) + (secondPath ? 1 : 0);
    p.sata = driveFacts(controller, drive).interfaceCode == INTF_TYPE_SATA;
    return p;
}

// Lays the PHYs out in a fixed order: links to the controller, one per slot, the SES device, then
// vacant ones. With 2 links and 8 slots, the drive in slot 3 is on PHY 5 and the SES device on PHY
// 10. Changing the order renumbers the PHYs that expanderLink and SMP requests refer to.
Expander ownExpander(const json& controller, const json& enclosure)
{
    Expander x;
    x.entry = &enclosure;
    x.sasAddress = sasAddress(controller, enclosure);
    x.logicalId = numberAt(enclosure, "logicalId", x.sasAddress);
    x.zoning = enclosure.value("zoning", false);
    uint64_t id = numberAt(enclosure, "deviceId");
    const json& phys = listAt(controller, "phys");
    for (size_t i = 0; i < phys.size(); ++i)
        if (phys[i].contains("enclosure") && numberAt(phys[i], "enclosure") == id) {
            ExpanderPhy p;
            p.kind = Attached::Controller;
            p.sasAddress = controllerAddress(controller);
            // The controller PHY's index is kept here so that expanderLink can later find the
            // expander PHY facing it.
            p.attachedPhy = static_cast<uint8_t>(i);
            x.phys.push_back(p);
        }
    const size_t links = x.phys.size();
    const uint64_t slots = numberAt(enclosure, "slots", 8);
    // The slot PHYs are created vacant first, so an empty slot still takes up its number and the
    // drives can be placed in any order.
    x.phys.resize(links + slots);
    uint64_t partner = numberAt(enclosure, "partner", ~0ull);
    for (const json& drive : listAt(controller, "drives")) {
        uint64_t in = numberAt(drive, "enclosure", ~0ull);
        uint64_t slot = numberAt(drive, "slot", ~0ull);
        // Drives of the partner enclosure appear as well, through their second path's address. A
        // drive without a slot number defaults to the largest value, fails the range test and gets
        // no PHY. If two drives share a slot, the later one in the list wins.
        if ((in == id || in == partner) && slot < slots)
            x.phys[links + slot] = drivePhy(controller, drive, in == partner);
    }
    ExpanderPhy ses;
    ses.kind = Attached::Ses;
    ses.sasAddress = x.sasAddress;
    x.phys.push_back(ses);
    // Taking the maximum means "phys" can only add vacant PHYs: with 11 laid out, 16 adds five,
    // and 4 removes none.
    x.phys.resize(std::max<size_t>(x.phys.size(), numberAt(enclosure, "phys", 0)));
    return x;
}

// When several keys are present, "drive" is taken before "expander", and "expander" before
// "controller". An entry that is not an object, or that names an unknown drive or expander, yields
// a vacant PHY, so the entries after it keep their numbers.
ExpanderPhy listedPhy(const json& controller, const json& expanders, const json& given)
{
    ExpanderPhy p;
    if (!given.is_object())
        return p;
    if (given.contains("drive")) {
        if (const json* drive = findDrive(controller, numberAt(given, "drive")))
            p = drivePhy(controller, *drive, given.value("secondPath", false));
    } else if (given.contains("expander")) {
        uint64_t index = numberAt(given, "expander");
        // The other expander is read from the raw JSON list rather than from built expanders, so
        // two expanders may refer to each other without recursion.
        if (index < expanders.size()) {
            p.kind = Attached::Expander;
            p.sasAddress = numberAt(expanders[index], "sasAddress");
            p.attachedPhy = numberAt<uint8_t>(given, "phy", 0);
            p.fanout = textAt(expanders[index], "type", "edge") == "fanout";
        }
    } else if (given.contains("controller")) {
        p.kind = Attached::Controller;
        p.sasAddress = controllerAddress(controller);
        p.attachedPhy = numberAt<uint8_t>(given, "controller");
    }
    return p;
}

Expander listedExpander(const json& controller, const json& expanders, const json& entry)
{
    Expander x;
    x.entry = &entry;
    x.sasAddress = numberAt(entry, "sasAddress");
    x.logicalId = numberAt(entry, "logicalId", x.sasAddress);
    x.zoning = entry.value("zoning", false);
    x.fanout = textAt(entry, "type", "edge") == "fanout";
    const json* enclosure =
        entry.contains("enclosure") ? findEnclosure(controller, numberAt(entry, "enclosure")) : nullptr;
    for (const json& given : listAt(entry, "attached")) {
        ExpanderPhy p = listedPhy(controller, expanders, given);
        // The "ses" mark takes effect only if the expander names an enclosure that exists. It then
        // replaces the kind and address listedPhy chose, using the enclosure's address as the SES
        // address.
        if (given.is_object() && given.value("ses", false) && enclosure) {
            p.kind = Attached::Ses;
            p.sasAddress = sasAddress(controller, *enclosure);
        }
        x.phys.push_back(p);
    }
    x.phys.resize(std::max<size_t>(x.phys.size(), numberAt(entry, "phys", 0)));
    return x;
}

const Expander* findExpander(const std::vector<Expander>& list, uint64_t address)
{
    for (const Expander& x : list)
        if (x.sasAddress == address)
            return &x;
    return nullptr;
}

// The caller must have checked that phy is below the number of PHYs, since the vector is indexed
// directly. A vacant PHY returns early, leaving the attached device type and attached address at
// zero.
void discoverAnswer(const Expander& x, uint8_t phy, SmpDiscoverResponse& answer)
{
    const ExpanderPhy& p = x.phys[phy];
    answer.sasAddress.set(x.sasAddress);
    answer.attachedPhyIdentifier = p.attachedPhy;
    switch (p.kind) {
    case Attached::None:
        return;
    case Attached::Drive:
        setSmpAttachedDeviceType(answer, SMP_ATTACHED_END_DEVICE);
        // A SATA drive is shown as a SATA target and others as SSP targets; this is how an
        // initiator chooses the protocol for reaching the drive.
        answer.attachedTargets = p.sata ? SMP_PROTOCOL_SATA : SMP_PROTOCOL_SSP;
        break;
    case Attached::Ses:
        setSmpAttachedDeviceType(answer, SMP_ATTACHED_END_DEVICE);
        answer.attachedTargets = SMP_PROTOCOL_SSP;
        answer.virtualPhy = SMP_VIRTUAL_PHY;
        break;
    case Attached::Controller:
        setSmpAttachedDeviceType(answer, SMP_ATTACHED_END_DEVICE);
        answer.attachedInitiators = SMP_PROTOCOL_SMP | SMP_PROTOCOL_STP | SMP_PROTOCOL_SSP;
        break;
    case Attached::Expander:
        setSmpAttachedDeviceType(answer,
                                 p.fanout ? SMP_ATTACHED_FANOUT_EXPANDER : SMP_ATTACHED_EDGE_EXPANDER);
        answer.attachedTargets = SMP_PROTOCOL_SMP;
        break;
    }
    answer.attachedSasAddress.set(p.sasAddress);
}

// The record's bytes at the front of the answer; its length.
template <typename Response>
size_t place(uint8_t* answer, const Response& response)
{
    putRecord(answer, response);
    return sizeof response;
}

}  // namespace

// Listed expanders come first and in their JSON order, one for each entry. Enclosure expanders
// follow.
std::vector<Expander> expandersOf(const json& controller)
{
    std::vector<Expander> list;
    const json& expanders = listAt(controller, "expanders");
    std::vector<uint64_t> carried;
    for (const json& entry : expanders) {
        list.push_back(listedExpander(controller, expanders, entry));
        if (entry.contains("enclosure"))
            carried.push_back(numberAt(entry, "enclosure"));
    }
    for (const json& enclosure : listAt(controller, "enclosures")) {
        uint64_t id = numberAt(enclosure, "deviceId");
        // An enclosure named by a listed expander is skipped; otherwise its expander would appear
        // twice, once as listed and once as derived.
        if (hasOwnExpander(enclosure) && std::find(carried.begin(), carried.end(), id) == carried.end())
            list.push_back(ownExpander(controller, enclosure));
    }
    return list;
}

// Finds what a controller PHY is attached to, with "expander" taking precedence over "enclosure".
// Returns false, leaving both outputs untouched, if neither key is present or the one used names
// nothing that exists.
bool expanderLink(const json& controller, const json& phy, size_t index, uint64_t* address,
                  uint8_t* attachedPhy)
{
    uint64_t target = 0;
    if (phy.contains("expander")) {
        const json& expanders = listAt(controller, "expanders");
        uint64_t i = numberAt(phy, "expander");
        if (i >= expanders.size())
            return false;
        target = numberAt(expanders[i], "sasAddress");
    } else if (phy.contains("enclosure")) {
        const json* e = findEnclosure(controller, numberAt(phy, "enclosure"));
        if (!e)
            return false;
        target = sasAddress(controller, *e);
    } else {
        return false;
    }
    *address = target;
    *attachedPhy = static_cast<uint8_t>(index);
    // The expander PHY that links back to this controller PHY.
    for (const Expander& x : expandersOf(controller)) {
        if (x.sasAddress != target)
            continue;
        for (size_t p = 0; p < x.phys.size(); ++p)
            if (x.phys[p].kind == Attached::Controller && x.phys[p].attachedPhy == index)
                *attachedPhy = static_cast<uint8_t>(p);
    }
    // An "attachedPhy" given in the JSON overrides the number found by the scan.
    if (phy.contains("attachedPhy"))
        *attachedPhy = numberAt<uint8_t>(phy, "attachedPhy");
    return true;
}

// Two kinds of failure are kept apart. An unknown address or malformed request returns a status
// and leaves the response untouched. Once the frame is accepted, the response is always written,
// and problems with a PHY appear in its function result while the returned status stays OK.
uint32_t answerSmp(const json& controller, uint64_t sasAddress, const uint8_t* request,
                   uint32_t requestLength, uint8_t* response, uint32_t responseLength)
{
    std::vector<Expander> list = expandersOf(controller);
    const Expander* x = findExpander(list, sasAddress);
    if (!x)
        return ZR_STATUS_NO_SUCH_DEVICE;
    if (requestLength < sizeof(SmpRequestHeader) || request[0] != SMP_FRAME_TYPE_REQUEST)
        return ZR_STATUS_INVALID_COMMAND;
    const uint8_t function = recordAt<SmpRequestHeader>(request).function;
    SmpResponseHeader header{SMP_FRAME_TYPE_RESPONSE, function, SMP_RESULT_ACCEPTED, 0};
    uint8_t answer[sizeof(SmpDiscoverResponse)] = {};
    // An unknown function's answer: the header and four bytes.
    size_t length = 8;
    // The count must fit the one-byte field of the report; 256 PHYs would otherwise be reported as
    // 0. The same limit bounds the PHY numbers accepted below.
    const size_t phyCount = std::min<size_t>(x->phys.size(), 255);
    if (function == SMP_REPORT_GENERAL) {
        SmpReportGeneralResponse general{};
        general.numberOfPhys = static_cast<uint8_t>(phyCount);
        general.enclosureLogicalIdentifier.set(x->logicalId);
        // Zoning supported, and enabled when the topology says so.
        general.zoning = static_cast<uint8_t>(0x02 | (x->zoning ? 0x01 : 0x00));
        length = place(answer, general);
    } else if ((function == SMP_DISCOVER || function == SMP_REPORT_PHY_ERROR_LOG) &&
               requestLength >= sizeof(SmpPhyRequest)) {
        const uint8_t phy = recordAt<SmpPhyRequest>(request).phyIdentifier;
        if (phy >= phyCount)
            header.functionResult = SMP_RESULT_NO_SUCH_PHY;
        if (function == SMP_DISCOVER) {
            SmpDiscoverResponse discover{};
            discover.phyIdentifier = phy;
            // A PHY number out of range still gets a full-length answer that echoes the number,
            // with the failure in the header. A vacant PHY is accepted here, whereas the error log
            // below reports it as vacant.
            if (phy < phyCount)
                discoverAnswer(*x, phy, discover);
            length = place(answer, discover);
        } else {
            SmpReportPhyErrorLogResponse log{};
            log.phyIdentifier = phy;
            if (phy < phyCount && x->phys[phy].kind == Attached::None) {
                header.functionResult = SMP_RESULT_PHY_VACANT;
            } else if (phy < phyCount) {
                PhyErrors errors{};
                auto it = x->entry->find("phyErrors");
                // A list holds the counters by PHY, and a PHY beyond its end gets default
                // counters. Any other form is shared by all occupied PHYs of the expander.
                if (it != x->entry->end() && it->is_array())
                    errors = phy < it->size() ? phyErrorsOf(json{{"phyErrors", (*it)[phy]}}) : PhyErrors{};
                else
                    errors = phyErrorsOf(*x->entry);
                log.invalidDwordCount.set(errors.invalidDword);
                log.runningDisparityErrorCount.set(errors.disparity);
                log.lossOfDwordSynchronizationCount.set(errors.lossOfSync);
                log.phyResetProblemCount.set(errors.phyReset);
            }
            length = place(answer, log);
        }
    } else {
        // A discover or error log request too short to hold a PHY number also ends here and keeps
        // the 8-byte answer.
        header.functionResult = SMP_RESULT_UNKNOWN_FUNCTION;
    }
    // The length counts dwords past the first 8 bytes, so a 32-byte answer gives 6. The header is
    // written after the body because place has already filled these first bytes from the response
    // record.
    header.responseLength = static_cast<uint8_t>((length - 8) / 4);
    putRecord(answer, header);
    // The whole response area is cleared first, so bytes past a short answer read as zero; an
    // answer longer than the area is cut off.
    std::memset(response, 0, responseLength);
    std::memcpy(response, answer, std::min<size_t>(length, responseLength));
    return header.functionResult == SMP_RESULT_UNKNOWN_FUNCTION ? ZR_STATUS_INVALID_COMMAND : ZR_STATUS_OK;
}

}  // namespace sim
