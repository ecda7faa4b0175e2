#include "hba/library/HlEnclStatus.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

#include "hba/library/HlDebug.h"
#include "hba/library/HlEnclosure.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlStatus.h"
#include "records/scsi/ScsiData.h"
#include "records/scsi/SesPages.h"

namespace {

struct HeapPage {
    HeapPage() : bytes(static_cast<uint8_t*>(std::calloc(1, HL_SES_PAGE_SIZE))) {}
    ~HeapPage() { std::free(bytes); }
    HeapPage(const HeapPage&) = delete;
    HeapPage& operator=(const HeapPage&) = delete;
    uint8_t* bytes;
};

uint16_t enclosureOf(const LibCommand* plcp)
{
    uint16_t id;
    std::memcpy(&id, plcp->cmdFields, sizeof id);
    return id;
}

EnclStatusEntry entryOf(const uint8_t* element)
{
    EnclStatusEntry e;
    std::memcpy(&e.raw, element, sizeof e.raw);
    e.code = element[0] & 0x0F;
    return e;
}

void putEntry(uint8_t* answer, uint32_t slot, const EnclStatusEntry& e)
{
    std::memcpy(answer + slot * sizeof e, &e, sizeof e);
}

// The blocks of the basic answer, in answer order.
struct BasicBlock {
    uint8_t type;
    const char* missing;
};
constexpr BasicBlock kBasicBlocks[] = {
    {SES_ELEM_ARRAY_DEVICE_SLOT, "%s: SESEnclGetElemOffset returned 0 for slot 0x%x!!!"},
    {SES_ELEM_POWER_SUPPLY, "%s: SESEnclGetElemOffset returned 0 for ps 0x%x!!!"},
    {SES_ELEM_COOLING, "%s: SESEnclGetElemOffset returned 0 for fan 0x%x!!!"},
    {SES_ELEM_TEMPERATURE, "%s: SESEnclGetElemOffset returned 0 for temp sensor 0x%x!!!"},
    {SES_ELEM_ALARM, "%s: SESEnclGetElemOffset returned 0 for alarm 0x%x!!!"},
    {SES_ELEM_ESC_ELECTRONICS, "%s: SESEnclGetElemOffset returned 0 for sim 0x%x!!!"},
};

// The filled blocks of the extended answer, in fill order.
struct ExBlock {
    uint8_t type;
    const char* missing;
};
constexpr ExBlock kExBlocks[] = {
    {2, "%s: SESEnclGetElemOffset returned 0 for PowerSupply 0x%x!!!"},
    {3, "%s: SESEnclGetElemOffset returned 0 for Cooling fans 0x%x!!!"},
    {4, "%s: SESEnclGetElemOffset returned 0 for temp sensor 0x%x!!!"},
    {5, "%s: SESEnclGetElemOffset returned 0 for doorlock 0x%x!!!"},
    {6, "%s: SESEnclGetElemOffset returned 0 for alarm 0x%x!!!"},
    {7, "%s: SESEnclGetElemOffset returned 0 for SES Ctrl Electronics 0x%x!!!"},
    {8, "%s: SESEnclGetElemOffset returned 0 for SCC Ctrl Electronics 0x%x!!!"},
    {9, "%s: SESEnclGetElemOffset returned 0 for Non volatile cache 0x%x!!!"},
    {10, "%s: SESEnclGetElemOffset returned 0 for invalid operation 0x%x!!!"},
    {11, "%s: SESEnclGetElemOffset returned 0 for uninterruptible power supply 0x%x!!!"},
    {12, "%s: SESEnclGetElemOffset returned 0 for Display 0x%x!!!"},
    {13, "%s: SESEnclGetElemOffset returned 0 for key pad entry 0x%x!!!"},
    {SES_ELEM_VOLTAGE, "%s: SESEnclGetElemOffset returned 0 for Voltage entry 0x%x!!!"},
    {SES_ELEM_DEVICE_SLOT, "%s: SESEnclGetElemOffset returned 0 for slot 0x%x!!!"},
};

uint32_t statusRequest(LibCommand* plcp, uint32_t (*func)(uint32_t, uint16_t, uint32_t, void*),
                       uint32_t minimum, const char* self)
{
    if (!plcp || !plcp->data) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [plcp] OR [pData] is NULL", self);
        return HL_ERR_NULL_POINTER;
    }
    if (plcp->dataSize < minimum) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: dataSize (0x%x) < HL_ENCL_STATUS_HDR_SIZE (0x%lx) ", self,
                     plcp->dataSize, static_cast<unsigned long>(minimum));
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    uint32_t status = func(plcp->ctrlId, enclosureOf(plcp), plcp->dataSize, plcp->data);
    if (status != HL_SUCCESS)
        return status;
    uint32_t size;
    std::memcpy(&size, plcp->data, sizeof size);
    plcp->dataSize = size;
    CHLDebug_Log(HL_LOG_INFO, "%s: data size 0x%x", self, size);
    return HL_SUCCESS;
}

}  // namespace

