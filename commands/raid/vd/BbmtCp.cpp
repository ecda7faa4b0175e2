#include "commands/raid/vd/BbmtCp.h"

#include <cstring>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/CtrlResultRows.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "mfi/VdIdMfi.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrLdRequests.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"
#include "transport/ControllerTypes.h"
#include "transport/DcmdMfiDpParams.h"

PROCESSOR_BINDING(BbmtCp);

namespace {

constexpr uint8_t kNoTarget = 255;

const char* resourceText(ResourceText n) { return Resource::getInstance()->getString(n); }

uint8_t targetOf(VirtualDisk* vd)
{
    auto* id = vd ? dynamic_cast<VdId*>(vd->getId()) : nullptr;
    return id ? static_cast<uint8_t>(id->getTargetId()) : kNoTarget;
}

VirtualDisk* findVd(ArrayList<VirtualDisk*>* vds, uint8_t t)
{
    for (uint16_t i = 0; i < vds->getCount(); ++i)
        if (vds->get(i) && targetOf(vds->get(i)) == t)
            return vds->get(i);
    return nullptr;
}

// A number given on the command, or none past the 8-bit target ids.
bool givenTarget(KeyValueListHandle& options, int position, uint8_t* t)
{
    unsigned number = keyValueToUInt(options.getKeyValue(cur::TOKEN_OBJ_VD, position));
    *t = static_cast<uint8_t>(number);
    return number < kNoTarget;
}

}  // namespace

CommandProcessor* BbmtCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<BbmtCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* BbmtCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_BBMT}); }

bool BbmtCp::entryOf(const uint8_t* record, size_t length, uint8_t t, uint64_t* corrected,
                     uint64_t* uncorrected)
{
    size_t at = kZrBbmLogListHeader + size_t{t} * sizeof(ZR_LD_BBM_LOG_INFO);
    if (!record || at + sizeof(ZR_LD_BBM_LOG_INFO) > length)
        return false;
    ZR_LD_BBM_LOG_INFO info;
    std::memcpy(&info, record + at, sizeof info);
    *corrected = info.corrected;
    *uncorrected = info.uncorrected;
    return true;
}

void BbmtCp::addLogRow(VirtualDisk* vd, uint8_t t, uint64_t corrected, uint64_t uncorrected)
{
    char* name = nullptr;
    json::Object row;
    row["VD"] = json::Signed(t);
    row["Name"] =
        json::String(vd->getName(&name) == 0 ? printableText(name, sizeof(ZR_LD_PROPERTIES::name)) : "");
    row["Corrected entries"] = json::Unsigned(corrected, json::kUnsignedInteger);
    row["Un-Corrected entries"] = json::Unsigned(uncorrected, json::kUnsignedInteger);
    responseArray->Insert(row);
}

void BbmtCp::addStatusRow(uint8_t t, const std::string& message)
{
    json::Object row;
    addCtrlObjStatusRow(rootCtrlNumber, t, -1, message, row, "VD");
    detailedStatus->Insert(row);
}

int BbmtCp::show(Controller* domain, ArrayList<VirtualDisk*>* vds, KeyValueListHandle& options, bool all,
                 int count, bool* failed, bool* invalid, std::string* text)
{
    debugLog(4, "Processing SHOW suboption");
    if (all) {
        std::vector<uint8_t> record(kZrBbmLogListSize, 0);
        DcmdMfiDpParams params(ZR_DCMD_LD_BBM_LOG_LIST_GET, 0u, 0u, 0u, record.data(),
                               static_cast<uint32_t>(record.size()), static_cast<uint32_t>(record.size()), 0,
                               0);
        int rc = domain->execute(&params);
        debugLog(4, "BBMLogGet returns %d", rc);
        if (rc == ZR_STATUS_NOT_SUPPORTED) {
            handleOuput(-1, resourceText(kMsgVdBbmNotEnabled));
            return ZR_STATUS_NOT_SUPPORTED;
        }
        if (rc != 0) {
            addStatusRow(0, resourceText(kMsgGetVdBbmLogListFailed));
            *failed = true;
            return rc;
        }
        uint32_t entries = 0;
        std::memcpy(&entries, record.data(), sizeof entries);
        int walked = 0;
        int epd = 0;
        for (uint16_t i = 0; i < vds->getCount() && i < entries; ++i, ++walked) {
            VirtualDisk* vd = vds->get(i);
            if (!vd || vd->isVolumeEPD()) {
                ++epd;
                continue;
            }
            uint8_t t = targetOf(vd);
            uint64_t corrected = 0;
            uint64_t uncorrected = 0;
            if (t == kNoTarget || !entryOf(record.data(), record.size(), t, &corrected, &uncorrected)) {
                addStatusRow(t, resourceText(kMsgInvalidVdNumberDot));
                *failed = *invalid = true;
                continue;
            }
            addLogRow(vd, t, corrected, uncorrected);
        }
        debugLog(4, "totalEpd=%d, vdcount:%d", epd, vds->getCount());
        if (walked == epd)
            *text = resourceText(kMsgNoVdsConfigured);
        return 0;
    }
    for (int l = 0; l < count; ++l) {
        uint8_t t = 0;
        if (!givenTarget(options, l, &t) || !rootRaidManager->isTargetIdUsed(t, 0)) {
            addStatusRow(t, resourceText(kMsgInvalidVdNumberDot));
            *failed = *invalid = true;
            continue;
        }
        VirtualDisk* vd = findVd(vds, t);
        if (!vd)
            continue;
        if (vd->isVolumeEPD()) {
            addStatusRow(t, resourceText(kMsgInvalidVdNumberDot));
            *failed = *invalid = true;
            continue;
        }
        auto* id = dynamic_cast<VdIdMfi*>(vd->getId());
        ZR_LD_REF ref{};
        ref.targetId = t;
        ref.seqNum = id ? id->getSeqNum() : 0;
        uint32_t mbox0 = 0;
        std::memcpy(&mbox0, &ref, sizeof mbox0);
        ZR_LD_BBM_LOG_INFO info{};
        DcmdMfiDpParams params(ZR_DCMD_LD_BBM_LOG_GET, mbox0, 0u, 0u, &info, sizeof info, sizeof info, 0, 0);
        int rc = domain->execute(&params);
        debugLog(4, "BBMLogGet returns %d", rc);
        if (rc == ZR_STATUS_NOT_SUPPORTED) {
            handleOuput(-1, resourceText(kMsgVdBbmNotEnabled));
            return ZR_STATUS_NOT_SUPPORTED;
        }
        if (rc == ZR_STATUS_NO_SUCH_DEVICE) {
            handleOuput(ZR_STATUS_NO_SUCH_DEVICE, resourceText(kMsgInvalidVdNumberDot));
            return ZR_STATUS_NO_SUCH_DEVICE;
        }
        if (rc != 0) {
            handleOuput(rc, resourceText(kMsgGetVdBbmLogListFailed));
            return rc;
        }
        addLogRow(vd, t, info.corrected, info.uncorrected);
    }
    return 0;
}

