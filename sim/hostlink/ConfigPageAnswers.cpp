// Configuration pages in the page format behind the 31-byte request header:
// the SAS core's pages (DCMD 0x07040000: a PHY's error counters,
// manufacturing page 8, raw pages of the topology, and writes to them) and
// the platform-security pages (DCMD 0x01400100: extended manufacturing
// pages 49 to 52 and security page 0 of a certificate slot).
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "records/RecordBytes.h"
#include "records/mfi/ZrPlatformSecurity.h"
#include "records/mfi/ZrSasConfigPage.h"
#include "records/mfi/ZrStatus.h"
#include "records/mpi/MpiMessages.h"
#include "records/mpi/MpiPages.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/FieldRecords.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// Answers requests to read and write configuration pages, each found by its type, extended type,
// number and address. A request's fixed header is copied out and turned into that identity, then
// the page is taken from a copy stored in the controller's topology or built from its other keys.
// The page gets its own header last and goes into the same buffer behind the request header.
// Writes of SAS pages are kept as hex text under "configPages", where later reads find them before
// the built page. The platform-security handler only reads.
struct PageId {
    uint8_t type;
    uint8_t ext;
    uint8_t number;
    uint32_t address;
};

// False when there is no buffer or it is shorter than the request header. Callers must stop then:
// the later subtractions of the header size from the data length rely on this check and would wrap
// round without it.
bool headerOf(const DcmdCall& call, ZR_SAS_CONFIG_PAGE* header)
{
    if (!call.buffer || call.record.dataLength < kZrConfigPageHeaderSize)
        return false;
    std::memcpy(header, call.buffer, kZrConfigPageHeaderSize);
    return true;
}

// The older PHY form numbers the PHYs from 8 on within their group.
PageId pageIdOf(const ZR_SAS_CONFIG_PAGE& header)
{
    // The extended type counts only for extended pages and is 0 for others, so a stray byte there
    // cannot keep a stored copy from matching. With the PHY group set, address 3 becomes 3 + 8 =
    // 11.
    return {header.pageType, header.pageType == ZR_PAGE_TYPE_EXTENDED ? header.extPageType : uint8_t{0},
            header.pageNumber, header.pageAddress + (header.phyGroup ? 8u : 0u)};
}

bool sameId(const json& entry, const PageId& id)
{
    // All four parts must agree, so a copy stored for one address does not answer for another.
    return numberAt(entry, "type") == id.type && numberAt(entry, "ext") == id.ext &&
           numberAt(entry, "number") == id.number && numberAt(entry, "address") == id.address;
}

// The first stored entry with this identity, or null when the list is absent, is not an array or
// has no match. The pointer leads into the controller's own JSON, so a caller can write through
// it, but adding to the list may invalidate it.
json* rawPage(json& controller, const PageId& id)
{
    auto pages = controller.find("configPages");
    if (pages == controller.end() || !pages->is_array())
        return nullptr;
    for (json& entry : *pages)
        if (entry.is_object() && sameId(entry, id))
            return &entry;
    return nullptr;
}

// SAS PHY page 1 of a PHY of the topology: its error counters.
bool phyPage1(const json& controller, uint32_t phy, std::vector<uint8_t>* page)
{
    const json& phys = listAt(controller, "phys");
    // The address is the PHY's position in the list, so a list of 8 takes 0 to 7 and the request
    // fails from 8 on.
    if (phy >= phys.size())
        return false;
    const json& errors = phys[phy].value("errors", json::object());
    MpiSasPhyPage1 counters{};
    counters.invalidDwordCount = static_cast<uint32_t>(numberAt(errors, "invalidDword"));
    counters.runningDisparityErrorCount = static_cast<uint32_t>(numberAt(errors, "disparity"));
    counters.lossDwordSynchCount = static_cast<uint32_t>(numberAt(errors, "lossOfSync"));
    counters.phyResetProblemCount = static_cast<uint32_t>(numberAt(errors, "resetProblem"));
    page->assign(sizeof counters, 0);
    putRecord(page->data(), counters);
    return true;
}

// Manufacturing page 8 with the topology's entries of 20 bytes (one empty
// entry by default).
void mfgPage8(const json& controller, std::vector<uint8_t>* page)
{
    const json& entries = controller.value("mfgPage8", json::object()).value("entries", json::array({""}));
    // The entry count is one byte in the page, so entries past 255 are left out, and something
    // other than an array counts as none.
    auto count = static_cast<uint32_t>(std::min<size_t>(entries.is_array() ? entries.size() : 0, 255));
    page->assign(zrMfgPage8Size(count), 0);
    (*page)[kZrMfgPage8EntryCount] = static_cast<uint8_t>(count);
    // An entry that is not a string still has its place and is counted, but stays zero. Entry 2
    // starts two entry sizes after the first.
    for (uint32_t i = 0; i < count; ++i)
        if (entries[i].is_string())
            fromHex(entries[i].get<std::string>(),
                    page->data() + kZrMfgPage8FirstEntry + kZrMfgPage8EntrySize * i, kZrMfgPage8EntrySize);
}

