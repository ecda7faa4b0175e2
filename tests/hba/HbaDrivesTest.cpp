// The drives behind an HBA: SCSI commands with their sense decoding and
// busy retries, the drive records of each kind of device, capacity and
// LUNs, locate, allowed operations, partitions, the drive list and the
// map to the host's devices.
#include <map>

#include "HbaDevicesFixture.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlDriveMap.h"
#include "hba/library/HlPages.h"
#include "hba/library/HlPdInfo.h"
#include "hba/library/HlScsi.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrPdInfo.h"

namespace {

using nlohmann::json;

class HbaDrives : public HbaDevicesTest {
protected:
    // Reads one drive's record through the library's command entry, as a caller outside would, and
    // returns the library's status. Command 0 of this type is the record itself.
    uint32_t pdInfo(uint16_t deviceId, _ZR_PD_INFO* record)
    {
        LibCommand cmd = libControllerCommand(HL_PD_CMD_TYPE, 0, kFirst, record, sizeof *record);
        // The device id travels in the first two bytes of the command fields, in the byte order of
        // the host.
        std::memcpy(cmd.cmdFields, &deviceId, sizeof deviceId);
        return ProcessLibCommandIT(&cmd);
    }
    // Like pdInfo, but with the type, command, buffer and size left open, so that tests can also
    // pass short sizes and null buffers.
    uint32_t request(uint8_t type, uint8_t cmd, uint16_t deviceId, void* data, uint32_t size)
    {
        LibCommand record = libControllerCommand(type, cmd, kFirst, data, size);
        std::memcpy(record.cmdFields, &deviceId, sizeof deviceId);
        return ProcessLibCommandIT(&record);
    }
    // Reads the first four bytes of allowedOps as one word. Copying them out works whatever the
    // type and alignment of the field.
    static uint32_t allowed(const _ZR_PD_INFO& r)
    {
        uint32_t word;
        std::memcpy(&word, r.allowedOps, sizeof word);
        return word;
    }
    // The state file's drive n answers with these faults from now on.
    void withDriveFaults(int n, const json& faults)
    {
        // Starts from the current state and not from the first attachments, so what earlier
        // commands changed is kept. The drive's fault list is replaced, not extended, and the
        // library is not restarted, so its cache stays as it was.
        json topology = state();
        topology["controllers"][0]["drives"][n]["commandFaults"] = faults;
        useTopology(topology);
    }
    // An INQUIRY of device 0 through the SCSI pass-through.
    uint32_t inquiry(std::vector<uint8_t>* frame, uint32_t length = 96)
    {
        *frame = scsiFrame(0, {0x12, 0, 0, 0, static_cast<uint8_t>(length), 0}, length);
        // The allocation length is one byte of the CDB, so lengths above 255 would be cut to their
        // low byte. The answer comes back in the same frame, with the data from offset 64 on.
        return passThru(HL_PASSTHRU_SCSI, *frame);
    }
};

TEST_F(HbaDrives, SenseAndBusyRetries)
{
    // A fault without a count never goes away. With three retries it costs 1 + 3 = 4 attempts and
    // ends in 0x404C, while a count of 2 costs two failures and one good answer, 3 attempts. Sense
    // is written as key/code/qualifier in hex. An illegal request, an unknown format and a
    // vanished device get a single attempt.
    struct Case {
        const char* name;
        json fault;
        uint32_t status;
        size_t attempts;
    } cases[] = {
        {"not ready forever", {{"sense", "2/4/1"}}, 0x404C, 4},
        {"not ready twice", {{"sense", "2/4/1"}, {"count", 2}}, 0, 3},
        {"becoming ready", {{"sense", "2/0/0"}, {"count", 1}}, 0, 2},
        {"in descriptor format", {{"sense", "2/4/2"}, {"format", "descriptor"}, {"count", 1}}, 0, 2},
        {"power on or reset", {{"sense", "6/29/0"}, {"count", 1}}, 0, 2},
        {"parameters changed once", {{"sense", "6/2a/10"}, {"count", 1}}, 0, 2},
        {"parameters changed always", {{"sense", "6/2a/10"}}, 0x404C, 4},
        {"illegal request", {{"sense", "5/24/0"}}, 0x404C, 1},
        {"unknown response code", {{"sense", "2/4/1"}, {"format", "unknown"}}, 0x404C, 1},
        {"status without valid sense", {{"status", 2}, {"senseValid", false}}, 0, 1},
        {"device gone", {{"gone", true}}, 0x820C, 1},
    };
    // The retry count has to be in the ini before the start; the 4 attempts of the lasting faults
    // follow from this 3.
    writeIni("DEBUGLEVEL=2\nSCSI_COMMAND_RETRY_COUNT=3\n");
    start(defaultAttachments());
    for (const Case& c : cases) {
        json fault = c.fault;
        // Limits the fault to INQUIRY, so other commands to the drive are answered as usual.
        fault["opcode"] = 0x12;
        withDriveFaults(0, json::array({fault}));
        // Clearing the trace for each case makes the count below the attempts of this case alone.
        clearTrace();
        std::vector<uint8_t> frame;
        EXPECT_EQ(inquiry(&frame), c.status) << c.name;
        EXPECT_EQ(traced("dev=0x0009 cdb=0x12"), c.attempts) << c.name;
        HlScsiRecord h = headerOf(frame);
        // Only a failure in a known sense format can be decoded, so the case with the unknown
        // response code is left out.
        if (c.status == 0x404C && c.fault.value("format", "") != "unknown") {
            EXPECT_EQ(h.scsiStatus, 2) << c.name;
            EXPECT_TRUE(HlDecodeSense(h.senseData).known) << c.name;
        }
        // After a retry the frame must hold the data of the last, good attempt. The vendor name
        // starts at byte 8 of the INQUIRY data, behind the 64 bytes of header.
        if (c.status == 0 && c.attempts > 1) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(frame.data() + 64 + 8), 8), "ZEPHDISK") << c.name;
        }
    }
}

