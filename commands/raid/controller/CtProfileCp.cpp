#include "commands/raid/controller/CtProfileCp.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrPersonality.h"
#include "records/mfi/ZrStatus.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(CtProfileCp);

namespace {

constexpr uint32_t kOemEhba = 2;
constexpr size_t kHeader = sizeof(ZR_PERSONALITY_SETTINGS_HEAD);
constexpr size_t kEntryGuess = 64;
// The entry's last byte read is its flags.
constexpr uint16_t kSmallestEntry = sizeof(ZR_PERSONALITY_PROFILE);

const char* yesNo(bool value) { return value ? "Yes" : "No"; }

Adapter* adapterOf(CpController* controller)
{
    Controller* domain = controller ? controller->getController() : nullptr;
    RaidManager* manager = domain ? RaidManager::getInstance(domain) : nullptr;
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0)
        return nullptr;
    return adapter;
}

}  // namespace

CommandProcessor* CtProfileCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<CtProfileCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* CtProfileCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_CTRL_PRFL_INFO});
}

const char* CtProfileCp::getLegend()
{
    return "ProfID=Profile ID|MaxPhyDrv=Maximum Physical Drives|MaxLD=Maximum Logical Drives\n"
           "MaxPCIeDev=Maximum PCIe Devices|MaxAHCIDev=Maximum AHCI Devices\n"
           "Dflt=Default Profile|WBSup=Write Back Support|Curr=Current Profile\n"
           "Optm=Optimal Profile|Pend=Pending Profile|Cmp=Compatible Profile";
}

const char* CtProfileCp::modeText(uint8_t mode, uint32_t oem)
{
    switch (mode) {
    case ZR_PERSONALITY_RAID:
        return "RAID";
    case ZR_PERSONALITY_HBA:
        return "HBA";
    case ZR_PERSONALITY_SDS:
        return "SDS";
    case ZR_PERSONALITY_JBOD:
        return oem == kOemEhba ? "eHBA" : "JBOD";
    default:
        return "Undefined";
    }
}

int CtProfileCp::rowsOf(const uint8_t* settings, size_t length, uint32_t oem, json::Array& table)
{
    if (!settings || length < kHeader)
        return -1;
    const auto head = recordAt<ZR_PERSONALITY_SETTINGS_HEAD>(settings);
    uint16_t current = head.currentProfile;
    uint16_t pending = head.pendingProfile;
    size_t entrySize = head.entrySize;
    size_t count = head.entryCount;
    if (entrySize < kSmallestEntry || kHeader + count * entrySize > length)
        return -1;
    for (size_t i = 0; i < count; ++i) {
        const auto entry = recordAt<ZR_PERSONALITY_PROFILE>(settings + kHeader + i * entrySize);
        uint16_t id = entry.id;
        uint8_t flags = entry.flags;
        char idText[8];
        std::snprintf(idText, sizeof idText, "%d", id);
        json::Object row;
        row["Mode"] = json::String(modeText(entry.mode, oem));
        row["ProfID"] = json::String(idText);
        row["MaxPhyDrv"] = json::Signed(entry.maxPds);
        row["MaxLD"] = json::Signed(entry.maxLds);
        row["MaxPCIeDev"] = json::Signed(entry.maxPcie);
        row["MaxAHCIDev"] = json::Signed(entry.maxAhci);
        row["Dflt"] = json::String(yesNo(flags & ZR_PROFILE_DEFAULT));
        row["Curr"] = json::String(yesNo(id == current));
        row["Optm"] = json::String(yesNo(flags & ZR_PROFILE_OPTIMAL));
        row["Pend"] = json::String(yesNo(id == pending));
        row["WBSup"] = json::String(yesNo(flags & ZR_PROFILE_WRITE_BACK));
        row["Cmp"] = json::String(yesNo(flags & ZR_PROFILE_COMPATIBLE));
        table.Insert(row);
    }
    return 0;
}

// Two reads: the first gives the count, the second the whole table.
int CtProfileCp::buildProfileTable(Adapter* adapter, json::Array& table)
{
    uint32_t oem = 0;
    if (adapter->getOem(&oem) != 0)
        oem = 0;
    uint8_t first[ZR_PERSONALITY_SETTINGS_SIZE] = {};
    if (adapter->getPersonalitySettings(first, sizeof first) != 0)
        return -1;
    const auto head = recordAt<ZR_PERSONALITY_SETTINGS_HEAD>(first);
    size_t count = head.entryCount;
    size_t length = count == 0 ? sizeof first : kHeader + count * kEntryGuess;
    if (count != 0) {
        // The second read takes the size the controller's own entries need.
        size_t entrySize = head.entrySize;
        if (entrySize < kSmallestEntry)
            return -1;
        length = kHeader + count * entrySize;
    }
    if (length > 0xFFFF)
        return -1;
    std::vector<uint8_t> settings(length, 0);
    if (adapter->getPersonalitySettings(settings.data(), static_cast<uint16_t>(length)) != 0)
        return -1;
    return rowsOf(settings.data(), settings.size(), oem, table);
}

int CtProfileCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering CtProfileCp::process");
    json::Array table;
    Adapter* adapter = adapterOf(controller);
    if (!adapter)
        return -1;
    uint8_t support = 0;
    adapter->getProfileMgmtSupport(&support);
    if (support == 0)
        return handleOuput(-1, "Profile management operations are not supported");

    int verb = cmd->getCommandId();
    if (verb == cur::TOKEN_SHOW) {
        int rc = buildProfileTable(adapter, table);
        if (rc != 0)
            return handleOuput(rc, getfwerrordescription(rc & 0xFF));
        if (!table.Empty()) {
            (*responseData)["Controller Properties"] = table;
            (*responseData)["Legacy Message"] = json::String(getLegend());
        }
        return 0;
    }
    if (verb != cur::TOKEN_SET)
        return 0;
    if (support != 1)
        return handleOuput(-1, "Set profile not supported");
    long id = -1;
    KeyValueListHandle options(cmd);
    for (uint32_t i = 0; i < options.size(); ++i) {
        KeyValue* kv = options.at(i);
        if (kv && kv->getKey() == cur::TOKEN_PROFILE_ID)
            id = keyValueToNumber(kv);
    }
    if (id < 0 || id >= 256)
        return handleOuput(-1, "Invalid profile id");
    uint8_t settings[ZR_PERSONALITY_SETTINGS_SIZE] = {};
    adapter->getPersonalitySettings(settings, sizeof settings);
    const auto head = recordAt<ZR_PERSONALITY_SETTINGS_HEAD>(settings);
    if (head.currentProfile == id && head.pendingProfile == ZR_PROFILE_NONE)
        return handleOuput(0, "No change in profile settings");
    uint8_t personality[sizeof(ZR_PERSONALITY_INFO)] = {};
    int rc = adapter->getPersonality(personality);
    if (rc != 0)
        return handleOuput(rc, "Failed to get personality settings");
    rc = adapter->setPersonality(personality[0], static_cast<int>(id));
    char text[128];
    if (rc == 0 || rc == ZR_STATUS_REBOOT_REQUIRED) {
        std::snprintf(text, sizeof text, "ProfileID %d %s", static_cast<int>(id),
                      rc == 0 ? "has been set"
                              : "has been set. Please reboot the system for the changes to take effect");
        return handleOuput(0, text);
    }
    return handleOuput(rc, getfwerrordescription(rc));
}
