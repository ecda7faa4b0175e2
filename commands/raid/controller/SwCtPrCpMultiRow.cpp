// The drive failure event, back-plane, PCI, temperature, power-save and
// lane configuration options of the option loop.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "commands/raid/controller/CtrlSettingRows.h"
#include "commands/raid/controller/LinkConfigRows.h"
#include "commands/raid/controller/SwCtPrCp.h"
#include "model/Adapter.h"
#include "records/hostlink/HlRecords.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrLinkConfig.h"
#include "records/mfi/ZrSasTopology.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

namespace {

// Indexed directly by the answer of getPDDgdDetectionType, so the sequence of the texts must not
// change.
const char* const kDetectionTypes[] = {"Disabled", "Enabled, High latency is OK",
                                       "Enabled, High latency is Not OK", "Enabled, Use NVDATA value"};
// Indexed by the answer of getPDDgdErrorThreshold, with 0 as the longest interval.
const char* const kThresholds[] = {"Every 8 Hours", "Every 1 Hours", "Every 15 minutes", "Every 5 minutes"};

// Table lookup with the size taken from the array type, so it follows when a table grows. A value
// past the end, such as 4 in a table of four, gives an empty text instead of reading beyond the
// array.
template <size_t N>
const char* pick(const char* const (&texts)[N], uint8_t value)
{
    return value < N ? texts[value] : "";
}

}  // namespace

// The three reads do not depend on each other: a failed one adds its row and the next still runs.
// The returned status is that of the threshold read, the last one.
int SwCtPrCp::showPdFailEventOptions()
{
    // Failure rows carry the name in force: the option's, then the last
    // value row's.
    std::string name = "Drive Failure Event Options";
    if (!testFlag(ctrlInfo, zr_ctrl_info::degradedMediaDetection)) {
        addPropertyRow(0, name, Resource::getInstance()->getString(kMsgNoDriveFailureEventOptions), true);
        return 0;
    }
    int status = 0;
    // Performs one read and adds its row. It changes status and name of the enclosing method, so
    // the sequence of the calls matters. The text function runs only on a successful answer.
    auto read = [&](int (Adapter::*get)(uint8_t*), const char* failure, const char* rowName, auto text) {
        uint8_t value = 0;
        status = lowByte((adapter->*get)(&value));
        if (status != 0) {
            addPropertyRow(status, name, failure, true);
            return;
        }
        // Moved on only after success. If the detection type is read and the corrective action
        // then fails, that failure row is named "Drive Detection Type".
        name = rowName;
        addPropertyRow(status, name, text(value), false);
    };
    read(&Adapter::getPDDgdDetectionType, "getPDDgdDetectionType failed", "Drive Detection Type",
         [](uint8_t v) { return pick(kDetectionTypes, v); });
    read(&Adapter::getPDDgdCorrectiveAction, "getPDDgdCorrectiveAction failed", "Drive Corrective Action",
         [](uint8_t v) { return v == 0 ? "Only Log Events" : "Take Corrective Action"; });
    read(&Adapter::getPDDgdErrorThreshold, "getPDDgdErrorThreshold failed", "Drive Error Threshold",
         [](uint8_t v) { return pick(kThresholds, v); });
    return status;
}

// Two independent queries. The exposure query overwrites the status of the first, so it alone
// decides what is returned.
int SwCtPrCp::showBackplane()
{
    uint8_t state = 0;
    int status = lowByte(adapter->getautoDetectBackPlaneState(&state));
    if (status != 0) {
        addPropertyRow(status, "BackPlaneState", "getautoDetectBackPlaneState failed", true);
    } else {
        // An answer past the table is a failure-shaped property row only.
        if (state >= std::size(ctrl_setting::kBackplaneTexts))
            status = 0xFF;
        addPropertyRow(status, "BackPlaneState", pick(ctrl_setting::kBackplaneTexts, state), false);
    }
    uint8_t expose = 0;
    status = lowByte(adapter->getExposeEnclDevicesState(&expose));
    if (status != 0)
        addPropertyRow(status, "Expose Backplane", "getExposeEnclDevicesState failed", true);
    else
        addPropertyRow(status, "Expose Backplane", expose == 1 ? "ON" : "OFF", false);
    return status;
}

int SwCtPrCp::showPci()
{
    HlPciInfo pci{};
    Controller* domain = cpController ? cpController->getController() : nullptr;
    // Without a controller the status is set to a failure value, which leads to the same row as a
    // failed read.
    int status = domain ? lowByte(domain->getPciInfo(&pci)) : 0xFF;
    if (status != 0) {
        addPropertyRow(status, "PCI", "getpciinfo failed", true);
        return status;
    }
    addPropertyRow(status, "Bus Number", std::to_string(static_cast<int>(pci.bus)), false);
    addPropertyRow(status, "Device Number", std::to_string(pci.device), false);
    addPropertyRow(status, "Function Number", std::to_string(pci.function), false);
    addPropertyRow(status, "Domain ID", std::to_string(static_cast<int>(pci.domain)), false);
    return status;
}

// Each sensor has its own presence flag, so one or two rows can appear. When neither is present
// the row carries -1, but the option itself still returns 0.
int SwCtPrCp::showTemperature()
{
    const bool roc = testFlag(ctrlInfo, zr_ctrl_info::rocTempSensorPresent);
    const bool board = testFlag(ctrlInfo, zr_ctrl_info::ctrlTempSensorPresent);
    if (!roc && !board) {
        addPropertyRow(-1, "Temperature", "Controller does not have temperature sensors", true);
        return 0;
    }
    if (roc)
        addPropertyRow(0, "ROC temperature(Degree Celsius)", std::to_string(ctrlInfo.rocTemperature), false);
    if (board)
        addPropertyRow(0, "Ctrl temperature(Degree Celsius)", std::to_string(ctrlInfo.ctrlTemperature),
                       false);
    return 0;
}

