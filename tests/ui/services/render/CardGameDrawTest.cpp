// The card game's two panels and the gambler's window drawn on OpenGL (offscreen Mesa) from the
// sample data's images, whose every part is a flat colour: which card side, line marker and row
// colour was drawn is read off the frame.

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "actors/CNpc.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/GambleState.h"
#include "tests/kit/SampleFiles.h"
#include "tests/ui/framework/InfoBoxKit.h"
#include "tools/mkdata/CardGameImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/services/CCardGame.h"
#include "ui/services/CGambler.h"

namespace
{

using namespace uitest;

constexpr uint32_t kRgb = 0xFFFFFF;

class CardGameDrawTest : public InfoBoxFixture
{
protected:
    void SetUp() override
    {
        InfoBoxFixture::SetUp();
        AddInterfaceImages();
        testkit::AddSampleFiles<mkdata::WriteCardGameData>(files);
        LoadTables(true);
        SetScreen(1024, 768, 1);
        ThePlayerData->Gamble = GAMBLE_STATE{};
        ThePlayerData->Gamble.Amount = 100;
        ThePlayerData->Money = 250;
    }
    void TearDown() override
    {
        game.reset();
        ThePlayerData->Gamble = GAMBLE_STATE{};
        InfoBoxFixture::TearDown();
    }
    void LoadGame()
    {
        game = std::make_unique<CCardGame>();
        ASSERT_EQ(game->Load(), 1);
        // The screen fade of the arrival is over.
        game->fadeState = -1;
    }
    template <class DrawAll> std::vector<uint32_t> Draw(DrawAll drawAll)
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        drawAll();
        TheRenderer.Device()->EndScene();
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        TheRenderer.Device()->ReadBackBuffer(pixels, w, h);
        width = w;
        return pixels;
    }
    uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) const
    {
        return pixels[size_t(y) * width + size_t(x)] & kRgb;
    }
    // Whether a pixel of the box has exactly the colour.
    bool Holds(const std::vector<uint32_t>& pixels, int x0, int y0, int x1, int y1, uint32_t colour) const
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (At(pixels, x, y) == (colour & kRgb))
                    return true;
        return false;
    }
    // Each channel of `top` at `alpha` over `below`.
    static uint32_t Over(uint32_t top, float alpha, uint32_t below)
    {
        uint32_t out = 0;
        for (int shift : {16, 8, 0})
        {
            const float t = float((top >> shift) & 255), b = float((below >> shift) & 255);
            out |= uint32_t(std::lround(t * alpha + b * (1.0f - alpha))) << shift;
        }
        return out;
    }
    static bool Near(uint32_t a, uint32_t b)
    {
        for (int shift : {16, 8, 0})
            if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 2)
                return false;
        return true;
    }
    std::unique_ptr<CCardGame> game;
    uint32_t width = 0;
};

