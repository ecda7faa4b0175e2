/*
 * Shows or sets the mode and size limits of the controller's out-of-band management interface.
 * process checks the options and stores them in fields, then takes one of two paths by controller
 * family: handleItOOBInfo works on manufacturing page 19 through GetTransportMode and
 * SetTransportMode, handleZROOBInfo calls the Adapter. The sizes, the protocol flags and the
 * description are fields both sides share, so they must be set before a handler runs and read
 * before the next page read replaces them. The handlers gather the rows and process prints the
 * result with the description.
 */
#include "commands/raid/controller/SetShowOobCp.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/CtrlStatusRows.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrOob.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(SetShowOobCp);

using namespace it_request;

namespace {

constexpr const char* kReboot = "Please reboot the system for the changes to take effect";
constexpr uint8_t kMfgPage19 = 19;
// The 48 bytes of the page this processor reads: flags at 8, the maximum
// payload at 12 and packet at 18.
constexpr size_t kPage19Size = 48;
constexpr size_t kFlagsAt = 8;
constexpr size_t kPayloadAt = 12;
constexpr size_t kPacketAt = 18;
constexpr uint8_t kReadDefault = 5;
constexpr uint8_t kDirectionBoth = 3;

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A size of 0 to 65535 in decimal digits; a larger one is refused, not cut.
bool sizeOf(const std::string& text, uint16_t* size)
{
    // Five digits at most keep strtoul from overflowing, and the digit test rules out signs and
    // blanks. "65535" passes, "65536" fails the range check below, and "000512" is refused for its
    // six characters.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value > 0xFFFF)
        return false;
    *size = static_cast<uint16_t>(value);
    return true;
}

// An option that is absent counts as off, as does a value other than ON in whatever case.
bool isOn(const KeyValue* kv) { return kv && strcasecmp(kv->getValue().c_str(), "ON") == 0; }

json::Object valueRow(const char* property, const json::UnknownElement& value)
{
    json::Object row;
    row["Ctrl_Prop"] = json::String(property);
    row["Value"] = value;
    return row;
}

// The reply comes back in the request's own buffer; readPage19 takes the page length from it and
// SetTransportMode edits the page there.
int sendPage19(uint8_t kind, uint32_t ctrlId, PageRequest& request)
{
    return sendDescriptor(kind, ctrlId, ZR_DCMD_SAS_CONFIG_PAGE, kDirectionBoth, request.data(),
                          request.size(), 1);
}

// The header, then the page: its length in dwords from the returned header.
int readPage19(uint8_t kind, uint32_t ctrlId, uint8_t action, PageRequest* read, bool* headerFailed)
{
    // The page's length is not known beforehand, so a first request fetches the header alone.
    // headerFailed is only ever raised here, so the caller must start it at false.
    PageRequest header(kPage19Size + PageRequest::kHead);
    header.set(kHeaderAction, kManufacturing, 0, kMfgPage19, 4, 0, 0, 1);
    debugLog(3, "SetShowOobCp::GetTransportMode - Getting pagelength...");
    int rc = sendPage19(kind, ctrlId, header);
    if (rc != 0) {
        debugLog(3, "SetShowOobCp::GetTransportMode - Getting page19 pagelength failed retCode:%d", rc);
        *headerFailed = true;
        return rc;
    }
    // Counted in units of four bytes: a length of 12 makes a buffer of 48 bytes behind the
    // request's head.
    uint8_t length = header.headerLength();
    debugLog(3, "SetShowOobCp::GetTransportMode - ManPage19 pagelength:%d", length);
    *read = PageRequest(4u * length + PageRequest::kHead);
    read->set(action, kManufacturing, 0, kMfgPage19, length, 0, 0, 1);
    debugLog(3, "SetShowOobCp::GetTransportMode - Action:%d", action);
    rc = sendPage19(kind, ctrlId, *read);
    if (rc != 0)
        debugLog(3, "SetShowOobCp::GetTransportMode - Getting page19 data failed. retCode:%d", rc);
    return rc;
}

// The first 48 bytes of the page; a shorter page counts as zeros beyond.
void page19Bytes(const PageRequest& read, uint8_t* out)
{
    // Zeros go in first because the copy may be shorter: a 20-byte page fills bytes 0 to 19, which
    // still covers the packet size at 18, and leaves 20 to 47 at zero.
    std::fill(out, out + kPage19Size, 0);
    // Unsigned, so the buffer must hold at least the head; those readPage19 builds are the head
    // plus the page.
    size_t held = read.bytes.size() - PageRequest::kHead;
    std::copy_n(read.bytes.begin() + PageRequest::kHead, std::min(held, kPage19Size), out);
}

// An interface that is on, in a mode of 0 or 1; else the description says.
bool page19Usable(uint32_t flags, std::string* description)
{
    // Asked before a set as well as a show, so an interface that is off is not configured either.
    if (!(flags & OobPageFlags::kEnabled)) {
        *description = "OOB management interface not enabled.";
        return false;
    }
    if ((flags & OobPageFlags::kModeMask) > 1) {
        *description = "Invalid OOB mode settings. ";
        return false;
    }
    return true;
}

bool isHbaFamily(uint32_t family)
{
    return family == CTRL_FAMILY_HOSTLINK_IT || family == CTRL_FAMILY_HOSTLINK_IT2;
}

}  // namespace

