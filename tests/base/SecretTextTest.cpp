#include <gtest/gtest.h>

#include <string>

#include "base/SecretText.h"

namespace {

// Whether the text's buffer holds only zeros from byte `from` to its end
// (its capacity and the terminating NUL).
bool zeroFrom(const SecretText& secret, size_t from)
{
    const std::string& s = secret.str();
    for (size_t i = from; i <= s.capacity(); ++i)
        if (s.data()[i] != '\0')
            return false;
    return true;
}

TEST(SecretText, AShorterSecretLeavesNothingOfTheLongerOneAndAWipeClearsTheBuffer)
{
    SecretText secret;
    const std::string longer = "Abcdefghijklmnopqrstuvwxyz0123456789!";
    secret.assign(longer);
    EXPECT_EQ(secret.str(), longer);
    size_t capacity = secret.str().capacity();

    secret.assign("Short1!x", 8);
    EXPECT_EQ(secret.str(), "Short1!x");
    // The same buffer, with no byte of the longer secret past the new end.
    EXPECT_EQ(secret.str().capacity(), capacity);
    EXPECT_TRUE(zeroFrom(secret, 8));

    secret.wipe();
    EXPECT_TRUE(secret.empty());
    EXPECT_TRUE(zeroFrom(secret, 0));
}

TEST(SecretText, AGrowingSecretIsWholeInItsNewBuffer)
{
    SecretText secret;
    secret.assign("Abc1!", 5);
    const std::string longer(200, 'k');
    secret.assign(longer);
    EXPECT_EQ(secret.str(), longer);
    SecretText copy;
    copy.assign(secret);
    EXPECT_EQ(copy.str(), longer);
}

}  // namespace
