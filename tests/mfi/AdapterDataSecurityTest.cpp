// Drive-security lock key: the create-key record and its flag byte, the key
// records of verify, change and escrow, the key-server forms, texts that do
// not fit their fields, the key-state bits, and a debug log at its highest
// level that holds no key.
#include <sys/stat.h>

#include <climits>
#include <string>
#include <vector>

#include "AdapterDataFixture.h"
#include "TempDir.h"
#include "base/DebugLog.h"
#include "records/mfi/ZrLockKey.h"

namespace {

// Accepts the five requests that send or destroy a key. A text that wrongly gets through is then
// recorded as a sent request, which the refusal tests detect by expecting a count of zero.
class AdapterDataSecurity : public AdapterDataTest {
protected:
    AdapterDataSecurity()
    {
        for (uint32_t opcode :
             {ZR_DCMD_CTRL_LOCK_KEY_CREATE, ZR_DCMD_CTRL_LOCK_KEY_VERIFY, ZR_DCMD_CTRL_LOCK_KEY_REKEY,
              ZR_DCMD_CTRL_LOCK_KEY_FROM_ESCROW, ZR_DCMD_CTRL_LOCK_KEY_DESTROY})
            firmware.accept(opcode);
    }

    // Reads up to the first NUL, so the bytes must hold one at or after offset. A field filled to
    // the end of the record has to be compared by its range instead.
    static std::string textAt(const std::vector<uint8_t>& bytes, size_t offset)
    {
        return std::string(reinterpret_cast<const char*>(bytes.data() + offset));
    }
    // Also true when offset is at or past the end, as there is no byte left to check.
    static bool zeroFrom(const std::vector<uint8_t>& bytes, size_t offset)
    {
        for (size_t i = offset; i < bytes.size(); ++i)
            if (bytes[i] != 0)
                return false;
        return true;
    }
};

TEST_F(AdapterDataSecurity, CreateKeyRecordHoldsTheThreeTexts)
{
    ASSERT_EQ(data.createLockKey("Key-0ne!", "pass phrase", "the key id", 0, 0), 0);
    DcmdCall call = firmware.last(ZR_DCMD_CTRL_LOCK_KEY_CREATE);
    // The record is three fields in a row: 36 bytes for the key, 72 for the pass phrase and 256
    // for the key id, 364 together. That puts the texts at 0, 36 and 108.
    ASSERT_EQ(call.sent.size(), 364u);
    EXPECT_EQ(call.direction, HL_DIR_WRITE);
    EXPECT_EQ(textAt(call.sent, 0), "Key-0ne!");
    EXPECT_EQ(textAt(call.sent, 36), "pass phrase");
    EXPECT_EQ(textAt(call.sent, 108), "the key id");
    EXPECT_EQ(call.mbox0(), 0);
    // Empty pass phrase and key id leave bytes 36-363 zero.
    ASSERT_EQ(data.createLockKey("Key-0ne!", "", "", 0, 0), 0);
    EXPECT_TRUE(zeroFrom(firmware.last(ZR_DCMD_CTRL_LOCK_KEY_CREATE).sent, 36));
    // Null is taken like an empty text for the pass phrase and the key id. The key itself may not
    // be null.
    ASSERT_EQ(data.createLockKey("Key-0ne!", nullptr, nullptr, 0, 0), 0);
    EXPECT_TRUE(zeroFrom(firmware.last(ZR_DCMD_CTRL_LOCK_KEY_CREATE).sent, 36));
}

TEST_F(AdapterDataSecurity, FlagByteOfTheCreateRequests)
{
    struct Case {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so each case can carry its
        // own call in a constant table.
        int (*send)(AdapterDataMfi&);
        uint8_t flags;
        bool zeroRecord;
    };
    // The fourth argument of createLockKey adds 32 to the flags given in the fifth: 32 + 4 = 36
    // for the volatile change. The key-server form passes its flags through as they are.
    const Case cases[] = {
        {"new key", [](AdapterDataMfi& d) { return d.createLockKey("k", "", "", 0, 0); }, 0, false},
        {"change key", [](AdapterDataMfi& d) { return d.createLockKey("k", "", "", 0, 4); }, 4, false},
        {"volatile change", [](AdapterDataMfi& d) { return d.createLockKey("k", "", "", 1, 4); }, 36, false},
        {"volatile new", [](AdapterDataMfi& d) { return d.createLockKey("k", "", "", 1, 0); }, 32, false},
        {"key server", [](AdapterDataMfi& d) { return d.createLockKeyUseEKMS(16); }, 16, true},
        {"key server change", [](AdapterDataMfi& d) { return d.createLockKeyUseEKMS(20); }, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.send(data), 0);
        DcmdCall call = firmware.last(ZR_DCMD_CTRL_LOCK_KEY_CREATE);
        EXPECT_EQ(call.mbox0(), c.flags);
        // Only the first mailbox byte carries the flags; the other eleven stay zero.
        for (unsigned i = 1; i < 12; ++i)
            EXPECT_EQ(call.mbox[i], 0);
        ASSERT_EQ(call.sent.size(), 364u);
        // The key-server requests send the record at its full size but with no key in it, while
        // the others must have at least the key at the front.
        EXPECT_EQ(zeroFrom(call.sent, 0), c.zeroRecord);
    }
}

TEST_F(AdapterDataSecurity, KeyRecordsOfVerifyChangeAndEscrow)
{
    struct Case {
        const char* name;
        uint32_t opcode;
        int (*send)(AdapterDataMfi&);
        const char* text;
        uint8_t flag;
    };
    const Case cases[] = {
        {"verify", ZR_DCMD_CTRL_LOCK_KEY_VERIFY,
         [](AdapterDataMfi& d) { return d.verifyLockKey("Verify#1", 0); }, "Verify#1", 0},
        {"verify flag", ZR_DCMD_CTRL_LOCK_KEY_VERIFY,
         [](AdapterDataMfi& d) { return d.verifyLockKey("Verify#1", 3); }, "Verify#1", 3},
        {"change", ZR_DCMD_CTRL_LOCK_KEY_REKEY, [](AdapterDataMfi& d) { return d.rekeyLock("Old-Key9"); },
         "Old-Key9", 0},
        {"escrow", ZR_DCMD_CTRL_LOCK_KEY_FROM_ESCROW,
         [](AdapterDataMfi& d) { return d.lockKeyFromEscrow("Escrow-2"); }, "Escrow-2", 0},
        {"key server change", ZR_DCMD_CTRL_LOCK_KEY_REKEY,
         [](AdapterDataMfi& d) { return d.RekeyLockKeyinEKMS(); }, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.send(data), 0);
        DcmdCall call = firmware.last(c.opcode);
        ASSERT_EQ(call.sent.size(), 104u);
        EXPECT_EQ(textAt(call.sent, 0), c.text);
        // Checking from the end of the text covers the NUL and the whole rest of the 104 bytes, so
        // no stray bytes travel with the key. For the key-server change the text is empty and the
        // entire record must be zero.
        EXPECT_TRUE(zeroFrom(call.sent, std::string(c.text).size()));
        EXPECT_EQ(call.mbox0(), c.flag);
    }
    firmware.forget();
    ASSERT_EQ(data.destroyLockKey(), 0);
    // Destroying the key needs no record, so the request has no data direction.
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_LOCK_KEY_DESTROY).direction, HL_DIR_NONE);
    firmware.fail(ZR_DCMD_CTRL_LOCK_KEY_VERIFY, 0x48);
    // A firmware status comes back unchanged, which lets the caller tell a rejected key from a
    // text refused before sending, which gives -1.
    EXPECT_EQ(data.verifyLockKey("wrong", 0), 0x48);
}

