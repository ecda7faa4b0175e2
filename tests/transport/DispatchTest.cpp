// Controller::execute offers each request to the controller's providers in
// the order they were added; the MFI provider routes by parameter kind.
#include <gtest/gtest.h>

#include "CaptureDp.h"
#include "HbaStub.h"
#include "transport/DcmdMfiDpParams.h"
#include "transport/HlItController.h"
#include "transport/HostlinkItDp.h"
#include "transport/HostlinkItDpParams.h"

namespace {

// Checks how a controller chooses among its providers: it asks each in turn whether it accepts the
// request's kind and hands the request to the first that does. Fake providers with fixed kinds and
// a fixed status count their calls, which shows who was asked to execute. The later tests use the
// real MFI and HBA providers to show that neither serves the other family's requests.
class FakeProvider : public DataProvider {
public:
    FakeProvider(std::initializer_list<uint8_t> kinds, int32_t status) : kinds(kinds), status(status) {}
    int32_t execute(DpParams*) override
    {
        ++calls;
        return status;
    }
    bool accepts(uint8_t kind) override
    {
        for (uint8_t k : kinds)
            if (k == kind)
                return true;
        return false;
    }
    std::vector<uint8_t> kinds;
    int32_t status;
    int calls = 0;
};

TEST(Dispatch, FirstAcceptingProviderWinsWhateverItsStatus)
{
    HlCtrlId id(0, CTRL_INDEX_UNASSIGNED);
    ZorOriHwrController controller(&id);
    // Would answer 0 if it were run, so the 0x33 expected below cannot come from it.
    FakeProvider refuses({DP_KIND_SCSI}, 0);
    FakeProvider first({DP_KIND_DCMD}, 0x33);
    FakeProvider second({DP_KIND_DCMD}, 0);
    controller.addDataProvider(&refuses);
    controller.addDataProvider(&first);
    controller.addDataProvider(&second);
    DcmdMfiDpParams p(0x01010000, 0u, 0u, 0u, nullptr, 0, 0, 0, 0);
    // A failing status is still an answer: 0x33 is returned as it is and the second provider is
    // not tried as a fallback.
    EXPECT_EQ(controller.execute(&p), 0x33);
    EXPECT_EQ(refuses.calls, 0);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
}

TEST(Dispatch, NoAcceptingProviderAnswersMinusOneAndStillStampsTheId)
{
    HlCtrlId id(0, CTRL_INDEX_UNASSIGNED);
    ZorOriHwrController controller(&id);
    FakeProvider scsiOnly({DP_KIND_SCSI}, 0);
    controller.addDataProvider(&scsiOnly);
    DcmdMfiDpParams p(0x01010000, 0u, 0u, 0u, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(controller.execute(&p), -1);
    // The controller's id is put into the parameters even when nothing executes them, so it does
    // not depend on a provider.
    EXPECT_EQ(p.getControllerId(), &id);
}

TEST(Dispatch, MfiProviderServesTheSixMfiKinds)
{
    CaptureDp dp;
    for (uint8_t kind : {0, 1, 2, 3, 5, 6})
        EXPECT_TRUE(dp.accepts(kind)) << int(kind);
    for (uint8_t kind : {4, 7, 255})
        EXPECT_FALSE(dp.accepts(kind)) << int(kind);
}

TEST(Dispatch, RequestsOfTheOtherFamilyAreRefused)
{
    CaptureController raid;
    LibCommand record{};
    HostlinkItDpParams hba(&record);
    EXPECT_EQ(raid.controller.execute(&hba), -1);

    // Declared before the provider is requested, because getHostlinkItDp starts the HBA library
    // and returns null if that fails.
    HbaStub library;
    HostlinkItDp* itDp = getHostlinkItDp(CTRL_FAMILY_HOSTLINK_IT);
    ASSERT_NE(itDp, nullptr);
    EXPECT_FALSE(itDp->accepts(DP_KIND_DCMD));
    HlItCtrlId itId(0, 1, 0, 0, 0, HBA_STATE_USABLE, CTRL_INDEX_UNASSIGNED);
    HlItController it(&itId);
    it.addDataProvider(itDp);
    DcmdMfiDpParams dcmd(0x01010000, 0u, 0u, 0u, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(it.execute(&dcmd), -1);
}

}  // namespace