TEST_F(HbaDrives, AnUnknownSenseFormatReadsAsInvalidCommand)
{
    // Response code 0x7E is neither the fixed format (0x70, 0x71) nor the descriptor format (0x72,
    // 0x73). Bytes 2, 12 and 13 would read as 2/4/1 in the fixed format, yet no codes may be taken
    // from them.
    uint8_t sense[32] = {0x7E, 0, 2, 0, 0, 0, 0, 10, 0, 0, 0, 0, 4, 1};
    SenseCodes codes = HlDecodeSense(sense);
    EXPECT_FALSE(codes.known);
    EXPECT_TRUE(isInvalidCommand(sense));
    // Fixed format keeps the key in byte 2 and the code in byte 12: 5/20 is the invalid command.
    uint8_t fixed[32] = {0x70, 0, 5, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x20, 0};
    EXPECT_TRUE(isInvalidCommand(fixed));
    // Descriptor format keeps the key in byte 1 and the code in byte 2. 5/24 complains about a
    // field of the CDB and not about the command, so the answer is false.
    uint8_t descriptor[32] = {0x72, 5, 0x24, 0};
    EXPECT_FALSE(isInvalidCommand(descriptor));
}

TEST_F(HbaDrives, AnUnderrunWithCleanSenseShortensTheData)
{
    start(defaultAttachments());
    withDriveFaults(0, json::array({{{"opcode", 0x12}, {"underrun", 20}, {"count", 1}}}));
    std::vector<uint8_t> frame;
    EXPECT_EQ(inquiry(&frame), 0u);
    // Of the 96 bytes asked for only 20 arrive, and the header must say so. The vendor name in
    // bytes 8 to 15 still lies within them.
    EXPECT_EQ(headerOf(frame).dataLength, 20u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(frame.data() + 64 + 8), 8), "ZEPHDISK");
    // A short answer of a device reads the same way.
    std::vector<uint8_t> page = scsiFrame(0, {0x12, 1, 0x80, 0, 200, 0}, 200);
    EXPECT_EQ(passThru(HL_PASSTHRU_SCSI, page), 0u);
    // Page 0x80 is a header of 4 bytes and the serial number, so the length must end up above 4
    // and below the 200 asked for.
    EXPECT_LT(headerOf(page).dataLength, 200u);
    EXPECT_GT(headerOf(page).dataLength, 4u);
}

TEST_F(HbaDrives, TheDefaultDrivesAnswerTheirRecords)
{
    start(defaultAttachments());
    // The id serves as the device id and as the expected slot number, because the default drives
    // sit in the slots of the same number.
    struct Case {
        uint16_t id;
        uint8_t interface;
        uint8_t interfaceType;
        uint8_t linkSpeed;
        uint8_t deviceSpeed;
        uint8_t mediaType;
        const char* product;
    } cases[] = {
        {0, 2, 2, 4, 4, 0, "ZD-SAS"},
        {2, 3, 3, 3, 3, 1, "ZD-SATA"},
        {3, 5, 5, 0x82, 0x83, 1, "ZD-NVMe"},
    };
    for (const Case& c : cases) {
        _ZR_PD_INFO r{};
        ASSERT_EQ(pdInfo(c.id, &r), 0u) << c.id;
        EXPECT_EQ(r.deviceId, c.id);
        // The interface is held in the upper four bits of intfType, hence the shift.
        EXPECT_EQ(r.intfType >> 4, c.interface) << c.id;
        EXPECT_EQ(r.intfTypeEx, c.interfaceType) << c.id;
        EXPECT_EQ(r.linkSpeed, c.linkSpeed) << c.id;
        EXPECT_EQ(r.linkSpeedOther, c.linkSpeed) << c.id;
        EXPECT_EQ(r.pdSpeed, c.deviceSpeed) << c.id;
        EXPECT_EQ(r.mediaType, c.mediaType) << c.id;
        EXPECT_EQ(r.fwState, HL_PD_STATE_JBOD) << c.id;
        EXPECT_EQ(r.rawSize, 999999u) << c.id;
        EXPECT_EQ(r.coercedSize, 999999u) << c.id;
        EXPECT_EQ(r.blockSize, 512) << c.id;
        EXPECT_EQ(r.slotNumber, c.id) << c.id;
        EXPECT_EQ(r.enclDeviceId, HL_NO_DEVICE_ID) << c.id;
        EXPECT_EQ(r.enclPartnerDevId, HL_NO_DEVICE_ID) << c.id;
        EXPECT_EQ(r.pathCount, 1) << c.id;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(r.inquiryData) + 16, 6),
                  std::string(c.product).substr(0, 6))
            << c.id;
        // Byte 1 of a vital product data page is its page code, so this shows that page 0x83
        // itself was copied and not just its contents.
        EXPECT_EQ(r.vpdPage83[1], 0x83) << c.id;
        // Controller-managed slots: every drive can be located.
        EXPECT_EQ(allowed(r), HL_PD_ALLOWED_ALWAYS | HL_PD_ALLOWED_LOCATE) << c.id;
    }
    _ZR_PD_INFO nvme{};
    ASSERT_EQ(pdInfo(3, &nvme), 0u);
    EXPECT_EQ(nvme.nvmeMaxWidth, 0x33);
    EXPECT_EQ(nvme.pciVendorId, 0x1E5A);
    EXPECT_EQ(nvme.connectorIndex[0], 1);
    _ZR_PD_INFO sas{};
    ASSERT_EQ(pdInfo(0, &sas), 0u);
    EXPECT_EQ(sas.connectorIndex[0], 0);
    EXPECT_EQ(sas.connectorIndex[1], 0xFF);
    EXPECT_EQ(sas.connectedPortBitmap, 0);
    EXPECT_EQ(sas.enclosureLogicalId, uint64_t{cache().m_pdInfo[0].enclosureLogicalId});
    _ZR_PD_INFO none{};
    // No drive has id 9; an unknown id gives 0x820C.
    EXPECT_EQ(pdInfo(9, &none), 0x820Cu);
}

