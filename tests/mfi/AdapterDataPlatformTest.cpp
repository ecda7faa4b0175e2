// Snapdump, out-of-band, NVMe and platform security: the snapdump property
// write that keeps what it does not change, the header and data mailboxes,
// the out-of-band kinds, the NVMe error list and its size check, the repair
// request, and the platform-security records and pages.
#include <vector>

#include "AdapterDataFixture.h"
#include "records/mfi/ZrNvmeErrors.h"
#include "records/mfi/ZrOob.h"
#include "records/mfi/ZrPlatformSecurity.h"
#include "records/mfi/ZrSasConfigPage.h"
#include "records/mfi/ZrSnapDump.h"

namespace {

using AdapterDataPlatform = AdapterDataTest;

TEST_F(AdapterDataPlatform, SnapDumpPropertiesKeepWhatIsNotSet)
{
    std::vector<uint8_t> record(16);
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<uint8_t>(0x40 + i);
    record[4] = 0x03;
    firmware.reply(ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_GET, record);
    firmware.accept(ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_SET);
    ASSERT_EQ(data.setSnapDumpInfo(5, 30, 1), 0);
    std::vector<uint8_t> expected = record;
    expected[0] = 5;
    expected[3] = 30;
    expected[4] = 0x07;
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_SET).sent, expected);
    // The flag's bit 0 only; bit 2 goes off again.
    ASSERT_EQ(data.setSnapDumpInfo(5, 30, 2), 0);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_SET).sent[4], 0x03);
    // A failed read writes nothing.
    firmware.fail(ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_GET, 0x0C);
    EXPECT_EQ(data.setSnapDumpInfo(1, 15, 0), 0x0C);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_SET), 2u);
}

TEST_F(AdapterDataPlatform, SnapDumpReadsCarryTheirMailboxes)
{
    firmware.reply(ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_GET, {9});
    firmware.reply(ZR_DCMD_CTRL_SNAPDUMP_GET, std::vector<uint8_t>(64, 7));
    uint8_t props[16] = {};
    ASSERT_EQ(data.getSnapDumpInfo(props), 0);
    EXPECT_EQ(props[0], 9);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_GET).length, 16u);
    uint8_t headers[40] = {};
    ASSERT_EQ(data.getSnapDumpHDR(headers, sizeof headers), 0);
    DcmdCall call = firmware.last(ZR_DCMD_CTRL_SNAPDUMP_GET);
    EXPECT_EQ(call.mbox0(), 1);
    EXPECT_EQ(call.length, 40u);
    uint8_t chunk[64] = {};
    ASSERT_EQ(data.getSnapDumpData(chunk, 3, 0x10000, sizeof chunk), 0);
    call = firmware.last(ZR_DCMD_CTRL_SNAPDUMP_GET);
    EXPECT_EQ(call.mboxWord(0), 0x0302u);
    EXPECT_EQ(call.mboxWord(1), 0x10000u);
    EXPECT_EQ(call.length, 64u);
    EXPECT_EQ(chunk[63], 7);
}

TEST_F(AdapterDataPlatform, OutOfBandKindsAndRecord)
{
    ZR_OOB_INFO record{};
    record.maxPayloadSize = 1024;
    record.maxPacketSize = 64;
    record.mode = ZR_OOB_MODE_PCIE;
    firmware.replyRecord(ZR_DCMD_CTRL_OOB_GET, record);
    uint8_t mode = 9;
    uint16_t payload = 0, packet = 0;
    ASSERT_EQ(data.getOOBInfo(&mode, &payload, &packet, ZR_OOB_DEFAULT), 0);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_OOB_GET).mbox0(), 1);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(payload, 1024);
    EXPECT_EQ(packet, 64);
    firmware.fail(ZR_DCMD_CTRL_OOB_GET, 0x0C);
    EXPECT_EQ(data.getOOBInfo(&mode, &payload, &packet, ZR_OOB_CURRENT), 0x0C);
    EXPECT_EQ(payload, 1024);
    firmware.accept(ZR_DCMD_CTRL_OOB_SET);
    ASSERT_EQ(data.setOOBInfo(0, 0x0102, 0x0304), 0);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_OOB_SET).sent, (std::vector<uint8_t>{2, 1, 4, 3, 0, 0, 0, 0}));
}

TEST_F(AdapterDataPlatform, NvmeErrorListMustHoldTheEntriesItCounts)
{
    struct Case {
        uint16_t size;
        uint16_t count;
        size_t requests;
        int rc;
    };
    const Case cases[] = {
        {48, 2, 2, 0},
        {16, 0, 2, 0},
        {64, 2, 2, 0},
        // Smaller than its entries, or nothing at all.
        {40, 2, 1, -1},
        {0, 0, 1, -1},
        {0xFFFF, 0xFFFF, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.count);
        firmware.forget();
        firmware.on(ZR_DCMD_PCIE_NVME_INIT_ERRORS, [c](const DcmdCall& call, uint8_t* buffer) {
            std::memcpy(buffer, &c.size, 2);
            std::memcpy(buffer + 2, &c.count, 2);
            buffer[call.length - 1] = 0x5A;
            return 0u;
        });
        uint8_t* list = nullptr;
        EXPECT_EQ(data.getNVMEErrorList(&list), c.rc);
        ASSERT_EQ(firmware.count(), c.requests);
        EXPECT_EQ(firmware.calls()[0].length, 32u);
        if (c.rc == 0) {
            EXPECT_EQ(firmware.calls()[1].length, c.size);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list[c.size - 1], 0x5A);
        } else {
            EXPECT_EQ(list, nullptr);
        }
        delete[] list;
    }
}