TEST_F(AdapterDataSecurity, TextsThatDoNotFitTheirFieldsAreRefusedUnsent)
{
    // Each text is one character too long for its field. 36, 72 and 104 characters leave no room
    // for the NUL; the key id needs 257, as it may use all 256 bytes of its field.
    const std::string key36(36, 'k'), key35(35, 'k');
    const std::string pass72(72, 'p'), id257(257, 'i'), key104(104, 'r');
    EXPECT_EQ(data.createLockKey(key36.c_str(), "", "", 0, 0), -1);
    EXPECT_EQ(data.createLockKey("k", pass72.c_str(), "", 0, 0), -1);
    EXPECT_EQ(data.createLockKey("k", "", id257.c_str(), 0, 0), -1);
    // A missing key is refused, unlike a missing pass phrase or key id.
    EXPECT_EQ(data.createLockKey(nullptr, "", "", 0, 0), -1);
    EXPECT_EQ(data.rekeyLock(key104.c_str()), -1);
    EXPECT_EQ(data.verifyLockKey(key104.c_str(), 0), -1);
    EXPECT_EQ(data.lockKeyFromEscrow(key104.c_str()), -1);
    EXPECT_EQ(data.verifyLockKey(nullptr, 0), -1);
    // The length checks come before the request, so none of the eight calls reached the firmware.
    EXPECT_EQ(firmware.count(), 0u);
    // The longest text that fits with its NUL is sent whole.
    ASSERT_EQ(
        data.createLockKey(key35.c_str(), std::string(71, 'p').c_str(), std::string(255, 'i').c_str(), 0, 0),
        0);
    DcmdCall call = firmware.last(ZR_DCMD_CTRL_LOCK_KEY_CREATE);
    EXPECT_EQ(textAt(call.sent, 0), key35);
    EXPECT_EQ(textAt(call.sent, 36).size(), 71u);
    EXPECT_EQ(textAt(call.sent, 108).size(), 255u);
    // A key id may fill its field whole, without a NUL.
    const std::string id256(256, 'i');
    ASSERT_EQ(data.createLockKey("k", "", id256.c_str(), 0, 0), 0);
    call = firmware.last(ZR_DCMD_CTRL_LOCK_KEY_CREATE);
    ASSERT_EQ(call.sent.size(), 364u);
    // Compared by range because this text has no NUL: it ends with the record at 108 + 256 = 364,
    // and textAt would read past the vector.
    EXPECT_EQ(std::string(call.sent.begin() + 108, call.sent.end()), id256);
    ASSERT_EQ(data.rekeyLock(std::string(103, 'r').c_str()), 0);
    EXPECT_EQ(textAt(firmware.last(ZR_DCMD_CTRL_LOCK_KEY_REKEY).sent, 0).size(), 103u);
}