TEST_F(HbaDrives, CapacityIsReadOnceAndFallsBackToReadCapacity10)
{
    json attachments = defaultAttachments();
    attachments["drives"][0]["readCapacity16"] = false;
    // Beyond what READ CAPACITY 10 can tell.
    attachments["drives"][1]["readCapacity16"] = false;
    // The last block address is 0x1FFFFFFFF and needs 33 bits, while READ CAPACITY 10 answers with
    // 32. The record is still delivered with status 0, but with size 0 and the state
    // HL_PD_STATE_UNCONFIGURED_BAD.
    attachments["drives"][1]["sizeBlocks"] = "0x200000000";
    attachments["drives"][2]["physicalBlockExponent"] = 3;
    start(attachments);
    _ZR_PD_INFO r{};
    ASSERT_EQ(pdInfo(0, &r), 0u);
    EXPECT_EQ(r.rawSize, 999999u);
    // READ CAPACITY 10 has no field for the physical block exponent, so after the fallback it
    // stays 0.
    EXPECT_EQ(r.emulatedBlockSizeExp, 0);
    // Opcode 0x9E carries READ CAPACITY 16 and 0x25 is READ CAPACITY 10: one try of the long form,
    // then one of the short form.
    EXPECT_EQ(traced("cdb=0x9E"), 1u);
    EXPECT_EQ(traced("cdb=0x25"), 1u);
    ASSERT_EQ(pdInfo(1, &r), 0u);
    EXPECT_EQ(r.rawSize, 0u);
    EXPECT_EQ(r.fwState, HL_PD_STATE_UNCONFIGURED_BAD);
    ASSERT_EQ(pdInfo(2, &r), 0u);
    // An exponent of 3 means 2^3 = 8 logical blocks to a physical one, so 512-byte blocks on
    // 4096-byte sectors.
    EXPECT_EQ(r.emulatedBlockSizeExp, 3);
    // From here on a capacity command would show in the trace; the size must come from what the
    // first record kept.
    clearTrace();
    ASSERT_EQ(pdInfo(0, &r), 0u);
    EXPECT_EQ(r.rawSize, 999999u);
    EXPECT_EQ(traced("cdb=0x9E") + traced("cdb=0x25"), 0u);
}

TEST_F(HbaDrives, ASasDriveAddsTheSizesOfItsLuns)
{
    json attachments = defaultAttachments();
    // LUN 0 is given as a bare number and has the drive's own size; LUN 1 brings a size of its
    // own.
    attachments["drives"][0]["luns"] = {0, {{"lun", 1}, {"sizeBlocks", 101}}};
    json many = json::array();
    for (int i = 0; i < 40; ++i)
        many.push_back({{"lun", i}, {"sizeBlocks", 2}});
    attachments["drives"][1]["luns"] = many;
    start(attachments);
    _ZR_PD_INFO r{};
    ASSERT_EQ(pdInfo(0, &r), 0u);
    // Each LUN adds its last block address and not its number of blocks, so the 101 blocks of LUN
    // 1 add 100.
    EXPECT_EQ(r.rawSize, 999999u + 100u);
    uint8_t count = 0;
    uint8_t luns[HL_MAX_LUNS] = {};
    // GetLunInfo takes the device handle and not the device id: 10 is the handle of the second
    // drive, which has the 40 LUNs.
    ASSERT_EQ(GetLunInfo(kFirst, 10, &count, luns), 0u);
    // The library keeps 32 LUNs.
    EXPECT_EQ(count, 32);
    // The LUNs run from 0 to 39 and the first 32 are kept, so the last entry is LUN 31.
    EXPECT_EQ(luns[31], 31);
    EXPECT_EQ(GetLunInfo(kFirst, 0x77, &count, luns), 0x820Cu);
}