TEST_F(AdapterDataPlatform, NvmeRepairNamesTheDrive)
{
    firmware.accept(ZR_DCMD_PCIE_NVME_REPAIR);
    ASSERT_EQ(data.sendNVMeRepairRequest(0x0102, 7, 3), 0);
    DcmdCall call = firmware.last(ZR_DCMD_PCIE_NVME_REPAIR);
    EXPECT_EQ(call.mbox0(), 3);
    std::vector<uint8_t> expected(16, 0);
    expected[0] = 2;
    expected[1] = 1;
    expected[2] = 7;
    EXPECT_EQ(call.sent, expected);
    AdapterDataMfi none(nullptr, nullptr);
    EXPECT_EQ(none.sendNVMeRepairRequest(1, 1, 1), -1);
}

TEST_F(AdapterDataPlatform, SecurityRecordsGoWhole)
{
    for (uint32_t opcode : {ZR_DCMD_CTRL_PSEC_SLOT_MGMT, ZR_DCMD_CTRL_PSEC_CERT_CHAIN})
        firmware.accept(opcode);
    firmware.reply(ZR_DCMD_CTRL_PSEC_CSR, std::vector<uint8_t>(1312, 0x33));
    ZR_CTRL_PSEC_SLOT_MGMT_REQ slot{1, 2, ZR_PSEC_SLOT_INVALIDATE, {}};
    ASSERT_EQ(data.setInvalidateSlot(slot), 0);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_PSEC_SLOT_MGMT).sent,
              (std::vector<uint8_t>{1, 2, 1, 0, 0, 0, 0, 0}));
    ZR_CTRL_PSEC_CSR_REQ_RES csr{};
    csr.slotGroup = 1;
    ASSERT_EQ(data.exportCSR(&csr), 0);
    DcmdCall call = firmware.last(ZR_DCMD_CTRL_PSEC_CSR);
    EXPECT_EQ(call.length, 1312u);
    EXPECT_EQ(call.direction, HL_DIR_BOTH);
    EXPECT_EQ(call.sent[0], 1);
    EXPECT_EQ(csr.csr[0], 0x33);
    auto chain = std::make_unique<ZR_CTRL_PSEC_CER_CHAIN_REQ>();
    std::memset(chain.get(), 0, sizeof *chain);
    chain->chain[4095] = 0x77;
    ASSERT_EQ(data.importCSR(chain.get()), 0);
    call = firmware.last(ZR_DCMD_CTRL_PSEC_CERT_CHAIN);
    ASSERT_EQ(call.sent.size(), 4104u);
    EXPECT_EQ(call.sent[4103], 0x77);
}

TEST_F(AdapterDataPlatform, ExtendedManufacturingAndSecurityPages)
{
    firmware.on(ZR_DCMD_CTRL_PSEC_PAGE, [](const DcmdCall& call, uint8_t* buffer) {
        for (uint32_t i = 31; i < call.length; ++i)
            buffer[i] = static_cast<uint8_t>(i);
        return 0u;
    });
    std::vector<uint8_t> page(176);
    ASSERT_EQ(data.getMfgExtPage(page.data(), 50, 176), 0);
    DcmdCall call = firmware.last(ZR_DCMD_CTRL_PSEC_PAGE);
    ASSERT_EQ(call.length, 207u);
    ZR_SAS_CONFIG_PAGE header = pageHeaderOf(call);
    EXPECT_EQ(header.action, 1);
    EXPECT_EQ(header.flags, 0);
    EXPECT_EQ(header.extPageLength, 44);
    EXPECT_EQ(header.extPageType, 0x1A);
    EXPECT_EQ(header.pageType, 0x0F);
    EXPECT_EQ(header.pageNumber, 50);
    EXPECT_EQ(header.pageAddress, 0u);
    EXPECT_EQ(page[0], 31);
    EXPECT_EQ(page[175], static_cast<uint8_t>(206));

    std::vector<uint8_t> security(kZrSecurityPage0Size);
    ASSERT_EQ(data.getSecurityPage0(1, 2, kZrSecurityPage0Size, security.data()), 0);
    call = firmware.last(ZR_DCMD_CTRL_PSEC_PAGE);
    ASSERT_EQ(call.length, 4264u + 31);
    header = pageHeaderOf(call);
    EXPECT_EQ(header.action, 6);
    EXPECT_EQ(header.flags, 0);
    EXPECT_EQ(header.extPageLength, 1066);
    EXPECT_EQ(header.extPageType, 0x1F);
    EXPECT_EQ(header.pageNumber, 0);
    EXPECT_EQ(header.pageAddress, 0x10000000u + 258);

    // A failed page copies nothing; a length the header cannot tell is
    // refused.
    firmware.fail(ZR_DCMD_CTRL_PSEC_PAGE, 0x0C);
    std::fill(page.begin(), page.end(), 0xEE);
    EXPECT_EQ(data.getMfgExtPage(page.data(), 49, 16), 0x0C);
    EXPECT_EQ(page[0], 0xEE);
    size_t sent = firmware.count();
    EXPECT_EQ(data.getMfgExtPage(page.data(), 49, 0), -1);
    EXPECT_EQ(data.getMfgExtPage(nullptr, 49, 16), -1);
    EXPECT_EQ(data.getSecurityPage0(0, 0, 4 * 0x10000, security.data()), -1);
    EXPECT_EQ(firmware.count(), sent);
}

}  // namespace
