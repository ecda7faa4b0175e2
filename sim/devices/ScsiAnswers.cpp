#include "sim/devices/ScsiAnswers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "records/RecordBytes.h"
#include "records/mfi/ZrStatus.h"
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

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return uint32_t{be16(p)} << 16 | be16(p + 2); }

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
    uint32_t allocation = be16(x.cdb + 3);
    if ((x.cdb[1] & 1) == 0) {
        if (x.cdb[2] != 0)
            return refuse(x, ZR_STATUS_DEVICE_ERROR);
        return reply(x, standardInquiry(x.controller, x.device, x.enclosure), allocation);
    }
    std::vector<uint8_t> page;
    if (!vpdPage(x.controller, x.device, x.enclosure, x.cdb[2], &page))
        return refuse(x, ZR_STATUS_DEVICE_ERROR);
    return reply(x, page, allocation);
}

// While a self-test runs the drive reports "not ready, self-test in
// progress" for the topology's number of reads; a failed test then reports
// a hardware error once.
uint32_t requestSense(ScsiExchange& x)
{
    uint8_t sense[18] = {0x70};
    sense[7] = 10;
    uint64_t polls = numberAt(x.device, "selfTestPolls", 0);
    if (polls > 0) {
        sense[2] = 0x02;
        sense[12] = 0x04;
        sense[13] = 0x09;
        x.device["selfTestPolls"] = polls - 1;
        x.changed = true;
    } else if (x.device.value("selfTestFailed", false)) {
        sense[2] = 0x04;
        sense[12] = 0x3E;
        sense[13] = 0x03;
        x.device.erase("selfTestFailed");
        x.changed = true;
    }
    return reply(x, sense, sizeof sense, x.cdb[4]);
}

// Self-test code 1 in bits 5-7: a background short self-test.
uint32_t sendDiagnostic(ScsiExchange& x)
{
    const json& test = x.device.value("selfTest", json::object());
    if ((x.cdb[1] >> 5) != 1 || !test.value("supported", true))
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
    if (!logPage(x.controller, x.device, x.cdb[2] & 0x3F, &page))
        return refuse(x, ZR_STATUS_DEVICE_ERROR);
    return reply(x, page, be16(x.cdb + 7));
}

// Only the parameter-code reset, which clears the PHY error counters.
uint32_t logSelect(ScsiExchange& x)
{
    if ((x.cdb[1] & 0x02) == 0)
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
    if ((x.cdb[2] & 0x3F) != 0x08)
        return refuse(x, ZR_STATUS_DEVICE_ERROR);
    DriveFacts f = driveFacts(x.controller, x.device);
    bool descriptors = (x.cdb[1] & 0x08) == 0;
    ScsiModeHeader6 header{};
    std::vector<uint8_t> answer(sizeof header, 0);
    if (descriptors) {
        uint8_t block[8] = {};
        header.blockDescriptorLength = sizeof block;
        putBe32(block, static_cast<uint32_t>(std::min<uint64_t>(f.sizeBlocks, 0xFFFFFFFF)));
        putBe32(block + 4, f.blockSize);
        answer.insert(answer.end(), block, block + 8);
    }
    // The whole page is 20 bytes: its code 0x08, 0x12 bytes after the length.
    uint8_t caching[20] = {};
    putRecord(caching, ScsiCachingModePage{0x08, 0x12, f.writeCache ? SCSI_CACHING_WCE : uint8_t{0}});
    answer.insert(answer.end(), caching, caching + sizeof caching);
    header.modeDataLength = static_cast<uint8_t>(answer.size() - 1);
    putRecord(answer.data(), header);
    return reply(x, answer, x.cdb[4]);
}

// Blocks of the drive's sector image.
uint32_t read10(ScsiExchange& x)
{
    DriveFacts f = driveFacts(x.controller, x.device);
    uint64_t lba = be32(x.cdb + 2);
    uint32_t count = be16(x.cdb + 7);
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
    uint8_t code = x.cdb[2];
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
    return reply(x, page, be16(x.cdb + 3));
}

// An enclosure's control pages (PF set).
uint32_t sesControl(ScsiExchange& x)
{
    uint32_t length = be16(x.cdb + 3);
    if (!hasSesGroups(x.device) || (x.cdb[1] & 0x10) == 0 || length > x.dataLength || (length && !x.data) ||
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
    if ((x.cdb[1] & 0x1F) != 1 || x.cdb[2] != 5)
        return refuse(x, ZR_STATUS_DEVICE_ERROR);
    uint8_t block[16] = {};
    // An SES enclosure's expander has a PSoC unless the topology says none.
    json psoc = x.device.value("psoc", json::object());
    if (psoc.empty() && !x.device.contains("psoc") && textAt(x.device, "type", "SES") == "SES")
        psoc = {{"part", "20345"}, {"major", "02"}, {"minor", 1}};
    if (psoc.is_object() && !psoc.empty()) {
        const uint8_t signature[6] = {0x33, 0xB9, 0x6B, 0x38, 1, 0};
        std::memcpy(block, signature, sizeof signature);
        std::string part = textAt(psoc, "part", "00000");
        std::string major = textAt(psoc, "major", "00");
        for (size_t i = 0; i < 5 && i < part.size(); ++i)
            block[8 + i] = static_cast<uint8_t>(part[i] - '0');
        for (size_t i = 0; i < 2 && i < major.size(); ++i)
            block[13 + i] = static_cast<uint8_t>(major[i] - '0');
        block[15] = numberAt<uint8_t>(psoc, "minor", 0);
    }
    uint32_t allocation = uint32_t{x.cdb[6]} << 16 | be16(x.cdb + 7);
    return reply(x, block, sizeof block, allocation);
}

bool isSata(const ScsiExchange& x)
{
    return driveFacts(x.controller, x.device).interfaceCode == INTF_TYPE_SATA;
}

// ATA PASS-THROUGH(12) with IDENTIFY DEVICE.
uint32_t ataPassThrough12(ScsiExchange& x)
{
    if (!isSata(x) || x.cdb[9] != 0xEC)
        return refuse(x, ZR_STATUS_DEVICE_ERROR);
    uint8_t sector[kAtaSectorSize];
    ataIdentify(driveFacts(x.controller, x.device), sector);
    return reply(x, sector, sizeof sector, kAtaSectorSize);
}

// ATA PASS-THROUGH(16) with READ LOG EXT of the PHY event counters; feature
// bit 0 resets them after the read.
uint32_t ataPassThrough16(ScsiExchange& x)
{
    if (!isSata(x) || x.cdb[14] != 0x2F || x.cdb[8] != 0x11)
        return refuse(x, ZR_STATUS_DEVICE_ERROR);
    uint8_t sector[kAtaSectorSize];
    ataPhyEventLog(phyErrorsOf(x.device), sector);
    if (x.cdb[4] & 1) {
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
    bool grown = (x.cdb[2] & 0x18) == 0x08;
    json defects = x.device.value("defects", json::object());
    uint32_t entries = defects.is_object() ? numberAt<uint32_t>(defects, grown ? "grown" : "primary", 0) : 0;
    uint32_t length = std::min<uint32_t>(entries * 8, 0xFFF8);
    uint8_t header[4] = {0, x.cdb[2], static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    return reply(x, header, sizeof header, be16(x.cdb + 7));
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