TEST_F(HbaDrives, ASasDriveWhoseLunListFailsHasNoSizeAndIsAskedAgain)
{
    json attachments = defaultAttachments();
    // Opcode 0xA0 is REPORT LUNS, refused here for good with 5/20, the invalid command.
    attachments["drives"][0]["commandFaults"] = {{{"opcode", 0xA0}, {"sense", "5/20/0"}}};
    start(attachments);
    _ZR_PD_INFO r{};
    ASSERT_EQ(pdInfo(0, &r), 0u);
    EXPECT_EQ(r.fwState, HL_PD_STATE_UNCONFIGURED_BAD);
    EXPECT_EQ(r.rawSize, 0u);
    clearTrace();
    ASSERT_EQ(pdInfo(0, &r), 0u);
    // Unlike a capacity that was read, a failed LUN list is not kept: the second record sends
    // REPORT LUNS once more.
    EXPECT_EQ(traced("cdb=0xA0"), 1u);
}

TEST_F(HbaDrives, TapesPcieScsiDevicesAndEnclosuresAnswerTheirRecords)
{
    json enclosure = {{"handle", 2},
                      {"method", 1},
                      {"slots", 4},
                      {"level", 3},
                      {"sasAddress", "0x500CCAA0000000F1"},
                      {"sep", {{"handle", 0x40}, {"phy", 5}}}};
    json attachments = {{"enclosures", {{{"handle", 1}, {"method", 2}, {"slots", 8}}, enclosure}},
                        {"drives",
                         {hbaDrive(0, "SAS", {{"type", "tape"}, {"handle", 9}}),
                          hbaDrive(1, "SCSI", {{"bus", "pcie"}, {"handle", 10}, {"lane", 0}}),
                          hbaDrive(2, "SAS", {{"handle", 11}, {"enclosureHandle", 2}, {"phy", 6}})}}};
    start(attachments);
    _ZR_PD_INFO tape{};
    ASSERT_EQ(pdInfo(idOf(9), &tape), 0u);
    EXPECT_EQ(tape.deviceType, 1);
    // A tape has no capacity, yet its state stays HL_PD_STATE_JBOD; size 0 alone does not make a
    // device bad. It cannot be located either, as its allowed operations lack that bit.
    EXPECT_EQ(tape.rawSize, 0u);
    EXPECT_EQ(tape.fwState, HL_PD_STATE_JBOD);
    EXPECT_EQ(tape.mediaType, 0xFF);
    EXPECT_EQ(allowed(tape), HL_PD_ALLOWED_ALWAYS);
    _ZR_PD_INFO pcieScsi{};
    ASSERT_EQ(pdInfo(idOf(10), &pcieScsi), 0u);
    EXPECT_EQ(pcieScsi.intfType >> 4, 8);
    EXPECT_EQ(pcieScsi.intfTypeEx, 5);
    uint16_t sepId = idOf(0x40);
    ASSERT_NE(sepId, 0xFFFF);
    _ZR_PD_INFO sep{};
    ASSERT_EQ(pdInfo(sepId, &sep), 0u);
    EXPECT_EQ(sep.deviceType, 13);
    // The enclosure's own processor names itself as its enclosure device.
    EXPECT_EQ(sep.enclDeviceId, sepId);
    EXPECT_EQ(sep.rawSize, 0u);
    EXPECT_EQ(sep.enclPosition, 3);
    // The pattern shows that the library wrote the word: the request for the SEP fails with 0x8019
    // and still leaves 0 behind.
    uint32_t word = 0xEEEEEEEE;
    EXPECT_EQ(request(HL_PD_CMD_TYPE, 20, sepId, &word, sizeof word), 0x8019u);
    EXPECT_EQ(word, 0u);
    uint16_t diskId = idOf(11);
    // The word takes 4 bytes, so a size of 3 is refused before anything is delivered.
    EXPECT_EQ(request(HL_PD_CMD_TYPE, 20, diskId, &word, 3), 0x800Cu);
    ASSERT_EQ(request(HL_PD_CMD_TYPE, 20, diskId, &word, sizeof word), 0u);
    EXPECT_EQ(word, HL_PD_ALLOWED_ALWAYS | HL_PD_ALLOWED_LOCATE);
    // The drive in the SES enclosure names its SEP.
    _ZR_PD_INFO disk{};
    ASSERT_EQ(pdInfo(diskId, &disk), 0u);
    EXPECT_EQ(disk.enclDeviceId, sepId);
    EXPECT_EQ(disk.enclIndex, 2);
    _ZR_PD_INFO small{};
    // The size is checked against 512 bytes: one byte less gives 0x800C, and the full size with a
    // null buffer gives 0x800B.
    EXPECT_EQ(request(HL_PD_CMD_TYPE, 0, 0, &small, 511), 0x800Cu);
    EXPECT_EQ(request(HL_PD_CMD_TYPE, 0, 0, nullptr, 512), 0x800Bu);
}

