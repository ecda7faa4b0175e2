// The drive data's pass-through requests as the library receives them, and
// what the partition scan, serial number, page support and cache reads make
// of the answers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MfiRig.h"

namespace {

constexpr uint16_t kDrive = 5;

using Cdb = std::vector<uint8_t>;
// Answers a SCSI request: fills data (up to length) and returns its status.
using ScsiScript =
    std::function<uint32_t(const Cdb& cdb, uint8_t* data, uint32_t length, uint32_t* returned)>;

void scriptScsi(MfiRig& rig, ScsiScript script)
{
    rig.onPassThru([script](uint8_t command, uint8_t* record, uint32_t) -> uint32_t {
        if (command != HL_PASSTHRU_SCSI)
            return 2;
        HlScsiRecord header;
        std::memcpy(&header, record, sizeof header);
        Cdb cdb(header.cdb, header.cdb + header.cdbLength);
        uint32_t returned = header.dataLength;
        uint32_t status = script(cdb, record + sizeof header, header.dataLength, &returned);
        std::memcpy(record + offsetof(HlScsiRecord, dataLength), &returned, sizeof returned);
        return status;
    });
}

HlScsiRecord scsiHeader(const PassThruCall& seen)
{
    HlScsiRecord header;
    std::memcpy(&header, seen.record.data(), sizeof header);
    return header;
}

struct RequestCase {
    const char* name;
    std::function<int(PdDataMfi&)> run;
    Cdb cdb;
    uint32_t dataLength;
    uint8_t direction;
    uint16_t target;
};

// The requests of the table, byte for byte, as the library receives them.
TEST(PdPassThru, ScsiRequestsGoOutAsTheTableWritesThem)
{
    static uint8_t buffer[4096];
    const RequestCase cases[] = {
        {"temperature",
         [](PdDataMfi& p) { return p.getPdTemparatureData(buffer); },
         {0x4D, 0x00, 0x4D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00},
         32,
         HL_DIR_READ,
         kDrive},
        {"expander data",
         [](PdDataMfi& p) { return p.getEnclExpanderData(buffer, 0x21); },
         {0x1C, 0x01, 0x0A, 0x00, 0xF2, 0x00},
         255,
         HL_DIR_READ,
         0x21},
        {"identify",
         [](PdDataMfi& p) { return p.getSATAIdentifyData(buffer); },
         {0xA1, 0x08, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xEC, 0x00, 0x00},
         512,
         HL_DIR_READ,
         kDrive},
        {"bridge version",
         [](PdDataMfi& p) { return p.getSasSataBridgeVersion(buffer, 0x130); },
         {0x4D, 0x00, 0x75, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9E, 0x00},
         158,
         HL_DIR_READ,
         0x130},
        {"psoc version",
         [](PdDataMfi& p) { return p.getExpanderPsocVersion(0x22, buffer); },
         {0x3C, 0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00},
         16,
         HL_DIR_READ,
         0x22},
        {"psoc version of an expander beyond 255",
         [](PdDataMfi& p) { return p.getExpanderPsocVersion(0x122, buffer); },
         {0x3C, 0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00},
         16,
         HL_DIR_READ,
         0x122},
        {"sector",
         [](PdDataMfi& p) { return p.readSector(buffer, 0x01020304, 1); },
         {0x28, 0x00, 0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x01, 0x00},
         512,
         HL_DIR_READ,
         kDrive},
    };
    for (const RequestCase& k : cases) {
        SCOPED_TRACE(k.name);
        MfiRig rig;
        rig.drive(kDrive);
        scriptScsi(rig, [](const Cdb&, uint8_t*, uint32_t, uint32_t*) { return 0u; });
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        int rc = k.run(pd);
        if (k.target > 255) {
            // A device id the 8-bit field cannot hold goes nowhere.
            EXPECT_NE(rc, 0);
            EXPECT_TRUE(rig.passThrus().empty());
            continue;
        }
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(rig.passThrus().size(), 1u);
        const PassThruCall& seen = rig.passThrus()[0];
        EXPECT_EQ(seen.command, HL_PASSTHRU_SCSI);
        ASSERT_EQ(seen.record.size(), 64u + k.dataLength);
        HlScsiRecord h = scsiHeader(seen);
        EXPECT_EQ(h.targetId, k.target);
        EXPECT_EQ(h.isPhysical, 1);
        EXPECT_EQ(h.lun, 0);
        EXPECT_EQ(h.direction, k.direction);
        EXPECT_EQ(Cdb(h.cdb, h.cdb + h.cdbLength), k.cdb);
        EXPECT_EQ(h.dataLength, k.dataLength);
    }
}

// A drive's identity is asked once: the answer is given again, byte for byte;
// a failed request is asked again.
TEST(PdPassThru, IdentifyDataIsAskedOnceUntilItIsRead)
{
    MfiRig rig;
    rig.drive(kDrive);
    int sent = 0;
    scriptScsi(rig, [&sent](const Cdb&, uint8_t* data, uint32_t length, uint32_t*) {
        if (++sent == 1)
            return 2u;
        for (uint32_t i = 0; i < length; ++i)
            data[i] = static_cast<uint8_t>(i + sent);
        return 0u;
    });
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    uint8_t first[512] = {};
    EXPECT_NE(pd.getSATAIdentifyData(first), 0);
    ASSERT_EQ(pd.getSATAIdentifyData(first), 0);
    uint8_t again[512] = {};
    ASSERT_EQ(pd.getSATAIdentifyData(again), 0);
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(std::memcmp(first, again, sizeof first), 0);
    EXPECT_EQ(again[0], 2);
    EXPECT_EQ(rig.passThrus().size(), 2u);
}

TEST(PdPassThru, CountersAndTheirResetByInterface)
{
    struct Case {
        uint8_t intf;
        Cdb read;
        Cdb reset;
        uint8_t resetDirection;
    };
    const Case cases[] = {
        {2,
         {0x4D, 0x00, 0x58, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00},
         {0x4C, 0x02, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         HL_DIR_WRITE},
        {3,
         {0x85, 0x08, 0x0E, 0x00, 0x00, 0x00, 0x01, 0x00, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2F, 0x00},
         {0x85, 0x08, 0x0E, 0x00, 0x01, 0x00, 0x01, 0x00, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2F, 0x00},
         HL_DIR_READ},
    };
    for (const Case& k : cases) {
        MfiRig rig;
        rig.drive(kDrive).intfType = static_cast<uint8_t>(k.intf << 4);
        scriptScsi(rig, [](const Cdb&, uint8_t* data, uint32_t length, uint32_t*) {
            std::memset(data, 0x18, length);
            return 0u;
        });
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        uint8_t* page = nullptr;
        ASSERT_EQ(pd.getDrvErrCounters(&page), 0);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page[511], 0x18);
        delete[] page;
        ASSERT_EQ(pd.resetDrvErrCounters(), 0);
        ASSERT_EQ(rig.passThrus().size(), 2u);
        HlScsiRecord read = scsiHeader(rig.passThrus()[0]);
        HlScsiRecord reset = scsiHeader(rig.passThrus()[1]);
        EXPECT_EQ(Cdb(read.cdb, read.cdb + read.cdbLength), k.read);
        EXPECT_EQ(Cdb(reset.cdb, reset.cdb + reset.cdbLength), k.reset);
        EXPECT_EQ(reset.direction, k.resetDirection);
        EXPECT_EQ(reset.dataLength, 512u);
    }

    // NVMe drives have none; a failed SATA read hands out nothing.
    MfiRig rig;
    rig.drive(kDrive).intfType = 0x50;
    PdDataMfi nvme(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    uint8_t* page = nullptr;
    EXPECT_EQ(nvme.getDrvErrCounters(&page), -1);
    EXPECT_EQ(nvme.resetDrvErrCounters(), -1);
    EXPECT_TRUE(rig.passThrus().empty());
    rig.drive(6).intfType = 0x30;
    scriptScsi(rig, [](const Cdb&, uint8_t*, uint32_t, uint32_t*) { return 0x2Du; });
    PdDataMfi sata(rig.controller(), new PdIdMfi(255, 255, 6, 0xFFFF));
    EXPECT_EQ(sata.getDrvErrCounters(&page), -1);
    EXPECT_EQ(page, nullptr);
}

TEST(PdPassThru, StpNvmeAndSmpRecords)
{
    MfiRig rig;
    rig.drive(kDrive).intfType = 0x30;
    std::vector<std::vector<uint8_t>> records;
    rig.onPassThru([&](uint8_t, uint8_t* record, uint32_t size) {
        records.emplace_back(record, record + size);
        return 0u;
    });
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));