// Works out the page's new flags without touching the device. For spdm and pldm a negative number
// means "not given", 0 off and a positive one on. Bits other than the mode and the two protocols
// pass through unchanged.
uint32_t oobFlagsForSet(uint32_t flags, bool pcie, int spdm, int pldm)
{
    const bool wasPcie = flags & OobPageFlags::kPcie;
    if (pcie) {
        // Protocol bits from the other mode do not carry over. From I2C with SPDM set, a change to
        // PCIe with spdm -1 and pldm 1 ends with PLDM alone; had the mode been PCIe already, SPDM
        // would have stayed.
        if (!wasPcie)
            flags &= ~(OobPageFlags::kSpdm | OobPageFlags::kPldm);
        flags |= OobPageFlags::kPcie;
        if (spdm >= 0)
            flags = spdm ? flags | OobPageFlags::kSpdm : flags & ~OobPageFlags::kSpdm;
        if (pldm >= 0)
            flags = pldm ? flags | OobPageFlags::kPldm : flags & ~OobPageFlags::kPldm;
    } else {
        // The protocol arguments have no effect in this mode. Leaving PCIe clears both bits; a
        // page already in I2C keeps them as they stand.
        if (wasPcie)
            flags &= ~(OobPageFlags::kSpdm | OobPageFlags::kPldm);
        flags &= ~OobPageFlags::kPcie;
    }
    return flags;
}

CommandProcessor* SetShowOobCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(3);
    // Three kinds of controller share the class; process tells them apart later by family, not by
    // kind.
    return createForKinds<SetShowOobCp>(kind, served, {CTRL_TYPE_ZR_HWR, CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3});
}

ArrayList<unsigned short>* SetShowOobCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_OOBINFO}); }

void SetShowOobCp::fillOOBInfo(json::Object& object, const std::string& modeText, uint16_t payload,
                               uint16_t packet, bool withProtocols)
{
    object["Mode"] = json::String(modeText);
    object["MaxPayloadSize"] = json::Signed(payload);
    object["MaxPacketSize"] = json::Signed(packet);
    // The two flags are fields, not arguments, so they must still hold what the read of this very
    // object's page found.
    if (withProtocols) {
        object["SPDM"] = json::String(spdmOn ? "On" : "Off");
        object["PLDM"] = json::String(pldmOn ? "On" : "Off");
    }
}

int SetShowOobCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SetShowOobCp::process");
    // The handlers write the description when they have something to say, so it has to start
    // empty.
    description->clear();
    Controller* domain = controller ? controller->getController() : nullptr;
    // Without a controller or its id the family is 0.
    uint32_t family = domain && domain->getControllerId() ? domain->getControllerId()->getFamily() : 0;
    // No data provider reaches an HBA of the second family.
    if (family == CTRL_FAMILY_HOSTLINK_IT2)
        return handleOuput(-1, "Un-supported Command");
    KeyValueListHandle options(cmd);
    bool isSet = false;
    std::string modeText;
    // Without this option the command is a show, and the size and protocol options are not looked
    // at.
    if (KeyValue* set = options.getKeyValue(cur::TOKEN_SET)) {
        modeText = upper(set->getValue());
        if (modeText != "I" && modeText != "PCIE")
            return handleOuput(-1, "Un-supported OOB Mode option ");
        // From here on the mode is the word the rows print. The handlers compare it with "PCIE"
        // alone and take the rest as I2C.
        if (modeText == "I")
            modeText = "I2C";
        KeyValue* payload = options.getKeyValue(cur::TOKEN_PAYLOAD);
        KeyValue* packet = options.getKeyValue(cur::TOKEN_PACKET);
        if (!payload || !packet)
            return handleOuput(-1, "Both maxpayloadsize and maxpacketsize are required");
        // Sizes are refused, not cut to their 16 bits.
        uint16_t payloadValue = 0;
        uint16_t packetValue = 0;
        // Both sizes go through locals, so the fields change only when the two of them are good.
        if (!sizeOf(payload->getValue(), &payloadValue) || !sizeOf(packet->getValue(), &packetValue))
            return handleOuput(-1, "maxpayloadsize and maxpacketsize must be from 0 to 65535");
        maxPayloadSize = payloadValue;
        maxPacketSize = packetValue;
        isSet = true;
        // Whether the option was given is kept apart from its value: SetTransportMode leaves the
        // page's bit alone for one that was not given, unless the mode changes.
        if (KeyValue* spdm = options.getKeyValue(cur::TOKEN_SPDM)) {
            spdmGiven = true;
            if (!isHbaFamily(family))
                return handleOuput(-1, "SPDM is Un-supported option for this controller");
            spdmOn = isOn(spdm);
        }
        if (KeyValue* pldm = options.getKeyValue(cur::TOKEN_PLDM)) {
            pldmGiven = true;
            if (!isHbaFamily(family))
                return handleOuput(-1, "SPDM is Un-supported option for this controller");
            pldmOn = isOn(pldm);
        }
    }
    int result = isHbaFamily(family) ? handleItOOBInfo(controller, isSet, modeText)
                                     : handleZROOBInfo(controller, isSet, modeText);
    // The handlers do not print; they return the status and leave the description for this one
    // call.
    handleOuput(result, *description);
    return result;
}

int SetShowOobCp::handleZROOBInfo(CpController*, bool isSet, const std::string& modeText)
{
    RaidManager* manager = rootRaidManager;
    if (!manager) {
        *description = "Failed to get RAID Manager Instance";
        return -1;
    }
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter) {
        *description = "Failed to communicate with the adapter";
        return -1;
    }
    debugLog(4, "SetShowOobCp::handleZROOBInfo isSetOption=%d, mode=%s", isSet ? 1 : 0, modeText.c_str());
    auto number = static_cast<uint8_t>(getControllerNumber());
    int result = 0;
    json::Array rows;
    if (isSet) {
        uint8_t code = modeText == "PCIE" ? ZR_OOB_MODE_PCIE : ZR_OOB_MODE_I2C;
        int rc = adapter->setOOBInfo(code, maxPayloadSize, maxPacketSize);
        // "Reboot required" means the setting was taken, so it goes the way of a success and adds
        // the reboot notice.
        if (rc != 0 && rc != ZR_STATUS_REBOOT_REQUIRED) {
            json::Object row;
            addCtrlPropRow(this, number, rc, "Mode", getfwerrordescription(rc), row);
            detailedStatus->Insert(row);
            result = 1;
        } else {
            // The rows repeat the values asked for; nothing is read back from the adapter.
            rows.Insert(valueRow("Mode", json::String(modeText)));
            rows.Insert(valueRow("MaxPayloadSize", json::Signed(maxPayloadSize)));
            rows.Insert(valueRow("MaxPacketSize", json::Signed(maxPacketSize)));
            if (rc == ZR_STATUS_REBOOT_REQUIRED)
                *description = kReboot;
        }
    } else {
        // One debugLog call serves both entries, so each format must take the same four numbers:
        // status, mode, payload and packet.
        const struct {
            uint8_t which;
            const char* member;
            const char* log;
        } reads[] = {
            {ZR_OOB_CURRENT, "Current OOB Info",
             "SetShowOobCp::handleZROOBInfo getOOBInfo ret with=%d oobMode=%d, maxPayloadSize=%d, "
             "maxPacketSize=%d"},
            {ZR_OOB_DEFAULT, "Default OOB Info",
             "SetShowOobCp::handleZROOBInfo getOOBInfo(default) ret with=%d oobMode=%d, maxPayloadSize=%d, "
             "maxPacketSize=%d"},
        };
        for (const auto& read : reads) {
            uint8_t code = 0;
            uint16_t payload = 0;
            uint16_t packet = 0;
            int rc = adapter->getOOBInfo(&code, &payload, &packet, read.which);
            debugLog(4, read.log, rc, code, payload, packet);
            if (rc != 0) {
                json::Object row;
                addCtrlPropRow(this, number, rc, "OOB mode", getfwerrordescription(rc), row);
                detailedStatus->Insert(row);
                result = 1;
                // The defaults are not read once the current read has failed. If it is the second
                // read that fails, the current values stay in the response next to the failure
                // row.
                break;
            }
            json::Object info;
            fillOOBInfo(info, code == ZR_OOB_MODE_PCIE ? "PCIE" : "I2C", payload, packet, false);
            json::Array list;
            list.Insert(info);
            (*responseData)[read.member] = list;
        }
    }
    if (!rows.Empty())
        (*responseData)["Controller Properties"] = rows;
    return result;
}