TEST_F(HbaDrives, SecurityBitsFollowTheDrivesDiscovery)
{
    struct Case {
        json sed;
        uint16_t bits;
    } cases[] = {
        {json(), HL_PD_SECURITY_INFO_VALID},
        {{{"enabled", false}}, 0x441},
        {{{"enabled", true}}, 0x443},
        {{{"enabled", true}, {"locked", true}}, 0x46F},
    };
    json attachments = defaultAttachments();
    attachments["ekmFlags"] = 1;
    start(attachments);
    for (const Case& c : cases) {
        json topology = state();
        json& drive = topology["controllers"][0]["drives"][0];
        // Erased first, so that no case inherits the entry of the one before; a null entry stands
        // for a drive without the feature.
        drive.erase("sed");
        if (!c.sed.is_null())
            drive["sed"] = c.sed;
        useTopology(topology);
        _ZR_PD_INFO r{};
        // The library is not restarted between the cases, so the bits can only change if each
        // record asks the drive again.
        ASSERT_EQ(pdInfo(0, &r), 0u);
        EXPECT_EQ(r.security, c.bits) << c.sed.dump();
    }
    // A drive the host does not see is not asked.
    json topology = state();
    topology["controllers"][0]["ekmFlags"] = 3;
    topology["controllers"][0]["drives"][0]["host"] = {{"visible", false}};
    useTopology(topology);
    clearTrace();
    _ZR_PD_INFO r{};
    ASSERT_EQ(pdInfo(0, &r), 0u);
    EXPECT_EQ(r.security, 0);
    EXPECT_EQ(traced("cdb=0xA2"), 0u);
}

// The drive records of one command share the controller's and the
// enclosure's pages: each page is read once for all of them, and again
// only after a change.
TEST_F(HbaDrives, TheDriveRecordsOfOneCommandReadEachPageOnce)
{
    start(defaultAttachments());
    // Not what the start kept: the pages as the records read them.
    HlReadCacheDrop();
    clearTrace();
    for (uint16_t id = 0; id < 4; ++id) {
        _ZR_PD_INFO r{};
        ASSERT_EQ(pdInfo(id, &r), 0u) << id;
    }
    // The key is the trace line up to its result, so equal requests for the same page fall
    // together whatever they returned.
    std::map<std::string, int> sends;
    for (const std::string& line : trace())
        if (line.find("func=0x04") != std::string::npos || line.find("func=0x12") != std::string::npos)
            ++sends[line.substr(0, line.find(" rc="))];
    // Without this check an empty map would let the loop below pass with nothing compared.
    EXPECT_GT(sends.size(), 4u);
    for (const auto& [key, n] : sends)
        EXPECT_EQ(n, 1) << key;
    EXPECT_EQ(traced("action=1 page=9/0/7 "), 1u);
    // A change sent makes the next record read anew.
    _ZR_PD_INFO r{};
    DevSel address{};
    address.ctrlId = kFirst;
    PageBuffer page(HL_SAS_IO_UNIT_PAGE1_SIZE);
    // The page is sent back just as it was read. It is the write as such, not a changed value,
    // that makes the next record read its pages anew.
    ASSERT_EQ(GetSasIOUnitPage1(&address, page.slot()), 0u);
    ASSERT_EQ(SetIOUnitPage1(&address, page.get()), 0u);
    ASSERT_EQ(pdInfo(0, &r), 0u);
    EXPECT_EQ(traced("action=1 page=9/0/7 "), 2u);
}

TEST_F(HbaDrives, TheSedWalkStaysInsideTheAnswer)
{
    // Descriptors start at byte 48: a two-byte code, then the length in byte 3, and the next one
    // begins 4 + length later. In the last case 48 + 4 + 4 = 56 holds code 2 and byte 60 its
    // flags. In the first, 48 + 4 + 255 = 307, and the step after that, to 566, would leave the
    // 512 bytes.
    struct Case {
        uint32_t total;
        std::vector<std::pair<size_t, uint8_t>> bytes;
        uint16_t bits;
    } cases[] = {
        // The walk would run past what was read.
        {0xFFFFFFF0, {{48, 0}, {49, 1}, {51, 0xFF}, {307, 0}, {308, 1}, {310, 0xFF}}, 0},
        // A descriptor of length 0 ends the walk.
        {100, {{48, 0}, {49, 1}, {51, 0}, {52, 0}, {53, 2}}, 0},
        {100, {{48, 0}, {49, 1}, {51, 4}, {56, 0}, {57, 2}, {60, 6}}, 0x46F},
    };
    for (const Case& c : cases) {
        uint8_t answer[512] = {};
        // The answer's total length stands in its first four bytes, high byte first.
        answer[0] = static_cast<uint8_t>(c.total >> 24);
        answer[1] = static_cast<uint8_t>(c.total >> 16);
        answer[2] = static_cast<uint8_t>(c.total >> 8);
        answer[3] = static_cast<uint8_t>(c.total);
        for (auto [at, value] : c.bytes)
            answer[at] = value;
        _ZR_PD_INFO r{};
        // The parser is called directly on a hand-made answer, so no controller has to be started.
        populatePDSecurityInfoForSed(&r, answer);
        EXPECT_EQ(r.security, c.bits);
    }
}

