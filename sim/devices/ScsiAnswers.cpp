#include "sim/devices/ScsiAnswers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "records/RecordBytes.h"
#include "records/mfi/ZrStatus.h"
#include "records/scsi/ScsiCdb.h"
#include "records/scsi/ScsiData.h"
#include "sim/devices/AtaData.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/devices/InquiryData.h"
#include "sim/devices/LogPages.h"
#include "sim/devices/SesPages.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

constexpr uint8_t kGood = 0;
constexpr uint8_t kCheckCondition = 2;

// The CDB as the command's record, zeros past the length it came with.
template <typename Cdb>
Cdb cdbOf(const ScsiExchange& x)
{
    return recordFrom<Cdb>(x.cdb, x.cdbLength);
}

// Returns at most what the CDB allows and the caller's buffer holds.
uint32_t reply(ScsiExchange& x, const uint8_t* bytes, size_t size, uint32_t allocation)
{
    uint32_t n = static_cast<uint32_t>(std::min<size_t>({size, allocation, x.dataLength}));
    if (n && !x.data)
        return ZR_STATUS_INVALID_ARGUMENTS;
    if (n)
        std::memcpy(x.data, bytes, n);
    x.returned = n;
    x.scsiStatus = kGood;
    return ZR_STATUS_OK;
}

uint32_t reply(ScsiExchange& x, const std::vector<uint8_t>& bytes, uint32_t allocation)
{
    return reply(x, bytes.data(), bytes.size(), allocation);
}

uint32_t refuse(ScsiExchange& x, uint32_t status)
{
    x.returned = 0;
    x.scsiStatus = kCheckCondition;
    return status;
}

uint32_t inquiry(ScsiExchange& x)
{
    const auto cdb = cdbOf<ScsiInquiryCdb>(x);
    uint32_t allocation = cdb.allocationLength.get();
    if ((cdb.evpd & 1) == 0) {
        if (cdb.pageCode != 0)
            return refuse(x, ZR_STATUS_DEVICE_ERROR);
        return reply(x, standardInquiry(x.controller, x.device, x.enclosure), allocation);
    }
    std::vector<uint8_t> page;
    if (!vpdPage(x.controller, x.device, x.enclosure, cdb.pageCode, &page))
        return refuse(x, ZR_STATUS_DEVICE_ERROR);
    return reply(x, page, allocation);
}

// While a self-test runs the drive reports "not ready, self-test in
// progress" for the topology's number of reads; a failed test then reports
// a hardware error once.
uint32_t requestSense(ScsiExchange& x)
{
    ScsiFixedSense sense = scsiFixedSense(0, 0, 0);
    uint64_t polls = numberAt(x.device, "selfTestPolls", 0);
    if (polls > 0) {
        sense = scsiFixedSense(0x02, 0x04, 0x09);
        x.device["selfTestPolls"] = polls - 1;
        x.changed = true;
    } else if (x.device.value("selfTestFailed", false)) {
        sense = scsiFixedSense(0x04, 0x3E, 0x03);
        x.device.erase("selfTestFailed");
        x.changed = true;
    }
    return reply(x, recordBytes(sense), cdbOf<ScsiRequestSenseCdb>(x).allocationLength);
}

// Self-test code 1 in bits 5-7: a background short self-test.
uint32_t sendDiagnostic(ScsiExchange& x)
{
    const json& test = x.device.value("selfTest", json::object());
    if ((cdbOf<ScsiDiagnosticCdb>(x).flags >> 5) != 1 || !test.value("supported", true))
        return refuse(x, ZR_STATUS_DEVICE_ERROR);
    x.device["selfTestPolls"] = numberAt(test, "duration", 1);
    if (textAt(test, "result", "pass") == "fail")
        x.device["selfTestFailed"] = true;
    x.changed = true;
    x.returned = 0;
    x.scsiStatus = kGood;
    return ZR_STATUS_OK;
}

uint32_t logSense(ScsiExchange& x)
{
    std::vector<uint8_t> page;
    const auto cdb = cdbOf<ScsiLogCdb>(x);
    if (!logPage(x.controller, x.device, cdb.pageCode & 0x3F, &page))
        return refuse(x, ZR_STATUS_DEVICE_ERROR);
    return reply(x, page, cdb.length.get());
}

// Only the parameter-code reset, which clears the PHY error counters.
uint32_t logSelect(ScsiExchange& x)
{
    if ((cdbOf<ScsiLogCdb>(x).flags & 0x02) == 0)
        return refuse(x, ZR_STATUS_DEVICE_ERROR);
    clearPhyErrors(x.device);
    x.changed = true;
    x.returned = 0;
    x.scsiStatus = kGood;
    return ZR_STATUS_OK;
}