TEST_F(CardGameDrawTest, SlotPanelCardsLineMarkersAndAmounts)
{
    LoadGame();
    // Top row: a card face up at 0, one face down at pi, one edge-on halfway through its turn.
    game->cards[0].value = 3;
    game->cards[0].faceUp = 1;
    game->cards[0].angle = 0.0f;
    game->cards[1].value = 4;
    game->cards[2].value = 5;
    game->cards[2].angle = CGameCard::kPi / 2.0f;
    // Line 0 (the middle row) bet and won, line 1 (the top row) bet only.
    game->lineBet[0] = game->lineWon[0] = 1;
    game->lineBet[1] = 1;
    game->pot = 300;
    const std::vector<uint32_t> frame = Draw([this] { game->Render(); });
    const int px = game->panelX, py = game->panelY;
    EXPECT_EQ(At(frame, px + 327, py + 169), mkdata::CardFaceColour(3) & kRgb) << "face";
    EXPECT_EQ(At(frame, px + 442, py + 169), mkdata::kCardBackColour & kRgb) << "back";
    EXPECT_EQ(At(frame, px + 557, py + 169), mkdata::kSlotPanelColour & kRgb) << "edge-on: the panel behind";
    EXPECT_EQ(At(frame, px + 442, py + 299), mkdata::kCardBackColour & kRgb) << "the rest lie face down";
    // Between the cards of each line its pieces show: won from "batline2.tga", bet from
    // "batline.tga"; the badges in the won and bet rows of "batno.tga", none for a line not bet.
    EXPECT_EQ(At(frame, px + 385, py + 320), mkdata::kWonLinePieceColour & kRgb);
    EXPECT_EQ(At(frame, px + 385, py + 190), mkdata::kLinePieceColour & kRgb);
    EXPECT_EQ(At(frame, px + 640, py + 312), mkdata::kBadgeWonColour & kRgb);
    EXPECT_EQ(At(frame, px + 640, py + 183), mkdata::kBadgeBetColour & kRgb);
    EXPECT_EQ(At(frame, px + 640, py + 439), mkdata::kSlotPanelColour & kRgb);
    EXPECT_EQ(At(frame, px + 385, py + 450), mkdata::kSlotPanelColour & kRgb);
    // The pot and the money in white on their lines.
    EXPECT_TRUE(Holds(frame, px + 120, py + 456, px + 200, py + 470, 0xFFFFFF));
    EXPECT_TRUE(Holds(frame, px + 120, py + 499, px + 200, py + 513, 0xFFFFFF));
    EXPECT_FALSE(Holds(frame, px + 120, py + 478, px + 200, py + 492, 0xFFFFFF)) << "nothing between";
    // Around the panel its sheet is clear: what lies behind it shows (here the cleared frame).
    EXPECT_EQ(At(frame, px + 800, py + 300), 0u);
}

TEST_F(CardGameDrawTest, CardPanelFadesOverWhatLiesBehind)
{
    LoadGame();
    ThePlayerData->Gamble.Mode = 0;
    game->LoadTarotCard(1, 5);
    game->cards[0].faceUp = 0;
    game->cards[0].angle = CGameCard::kPi;
    game->cards[1].value = 5;
    game->cards[1].faceUp = 1;
    game->cards[1].angle = 0.0f;
    game->panelAlpha = 0.5f;
    // Without the dealer the frame behind the panel is the cleared black.
    game->dealer.reset();
    const std::vector<uint32_t> frame = Draw([this] { game->Render(); });
    const int px = game->panelX, py = game->panelY;
    // The cleared frame is black; the panel at half strength over it, the cards at half strength
    // over the panel.
    const uint32_t panel = Over(mkdata::kCardPanelColour, 0.5f, 0);
    EXPECT_TRUE(Near(At(frame, px + 20, py + 60), panel)) << std::hex << At(frame, px + 20, py + 60);
    const uint32_t back = Over(mkdata::kTarotBackColour, 0.5f, panel);
    EXPECT_TRUE(Near(At(frame, px + 363, py + 308), back)) << std::hex << At(frame, px + 363, py + 308);
    const uint32_t face = Over(mkdata::TarotFaceColour(5), 0.5f, panel);
    EXPECT_TRUE(Near(At(frame, px + 559, py + 308), face)) << std::hex << At(frame, px + 559, py + 308);
}

TEST_F(CardGameDrawTest, GamblerWindowRowsByTheMoneyCarried)
{
    CGambler gambler;
    gambler.Init(0, 0);
    gambler.visible = 1;
    const std::vector<uint32_t> frame = Draw([&gambler] { gambler.Render(); });
    const int x = gambler.x, y = gambler.y;
    EXPECT_EQ(At(frame, x + 260, y + 340), mkdata::kGambleBackgroundColour & kRgb);
    // 250 gold: the first stake (100) can be paid, the second (300) cannot.
    const int row0 = y + 101, row1 = y + 126;
    EXPECT_TRUE(Holds(frame, x + 297, row0, x + 470, row0 + 15, 0xFFFFFF));
    EXPECT_FALSE(Holds(frame, x + 297, row0, x + 470, row0 + 15, 0xC8C8C8));
    EXPECT_TRUE(Holds(frame, x + 297, row1, x + 470, row1 + 15, 0xC8C8C8));
    EXPECT_FALSE(Holds(frame, x + 297, row1, x + 470, row1 + 15, 0xFFFFFF));
}

} // namespace