TEST_F(AdapterDataSecurity, PassPhraseErrorWithoutAKeyWhateverTheFailedBit)
{
    struct Case {
        bool assigned;
        bool failed;
        uint8_t answer;
    };
    // The answer is 0 only when a key is assigned and the failed bit is clear. Without an assigned
    // key it is 1 whichever way the failed bit stands.
    for (const Case& c :
         {Case{false, false, 1}, Case{false, true, 1}, Case{true, true, 1}, Case{true, false, 0}}) {
        setInfoFlag(zr_ctrl_info::lockKeyAssigned, c.assigned);
        setInfoFlag(zr_ctrl_info::lockKeyFailed, c.failed);
        // A new adapter for each case reads the flags just set. One that had already read the
        // controller information could answer from its kept copy.
        AdapterDataMfi local(firmware.controller(), nullptr);
        uint8_t answer = 9;
        EXPECT_EQ(local.isPassPhraseError(&answer), 0);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(AdapterDataSecurity, RebootRequiredReadsTheInformationAgain)
{
    uint8_t assigned = 0;
    // This first read makes the adapter keep a copy in which neither flag is set. The flags change
    // only afterwards, so the 1 below must come from a new fetch.
    ASSERT_EQ(data.isLockKeyAssigned(&assigned), 0);
    EXPECT_EQ(assigned, 0);
    setInfoFlag(zr_ctrl_info::lockKeyAssigned);
    setInfoFlag(zr_ctrl_info::rebootForSecurity);
    uint8_t required = 0;
    ASSERT_EQ(data.islockKeyRebootRequired(&required), 0);
    EXPECT_EQ(required, 1);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_GET_INFO), 2u);
    // Later readers see the fresh copy.
    ASSERT_EQ(data.isLockKeyAssigned(&assigned), 0);
    EXPECT_EQ(assigned, 1);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_GET_INFO), 2u);
    firmware.fail(ZR_DCMD_CTRL_GET_INFO, 0x0C);
    required = 9;
    // When the fetch fails, the status is returned and the caller's byte keeps its 9, so an old
    // copy is never passed off as the current state.
    EXPECT_EQ(data.islockKeyRebootRequired(&required), 0x0C);
    EXPECT_EQ(required, 9);
}

