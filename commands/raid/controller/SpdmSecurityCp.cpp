#include "commands/raid/controller/SpdmSecurityCp.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/FileIO.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/hba/common/ITUtils.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(SpdmSecurityCp);

namespace {

constexpr uint64_t kMaxSubjectFile = 256;
constexpr uint64_t kMaxChainFile = 4096;

// The slot number a value gives: the full unsigned value, or none when the
// command gave none.
bool numberOf(const KeyValue* kv, uint32_t* value)
{
    if (!kv || kv->getValue().empty())
        return false;
    *value = static_cast<uint32_t>(std::atoi(kv->getValue().c_str()));
    return true;
}

}  // namespace

std::string normalizeSubject(const std::string& line)
{
    std::string text = line;
    for (size_t i = text.size(); i > 1; --i)
        if (text[i - 1] == '\r' || text[i - 1] == '\n')
            text.resize(i - 1);
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    size_t end = text.size();
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(start, end - start);
}

CommandProcessor* SpdmSecurityCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<SpdmSecurityCp>(kind, served, {CTRL_TYPE_ZR_HWR, CTRL_TYPE_HL_IT});
}

ArrayList<unsigned short>* SpdmSecurityCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SPDM_SECURITY});
}

std::string SpdmSecurityCp::statusText(int status)
{
    return isHba() ? ITUtils::retrieveHLErrorString(status) : getfwerrordescription(status);
}

int SpdmSecurityCp::writeFile(const uint8_t* bytes, size_t length)
{
    FileIO* io = FileIO::getInstance();
    FileHandle* out = io->openReplacing(filePath.c_str());
    if (!out)
        return -1;
    if (length > 0 && io->write(bytes, static_cast<uint32_t>(length), 1, out) != 1) {
        io->close(out);
        return -2;
    }
    return io->commitReplacing(out) == 0 ? 0 : -2;
}

// A change's status: its text becomes the label; a reset to come is success.
int SpdmSecurityCp::finishChange(int status)
{
    if (status != 0)
        operationLabel = statusText(status);
    return handleOuput(status == ZR_STATUS_RESET_REQUIRED ? 0 : status, operationLabel);
}

int SpdmSecurityCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SpdmSecurityCp::process");
    Controller* domain = controller ? controller->getController() : nullptr;
    family = domain && domain->getControllerId() ? domain->getControllerId()->getFamily() : 0;
    if (family == CTRL_FAMILY_HOSTLINK_IT2)
        return handleOuput(-1, "Un-supported Command");
    RaidManager* manager = rootRaidManager;
    int rc = manager ? manager->getAdapter(&adapter) : -1;
    if (rc != 0 || !adapter)
        return handleOuput(rc != 0 ? rc : -1,
                           Resource::getInstance()->getString(kMsgCtrlCommunicationFailed));
    if (isHba() && !ITUtils::getKindAndCtrlId(domain, &kind, &ctrlId))
        return handleOuput(-1, Resource::getInstance()->getString(kMsgCtrlCommunicationFailed));

    KeyValueListHandle options(cmd);
    commandId = cmd->getCommandId();
    uint32_t value = 0;
    if (numberOf(options.getKeyValue(cur::TOKEN_SLOTGROUP), &value))
        slotGroup = static_cast<uint8_t>(value);
    if (numberOf(options.getKeyValue(cur::TOKEN_SLOT), &value))
        slot = static_cast<uint8_t>(value);
    seal = options.countKey(cur::TOKEN_SEAL) > 0;
    invalidate = options.countKey(cur::TOKEN_INVALIDATE) > 0;
    force = options.countKey(cur::TOKEN_FORCE) > 0;
    debugLog(3, "SpdmSecurityCp::process slotgroup=%d slot=%d seal=%d invalidate=%d", slotGroup, slot, seal,
             invalidate);

    // A name too long to be made is refused as one that cannot be opened,
    // before the command's requests.
    KeyValue* output = options.getKeyValue(cur::TOKEN_FILEPATH);
    if ((commandId == cur::TOKEN_GET || commandId == cur::TOKEN_EXPORT) && output &&
        !FileIO::outputNameFits(output->getValue().c_str()))
        return handleOuput(-1, "Failed to open the file");
    int result = getBasicSecurityInfo(controller, cmd);
    if (result != 0)
        return result;
    if (KeyValue* file = options.getKeyValue(cur::TOKEN_FILEPATH)) {
        filePath = file->getValue();
        if (filePath.empty())
            return handleOuput(-1, "file name is missing");
    }
    if (KeyValue* subjectKv = options.getKeyValue(cur::TOKEN_SUBJECT)) {
        subjectFile = subjectKv->getValue();
        if (subjectFile.empty())
            return handleOuput(-1, "Subject file is missing");
        if (validateAndReadSubject() != 0)
            return -1;
    }
    if (invalidate && !force)
        return handleOuput(-1,
                           "This is a destructive command and invalidates the slot. Please use 'force' "
                           "option to confirm.");
    switch (commandId) {
    case cur::TOKEN_SHOW:
        result = handleShowSlotStaus();
        break;
    case cur::TOKEN_SET:
        result = handleInvalidateSlot();
        break;
    case cur::TOKEN_GET:
        result = handleGetCSR();
        break;
    case cur::TOKEN_IMPORT:
        result = handleImportCSR();
        break;
    case cur::TOKEN_EXPORT:
        result = handleExportCSR();
        break;
    default:
        break;
    }
    debugLog(3, "Exiting SpdmSecurityCp::process - %s", operationLabel.c_str());
    return result;
}