    std::string text;
    uint64_t hours = 0;
    pd.getPDPowerOnHours(&hours, text, 1);
    ASSERT_EQ(rig.passThrus().size(), 1u);
    const PassThruCall& stp = rig.passThrus()[0];
    EXPECT_EQ(stp.command, HL_PASSTHRU_STP);
    ASSERT_EQ(stp.record.size(), 20u + 512 + 42);
    const std::vector<uint8_t> fis = {0x27, 0x80, 0xB0, 0xD0, 0x00, 0x4F, 0xC2, 0x00, 0x00, 0x00,
                                      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(stp.record[0], kDrive);
    EXPECT_EQ(stp.record[1], HL_DIR_READ);
    EXPECT_EQ(stp.record[4], 17);
    EXPECT_EQ(std::vector<uint8_t>(stp.record.begin() + 8, stp.record.begin() + 28), fis);
    EXPECT_EQ(stp.record[32], 20);
    EXPECT_EQ(stp.record[36] | stp.record[37] << 8, 512);

    std::vector<uint8_t> identify(4096, 0);
    rig.drive(0x123).intfType = 0x50;
    PdDataMfi nvme(rig.controller(), new PdIdMfi(255, 255, 0x123, 0xFFFF));
    ASSERT_EQ(nvme.getNVMeIdentityData(identify.data()), 0);
    const PassThruCall& id = rig.passThrus().back();
    EXPECT_EQ(id.command, HL_PASSTHRU_NVME);
    ASSERT_EQ(id.record.size(), 228u + 4096);
    // All 16 bits of the device id; opcode 6 and CDW10 = 1 in the entry.
    EXPECT_EQ(id.record[0] | id.record[1] << 8, 0x123);
    EXPECT_EQ(id.record[2], HL_DIR_READ);
    EXPECT_EQ(id.record[8], 64);
    EXPECT_EQ(id.record[10], 0x06);
    EXPECT_EQ(id.record[10 + 40], 1);
    EXPECT_EQ(id.record[138], 50);

    uint8_t* response = nullptr;
    ASSERT_EQ(pd.getPhyEnclErrorCounters(0x500605B000000010ull, 9, &response, 3, 1), 0);
    delete[] response;
    const PassThruCall& smp = rig.passThrus().back();
    EXPECT_EQ(smp.command, HL_PASSTHRU_SMP);
    ASSERT_EQ(smp.record.size(), 1032u + 12 + HL_SMP_EXTRA);
    uint64_t address = 0;
    std::memcpy(&address, smp.record.data(), sizeof address);
    EXPECT_EQ(address, 0x500605B000000010ull);
    EXPECT_EQ(smp.record[10], HL_DIR_BOTH);
    EXPECT_EQ(smp.record[12], 3);
    const uint8_t* request = smp.record.data() + 24 + 1032;
    EXPECT_EQ(request[0], 0x40);
    EXPECT_EQ(request[1], 0x11);
    EXPECT_EQ(request[9], 9);

    // Without the port flag the record names no PHY.
    pd.getPhyEnclErrorCounters(0x500605B000000010ull, 9, &response, 3, 0);
    delete[] response;
    EXPECT_EQ(rig.passThrus().back().record[12], 0xFF);
}

TEST(PdPassThru, DeviceIdsAboveTheTargetFieldGoNowhere)
{
    MfiRig rig;
    rig.drive(300).intfType = 0x30;
    scriptScsi(rig, [](const Cdb&, uint8_t*, uint32_t, uint32_t*) { return 0u; });
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, 300, 0xFFFF));
    uint8_t buffer[512];
    EXPECT_EQ(pd.getSATAIdentifyData(buffer), -1);
    EXPECT_EQ(pd.readSector(buffer, 0, 1), -1);
    std::string text;
    uint64_t hours = 0;
    EXPECT_NE(pd.getPDPowerOnHours(&hours, text, 1), 0);
    EXPECT_TRUE(rig.passThrus().empty());
}