// The caching page, with a block descriptor unless the CDB disables them.
uint32_t modeSense(ScsiExchange& x)
{
    const auto cdb = cdbOf<ScsiModeSense6Cdb>(x);
    if ((cdb.pageCode & 0x3F) != 0x08)
        return refuse(x, ZR_STATUS_DEVICE_ERROR);
    DriveFacts f = driveFacts(x.controller, x.device);
    bool descriptors = (cdb.flags & 0x08) == 0;
    ScsiModeHeader6 header{};
    std::vector<uint8_t> answer(sizeof header, 0);
    if (descriptors) {
        ScsiModeBlockDescriptor block{};
        header.blockDescriptorLength = sizeof block;
        block.numberOfBlocks.set(std::min<uint64_t>(f.sizeBlocks, 0xFFFFFFFF));
        block.logicalBlockLength.set(f.blockSize);
        const std::vector<uint8_t> bytes = recordBytes(block);
        answer.insert(answer.end(), bytes.begin(), bytes.end());
    }
    // The whole page is 20 bytes: its code 0x08, 0x12 bytes after the length.
    uint8_t caching[20] = {};
    putRecord(caching, ScsiCachingModePage{0x08, 0x12, f.writeCache ? SCSI_CACHING_WCE : uint8_t{0}});
    answer.insert(answer.end(), caching, caching + sizeof caching);
    header.modeDataLength = static_cast<uint8_t>(answer.size() - 1);
    putRecord(answer.data(), header);
    return reply(x, answer, cdb.allocationLength);
}

// Blocks of the drive's sector image.
uint32_t read10(ScsiExchange& x)
{
    DriveFacts f = driveFacts(x.controller, x.device);
    const auto cdb = cdbOf<ScsiReadWrite10Cdb>(x);
    uint64_t lba = cdb.logicalBlockAddress.get();
    uint32_t count = cdb.transferLength.get();
    uint64_t bytes = uint64_t{count} * f.blockSize;
    if (bytes > x.dataLength || (f.sizeBlocks && lba + count > f.sizeBlocks) || (bytes && !x.data))
        return refuse(x, ZR_STATUS_DEVICE_ERROR);
    for (uint32_t i = 0; i < count; ++i)
        readSectorImage(x.device, lba + i, f.blockSize, x.data + uint64_t{i} * f.blockSize);
    x.returned = static_cast<uint32_t>(bytes);
    x.scsiStatus = kGood;
    return ZR_STATUS_OK;
}

// Diagnostic pages of an enclosure: the topology's "diagnostics" object by
// page code, else the pages of its element groups ("ses") or the SES pages
// built from its elements, else an empty
// additional element status page (0x0A).
uint32_t receiveDiagnostic(ScsiExchange& x)
{
    const auto cdb = cdbOf<ScsiDiagnosticCdb>(x);
    uint8_t code = cdb.pageCode;
    std::vector<uint8_t> page;
    auto it = x.device.find("diagnostics");
    bool given = false;
    if (it != x.device.end() && it->is_object())
        for (auto p = it->begin(); p != it->end(); ++p) {
            uint64_t n = 0;
            if (toNumber(json(p.key()), &n) && n == code && p->is_string() &&
                parseHex(p->get<std::string>(), &page))
                given = true;
        }
    bool changed = false;
    if (!given && !sesPage(x.controller, x.device, code, &page, &changed)) {
        // Element lists have no additional element status of their own.
        if (code != 0x0A || hasSesGroups(x.device))
            return refuse(x, ZR_STATUS_DEVICE_ERROR);
        page = {0x0A, 0, 0, 4, 0, 0, 0, 0};
    }
    x.changed = x.changed || changed;
    return reply(x, page, cdb.length.get());
}

// An enclosure's control pages (PF set).
uint32_t sesControl(ScsiExchange& x)
{
    const auto cdb = cdbOf<ScsiDiagnosticCdb>(x);
    uint32_t length = cdb.length.get();
    if (!hasSesGroups(x.device) || (cdb.flags & 0x10) == 0 || length > x.dataLength || (length && !x.data) ||
        !acceptSesPage(x.device, x.data, length))
        return refuse(x, ZR_STATUS_DEVICE_ERROR);
    x.changed = true;
    x.returned = 0;
    x.scsiStatus = kGood;
    return ZR_STATUS_OK;
}