TEST_F(HbaDrives, LocateSwitchesOnlyTheIdentifyBit)
{
    json attachments = defaultAttachments();
    // A bit that is already set in slot 1, to show that locating carries the rest of the status
    // over.
    attachments["enclosures"][0]["slotStatus"] = {{"1", 0x00000010}};
    start(attachments);
    // Reads the state anew on every call, because the slot status changes with each command; a
    // slot without an entry reads as 0.
    auto slot = [&](int n) {
        return state()["controllers"][0]["enclosures"][0]["slotStatus"].value(std::to_string(n), 0u);
    };
    // Command 8 sets the identify bit 0x00020000 and command 9 takes it away again; 0x10 must
    // survive both.
    EXPECT_EQ(request(HL_PD_CMD_TYPE, 8, 1, nullptr, 0), 0u);
    EXPECT_EQ(slot(1), 0x00020010u);
    EXPECT_EQ(request(HL_PD_CMD_TYPE, 9, 1, nullptr, 0), 0u);
    EXPECT_EQ(slot(1), 0x00000010u);
    EXPECT_EQ(request(HL_PD_CMD_TYPE, 8, 7, nullptr, 0), 0x820Cu);
}

TEST_F(HbaDrives, AFailedSlotReadLeavesTheIdentifyBitAlone)
{
    json attachments = defaultAttachments();
    attachments["enclosures"][0]["slotStatus"] = {{"0", 0x00000010}};
    // The single failure falls on the slot read, and the write after it goes through. With no
    // status to build on, the library writes the identify bit by itself, so slot 0 ends at
    // 0x00020000 without its earlier 0x10.
    json fault = {{"request", "mpi"}, {"function", 0x18}, {"iocStatus", 4}, {"count", 1}};
    start(attachments, {fault});
    EXPECT_EQ(request(HL_PD_CMD_TYPE, 8, 0, nullptr, 0), 0u);
    EXPECT_EQ(state()["controllers"][0]["enclosures"][0]["slotStatus"].value("0", 0u), 0x00020000u);
}

TEST_F(HbaDrives, DrivesOutsideAManagedEnclosureCannotBeLocated)
{
    json unknown = {{"handle", 2},
                    {"method", 0},
                    {"slots", 4},
                    {"sasAddress", "0x500CCAA0000000F1"},
                    {"sep", {{"handle", 0x40}, {"phy", 5}}}};
    json attachments = {{"enclosures", {{{"handle", 1}, {"method", 1}, {"slots", 8}}, unknown}},
                        {"drives",
                         {hbaDrive(0, "SAS", {{"handle", 9}}),
                          hbaDrive(1, "SAS", {{"handle", 10}, {"phy", 1}, {"enclosureHandle", 2}})}}};
    start(attachments);
    // A SES enclosure without a SEP device; the SEP of an enclosure of
    // unknown kind.
    EXPECT_EQ(request(HL_PD_CMD_TYPE, 8, 0, nullptr, 0), 0x8107u);
    EXPECT_EQ(request(HL_PD_CMD_TYPE, 8, 2, nullptr, 0), 0x8107u);
    // Both requests end in the same status 0x8107, so only the log tells the two reasons apart.
    EXPECT_NE(log().find("Device Not Within Enclosure"), std::string::npos);
    EXPECT_NE(log().find("Enclosure management type is UNKNOWN, can not locate"), std::string::npos);
}

TEST_F(HbaDrives, TheDriveListComesFromTheCache)
{
    start(defaultAttachments());
    // The fill pattern makes visible which bytes the library wrote and which it left alone.
    std::vector<uint8_t> list(6152, 0xEE);
    ASSERT_EQ(send(HL_CTRL_CMD_TYPE, 4, kFirst, list.data(), static_cast<uint32_t>(list.size())), 0u);
    ZR_PD_LIST head;
    std::memcpy(&head, list.data(), sizeof head);
    EXPECT_EQ(head.count, 4u);
    // A header of 8 bytes, four entries of 24 and one more empty entry: 8 + 96 + 24 = 128, written
    // here as 24 * 4 + 32. Byte 104 begins the empty entry and byte 128 is the first one left
    // untouched.
    EXPECT_EQ(head.size, 24u * 4 + 32);
    for (uint32_t i = 0; i < 4; ++i) {
        ZR_PD_ADDRESS a;
        std::memcpy(&a, list.data() + 8 + 24 * i, sizeof a);
        EXPECT_EQ(a.deviceId, i);
        EXPECT_EQ(a.enclDeviceId, 0xFFFF);
        EXPECT_EQ(a.slotNumber, i);
        EXPECT_EQ(a.scsiDevType, 0);
        EXPECT_EQ(a.sasAddr[0], uint64_t{cache().m_pdInfo[i].sasAddr});
    }
    // The entry after the last is part of the size and zero.
    EXPECT_EQ(list[8 + 24 * 4], 0);
    EXPECT_EQ(list[8 + 24 * 5], 0xEE);
    // A buffer shorter than the list gets what fits.
    std::vector<uint8_t> few(40, 0xEE);
    // 40 bytes hold the header, one whole entry and 8 bytes of the next. The call still succeeds,
    // while 3 bytes are too few and give 0x800C.
    ASSERT_EQ(send(HL_CTRL_CMD_TYPE, 4, kFirst, few.data(), 40), 0u);
    EXPECT_EQ(few[8], 0);
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, 4, kFirst, few.data(), 3), 0x800Cu);
}

TEST_F(HbaDrives, AnEmptyCacheLeavesTheListAsItWas)
{
    start({{"enclosures", {{{"handle", 1}, {"method", 2}}}}, {"drives", json::array()}});
    std::vector<uint8_t> list(64, 0xEE);
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, 4, kFirst, list.data(), 64), 0u);
    // Status 0 with an untouched buffer: a caller who wants to read a count of 0 has to clear the
    // buffer beforehand.
    EXPECT_EQ(list[0], 0xEE);
}

