// The controller's SAS side beyond its tables: the connector multiplexers
// (fetched once, changed in the cached record and sent by the end call), the
// PHY link-speed limit, an expander's PHY count and the speed texts.
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "base/DebugLog.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/DcmdRequest.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlRecords.h"
#include "records/mfi/ZrSasMux.h"
#include "records/scsi/SmpFrames.h"
#include "transport/Controller.h"
#include "transport/SMPMfiDpParams.h"

namespace {

struct SpeedText {
    uint8_t code;
    const char* text;
};
constexpr SpeedText kSpeedTexts[] = {
    {ZR_SAS_SPEED_NO_LIMIT, "No limit"}, {ZR_SAS_SPEED_1_5G, "1.5 Gbps"}, {ZR_SAS_SPEED_3G, "3.0 Gbps"},
    {ZR_SAS_SPEED_6G, "6.0 Gbps"},       {ZR_SAS_SPEED_12G, "12.0 Gbps"}, {ZR_SAS_SPEED_22_5G, "22.5 Gbps"},
};

}  // namespace

const char* AdapterDataMfi::GetSASPhyLinkSpeed(uint8_t code)
{
    for (const SpeedText& row : kSpeedTexts)
        if (row.code == code)
            return row.text;
    return "N/A";
}

int AdapterDataMfi::getMuxInfo()
{
    if (muxInfo)
        return 0;
    auto record = std::make_unique<ZR_MUX_INFO>();
    std::memset(record.get(), 0, sizeof *record);
    int rc = sendDcmd(controller, ZR_DCMD_SAS_CONFIG_GET_MUX_INFO, DcmdMailbox::zero(), record.get(),
                      sizeof *record, sizeof *record);
    if (rc == 0)
        muxInfo = std::move(record);
    return rc;
}

int AdapterDataMfi::getMuxCount(uint8_t* count)
{
    debugLog(3, "Entering AdapterDataMfi::getMuxCount");
    if (!count)
        return -1;
    int rc = getMuxInfo();
    if (rc != 0)
        return rc;
    *count = muxInfo->count;
    debugLog(3, "Exiting AdapterDataMfi::getMuxCount");
    return 0;
}

// The record holds four modes whatever its count says.
int AdapterDataMfi::muxIndex(const char* name, uint8_t index)
{
    uint8_t count = 0;
    int rc = getMuxCount(&count);
    if (rc != 0)
        return rc;
    if (index >= count || index >= ZR_MAX_MUXES) {
        debugLog(3, "Exiting AdapterDataMfi::%s for mux %u of %u", name, index, count);
        return -1;
    }
    return 0;
}

int AdapterDataMfi::getMuxMode(uint8_t* mode, uint8_t index)
{
    debugLog(3, "Entering AdapterDataMfi::getMuxMode");
    if (!mode)
        return -1;
    int rc = muxIndex("getMuxMode", index);
    if (rc != 0)
        return rc;
    *mode = muxInfo->mode[index];
    debugLog(3, "Exiting AdapterDataMfi::getMuxMode");
    return 0;
}

int AdapterDataMfi::setMuxMode(uint8_t mode, uint8_t index)
{
    debugLog(3, "Entering AdapterDataMfi::setMuxMode");
    if (!muxInfo)
        return -1;
    int rc = muxIndex("setMuxMode", index);
    if (rc != 0)
        return rc;
    // A multiplexer without a mode cannot be set, nor can a mode be taken away.
    if (mode == ZR_MUX_MODE_NONE || muxInfo->mode[index] == ZR_MUX_MODE_NONE)
        return -1;
    muxChanged = 1;
    muxInfo->mode[index] = mode;
    debugLog(3, "Exiting AdapterDataMfi::setMuxMode");
    return 0;
}

int AdapterDataMfi::beginMuxModeUpdate() { return getMuxInfo(); }

int AdapterDataMfi::endMuxModeUpdate()
{
    if (!muxInfo)
        return -1;
    if (!muxChanged)
        return 0;
    muxChanged = 0;
    return sendDcmd(controller, ZR_DCMD_SAS_CONFIG_SET_MUX_INFO, DcmdMailbox::zero(), muxInfo.get(),
                    sizeof *muxInfo, sizeof *muxInfo);
}

// The request names the PHY and the code in one byte each: a larger number
// would name another PHY or speed, so it is refused.
int AdapterDataMfi::setLinkSpeed(uint32_t phy, uint32_t speed)
{
    debugLog(3, "Entering AdapterDataMfi::setLinkSpeed");
    if (phy > 0xFF || speed > 0xFF) {
        debugLog(2, "AdapterDataMfi::setLinkSpeed PHY %u speed %u do not fit the request", phy, speed);
        return -1;
    }
    DcmdMailbox mailbox;
    mailbox.set8(0, static_cast<uint8_t>(phy)).set8(1, static_cast<uint8_t>(speed));
    int rc = sendDcmd(controller, ZR_DCMD_SAS_CONFIG_SET_LINK_SPEED, mailbox, nullptr, 0);
    debugLog(3, "Exiting AdapterDataMfi::setLinkSpeed retCode = %d", rc);
    return rc;
}

int AdapterDataMfi::GetExpanderNumPhy(uint64_t sasAddress, uint8_t* count)
{
    debugLog(3, "Entering AdapterDataMfi::GetExpanderNumPhy");
    if (!controller || !count)
        return -1;
    SmpRequestHeader request{SMP_FRAME_TYPE_REQUEST, SMP_REPORT_GENERAL, 0, 0};
    std::vector<uint8_t> response(SMP_RESPONSE_BUFFER_SIZE, 0);
    SMPMfiDpParams params(MFI_CMD_SMP, sasAddress, HL_DIR_BOTH, &request, response.data(), sizeof request,
                          SMP_RESPONSE_BUFFER_SIZE, SMP_REPORT_GENERAL, SMP_FRAME_TYPE_REQUEST, 0,
                          SMP_TIMEOUT, 0, 0, 0);
    int rc = controller->execute(&params);
    // The count of a failed request is the zero the buffer started with.
    *count = recordAt<SmpReportGeneralResponse>(response.data()).numberOfPhys;
    debugLog(3, "Exiting AdapterDataMfi::GetExpanderNumPhy retCode = %d", rc);
    return rc;
}