// A sector image for the partition scan: 512-byte blocks, 100000 of them.
class Disk {
public:
    explicit Disk(MfiRig& rig, uint16_t blockSize = 512) : blockSize(blockSize)
    {
        _ZR_PD_INFO& info = rig.drive(kDrive);
        info.blockSize = blockSize;
        info.coercedSize = 100000;
        scriptScsi(rig, [this](const Cdb& cdb, uint8_t* data, uint32_t length, uint32_t*) {
            if (cdb[0] != 0x28)
                return 2u;
            uint32_t lba = uint32_t(cdb[2]) << 24 | cdb[3] << 16 | cdb[4] << 8 | cdb[5];
            ++reads;
            auto it = sectors.find(lba);
            if (failAt == lba)
                return 0x2Du;
            std::memset(data, 0, length);
            if (it != sectors.end())
                std::memcpy(data, it->second.data(), std::min<size_t>(length, it->second.size()));
            return 0u;
        });
    }
    uint8_t* sector(uint32_t lba)
    {
        std::vector<uint8_t>& s = sectors[lba];
        s.resize(blockSize, 0);
        return s.data();
    }
    void mbrEntry(int index, uint8_t boot, uint8_t type, uint32_t start, uint32_t count)
    {
        uint8_t* s = sector(0);
        uint8_t* e = s + 446 + 16 * index;
        e[0] = boot;
        e[4] = type;
        std::memcpy(e + 8, &start, 4);
        std::memcpy(e + 12, &count, 4);
        s[510] = 0x55;
        s[511] = 0xAA;
    }
    void gptHeader(uint32_t entries, uint32_t entrySize = 128, uint64_t tableLba = 2)
    {
        mbrEntry(0, 0, 0xEE, 1, 99999);
        uint8_t* h = sector(1);
        std::memcpy(h, "EFI PART", 8);
        std::memcpy(h + 72, &tableLba, 8);
        std::memcpy(h + 80, &entries, 4);
        std::memcpy(h + 84, &entrySize, 4);
    }
    void gptEntry(uint32_t index, const uint8_t* type, uint64_t first, uint64_t last)
    {
        uint32_t perBlock = blockSize / 128;
        uint8_t* e = sector(2 + index / perBlock) + 128 * (index % perBlock);
        std::memcpy(e, type, 16);
        std::memcpy(e + 32, &first, 8);
        std::memcpy(e + 40, &last, 8);
    }

