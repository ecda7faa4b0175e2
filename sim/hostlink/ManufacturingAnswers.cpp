// The manufacturing defaults with the SAS address, which both of its set
// requests store (the whole record's also the direct drive mapping), and the
// board record.
#include <cstdio>
#include <string>

#include "records/mfi/ZrMfcData.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/FieldRecords.h"
#include "sim/hostlink/SimStatus.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

constexpr uint8_t kFactoryStripCode = 7;

void buildMfcData(const json& controller, ZR_MFC_DATA* record)
{
    *record = ZR_MFC_DATA{};
    // The factory's strip for a new virtual drive: 64 KB.
    record->defaultStripSize = kFactoryStripCode;
    fillRecord(controller.value("mfc", json::object()), zr_mfc_data::kFields, record, sizeof *record);
}

uint32_t getMfcData(const DcmdCall& call)
{
    ZR_MFC_DATA record;
    buildMfcData(call.controller, &record);
    return answerWith(call, &record, sizeof record);
}

// The address and, from a whole record, the direct drive mapping are taken
// from what was written; the rest are the board's own.
void storeMfcData(const DcmdCall& call, uint64_t address, const ZR_MFC_DATA* written)
{
    ZR_MFC_DATA record;
    buildMfcData(call.controller, &record);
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
        return kStatusInvalidParameter;
    storeMfcData(call, written.sasAddress, &written);
    return kStatusOk;
}

// Mailbox bytes 0-3 the high half of the address, 4-7 the low half.
uint32_t setSasAddress(const DcmdCall& call)
{
    storeMfcData(call, uint64_t{call.mboxWord(0)} << 32 | call.mboxWord(1), nullptr);
    return kStatusOk;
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
        return kStatusInvalidParameter;
    const json& board = call.controller.value("manufacturing", json::object());
    ZR_MFC_BOARD_INFO record{};
    record.mfgDate = dateOf(textAt(board, "date"));
    record.reworkDate = dateOf(textAt(board, "reworkDate"));
    copyText(record.serialNumber, sizeof record.serialNumber, textAt(board, "serial"));
    copyText(record.revision, sizeof record.revision, textAt(board, "revision"));
    return answerWith(call, &record, sizeof record);
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CTRL_MFC_DATA_GET, getMfcData},
    {ZR_DCMD_CTRL_MFC_DATA_SET, setMfcData},
    {ZR_DCMD_CTRL_MFC_SAS_ADDRESS_SET, setSasAddress},
    {ZR_DCMD_CTRL_MFC_BOARD_INFO_GET, getBoardInfo},
};

}  // namespace

DcmdRoutes manufacturingRoutes() { return kRoutes; }

}  // namespace sim