// The power-save rows are put straight into the two arrays without addPropertyRow, so the failure
// state of the command is set here from the overall result.
int SwCtPrCp::showPowerSave()
{
    int status = lowByte(processShowDSCmd(cpController, propertyRows, failureRows));
    if (status != 0) {
        failed = true;
        lastFailure = status;
    }
    return status;
}

// A failed support query is treated like a controller without the feature: the option ends early
// through handleOuput with the text held in message.
int SwCtPrCp::showLinkConfig()
{
    uint8_t supported = 0;
    int status = lowByte(adapter->isPCIESupported(&supported));
    if (status != 0 || supported == 0) {
        std::snprintf(message, sizeof message, "%s does not support Lane Configuration",
                      Resource::getInstance()->getWord(Resource::kCtrlObj));
        endedEarly = true;
        return handleOuput(-1, message);
    }
    return lowByte(processShowLinkInfo(cpController, propertyRows, failureRows));
}

// Reads the link record twice, first for its entry count and then in full, adds the lane
// connections, and writes the resulting sections directly into responseData. The two row arrays
// are not used; failures go through addPropertyRow.
int SwCtPrCp::processShowLinkInfo(CpController* controller, json::Array& /*properties*/,
                                  json::Array& /*failures*/)
{
    debugLog(3, "Entering SwCtPrCp::processShowLinkInfo");
    Controller* domain = controller ? controller->getController() : nullptr;
    // One block per command: a failed read is a row of the final block.
    auto fail = [&](int status, const char* text) {
        addPropertyRow(-1, "Link Configuration", text, true);
        return status;
    };
    if (!domain)
        return fail(-1, "Failed to retrieve link config information");
    // Room for one entry is enough here, because only the header with its entry count is taken
    // from this first answer.
    std::vector<uint8_t> first(zrLinkConfigLength(1), 0);
    DcmdMfiDpParams head(ZR_DCMD_PCIE_LINK_CONFIG_GET, 0, 0, 0, first.data(),
                         static_cast<uint32_t>(first.size()), 0, 0, 0);
    if (domain->execute(&head) != 0)
        return fail(-1, "Failed to retrieve link config information");
    // Copying into a typed record avoids reading the struct through a pointer into a byte buffer.
    ZR_PCIE_LINK_CONFIG header{};
    std::memcpy(&header, first.data(), sizeof header);

    std::vector<uint8_t> whole(zrLinkConfigLength(header.entryCount), 0);
    DcmdMfiDpParams all(ZR_DCMD_PCIE_LINK_CONFIG_GET, 0, 0, 0, whole.data(),
                        static_cast<uint32_t>(whole.size()), static_cast<uint32_t>(whole.size()), 0, 0);
    int status = domain->execute(&all);
    if (status != 0)
        return fail(status, "Failed to connect with Adatpter");
    // The header is taken again from the second answer, whose entry count may differ from the one
    // the buffer was sized for.
    std::memcpy(&header, whole.data(), sizeof header);
    // The entries the record read holds.
    std::vector<ZR_PCIE_LINK_CFG_INFO> entries(header.entryCount);
    // Limits the count to what the buffer can hold: with room for 4 entries and a header that now
    // says 6, held is 4. The subtraction needs a buffer no smaller than the header, or it would
    // wrap. The sizeof does not evaluate entries[0], so an empty vector is no problem here.
    const size_t held =
        std::min<size_t>(header.entryCount, (whole.size() - sizeof header) / sizeof entries[0]);
    entries.resize(held);
    // With no entries the vector's data pointer may be null, so the copy is skipped.
    if (held)
        std::memcpy(entries.data(), whole.data() + sizeof header, held * sizeof entries[0]);

    ZR_PCIE_LANE_CONNECTIONS lanes{};
    status = adapter->getAllLaneConnectionInfo(&lanes);
    if (status != 0)
        return fail(status, "Failed to connect with Adatpter");

    // Looks up a connector name for buildSections. The string handed out by getConnectorName is
    // owned here and deleted on both paths; deleting null does nothing. On failure the result is
    // false and name stays as it was.
    auto nameOf = [&](uint8_t index, std::string& name) {
        std::string* made = nullptr;
        if (adapter->getConnectorName(index, &made) != 0 || !made) {
            delete made;
            return false;
        }
        name = *made;
        delete made;
        return true;
    };
    link_config::Sections sections = link_config::buildSections(header, entries, lanes, nameOf);
    // Turns a list of rows into a JSON array, keeping its sequence. The "Conn" key is left out of
    // rows that have no connector.
    auto rows = [](const std::vector<link_config::Row>& list) {
        json::Array array;
        for (const link_config::Row& r : list) {
            json::Object row;
            if (r.hasConn)
                row["Conn"] = json::String(r.conn);
            row["ConfigID"] = json::Signed(r.configId);
            row["LinkConfig"] = json::String(r.linkConfig);
            array.Insert(row);
        }
        return array;
    };
    // Empty sections leave no key behind, while "Link Configuration" is written on each successful
    // run.
    json::Object& response = *responseData;
    if (!sections.current.empty())
        response["Current Config"] = rows(sections.current);
    response["Link Configuration"] = json::String(link_config::kindText(header.kind));
    if (!sections.pending.empty())
        response["Pending Config"] = rows(sections.pending);
    if (!sections.available.empty())
        response["Available Config"] = rows(sections.available);
    return 0;
}