void FillEnclStatus(const HlEnclConfig* config, void* answer, const uint8_t* page)
{
    const char* self = "FillEnclStatus";
    EnclStatus head;
    std::memcpy(&head, answer, sizeof head);
    const uint32_t counts[] = {head.slotCount,    head.powerSupplyCount,
                               head.coolingCount, head.temperatureSensorCount,
                               head.alarmCount,   head.escElectronicsCount};
    uint8_t* entries = static_cast<uint8_t*>(answer) + HL_ENCL_STATUS_HDR_SIZE;
    uint32_t slot = 0;
    for (size_t b = 0; b < sizeof kBasicBlocks / sizeof kBasicBlocks[0]; ++b) {
        for (uint32_t i = 0; i < counts[b]; ++i, ++slot) {
            const uint8_t* element = HlElementOf(config, page, HL_SES_PAGE_SIZE, kBasicBlocks[b].type, i);
            if (!element) {
                CHLDebug_Log(HL_LOG_ERROR, kBasicBlocks[b].missing, self, i);
                continue;
            }
            putEntry(entries, slot, entryOf(element));
        }
    }
}

uint32_t GetEnclStatusFunc(uint32_t ctrlId, uint16_t enclDevId, uint32_t dataSize, void* answer)
{
    const char* self = "GetEnclStatusFunc";
    const char* failed = "%s: Receive Diagnostic for page code 0x%x failed!!! Encl Dev Id 0x%x, rval 0x%x";
    auto config = std::make_unique<HlEnclConfig>();
    uint32_t status = FireEnclConfig(ctrlId, enclDevId, config.get());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, failed, self, SES_PAGE_CONFIGURATION, enclDevId, status);
        return status;
    }
    bool several = IsEnclHavingMultipleScdnrySubEncl(ctrlId, enclDevId) == 1;
    EnclStatus head{};
    uint32_t n = 0;
    const SesTypeHeader* h = HlTypeHeaders(config.get(), &n);
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t count = h[i].possibleElements;
        switch (h[i].elementType) {
        case SES_ELEM_DEVICE_SLOT:
        case SES_ELEM_ARRAY_DEVICE_SLOT:
            head.slotCount = count;
            break;
        case SES_ELEM_POWER_SUPPLY:
            if (!several)
                head.powerSupplyCount = count;
            break;
        case SES_ELEM_COOLING:
            if (!several)
                head.coolingCount = count;
            break;
        case SES_ELEM_TEMPERATURE:
            if (!several)
                head.temperatureSensorCount = count;
            break;
        case SES_ELEM_ALARM:
            if (!several)
                head.alarmCount = count;
            break;
        case SES_ELEM_ESC_ELECTRONICS:
            if (!several)
                head.escElectronicsCount = count;
            break;
        default:
            break;
        }
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: [pEnclStatus->slotCount] = %d", self, head.slotCount);
    uint32_t elements = head.slotCount + head.powerSupplyCount + head.coolingCount +
                        head.temperatureSensorCount + head.alarmCount + head.escElectronicsCount;
    head.neededSize = HL_ENCL_STATUS_HDR_SIZE + elements * sizeof(EnclStatusEntry);
    std::memset(answer, 0, HL_ENCL_STATUS_HDR_SIZE);
    std::memcpy(answer, &head, sizeof head);
    if (dataSize < head.neededSize) {
        CHLDebug_Log(HL_LOG_INFO, "%s: enclStatusLen : 0x%x  < pEnclStatus->Size : 0x%x ", self, dataSize,
                     head.neededSize);
        return HL_SUCCESS;
    }
    std::memset(static_cast<uint8_t*>(answer) + HL_ENCL_STATUS_HDR_SIZE, 0,
                head.neededSize - HL_ENCL_STATUS_HDR_SIZE);
    HeapPage page;
    if (!page.bytes)
        return HL_ERR_NO_MEMORY;
    status = GetEnclosurePages(ctrlId, enclDevId, SES_PAGE_STATUS, HL_SES_PAGE_SIZE, page.bytes);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, failed, self, SES_PAGE_STATUS, enclDevId, status);
        return status;
    }
    FillEnclStatus(config.get(), answer, page.bytes);
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit enclDeviceId 0x%x ", self, enclDevId);
    return HL_SUCCESS;
}