// The built page of an identity, if the controller has one.
bool builtPage(const json& controller, const PageId& id, std::vector<uint8_t>* page)
{
    // The PHY page takes its address as the PHY number, while manufacturing page 8 is built for
    // address 0 alone.
    if (id.type == ZR_PAGE_TYPE_EXTENDED && id.ext == ZR_EXT_PAGE_TYPE_SAS_PHY &&
        id.number == kZrSasPhyPage1Number)
        return phyPage1(controller, id.address, page);
    if (id.type == ZR_PAGE_TYPE_MANUFACTURING && id.number == kZrMfgPage8Number && id.address == 0) {
        mfgPage8(controller, page);
        return true;
    }
    return false;
}

// The page the action reads: a written or raw copy, else the built one.
bool pageFor(json& controller, const PageId& id, uint8_t action, std::vector<uint8_t>* page)
{
    std::vector<uint8_t> built;
    bool haveBuilt = builtPage(controller, id, &built);
    const json* raw = rawPage(controller, id);
    // A read of the defaults passes over the stored copy, so a page that can be built shows its
    // built content even after a write.
    if (raw && action != ZR_PAGE_ACTION_READ_DEFAULT) {
        // A copy without NVRAM content of its own answers an NVRAM read with the current one.
        std::string text = action == ZR_PAGE_ACTION_READ_NVRAM && raw->contains("nvram")
                               ? textAt(*raw, "nvram")
                               : textAt(*raw, "current");
        // Two hex digits make a byte, so 64 digits give a page of 32 bytes.
        page->assign(text.size() / 2, 0);
        fromHex(text, page->data(), page->size());
        return true;
    }
    if (haveBuilt) {
        *page = built;
        return true;
    }
    // Reached only by a read of the defaults for a page that cannot be built: its "default" text
    // answers, or "current" where it has none.
    if (raw) {
        std::string text = textAt(*raw, "default", textAt(*raw, "current"));
        page->assign(text.size() / 2, 0);
        fromHex(text, page->data(), page->size());
        return true;
    }
    return false;
}

// The page's own header from its identity; its length counts words.
void stampHeader(std::vector<uint8_t>& page, const PageId& id)
{
    // A stored text may hold fewer bytes than a page header, even none, and the copy below needs
    // room for a whole one.
    if (page.size() < sizeof(MpiPageHeader))
        page.resize(sizeof(MpiPageHeader), 0);
    // The size is rounded up to words of 4 bytes and capped at what one byte holds: 33 bytes give
    // (33 + 3) / 4 = 9 words. Whatever the page held in these first bytes is overwritten.
    MpiPageHeader header{1, static_cast<uint8_t>(std::min<size_t>((page.size() + 3) / 4, 0xFF)), id.number,
                         id.type};
    std::memcpy(page.data(), &header, sizeof header);
}

// The page's bytes into the record: as many as the request's length holds,
// the rest zero.
uint32_t answerPage(const DcmdCall& call, const std::vector<uint8_t>& page)
{
    uint8_t* data = call.buffer + kZrConfigPageHeaderSize;
    // Cannot wrap, as headerOf has refused shorter requests. With a request of just the header it
    // is 0 and nothing is written.
    uint32_t room = call.record.dataLength - kZrConfigPageHeaderSize;
    // Cleared first, so that a page shorter than the room leaves none of the request's bytes
    // behind it.
    std::memset(data, 0, room);
    std::memcpy(data, page.data(), std::min<size_t>(page.size(), room));
    return ZR_STATUS_OK;
}

