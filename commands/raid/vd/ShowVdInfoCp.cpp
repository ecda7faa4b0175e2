#include "commands/raid/vd/ShowVdInfoCp.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrLdInfo.h"
#include "transport/Controller.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ShowVdInfoCp);

namespace {

constexpr int kTextOutput = 2;

// What each operation code reads of the progress record; a null word is the
// migrate word of the terminology set, no paused bit is 0.
struct OperationRow {
    uint8_t code;
    const char* word;
    uint8_t active;
    uint16_t ZR_LD_PROGRESS::*progress;
    uint16_t ZR_LD_PROGRESS::*seconds;
    uint8_t paused;
};

constexpr OperationRow kOperations[] = {
    {ShowVdInfoCp::kInit, "INIT", kLdOpInit, &ZR_LD_PROGRESS::initProgress, &ZR_LD_PROGRESS::initSeconds, 0},
    {ShowVdInfoCp::kCc, "CC", kLdOpCc, &ZR_LD_PROGRESS::ccProgress, &ZR_LD_PROGRESS::ccSeconds, kLdOpCc},
    {ShowVdInfoCp::kBgi, "BGI", kLdOpBgi, &ZR_LD_PROGRESS::bgiProgress, &ZR_LD_PROGRESS::bgiSeconds,
     kLdOpBgi},
    {ShowVdInfoCp::kMigrate, nullptr, kLdOpRecon, &ZR_LD_PROGRESS::reconProgress,
     &ZR_LD_PROGRESS::reconSeconds, kLdOpRecon},
    {ShowVdInfoCp::kErase, "ERASE", kLdOpErase, &ZR_LD_PROGRESS::ccProgress, &ZR_LD_PROGRESS::ccSeconds, 0},
};

// The progress options in the order the view picks them.
struct ProgressKey {
    int token;
    uint8_t operation;
};

constexpr ProgressKey kProgressKeys[] = {
    {cur::TOKEN_INIT, ShowVdInfoCp::kInit},   {cur::TOKEN_CC, ShowVdInfoCp::kCc},
    {cur::TOKEN_BGI, ShowVdInfoCp::kBgi},     {cur::TOKEN_MIGRATE, ShowVdInfoCp::kMigrate},
    {cur::TOKEN_ERASE, ShowVdInfoCp::kErase},
};

// The resource texts by addressing kind: VD, EPD, JBOD.
struct KindTexts {
    ResourceText vd;
    ResourceText epd;
    ResourceText jbod;
};

constexpr KindTexts kListMissing{kMsgGetVdCountFailed, kMsgGetEpdCountFailed, kMsgGetEpdCountFailed};
constexpr KindTexts kRowFailed{kMsgGetVdInfoFailed, kMsgGetEpdInfoFailed, kMsgGetJbodInfoFailed};
constexpr KindTexts kNotThisKind{kMsgNotAVd, kMsgInvalidEpdNumber, kMsgInvalidJbodNumber};
constexpr KindTexts kInvalidNumber{kMsgInvalidVdNumber, kMsgInvalidEpdNumber, kMsgInvalidJbodNumber};

std::string resourceText(const KindTexts& texts, bool asVd, bool notJbod)
{
    return Resource::getInstance()->getString(asVd ? texts.vd : notJbod ? texts.epd : texts.jbod);
}

const char* numberKey(bool asVd, bool notJbod) { return asVd ? "VD" : notJbod ? "EPD" : "JBOD"; }

uint8_t targetIdOf(VirtualDisk* vd)
{
    auto* id = vd ? static_cast<VdId*>(vd->getId()) : nullptr;
    return id ? static_cast<uint8_t>(id->getTargetId()) : 0;
}

}  // namespace

CommandProcessor* ShowVdInfoCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(1);
    return createForKinds<ShowVdInfoCp>(kind, kinds, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* ShowVdInfoCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SHOW_VD_INFO});
}

void ShowVdInfoCp::addLdStatusRow(uint8_t number, int status, const std::string& message, json::Object& row,
                                  bool asVd, bool notJbod)
{
    row[numberKey(asVd, notJbod)] = json::Signed(number);
    row["Status"] = json::String(status != 0 ? "Failed" : "Success");
    row["ErrCd"] = json::Signed(status);
    row["ErrMsg"] = json::String(status != 0 ? message : "-");
}

int ShowVdInfoCp::validateIsVDorEPD(VirtualDisk* vd, bool asVd, const std::string&, bool all, uint8_t number,
                                    bool notJbod)
{
    debugLog(3, "Entering ShowVdInfoCp::validateIsVDorEPD ldNumber=%d", number);
    bool isEpd = vd->isVolumeEPD();
    if (!isEpd == asVd)
        return 0;
    if (all)
        return -1;
    Resource* resource = Resource::getInstance();
    std::string message = isEpd ? resource->getString(kMsgInvalidVdNumber)
                                : resource->getString(notJbod ? kMsgInvalidEpdNumber : kMsgInvalidJbodNumber);
    json::Object row;
    addLdStatusRow(number, -1, message, row, isEpd, notJbod);
    detailedStatus->Insert(row);
    return -1;
}