int SetShowOobCp::GetTransportMode(CpController* controller, bool current)
{
    // Cleared first, so a read that fails does not leave the sizes of the one before.
    mode = 0;
    maxPayloadSize = 0;
    maxPacketSize = 0;
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    if (!ITUtils::getKindAndCtrlId(controller->getController(), &kind, &ctrlId))
        return -1;
    PageRequest read(0);
    bool headerFailed = false;
    int rc = readPage19(kind, ctrlId, current ? kReadCurrent : kReadDefault, &read, &headerFailed);
    if (rc != 0)
        return rc;
    uint8_t page[kPage19Size];
    // Copied to a fixed 48 bytes, so the offsets below can be read without a length check even
    // when the page is short.
    page19Bytes(read, page);
    uint32_t flags = get<uint32_t>(page + kFlagsAt);
    debugLog(3, "SetShowOobCp::GetTransportMode - Again - mfgPage19.Flags:%lx",
             static_cast<unsigned long>(flags));
    if (!page19Usable(flags, description))
        return -1;
    mode = flags & OobPageFlags::kPcie ? 1 : 0;
    maxPayloadSize = get<uint16_t>(page + kPayloadAt);
    maxPacketSize = get<uint16_t>(page + kPacketAt);
    // The protocol flags are raised here but never lowered, so the caller has to clear them
    // between two reads.
    if (flags & OobPageFlags::kSpdm)
        spdmOn = true;
    if (flags & OobPageFlags::kPldm)
        pldmOn = true;
    debugLog(3, "SetShowOobCp::GetTransportMode - Exiting retCode:%d", 0);
    return 0;
}