    uint16_t blockSize;
    std::map<uint32_t, std::vector<uint8_t>> sectors;
    uint32_t failAt = 0xFFFFFFFF;
    int reads = 0;
};

const uint8_t kEsp[16] = {0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11,
                          0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};
const uint8_t kLinuxData[16] = {0xAF, 0x3D, 0xC6, 0x0F, 0x83, 0x84, 0x72, 0x47,
                                0x8E, 0x79, 0x3D, 0x69, 0xD8, 0x47, 0x7D, 0xE4};

struct ScanCase {
    const char* name;
    std::function<void(Disk&)> layout;
    bool answer;
};

TEST(PdPassThru, PartitionScan)
{
    const ScanCase cases[] = {
        {"empty disk", [](Disk&) {}, false},
        {"MBR boot", [](Disk& d) { d.mbrEntry(0, 0x80, 0x07, 2048, 0); }, true},
        {"MBR user", [](Disk& d) { d.mbrEntry(1, 0x00, 0x83, 2048, 4096); }, true},
        {"MBR partition past the end", [](Disk& d) { d.mbrEntry(0, 0x00, 0x83, 200000, 10); }, false},
        {"MBR entries before a protective one",
         [](Disk& d) {
             d.gptHeader(0);
             d.mbrEntry(0, 0x00, 0x83, 2048, 10);
             d.mbrEntry(1, 0x00, 0xEE, 1, 99999);
         },
         true},
        {"GPT ESP",
         [](Disk& d) {
             d.gptHeader(128);
             d.gptEntry(5, kEsp, 2048, 4095);
         },
         true},
        {"GPT user",
         [](Disk& d) {
             d.gptHeader(128);
             d.gptEntry(0, kLinuxData, 2048, 8191);
         },
         true},
        {"GPT without partitions", [](Disk& d) { d.gptHeader(128); }, false},
        {"GPT user past the end",
         [](Disk& d) {
             d.gptHeader(128);
             d.gptEntry(0, kLinuxData, 2048, 200000);
         },
         false},
        {"GPT without signature",
         [](Disk& d) {
             d.gptHeader(128);
             d.gptEntry(0, kEsp, 2048, 4095);
             std::memcpy(d.sector(1), "NOT PART", 8);
         },
         false},
        // Sectors the scan cannot read and tables it cannot trust answer
        // "unknown", which is true.
        {"GPT table unreadable",
         [](Disk& d) {
             d.gptHeader(128);
             d.failAt = 2;
         },
         true},
        {"GPT header unreadable",
         [](Disk& d) {
             d.gptHeader(128);
             d.failAt = 1;
         },
         true},
        {"first block unreadable", [](Disk& d) { d.failAt = 0; }, true},
        {"GPT entry size 256", [](Disk& d) { d.gptHeader(128, 256); }, true},
        {"GPT with too many entries", [](Disk& d) { d.gptHeader(16385); }, true},
    };
    for (const ScanCase& k : cases) {
        SCOPED_TRACE(k.name);
        MfiRig rig;
        Disk disk(rig);
        k.layout(disk);
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        EXPECT_EQ(pd.scanPdPartitions(), k.answer);
    }
}