TEST_F(HbaDrives, AFailedConnectorPageStillDeliversTheList)
{
    json fault = {{"request", "mpi"}, {"page", "9/0/7"}, {"action", 1}, {"iocStatus", "0x22"}};
    start(defaultAttachments());
    // The fault is added only after the start, so the discovery still reads the page and the cache
    // is full when the list is asked for.
    json topology = state();
    topology["faults"] = {fault};
    useTopology(topology);
    std::vector<uint8_t> list(6152, 0);
    // The controller's status 0x22 comes back as 0x4000 + 0x22. The list is filled all the same:
    // byte 4 is the low byte of the count, 4 drives.
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, 4, kFirst, list.data(), 6152), 0x4022u);
    EXPECT_EQ(list[4], 4);
}

TEST_F(HbaDrives, AnEnclosureProcessorIsListedAtItsPosition)
{
    json enclosure = {{"handle", 2},
                      {"method", 1},
                      {"slots", 4},
                      {"level", 6},
                      {"oemrd", 9},
                      {"oemrdState", "valid"},
                      {"sasAddress", "0x500CCAA0000000F1"},
                      {"sep", {{"handle", 0x40}, {"phy", 5}}}};
    start({{"enclosures", {enclosure}},
           {"drives", {hbaDrive(0, "SAS", {{"enclosureHandle", 2}, {"slot", 3}})}}});
    std::vector<uint8_t> list(6152, 0);
    ASSERT_EQ(send(HL_CTRL_CMD_TYPE, 4, kFirst, list.data(), 6152), 0u);
    ZR_PD_ADDRESS drive;
    ZR_PD_ADDRESS sep;
    // The drive's entry follows the 8 bytes of header, and the processor's entry comes 24 bytes
    // later, at 32.
    std::memcpy(&drive, list.data() + 8, sizeof drive);
    std::memcpy(&sep, list.data() + 32, sizeof sep);
    // The only enclosure in the list has handle 2, and the index is 2: it does not count positions
    // in the list.
    EXPECT_EQ(drive.enclIndex, 2);
    EXPECT_EQ(drive.slotNumber, 3);
    EXPECT_EQ(drive.enclDeviceId, sep.deviceId);
    EXPECT_EQ(sep.scsiDevType, 13);
    // The OEMRD byte stands for the enclosure's position.
    EXPECT_EQ(sep.enclIndex, 9);
    EXPECT_EQ(sep.slotNumber, 0);
}

TEST_F(HbaDrives, OemrdStillCollectedCostsAWaitPerDevice)
{
    // Level and oemrd differ, so the cached position tells which of them was used: 6 here, and 9
    // in the test above, where the state is valid.
    json enclosure = {{"handle", 1},
                      {"method", 1},
                      {"slots", 4},
                      {"level", 6},
                      {"oemrd", 9},
                      {"oemrdState", "collecting"},
                      {"sasAddress", "0x500CCAA0000000F1"},
                      {"sep", {{"handle", 0x40}, {"phy", 5}}}};
    start({{"enclosures", {enclosure}}, {"drives", {hbaDrive(0, "SAS")}}});
    // Still collecting on the second read: the level stands.
    EXPECT_EQ(cache().m_pdInfo[0].enclosurePosition, 6);
    EXPECT_EQ(cache().m_pdInfo[0].enclosurePositionKind, 5);
}

TEST_F(HbaDrives, APartitionRequestIsNotServedOnThisPlatform)
{
    start(defaultAttachments());
    std::vector<uint8_t> buffer(120, 0xEE);
    EXPECT_EQ(send(HL_SYSTEM_CMD_TYPE, 8, 0, buffer.data(), 120), 0x800Eu);
    // The request fails, but the whole buffer has been zeroed by then, so no old contents can be
    // taken for partitions.
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), 120);
    // The null buffer is noticed before the platform's refusal, hence 0x800B and not 0x800E.
    EXPECT_EQ(send(HL_SYSTEM_CMD_TYPE, 8, 0, nullptr, 120), 0x800Bu);
}

TEST_F(HbaDrives, TheDriveMapFollowsTheHostsDevices)
{
    json attachments = defaultAttachments();
    attachments["drives"][0]["host"] = {{"uid", "naa.0123456789ABCDEFGHIJ"}, {"target", 4}};
    attachments["drives"][1]["host"] = {{"visible", false}};
    attachments["drives"][2]["host"] = {{"uid", "t10.SATA0001"}, {"channel", 1}, {"target", 2}, {"lun", 0}};
    attachments["drives"][3]["host"] = {{"visible", false}};
    start(attachments);
    HlDriveMap map{};
    ASSERT_EQ(send(HL_CTRL_CMD_TYPE, 21, kFirst, &map, sizeof map), 0u);
    // Two of the four drives are hidden from the host. They leave no gaps: device 2 follows device
    // 0 directly.
    ASSERT_EQ(map.count, 2u);
    EXPECT_EQ(map.entries[0].deviceId, 0);
    EXPECT_EQ(map.entries[0].target, 4u);
    // The field takes 16 characters and keeps the end of a longer name: the prefix and 0123 fall
    // away.
    EXPECT_EQ(std::string(map.entries[0].uid, 16), "456789ABCDEFGHIJ");
    EXPECT_EQ(map.entries[1].deviceId, 2);
    EXPECT_EQ(map.entries[1].channel, 1u);
    EXPECT_EQ(map.entries[1].target, 2u);
    // The name has 12 characters; giving the length 16 makes the four zeros after it part of the
    // comparison.
    EXPECT_EQ(std::string(map.entries[1].uid, 16), std::string("t10.SATA0001\0\0\0\0", 16));
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, 21, kFirst, &map, sizeof map - 1), 0x800Cu);
}