// Buffer 5 in mode 1: the expander's PSoC version block.
uint32_t readBuffer(ScsiExchange& x)
{
    const auto cdb = cdbOf<ScsiBufferCdb>(x);
    if ((cdb.mode & 0x1F) != 1 || cdb.bufferId != 5)
        return refuse(x, ZR_STATUS_DEVICE_ERROR);
    PsocVersionBuffer block{};
    // An SES enclosure's expander has a PSoC unless the topology says none.
    json psoc = x.device.value("psoc", json::object());
    if (psoc.empty() && !x.device.contains("psoc") && textAt(x.device, "type", "SES") == "SES")
        psoc = {{"part", "20345"}, {"major", "02"}, {"minor", 1}};
    if (psoc.is_object() && !psoc.empty()) {
        block.signature = PSOC_VERSION_SIGNATURE;
        block.structureMajor = 1;
        std::string part = textAt(psoc, "part", "00000");
        std::string major = textAt(psoc, "major", "00");
        for (size_t i = 0; i < sizeof block.partNumber && i < part.size(); ++i)
            block.partNumber[i] = static_cast<uint8_t>(part[i] - '0');
        for (size_t i = 0; i < sizeof block.majorVersion && i < major.size(); ++i)
            block.majorVersion[i] = static_cast<uint8_t>(major[i] - '0');
        block.minorVersion = static_cast<int8_t>(numberAt<uint8_t>(psoc, "minor", 0));
    }
    return reply(x, recordBytes(block), cdb.length.get());
}

bool isSata(const ScsiExchange& x)
{
    return driveFacts(x.controller, x.device).interfaceCode == INTF_TYPE_SATA;
}

// ATA PASS-THROUGH(12) with IDENTIFY DEVICE.
uint32_t ataPassThrough12(ScsiExchange& x)
{
    if (!isSata(x) || cdbOf<AtaPassThrough12Cdb>(x).command != 0xEC)
        return refuse(x, ZR_STATUS_DEVICE_ERROR);
    uint8_t sector[kAtaSectorSize];
    ataIdentify(driveFacts(x.controller, x.device), sector);
    return reply(x, sector, sizeof sector, kAtaSectorSize);
}

// ATA PASS-THROUGH(16) with READ LOG EXT of the PHY event counters; feature
// bit 0 resets them after the read.
uint32_t ataPassThrough16(ScsiExchange& x)
{
    const auto cdb = cdbOf<AtaPassThrough16Cdb>(x);
    if (!isSata(x) || cdb.command != 0x2F || cdb.lbaLow != 0x11)
        return refuse(x, ZR_STATUS_DEVICE_ERROR);
    uint8_t sector[kAtaSectorSize];
    ataPhyEventLog(phyErrorsOf(x.device), sector);
    if (cdb.features & 1) {
        clearPhyErrors(x.device);
        x.changed = true;
    }
    return reply(x, sector, sizeof sector, kAtaSectorSize);
}

// READ DEFECT DATA(10): the header alone, its list length 8 bytes for each
// of the drive's defects {primary, grown}; SATA and NVMe drives have none.
uint32_t readDefectData10(ScsiExchange& x)
{
    uint8_t code = driveFacts(x.controller, x.device).interfaceCode;
    if (code == INTF_TYPE_SATA || code == INTF_TYPE_NVME)
        return refuse(x, ZR_STATUS_DEVICE_ERROR);
    // Byte 2: 0x10 asks for the primary list, 0x08 for the grown one.
    const auto cdb = cdbOf<ScsiReadDefectData10Cdb>(x);
    bool grown = (cdb.lists & 0x18) == 0x08;
    json defects = x.device.value("defects", json::object());
    uint32_t entries = defects.is_object() ? numberAt<uint32_t>(defects, grown ? "grown" : "primary", 0) : 0;
    ScsiDefectListHeader header{};
    header.lists = cdb.lists;
    header.defectListLength.set(std::min<uint32_t>(entries * 8, 0xFFF8));
    return reply(x, recordBytes(header), cdb.allocationLength.get());
}

struct ScsiRoute {
    uint8_t opcode;
    bool forDrives;
    bool forEnclosures;
    uint32_t (*answer)(ScsiExchange&);
};

constexpr ScsiRoute kRoutes[] = {
    {0x03, true, true, requestSense},      {0x12, true, true, inquiry},
    {0x1A, true, false, modeSense},        {0x1C, false, true, receiveDiagnostic},
    {0x1D, true, false, sendDiagnostic},   {0x1D, false, true, sesControl},
    {0x28, true, false, read10},           {0x37, true, false, readDefectData10},
    {0x3C, false, true, readBuffer},       {0x4C, true, false, logSelect},
    {0x4D, true, false, logSense},         {0x85, true, false, ataPassThrough16},
    {0xA1, true, false, ataPassThrough12},
};

}  // namespace

uint32_t answerScsi(ScsiExchange& x)
{
    if (x.cdbLength == 0)
        return refuse(x, ZR_STATUS_INVALID_COMMAND);
    for (const ScsiRoute& route : kRoutes)
        if (route.opcode == x.cdb[0] && (x.enclosure ? route.forEnclosures : route.forDrives))
            return route.answer(x);
    return refuse(x, ZR_STATUS_INVALID_COMMAND);
}

}  // namespace sim
