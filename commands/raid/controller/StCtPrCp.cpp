#include "commands/raid/controller/StCtPrCp.h"

#include <cctype>
#include <cstdio>
#include <utility>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/CtrlStatusRows.h"
#include "commands/raid/controller/SwCtPrCp.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(StCtPrCp);

namespace {

// Fills a text's "%s" with the word; a text without one stays as it is.
std::string withWord(const char* text, const std::string& word)
{
    if (!text)
        return std::string();
    std::string t = text;
    size_t at = t.find("%s");
    if (at != std::string::npos)
        t.replace(at, 2, word);
    return t;
}

// Fills a text's "%d" with the number.
std::string withNumber(const char* text, uint32_t number)
{
    if (!text)
        return std::string();
    std::string t = text;
    size_t at = t.find("%d");
    if (at != std::string::npos)
        t.replace(at, 2, std::to_string(number));
    return t;
}

}  // namespace

CommandProcessor* StCtPrCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<StCtPrCp>(kind, kinds, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* StCtPrCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_SET_CTRL_PROPS}); }

StCtPrCp::Option StCtPrCp::optionOf(const KeyValue* kv)
{
    Option o;
    if (!kv)
        return o;
    o.key = kv->getKey();
    o.text = kv->getValue();
    o.upper = o.text;
    for (char& c : o.upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // As atoi reads it: blanks, a sign, digits; kept whole instead of cut.
    const char* p = o.text.c_str();
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    constexpr int64_t kCeiling = int64_t{1} << 62;
    int64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        value = value >= kCeiling / 10 ? kCeiling : value * 10 + (*p - '0');
    o.integer = negative ? -value : value;
    if (o.integer < 0)
        o.number =
            o.integer < INT32_MIN ? 0x80000000u : static_cast<uint32_t>(static_cast<int32_t>(o.integer));
    else
        o.number = o.integer > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(o.integer);
    return o;
}

void StCtPrCp::addRow(json::Array& rows, int status, const std::string& label, const std::string& text)
{
    json::Object row;
    addCtrlPropRow(this, ctrlNumber, status, label, text, row);
    rows.Insert(row);
}

void StCtPrCp::refuse(const std::string& label, int status, const std::string& message, bool sent)
{
    // A line already ended shows nothing more.
    if (stopped)
        return;
    if (status == 0)
        status = -1;
    addRow(failureRows, status, label, message);
    refused = true;
    lastStatus = status;
    lastUnsent = !sent;
}

void StCtPrCp::refuseWith(const json::Object& row, int status)
{
    if (stopped)
        return;
    failureRows.Insert(row);
    refused = true;
    lastStatus = status;
    lastUnsent = false;
}

void StCtPrCp::endLine(int status, const std::string& description)
{
    failureRows.Clear();
    refused = true;
    stopped = true;
    lastStatus = status;
    lastUnsent = false;
    statusText = description;
}

void StCtPrCp::showMade(json::Object row, bool pending) { made.push_back({std::move(row), pending}); }

void StCtPrCp::plan(Change change) { changes.push_back(std::move(change)); }

void StCtPrCp::planCommit()
{
    Change change;
    change.cached = false;
    change.write = [this] { return commitCachedProperties(); };
    // The commit adds its own failure row.
    change.report = [](int status) { return status; };
    plan(std::move(change));
}

void StCtPrCp::planRequest(std::string label, std::string value, std::string failureText,
                           std::function<int()> write, ctrl_setting::Failure failure)
{
    Change change(std::move(label), std::move(value));
    change.cached = false;
    change.failure = failure;
    change.failureText = std::move(failureText);
    change.write = std::move(write);
    plan(std::move(change));
}

std::string StCtPrCp::setWord(ctrl_setting::SetWord word) const
{
    Resource* resource = Resource::getInstance();
    switch (word) {
    case ctrl_setting::SetWord::kRecon:
        return resource->getWord(Resource::kReconObj);
    case ctrl_setting::SetWord::kSpare:
        return resource->getWord(Resource::kObjSpare);
    case ctrl_setting::SetWord::kPi:
        return resource->getWord(Resource::kObjPi);
    case ctrl_setting::SetWord::kNone:
        break;
    }
    return std::string();
}

bool StCtPrCp::setSupported(const ctrl_setting::SetHalf& set, int& status)
{
    uint8_t offered = 0;
    switch (set.support) {
    case ctrl_setting::SetSupport::kAlways:
        return true;
    case ctrl_setting::SetSupport::kInfoBit:
        return testFlag(ctrlInfo, set.infoBit);
    case ctrl_setting::SetSupport::kLimitSata:
        return adapter->isSupportLimitMaxRateSATA();
    case ctrl_setting::SetSupport::kThermalPoll:
        return adapter->isSupportThermalPollInterval();
    case ctrl_setting::SetSupport::kPi:
        status = adapter->isPISupported(&offered);
        break;
    case ctrl_setting::SetSupport::kMaintenance:
        status = adapter->isMaintenanceModeSupported(&offered);
        break;
    }
    return status == 0 && offered != 0;
}

void StCtPrCp::checkSetting(const ctrl_setting::SetHalf& set, const Option& option)
{
    const std::string word = setWord(set.word);
    const char* labelText = commandSettings().ctrlMode3 && set.altLabel ? set.altLabel : set.label;
    const std::string label = withWord(labelText, word);
    int status = 0;
    if (!setSupported(set, status))
        return refuse(label, status, withWord(set.notSupported, word));
    if (set.forceOn && option.on() && !forced)
        return refuse(label, -1, ctrl_setting::kForceText);

    uint32_t argument = 0;
    switch (set.argument) {
    case ctrl_setting::SetArgument::kOn:
        argument = option.on() ? 1 : 0;
        break;
    case ctrl_setting::SetArgument::kOff:
        argument = option.on() ? 0 : 1;
        break;
    case ctrl_setting::SetArgument::kNormal:
        argument = option.upper == "NORMAL" ? 0 : 1;
        break;
    case ctrl_setting::SetArgument::kChoice: {
        argument = set.otherCode >= 0 ? static_cast<uint32_t>(set.otherCode) : option.number & 0xFF;
        for (uint8_t w = 0; w < set.wordCount; ++w)
            if (option.upper == set.words[w].word)
                argument = set.words[w].code;
        break;
    }
    case ctrl_setting::SetArgument::kNumber: {
        uint32_t highest = set.highest;
        if (highest == ctrl_setting::kSpinUpLimit) {
            // The controller's limit, but never past the byte it is kept in.
            highest = ctrlInfo.maxPdsInAllArrays < 255 ? ctrlInfo.maxPdsInAllArrays : 255;
        }
        if (option.number < set.lowest || option.number > highest)
            return refuse(label, -1,
                          set.word != ctrl_setting::SetWord::kNone ? withWord(set.rangeText, word)
                                                                   : withNumber(set.rangeText, highest));
        argument = option.number;
        break;
    }
    }

    char value[100];
    switch (set.shown) {
    case ctrl_setting::SetShown::kText:
        std::snprintf(value, sizeof value, set.valueFormat, option.upper.c_str());
        break;
    case ctrl_setting::SetShown::kByte:
        std::snprintf(value, sizeof value, set.valueFormat, static_cast<int>(option.number & 0xFF));
        break;
    case ctrl_setting::SetShown::kWord:
        std::snprintf(value, sizeof value, set.valueFormat, static_cast<int>(option.number & 0xFFFF));
        break;
    case ctrl_setting::SetShown::kNamed:
        // The number is within the texts: its bounds are theirs.
        std::snprintf(value, sizeof value, "%s", set.valueTexts[argument]);
        break;
    }
    Change change;
    change.label = label;
    change.value = value;
    change.cached = !set.immediate;
    change.failure = set.failure;
    change.failureText = set.failure == ctrl_setting::Failure::kNamed ? withWord(set.failureText, label)
                                                                      : withWord(set.failureText, word);
    Adapter* a = adapter;
    auto apply = set.apply;
    change.write = [a, apply, argument] { return apply(*a, argument); };
    plan(std::move(change));
}

void StCtPrCp::checkOption(KeyValueListHandle& options, uint32_t& index)
{
    const Option option = optionOf(options.at(index));
    debugLog(4, "StCtPrCp::process processing subTokenID=%d", option.key);
    switch (option.key) {
    case cur::TOKEN_OBJ_CONTROLLER:
        return;
    // Requests this processor does not serve: the line writes nothing.
    case cur::TOKEN_DB:
    case cur::TOKEN_SBR:
    case cur::TOKEN_UPDATE_VPD:
    case cur::TOKEN_SASADD:
    case cur::TOKEN_SASADDHI:
    case cur::TOKEN_TRACERNUMBER:
    case cur::TOKEN_ASSEMBLYNUMBER:
    case cur::TOKEN_HTB:
        statusText = "Un-supported command";
        refused = true;
        lastStatus = -1;
        return;
    case cur::TOKEN_STOPONERROR:
    case cur::TOKEN_BYPASSERROR:
    case cur::TOKEN_HEADLESSCONTINUEONERROR:
    case cur::TOKEN_HEADLESSAFEMODE:
    case cur::TOKEN_BIOS:
    case cur::TOKEN_ABS:
        return checkBiosSetting(option);
    case cur::TOKEN_DIRECTPDMAPPING:
        return checkDirectPdMapping(option);
    case cur::TOKEN_TIME:
        return checkTime(options, index);
    case cur::TOKEN_PERFMODE:
        return checkPerfMode(options, option);
    case cur::TOKEN_PATROLREAD:
        return checkPatrolRead(options, option);
    case cur::TOKEN_COPYBACK:
        return checkCopyBack(options, index);
    case cur::TOKEN_JBOD:
        return checkJbod(options, option);
    case cur::TOKEN_CC:
        return checkCc(options);
    case cur::TOKEN_DS:
        return processSetDSCmd(handleSetDSCommand(options));
    case cur::TOKEN_DEBUG:
        return checkDebug(options);
    case cur::TOKEN_PERSONALITY:
        return checkPersonality(option);
    case cur::TOKEN_AUTOCONFIG:
    case cur::TOKEN_AUTOPDCACHE:
        return checkAutoConfig(options, option);
    case cur::TOKEN_JBODHOSTLEDMGMT:
        return checkHostLed(option);
    case cur::TOKEN_LINK_INFO:
        return checkLinkConfig(options);
    case cur::TOKEN_BIOSMODE:
        return checkBiosMode(option);
    case cur::TOKEN_DEVICEEXPOSURE:
        return checkDeviceExposure(option);
    case cur::TOKEN_CTRL_ALARM:
        return checkAlarm(option);
    case cur::TOKEN_PDFAILEVENT_OPT:
        return checkPdFailEvents(options);
    default:
        break;
    }
    if (const ctrl_setting::SetHalf* set = ctrl_setting::findSet(option.key))
        return checkSetting(*set, option);
    // Sub-options that their case reads from the whole line, and keys
    // without a case, add nothing.
}

int StCtPrCp::writeCachedProperties()
{
    int status = adapter->endCtlrPropUpdate();
    debugLog(4, "StCtPrCp::process endCtlrPropUpdate return with=%d", status);
    if (status == ZR_STATUS_REBOOT_REQUIRED) {
        statusText = kRebootText;
        status = 0;
    }
    if (status == 0)
        for (Made& m : made)
            m.pending = false;
    return status;
}

int StCtPrCp::commitCachedProperties()
{
    int status = writeCachedProperties();
    if (status != 0) {
        std::string firmware = getfwerrordescription(status);
        addRow(failureRows, status, "-", kCommitFailed);
        statusText = firmware.empty() ? kCommitFailed : firmware;
    }
    return status;
}

int StCtPrCp::runChanges()
{
    for (Change& change : changes) {
        int status = change.write ? change.write() : 0;
        if (change.report) {
            status = change.report(status);
            if (status != 0)
                return status;
            continue;
        }
        if (status != 0) {
            // Nothing after a refused write is sent.
            std::string text = change.failureText;
            if (change.failure == ctrl_setting::Failure::kDescription) {
                std::string firmware = getfwerrordescription(status);
                if (!firmware.empty() || text.empty())
                    text = firmware;
            }
            addRow(failureRows, status, change.failureLabel.empty() ? change.label : change.failureLabel,
                   text);
            return status;
        }
        json::Object row;
        addCtrlPropRow(this, ctrlNumber, 0, change.label, change.value, row);
        showMade(std::move(row), change.cached);
    }
    return commitCachedProperties();
}

int StCtPrCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering StCtPrCp::process");
    domain = controller ? controller->getController() : nullptr;
    manager = domain ? RaidManager::getInstance(domain) : nullptr;
    if (!cmd || !manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return SwCtPrCp::lowByte(handleOuput(-1, "Failed to communicate with the Controller."));
    ctrlNumber = domain->getControllerId()->getIndex();

    int status = getCtrlInfo(controller, reinterpret_cast<uint8_t*>(&ctrlInfo));
    if (status != 0)
        return SwCtPrCp::lowByte(handleOuput(status, "CTRL_GET_INFO failed"));
    // The update's cached copy is the properties read: one request for both.
    status = adapter->beginCtlrPropUpdate();
    if (status != 0)
        return SwCtPrCp::lowByte(handleOuput(status, "CTRL_PROPERTIES_GET failed"));
    status = adapter->getOem(&oem);
    if (status != 0)
        return SwCtPrCp::lowByte(handleOuput(status, "getOem failed"));

    KeyValueListHandle options(cmd);
    debugLog(4, "StCtPrCp::process OEM=%d attr_count=%d", oem, options.size());
    forced = options.countKey(cur::TOKEN_FORCE) > 0;
    for (uint32_t i = 0; i < options.size() && !stopped; ++i)
        checkOption(options, i);

    status = refused ? lastStatus : runChanges();
    for (auto it = failureRows.Begin(); it != failureRows.End(); ++it)
        detailedStatus->Insert(*it);
    json::Array rows;
    for (const Made& m : made)
        if (!m.pending)
            rows.Insert(m.row);
    if (!rows.Empty())
        (*responseData)["Controller Properties"] = std::move(rows);
    std::string text = statusText;
    if (status != 0 && text.empty() && !lastUnsent)
        text = getfwerrordescription(status);
    debugLog(3, "Exiting StCtPrCp::process");
    return SwCtPrCp::lowByte(handleOuput(status, text));
}
