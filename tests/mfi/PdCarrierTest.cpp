// The drive carrier's failure record: its request, its four sections and
// their text forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DocText.h"
#include "RecordingController.h"
#include "mfi/PdDataMfi.h"

namespace {

constexpr uint16_t kDevice = 9;

// The values differ enough that each form of text can be told apart in the expected document.
// Fields not set here stay zero; the empty board trace number then reads as "N/A".
ZR_PD_CARRIER_DATA filledRecord()
{
    ZR_PD_CARRIER_DATA r{};
    r.recordVersion = 2;
    r.carrierFwVersion = 0x11;
    r.ctrlType = 7;
    // Binary 101, so the text expects a drive failure, no predictive failure and an install.
    r.events = 0x05;
    r.pciRevisionId = 1;
    r.pciSubsystemId = 0x9460;
    r.pciSubsystemVendorId = 0x1E5A;
    // Expected as "5.14.0.a": one hex number per byte, in stored order and without leading zeros.
    const uint8_t fw[4] = {0x05, 0x14, 0x00, 0x0A};
    std::memcpy(r.ctrlFwVersion, fw, 4);
    const uint8_t nv[4] = {0x0E, 0x00, 0x01, 0x02};
    std::memcpy(r.nvdataVersion, nv, 4);
    // Sixteen characters without a terminating null; the expected name must still end after the E.
    std::memcpy(r.boardName, "ZR-9460-16iABCDE", 16);
    std::memcpy(r.boardAssembly, "03-50077", 8);
    const uint8_t sas[8] = {0x50, 0x06, 0x05, 0xB0, 0x0A, 0x1B, 0x2C, 0x3D};
    std::memcpy(r.sasAddress, sas, 8);
    r.failureReasonCode = 3;
    r.discoveryStatus = 1;
    r.enclosureInfoType = 2;
    r.backplaneId = 0x1234;
    r.targetInfoType = 1;
    std::memcpy(r.modelNumber, "ZD2000SAS", 9);
    std::memcpy(r.fwRevision, "A1B2", 4);
    std::strcpy(r.serialNumber, "Z1A00001");
    std::memcpy(r.ctrlPortNumber, "0 ", 2);
    r.boxNumber = 1;
    r.bayNumber = 4;
    // Low byte first this is 0x2710, or 10000 minutes.
    const uint8_t minutes[4] = {0x10, 0x27, 0x00, 0x00};
    std::memcpy(r.powerOnMinutes, minutes, 4);
    const uint8_t when[5] = {1, 2, 3, 4, 5};
    std::memcpy(r.failureTime, when, 5);
    r.smartTripAscq = 0x5D;
    r.senseKey = 3;
    r.asc = 0x11;
    r.ascq = 0x04;
    return r;
}

// rc has to stand before pd: members are built in the order of their declaration, and pd takes its
// controller from rc.
struct CarrierRig {
    RecordingController rc;
    PdDataMfi pd{rc.controller(), new PdIdMfi(0, 4, kDevice, 252)};

