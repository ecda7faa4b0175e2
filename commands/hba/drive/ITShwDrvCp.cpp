#include "commands/hba/drive/ITShwDrvCp.h"

#include <utility>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/DrivePath.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/hba/common/ITUtils.h"
#include "grammar/Tokens.h"
#include "mfi/PdDataMfi.h"
#include "mfi/PdIdMfi.h"
#include "transport/Controller.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITShwDrvCp);

namespace {

constexpr int kPdListFailed = 125;
constexpr int kEnclListFailed = 126;

bool isShownType(uint8_t type) { return type == 0 || type == 5 || type == 20 || type == 1; }

bool firstIsAll(KeyValueListHandle& options, int key)
{
    KeyValue* value = options.getKeyValue(key);
    return value && keyValueToNumber(value) == cur::TOKEN_OBJ_ALL;
}

}  // namespace

ITShwDrvCp::ITShwDrvCp() { *operationName = "Show Drive Information"; }

CommandProcessor* ITShwDrvCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<ITShwDrvCp>(kind, kinds, {CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3});
}

ArrayList<unsigned short>* ITShwDrvCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SHOW_DRIVE_INFO});
}

uint8_t ITShwDrvCp::statusByte(int code)
{
    if (code == 0)
        return 0;
    auto low = static_cast<uint8_t>(code & 0xFF);
    return low != 0 ? low : 0xFF;
}

int ITShwDrvCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITShwDrvCp::process");
    debugLog(3, "Entering ITShwDrvCp::process");
    Controller* domain = controller ? controller->getController() : nullptr;
    if (!domain || !cmd)
        return handleOuput(-1, "Failed to Communicate with the Controller");
    KeyValueListHandle options(cmd);
    if (options.countKey(cur::TOKEN_KEYID) > 0 || options.countKey(cur::TOKEN_POH) > 0)
        return handleOuput(-1, "Un-supported command");

    ArrayList<unsigned short> drives(4);
    const bool printedBefore = rootOutputDone;
    int rc = hlExtractDriveList(controller, cmd, &drives);
    const bool allEnclosures = firstIsAll(options, cur::TOKEN_OBJ_ENCLOSURE);
    const bool allSlots = firstIsAll(options, cur::TOKEN_OBJ_SLOT);
    if (rc == kPdListFailed)
        return handleOuput(-1, "Failed to get drive information");
    if (rc == kEnclListFailed)
        return handleOuput(-1, "Failed to get enclosure information");
    if (rc != 0) {
        // The exit code follows the block printed: the selection's own when
        // it printed one.
        if (rootOutputDone && !printedBefore)
            return rootPrintedStatus;
        return handleOuput(allEnclosures && allSlots ? 0 : 255, "No drive found!");
    }

    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    ITUtils::getKindAndCtrlId(domain, &kind, &ctrlId);
    const bool showAll = options.countKey(cur::TOKEN_ALL) > 0;
    uint8_t status = detailedStatus->Empty() ? 0 : 0xFF;
    std::string legend;
    debugLog(4, "ITShwDrvCp::process - Drive count:%d", drives.getCount());
    for (uint16_t i = 0; i < drives.getCount(); ++i) {
        const uint16_t deviceId = drives.get(i);
        _ZR_PD_INFO pd{};
        int pdRc = ITUtils::getPdInfo(kind, ctrlId, deviceId, &pd, true);
        debugLog(4, "Entering ITShwDrvCp::process  called getPdInfo with pdDeviceID=%d retCode=%d devType=%d",
                 deviceId, pdRc, pd.deviceType);
        if (pdRc != 0) {
            status = statusByte(pdRc);
            continue;
        }
        const std::string name = drivePath(getControllerNumber(), pd.enclDeviceId, pd.slotNumber);
        if (showAll) {
            debugLog(4, "Entering ITShwDrvCp::process  processing show all for pdDeviceID=%d ", deviceId);
            int detailRc = ITUtils::hlPdInfoDetail(domain, *responseData, deviceId);
            addDriveStatus(name, "-", detailRc);
            if (detailRc != 0)
                status = statusByte(detailRc);
            continue;
        }
        debugLog(4, "Entering ITShwDrvCp::process  processing show for pdDeviceID=%d devType =%d", deviceId,
                 pd.deviceType);
        if (!isShownType(pd.deviceType))
            continue;
        PdDataMfi driveData(domain, new PdIdMfi(255, pd.slotNumber, deviceId, 255));
        json::Object row;
        bool enclosure = false;
        int rowRc = ITUtils::hlGetPdInfo(kind, ctrlId, deviceId, row, &enclosure, nullptr);
        if (enclosure)
            continue;
        legend = driveData.getPdLegend();
        responseArray->Insert(std::move(row));
        addDriveStatus(name, "-", rowRc);
        if (rowRc != 0)
            status = statusByte(rowRc);
    }
    if (!responseArray->Empty()) {
        (*responseData)["Drive Information"] = std::move(*responseArray);
        responseArray->Clear();
        (*responseData)[json::kLegacyMessage] = json::String(legend);
    }

    if (drives.getCount() == 0)
        return handleOuput(allEnclosures && allSlots ? 0 : 255, "No drive found!");
    debugLog(3, "Exiting ITShwDrvCp::process");
    return handleOuput(status, "");
}