void FillEnclStatusEx(const HlEnclConfig* config, void* answer, const uint8_t* page)
{
    const char* self = "FillEnclStatusEx";
    EnclStatusEx head;
    std::memcpy(&head, answer, sizeof head);
    // Each type's block starts after the blocks of all lower types.
    uint32_t start[SES_ELEM_TYPES + 1] = {};
    for (uint32_t t = 1; t <= SES_ELEM_TYPES; ++t)
        start[t] = t == 1 ? 0 : start[t - 1] + head.counts[t - 2];
    uint8_t* entries = static_cast<uint8_t*>(answer) + HL_ENCL_STATUS_EX_HDR_SIZE;
    for (const ExBlock& block : kExBlocks) {
        if ((block.type == 9 || block.type == 10) && head.counts[SES_ELEM_NV_CACHE - 1] == 0)
            continue;
        for (uint32_t i = 0; i < head.counts[block.type - 1]; ++i) {
            const uint8_t* element = HlElementOf(config, page, HL_SES_PAGE_SIZE, block.type, i);
            if (!element) {
                CHLDebug_Log(HL_LOG_ERROR, block.missing, self, i);
                break;
            }
            uint8_t bytes[sizeof(SesElement)];
            std::memcpy(bytes, element, sizeof bytes);
            if (block.type == SES_ELEM_VOLTAGE) {
                // The summary carries the voltage low byte first.
                auto sensor = recordAt<SesVoltageElement>(bytes);
                std::reverse(std::begin(sensor.voltage.bytes), std::end(sensor.voltage.bytes));
                putRecord(bytes, sensor);
            }
            putEntry(entries, start[block.type] + i, entryOf(bytes));
        }
    }
}

uint32_t GetEnclStatusExFunc(uint32_t ctrlId, uint16_t enclDevId, uint32_t dataSize, void* answer)
{
    const char* self = "GetEnclStatusExFunc";
    auto config = std::make_unique<HlEnclConfig>();
    uint32_t status = FireEnclConfig(ctrlId, enclDevId, config.get());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR,
                     "%s: Receive Diagnostic for page code 0x%x failed! Encl Dev Id 0x%x, rval 0x%x", self,
                     SES_PAGE_CONFIGURATION, enclDevId, status);
        return status;
    }
    bool several = IsEnclHavingMultipleScdnrySubEncl(ctrlId, enclDevId) == 1;
    EnclStatusEx head{};
    bool device = false;
    bool array = false;
    uint32_t n = 0;
    const SesTypeHeader* h = HlTypeHeaders(config.get(), &n);
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t type = h[i].elementType;
        bool counted = several ? type == SES_ELEM_ARRAY_DEVICE_SLOT : type >= 1 && type <= SES_ELEM_TYPES;
        if (!counted) {
            CHLDebug_Log(HL_LOG_INFO,
                         "%s: Unknown SES element type 0x%x. Anything >= 0x80 is Vendor Defined, so ignore.",
                         self, type);
            continue;
        }
        head.counts[type - 1] = h[i].possibleElements;
        device = device || type == SES_ELEM_DEVICE_SLOT;
        array = array || type == SES_ELEM_ARRAY_DEVICE_SLOT;
    }
    if (device && array)
        CHLDebug_Log(
            HL_LOG_WARNING,
            "%s: Both Array Device and Device Elements found!! One will override the other depending upon "
            "occurrence in config struct",
            self);
    uint32_t elements = 0;
    for (uint8_t c : head.counts)
        elements += c;
    head.neededSize = HL_ENCL_STATUS_EX_HDR_SIZE + elements * sizeof(EnclStatusEntry);
    std::memcpy(answer, &head, sizeof head);
    if (dataSize < head.neededSize) {
        CHLDebug_Log(HL_LOG_INFO, "%s: enclStatusLen : 0x%x  < pEnclStatus->Size : 0x%x ", self, dataSize,
                     head.neededSize);
        return HL_SUCCESS;
    }
    std::memset(static_cast<uint8_t*>(answer) + HL_ENCL_STATUS_EX_HDR_SIZE, 0,
                head.neededSize - HL_ENCL_STATUS_EX_HDR_SIZE);
    HeapPage page;
    if (!page.bytes) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pBuffer] Memory Alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    status = GetEnclosurePages(ctrlId, enclDevId, SES_PAGE_STATUS, HL_SES_PAGE_SIZE, page.bytes);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR,
                     "%s: Receive Diagnostic for page code 0x%x failed. Encl Dev Id 0x%x, rval 0x%x", self,
                     SES_PAGE_STATUS, enclDevId, status);
        return status;
    }
    if (!several)
        FillEnclStatusEx(config.get(), answer, page.bytes);
    return HL_SUCCESS;
}