void ShowVdInfoCp::formatEstimatedTimeLeft(uint16_t progress, uint16_t seconds, char* text, uint16_t,
                                           bool pointInTime)
{
    debugLog(3, "Entering ShowVdInfoCp::formatEstimatedTimeLeft progVal=%d", progress);
    // Single precision, as the firmware's progress figures are rounded in it.
    float percent = static_cast<float>(progress) * 100.0f / 65535.0f;
    float left = 0.0f;
    if (pointInTime)
        left = static_cast<float>(seconds) * (100.0f - percent);
    else if (percent > 0.0f)
        left = static_cast<float>(seconds) / percent * (100.0f - percent);
    uint32_t total = 0;
    if (left >= 4294967295.0f)
        total = 0xFFFFFFFFu;
    else if (left > 0.0f)
        total = static_cast<uint32_t>(left);
    uint32_t minutes = total / 60;
    if (total <= 59)
        std::snprintf(text, kTimeLeftTextSize, "%u Seconds", total);
    else if (minutes <= 59)
        std::snprintf(text, kTimeLeftTextSize, "%u Minutes", minutes);
    else if (minutes <= 1439)
        std::snprintf(text, kTimeLeftTextSize, "%u Hours %u Minutes", minutes / 60, minutes % 60);
    else
        std::snprintf(text, kTimeLeftTextSize, "%u Days %u Hours %u Minutes", minutes / 1440,
                      minutes % 1440 / 60, minutes % 60);
}

void ShowVdInfoCp::showVdOpProgress(uint8_t number, uint8_t operation, json::Object& row, bool pointInTime,
                                    bool asVd, ZR_LD_PROGRESS record, bool notJbod)
{
    debugLog(3, "Entering ShowVdInfoCp::showVdOpProgress ldNumber=%d VdOp=%d", number, operation);
    char text[kTimeLeftTextSize] = {};
    row[numberKey(asVd, notJbod)] = json::Signed(number);
    const OperationRow* op = nullptr;
    for (const OperationRow& candidate : kOperations)
        if (candidate.code == operation)
            op = &candidate;
    if (!op)
        return;
    row["Operation"] =
        json::String(op->word ? op->word : Resource::getInstance()->getWord(Resource::kObjMigrate));
    if (record.active & op->active) {
        uint16_t progress = record.*op->progress;
        row["Progress%"] = json::Signed(static_cast<long>(uint32_t{progress} * 100 / 65535));
        if (progress == kLdProgressComplete) {
            row["Status"] = json::String("Completed");
            row["Estimated Time Left"] = json::String("-");
        } else {
            uint16_t seconds = record.*op->seconds;
            formatEstimatedTimeLeft(progress, seconds, text, seconds, pointInTime);
            row["Status"] = json::String("In progress");
            row["Estimated Time Left"] = json::String(text);
        }
        return;
    }
    row["Progress%"] = json::String("-");
    row["Status"] = json::String(op->paused && (record.paused & op->paused) ? "Paused" : "Not in progress");
    row["Estimated Time Left"] = json::String("-");
}

int ShowVdInfoCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ShowVdInfoCp::process");
    vdTableRowAdded = false;
    description->clear();
    bool failed = false;
    json::Array rows;
    KeyValueListHandle options(cmd);
    const bool notJbod = options.countKey(cur::TOKEN_OBJ_JBOD) == 0;
    const bool showAll = options.countKey(cur::TOKEN_ALL) > 0;

    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (!manager) {
        *description = "Memory allocation failed";
        return handleOuput(-1, *description);
    }
    uint8_t vdCount = 0;
    int rc = manager->getVdCount(&vdCount);
    if (rc != 0) {
        *description = getfwerrordescription(rc);
        if (description->empty())
            *description = "Failed to get information";
        return handleOuput(-1, *description);
    }
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter) {
        *description = "Failed to Communicate with the Controller";
        return handleOuput(-1, *description);
    }
    uint32_t oem = 0;
    if (adapter->getOem(&oem) != 0)
        oem = 0;
    debugLog(4, "Entering ShowVdInfoCp::process oem=%d", oem);
    const bool pointInTime = adapter->isPointInTimeProgressSupported();

    bool asVd = false;
    bool all = false;
    if (validateVDorEPDList(controller, options, "Show", &asVd, &all) == -1)
        return printedStatus();
    const int numberToken = asVd ? cur::TOKEN_OBJ_VD : cur::TOKEN_OBJ_EPD;
    const uint32_t visits = all ? vdCount : static_cast<uint32_t>(options.countKey(numberToken));

    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVdList(&vds) != 0 || !vds) {
        *description = resourceText(kListMissing, asVd, notJbod);
        return handleOuput(-1, *description);
    }
    manager->sortVdList(vds);
    debugLog(4, "Entering ShowVdInfoCp::process sortVdList");

    int progressOperation = -1;
    for (const ProgressKey& key : kProgressKeys)
        if (progressOperation < 0 && options.countKey(key.token) > 0)
            progressOperation = key.operation;
    const bool autoBgi = options.countKey(cur::TOKEN_AUTOBGI) > 0;
    const bool unmap = options.countKey(cur::TOKEN_UNMAP) > 0;

    VirtualDisk* legendVd = nullptr;
    for (uint32_t i = 0; i < visits; ++i) {
        debugLog(4, "Entering ShowVdInfoCp::process ldId=%d", i);
        json::Object statusRow;
        VirtualDisk* vd = nullptr;
        uint8_t number = 0;
        if (all) {
            if (i >= vds->getCount())
                break;
            vd = vds->get(static_cast<uint16_t>(i));
            number = targetIdOf(vd);
        } else {
            number =
                static_cast<uint8_t>(keyValueToUInt(options.getKeyValue(numberToken, static_cast<int>(i))));
            if (manager->isTargetIdUsed(number, 0) != 1) {
                *description = resourceText(kInvalidNumber, asVd, notJbod);
                addLdStatusRow(number, -1, *description, statusRow, asVd, notJbod);
                detailedStatus->Insert(statusRow);
                failed = true;
                continue;
            }
            for (uint32_t k = 0; k < vds->getCount() && !vd; ++k)
                if (targetIdOf(vds->get(static_cast<uint16_t>(k))) == number)
                    vd = vds->get(static_cast<uint16_t>(k));
        }
        if (!vd)
            continue;
        if (validateIsVDorEPD(vd, asVd, std::string(), all, number, notJbod) == -1) {
            if (!all)
                failed = true;
            continue;
        }
        debugLog(4, "Entering ShowVdInfoCp::process processing the respective action on VD");

        // A view's own failure text; else the firmware's, else its fallback.
        std::string message;
        std::string fallback;
        json::Object row;
        if (progressOperation >= 0) {
            ZR_LD_PROGRESS progress{};
            rc = vd->getVdProgress(reinterpret_cast<uint8_t*>(&progress));
            if (rc == 0) {
                showVdOpProgress(number, static_cast<uint8_t>(progressOperation), row, pointInTime, asVd,
                                 progress, notJbod);
                rows.Insert(row);
            }
            fallback = "Could not get the progress";
        } else if (autoBgi) {
            uint8_t noBgi = 0;
            rc = vd->getNoBgi(&noBgi);
            if (rc == 0) {
                row["VD"] = json::Signed(number);
                row["AutoBGI"] = json::String(noBgi ? "OFF" : "ON");
                rows.Insert(row);
            }
            fallback = "Failed to get AutoBGI Information";
        } else if (unmap) {
            uint8_t supported = 0;
            rc = adapter->isUnmapVDSupported(&supported);
            if (rc != 0)
                return rc;
            uint8_t controllerOn = 0;
            uint8_t vdOn = 0;
            if (!supported) {
                rc = -1;
                message = "SCSI Unmap not supported.";
            } else if ((rc = adapter->getScsiUnmap(&controllerOn)) != 0) {
                fallback = "Failed to get controller Unmap Configuration.";
            } else if ((rc = vd->getScsiUnmapConfig(&vdOn)) != 0) {
                fallback = "Failed to get VD Unmap Configuration.";
            } else {
                row["VD"] = json::Signed(number);
                row["Unmap Enabled"] = json::String(!controllerOn ? "N/A" : vdOn ? "Yes" : "No");
                rows.Insert(row);
            }
        } else if (showAll) {
            rc = vd->getVdDetldInfo(*responseData);
            fallback = resourceText(kRowFailed, true, notJbod);
        } else if (vd->isVolumeEPD()) {
            if (all)
                continue;
            rc = -1;
            message = resourceText(kNotThisKind, asVd, notJbod);
        } else {
            rc = vd->getVdInfo(row);
            if (rc == 0) {
                rows.Insert(row);
                legendVd = vd;
                vdTableRowAdded = true;
            }
            fallback = resourceText(kRowFailed, asVd, notJbod);
        }

        if (rc == 0) {
            addLdStatusRow(number, 0, std::string(), statusRow, asVd, notJbod);
        } else {
            if (message.empty())
                message = getfwerrordescription(rc);
            if (message.empty())
                message = fallback;
            addLdStatusRow(number, rc, message, statusRow, asVd, notJbod);
            failed = true;
            description->clear();
        }
        detailedStatus->Insert(statusRow);
    }

    const bool genericLegend =
        !vdTableRowAdded && commandSettings().ctrlMode3 && getOutputFormat() == kTextOutput;
    if (!showAll) {
        if ((progressOperation >= 0 || autoBgi || unmap) && !rows.Empty()) {
            (*responseData)[asVd      ? "VD Operation Status"
                            : notJbod ? "EPD Operation Status"
                                      : "JBOD Operation Status"] = rows;
        } else if (!rows.Empty()) {
            (*responseData)["Virtual Drives"] = rows;
            if (legendVd)
                (*responseData)[json::kLegacyMessage] =
                    json::String(legendVd->getVdLegend(static_cast<int>(oem)));
        }
    }
    if (genericLegend)
        (*responseData)[json::kLegacyMessage] = json::String(getLegendText());
    // The exit status is the status printed.
    return handleOuput(failed ? 1 : 0, *description);
}
