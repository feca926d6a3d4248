// The card game on the recording backend with the hand-driven clock, a fixed frame time and the
// mouse: bets, deals and their reveal, the count-ups, the double into card mode and its stages,
// the delay box and a load that stops at a missing image. The bet lines are checked against a
// small Python reference of the eight lines.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "actors/CNpc.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/GambleState.h"
#include "platform/input/KeyCodes.h"
#include "render/CRenderer.h"
#include "shell/FrameTime.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/ImageWriter.h"
#include "ui/services/CCardGame.h"
#include "world/CCamera.h"

namespace
{

// Fixed frame time that Step writes into FrameElapsed before every Process, so timed counts in
// these tests come out as whole frames, e.g. 0.3 s is 18.75 and so 19 frames.
constexpr float kDt = 0.016f;
// Top left of the panel, centred on the 1024 x 768 screen: x = 512 - 356 = 156 and y = int(384 -
// 292.5) = int(91.5) = 91.
constexpr int32_t kPanelX = 1024 / 2 - 356, kPanelY = int32_t(768 * 0.5f - 292.5f);
// Left offsets in the panel of the five slot-mode buttons, indexed by the CCardGame::Slot*
// constants; Press adds 40 to reach a button's middle.
constexpr int32_t kSlotX[5] = {228, 311, 394, 518, 608};
// Offsets of the four card-mode buttons, indexed by the CCardGame::Card* constants.
constexpr int32_t kCardX[4] = {228, 311, 518, 608};

// Every image the game loads, each a flat colour of its own; `missing` is left out.
std::map<std::string, std::vector<uint8_t>> CardGameFiles(const std::string& missing = "")
{
    // Relative path to file bytes, handed to the fixture as the game's data folder.
    std::map<std::string, std::vector<uint8_t>> files;
    auto add = [&](const std::string& path, uint32_t argb)
    {
        // Leaving one file out makes Load fail on it, which CardGameLoadTest relies on.
        if (path == missing)
            return;
        // An 8 x 8 TGA of one colour is enough, since the tests only check that loading works, not
        // what is drawn.
        const std::string tga = mkdata::EncodeFlatTga(8, 8, argb);
        files[path] = std::vector<uint8_t>(tga.begin(), tga.end());
    };
    // Game cards 0 to 22, each with a red channel of i * 10 (at most 220, so it fits in a byte),
    // which keeps every image distinct.
    for (uint32_t i = 0; i < 23; ++i)
        add("data/interface/gamecard/game_card" + std::to_string(i) + ".tga", 0xFF000000 | (i * 10) << 16);
    // Only these tarot numbers are written, each with its own green channel.
    for (uint32_t i : {0u, 1u, 2u, 3u, 9u, 12u, 22u})
        add("data/interface/tarocard/tarocard" + std::to_string(i) + ".tga", 0xFF000000 | (i * 10) << 8);
    // The panel and button images share one grey; only their presence matters.
    for (const char* f : {"slotmain.tga", "cardmain.tga", "batno.tga", "batline.tga", "batline2.tga",
                          "slotbutton.tga", "cardbutton.tga"})
        add(std::string("data/interface/") + f, 0xFF404040);
    // The dealer's effect list (ten one-definition sequences) and the level-0 dealer list of six
    // models; the models' meshes are absent, so the dealer stays undrawn.
    mkdata::EftList effects;
    // Ten definitions of a single frame each, and ten sequences of one entry, so the list parses
    // with the least content.
    for (int32_t n = 0; n < 10; ++n)
    {
        mkdata::EftDefinition d;
        d.frames = {0};
        effects.definitions.push_back(d);
        effects.sequences.push_back({"sequence", {{n, 0.0f}}});
    }
    // Six models for the level-0 dealer, each naming a mesh and texture that are never written.
    std::vector<mkdata::MonsterModelSource> models(6);
    for (mkdata::MonsterModelSource& m : models)
        m.meshes = {{"dealer.3DC", "dealer.dds"}};
    // Same rule as `add`: the left-out path gets no bytes at all.
    const auto addBytes = [&](const std::string& path, const std::string& bytes)
    {
        if (path != missing)
            files[path] = std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    addBytes("data/Effect/Strip_npc.EFT", mkdata::EncodeEffectList(effects));
    addBytes("data/Strip/Strip_L_01.MON", mkdata::EncodeMon(models));
    return files;
}

class CardGameTest : public uitest::UiFixture
{
protected:
    void SetUp() override { Start(""); }
    void Start(const std::string& missing)
    {
        // The file set is picked before the base set-up runs, so a restart with another missing
        // file sees the new set.
        files = CardGameFiles(missing);
        UiFixture::SetUp();
        if (!missing.empty())
            std::remove(dir.File(missing).c_str()); // left by an earlier start in the same folder
        CreateRenderer(true, 1024, 768);
        SetScreen(1024, 768, 1);
        CreatePlayerData();
        // 10000 in hand, a cleared gamble record and a stake of 100, which the bet tests divide
        // the pot by.
        ThePlayerData->Money = 10000;
        ThePlayerData->Gamble = GAMBLE_STATE{};
        ThePlayerData->Gamble.Amount = 100;
        FrameElapsed = kDt;
        // The game is built only after the renderer, screen and player data exist, because Load
        // uses them.
        game = std::make_unique<CCardGame>();
        // Kept for the tests: 1 when every file loaded, 0 when one is missing.
        loaded = game->Load();
    }
    void TearDown() override
    {
        game.reset();
        ThePlayerData->Gamble = GAMBLE_STATE{};
        DestroyPlayerData();
        UiFixture::TearDown();
    }
    // One frame of the shell: input, Process, and Render while it answers 1.
    int32_t Step(int32_t x = 5, int32_t y = 5, bool down = false)
    {
        // Reset every frame because some tests change FrameElapsed between steps.
        FrameElapsed = kDt;
        // The mouse event is queued and pumped before Process, so the game sees it in this same
        // frame.
        QueueMouse(x, y, down);
        Pump();
        const int32_t r = game->Process();
        // Render runs only while Process answers 1; the tests read 2 as having left the game and 3
        // as ending the program.
        if (r == 1)
            game->Render();
        return r;
    }
    void Steps(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            Step();
    }
    // Frames until the screen fade has ended.
    void SettleFade()
    {
        // At most 200 frames; a fadeState of -1 means no fade is running.
        for (int32_t i = 0; i < 200 && game->fadeState != -1; ++i)
            Step();
        ASSERT_EQ(game->fadeState, -1);
    }
    // A click on a button of the panel: the pointer rests so the button has faded in, then press
    // and release.
    void Press(int32_t offsetX)
    {
        // Middle of a button: for slot button 0 that is x = 156 + 228 + 40 = 424 and y = 91 + 530
        // + 18 = 639.
        const int32_t bx = kPanelX + offsetX + 40, by = kPanelY + 530 + 18;
        // Ten frames of hovering first, because a button only takes a click once it has faded in.
        for (int32_t i = 0; i < 10; ++i)
            Step(bx, by, false);
        Step(bx, by, true);
        Step(bx, by, false);
        // The pointer moves off afterwards so later Steps don't keep hovering the button.
        Step(5, 5, false);
    }
    void PressSlot(int32_t button) { Press(kSlotX[button]); }
    void PressCard(int32_t button) { Press(kCardX[button]); }
    std::vector<std::string> Sent()
    {
        std::string error;
        // The captured payloads are decoded as client lines and then cleared, so each call returns
        // only what was sent since the last call.
        std::vector<std::string> out = testkit::PeerCodec::DecodeLines("client", sent.Payloads(), &error);
        EXPECT_EQ(error, "");
        sent.Clear();
        return out;
    }
    void Answer(uint32_t code, uint8_t result = 0, uint32_t amount = 0, uint32_t amount2 = 0,
                uint8_t card = 0)
    {
        // Writes the server's answer into the player data as the network would; the code matches
        // the last digit of the request, e.g. 2 answers Gamble_3102.
        ThePlayerData->Gamble.AnswerCode = code;
        ThePlayerData->Gamble.Result = result;
        ThePlayerData->Gamble.Amount = amount;
        ThePlayerData->Gamble.SecondAmount = amount2;
        ThePlayerData->Gamble.CardValue = card;
    }
    void Deal(const std::vector<uint8_t>& grid, bool won, uint32_t amount, bool reset)
    {
        // The deal is pressed first and the grid and answer are filled in afterwards; the game
        // reads them on the next Step.
        PressSlot(CCardGame::SlotDeal);
        for (int32_t i = 0; i < 9; ++i)
            ThePlayerData->Gamble.Grid[i] = grid[size_t(i)];
        ThePlayerData->Gamble.ResetFlag = reset ? 1 : 0;
        // Answer code 3 with result 1; the card field carries the won flag.
        Answer(3, 1, amount, 0, won ? 1 : 0);
    }
    // Frames until the state is `state` (at most `limit`).
    void Until(int32_t state, int32_t limit = 2000)
    {
        // Stops after `limit` frames so a state that is never reached fails the assert instead of
        // hanging.
        for (int32_t i = 0; i < limit && game->state != state; ++i)
            Step();
        ASSERT_EQ(game->state, state);
    }
    std::string Lines(const std::array<int32_t, CCardGame::kLines>& flags) const
    {
        std::string out;
        for (int32_t f : flags)
            out += f ? '1' : '0';
        return out;
    }
    // Five slot-button flags, a space, then four card-button flags, e.g. "10001 1111" right after
    // loading.
    std::string Enabled() const
    {
        std::string out;
        for (const CButton& b : game->slotButtons)
            out += b.enabled ? '1' : '0';
        out += ' ';
        for (const CButton& b : game->cardButtons)
            out += b.enabled ? '1' : '0';
        return out;
    }

    testkit::CapturingSender sent;
    std::unique_ptr<CCardGame> game;
    int32_t loaded = 0;
};

TEST(CardGameRules, LinesOfAPotAndTheWinningLinesAgainstAPythonReference)
{
    // Pots per stake: a stake of 0 bets nothing; more than eight lines' worth bets eight.
    struct Case
    {
        // Expected lines are pot / stake truncated and capped at 8: 250 / 100 gives 2 and 1200 /
        // 100 gives 8, while a pot below the stake, a stake of 0 or a negative pot gives 0.
        int32_t pot, stake, lines;
    } cases[] = {{100, 100, 1}, {200, 100, 2}, {250, 100, 2}, {800, 100, 8}, {1200, 100, 8},
                 {99, 100, 0},  {100, 0, 0},   {0, 100, 0},   {-100, 100, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CCardGame::LinesForPot(c.pot, c.stake), c.lines) << c.pot << " / " << c.stake;

    testkit::TempDir dir;
    // Seed 71 makes the 300 rows the same on every run; each row holds 9 grid cells, 8 bet flags
    // and 8 won flags, where a line wins only if it is bet and its three cells are equal.
    const std::string out = testkit::RunPython(dir, "lines.py", R"(
import random
LINES = [(3, 4, 5), (0, 1, 2), (6, 7, 8), (6, 4, 2), (0, 4, 8), (2, 5, 8), (1, 4, 7), (0, 3, 6)]
rng = random.Random(71)
for _ in range(300):
    grid = [rng.choice((1, 2, 3)) for _ in range(9)]
    bet = [1 if rng.random() < 0.6 else 0 for _ in range(8)]
    won = [1 if bet[i] and grid[a] == grid[b] == grid[c] else 0 for i, (a, b, c) in enumerate(LINES)]
    print(" ".join(map(str, grid + bet + won)))
)");
    std::istringstream rows(out);
    std::string line;
    int32_t checked = 0;
    // Each row is read back in the same order: grid, then bet, then won.
    while (std::getline(rows, line))
    {
        std::istringstream values(line);
        std::array<int32_t, 9> grid{};
        std::array<int32_t, 8> bet{}, won{};
        for (int32_t& v : grid)
            values >> v;
        for (int32_t& v : bet)
            values >> v;
        for (int32_t& v : won)
            values >> v;
        EXPECT_EQ(CCardGame::WinningLines(grid, bet), won) << line;
        ++checked;
    }
    // Checking the count catches a script that failed or printed fewer rows; the output is shown
    // when it does.
    EXPECT_EQ(checked, 300) << out;
}

TEST(CardGameRules, CardValuesAndTarotNames)
{
    // Values 0 to 22 map to themselves, and anything outside that range, including 255 and -1,
    // maps to image 22.
    EXPECT_EQ(CCardGame::CardImageOf(0), 0);
    EXPECT_EQ(CCardGame::CardImageOf(21), 21);
    EXPECT_EQ(CCardGame::CardImageOf(22), 22);
    EXPECT_EQ(CCardGame::CardImageOf(255), 22);
    EXPECT_EQ(CCardGame::CardImageOf(-1), 22);
    char name[16];
    // "tarocard255.tga" is 15 characters, so with its terminator it just fills the 16 bytes.
    EXPECT_TRUE(CCardGame::TarotFileName(255, name, sizeof name));
    EXPECT_STREQ(name, "tarocard255.tga");
    char small[8];
    // "tarocard9.tga" needs 14 bytes with its terminator, more than the 8 given, so the call must
    // fail.
    EXPECT_FALSE(CCardGame::TarotFileName(9, small, sizeof small)) << "cut, never overrun";
}

TEST(CardGameRules, FlipsEndFaceUpAtZeroOrFaceDownAtPi)
{
    // The start angles include values below 0 and above pi, so the final snap to exactly 0 or pi
    // is tested from every side.
    for (float start : {-CGameCard::kPi, 0.0f, 0.4f, CGameCard::kPi, 2.5f, 7.0f})
        for (uint8_t faceUp : {uint8_t(0), uint8_t(1)})
        {
            CGameCard card;
            card.angle = start;
            card.faceUp = faceUp;
            card.flipRequested = 1;
            // The first Update after a request answers true and the next one false; from then on
            // the flip runs while `flipping` is set.
            EXPECT_TRUE(card.Update(0.016f));
            EXPECT_FALSE(card.Update(0.016f));
            int32_t frames = 0;
            // Capped at 1000 frames so a flip that never ends cannot hang the test.
            while (card.flipping && frames++ < 1000)
                card.Update(0.016f);
            EXPECT_EQ(card.faceUp, faceUp ? 0 : 1);
            // Exact equality: the angle is snapped and not left at wherever the last step landed.
            EXPECT_EQ(card.angle, faceUp ? CGameCard::kPi : 0.0f) << start;
            // Half a turn at 1300 degrees a second takes 0.138 s.
            EXPECT_EQ(frames + 2, int32_t(std::ceil(CGameCard::kPi / (CGameCard::kFlipSpeed * 0.016f))));
        }
}

TEST_F(CardGameTest, BetsDealsAndTheCountUp)
{
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(game->fadeState, 0) << "the game fades in";
    // Only slot buttons 0 and 4 start enabled; all four card buttons are flagged enabled even in
    // slot mode.
    EXPECT_EQ(Enabled(), "10001 1111");
    PressSlot(CCardGame::SlotBet);
    // Clicks are ignored while the opening fade runs, so nothing is sent.
    EXPECT_EQ(Sent(), (std::vector<std::string>{})) << "no button while the fade runs";
    SettleFade();

    // Two bets: pots 100 and 200 at a stake of 100 bet line 0, then lines 0 and 1.
    PressSlot(CCardGame::SlotBet);
    // The bet is sent and the game waits in state 20 until the answer arrives.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Gamble_3102"}));
    EXPECT_EQ(game->state, 20);
    // Amount is the new pot and SecondAmount the money left, which Money takes over.
    Answer(2, 1, 100, 9900);
    Step();
    // LinesForPot(100, 100) = 1 line.
    EXPECT_EQ(Lines(game->lineBet), "10000000");
    EXPECT_EQ(game->Money, 9900u);
    PressSlot(CCardGame::SlotBet);
    Answer(2, 1, 200, 9800);
    Step();
    EXPECT_EQ(Lines(game->lineBet), "11000000");
    EXPECT_EQ(game->lineCount, 2);
    // With lines bet, slot button 1 becomes enabled as well.
    EXPECT_EQ(Enabled().substr(0, 5), "11001");

    // A won deal: three equal cards on line 0 (bet) and on line 5 (not bet).
    Sent();
    Deal({1, 2, 7, 4, 4, 4, 3, 5, 7}, true, 600, false);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Gamble_3103"}));
    Step();
    // State 1 is the reveal, during which every slot button is disabled.
    EXPECT_EQ(game->state, 1);
    EXPECT_EQ(Enabled().substr(0, 5), "00000");
    // The reveal: one card every 0.3 s, in order.
    for (int32_t card = 0; card < 9; ++card)
    {
        int32_t frames = 0;
        // Counts the frames each card stays next: 0.3 s / 0.016 s rounds up to 19.
        while (game->nextCard == card && frames < 100)
        {
            Step();
            ++frames;
        }
        EXPECT_EQ(frames, card == 0 ? 19 : 19) << "card " << card;
    }
    // Idle again once every card is shown and the lines are scored.
    Until(0);
    EXPECT_EQ(Lines(game->lineWon), "10000000") << "an unbet line wins nothing";
    EXPECT_EQ(game->pot, 600);
    // previousPot keeps the 200 that was bet, and targetMoney is 9800 + 600.
    EXPECT_EQ(game->previousPot, 200);
    EXPECT_EQ(game->targetMoney, 9800u + 600u);
    EXPECT_EQ(Enabled().substr(0, 5), "00110");

    // Collect: the money counts up by max(1, trunc(diff x 0.08)) a frame, each step off the pot.
    PressSlot(CCardGame::SlotCollect);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Gamble_3105"}));
    Answer(5);
    Step();
    EXPECT_EQ(game->state, 4);
    uint32_t money = 9800;
    int32_t pot = 600;
    while (money != 9800u + 600u)
    {
        // Worked example: the first diff is 600, giving a step of 48 (9848 and a pot of 552); next
        // 552 * 0.08 = 44.16 gives 44. From a diff of 12 down, each step is 1.
        const uint32_t step = std::max<uint32_t>(1, uint32_t(double(9800 + 600 - money) * 0.08));
        money += step;
        pot -= int32_t(step);
        Step();
        ASSERT_EQ(game->Money, money);
        ASSERT_EQ(game->pot, pot);
    }
    // The table clears and the same lines are bet again from the money.
    Until(0);
    EXPECT_EQ(game->Money, 10400u - 200u);
    EXPECT_EQ(game->pot, 200);
    EXPECT_EQ(Lines(game->lineBet), "11000000");
    EXPECT_EQ(Lines(game->lineWon), "00000000");
    EXPECT_EQ(Enabled().substr(0, 5), "11001");

    // A lost deal without the reset flag bets the same again; with it, nothing is bet.
    Deal({1, 2, 3, 4, 5, 6, 7, 8, 9}, false, 0, false);
    Step();
    // State 3 empties the pot before the table clears.
    Until(3);
    EXPECT_EQ(game->pot, 0);
    Until(0);
    // The lost deal re-bets 200: 10200 - 200 = 10000.
    EXPECT_EQ(game->Money, 10200u - 200u);
    EXPECT_EQ(game->pot, 200);
    EXPECT_EQ(Lines(game->lineBet), "11000000");
    Deal({1, 2, 3, 4, 5, 6, 7, 8, 9}, false, 0, true);
    Step();
    Until(3);
    Until(0);
    EXPECT_EQ(game->Money, 10000u);
    // With the reset flag nothing is taken from the money, and lineCount goes to -1.
    EXPECT_EQ(game->lineCount, -1);
    EXPECT_EQ(Lines(game->lineBet), "00000000");
    EXPECT_EQ(Enabled().substr(0, 5), "10001");
}

TEST_F(CardGameTest, DoubleIntoCardModeAndItsStages)
{
    SettleFade();
    PressSlot(CCardGame::SlotBet);
    Answer(2, 1, 100, 9900);
    Step();
    Deal({4, 4, 4, 1, 2, 3, 5, 6, 7}, true, 300, false);
    Step();
    Until(0);
    Sent();
    PressSlot(CCardGame::SlotDouble);
    // Double sends 3104; its answer carries the first card value, 9.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Gamble_3104"}));
    Answer(4, 0, 0, 0, 9);
    Step();
    // A fade-out starts, and the switch to card mode happens only after it ends.
    EXPECT_EQ(game->fadeState, 1);
    SettleFade();
    Step(); // the mode switch, fading in
    // Mode 0 is card mode, where the pot of 300 carries over.
    EXPECT_EQ(ThePlayerData->Gamble.Mode, 0);
    EXPECT_EQ(game->pot, 300);
    EXPECT_EQ(game->cards[1].value, 9);
    EXPECT_EQ(Enabled().substr(6), "1100");
    SettleFade();

    // Five won guesses: the fifth collects by itself.
    uint32_t pot = 300;
    for (int32_t stage = 1; stage <= 5; ++stage)
    {
        SCOPED_TRACE(stage);
        PressCard(CCardGame::CardGuessHigh);
        // Guessing high sends card=1.
        EXPECT_EQ(Sent(), (std::vector<std::string>{"Gamble_3107 card=1"}));
        EXPECT_EQ(Enabled().substr(6), "0000");
        pot *= 2;
        Answer(7, 1, pot, 0, 12);
        Until(2);
        // The fifth win goes straight to the count-up state 4; earlier ones return to idle.
        Until(stage == 5 ? 4 : 0);
        EXPECT_EQ(game->pot, int32_t(pot));
        if (stage == 5)
            break;
        EXPECT_EQ(game->stage, stage + 1);
        EXPECT_EQ(Enabled().substr(6), "0011");
        // Next sends 3108, and its answer brings the new card, 3, through states 3 and 0.
        PressCard(CCardGame::CardNext);
        EXPECT_EQ(Sent(), (std::vector<std::string>{"Gamble_3108"}));
        Answer(8, 0, 0, 0, 3);
        Until(3);
        Until(0);
        EXPECT_EQ(game->cards[1].value, 3);
        EXPECT_EQ(Enabled().substr(6), "1100");
    }
    // Read in state 4, before the count-up has moved any money.
    const uint32_t before = game->Money;
    Until(0);
    EXPECT_EQ(game->Money, before + 9600u) << "the pot collected without a request";
    EXPECT_TRUE(Sent().empty());
    SettleFade();
    // One more frame after the fade makes the switch back; Mode 1 is slot mode.
    Step(); // back to slot mode
    EXPECT_EQ(ThePlayerData->Gamble.Mode, 1);
    EXPECT_EQ(game->pot, 0);
}

TEST_F(CardGameTest, CardCollectWithoutWaitingAndALostGuess)
{
    SettleFade();
    PressSlot(CCardGame::SlotBet);
    Answer(2, 1, 100, 9900);
    Step();
    Deal({4, 4, 4, 1, 2, 3, 5, 6, 7}, true, 300, false);
    Step();
    Until(0);
    PressSlot(CCardGame::SlotDouble);
    Answer(4, 0, 0, 0, 9);
    Step();
    SettleFade();
    Step();
    SettleFade();
    // A won stage, then collect: the count-up starts at once, answer 9 or not.
    PressCard(CCardGame::CardGuessLow);
    Answer(7, 1, 600, 0, 2);
    Until(2);
    Until(0);
    Sent();
    // Collect sends 3109 and the count-up towards 9900 + 600 starts in the same frame, without
    // answer 9.
    PressCard(CCardGame::CardCollect);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Gamble_3109"}));
    EXPECT_EQ(game->state, 4);
    EXPECT_EQ(game->targetMoney, 9900u + 600u);
    SettleFade();
    Until(0);
    SettleFade();
    Step();
    SettleFade();

    // Double again and lose: the pot counts down to what the answer leaves, then into the money.
    PressSlot(CCardGame::SlotBet);
    // This round's bet answer leaves 10400 in hand.
    Answer(2, 1, 100, 10400);
    Step();
    Deal({4, 4, 4, 1, 2, 3, 5, 6, 7}, true, 500, false);
    Step();
    Until(0);
    PressSlot(CCardGame::SlotDouble);
    Answer(4, 0, 0, 0, 9);
    Step();
    SettleFade();
    Step();
    SettleFade();
    PressCard(CCardGame::CardGuessHigh);
    // A lost guess: result 0, and the answer leaves a pot of 50.
    Answer(7, 0, 50, 0, 1);
    Until(2);
    int32_t pot = game->pot;
    EXPECT_EQ(pot, 500);
    // The pot counts down only in subState 2; subState 3 ends the loop, with 400 frames at most.
    for (int32_t i = 0; i < 400 && game->subState != 3; ++i)
    {
        Step();
        if (game->subState == 2 && game->pot != pot)
        {
            // Worked example: 500 falls by int(450 * 0.12) = 54 to 446, then by int(396 * 0.12) =
            // 47 to 399.
            const int32_t step = std::max(1, int32_t(double(pot - 50) * 0.12));
            EXPECT_EQ(game->pot, pot - step);
            pot = game->pot;
        }
    }
    EXPECT_EQ(game->pot, 50);
    EXPECT_EQ(game->targetMoney, 10400u + 50u);
    // Runs until a fade starts, by which time the 50 has counted into the money: 10400 + 50.
    for (int32_t i = 0; i < 600 && game->fadeState == -1; ++i)
        Step();
    EXPECT_EQ(game->Money, 10450u);
    EXPECT_EQ(game->modeSwitchRequested, 1);
}

TEST_F(CardGameTest, DelayBoxLateAnswerAndLeaving)
{
    SettleFade();
    PressSlot(CCardGame::SlotBet);
    // Exactly 30000 on the hand-driven clock does not open the box; only one more does.
    AdvanceClock(30000);
    Step();
    EXPECT_FALSE(game->delayBox);
    AdvanceClock(1);
    Step();
    ASSERT_TRUE(game->delayBox);
    Answer(2, 1, 100, 9900);
    Step();
    // The next Step applies the late answer to the pot.
    EXPECT_FALSE(game->delayBox) << "a late answer closes the box";
    Step();
    EXPECT_EQ(game->pot, 100);

    // The leave: the money of the answer, a fade, then 2.
    Sent();
    PressSlot(CCardGame::SlotLeave);
    // Leave sends 3106, and its answer sets Money to 12345 outright.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Gamble_3106"}));
    Answer(6, 0, 12345);
    Step();
    EXPECT_EQ(game->Money, 12345u);
    int32_t r = 1;
    for (int32_t i = 0; i < 200 && r == 1; ++i)
        r = Step();
    EXPECT_EQ(r, 2);
}

TEST_F(CardGameTest, ConfirmingTheDelayBoxEndsTheProgram)
{
    SettleFade();
    // A slot button is pressed and no answer is ever given, so the box opens once 30001 has
    // passed.
    PressSlot(CCardGame::SlotDeal - 1);
    AdvanceClock(30001);
    Step();
    ASSERT_TRUE(game->delayBox);
    CMessage& box = *game->delayBox;
    ASSERT_FALSE(box.buttons.empty());
    // A point inside the box's first button: its offset from the box corner, plus 20 across and 10
    // down.
    const int32_t bx = box.x + box.buttons[0]->offsetX + 20, by = box.y + box.buttons[0]->offsetY + 10;
    int32_t r = 1;
    for (int32_t i = 0; i < 10; ++i)
        Step(bx, by, false);
    Step(bx, by, true);
    for (int32_t i = 0; i < 200 && r == 1; ++i)
        r = Step(bx, by, false);
    // Confirming the box makes Process answer 3.
    EXPECT_EQ(r, 3);
}

class CardGameLoadTest : public CardGameTest
{
protected:
    // Empty so that each loop iteration calls Start with its own missing file.
    void SetUp() override {}
};

TEST_F(CardGameLoadTest, AMissingImageAsksToLeaveAtOnce)
{
    for (const char* missing :
         {"data/interface/gamecard/game_card0.tga", "data/interface/gamecard/game_card22.tga",
          "data/interface/tarocard/tarocard22.tga", "data/interface/slotmain.tga",
          "data/interface/batline2.tga", "data/Effect/Strip_npc.EFT", "data/Strip/Strip_L_01.MON"})
    {
        SCOPED_TRACE(missing);
        // Start builds the game anew each time; TearDown at the end of the loop body undoes it.
        Start(missing);
        EXPECT_EQ(loaded, 0);
        // A failed load still answers 1 on its first frame and sends the leave request then.
        EXPECT_EQ(Step(), 1);
        EXPECT_EQ(Sent(), (std::vector<std::string>{"Gamble_3106"}));
        Step();
        // The second frame sends nothing, so the request goes out only once.
        EXPECT_TRUE(Sent().empty()) << "asked once";
        Answer(6, 0, 777);
        int32_t r = 1;
        for (int32_t i = 0; i < 10 && r == 1; ++i)
            r = Step();
        EXPECT_EQ(r, 2);
        EXPECT_EQ(game->Money, 777u);
        // When the missing file is one of the dealer's, no dealer may exist.
        EXPECT_FALSE(game->dealer && std::string(missing).find("Strip") != std::string::npos)
            << "no dealer without its effects or models";
        TearDown();
    }
    // Restarts with every file present, so the fixture's own TearDown has a game to tear down.
    Start("");
}

TEST(CardGameScene, DealerOfEachLevelAndFaction)
{
    struct Case
    {
        int32_t level;
        uint8_t faction;
        const char* file;
        float offset;
    } cases[] = {
        {0, 0, "Strip_L_01.MON", 0.0f},   {0, 1, "Strip_F_01.MON", 0.08f},  {1, 0, "Strip_L_02.MON", -0.01f},
        {5, 0, "Strip_L_02.MON", -0.01f}, {5, 1, "Strip_F_02.MON", 0.18f},  {2, 0, "Strip_L_03.MON", 0.04f},
        {6, 1, "Strip_F_03.MON", 0.0f},   {3, 1, "Strip_F_04.MON", 0.003f}, {4, 0, "Strip_L_05.MON", 0.02f},
        {4, 2, "Strip_F_05.MON", 0.01f},  {7, 0, "Strip_L_01.MON", 0.0f},   {-1, 1, "Strip_F_01.MON", 0.08f}};
    // Levels 1 and 5 share the _02 dealer; levels 7 and -1 fall back to the level-0 files; faction
    // 0 picks the L file and factions 1 and 2 the F file in these cases.
    for (const Case& c : cases)
    {
        const CCardGame::DealerChoice d = CCardGame::DealerFor(c.level, c.faction);
        EXPECT_STREQ(d.file, c.file) << c.level << " " << int(c.faction);
        EXPECT_FLOAT_EQ(d.heightOffset, c.offset) << c.level << " " << int(c.faction);
    }
}

// Straight-line distance from an eye to the dealer's fixed position, used for the zoom limits.
float DealerDistance(const GfxVector3& eye)
{
    const GfxVector3 dealer(CCardGame::kDealerPosition[0], CCardGame::kDealerPosition[1],
                            CCardGame::kDealerPosition[2]);
    return glm::length(eye - dealer);
}

TEST_F(CardGameTest, TheDealerStandsAndTheCameraLooksAtIt)
{
    ASSERT_EQ(loaded, 1);
    ASSERT_TRUE(game->dealer);
    // The dealer is placed with a fixed world id, x = 14.35, and faces along -z.
    EXPECT_EQ(game->dealer->WorldId, 909090u);
    EXPECT_FLOAT_EQ(game->dealer->Position[0], 14.35f);
    EXPECT_FLOAT_EQ(game->dealer->Facing[2], -1.0f);
    // Level 0, faction 0: no height offset; the eye 3 in front of and 0.1 above the target.
    EXPECT_LT(glm::length(game->cameraTarget - GfxVector3(14.35f, 1.45f, 13.4f)), 1e-5f);
    EXPECT_LT(glm::length(TheRenderer.eye - GfxVector3(14.35f, 1.55f, 10.4f)), 1e-5f);
    // The smoothed eye starts where the renderer's eye is, so there is nothing to ease towards at
    // first.
    EXPECT_EQ(game->smoothEye, TheRenderer.eye);
    Step();
    // Drawing looks from the smoothed eye at the target; light 0 shines along that view.
    EXPECT_EQ(TheRenderer.eye, game->smoothEye);
    EXPECT_EQ(TheRenderer.target, game->cameraTarget);
    // A left-handed look-at with +y up is rebuilt and compared with the renderer's view matrix
    // element by element.
    const glm::mat4 lookAt = glm::lookAtLH(game->smoothEye, game->cameraTarget, glm::vec3(0.0f, 1.0f, 0.0f));
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(TheRenderer.view[c][r], lookAt[c][r], 1e-5f) << c << " " << r;
    EXPECT_EQ(TheGameCamera->eye, game->smoothEye) << "the game camera looks from the same eye";
    EXPECT_EQ(TheGameCamera->target, game->cameraTarget);
    GfxLight light{};
    ASSERT_EQ(TheRenderer.Device()->GetLight(0, &light), GFX_OK);
    const GfxVector3 view = glm::normalize(game->cameraTarget - game->smoothEye);
    // A dot product of 1 means light 0 points exactly along the view.
    EXPECT_NEAR(glm::dot(light.direction, view), 1.0f, 1e-5f);
    EXPECT_TRUE(TheRenderer.Device()->GetLightEnable(0));
}

TEST_F(CardGameTest, TheCameraZoomsTurnsAndStaysInItsLimits)
{
    ASSERT_EQ(loaded, 1);
    SettleFade();
    // Towards the dealer the eye stops at 2.1, away from it at 6.0.
    for (int32_t i = 0; i < 40; ++i)
    {
        testkit::PushMouseWheel(5);
        Step();
    }
    EXPECT_NEAR(DealerDistance(game->desiredEye), CCardGame::kNearestEye, 1e-4f);
    // Sixty wheel-downs of 5 reach the far limit.
    for (int32_t i = 0; i < 60; ++i)
    {
        testkit::PushMouseWheel(-5);
        Step();
    }
    EXPECT_NEAR(DealerDistance(game->desiredEye), CCardGame::kFarthestEye, 1e-4f);
    // Up held: the view tilts down towards the dealer until it would pass 0.99 of straight down.
    testkit::PushKey(SDL_SCANCODE_UP, SDLK_UP, true);
    float lowest = 1.0f;
    for (int32_t i = 0; i < 400; ++i)
    {
        Step();
        const GfxVector3 view = glm::normalize(game->cameraTarget - game->desiredEye);
        // Keeps the lowest y of the view direction; -1 would be straight down.
        lowest = std::min(lowest, view.y);
    }
    testkit::PushKey(SDL_SCANCODE_UP, SDLK_UP, false);
    EXPECT_GE(lowest, -0.99f);
    EXPECT_LT(lowest, -0.9f) << "the tilt went on up to the limit";
    // Down held: the eye sinks but never below 0.8.
    testkit::PushKey(SDL_SCANCODE_DOWN, SDLK_DOWN, true);
    for (int32_t i = 0; i < 600; ++i)
        Step();
    testkit::PushKey(SDL_SCANCODE_DOWN, SDLK_DOWN, false);
    EXPECT_FLOAT_EQ(game->desiredEye.y, CCardGame::kLowestEye);
    // Two hundred idle frames let the smoothed eye catch up.
    Steps(200);
    // The smoothed eye has caught up with where the camera is asked to be.
    EXPECT_NEAR(glm::length(game->smoothEye - game->desiredEye), 0.0f, 1e-3f);
}

TEST_F(CardGameTest, TheCameraGoesHomeAndLightZeroIsTheWorldsAgain)
{
    ASSERT_EQ(loaded, 1);
    const GfxVector3 home = game->smoothEye;
    // Both eyes are moved off home by (1.5, 0.7, -1.0) so the return has distance to cover.
    game->smoothEye = game->desiredEye = home + GfxVector3(1.5f, 0.7f, -1.0f);
    game->SetCameraHome();
    int32_t frames = 0;
    FrameElapsed = kDt;
    // MoveCameraHome is called directly, without Step, and answers true while the camera is still
    // moving; 2000 calls are the cap.
    while (game->MoveCameraHome() && frames < 2000)
        ++frames;
    EXPECT_LT(frames, 2000);
    EXPECT_LT(glm::length(game->smoothEye - home), 0.004f);
    EXPECT_EQ(game->desiredEye, game->smoothEye);
    EXPECT_EQ(game->cameraMoving, 0);

    // Destroying the game hands light 0 back to the world: directional, along the renderer's light
    // direction, with full red diffuse.
    game.reset();
    GfxLight light{};
    ASSERT_EQ(TheRenderer.Device()->GetLight(0, &light), GFX_OK);
    EXPECT_EQ(light.type, GFX_LIGHT_DIRECTIONAL);
    EXPECT_EQ(light.direction, TheRenderer.lightDirection);
    EXPECT_EQ(light.diffuse.r, 1.0f);
    EXPECT_TRUE(TheRenderer.Device()->GetLightEnable(0));
}

} // namespace