// Every drive is tried and reported; the success text stands only when
// every log asked for was cleared.
int BbmtCp::remove(ArrayList<VirtualDisk*>* vds, KeyValueListHandle& options, bool all, int count,
                   bool* failed, bool* cleared)
{
    debugLog(4, "Processing DELETE suboption");
    Adapter* adapter = nullptr;
    uint8_t supported = 0;
    if (rootRaidManager->getAdapter(&adapter) != 0 || !adapter || adapter->isBBMSupported(&supported) != 0)
        supported = 0;
    int last = 0;
    for (int l = 0; l < count; ++l) {
        uint8_t t = 0;
        if (all) {
            t = targetOf(vds->get(static_cast<uint16_t>(l)));
        } else if (!givenTarget(options, l, &t) || !rootRaidManager->isTargetIdUsed(t, 0)) {
            json::Object row;
            crtDtldStatusForLdOp(t, "-", -1, resourceText(kMsgInvalidVdNumberDot), row, true, false);
            detailedStatus->Insert(row);
            *failed = true;
            continue;
        }
        VirtualDisk* vd = findVd(vds, t);
        if (!vd)
            continue;
        if (!supported) {
            handleOuput(-1, resourceText(kMsgVdBbmNotEnabled));
            return -1;
        }
        uint8_t status = 0;
        if (vd->getBadBlockStatus(&status) != 0)
            status = 0;
        if (status == 0) {
            addStatusRow(t, "There is no Bad Block to clear.");
            *failed = true;
            continue;
        }
        last = vd->clearVdBadBlock();
        if (last != 0) {
            addStatusRow(t, "Failed to Clear BBM log.");
            *failed = true;
            continue;
        }
        json::Object row;
        addCtrlObjStatusRow(rootCtrlNumber, t, 0, std::string(), row, "VD");
        detailedStatus->Insert(row);
        *cleared = true;
    }
    return last;
}

int BbmtCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering BbmtCp::process");
    Controller* domain = controller ? controller->getController() : nullptr;
    RaidManager* manager = domain ? RaidManager::getInstance(domain) : nullptr;
    if (!manager || !cmd)
        return handleOuput(-1, "Memory allocation failed");
    rootRaidManager = manager;
    KeyValueListHandle options(cmd);

    uint8_t vdCount = 0;
    int rc = manager->getVdCount(&vdCount);
    debugLog(4, "getVdCount return value is %d and Vd count is %d", rc, vdCount);
    if (rc != 0) {
        std::string text = getfwerrordescription(rc);
        return handleOuput(-1, text.empty() ? "Show BBMT failed" : text);
    }
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter)
        return handleOuput(-1, resourceText(kMsgAdapterCommunicationFailed));
    KeyValue* first = options.getKeyValue(cur::TOKEN_OBJ_VD);
    bool all = first && keyValueToNumber(first) == cur::TOKEN_OBJ_ALL;
    int count = all ? vdCount : options.countKey(cur::TOKEN_OBJ_VD);
    if (all && vdCount == 0)
        return handleOuput(0, "No VDs have been configured");
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVdList(&vds) != 0 || !vds)
        return handleOuput(-1, resourceText(kMsgGetVdListFailed));
    debugLog(4, "Sorting Vd list");
    manager->sortVdList(vds);
    if (all)
        count = vds->getCount();

    bool failed = false;
    bool invalid = false;
    bool cleared = false;
    std::string text;
    bool deleting = cmd->getCommandId() == cur::TOKEN_DELETE;
    rc = deleting ? remove(vds, options, all, count, &failed, &cleared)
                  : show(domain, vds, options, all, count, &failed, &invalid, &text);
    if (rootOutputDone)
        return rc;
    if (!deleting && ctrlMode3 && !invalid) {
        (*responseData)["VD Status"] = std::move(*responseArray);
        responseArray->Clear();
        (*responseData)[json::kLegacyMessage] = json::String(getLegendText());
    }
    if (failed && ctrlMode3)
        (*responseData)[json::kLegacyMessage] = json::String(getLegendText());
    debugLog(4, "partialErr= %d, opStat=%s", failed ? 1 : 0, failed ? "Failure" : "Success");
    if (deleting && !failed && cleared)
        text = "Successfully cleared BBM Log.";
    handleOuput(failed ? 1 : 0, text);
    if (failed)
        return rc != 0 ? rc : -1;
    return 0;
}
