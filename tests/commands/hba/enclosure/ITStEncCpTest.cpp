// The SET TIMESTAMP frame an enclosure's clock is set with, the SCSI status
// names the request logs, and the two row forms.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "commands/hba/enclosure/ITStEncCp.h"
#include "records/hostlink/HlRecords.h"
#include "tests/DocText.h"

namespace {

TEST(ITStEncCp, TimeStampFrameCarriesTheMillisecondsMostSignificantFirst)
{
    // The frame is the fixed record followed directly by the 12 parameter bytes, which is why the
    // data is read from sizeof(HlScsiRecord) onwards.
    std::vector<uint8_t> frame(sizeof(HlScsiRecord) + ITStEncCp::kParameterLength);
    // 2023-10-10 14:05:09 UTC in milliseconds.
    const uint64_t stamp = 1696946709ull * 1000u;
    ITStEncCp::buildTimeStampFrame(0x0123, stamp, frame.data());
    const auto* head = reinterpret_cast<const HlScsiRecord*>(frame.data());
    EXPECT_EQ(head->targetId, 0x0123);
    EXPECT_EQ(head->isPhysical, 1);
    EXPECT_EQ(head->lun, 0);
    EXPECT_EQ(head->direction, HL_DIR_WRITE);
    EXPECT_EQ(head->timeout, 0);
    EXPECT_EQ(head->cdbLength, 12);
    EXPECT_EQ(head->dataLength, 12u);
    const std::vector<uint8_t> cdb(head->cdb, head->cdb + 16);
    // SET TIMESTAMP is operation 0xA4 with service action 0x0F. The parameter length 12 sits in
    // byte 9, and the four bytes beyond the 12-byte command stay zero.
    EXPECT_EQ(cdb, (std::vector<uint8_t>{0xA4, 0x0F, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0}));
    const std::vector<uint8_t> data(frame.begin() + sizeof(HlScsiRecord), frame.end());
    // 1696946709000 = 0x018B19E7E208.
    EXPECT_EQ(data, (std::vector<uint8_t>{0, 0, 0, 0, 0x01, 0x8B, 0x19, 0xE7, 0xE2, 0x08, 0, 0}));
    EXPECT_EQ(stamp % 1000, 0u);
}

TEST(ITStEncCp, ScsiStatusNames)
{
    // A status without a name is shown in hex without padding, so 0x01 reads "0x1".
    const std::pair<uint8_t, const char*> cases[] = {
        {0x00, "Success"},
        {0x02, "Check condition"},
        {0x08, "Busy"},
        {0x14, "Intermediate condition met"},
        {0x18, "Reservation conflict"},
        {0x30, "ACA active"},
        {0x01, "0x1 (Not Defined)"},
        {0xFF, "0xFF (Not Defined)"},
    };
    // The cast makes a failure message show the status as a number, not as a character.
    for (const auto& [status, name] : cases)
        EXPECT_EQ(ITStEncCp::scsiStatusName(status), name) << int{status};
}

TEST(ITStEncCp, RowsKeepTheWholeDeviceId)
{
    json::Object failed;
    // Id 300 does not fit in one byte and would come out as 44 if it were cut. A nonzero code
    // gives "Failed" and keeps the message, even an empty one.
    ITStEncCp::addEnclStatusRow(0, 300, 2, "", failed);
    EXPECT_EQ(DocText::of(failed), R"({"Ctrl":0,"EID":300,"Status":"Failed","ErrCd":2,"ErrMsg":""})");
    json::Object set;
    // With code 0 the message passed in is dropped, and both error fields show a dash.
    ITStEncCp::addEnclStatusRow(1, 8, 0, "ignored", set);
    EXPECT_EQ(DocText::of(set), R"({"Ctrl":1,"EID":8,"Status":"Success","ErrCd":"-","ErrMsg":"-"})");
    json::Object property;
    ITStEncCp::addEnclPropRow(0, 300, "Enclosure Time", "2023/10/10 14:05:09", property);
    EXPECT_EQ(DocText::of(property),
              R"({"Ctrl":0,"EID":300,"Prop":"Enclosure Time","Value":"2023/10/10 14:05:09"})");
}

}  // namespace
