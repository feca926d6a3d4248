// The trade window drawn on OpenGL (offscreen Mesa) with the sample data's images: the lock and
// confirmation indicators of both sides with and without the lock step, and the duel stake's
// background.
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/SampleFiles.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/trade/CTrade.h"

#include <vector>

#include "gamedata/CPlayerData.h"
#include "shell/UiRequest.h"

namespace
{

constexpr int32_t kLockStep = 77;
constexpr int32_t kAt = 100;

class TradeDrawTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        testkit::AddSampleFiles<mkdata::WriteInterfaceImages>(files);
        CreateRenderer(false, 1024, 768);
    }
    void TearDown() override
    {
        trade.reset();
        PendingUiRequest = UiRequest::None;
        DestroyPlayerData();
        UiFixture::TearDown();
    }
    void Open(UiRequest code, bool lockStep)
    {
        features.Set(kLockStep, lockStep);
        PendingUiRequest = code;
        ThePlayerData->TradePartnerId = -1; // closing it sends nothing
        trade = std::make_unique<CTrade>();
        trade->Init(kAt, kAt);
    }
    void Draw()
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        trade->Render();
        TheRenderer.Device()->EndScene();
        uint32_t w = 0, h = 0;
        pixels.clear();
        TheRenderer.Device()->ReadBackBuffer(pixels, w, h);
        width = w;
    }
    // A point dx into a 128 x 32 indicator or button at (ox, oy) of the window, half-way down. (The
    // decision and submit strips overlap where the lock step puts them side by side; the later
    // drawn submit strip is read right of the overlap.)
    uint32_t At(int32_t ox, int32_t oy, int32_t dx = 40) const
    {
        const size_t i = size_t(kAt + oy + 16) * width + size_t(kAt + ox + dx);
        return i < pixels.size() ? pixels[i] | 0xFF000000u : 0xDEADBEEF;
    }

    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable installedFeatures{&features};
    std::unique_ptr<CTrade> trade;
    std::vector<uint32_t> pixels;
    uint32_t width = 0;
};

TEST_F(TradeDrawTest, LockAndConfirmationIndicatorsOfBothSides)
{
    using namespace mkdata;
    struct Case
    {
        uint32_t ownLock, ownConfirm, partnerLock, partnerConfirm;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}, {0, 0, 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.ownLock << c.ownConfirm << c.partnerLock << c.partnerConfirm);
        Open(UiRequest::Trade, true);
        TRADE_STATE& t = ThePlayerData->TradeSlots;
        t.OwnLock = c.ownLock, t.OwnConfirm = c.ownConfirm;
        t.PartnerLock = c.partnerLock, t.PartnerConfirm = c.partnerConfirm;
        Draw();
        EXPECT_EQ(At(0, 300), kTradeBackgroundColour);
        EXPECT_EQ(At(CTrade::kDecisionX, CTrade::kPartnerIndicatorY),
                  kTradeDecisionQuarters[c.partnerLock ? 3 : 0]);
        EXPECT_EQ(At(CTrade::kSubmitX, CTrade::kPartnerIndicatorY, 60),
                  kTradeSubmitQuarters[c.partnerConfirm ? 3 : 0]);
        // The own states over the own buttons, whose normal look is the first quarter.
        EXPECT_EQ(At(CTrade::kDecisionX, CTrade::kButtonY), kTradeDecisionQuarters[c.ownLock ? 3 : 0]);
        EXPECT_EQ(At(CTrade::kSubmitX, CTrade::kButtonY, 60), kTradeSubmitQuarters[c.ownConfirm ? 3 : 0]);
    }
}

TEST_F(TradeDrawTest, WithoutTheLockStepAndInAStake)
{
    using namespace mkdata;
    for (UiRequest code : {UiRequest::Trade, UiRequest::StakeTrade})
    {
        SCOPED_TRACE(CodeOf(code));
        Open(code, code == UiRequest::StakeTrade); // a stake has no lock step even with the feature
        ThePlayerData->TradeSlots.PartnerConfirm = 1;
        ThePlayerData->TradeSlots.PartnerLock = 1;
        Draw();
        EXPECT_EQ(At(0, 300),
                  code == UiRequest::StakeTrade ? kStakeBackgroundColour : kTradeBackgroundColour);
        EXPECT_EQ(At(CTrade::kSingleX, CTrade::kPartnerIndicatorY), kTradeSubmitQuarters[3]);
        EXPECT_EQ(At(CTrade::kSingleX, CTrade::kButtonY), kTradeSubmitQuarters[0]);
        EXPECT_NE(At(CTrade::kDecisionX - 20, CTrade::kPartnerIndicatorY), kTradeDecisionQuarters[3])
            << "no lock indicator";
    }
}

} // namespace