TEST_F(AdapterDataSecurity, SuggestedKeyIsTheFirmwaresText)
{
    // The 'x' after the NUL must not show up in the result: the text ends at the first NUL and not
    // at the end of the reply.
    firmware.reply(ZR_DCMD_CTRL_LOCK_KEY_SUGGEST, {'S', 'u', 'g', '#', '4', 0, 'x'});
    std::string key = "before";
    ASSERT_EQ(data.getSuggestedSecurityKey(key), 0);
    EXPECT_EQ(key, "Sug#4");
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_LOCK_KEY_SUGGEST).length, 256u);
    // Control bytes would reach the screen: they become '?'.
    firmware.reply(ZR_DCMD_CTRL_LOCK_KEY_SUGGEST, {'A', 0x1B, 'B', 0x7F});
    ASSERT_EQ(data.getSuggestedSecurityKey(key), 0);
    EXPECT_EQ(key, "A?B?");
    firmware.fail(ZR_DCMD_CTRL_LOCK_KEY_SUGGEST, 0x0C);
    EXPECT_EQ(data.getSuggestedSecurityKey(key), 0x0C);
    // A failed request leaves the string from the previous call in place, so callers have to check
    // the return value.
    EXPECT_EQ(key, "A?B?");
}

class AdapterDataSecurityLog : public TempDirTest {
protected:
    // The order matters: the base class sets up the temporary directory first, then the settings
    // are reset, and the configuration file must be in place before the log is opened.
    void SetUp() override
    {
        TempDirTest::SetUp();
        debugLogSettings() = DebugLogSettings();
        writeFile("arcadmconf.ini", "DEBUGLEVEL=" + std::to_string(INT_MAX) + "\n");
        chmod("arcadmconf.ini", 0644);
        DebugLog::getInstance(false);
    }
    // The log is closed before the base class takes down the directory it writes to. The settings
    // are reset so that the highest level does not carry over into other tests.
    void TearDown() override
    {
        DebugLog::end();
        debugLogSettings() = DebugLogSettings();
        TempDirTest::TearDown();
    }
};

TEST_F(AdapterDataSecurityLog, HighestLevelLogHoldsNoKey)
{
    // This fixture derives from the temporary-directory one, so the test builds its own recording
    // firmware and adapter.
    RecordingController firmware;
    firmware.accept(ZR_DCMD_CTRL_LOCK_KEY_CREATE);
    firmware.accept(ZR_DCMD_CTRL_LOCK_KEY_VERIFY);
    firmware.accept(ZR_DCMD_CTRL_LOCK_KEY_REKEY);
    firmware.accept(ZR_DCMD_CTRL_LOCK_KEY_FROM_ESCROW);
    firmware.reply(ZR_DCMD_CTRL_LOCK_KEY_SUGGEST, {'S', 'u', 'g', 'g', 'e', 's', 't', '#', '7', 'Q'});
    AdapterDataMfi data(firmware.controller(), nullptr);
    ASSERT_EQ(data.createLockKey("Create#Key1", "Phrase#Pass2", "KeyIdent3", 1, 4), 0);
    ASSERT_EQ(data.verifyLockKey("Verify#Key4", 0), 0);
    ASSERT_EQ(data.rekeyLock("Rekey#Key5"), 0);
    ASSERT_EQ(data.lockKeyFromEscrow("Escrow#Key6"), 0);
    std::string suggested;
    ASSERT_EQ(data.getSuggestedSecurityKey(suggested), 0);
    // A refused text is not logged either.
    EXPECT_EQ(data.verifyLockKey(std::string(200, 'Z').c_str(), 0), -1);
    // The log has to be closed before the file is read.
    DebugLog::end();
    std::string log = readFile("arcadm.log");
    // These two lines prove that the calls were logged at all. With an empty log, the search for
    // keys below would pass without showing anything.
    EXPECT_NE(log.find("Entering AdapterDataMfi::createLockKey"), std::string::npos);
    EXPECT_NE(log.find("Exiting AdapterDataMfi::getSuggestedSecurityKey"), std::string::npos);
    // The run of eight Z also finds a refused text that was logged only in part.
    for (const char* secret : {"Create#Key1", "Phrase#Pass2", "Verify#Key4", "Rekey#Key5", "Escrow#Key6",
                               "Suggest#7Q", "ZZZZZZZZ"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

}  // namespace
