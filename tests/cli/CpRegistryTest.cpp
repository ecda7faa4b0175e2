#include <gtest/gtest.h>

#include "base/CmdObject.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "tests/cli/OwnRegistries.h"

namespace {

template <int Tag>
struct FakeCp : CommandProcessor {
    explicit FakeCp(unsigned short k) : kind(k) {}
    int process(CpController*, CmdObject*) override { return Tag; }
    unsigned short kind;
};

struct ForRaid : FakeCp<1> {
    using FakeCp::FakeCp;
    static CommandProcessor* create(unsigned short kind)
    {
        static ArrayList<unsigned short> kinds(1);
        return createForKinds<ForRaid>(kind, kinds, {7});
    }
    static ArrayList<unsigned short>* getSubTokenIds() { return makeIdList({12}); }
};

struct ForHba : FakeCp<2> {
    using FakeCp::FakeCp;
    static CommandProcessor* create(unsigned short kind)
    {
        static ArrayList<unsigned short> kinds(2);
        return createForKinds<ForHba>(kind, kinds, {15, 16});
    }
    static ArrayList<unsigned short>* getSubTokenIds() { return makeIdList({12, 254, 255}); }
};

struct RootLike : FakeCp<3> {
    using FakeCp::FakeCp;
    static CommandProcessor* create(unsigned short kind) { return kind == 0 ? new RootLike(0) : nullptr; }
    static ArrayList<unsigned short>* getTokenIds() { return makeIdList({131, 960, 961}); }
};

struct KindController : CpController {
    KindController(int k, CmdObject* cmd) : CpController(nullptr, cmd), kind(k) {}
    int getKind() override { return kind; }
    int kind;
};

// Each test registers into registries of its own.
class CpRegistry : public testing::Test {
    OwnRegistries registries;
};

int run(CommandProcessor* p)
{
    int r = p ? p->process(nullptr, nullptr) : -1;
    delete p;
    return r;
}

TEST_F(CpRegistry, SubTokenLookupFollowsKindAndOrder)
{
    CpSubRegistration<ForHba> hba;
    CpSubRegistration<ForRaid> raid;
    auto* registry = CpSubTokenRegistry::getInstance();

    auto* cmd = new CmdObject;
    cmd->setSubTokenId(12);
    KindController onHba(15, cmd);
    EXPECT_EQ(run(registry->create(&onHba, cmd)), 2);
    auto* cmd7 = new CmdObject;
    cmd7->setSubTokenId(12);
    KindController onRaid(7, cmd7);
    EXPECT_EQ(run(registry->create(&onRaid, cmd7)), 1);
    auto* cmd0 = new CmdObject;
    cmd0->setSubTokenId(12);
    KindController none(0, cmd0);
    EXPECT_EQ(registry->create(&none, cmd0), nullptr);

    EXPECT_FALSE(registry->isEmpty(254));
    EXPECT_TRUE(registry->isEmpty(0));
}

TEST_F(CpRegistry, SubTokenRefusalsArePrinted)
{
    testing::internal::CaptureStdout();
    CpSubRegistration<ForHba> r1;  // 12, 254, and 255 is refused
    CpSubRegistration<ForHba> r2;
    CpSubRegistration<ForHba> r3;
    CpSubRegistration<ForHba> r4;
    CpSubRegistration<ForHba> r5;  // fifth creator for 12 and 254
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("TokenID 255 exceeded MAX_FIRST_OPTION_TOKENS\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Count 4 exceeded for token id 12\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Count 4 exceeded for token id 254\n"), std::string::npos) << out;
}

TEST_F(CpRegistry, RootLookupAsksWithKindZeroAndIgnoresIdsAbove960)
{
    CpRegistration<RootLike> root;
    auto* registry = CpTokenRegistry::getInstance();
    auto* cmd = new CmdObject;
    cmd->setCommandId(960);
    KindController c(7, cmd);  // the controller's kind plays no part
    EXPECT_EQ(run(registry->create(&c, cmd)), 3);
    cmd->setCommandId(961);
    EXPECT_EQ(registry->create(&c, cmd), nullptr);
    cmd->setCommandId(155);
    EXPECT_EQ(registry->create(&c, cmd), nullptr);
}

}  // namespace

namespace {

TEST(CpControllerText, HexTextAndHashCut)
{
    EXPECT_EQ(hexTextToNumber("  0x1F"), 31u);
    EXPECT_EQ(hexTextToNumber("1fz"), 31u);
    EXPECT_EQ(hexTextToNumber("zz"), 0u);
    char line[] = "KEY=1 # note\n";
    cutAtHash(line);
    EXPECT_STREQ(line, "KEY=1 ");
    char plain[] = "KEY=1\n#x";
    cutAtHash(plain);
    EXPECT_STREQ(plain, "KEY=1\n#x");
}

TEST(CpControllerKinds, EachClassReportsItsKind)
{
    EXPECT_EQ(ZorOriHwrCpController(nullptr, new CmdObject).getKind(), 7);
    EXPECT_EQ(ITCpController(nullptr, new CmdObject).getKind(), 15);
    EXPECT_EQ(CpController(nullptr, new CmdObject).getKind(), 0);
}

}  // namespace
