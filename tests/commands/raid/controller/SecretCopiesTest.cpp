// A security key and an old key typed on the command line: once the
// command has run, no copy of either is left in the program's writable
// memory (the freed copies included), and the arguments they came in are
// overwritten. The test keeps the keys only encoded (each byte one above),
// so that it leaves no copy of its own.
#include <gtest/gtest.h>
#include <string.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SecretScan.h"
#include "cli/CtMain.h"
#include "model/RaidManager.h"
#include "tests/transport/SimFixture.h"
#include "transport/SystemVmware.h"

namespace {

// "Zq7#Long-Secret-Key1" and "Rt4%Held-Only-Here", the key the controller
// holds. No other test of this process may hold either in plain text: a
// copy it left would be found here when the binary runs whole.
const char kNewKey[] = "[r8$Mpoh.Tfdsfu.Lfz2";
const char kOldKey[] = "Su5&Ifme.Pomz.Ifsf";
// The simulator's salted digest of the old key.
const char kOldKeyDigest[] = "1f16280a2499c8f87edeb4ce36c6f04f47cd209ed27e866383e607921e5f6f1a";

struct LibraryInBuild {
    LibraryInBuild() { SystemVmware::setProgramDirectoryForTests(HOSTLINK_DIR); }
};

}  // namespace

TEST(SecretCopies, NoCopyOfAKeyTypedOnTheCommandLineOutlivesTheCommand)
{
    LibraryInBuild library;
    SimState sim(E2E_TOPOLOGIES "/security-keyed.json", [](nlohmann::json& topology) {
        topology["controllers"][0]["security"]["key"] = {{"salt", "00"}, {"digest", kOldKeyDigest}};
    });
    // Each argument in a buffer of its own, the keys decoded straight into
    // theirs.
    std::vector<std::vector<char>> storage;
    auto add = [&](const char* word, const char* encoded) {
        std::vector<char> bytes(word, word + strlen(word));
        for (const char* c = encoded; *c; ++c)
            bytes.push_back(static_cast<char>(*c - 1));
        bytes.push_back('\0');
        storage.push_back(std::move(bytes));
    };
    storage.reserve(6);
    add("arcadm64", "");
    add("/c0", "");
    add("set", "");
    add("securitykey=", kNewKey);
    add("oldsecuritykey=", kOldKey);
    add("nolog", "");
    std::vector<char*> argv;
    for (std::vector<char>& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    testing::internal::CaptureStdout();
    int result = CtMain::main(static_cast<int>(argv.size() - 1), argv.data());
    std::string out = testing::internal::GetCapturedStdout();
    RaidManager::releaseAll();
    EXPECT_EQ(result, 0) << out;
    EXPECT_NE(out.find("Success"), std::string::npos) << out;

    // The key words stay; their values are overwritten.
    EXPECT_EQ(std::string(argv[3]), "securitykey=" + std::string(strlen(kNewKey), '*'));
    EXPECT_EQ(std::string(argv[4]), "oldsecuritykey=" + std::string(strlen(kOldKey), '*'));
    EXPECT_EQ(std::string(argv[5]), "nolog");
    EXPECT_FALSE(secretInWritableMemory(kNewKey));
    EXPECT_FALSE(secretInWritableMemory(kOldKey));
}