int SetShowOobCp::SetTransportMode(CpController* controller, const std::string& modeText)
{
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    if (!ITUtils::getKindAndCtrlId(controller->getController(), &kind, &ctrlId))
        return -1;
    PageRequest read(0);
    bool headerFailed = false;
    // Starts from the NVRAM copy because that is what is written back: the bytes this command does
    // not change keep their stored values.
    int rc = readPage19(kind, ctrlId, kReadNvram, &read, &headerFailed);
    // A failed header request becomes -1; a failed page request keeps its own status.
    if (rc != 0)
        return headerFailed ? -1 : rc;
    // The page is edited in place, so unlike in a show the bytes must really be there, up to the
    // end of the packet size at 18 and 19. A page of 16 bytes is refused, one of 20 is enough.
    if (read.size() < PageRequest::kHead + kPacketAt + 2) {
        *description = "Invalid OOB mode settings. ";
        return -1;
    }
    // Points into the request's buffer, so the puts below change what is sent.
    uint8_t* page = read.page();
    uint32_t flags = get<uint32_t>(page + kFlagsAt);
    if (!page19Usable(flags, description))
        return -1;
    // An option that was given becomes 0 or 1, one that was not becomes -1.
    flags = oobFlagsForSet(flags, modeText == "PCIE", spdmGiven ? spdmOn : -1, pldmGiven ? pldmOn : -1);
    put<uint32_t>(page + kFlagsAt, flags);
    put<uint16_t>(page + kPayloadAt, maxPayloadSize);
    put<uint16_t>(page + kPacketAt, maxPacketSize);
    debugLog(3, "SetShowOobCp::SetTransportMode mode=%lx maxPayloadSize=%d maxPacketSize=%d",
             static_cast<unsigned long>(flags), maxPayloadSize, maxPacketSize);
    // The request that read the page now writes it; apart from the action its head stays the same,
    // so page number and length still fit.
    read.bytes[PageRequest::kAction] = kWriteNvram;
    rc = sendPage19(kind, ctrlId, read);
    if (rc != 0) {
        *description = "Unable to set OOB mode.";
        return rc;
    }
    // What the page now holds is what the rows report.
    spdmOn = flags & OobPageFlags::kSpdm;
    // A mode change can override the option: with SPDM ON given while the page goes from PCIe to
    // I2C, the bit is cleared and the row says Off.
    pldmOn = flags & OobPageFlags::kPldm;
    // Comes after the write has succeeded. When the reset fails the command reports a failure,
    // though the page already holds the new settings.
    if (ITUtils::hlResetCtrl(kind, ctrlId) != 0) {
        *description = "Reset Controller failed. ";
        return -1;
    }
    return 0;
}

int SetShowOobCp::handleItOOBInfo(CpController* controller, bool isSet, const std::string& modeText)
{
    auto number = static_cast<uint8_t>(getControllerNumber());
    int result = 0;
    json::Array rows;
    // The row carries the status of the call, while the command's result becomes 1 whatever that
    // status was. The finer reason, where there is one, is in the description.
    auto failure = [&](int rc, const std::string& text) {
        json::Object row;
        addCtrlPropRow(this, number, rc, "OOB mode", text, row);
        detailedStatus->Insert(row);
        result = 1;
    };
    if (isSet) {
        int rc = SetTransportMode(controller, modeText);
        debugLog(4, "SetShowOobCp::handleItOOBInfo SetTransportMode ret with=%d", rc);
        if (rc != 0) {
            failure(rc, "Failed to program OOB mode to " + modeText);
        } else {
            *description = kReboot;
            rows.Insert(valueRow("Mode", json::String(modeText)));
            rows.Insert(valueRow("MaxPayloadSize", json::Signed(maxPayloadSize)));
            rows.Insert(valueRow("MaxPacketSize", json::Signed(maxPacketSize)));
            // A protocol has a row only when the command named it, even if the mode change altered
            // its bit.
            if (spdmGiven)
                rows.Insert(valueRow("SPDM", json::String(spdmOn ? "On" : "Off")));
            if (pldmGiven)
                rows.Insert(valueRow("PLDM", json::String(pldmOn ? "On" : "Off")));
        }
    } else {
        // The defaults are read whatever the current read gave.
        const struct {
            bool current;
            const char* member;
            const char* failure;
        } reads[] = {{true, "Current OOB Info", "Failed to read Current OOB Info"},
                     {false, "Default OOB Info", "Failed to read Default OOB Info"}};
        // One failed read makes the result 1, but the other still puts its values into the
        // response.
        for (const auto& read : reads) {
            int rc = GetTransportMode(controller, read.current);
            debugLog(4, "SetShowOobCp::handleItOOBInfo GetTransportMode ret with=%d", rc);
            if (rc != 0) {
                failure(rc, read.failure);
            } else {
                json::Object info;
                fillOOBInfo(info, mode == 1 ? "PCIE" : "I2C", maxPayloadSize, maxPacketSize, true);
                json::Array list;
                list.Insert(info);
                (*responseData)[read.member] = list;
            }
            // GetTransportMode only raises these, so without the reset an SPDM that is on now
            // would also show as On among the defaults.
            spdmOn = false;
            pldmOn = false;
        }
    }
    if (!rows.Empty())
        (*responseData)["Controller Properties"] = rows;
    return result;
}