uint32_t sasConfigPage(const DcmdCall& call)
{
    ZR_SAS_CONFIG_PAGE header{};
    if (!headerOf(call, &header))
        return ZR_STATUS_INVALID_ARGUMENTS;
    PageId id = pageIdOf(header);
    std::vector<uint8_t> page;
    switch (header.action) {
    case ZR_PAGE_ACTION_HEADER:
    case ZR_PAGE_ACTION_READ_CURRENT:
    case ZR_PAGE_ACTION_READ_DEFAULT:
    case ZR_PAGE_ACTION_READ_NVRAM:
        if (!pageFor(call.controller, id, header.action, &page))
            return ZR_STATUS_INVALID_ARGUMENTS;
        stampHeader(page, id);
        // Cut only after stamping, so the header alone still tells the length of the full page,
        // from which a caller can size its next read.
        if (header.action == ZR_PAGE_ACTION_HEADER)
            page.resize(sizeof(MpiPageHeader));
        return answerPage(call, page);
    case ZR_PAGE_ACTION_WRITE_CURRENT:
    case ZR_PAGE_ACTION_WRITE_NVRAM: {
        // Only a page that can be read can be written; an unknown identity is refused before
        // anything changes.
        if (!pageFor(call.controller, id, ZR_PAGE_ACTION_READ_CURRENT, &page))
            return ZR_STATUS_INVALID_ARGUMENTS;
        json* raw = rawPage(call.controller, id);
        if (!raw) {
            json& pages = call.controller["configPages"];
            if (!pages.is_array())
                pages = json::array();
            // The first write to a built page stores its content so far as the current copy. A
            // write to NVRAM therefore leaves current reads as they were, where an entry without
            // "current" would have lost them.
            pages.push_back({{"type", id.type},
                             {"ext", id.ext},
                             {"number", id.number},
                             {"address", id.address},
                             {"current", toHex(page.data(), page.size())}});
            raw = &pages.back();
        }
        // The chosen copy is replaced by everything behind the request header, so a later read
        // gives a page as long as this write's data. The page header in it is stored too, but is
        // stamped anew on reading.
        const char* copy = header.action == ZR_PAGE_ACTION_WRITE_NVRAM ? "nvram" : "current";
        (*raw)[copy] =
            toHex(call.buffer + kZrConfigPageHeaderSize, call.record.dataLength - kZrConfigPageHeaderSize);
        call.changed();
        return ZR_STATUS_OK;
    }
    default:
        return ZR_STATUS_INVALID_ARGUMENTS;
    }
}

// The fallback object is static because a reference to it is returned and must outlive the call.
const json& platformOf(const json& controller)
{
    static const json none = json::object();
    auto it = controller.find("platformSecurity");
    return it != controller.end() && it->is_object() ? *it : none;
}

// One group where the topology gives no number, and at most as many as page 50 has room for.
uint8_t slotGroups(const json& platform)
{
    return static_cast<uint8_t>(
        std::min<uint64_t>(numberAt(platform, "slotGroups", 1), kZrPsecMaxSlotGroups));
}

// Page 50: the slot counts and each group's algorithm masks.
void page50(const json& platform, std::vector<uint8_t>* page)
{
    page->assign(kZrPsecPage50Size, 0);
    (*page)[kZrPsecPage50GroupCount] = slotGroups(platform);
    (*page)[kZrPsecPage50SlotsPerGroup] = numberAt<uint8_t>(platform, "slotsPerGroup", 8);
    // Groups past the page's maximum are ignored, and those the list does not reach keep zero
    // masks.
    const json& groups = listAt(platform, "groups");
    for (size_t g = 0; g < kZrPsecMaxSlotGroups && g < groups.size(); ++g) {
        uint32_t masks[2] = {numberAt<uint32_t>(groups[g], "baseMask"),
                             numberAt<uint32_t>(groups[g], "hashMask")};
        std::memcpy(page->data() + kZrPsecPage50Groups + kZrPsecPage50GroupSize * g, masks, sizeof masks);
    }
}

// Page 49 names the protocols, page 52 the protocol versions; pages 50 and
// 51, and any page, may be given as hex.
bool extendedMfgPage(const json& controller, uint8_t number, std::vector<uint8_t>* page)
{
    const json& platform = platformOf(controller);
    const json& raw = platform.value("pages", json::object()).value(std::to_string(number), json());
    // Hex given for a page number comes before the built content, and it is the only way to answer
    // numbers outside the cases below.
    if (raw.is_string()) {
        std::string text = raw.get<std::string>();
        page->assign(text.size() / 2, 0);
        fromHex(text, page->data(), page->size());
        return true;
    }
    switch (number) {
    case kZrPsecPage49: {
        MpiExtManufacturingPage49 record{};
        // The names' flags are combined, so both protocols can be set at once; an unknown name
        // adds nothing.
        for (const json& name : platform.value("protocols", json::array({"SPDM"})))
            record.flags |= name == "SPDM"       ? MPI_EXT_MFG49_SPDM
                            : name == "CERBERUS" ? MPI_EXT_MFG49_CERBERUS
                                                 : 0;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        page->assign(bytes, bytes + sizeof record);
        return true;
    }
    case kZrPsecPage50:
        page50(platform, page);
        return true;
    case kZrPsecPage51:
        page->assign(kZrPsecPage51Size, 0);
        return true;
    case kZrPsecPage52: {
        // [major, minor] pairs; the update stays 0.
        const json& versions = platform.value("versions", json::array({json::array({1, 1})}));
        size_t count = std::min<size_t>(versions.is_array() ? versions.size() : 0, 255);
        // At least the page's fixed size, and larger when the versions need more room than that.
        page->assign(std::max<size_t>(kZrPsecPage52Size,
                                      sizeof(MpiExtManufacturingPage5x) + sizeof(MpiExtMfg52Version) * count),
                     0);
        (*page)[offsetof(MpiExtManufacturingPage5x, count)] = static_cast<uint8_t>(count);
        for (size_t i = 0; i < count; ++i) {
            const json& v = versions[i];
            // An entry that is not a pair is still counted and is written as version 0.0, so the
            // count and the entries stay in step.
            uint8_t major = 0, minor = 0;
            if (v.is_array() && v.size() == 2) {
                major = numberOf<uint8_t>(v[0], "versions");
                minor = numberOf<uint8_t>(v[1], "versions");
            }
            MpiExtMfg52Version version{};
            // The major number takes the high four bits and the minor the low four: [1, 2] gives
            // 0x12.
            version.majorMinor = static_cast<uint8_t>((major & 0x0F) << 4 | (minor & 0x0F));
            std::memcpy(page->data() + sizeof(MpiExtManufacturingPage5x) + sizeof version * i, &version,
                        sizeof version);
        }
        return true;
    }
    default:
        return false;
    }
}