TEST_F(HbaDrives, TheDriveMapSaysWhenADriveIsKeptFromTheHost)
{
    json attachments = defaultAttachments();
    attachments["ekmFlags"] = 3;
    attachments["drives"][1]["host"] = {{"visible", false}};
    start(attachments);
    HlDriveMap map{};
    // The status reports the hidden drive, but the map is filled nonetheless, with the three
    // drives that the host does see.
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, 21, kFirst, &map, sizeof map), 0x801Cu);
    EXPECT_EQ(map.count, 3u);
}

TEST_F(HbaDrives, TheDriveMapFailsWhenThePlatformCannotBeAsked)
{
    json fault = {{"request", "platform"}, {"call", "storage:uids"}};
    start(defaultAttachments(), {fault});
    HlDriveMap map{};
    // A count left over from before, to show that a failing call resets it to 0.
    map.count = 7;
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, 21, kFirst, &map, sizeof map), 0xFFFFFFFFu);
    EXPECT_EQ(map.count, 0u);
}

TEST_F(HbaDrives, HostDisksAnswerTheirAddressAndInquiry)
{
    start(defaultAttachments());
    char name[8] = {};
    struct {
        // One letter covers 0 to 25, and two letters cover 26 * 26 = 676 more, 26 to 701. 702
        // would need a third letter and is refused with 0x8022.
        uint32_t number;
        const char* letters;
    } names[] = {{0, "a"}, {25, "z"}, {26, "aa"}, {701, "zz"}};
    for (auto n : names) {
        ASSERT_EQ(get_os_device_name_from_device_number(n.number, name, sizeof name), 0u);
        EXPECT_STREQ(name, n.letters);
    }
    EXPECT_EQ(get_os_device_name_from_device_number(702, name, sizeof name), 0x8022u);
    uint8_t address[8] = {};
    ASSERT_EQ(get_os_channel_target_lun("/dev/sdb", address), 0u);
    EXPECT_EQ(address[6], 1);
    EXPECT_EQ(GetDeviceSCSIAddress(kFirst, 1, address), 0x8118u);
    EXPECT_EQ(get_os_channel_target_lun("/dev/sdz", address), 0x8024u);
    uint8_t inquiry[96] = {};
    ASSERT_EQ(FireScsiInquiryByDevNum(0, 0, inquiry, sizeof inquiry), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(inquiry) + 8, 8), "ZEPHDISK");
    char node[16] = {};
    // The second drive's address, as its page gives it.
    std::string uid = "naa." + [this] {
        char hex[17];
        // The host names a SAS disk by its address as 16 hex digits with leading zeros; a shorter
        // number would not match.
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(byHandle(10)->sasAddr));
        return std::string(hex);
    }();
    ASSERT_EQ(map_deviceUID_to_device_node(uid.c_str(), node, sizeof node), 0);
    EXPECT_STREQ(node, "sdb");
    EXPECT_EQ(map_deviceUID_to_device_node("naa.ffffffffffffffff", node, sizeof node), -1);
    EXPECT_EQ(hl_proc_add_single_device(2, 0, 9, 0), 0u);
    EXPECT_EQ(HlRemoveTarget(kFirst, 9), 0u);
    json writes = state()["host"]["procScsiWrites"];
    // Both calls work by writing one line each to the host's SCSI file, in the order host,
    // channel, target, LUN. The rescan comes after this snapshot, so it does not count here.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], "scsi add-single-device 2 0 9 0\n");
    EXPECT_EQ(writes[1], "scsi remove-single-device 0 0 9 0\n");
    EXPECT_EQ(Rescan(kFirst), 0u);
    EXPECT_EQ(hl_check_kernel_version(7, 0), 1);
    EXPECT_EQ(hl_check_kernel_version(8, 0), 0);
}

TEST_F(HbaDrives, DiscoveryRecordsEachDrivesFirmwareRevision)
{
    json attachments = defaultAttachments();
    attachments["drives"][1]["firmware"] = "0042";
    // This fault is there before the start, so the discovery itself loses the drive on its first
    // INQUIRY.
    attachments["drives"][2]["commandFaults"] = {{{"opcode", 0x12}, {"gone", true}}};
    start(attachments);
    // The SATA drive that vanished is not in the cache at all.
    ASSERT_EQ(cache().fwRevCount, 3u);
    EXPECT_EQ(std::string(cache().fwRevList[1].revision, 4), "0042");
    // The revision list and the drive cache must stay in step: the same index has to give the same
    // SAS address in both.
    EXPECT_EQ(uint64_t{cache().fwRevList[1].sasAddress}, uint64_t{cache().m_pdInfo[1].sasAddr});
}

}  // namespace