int SpdmSecurityCp::getBasicSecurityInfo(CpController*, CmdObject* cmd)
{
    bool supported =
        isHba() ? ITUtils::isPlatformSecSupported(kind, ctrlId) != 0 : adapter->isPlatformSecSupported();
    if (!supported)
        return handleOuput(-1, "Platform security feature is not supported");
    int rc = isHba() ? ITUtils::GetMfgExtPage50(kind, ctrlId, page50)
                     : adapter->getMfgExtPage(page50, kZrPsecPage50, kZrPsecPage50Size);
    if (rc != 0)
        return handleOuput(rc, statusText(rc));
    KeyValueListHandle options(cmd);
    uint32_t group = 0;
    uint32_t number = 0;
    // Eight group records fit the page, whatever its count says.
    if (!numberOf(options.getKeyValue(cur::TOKEN_SLOTGROUP), &group) ||
        group >= page50[kZrPsecPage50GroupCount] || group >= kZrPsecMaxSlotGroups)
        return handleOuput(-1, "Invalid Slotgroup");
    if (!numberOf(options.getKeyValue(cur::TOKEN_SLOT), &number) ||
        number >= page50[kZrPsecPage50SlotsPerGroup])
        return handleOuput(-1, "Invalid Slot");
    if (commandId == cur::TOKEN_SHOW || commandId == cur::TOKEN_GET) {
        rc = isHba() ? ITUtils::getSecurityPage0(kind, ctrlId, slotGroup, slot, securityPage)
                     : adapter->getSecurityPage0(slotGroup, slot, kZrSecurityPage0Size, securityPage);
        pageStatus = rc;
        if (rc != 0 && rc != pageEmptyStatus())
            return handleOuput(rc, statusText(rc));
    }
    debugLog(3, "Exiting SpdmSecurityCp::getBasicSecurityInfo - %d", 0);
    return 0;
}

int SpdmSecurityCp::handleShowSlotStaus()
{
    operationLabel = "Show Slot status";
    json::Object row;
    row["SlotGroup"] = json::Signed(slotGroup);
    row["Slot"] = json::Signed(slot);
    const uint8_t flags = securityPage[kZrSecuritySlotFlags];
    if (pageStatus != 0) {
        row["IsEmpty"] = json::String("Yes");
        row["ContainsCertificate"] = json::String("No");
    } else {
        row["IsEmpty"] = json::String(flags & ZR_PSEC_SLOT_IN_USE ? "No" : "Yes");
        row["ContainsCertificate"] = json::String(flags & ZR_PSEC_SLOT_HOLDS_CHAIN ? "Yes" : "No");
        if (flags & ZR_PSEC_SLOT_HOLDS_CHAIN) {
            row["Sealed"] = json::String(flags & ZR_PSEC_SLOT_SEALED ? "Yes" : "No");
            uint32_t masks[2];
            std::memcpy(masks, page50 + kZrPsecPage50Groups + kZrPsecPage50GroupSize * slotGroup,
                        sizeof masks);
            std::string base;
            std::string hash;
            ITUtils::getTpmAsymAlgoStr(masks[0], base);
            ITUtils::getTpmHashAlgoStr(masks[1], hash);
            row["Base Algorithm"] = json::String(base);
            row["Hash Algorithm"] = json::String(hash);
        }
    }
    json::Array rows;
    rows.Insert(row);
    (*responseData)["Slot Status Details"] = rows;
    return handleOuput(0, operationLabel);
}

