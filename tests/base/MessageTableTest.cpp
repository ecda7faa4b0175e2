/*
 * Checks two constant text tables. Message records carry sparse ids and end with a record of id
 * -1, so they can be walked by count or up to that terminator, and the tests do both. Resource
 * rows are numbered without gaps, so a row's id is also its index. Sampled texts must match to the
 * character, spacing and line feeds included.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "base/MessageTable.h"

TEST(MessageTable, HoldsEveryRecordOnceAndEndsWithTheTerminator)
{
    EXPECT_EQ(kMessageTableSize, 772u);
    std::set<int32_t> ids;
    for (size_t i = 0; i < kMessageTableSize; ++i) {
        // The size leaves out the terminator, which stands at index 772. A record with id -1
        // before it would end a walk such as messageText early and hide all that follow.
        EXPECT_NE(kMessageTable[i].id, -1) << i;
        // The second member is false when the id was already in the set; a lookup that takes the
        // first match would never reach such a duplicate.
        EXPECT_TRUE(ids.insert(kMessageTable[i].id).second) << std::hex << kMessageTable[i].id;
    }
    EXPECT_EQ(kMessageTable[kMessageTableSize].id, -1);
    EXPECT_STREQ(kMessageTable[kMessageTableSize].text, "Last Message String.");
}

TEST(MessageTable, KeepsTheTableOrder)
{
    EXPECT_EQ(kMessageTable[0].id, 0x0);
    EXPECT_EQ(kMessageTable[1].id, 0x1);
    // The third record already has id 0x32, so an index cannot stand in for an id here.
    EXPECT_EQ(kMessageTable[2].id, 0x32);
    EXPECT_EQ(kMessageTable[kMessageTableSize - 1].id, 0x37240);
}

// Gives the first match, or null for an id the table lacks; asking for -1 gives null too.
static const char* messageText(int32_t id)
{
    for (const MessageRecord* r = kMessageTable; r->id != -1; ++r)
        if (r->id == id)
            return r->text;
    return nullptr;
}

TEST(MessageTable, TextsStandAsWritten)
{
    struct Case {
        int32_t id;
        const char* text;
    } cases[] = {
        {0x0, "Application Completed Successfully.\n"},
        {0x16, "\n\r    Press <ESC> key to quit...\n\r"},
        {0x10001, "\n\rInvalid input at or near token %s                                           \n"},
        {0x80002, "\nExit Code: 0x%02x\n"},
        {0x31B2F, "Adapter %d: Scheduled Chceck Consistency is not supported.\n"},
        {0x3501B, "VD\tSlot: %d\t"},
        {0x36019,
         "Adapter #%d: Please Update Application.\nFirmware Forward Compatibility Version:%d\n"
         "Application Forward Compatibility Version:%d\n"},
        {0x36104, "KeyID must not exceed 256 characters. \n"},
        {0x3721B, "\n Device \"%s\" is already configured. \n"},
        {0x3722C, "Adapter %d: Resrart Successfully\n"},
        {0x37240, "Starting self test and retrieving POH of the drive.Please wait..\n\n"},
    };
    for (const Case& c : cases) {
        const char* text = messageText(c.id);
        ASSERT_NE(text, nullptr) << std::hex << c.id;
        EXPECT_STREQ(text, c.text) << std::hex << c.id;
    }
}

TEST(ResourceTable, HoldsRows0To124WithTheirIds)
{
    // Stops the test on a wrong size, since the fixed indexes below, up to 124, would read past a
    // shorter table.
    ASSERT_EQ(kResourceTableSize, 125u);
    for (size_t i = 0; i < kResourceTableSize; ++i) {
        EXPECT_EQ(kResourceTable[i].id, static_cast<int32_t>(i));
        EXPECT_LT(std::strlen(kResourceTable[i].text), 200u);
    }
    EXPECT_STREQ(kResourceTable[0].text, "OK");
    // The table keeps its bracketed placeholders raw; Resource fills them in, making this row "No
    // VD's have been configured." in mode 0.
    EXPECT_STREQ(kResourceTable[2].text, "No [STR_VD_OBJ]'s have been configured.");
    EXPECT_STREQ(kResourceTable[85].text, "Failed to get [STR_EPD_OBJ] count");
    EXPECT_STREQ(kResourceTable[120].text, "[STR_CTRL_OBJ] does not support [STR_JBOD_OBJ]");
    EXPECT_STREQ(kResourceTable[124].text, "[STR_CTRL_OBJ] does not support Drive Failure Event Options");
}