TEST(PdPassThru, PartitionScanOfLargeTablesAndBlocks)
{
    // 16384 entries of 128 bytes: 2 MiB of table, read whole.
    {
        MfiRig rig;
        Disk disk(rig, 4096);
        disk.gptHeader(16384);
        disk.gptEntry(16383, kLinuxData, 2048, 8191);
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        EXPECT_TRUE(pd.scanPdPartitions());
        EXPECT_EQ(disk.reads, 2 + 16384 * 128 / 4096);
    }
    // A block larger than the scan's buffer is not read.
    {
        MfiRig rig;
        Disk disk(rig, 8192);
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        EXPECT_TRUE(pd.scanPdPartitions());
        EXPECT_EQ(disk.reads, 0);
    }
    // A record that cannot be had is no geometry.
    {
        MfiRig rig;
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        EXPECT_TRUE(pd.scanPdPartitions());
        uint8_t buffer[512];
        EXPECT_EQ(pd.readSector(buffer, 0, 1), 12);
    }
}

TEST(PdPassThru, ReadSectorsBlockByBlock)
{
    MfiRig rig;
    Disk disk(rig);
    disk.sector(7)[0] = 7;
    disk.sector(8)[0] = 8;
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    uint8_t buffer[1024] = {};
    ASSERT_EQ(pd.readSector(buffer, 7, 2), 0);
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(buffer[512], 8);
    EXPECT_EQ(pd.readSector(buffer, 0, 0), 0);
    EXPECT_EQ(disk.reads, 2);
    disk.failAt = 9;
    EXPECT_EQ(pd.readSector(buffer, 8, 2), 0x2D);
}

Cdb cdbOf(const PassThruCall& seen)
{
    HlScsiRecord h = scsiHeader(seen);
    return Cdb(h.cdb, h.cdb + h.cdbLength);
}

TEST(PdPassThru, SerialNumberPageAskedForAgainWhenLonger)
{
    MfiRig rig;
    rig.drive(kDrive);
    std::string serial = "A\x01" + std::string(96, 'S') + "ZZ";
    scriptScsi(rig, [&](const Cdb& cdb, uint8_t* data, uint32_t length, uint32_t* returned) {
        std::vector<uint8_t> page = {0x00, 0x80, 0x00, static_cast<uint8_t>(serial.size())};
        page.insert(page.end(), serial.begin(), serial.end());
        *returned = std::min<uint32_t>({length, cdb[4], static_cast<uint32_t>(page.size())});
        std::memcpy(data, page.data(), *returned);
        return 0u;
    });
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    char out[256];
    pd.getVPDPage80SNo(out);
    ASSERT_EQ(rig.passThrus().size(), 2u);
    EXPECT_EQ(cdbOf(rig.passThrus()[0]), (Cdb{0x12, 0x01, 0x80, 0x00, 0x40, 0x00}));
    EXPECT_EQ(cdbOf(rig.passThrus()[1]), (Cdb{0x12, 0x01, 0x80, 0x00, 100, 0x00}));
    // Printable characters only, as far as the answer goes.
    EXPECT_EQ(std::string(out), "A" + std::string(94, 'S'));
}