// Security page 0 of a slot: the chain's length, the flags, the chain; false
// for a slot that holds none.
bool securityPage0(const json& controller, uint32_t address, std::vector<uint8_t>* page)
{
    page->assign(kZrSecurityPage0Size, 0);
    // The first slot whose group and slot number make up the requested address decides the answer.
    // An address that no slot has ends like an empty slot.
    for (const json& slot : listAt(platformOf(controller), "slots")) {
        if (zrSecurityPageAddress(numberAt<uint8_t>(slot, "group"), numberAt<uint8_t>(slot, "slot")) !=
            address)
            continue;
        std::string chain = textAt(slot, "chain");
        if (chain.empty())
            return false;
        // Counts bytes, not hex digits, and is capped at the page's room for the chain. The same
        // length limits the decoding below, so the stored length and the bytes agree.
        uint16_t length = static_cast<uint16_t>(std::min<size_t>(chain.size() / 2, kZrSecurityChainSize));
        std::memcpy(page->data() + kZrSecurityChainLength, &length, sizeof length);
        (*page)[kZrSecuritySlotFlags] = static_cast<uint8_t>(
            ZR_PSEC_SLOT_HOLDS_CHAIN | (slot.value("sealed", false) ? ZR_PSEC_SLOT_SEALED : 0));
        fromHex(chain, page->data() + kZrSecurityChain, length);
        return true;
    }
    return false;
}

uint32_t platformPage(const DcmdCall& call)
{
    // Comes before the request is looked at, so a controller without the feature gives this status
    // even for a malformed one.
    if (!hasFlag(call.controller, "platformSecurity"))
        return ZR_STATUS_NOT_SUPPORTED;
    ZR_SAS_CONFIG_PAGE header{};
    if (!headerOf(call, &header) || header.pageType != ZR_PAGE_TYPE_EXTENDED)
        return ZR_STATUS_INVALID_ARGUMENTS;
    PageId id = pageIdOf(header);
    std::vector<uint8_t> page;
    // Each kind of page is read with one action only: the extended manufacturing pages as current,
    // the security page from NVRAM. Other pairings, writes among them, are refused as invalid
    // arguments.
    if (header.extPageType == ZR_EXT_PAGE_TYPE_MFG_EXT && header.action == ZR_PAGE_ACTION_READ_CURRENT) {
        if (!extendedMfgPage(call.controller, header.pageNumber, &page))
            return ZR_STATUS_INVALID_ARGUMENTS;
    } else if (header.extPageType == ZR_EXT_PAGE_TYPE_SECURITY && header.pageNumber == 0 &&
               header.action == ZR_PAGE_ACTION_READ_NVRAM) {
        // Uses the address as it was sent, without the 8 that pageIdOf adds for a PHY group, since
        // here it names a certificate slot.
        if (!securityPage0(call.controller, header.pageAddress, &page))
            return ZR_STATUS_SLOT_EMPTY;
    } else {
        return ZR_STATUS_INVALID_ARGUMENTS;
    }
    stampHeader(page, id);
    return answerPage(call, page);
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_SAS_CONFIG_PAGE, sasConfigPage},
    {ZR_DCMD_CTRL_PSEC_PAGE, platformPage},
};

}  // namespace

DcmdRoutes configPageRoutes() { return kRoutes; }

}  // namespace sim
