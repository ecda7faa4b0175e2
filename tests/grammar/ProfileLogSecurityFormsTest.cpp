// Profiles, the dequeue and terminal logs, NVRAM deletion and the drive
// security key forms (key, old key, pass phrase, key id, key file, external
// key management).
#include <gtest/gtest.h>

#include "FormCases.h"

namespace {

class ProfileLogSecurityForms : public testing::TestWithParam<LineCase> {};

TEST_P(ProfileLogSecurityForms, ParseInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }

const LineCase kProfileAndLogs[] = {
    {"/ c 0 show profile", "cmd=131 cpid=90 kind=1 | 541=0 922=\"\""},
    {"/ c 0 show profileid=3", "cmd=131 cpid=90 kind=1 | 541=0 923=3"},
    {"/ c 0 set profile profileid=2", "cmd=147 cpid=90 kind=1 | 541=0 923=2"},
    {"/ c 0 show dequeuelog file=d.txt", "cmd=131 cpid=42 kind=1 | 541=0 687=d.txt"},
    // Without a type the same key as type=contents, with the literal value.
    {"/ c 0 show termlog", "cmd=131 cpid=41 kind=1 | 541=0 555=contents"},
    {"/ c 0 show termlog type=CONFIG", "cmd=131 cpid=41 kind=1 | 541=0 555=CONFIG"},
    {"/ c 0 set termlog=offthisboot", "cmd=147 cpid=41 kind=1 | 541=0 405=offthisboot"},
    {"/ c 0 set termlog=On", "cmd=147 cpid=41 kind=1 | 541=0 405=On"},
    {"/ c 0 del termlog", "cmd=152 cpid=41 kind=1 | 541=0"},
    // Accepted, though no processor serves it.
    {"/ c 0 delete nvram", "cmd=152 cpid=70 kind=1 | 541=0"},
};
INSTANTIATE_TEST_SUITE_P(ProfileAndLogs, ProfileLogSecurityForms, testing::ValuesIn(kProfileAndLogs));

// Keys are kept as typed, in the fixed order key, old key, pass phrase, key id,
// volatile flag.
const LineCase kSecurityKey[] = {
    {"/ c 0 set securitykey=Abc$123", "cmd=147 cpid=43 kind=1 | 541=0 399=Abc$123"},
    {"/ c 0 set securitykey=New1 oldsecuritykey=Old1 passphrase=Ph1 keyid=Id1 volatilekey=on",
     "cmd=147 cpid=43 kind=1 | 541=0 399=New1 397=Old1 398=Ph1 396=Id1 970=on"},
    {"/ c 0 set securitykey=New1 passphrase=Ph1 volatilekey=OFF",
     "cmd=147 cpid=43 kind=1 | 541=0 399=New1 398=Ph1 970=OFF"},
    {"/ c 0 set securitykey=New1 oldsecuritykey=Old1", "cmd=147 cpid=43 kind=1 | 541=0 399=New1 397=Old1"},
    // A key that reads like a keyword or a number is still the key.
    {"/ c 0 set securitykey=on keyid=12", "cmd=147 cpid=43 kind=1 | 541=0 399=on 396=12"},
    // Without "=" after securitykey, only the key id is set.
    {"/ c 0 set securitykey keyid=Id9", "cmd=147 cpid=43 kind=1 | 541=0 396=Id9"},
    {"/ c 0 set securitykey file=/root/k.txt", "cmd=147 cpid=43 kind=1 | 541=0 687=/root/k.txt"},
    {"/ c 0 set securitykey useekms", "cmd=147 cpid=43 kind=1 | 541=0 965=\"\""},
    {"/ c 0 compare securitykey=Abc", "cmd=153 cpid=43 kind=1 | 541=0 399=Abc"},
    {"/ c 0 compare securitykey file=k.txt", "cmd=153 cpid=43 kind=1 | 541=0 687=k.txt"},
    {"/ c 0 delete securitykey", "cmd=152 cpid=43 kind=1 | 541=0"},
    {"/ c 0 del securitykey", "cmd=152 cpid=43 kind=1 | 541=0"},
};
INSTANTIATE_TEST_SUITE_P(SecurityKey, ProfileLogSecurityForms, testing::ValuesIn(kSecurityKey));

TEST(ProfileLogSecurityFormsRefused, AtTheirFirstWrongToken)
{
    EXPECT_EQ(unexpectedToken("/ c 0 set securitykey=K keyid=Id passphrase=P"), "TOKEN_PASSPHRASE");
    EXPECT_EQ(unexpectedToken("/ c 0 set securitykey=K volatilekey=on keyid=Id"), "TOKEN_KEYID");
    EXPECT_EQ(unexpectedToken("/ c 0 set oldsecuritykey=Old1"), "TOKEN_OLDSECURITYKEY");
    EXPECT_EQ(unexpectedToken("/ c 0 compare securitykey useekms"), "TOKEN_USE_EKMS");
    EXPECT_EQ(unexpectedToken("/ c 0 show dequeuelog"), "$end");
    EXPECT_EQ(unexpectedToken("/ c 0 set profileid=2"), "TOKEN_PROFILE_ID");
    EXPECT_EQ(unexpectedToken("/ c 0 show termlog type=on"), "TOKEN_ON");
}

}  // namespace
