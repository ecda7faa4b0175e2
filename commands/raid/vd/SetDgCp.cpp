#include "commands/raid/vd/SetDgCp.h"

#include <cstdio>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(SetDgCp);

namespace {

const char* dgWord() { return Resource::getInstance()->getWord(Resource::kDgObj); }

std::string withDgWord(const char* format)
{
    char message[200];
    std::snprintf(message, sizeof message, format, dgWord());
    return message;
}

bool isOn(KeyValueListHandle& options, int key)
{
    return keyValueToNumber(options.getKeyValue(key)) == cur::TOKEN_ON;
}

struct Outcome {
    std::string value;
    int status;
    std::string message;
};

}  // namespace

CommandProcessor* SetDgCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<SetDgCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* SetDgCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_SET_DG_PROPERTY}); }

void SetDgCp::fillDgPropertyRow(uint8_t group, const std::string& property, const std::string& value,
                                int status, const std::string& message, json::Object& row)
{
    row.Clear();
    row["DG"] = json::Signed(group);
    row["Property"] = json::String(property.empty() ? "-" : property);
    row["Value"] = json::String(value.empty() ? "-" : value);
    row["Status"] = json::String(status != 0 ? "Failed" : "Success");
    row["Description"] = json::String(message);
}

int SetDgCp::setResultStatus(int status, const std::string& text)
{
    return setStatusFor(status, text, "Set Security Succeeded", "Set Security Failed");
}

std::string SetDgCp::getDgLegend() { return ctrlMode3 ? "DG=Arrays\n" : "DG=Drive Group\n"; }

bool SetDgCp::transportOptions(bool edhspGiven, bool edhspOn, bool sdhspGiven, bool sdhspOn,
                               bool hasExclusive, uint8_t* options)
{
    bool exclusive = true;
    bool shared = true;
    if (edhspGiven || sdhspGiven) {
        exclusive = edhspGiven && edhspOn;
        shared = sdhspGiven && sdhspOn;
    }
    if (exclusive && shared)
        *options = 0;
    else if (!exclusive && !shared)
        *options = 1;
    else if (exclusive)
        *options = 2;
    else if (hasExclusive)
        return false;
    else
        *options = 0;
    return true;
}

bool SetDgCp::hasExclusiveSpare(Array* array, uint8_t group)
{
    ArrayList<Spare*>* spares = nullptr;
    if (!array || array->getSpareList(&spares) != 0 || !spares)
        return false;
    for (uint16_t i = 0; i < spares->getCount(); ++i) {
        PhysicalDevice* drive = nullptr;
        if (!spares->get(i) || spares->get(i)->getPd(&drive) != 0 || !drive)
            continue;
        ArrayList<unsigned char> groups(4);
        if (drive->getDedicatedDGList(&groups) != 0)
            continue;
        if (groups.getCount() == 1 && groups.get(0) == group)
            return true;
    }
    return false;
}

int SetDgCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SetDgCp::process");
    RaidManager* manager = controller && cmd && controller->getController()
                               ? RaidManager::getInstance(controller->getController())
                               : nullptr;
    if (!manager)
        return setResultStatus(255, std::string());
    rootRaidManager = manager;
    KeyValueListHandle options(cmd);

    ArrayList<DiskGroup*> eligible(4);
    DiskGroup::getShownList(manager, &eligible);
    debugLog(4, "SetDgCp::process total DG's=%d", eligible.getCount());

    int property = options.countKey(cur::TOKEN_SECURITY) > 0    ? cur::TOKEN_SECURITY
                   : options.countKey(cur::TOKEN_HIDE) > 0      ? cur::TOKEN_HIDE
                   : options.countKey(cur::TOKEN_TRANSPORT) > 0 ? cur::TOKEN_TRANSPORT
                                                                : 0;
    const char* propertyWord = property == cur::TOKEN_SECURITY    ? "Security"
                               : property == cur::TOKEN_HIDE      ? "Hidden"
                               : property == cur::TOKEN_TRANSPORT ? "Transport"
                                                                  : "-";
    bool on = property != 0 && isOn(options, property);

    KeyValue* first = options.getKeyValue(cur::TOKEN_OBJ_DG);
    bool all = first && keyValueToNumber(first) == cur::TOKEN_OBJ_ALL;
    int count = all ? eligible.getCount() : options.countKey(cur::TOKEN_OBJ_DG);
    bool failed = false;
    std::string text;
    json::Object row;

    for (int j = 0; j < count; ++j) {
        unsigned number =
            all ? static_cast<unsigned>(j) : keyValueToUInt(options.getKeyValue(cur::TOKEN_OBJ_DG, j));
        auto group = static_cast<uint8_t>(number);
        if (number >= eligible.getCount()) {
            text = withDgWord("%s does not exist");
            fillDgPropertyRow(group, propertyWord, "-", -1, text, row);
            detailedStatus->Insert(row);
            failed = true;
            continue;
        }
        ArrayList<Array*>* arrays = nullptr;
        DiskGroup* dg = eligible.get(static_cast<uint16_t>(number));
        if (dg->getArrayList(&arrays) != 0 || !arrays || arrays->getCount() == 0 || !arrays->get(0))
            continue;
        Array* array = arrays->get(0);
        ArrayList<VirtualDisk*>* vds = nullptr;
        if (array->getVdList(&vds) != 0 || !vds || vds->getCount() == 0 || !vds->get(0))
            continue;
        VirtualDisk* vd = vds->get(0);
        bool exclusive = hasExclusiveSpare(array, group);
        Adapter* adapter = nullptr;
        if (manager->getAdapter(&adapter) != 0)
            adapter = nullptr;
        debugLog(4, "SetDgCp::process processing for DG=%d", group);

        Outcome out{"-", -1, std::string()};
        if (property == cur::TOKEN_SECURITY) {
            if (!on) {
                out = {"Off", -1, "disabling security is not supported"};
            } else {
                int rc = vd->makeSecure();
                debugLog(4, "SetDgCp::process processing LdMakeSecure returned with %d", rc);
                out = {"On", rc, rc == 0 ? "Success" : std::string()};
                if (rc != 0) {
                    out.message = getfwerrordescription(rc);
                    if (out.message.empty())
                        out.message = "Failed to enable security";
                }
            }
        } else if (property == cur::TOKEN_HIDE) {
            if (!adapter || !adapter->isLDHideSupported()) {
                out = {on ? "on" : "off", -1,
                       withDgWord(on ? "Hide %s not Supported" : "UnHide %s not Supported")};
            } else {
                int rc = on ? vd->hideDg() : vd->unhideDg();
                debugLog(4,
                         on ? "SetDgCp::process processing HideDG returned with %d"
                            : "SetDgCp::process processing UnHideDG returned with %d",
                         rc);
                out = {on ? "On" : "Off", rc,
                       rc == 0 ? (on ? "hide success" : "unhide success") : std::string()};
                if (rc != 0) {
                    out.message = getfwerrordescription(rc);
                    if (out.message.empty())
                        out.message = on ? "Failed to hide" : "Failed to unhide";
                }
            }
        } else if (property == cur::TOKEN_TRANSPORT) {
            uint8_t transport = 0;
            if (!adapter || !adapter->isTransportReadySupported()) {
                out = {"-", -1, withDgWord("Transport %s is not Supported")};
            } else if (on &&
                       !transportOptions(options.countKey(cur::TOKEN_EXCLUSIVE_DHSP) > 0,
                                         isOn(options, cur::TOKEN_EXCLUSIVE_DHSP),
                                         options.countKey(cur::TOKEN_SHARED_DHSP) > 0,
                                         isOn(options, cur::TOKEN_SHARED_DHSP), exclusive, &transport)) {
                out = {"ON", -1, "Invalid option given, Exclusive hotspares present."};
            } else if (on) {
                int rc = vd->transportDg(transport);
                debugLog(4, "SetDgCp::process processing TransportDG with transOptions=%d returned with %d",
                         transport, rc);
                out = {"ON", rc, rc == 0 ? withDgWord("Transport %s success") : getfwerrordescription(rc)};
                if (rc != 0 && out.message.empty())
                    out.message = withDgWord("Failed to transport %s");
            } else {
                int rc = vd->clearTransportDg();
                out = {"OFF", rc, rc == 0 ? "Transport Clear success" : getfwerrordescription(rc)};
                if (rc != 0 && out.message.empty())
                    out.message = "Failed to clear Transport ";
            }
        }
        fillDgPropertyRow(group, propertyWord, out.value, out.status, out.message, row);
        detailedStatus->Insert(row);
        if (out.status != 0) {
            failed = true;
            text.clear();
        } else if (property == cur::TOKEN_SECURITY) {
            text = "Success";
        } else {
            rootShowDetails = true;
            text.clear();
        }
    }

    if (!detailedStatus->Empty())
        (*responseData)[json::kLegacyMessage] = json::String(getDgLegend());
    else if (getOutputFormat() == kOutputText)
        (*responseData)[json::kLegacyMessage] = json::String("No diskgroups found");
    handleOuput(failed ? 1 : 0, text);
    if (failed)
        return setResultStatus(-1, "Some of the mentioned drive groups doesn't support specified property");
    return setResultStatus(0, std::string());
}