    std::string read()
    {
        json::Object out;
        // EXPECT, because ASSERT returns without a value and does not compile in a function that
        // returns a string.
        EXPECT_EQ(pd.PdSensingSledInfo(out), 0);
        return DocText::of(out);
    }
};

TEST(PdCarrier, FourSectionsInOrder)
{
    CarrierRig rig;
    rig.rc.replyRecord(ZR_DCMD_PD_GET_CARRIER_DATA, filledRecord());
    // The whole document is compared as one text, so the order of sections and rows counts too.
    // Numbers marked with h are written in decimal: 0x11 gives 17h and 0x9460 gives 37984h.
    EXPECT_EQ(
        rig.read(),
        R"({"Sensing Sled Basic Info:":{"Record Version":2h,"Sensing Sled FW version":17h},)"
        R"("Controller Info:":{"Ctrl Type":7h,"Drive Failure":1h,"Drive Predictive Failure":0h,)"
        R"("Drive Install":1h,"Controller Firmware Version":"5.14.0.a","NVDATA Version":"e.0.1.2",)"
        R"("PCI Revision ID":1h,"PCI Subsystem ID":37984h,"PCI Subsystem Vendor ID":7770h,)"
        R"("Board Name":"ZR-9460-16iABCDE","Board Assembly":"03-50077","Board Trace Number":"N/A",)"
        R"("SASAddress":"500605B00A1B2C3D","Drive Failure Reason Code":3h,"Device Discovery Status":1h},)"
        R"("Enclosure Info:":{"Enclosure Info Type":2h,"BackPlane ID":4660h},)"
        R"("Target Info:":{"Target Info Type":1h,"Device Model Number":"ZD2000SAS",)"
        R"("Device Firmware Revision":"A1B2","Device Serial Number":"Z1A00001",)"
        R"("Controller Port Number":"0 ","Box Number":1h,"Bay Number":4h,)"
        R"("Device Power On Minutes":"0x2710","Time of Device Failure":"1:2:3:4:5",)"
        R"("Smart Trip ASCQ":93h,"Check Condition ASC":17h,"Check Condition SenseKey":3h,)"
        R"("Check Condition ASCQ":4h}})");
    DcmdCall call = rig.rc.last(ZR_DCMD_PD_GET_CARRIER_DATA);
    EXPECT_EQ(call.length, 256u);
    // The first mailbox word names the drive by its device id; the two words after it stay zero.
    EXPECT_EQ(call.mboxWord(0), kDevice);
    EXPECT_EQ(call.mboxWord(1), 0u);
    EXPECT_EQ(call.mboxWord(2), 0u);
}

// Empty fields, and a serial number that runs on past its field.
TEST(PdCarrier, TextFormsOfEmptyAndLongFields)
{
    CarrierRig rig;
    ZR_PD_CARRIER_DATA r{};
    // Fifty bytes of S are written from the start of the field, and 49 are expected below. The
    // text is thus cut by a length limit and not by the first null.
    std::memset(reinterpret_cast<uint8_t*>(&r) + offsetof(ZR_PD_CARRIER_DATA, serialNumber), 'S', 50);
    rig.rc.replyRecord(ZR_DCMD_PD_GET_CARRIER_DATA, r);
    json::Object out;
    ASSERT_EQ(rig.pd.PdSensingSledInfo(out), 0);
    const json::Object& ctrl = out["Controller Info:"];
    const json::Object& target = out["Target Info:"];
    EXPECT_EQ(DocText::of(ctrl["Board Name"]), R"("N/A")");
    // Unlike an empty text field, an address of zeros is not "N/A" but sixteen zero digits.
    EXPECT_EQ(DocText::of(ctrl["SASAddress"]), R"("0000000000000000")");
    EXPECT_EQ(DocText::of(ctrl["Controller Firmware Version"]), R"("0.0.0.0")");
    EXPECT_EQ(DocText::of(target["Device Model Number"]), R"("N/A")");
    EXPECT_EQ(DocText::of(target["Device Serial Number"]), '"' + std::string(49, 'S') + '"');
    EXPECT_EQ(DocText::of(target["Device Power On Minutes"]), R"("0x0")");
    EXPECT_EQ(DocText::of(target["Time of Device Failure"]), R"("0:0:0:0:0")");
}

// A second call reads the record again; a failed read adds nothing and the
// next call reads anew.
TEST(PdCarrier, ReadOnEveryCallAndFailureAddsNothing)
{
    CarrierRig rig;
    ZR_PD_CARRIER_DATA r = filledRecord();
    rig.rc.replyRecord(ZR_DCMD_PD_GET_CARRIER_DATA, r);
    rig.read();
    r.bayNumber = 6;
    rig.rc.replyRecord(ZR_DCMD_PD_GET_CARRIER_DATA, r);
    EXPECT_NE(rig.read().find(R"("Bay Number":6h)"), std::string::npos);
    EXPECT_EQ(rig.rc.count(ZR_DCMD_PD_GET_CARRIER_DATA), 2u);

    rig.rc.fail(ZR_DCMD_PD_GET_CARRIER_DATA, 0x0C);
    json::Object out;
    EXPECT_EQ(rig.pd.PdSensingSledInfo(out), 0x0C);
    EXPECT_TRUE(out.Empty());
    // The failure held for one request: the record set before it answers again without being set
    // anew.
    EXPECT_NE(rig.read().find(R"("Bay Number":6h)"), std::string::npos);
    // Two reads before the failure, the failed one and the last one; a failed request counts too.
    EXPECT_EQ(rig.rc.count(ZR_DCMD_PD_GET_CARRIER_DATA), 4u);
}

TEST(PdCarrier, WithoutIdNothingIsSent)
{
    RecordingController rc;
    PdDataMfi pd(rc.controller(), nullptr);
    json::Object out;
    // The result stems from the missing id alone, as no request was recorded that could have given
    // it.
    EXPECT_EQ(pd.PdSensingSledInfo(out), -1);
    EXPECT_TRUE(out.Empty());
    EXPECT_EQ(rc.count(), 0u);
}

}  // namespace