TEST(PdPassThru, SerialNumberPageFailures)
{
    MfiRig rig;
    rig.drive(kDrive);
    scriptScsi(rig, [](const Cdb&, uint8_t* data, uint32_t, uint32_t*) {
        data[1] = 0x83;
        data[3] = 4;
        std::memcpy(data + 4, "ABCD", 4);
        return 0u;
    });
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    char out[256];
    std::memset(out, 'x', sizeof out);
    pd.getVPDPage80SNo(out);
    EXPECT_EQ(out[0], '\0');
}

TEST(PdPassThru, PageSupportAndVendorPage)
{
    MfiRig rig;
    rig.drive(kDrive);
    scriptScsi(rig, [](const Cdb& cdb, uint8_t* data, uint32_t length, uint32_t*) {
        std::memset(data, 0, length);
        if (cdb[0] == 0x12 && cdb[2] == 0x00) {
            // A length that claims more than the answer holds.
            const uint8_t list[] = {0x00, 0x00, 0x00, 0xF0, 0x00, 0x80, 0xC0};
            std::memcpy(data, list, sizeof list);
        } else if (cdb[0] == 0x12 && cdb[2] == 0xC0) {
            const uint8_t page[] = {0x00, 0xC0, 0x00, 0x08, 'R', '1', 0x07, '2', '3', ' ', '4', '5'};
            std::memcpy(data, page, sizeof page);
        } else if (cdb[0] == 0x4D) {
            const uint8_t list[] = {0x00, 0x00, 0x00, 0x02, 0x0D, 0x10};
            std::memcpy(data, list, sizeof list);
        } else {
            return 2u;
        }
        return 0u;
    });
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    EXPECT_TRUE(pd.isDrivePageSupported(0xC0));
    EXPECT_FALSE(pd.isDrivePageSupported(0x83));
    EXPECT_TRUE(pd.isDriveLogPageSupported(0x10));
    EXPECT_FALSE(pd.isDriveLogPageSupported(0x18));
    EXPECT_EQ(cdbOf(rig.passThrus()[0]), (Cdb{0x12, 0x01, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00}));
    char vendor[32];
    ASSERT_EQ(pd.getSASDriveInqInfo(vendor), 0);
    EXPECT_EQ(std::string(vendor), "R123 45");
}

TEST(PdPassThru, WriteCacheBitFollowsTheBlockDescriptors)
{
    for (uint8_t descriptors : {0, 8}) {
        MfiRig rig;
        rig.drive(kDrive);
        scriptScsi(rig, [descriptors](const Cdb&, uint8_t* data, uint32_t length, uint32_t*) {
            std::memset(data, 0, length);
            data[3] = descriptors;
            data[4 + descriptors] = 0x08;
            data[4 + descriptors + 2] = 0x04;
            return 0u;
        });
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        uint8_t cache = 7;
        ASSERT_EQ(pd.getDiskCacheInfo(&cache), 0);
        EXPECT_EQ(cache, 1);
        HlScsiRecord h = scsiHeader(rig.passThrus()[0]);
        EXPECT_EQ(Cdb(h.cdb, h.cdb + h.cdbLength), (Cdb{0x1A, 0x08, 0x08, 0x00, 0x24, 0x00}));
    }
}

TEST(PdPassThru, SenseDataAndItsFailure)
{
    MfiRig rig;
    scriptScsi(rig, [](const Cdb& cdb, uint8_t* data, uint32_t, uint32_t*) {
        EXPECT_EQ(cdb, (Cdb{0x03, 0x00, 0x00, 0x00, 0x14, 0x00}));
        data[2] = 0x72;
        data[12] = 0x04;
        data[13] = 0x09;
        return 0u;
    });
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    int key = 0, asc = 0, ascq = 0;
    std::string text;
    ASSERT_EQ(pd.requestSenseData(9, &key, &asc, &ascq, text), 0);
    EXPECT_EQ(key, 0x72);
    EXPECT_EQ(asc, 4);
    EXPECT_EQ(ascq, 9);
    EXPECT_EQ(scsiHeader(rig.passThrus()[0]).targetId, 9);
    scriptScsi(rig, [](const Cdb&, uint8_t*, uint32_t, uint32_t*) { return 0x2Du; });
    key = 1;
    EXPECT_EQ(pd.requestSenseData(9, &key, &asc, &ascq, text), 0x2D);
    EXPECT_EQ(key, 1);
    EXPECT_EQ(text, "Unable to retrieve the sense data from the drive");
}

}  // namespace