int SpdmSecurityCp::handleExportCSR()
{
    operationLabel = "Export Certificate Signing Request";
    auto record = std::make_unique<ZR_CTRL_PSEC_CSR_REQ_RES>();
    std::memset(record.get(), 0, sizeof *record);
    std::memcpy(record->subject, subject.data(), std::min(subject.size(), sizeof record->subject - 1));
    record->subjectLength = static_cast<uint16_t>(std::min(subject.size(), sizeof record->subject - 1) + 1);
    record->slotGroup = slotGroup;
    record->slot = slot;
    std::memcpy(record->groupValue, page50 + kZrPsecPage50Groups + kZrPsecPage50GroupSize * slotGroup,
                sizeof record->groupValue);
    debugLog(3, "SpdmSecurityCp::handleExportCSR subLen=%d", record->subjectLength);
    int status = isHba() ? ITUtils::exportCSR(kind, ctrlId, record.get()) : adapter->exportCSR(record.get());
    if (status != 0)
        operationLabel = statusText(status);
    // A failed request leaves no file on either path.
    if (status != 0 && status != ZR_STATUS_RESET_REQUIRED)
        return handleOuput(status, operationLabel);
    size_t length = std::min<size_t>(record->csrLength, sizeof record->csr);
    int rc = writeFile(record->csr, length);
    if (rc == -1)
        return handleOuput(-1, "Failed to open the file");
    if (rc != 0)
        return handleOuput(-1, "File write failed.");
    debugLog(3, "Exiting SpdmSecurityCp::handleExportCSR - %d csrDataLen=%ld", status,
             static_cast<long>(length));
    return handleOuput(0, operationLabel);
}

int SpdmSecurityCp::handleImportCSR()
{
    operationLabel = "Import Certificate Chain";
    auto record = std::make_unique<ZR_CTRL_PSEC_CER_CHAIN_REQ>();
    std::memset(record.get(), 0, sizeof *record);
    record->slotGroup = slotGroup;
    record->slot = slot;
    record->flags = seal ? ZR_PSEC_CHAIN_SEAL : 0;
    std::vector<uint8_t> chain;
    const int read = FileIO::readInputFile(filePath.c_str(), kMaxChainFile, &chain);
    if (read == kInputNoFile || read == kInputOpenFailed)
        return handleOuput(-1, "Failed to open the file");
    if (read == kInputTooLarge)
        return handleOuput(-1, "File size is more than 4096 bytes");
    if (read != kInputRead)
        return handleOuput(-1, "File read failed.");
    std::copy(chain.begin(), chain.end(), record->chain);
    int status = isHba() ? ITUtils::importCSR(kind, ctrlId, record.get()) : adapter->importCSR(record.get());
    debugLog(3, "Exiting SpdmSecurityCp::handleImportCSR - %d", status);
    return finishChange(status);
}

int SpdmSecurityCp::handleInvalidateSlot()
{
    operationLabel = "Invalidate Slot Certificate Chain";
    ZR_CTRL_PSEC_SLOT_MGMT_REQ record{};
    record.slotGroup = slotGroup;
    record.slot = slot;
    record.operation = ZR_PSEC_SLOT_INVALIDATE;
    int status =
        isHba() ? ITUtils::setInvalidateSlot(kind, ctrlId, record) : adapter->setInvalidateSlot(record);
    debugLog(3, "Exiting SpdmSecurityCp::handleInvalidateSlot - %d", status);
    return finishChange(status);
}

int SpdmSecurityCp::handleGetCSR()
{
    operationLabel = "Get Certificate Chain";
    if (pageStatus != 0 || securityPage[kZrSecuritySlotFlags] == 0)
        return handleOuput(-1, "Security page is empty for this slot");
    uint16_t length = 0;
    std::memcpy(&length, securityPage + kZrSecurityChainLength, sizeof length);
    size_t bytes = std::min<size_t>(length, kZrSecurityChainSize);
    int rc = writeFile(securityPage + kZrSecurityChain, bytes);
    if (rc == -1)
        return handleOuput(-1, "Failed to open the file");
    if (rc != 0)
        return handleOuput(-1, "File write failed.");
    debugLog(3, "Exiting SpdmSecurityCp::handleGetCSR %d", static_cast<int>(bytes));
    return handleOuput(0, operationLabel);
}

int SpdmSecurityCp::validateAndReadSubject()
{
    debugLog(4, "Entering SpdmSecurityCp::validateAndReadSubject-%s-", subjectFile.c_str());
    std::vector<uint8_t> text;
    const int read = FileIO::readInputFile(subjectFile.c_str(), kMaxSubjectFile, &text);
    if (read == kInputNoFile || read == kInputOpenFailed)
        return handleOuput(-1, "Subject file not found");
    if (read == kInputTooLarge)
        return handleOuput(-1, "File size is more than 256 bytes");
    if (read != kInputRead)
        return handleOuput(-1, "File read failed.");
    // The first line, as far as 254 characters of it.
    char line[256] = {};
    const size_t end = std::find(text.begin(), text.end(), '\n') - text.begin();
    const size_t kept = std::min<size_t>(end < text.size() ? end + 1 : end, 254);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(kept), line);
    subject = normalizeSubject(line);
    debugLog(4, "Exiting SpdmSecurityCp::validateAndReadSubject %d subject=%s", 0, subject.c_str());
    return 0;
}
