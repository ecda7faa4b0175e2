/*
 * Checks the defaults of a command object, the copy made of it for one controller, and the lookups
 * in its key list through a handle. The list holds pointers to key values that the tests own, so
 * they must outlive the command.
 */
#include <gtest/gtest.h>

#include "base/CmdObject.h"

namespace {

TEST(CmdObject, DefaultsAndPerControllerCopy)
{
    CmdObject cmd;
    EXPECT_EQ(cmd.getCommandId(), -1);
    EXPECT_EQ(cmd.getControllerNumber(), 255);
    EXPECT_EQ(cmd.getSubTokenId(), 0);
    EXPECT_EQ(cmd.getOutputFormat(), 2);
    EXPECT_EQ(cmd.getKeyValueList()->size(), 0u);
    EXPECT_FALSE(cmd.isNewSyntax());

    KeyValue a(541, "0"), b(664, "1"), c(664, "2");
    cmd.setCommandId(131);
    cmd.setSubTokenId(12);
    cmd.setPageLength(10);
    // The flag is read back as a boolean, so 5 counts as set.
    cmd.setNewSyntax(5);
    cmd.setOutputFormat(1);
    for (KeyValue* kv : {&a, &b, &c})
        cmd.getKeyValueList()->pushBack(kv);

    {
        CmdObject copy(cmd, 3);
        EXPECT_EQ(copy.getCommandId(), 131);
        EXPECT_EQ(copy.getSubTokenId(), 12);
        EXPECT_EQ(copy.getControllerNumber(), 3);
        // The page length of 10 is not carried over; the copy starts again at 0.
        EXPECT_EQ(copy.getPageLength(), 0);
        EXPECT_EQ(copy.getOutputFormat(), 1);
        EXPECT_TRUE(copy.isNewSyntax());
        KeyValueListHandle h(&copy);
        EXPECT_EQ(h.size(), 3u);
        // The same address shows that the copy shares the key values and does not duplicate them.
        EXPECT_EQ(h.at(1), &b);
    }
    KeyValueListHandle h(&cmd);
    // The copy is gone by now, and neither the original's list nor the key values went with it.
    EXPECT_EQ(h.size(), 3u);
    EXPECT_EQ(a.getValue(), "0");
}

TEST(KeyValueListHandle, LookupsByKeyAndOccurrence)
{
    CmdObject cmd;
    KeyValue a(541, "252"), b(664, "1"), c(664, "abc");
    for (KeyValue* kv : {&a, &b, &c})
        cmd.getKeyValueList()->pushBack(kv);
    KeyValueListHandle h(&cmd);
    EXPECT_EQ(h.countKey(664), 2);
    EXPECT_EQ(h.countKey(1), 0);
    EXPECT_EQ(h.countKey(-1), 0);
    // 541 + 65536 has the same low 16 bits as 541, so a key narrowed to 16 bits before the
    // comparison would wrongly match here.
    EXPECT_EQ(h.countKey(541 + 65536), 0);
    // Occurrences count from 0, so 1 asks for the second entry with key 664 and 2 finds none.
    EXPECT_EQ(h.getKeyValue(664, 1), &c);
    EXPECT_EQ(h.getKeyValue(664, 2), nullptr);
    EXPECT_EQ(keyValueToInt(&a), 252);
    // Text that is no number converts to 0, which the caller cannot tell from a real "0".
    EXPECT_EQ(keyValueToInt(&c), 0);
    EXPECT_EQ(keyValueToUInt(&a), 252u);
}

}  // namespace