uint32_t GetEnclStatus(LibCommand* plcp)
{
    return statusRequest(plcp, GetEnclStatusFunc, HL_ENCL_STATUS_HDR_SIZE, "GetEnclStatus");
}

uint32_t GetEnclStatusEx(LibCommand* plcp)
{
    return statusRequest(plcp, GetEnclStatusExFunc, HL_ENCL_STATUS_EX_HDR_SIZE, "GetEnclStatusEx");
}

uint32_t SetEnclElement(LibCommand* plcp)
{
    const char* self = "SetEnclElement";
    if (!plcp) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [plcp] was NULL", self);
        return HL_ERR_NULL_POINTER;
    }
    if (plcp->dataSize < sizeof(HL_ENCL_SET_ELEM_DATA_S) || !plcp->data) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: dataSize (0x%x) < HL_ENCL_SET_ELEM_DATA_S (0x%lx) ", self,
                     plcp->dataSize, static_cast<unsigned long>(sizeof(HL_ENCL_SET_ELEM_DATA_S)));
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    uint8_t type = recordAt<LibParameterFields>(plcp->cmdFields).kind;
    if (type != SES_ELEM_TEMPERATURE) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: invalid element type 0x%x", self, type);
        return HL_ERR_INVALID_PARAMETER;
    }
    uint32_t ctrlId = plcp->ctrlId;
    uint16_t encl = enclosureOf(plcp);
    if (IsEnclHavingMultipleScdnrySubEncl(ctrlId, encl) == 1) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: OEM not supported", self);
        return HL_ERR_INVALID_PARAMETER;
    }
    HL_ENCL_SET_ELEM_DATA_S wanted;
    std::memcpy(&wanted, plcp->data, sizeof wanted);
    auto config = std::make_unique<HlEnclConfig>();
    uint32_t status = FireEnclConfig(ctrlId, encl, config.get());
    if (status != HL_SUCCESS)
        return status;
    HeapPage in;
    HeapPage out;
    if (!in.bytes || !out.bytes) {
        CHLDebug_Log(HL_LOG_ERROR,
                     !in.bytes ? "%s: [pBuffer] Memory Alloc failed" : "%s: [pBufferOut] Memory Alloc failed",
                     self);
        return HL_ERR_NO_MEMORY;
    }
    status = GetEnclosurePages(ctrlId, encl, SES_PAGE_THRESHOLD, HL_SES_PAGE_SIZE, in.bytes);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR,
                     "%s: Receive Diagnostic for page code 0x%x failed!!! Encl Dev Id 0x%x, rval 0x%x", self,
                     SES_PAGE_THRESHOLD, encl, status);
        return status;
    }
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "Threshold In", in.bytes, HlSesPageBytes(in.bytes, HL_SES_PAGE_SIZE));
    uint16_t offset = SESEnclGetElemOffset(config.get(), SES_ELEM_TEMPERATURE, 0);
    const uint8_t* element = HlElementOf(config.get(), in.bytes, HL_SES_PAGE_SIZE, SES_ELEM_TEMPERATURE, 0);
    if (!element || offset < 4) {
        CHLDebug_Log(HL_LOG_ERROR,
                     "%s: SESEnclGetElemOffset returned 0!!! Encl Dev Id 0x%x, element index 0x%x", self,
                     encl, 0);
        return HL_ERR_INVALID_PARAMETER;
    }
    const auto limits = recordAt<SesThresholdElement>(element);
    uint8_t highCritical = limits.highCritical;
    uint8_t lowCritical = limits.lowCritical;
    if (!(wanted.highWarning < highCritical && lowCritical < wanted.lowWarning)) {
        CHLDebug_Log(
            HL_LOG_ERROR,
            "%s: Temperature values not within permissible limits!!! Encl Dev Id 0x%x, element index 0x%x "
            "High Critical Temp 0x%x, Low Critical 0x%x, High Warning 0x%x, Low Warning 0x%x",
            self, encl, 0, highCritical, lowCritical, limits.highWarning, limits.lowWarning);
        return HL_ERR_INVALID_PARAMETER;
    }
    std::memcpy(out.bytes, in.bytes, 8);
    auto head = recordAt<SesPageHeader>(out.bytes);
    head.pageCode = SES_PAGE_THRESHOLD;
    head.pageSpecific = 0;
    putRecord(out.bytes, head);
    // The overall element before the first temperature sensor.
    putRecord(out.bytes + offset - sizeof(SesThresholdElement),
              SesThresholdElement{highCritical, wanted.highWarning, wanted.lowWarning, lowCritical});
    uint32_t length = HlSesPageBytes(out.bytes, HL_SES_PAGE_SIZE);
    status = SetEnclosurePages(ctrlId, encl, length, out.bytes);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR,
                     "%s: Send Threshold out failed!!! page code 0x%x, Encl Dev Id 0x%x, rval 0x%x", self,
                     SES_PAGE_THRESHOLD, encl, status);
        return status;
    }
    CHLDebug_Log(
        HL_LOG_INFO,
        "%s: Send Threshold out succeeded. page code 0x%x, Encl Dev Id 0x%x, element index 0x%x, rval 0x%x",
        self, SES_PAGE_THRESHOLD, encl, 0, status);
    return HL_SUCCESS;
}

