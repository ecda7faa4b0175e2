// The manufacturing defaults with the SAS address, which both of its set
// requests store (the whole record's also the direct drive mapping), and the
// board record.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrMfcData.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/FieldRecords.h"
#include "sim/hostlink/ManufacturingDefaults.h"
#include "sim/shared/JsonValues.h"

namespace sim {

ZR_MFC_DATA manufacturingDefaults(const json& controller)
{
    ZR_MFC_DATA record{};
    // The factory's strip for a new virtual drive: 64 KB.
    record.defaultStripSize = 7;
    fillRecord(controller.value("mfc", json::object()), zr_mfc_data::kFields, &record, sizeof record);
    return record;
}

namespace {

uint32_t getMfcData(const DcmdCall& call)
{
    ZR_MFC_DATA record = manufacturingDefaults(call.controller);
    return answerWith(call, &record, sizeof record);
}

// The address and, from a whole record, the direct drive mapping are taken
// from what was written; the rest are the board's own.
void storeMfcData(const DcmdCall& call, uint64_t address, const ZR_MFC_DATA* written)
{
    ZR_MFC_DATA record = manufacturingDefaults(call.controller);
    record.sasAddress = address;
    if (written)
        record.directPdMapping = written->directPdMapping;
    storeRecord(entryAt(call.controller, "mfc"), zr_mfc_data::kFields, &record, sizeof record);
    call.changed();
}

uint32_t setMfcData(const DcmdCall& call)
{
    ZR_MFC_DATA written;
    if (!receive(call, &written, sizeof written))
        return ZR_STATUS_INVALID_ARGUMENTS;
    storeMfcData(call, written.sasAddress, &written);
    return ZR_STATUS_OK;
}

// Mailbox bytes 0-3 the high half of the address, 4-7 the low half.
uint32_t setSasAddress(const DcmdCall& call)
{
    storeMfcData(call, uint64_t{call.mboxWord(0)} << 32 | call.mboxWord(1), nullptr);
    return ZR_STATUS_OK;
}

// "MM/DD/YY" as the record packs it; 0 for anything else.
uint16_t dateOf(const std::string& text)
{
    unsigned month = 0, day = 0, year = 0;
    if (std::sscanf(text.c_str(), "%2u/%2u/%2u", &month, &day, &year) != 3)
        return 0;
    return packDate(month, day, year);
}

uint32_t getBoardInfo(const DcmdCall& call)
{
    if (call.mbox(0) != 0)
        return ZR_STATUS_INVALID_ARGUMENTS;
    const json& board = call.controller.value("manufacturing", json::object());
    ZR_MFC_BOARD_INFO record{};
    record.mfgDate = dateOf(textAt(board, "date"));
    record.reworkDate = dateOf(textAt(board, "reworkDate"));
    copyText(record.serialNumber, sizeof record.serialNumber, textAt(board, "serial"));
    copyText(record.revision, sizeof record.revision, textAt(board, "revision"));
    return answerWith(call, &record, sizeof record);
}

// The factory's region 0: the product name as the identifier string, then
// V0 the serial number, V1 the product name, V2-V7 empty, the checksum that
// makes the bytes through it sum to 0, and the end tag.
std::vector<uint8_t> factoryVpd(const json& controller)
{
    std::string name = textAt(controller, "productName").substr(0, 64);
    std::string serial = textAt(controller, "serialNo").substr(0, 32);
    std::vector<uint8_t> image;
    auto large = [&](uint8_t tag, size_t length) {
        image.push_back(tag);
        image.push_back(static_cast<uint8_t>(length));
        image.push_back(static_cast<uint8_t>(length >> 8));
    };
    auto keyword = [&](char a, char b, const std::string& value) {
        image.push_back(static_cast<uint8_t>(a));
        image.push_back(static_cast<uint8_t>(b));
        image.push_back(static_cast<uint8_t>(value.size()));
        image.insert(image.end(), value.begin(), value.end());
    };
    large(0x82, name.size());
    image.insert(image.end(), name.begin(), name.end());
    size_t readOnly = 8 * 3 + serial.size() + name.size() + 4;
    large(0x90, readOnly);
    keyword('V', '0', serial);
    keyword('V', '1', name);
    for (char digit = '2'; digit <= '7'; ++digit)
        keyword('V', digit, std::string());
    keyword('R', 'V', std::string(1, '\0'));
    uint8_t sum = 0;
    for (uint8_t byte : image)
        sum = static_cast<uint8_t>(sum + byte);
    image.back() = static_cast<uint8_t>(0x100 - sum);
    image.push_back(0x79);
    image.resize(kZrVpdSize, 0);
    return image;
}

// Mailbox byte 0 the region: 0 the VPD (`vpd.region0`, else the factory's),
// 1 its copy in the manufacturing block (`vpd.region1`, else unprogrammed),
// which needs extMfgVpdFlash.
uint32_t getVpd(const DcmdCall& call)
{
    uint8_t region = call.mbox(0);
    if (region > 1 || (region == 1 && !hasFlag(call.controller, "extMfgVpdFlash")))
        return ZR_STATUS_NOT_SUPPORTED;
    const json vpd = call.controller.value("vpd", json::object());
    const char* key = region == 0 ? "region0" : "region1";
    std::vector<uint8_t> image(kZrVpdSize, region == 0 ? 0 : 0xFF);
    if (vpd.contains(key))
        fromHex(textAt(vpd, key), image.data(), image.size());
    else if (region == 0)
        image = factoryVpd(call.controller);
    return answerWith(call, image.data(), image.size());
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CTRL_MFC_DATA_GET, getMfcData},
    {ZR_DCMD_CTRL_MFC_DATA_SET, setMfcData},
    {ZR_DCMD_CTRL_MFC_SAS_ADDRESS_SET, setSasAddress},
    {ZR_DCMD_CTRL_MFC_BOARD_INFO_GET, getBoardInfo},
    {ZR_DCMD_CTRL_MFC_VPD_GET, getVpd},
};

}  // namespace

DcmdRoutes manufacturingRoutes() { return kRoutes; }

}  // namespace sim