uint32_t ShutdownEnclWithId(uint32_t ctrlId, uint16_t encl)
{
    const char* self = "ShutdownEnclWithId";
    auto config = std::make_unique<HlEnclConfig>();
    uint32_t status = FireEnclConfig(ctrlId, encl, config.get());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR,
                     "%s: Receive Diagnostic for page code 0x%x failed!!! Encl Dev Id 0x%x, rval 0x%x", self,
                     SES_PAGE_CONFIGURATION, encl, status);
        return status;
    }
    uint32_t n = 0;
    const SesTypeHeader* h = HlTypeHeaders(config.get(), &n);
    uint32_t psCount = 0;
    for (uint32_t i = 0; i < n; ++i)
        if (h[i].elementType == SES_ELEM_POWER_SUPPLY)
            psCount = h[i].possibleElements;
    CHLDebug_Log(HL_LOG_ERROR, "%s: psCount is %d", self, psCount);
    if (psCount == 0)
        return HL_ERR_INVALID_PARAMETER;
    uint16_t offset = SESEnclGetElemOffset(config.get(), SES_ELEM_POWER_SUPPLY, 0);
    if (offset < 4) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: SESEnclGetElemOffset returned 0!!! Encl Dev Id 0x%x, rval 0x%x", self,
                     encl, HL_ERR_INVALID_PARAMETER);
        return HL_ERR_INVALID_PARAMETER;
    }
    HeapPage page;
    if (!page.bytes) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pBuffer] Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    status = GetEnclosurePages(ctrlId, encl, SES_PAGE_STATUS, HL_SES_PAGE_SIZE, page.bytes);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR,
                     "%s: Receive Diagnostic for page code 0x%x failed!!! Encl Dev Id 0x%x, rval 0x%x", self,
                     SES_PAGE_STATUS, encl, status);
        return status;
    }
    uint32_t length = HlSesPageBytes(page.bytes, HL_SES_PAGE_SIZE);
    if (offset + 4u > length) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: SESEnclGetElemOffset returned 0!!! Encl Dev Id 0x%x, rval 0x%x", self,
                     encl, HL_ERR_INVALID_PARAMETER);
        return HL_ERR_INVALID_PARAMETER;
    }
    auto head = recordAt<SesPageHeader>(page.bytes);
    std::memset(page.bytes, 0, HL_SES_PAGE_SIZE);
    head.pageCode = SES_PAGE_STATUS;
    head.pageSpecific = 0;
    putRecord(page.bytes, head);
    // SELECT on the overall power-supply element, RQST ON clear: off.
    page.bytes[offset - 4] = 0x80;
    CHLDebug_Log(HL_LOG_ERROR, "%s: tBuff 0x%x", self, length);
    status = SetEnclosurePages(ctrlId, encl, length, page.bytes);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR,
                     "%s: Send Diagnostic for page code 0x%x failed!!! Encl Dev Id 0x%x, rval 0x%x", self,
                     SES_PAGE_STATUS, encl, status);
        return status;
    }
    return HL_SUCCESS;
}

uint32_t ShutdownEncl(LibCommand* plcp)
{
    if (!plcp) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [plcp] was NULL", "ShutdownEncl");
        return HL_ERR_NULL_POINTER;
    }
    return ShutdownEnclWithId(plcp->ctrlId, enclosureOf(plcp));
}
