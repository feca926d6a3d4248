/*
 * Runs the gamble panel in two modes that share one set of cards, amounts and state machine. Slot
 * mode deals a grid of cards scored along bet lines; card mode has the player guess against a
 * reference card over up to five stages. Process runs once per frame: it yields to a running fade,
 * an ending, a load failure, a pending mode switch or a delay box, and only then advances the
 * current mode. A button press sends a request and enters a wait state (20 to 32); the answer code
 * in the shared gamble data then moves the game into the animated states 0 to 4. Render draws the
 * scene, the current mode's panel, the delay box and the fade, and advances the fade.
 */
#include "ui/services/CCardGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "actors/CNpc.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "engine/CInput.h"
#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/GambleState.h"
#include "net/NetSenders.h"
#include "platform/gfx/GfxStageModulate.h"
#include "platform/input/KeyCodes.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{

// Keyed sounds of the card game (type 50).
constexpr int32_t kCardSoundType = 50;
// Indices into kCardSounds, which double as the keys under which each sound of type 50 is
// preloaded and played.
constexpr int32_t kSoundBet = 0, kSoundTurn = 1, kSoundWin = 2, kSoundLoss = 3, kSoundStageWon = 4,
                  kSoundMoney = 5, kSoundOpen = 6;
struct CARD_SOUND
{
    const char* file;
    int32_t count;
};
constexpr CARD_SOUND kCardSounds[] = {
    {"cd_betting01.wav", 3}, {"cd_turn01.wav", 3},     {"cd_success01.wav", 2}, {"cd_unsuccess01.wav", 2},
    {"cd_success02.wav", 2}, {"cd_moneyup01.wav", 10}, {"cd_open01.wav", 2}};

// Messages.
constexpr int32_t kMsgSlotReady = 9014, kMsgCardReady = 9015, kMsgDealWon = 9016, kMsgFirstStage = 9017,
                  kMsgLaterStage = 9018, kMsgGuessLost = 9019;

constexpr int32_t kLastStage = 5;
constexpr int32_t kDelayBoxKind = 14;
constexpr float kRevealStep = 0.3f, kRevealSettle = 0.5f, kLossPause = 1.0f, kClearPause = 0.3f;
constexpr float kCollectPause = 0.5f, kCardRevealDelay = 0.1f, kCardSettle = 1.0f, kStageWonCamera = 4.0f;
constexpr float kLostPotPause = 1.0f, kLostMoneyPause = 0.8f, kLostSwitch = 2.0f, kNextTurnBack = 0.1f;
constexpr float kNextSettle = 0.5f, kCountStep = 0.0001f, kMoneySoundGap = 0.045f, kPanelFadeSpeed = 0.8f;
// Each counting step moves money by 8% and the pot by 12% of the distance still left, never by
// less than 1.
constexpr double kMoneyStepShare = 0.08, kPotStepShare = 0.12;

// Panel layout, from the panel origin.
constexpr int32_t kSlotButtonX[CCardGame::SlotButtons] = {228, 311, 394, 518, 608};
constexpr int32_t kCardButtonX[CCardGame::CardButtons] = {228, 311, 518, 608};
// Buttons draw a 128 by 64 image but are hit only in an 83 by 36 area.
constexpr int32_t kButtonY = 530, kButtonImageW = 128, kButtonImageH = 64, kButtonHitW = 83, kButtonHitH = 36;
constexpr int32_t kMessageX = 38, kMessageY = 104, kMessageWrap = 169;
constexpr int32_t kAmountX = 120, kPotY = 456, kMoneyY = 499;
constexpr int32_t kCloseLeft = 660, kCloseRight = 690, kCloseTop = 5, kCloseBottom = 30;
// DrawCard takes centres, so each grid position adds half the 80 by 120 card to its left and top
// edge.
constexpr float kGridColumnX[3] = {287 + 40, 402 + 40, 517 + 40};
constexpr float kGridRowY[3] = {109 + 60, 239 + 60, 369 + 60};
constexpr float kGridCardW = 80, kGridCardH = 120, kTarotW = 150, kTarotH = 250;
// Centres again: 75 and 125 are half the 150 by 250 tarot card.
constexpr float kTarotX[2] = {288 + 75, 484 + 75};
constexpr float kTarotY = 183 + 125;

// Line markers: badge, the three pieces and their shape.
struct LINE_MARK
{
    int32_t badgeX, badgeY;
    int32_t pieces[3][2];
    int32_t shape;
};
// Indexed by line number. shape picks the row of kPieceUv used for the line's three pieces.
constexpr LINE_MARK kLineMarks[CCardGame::kLines] = {
    {608, 280, {{364, 292}, {479, 292}, {593, 291}}, 0}, {608, 151, {{364, 162}, {479, 162}, {593, 162}}, 0},
    {608, 407, {{364, 420}, {479, 420}, {593, 419}}, 0}, {608, 83, {{364, 327}, {479, 196}, {594, 103}}, 1},
    {608, 471, {{364, 203}, {479, 330}, {594, 460}}, 2}, {537, 61, {{550, 94}, {550, 225}, {550, 355}}, 3},
    {422, 61, {{435, 94}, {435, 225}, {435, 355}}, 3},   {309, 61, {{321, 94}, {321, 225}, {321, 355}}, 3}};
// u from, u to, v from, v to of each shape's three pieces.
constexpr float kPieceUv[4][3][4] = {
    {{0.25f, 0.375f, 0, 0.5f}, {0.25f, 0.375f, 0, 0.5f}, {0.375f, 0.5f, 0, 0.5f}},
    {{0.25f, 0.375f, 0.5f, 1}, {0.125f, 0.25f, 0.5f, 1}, {0.5f, 0.625f, 0, 0.5f}},
    {{0, 0.125f, 0.5f, 1}, {0.375f, 0.5f, 0.5f, 1}, {0.5f, 0.625f, 0.5f, 1}},
    {{0, 0.125f, 0, 0.5f}, {0.125f, 0.25f, 0, 0.5f}, {0.125f, 0.25f, 0, 0.5f}}};
constexpr float kMarkSize = 64.0f;

void LogMissing(const char* what)
{
    DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__,
                              "card game: %s missing; the game asks to leave at once", what);
}

bool CardRightIdle()
{
    return !TheInput || TheInput->GetRightState() == 0;
}

bool EscapeNewlyPressed()
{
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    return keyboard && keyboard->IsKeyPressed(KeyCode::Escape);
}

// Alpha is clamped to 0..1 and rounded; 0.5 gives 128 in the top byte (127.5 rounded up).
GfxColour WithAlpha(float alpha, uint32_t rgb)
{
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    return (uint32_t(a * 255.0f + 0.5f) << 24) | (rgb & 0x00FFFFFF);
}

// The panels fade by their tint's alpha, which counts only while the stage modulates by it.
void ModulateByTint()
{
    if (GfxDevice* device = TheRenderer.Device())
        GfxStageModulate(*device, 0);
}

} // namespace

CCardGame::CCardGame()
{
    // flipOrder starts as the identity, so the grid cards flip in index order.
    for (int32_t i = 0; i < kGridCards; ++i)
        flipOrder[size_t(i)] = i;
}

CCardGame::~CCardGame()
{
    ReleaseScene();
    for (CButton& b : slotButtons)
        b.ReleaseSprites();
    for (CButton& b : cardButtons)
        b.ReleaseSprites();
    if (TheSoundManager)
        for (int32_t i = 0; i < int32_t(std::size(kCardSounds)); ++i)
            TheSoundManager->UnloadKeyedSound(kCardSoundType, i);
}

int32_t CCardGame::LinesForPot(int32_t pot, int32_t stake)
{
    // A zero or negative stake or pot gives 0 lines. Pot 250 with stake 100 gives 2 lines, and a
    // large pot is capped at kLines.
    if (stake <= 0 || pot <= 0)
        return 0;
    return std::min(pot / stake, kLines);
}

int32_t CCardGame::CardImageOf(int32_t value)
{
    // A value outside 0..kCardBack-1 draws the back image.
    return value >= 0 && value < kCardBack ? value : kCardBack;
}

bool CCardGame::TarotFileName(int32_t value, char* out, size_t size)
{
    const int n = std::snprintf(out, size, "tarocard%d.tga", value);
    // False on an encoding error or when the name was cut short to fit.
    return n > 0 && size_t(n) < size;
}

bool CCardGame::LoadImages()
{
    panelX = int32_t(float(ScreenWidth) * 0.5f - 356.0f);
    panelY = int32_t(float(ScreenHeight) * 0.5f - 292.5f);
    char file[40];
    for (int32_t i = 0; i < kCardImages; ++i)
    {
        std::snprintf(file, sizeof file, "game_card%d.tga", i);
        if (!cardImages[size_t(i)].Load("data/interface/gamecard", file, 0.0f, 0.0f))
        {
            LogMissing(file);
            return false;
        }
    }
    // Only the back image (slot 2) is loaded here; slots 0 and 1 are loaded for each value by
    // LoadTarotCard.
    if (!tarotImages[2].Load("data/interface/tarocard", "tarocard22.tga", 0.0f, 0.0f))
    {
        LogMissing("tarocard22.tga");
        return false;
    }
    return true;
}

void CCardGame::CreateButtons()
{
    for (int32_t i = 0; i < SlotButtons; ++i)
    {
        // Slot button i takes the i-th eighth-wide column of slotbutton.tga; card buttons below
        // take quarter-wide columns.
        const float u = float(i) * 0.125f;
        CButton& b = slotButtons[size_t(i)];
        b.Create(panelX, panelY, kSlotButtonX[i], kButtonY, kButtonImageW, kButtonImageH, kButtonHitW,
                 kButtonHitH, nullptr, "slotbutton.tga", 1, uihelpers::ColumnBands(u, u + 0.125f), nullptr);
        b.SetCaptionOffset(0, 1);
        b.SetAlpha(1.0f);
    }
    for (int32_t i = 0; i < CardButtons; ++i)
    {
        const float u = float(i) * 0.25f;
        CButton& b = cardButtons[size_t(i)];
        b.Create(panelX, panelY, kCardButtonX[i], kButtonY, kButtonImageW, kButtonImageH, kButtonHitW,
                 kButtonHitH, nullptr, "cardbutton.tga", 1, uihelpers::ColumnBands(u, u + 0.25f), nullptr);
        b.SetCaptionOffset(0, 1);
        b.SetAlpha(1.0f);
    }
    messageText.Create(panelX, panelY, kMessageX, kMessageY, kMessageWrap, -1, 255, 255, 255);
    SetMessage(kMsgSlotReady);
}

void CCardGame::ResetRules()
{
    pot = 0;
    // Amount is clamped to INT32_MAX so the stake can never turn negative.
    stake = int32_t(std::min<uint32_t>(ThePlayerData->Gamble.Amount, INT32_MAX));
    Money = ThePlayerData->Money;
    targetMoney = 0;
    lineCount = -1;
    // Mode 1 is slot mode: Process runs UpdateSlotMode while Mode is non-zero.
    ThePlayerData->Gamble.Mode = 1;
    ThePlayerData->Gamble.FlipSound = 1;
    lineBet.fill(0);
    lineWon.fill(0);
    slotButtons[SlotDeal].Enable(0);
    slotButtons[SlotCollect].Enable(0);
    slotButtons[SlotDouble].Enable(0);
}

int32_t CCardGame::Load()
{
    // loadFailed stays 1 through every early return. Process then asks the server to leave through
    // ProcessLoadFailure instead of running the game.
    loadFailed = 1;
    if (!LoadImages())
        return 0;
    for (CGameCard& c : cards)
        c.Reset();
    CreateButtons();
    ResetRules();
    struct PANEL_IMAGE
    {
        CImageQuad* image;
        const char* file;
        float w, h;
    } panels[] = {{&slotPanel, "slotmain.tga", 1024, 1024},
                  {&cardPanel, "cardmain.tga", 1024, 1024},
                  {&lineBadges, "batno.tga", 256, 256},
                  {&linePieces, "batline.tga", 256, 128},
                  {&wonLinePieces, "batline2.tga", 256, 128}};
    for (const PANEL_IMAGE& p : panels)
        if (!p.image->Load("data/interface", p.file, p.w, p.h))
        {
            LogMissing(p.file);
            return 0;
        }
    SetState(0, 0, 0.0f);
    if (!LoadScene())
        return 0;
    panelAlpha = 1.0f;
    // fadeState 0 makes the next Render begin a fade-in. Until that fade ends, Process does
    // nothing but update the mouse and camera.
    fadeState = 0;
    if (TheSoundManager)
        for (int32_t i = 0; i < int32_t(std::size(kCardSounds)); ++i)
            TheSoundManager->PreloadKeyedSound(kCardSoundType, i, kCardSounds[i].file, kCardSounds[i].count,
                                               true);
    loadFailed = 0;
    return 1;
}

void CCardGame::SetMessage(int32_t message)
{
    messageText.Clear();
    messageText.SetText(GetMsg(message));
}

void CCardGame::PlayCardSound(int32_t sound) const
{
    if (!TheSoundManager)
        return;
    const SoundVec eye{TheRenderer.eye.x, TheRenderer.eye.y, TheRenderer.eye.z};
    TheSoundManager->PlayKeyedSound(kCardSoundType, sound, eye, 1000.0f);
}

void CCardGame::SetState(int32_t newState, int32_t newSubState, float newTimer)
{
    state = newState;
    subState = newSubState;
    timer = newTimer;
    // Every state change restarts the spacing of the money sound.
    soundTimer = 0.0f;
}

void CCardGame::StartWait()
{
    // AnswerCode is zeroed so that an answer left from an earlier request cannot satisfy the new
    // wait.
    ThePlayerData->Gamble.AnswerCode = 0;
    waitStart = platform::GetTickCount();
}

bool CCardGame::WaitAnswer(uint32_t answer)
{
    if (ThePlayerData->Gamble.AnswerCode == answer)
    {
        delayBox.reset();
        return true;
    }
    // The delay box opens once the wait passes kAnswerWaitMs and is not reopened while it stands;
    // the matching answer closes it.
    if (!delayBox && platform::GetTickCount() - waitStart > kAnswerWaitMs)
    {
        delayBox = uihelpers::Make<CMessage>();
        if (delayBox)
            delayBox->Create(kDelayBoxKind);
    }
    return false;
}

int32_t CCardGame::CountMoneyUp(uint32_t target)
{
    int32_t step = 0;
    stepTimer += FrameElapsed;
    // Money 1000 with target 2000 adds 80 on this step; a gap of 5 adds 1, since the step is at
    // least 1. The caller takes the returned step off the pot.
    if (stepTimer > kCountStep)
    {
        if (Money == target)
        {
            soundTimer = 0.0f;
            return 0;
        }
        // A target below the money (an amount past the counter's range) is taken at once rather
        // than counted up to through the wrap.
        if (Money > target)
        {
            Money = target;
            return 0;
        }
        step = std::max<int32_t>(
            1, int32_t(std::min<double>(double(target - Money) * kMoneyStepShare, INT32_MAX)));
        Money += uint32_t(step);
        stepTimer = 0.0f;
    }
    soundTimer += FrameElapsed;
    if (soundTimer >= kMoneySoundGap)
    {
        PlayCardSound(kSoundMoney);
        soundTimer = 0.0f;
    }
    return step;
}

int32_t CCardGame::CountPotDown(int32_t target)
{
    int32_t step = 0;
    stepTimer += FrameElapsed;
    if (stepTimer > kCountStep)
    {
        if (pot <= target)
        {
            pot = target;
            soundTimer = 0.0f;
            return 0;
        }
        // Pot 1000 counting down to 0 drops 120 first. The 64-bit difference cannot overflow even
        // for a negative target.
        step = std::max<int32_t>(1, int32_t(double(int64_t(pot) - target) * kPotStepShare));
        pot -= step;
        stepTimer = 0.0f;
    }
    soundTimer += FrameElapsed;
    if (soundTimer >= kMoneySoundGap)
    {
        PlayCardSound(kSoundMoney);
        soundTimer = 0.0f;
    }
    return step;
}

bool CCardGame::FadePanelOut()
{
    // Returns true while still fading. At 0.8 per unit of FrameElapsed, a full fade takes 1.25
    // units, and panelFading blocks the button reading and the panel toggle meanwhile.
    panelFading = 1;
    panelAlpha -= kPanelFadeSpeed * FrameElapsed;
    if (panelAlpha > 0.0f)
        return true;
    panelAlpha = 0.0f;
    panelFading = 0;
    return false;
}

bool CCardGame::FadePanelIn()
{
    panelFading = 1;
    panelAlpha += kPanelFadeSpeed * FrameElapsed;
    if (panelAlpha < 1.0f)
        return true;
    panelAlpha = 1.0f;
    panelFading = 0;
    return false;
}

void CCardGame::LoadTarotCard(int32_t slot, int32_t value)
{
    if (slot < 0 || slot > 1)
        return;
    CImageQuad& image = tarotImages[size_t(slot)];
    // The old image is released first, so a value without a file leaves the slot empty and
    // RenderCardPanel falls back to the back.
    image.Release();
    char file[32];
    if (TarotFileName(value, file, sizeof file))
        image.Load("data/interface/tarocard", file, 0.0f, 0.0f);
}

void CCardGame::StartFadeOut()
{
    fadeState = 1;
}

bool CCardGame::ButtonsReadable() const
{
    // Clicks count only while the panel is shown and not fading, and the state machine is idle in
    // state 0; waits and animations ignore them.
    return panelShown && !panelFading && state == 0;
}

int32_t CCardGame::PressedButton(std::span<CButton> buttons)
{
    int32_t pressed = -1;
    // Every button's Update runs even after a hit, so all of them are updated each frame; the
    // lowest index wins.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].Update(panelX, panelY) && pressed < 0)
            pressed = int32_t(i);
    return pressed;
}

void CCardGame::ReadButtons(std::span<CButton> buttons, void (CCardGame::*pressed)(int32_t))
{
    // TogglePanel runs first, so an Escape or a close click on this frame hides the panel before
    // any button is read.
    TogglePanel();
    if (!ButtonsReadable())
        return;
    const int32_t button = PressedButton(buttons);
    if (button >= 0)
        (this->*pressed)(button);
}

void CCardGame::TogglePanel()
{
    if (panelFading)
        return;
    // Escape shows or hides the panel. The close box only hides it, and only on a fresh press
    // while the right button is up.
    if (EscapeNewlyPressed())
        panelShown = panelShown ? 0 : 1;
    const UiMouseState mouse = UiMouse();
    if (panelShown && mouse.FreshPress() && CardRightIdle() && mouse.x >= panelX + kCloseLeft &&
        mouse.x <= panelX + kCloseRight && mouse.y >= panelY + kCloseTop && mouse.y <= panelY + kCloseBottom)
        panelShown = 0;
}

void CCardGame::UpdateCards()
{
    // The flip sound follows the mode: turn in slot mode, open in card mode. FlipSound 0 keeps
    // flips silent, as while the table is cleared.
    const int32_t sound = ThePlayerData->Gamble.Mode ? kSoundTurn : kSoundOpen;
    for (CGameCard& c : cards)
        if (c.Update(FrameElapsed) && ThePlayerData->Gamble.FlipSound)
            PlayCardSound(sound);
}

// ---- slot mode ----

void CCardGame::SlotButtonPressed(int32_t button)
{
    // Entry i belongs to slot button i: the request it sends and the wait state in which
    // UpdateSlotMode looks for the answer.
    static constexpr struct
    {
        void (*send)();
        int32_t waitState;
    } kRequests[SlotButtons] = {{&SendGamble_3102, 20},
                                {&SendGamble_3103, 21},
                                {&SendGamble_3105, 22},
                                {&SendGamble_3104, 23},
                                {&SendGamble_3106, 24}};
    // The pressed button stays disabled until the state machine enables it again, so one press
    // sends one request.
    slotButtons[size_t(button)].Enable(0);
    StartWait();
    kRequests[button].send();
    SetState(kRequests[button].waitState, 0, 0.0f);
}

void CCardGame::SlotBetAnswered()
{
    // Result 1: the pot becomes the server's amount, money the second amount, and the first
    // LinesForPot(pot, stake) lines are marked bet. Result 2 puts the pot back into money and
    // clears the lines.
    if (ThePlayerData->Gamble.Result == 1)
    {
        pot = int32_t(std::min<uint32_t>(ThePlayerData->Gamble.Amount, INT32_MAX));
        Money = ThePlayerData->Gamble.SecondAmount;
        lineCount = LinesForPot(pot, stake);
        for (int32_t i = 0; i < kLines; ++i)
            lineBet[size_t(i)] = i < lineCount ? 1 : 0;
        slotButtons[SlotBet].Enable(1);
        slotButtons[SlotDeal].Enable(1);
        PlayCardSound(kSoundBet);
    }
    else if (ThePlayerData->Gamble.Result == 2)
    {
        Money += uint32_t(pot);
        pot = 0;
        lineCount = -1;
        lineBet.fill(0);
        slotButtons[SlotBet].Enable(1);
        slotButtons[SlotDeal].Enable(0);
    }
    else
        slotButtons[SlotBet].Enable(1);
    SetState(0, 0, 0.0f);
}

void CCardGame::SlotDealAnswered()
{
    if (ThePlayerData->Gamble.Result == 0)
    {
        slotButtons[SlotDeal].Enable(0);
        SetState(0, 0, 0.0f);
        return;
    }
    // The whole grid and its outcome arrive in one answer; the cards then only animate toward
    // values already known.
    for (int32_t i = 0; i < kGridCards; ++i)
        cards[size_t(i)].value = ThePlayerData->Gamble.Grid[i];
    dealWon = ThePlayerData->Gamble.CardValue != 0 ? 1 : 0;
    winAmount = int32_t(std::min<uint32_t>(ThePlayerData->Gamble.Amount, INT32_MAX));
    resetFlag = ThePlayerData->Gamble.ResetFlag;
    for (CButton& b : slotButtons)
        b.Enable(0);
    nextCard = 0;
    for (int32_t i = 0; i < kGridCards; ++i)
        flipOrder[size_t(i)] = i;
    ThePlayerData->Gamble.FlipSound = 1;
    SetState(1, 0, 0.0f);
}

void CCardGame::SlotReveal()
{
    // One card is asked to flip every kRevealStep. Once all have been asked, the wait goes on
    // until every card is face up, then runs at double speed to kRevealSettle.
    if (nextCard < kGridCards)
    {
        timer += FrameElapsed;
        if (timer > kRevealStep)
        {
            cards[size_t(flipOrder[size_t(nextCard++)])].flipRequested = 1;
            timer = 0.0f;
        }
        return;
    }
    for (const CGameCard& c : cards)
        if (!c.faceUp)
            return;
    timer += 2.0f * FrameElapsed;
    if (timer <= kRevealSettle)
        return;
    PlayCardSound(dealWon ? kSoundWin : kSoundLoss);
    // A negative win amount adds nothing to the target.
    targetMoney = Money + uint32_t(std::max(winAmount, 0));
    SetState(2, 0, 0.0f);
}

std::array<int32_t, CCardGame::kLines> CCardGame::WinningLines(const std::array<int32_t, kGridCards>& values,
                                                               const std::array<int32_t, kLines>& bet)
{
    std::array<int32_t, kLines> won{};
    for (int32_t line = 0; line < kLines; ++line)
    {
        const int32_t* k = kLineCards[line];
        const int32_t v = values[size_t(k[0])];
        won[size_t(line)] =
            bet[size_t(line)] && values[size_t(k[1])] == v && values[size_t(k[2])] == v ? 1 : 0;
    }
    return won;
}

void CCardGame::MarkWonLines()
{
    std::array<int32_t, kGridCards> values{};
    for (int32_t i = 0; i < kGridCards; ++i)
        values[size_t(i)] = cards[size_t(i)].value;
    const std::array<int32_t, kLines> won = WinningLines(values, lineBet);
    for (int32_t line = 0; line < kLines; ++line)
        lineWon[size_t(line)] |= won[size_t(line)];
}

void CCardGame::SlotResult()
{
    // A win keeps the cards up and offers collect or double. A loss waits kLossPause, empties the
    // pot and turns the table back in silence.
    if (dealWon)
    {
        MarkWonLines();
        previousPot = pot;
        pot = winAmount;
        slotButtons[SlotCollect].Enable(1);
        slotButtons[SlotDouble].Enable(1);
        SetMessage(kMsgDealWon);
        SetState(0, 0, 0.0f);
        return;
    }
    timer += FrameElapsed;
    if (timer <= kLossPause)
        return;
    previousPot = pot;
    pot = 0;
    ThePlayerData->Gamble.FlipSound = 0;
    SetState(3, 0, 0.0f);
}

void CCardGame::SlotClearTable()
{
    timer += FrameElapsed;
    bool anyFaceUp = false;
    // Face-up cards that are not already turning are asked to flip back. The table settles only
    // when none is face up and kClearPause has passed.
    for (CGameCard& c : cards)
        if (c.faceUp)
        {
            anyFaceUp = true;
            if (!c.flipping)
                c.flipRequested = 1;
        }
    if (anyFaceUp || timer <= kClearPause)
        return;
    lineWon.fill(0);
    // With resetFlag the bet lines are dropped. Without it the previous pot is taken from money
    // again and staked, so the same bet stands for the next deal.
    if (resetFlag)
    {
        lineBet.fill(0);
        lineCount = -1;
    }
    else
    {
        Money -= uint32_t(previousPot);
        pot = previousPot;
    }
    for (CButton& b : slotButtons)
        b.Enable(1);
    slotButtons[SlotCollect].Enable(0);
    slotButtons[SlotDouble].Enable(0);
    if (pot == 0)
        slotButtons[SlotDeal].Enable(0);
    // With resetFlag, a player whose money is below the stake cannot bet again.
    if (resetFlag && Money < uint32_t(std::max(stake, 0)))
        slotButtons[SlotBet].Enable(0);
    SetMessage(kMsgSlotReady);
    SetState(0, 0, 0.0f);
}

bool CCardGame::CollectDone()
{
    // Sub-state 0 moves the pot into money step by step, each step leaving the pot as it reaches
    // money. Sub-state 1 pauses kCollectPause before reporting done.
    if (subState == 0)
    {
        pot -= CountMoneyUp(targetMoney);
        if (Money == targetMoney)
            SetState(4, 1, 0.0f);
        return false;
    }
    timer += FrameElapsed;
    return timer > kCollectPause;
}

void CCardGame::SlotCollectStep()
{
    if (CollectDone())
    {
        ThePlayerData->Gamble.FlipSound = 0;
        SetState(3, 0, 0.0f);
    }
}

void CCardGame::UpdateSlotMode()
{
    // Buttons are read before the switch, so a press on this frame enters its wait state and the
    // wait is checked at once.
    ReadButtons(slotButtons, &CCardGame::SlotButtonPressed);
    switch (state)
    {
    // Each wait state waits for its own answer code: bet 2, deal 3, collect 5, double 4, leave 6.
    case 20:
        if (WaitAnswer(2))
            SlotBetAnswered();
        break;
    case 21:
        if (WaitAnswer(3))
            SlotDealAnswered();
        break;
    case 22:
        if (WaitAnswer(5))
            SetState(4, 0, 0.0f);
        break;
    case 23:
        if (WaitAnswer(4))
        {
            referenceCard = ThePlayerData->Gamble.CardValue;
            LoadTarotCard(1, referenceCard);
            // The double answer carries the reference card. The switch to card mode waits until
            // the fade-out ends; then Process calls SwitchMode.
            modeSwitchRequested = 1;
            StartFadeOut();
            SetState(0, 0, 0.0f);
        }
        break;
    case 24:
        if (WaitAnswer(6))
        {
            Money = ThePlayerData->Gamble.Amount;
            pot = 0;
            StartFadeOut();
            // ending makes Process return 2 once the fade-out has finished.
            ending = 1;
        }
        break;
    case 1:
        SlotReveal();
        break;
    case 2:
        SlotResult();
        break;
    case 3:
        SlotClearTable();
        break;
    case 4:
        SlotCollectStep();
        break;
    default:
        break;
    }
}

// ---- card mode ----

void CCardGame::CardButtonPressed(int32_t button)
{
    switch (button)
    {
    case CardGuessHigh:
    case CardGuessLow:
        // A guess disables every card button and sends 1 for high or 0 for low.
        for (CButton& b : cardButtons)
            b.Enable(0);
        StartWait();
        SendGamble_3107(button == CardGuessHigh ? 1 : 0);
        SetState(31, 0, 0.0f);
        break;
    case CardCollect:
        cardButtons[CardCollect].Enable(0);
        cardButtons[CardNext].Enable(0);
        StartWait();
        SendGamble_3109();
        // Collect goes straight to state 4 to count the pot into money; no wait state follows this
        // request.
        targetMoney = Money + uint32_t(std::max(pot, 0));
        SetState(4, 0, 0.0f);
        break;
    default:
        cardButtons[CardCollect].Enable(0);
        cardButtons[CardNext].Enable(0);
        StartWait();
        SendGamble_3108();
        SetState(32, 0, 0.0f);
        break;
    }
}

void CCardGame::CardReveal()
{
    // cards[0] is the card being guessed; cards[1] shows the reference.
    CGameCard& hidden = cards[0];
    if (!hidden.faceUp)
    {
        timer += FrameElapsed;
        // The flip is asked for once, after kCardRevealDelay, and not while the card is already
        // turning.
        if (!hidden.flipping && timer > kCardRevealDelay)
        {
            hidden.flipRequested = 1;
            timer = 0.0f;
        }
        return;
    }
    timer += 2.0f * FrameElapsed;
    if (timer > kCardSettle)
        SetState(2, 0, 0.0f);
}

void CCardGame::CardGuessWon()
{
    timer += FrameElapsed;
    // Sub-states run in order: fade the panel out, spawn the dealer effect and set the dealer
    // model, hold the camera for kStageWonCamera, bring panel and camera back, then settle the
    // stage.
    switch (subState)
    {
    case 0:
        if (!FadePanelOut())
            SetState(2, 1, 0.0f);
        break;
    case 1:
        SpawnDealerEffect(0);
        PlayCardSound(kSoundStageWon);
        SetDealerModel(stage);
        SetState(2, 2, 0.0f);
        break;
    case 2:
        if (timer > kStageWonCamera)
        {
            SetCameraHome();
            SetState(2, 3, 0.0f);
        }
        break;
    case 3:
    {
        // The panel and the camera both finish before the stage is settled.
        const bool fading = FadePanelIn();
        // Both calls run before the test, so && cannot skip MoveCameraHome while the panel is
        // still fading in.
        const bool moving = MoveCameraHome();
        if (!fading && !moving)
            SetState(2, 4, 0.0f);
        break;
    }
    default:
        SetMessage(stage == 1 ? kMsgFirstStage : kMsgLaterStage);
        pot = winAmount;
        // At the last stage the win is collected at once. Before it, the stage advances and the
        // player may collect or ask for the next card.
        if (stage >= kLastStage)
        {
            targetMoney = Money + uint32_t(std::max(pot, 0));
            SetState(4, 0, 0.0f);
            break;
        }
        ++stage;
        cardButtons[CardCollect].Enable(1);
        cardButtons[CardNext].Enable(1);
        SetState(0, 0, 0.0f);
        break;
    }
}

void CCardGame::CardGuessLost()
{
    timer += FrameElapsed;
    // Sub-states: show the loss message, pause, count the pot down to winAmount, pause, count
    // winAmount into money (emptying the pot), then after kLostSwitch go back to slot mode.
    switch (subState)
    {
    case 0:
        SetMessage(kMsgGuessLost);
        SetState(2, 1, 0.0f);
        break;
    case 1:
        if (timer > kLostPotPause)
            SetState(2, 2, 0.0f);
        break;
    case 2:
        CountPotDown(winAmount);
        if (pot <= winAmount)
        {
            targetMoney = Money + uint32_t(std::max(winAmount, 0));
            SetState(2, 3, 0.0f);
        }
        break;
    case 3:
        if (timer > kLostMoneyPause)
            SetState(2, 4, 0.0f);
        break;
    case 4:
        pot -= CountMoneyUp(targetMoney);
        if (Money == targetMoney)
            SetState(2, 5, 0.0f);
        break;
    default:
        if (timer > kLostSwitch)
        {
            modeSwitchRequested = 1;
            StartFadeOut();
            SetState(0, 0, 0.0f);
        }
        break;
    }
}

void CCardGame::CardNextCard()
{
    timer += FrameElapsed;
    CGameCard& hidden = cards[0];
    // Sub-state 0 turns the guessed card back after kNextTurnBack. Sub-state 1 waits until it is
    // face down, still and past kNextSettle, then shows the new reference from answer 8 on
    // cards[1].
    if (subState == 0)
    {
        if (timer > kNextTurnBack)
        {
            hidden.flipRequested = 1;
            SetState(3, 1, 0.0f);
        }
        return;
    }
    if (hidden.faceUp || hidden.flipping || timer <= kNextSettle)
        return;
    cards[1].value = referenceCard;
    LoadTarotCard(1, referenceCard);
    for (CButton& b : cardButtons)
        b.Enable(1);
    cardButtons[CardCollect].Enable(0);
    cardButtons[CardNext].Enable(0);
    SetState(0, 0, 0.0f);
}

void CCardGame::CardCollectStep()
{
    if (CollectDone())
    {
        // After collecting, card mode fades out and switches back to slot mode.
        modeSwitchRequested = 1;
        StartFadeOut();
        SetState(0, 0, 0.0f);
    }
}

void CCardGame::UpdateCardMode()
{
    ReadButtons(cardButtons, &CCardGame::CardButtonPressed);
    // Card mode waits for answer 7 after a guess and 8 after a next-card request.
    switch (state)
    {
    case 31:
        if (WaitAnswer(7))
        {
            // The guessed card's value, image and result arrive together; the card then flips in
            // state 1.
            cards[0].value = ThePlayerData->Gamble.CardValue;
            LoadTarotCard(0, cards[0].value);
            guessWon = ThePlayerData->Gamble.Result;
            winAmount = int32_t(std::min<uint32_t>(ThePlayerData->Gamble.Amount, INT32_MAX));
            ThePlayerData->Gamble.FlipSound = 1;
            SetState(1, 0, 0.0f);
        }
        break;
    case 32:
        if (WaitAnswer(8))
        {
            referenceCard = ThePlayerData->Gamble.CardValue;
            ThePlayerData->Gamble.FlipSound = 0;
            SetState(3, 0, 0.0f);
        }
        break;
    case 1:
        CardReveal();
        break;
    case 2:
        if (guessWon)
            CardGuessWon();
        else
            CardGuessLost();
        break;
    case 3:
        CardNextCard();
        break;
    case 4:
        CardCollectStep();
        break;
    default:
        break;
    }
}

// ---- the frame ----

void CCardGame::SlotToCard()
{
    // The guessed card starts turned away (angle -pi, face down) and the reference face up at
    // angle 0. The slot win becomes the pot of stage 1.
    cards[0].angle = -CGameCard::kPi;
    cards[0].faceUp = 0;
    cards[1].angle = 0.0f;
    cards[1].faceUp = 1;
    cards[1].value = referenceCard;
    SetMessage(kMsgCardReady);
    SetState(0, 0, 0.0f);
    pot = winAmount;
    stage = 1;
    for (CButton& b : cardButtons)
        b.Enable(1);
    cardButtons[CardCollect].Enable(0);
    cardButtons[CardNext].Enable(0);
}

void CCardGame::CardToSlot()
{
    SetMessage(kMsgSlotReady);
    SetDealerModel(0);
    SetState(0, 0, 0.0f);
    for (CGameCard& c : cards)
    {
        // Every card goes face down so the next deal flips from the back.
        c.angle = -CGameCard::kPi;
        c.faceUp = 0;
    }
    pot = 0;
    lineCount = -1;
    lineBet.fill(0);
    lineWon.fill(0);
    for (CButton& b : slotButtons)
        b.Enable(1);
    // Betting stays off while money is below the stake.
    if (Money < uint32_t(std::max(stake, 0)))
        slotButtons[SlotBet].Enable(0);
    slotButtons[SlotDeal].Enable(0);
    slotButtons[SlotCollect].Enable(0);
    slotButtons[SlotDouble].Enable(0);
}

void CCardGame::SwitchMode()
{
    // Mode is flipped before the transition is chosen, so 0 after the flip means card mode was
    // just entered.
    ThePlayerData->Gamble.Mode = ThePlayerData->Gamble.Mode ? 0 : 1;
    if (ThePlayerData->Gamble.Mode == 0)
        SlotToCard();
    else
        CardToSlot();
    // fadeState 0 starts the fade-in of the new panel on the next Render.
    fadeState = 0;
    modeSwitchRequested = 0;
}

void CCardGame::ProcessLoadFailure()
{
    // The leave request is sent only once. Later frames wait for its answer 6, and the delay box
    // may open as for any wait.
    if (!leaveSent)
    {
        leaveSent = 1;
        StartWait();
        SendGamble_3106();
        return;
    }
    if (WaitAnswer(6))
    {
        Money = ThePlayerData->Gamble.Amount;
        ending = 1;
    }
}

uint32_t CCardGame::AwaitedAnswer() const
{
    // Gives the answer code that the current wait expects, or 0 when nothing is awaited, so that
    // ProcessDelayBox can close the box on a late answer.
    if (loadFailed)
        return 6;
    switch (state)
    {
    case 20:
        return 2;
    case 21:
        return 3;
    case 22:
        return 5;
    case 23:
        return 4;
    case 24:
        return 6;
    case 31:
        return 7;
    case 32:
        return 8;
    default:
        return 0;
    }
}

// The box stands while the request is unanswered; the answer arriving late closes it and the
// game goes on with it.
void CCardGame::ProcessDelayBox()
{
    const uint32_t awaited = AwaitedAnswer();
    if (awaited != 0 && ThePlayerData->Gamble.AnswerCode == awaited)
    {
        delayBox.reset();
        return;
    }
    // Box answer 1 quits: Process returns 3 after the fade-out. Any other non-zero answer just
    // closes the box and the wait goes on.
    const int32_t answer = delayBox->Update();
    if (answer == 1)
    {
        ending = 1;
        quit = 1;
        StartFadeOut();
        delayBox.reset();
    }
    else if (answer != 0)
        delayBox.reset();
}

int32_t CCardGame::Process()
{
    if (TheInput)
        TheInput->UpdateMouse();
    UpdateCamera();
    // Order matters: a running fade takes the frame, then an ending returns its code, then load
    // failure, mode switch and delay box each take the frame before normal play.
    if (fadeState != -1)
    {
        // Any fade shows the panel again, so a panel hidden with Escape comes back after a mode
        // switch or an ending.
        panelShown = 1;
        return 1;
    }
    if (ending)
        return quit ? 3 : 2;
    if (loadFailed)
    {
        ProcessLoadFailure();
        if (delayBox)
            ProcessDelayBox();
        return 1;
    }
    if (modeSwitchRequested)
    {
        SwitchMode();
        return 1;
    }
    if (delayBox)
    {
        ProcessDelayBox();
        // A late answer closes the box and play goes on in the same frame; a box that still
        // stands, or a quit, holds the frame.
        if (delayBox || ending)
            return 1;
    }
    if (ThePlayerData->Gamble.Mode)
        UpdateSlotMode();
    else
        UpdateCardMode();
    UpdateCards();
    UpdateScene();
    return 1;
}

// ---- drawing ----

void CCardGame::StepFade()
{
    // The fade object is made on the first frame of a fade and dropped when the fade ends.
    // fadeState 1 begins Begin(1), 0 begins Begin(0), and -1 means no fade.
    if (fadeState == -1)
        return;
    if (!fade)
    {
        fade = uihelpers::Make<CFade>();
        if (!fade)
            return;
        fade->Begin(fadeState == 1 ? 1 : 0, 1.0f);
    }
    const int32_t running = fade->Advance(FrameElapsed);
    // While an ending fades out, the music fades with it; all music stops when any fade finishes.
    if (ending && fadeState == 1 && TheSoundManager)
        TheSoundManager->FadeOutAllMusic();
    fade->Render();
    if (running)
        return;
    fade.reset();
    fadeState = -1;
    if (TheSoundManager)
        TheSoundManager->StopAllMusic();
}

void CCardGame::DrawCard(CImageQuad& face, CImageQuad& back, const CGameCard& card, float centreX,
                         float centreY, float w, float h, GfxColour tint)
{
    // The card turns about its vertical axis: its width shrinks with the cosine of the angle, the
    // face shows while the front looks at the viewer and the back once it has turned away.
    const float c = std::cos(card.angle);
    // The width follows |cos|: at angle pi/3 an 80-wide card draws 40 wide. A card narrower than
    // one pixel is skipped, and a negative cosine shows the back, so a card at -pi is face down.
    const float half = 0.5f * w * std::fabs(c);
    if (half < 0.5f)
        return;
    CImageQuad& side = c > 0.0f ? face : back;
    const float dx[4] = {-half, half, half, -half};
    const float dy[4] = {-0.5f * h, -0.5f * h, 0.5f * h, 0.5f * h};
    side.DrawCornersColored(tint, float(panelX) + centreX, float(panelY) + centreY, dx, dy);
}

void CCardGame::RenderAmounts(GfxColour colour)
{
    char text[32];
    // A negative pot shows as 0.
    CPlayerData::FormatNumber(uint32_t(std::max(pot, 0)), text, sizeof text);
    TheRenderer.DrawTextF(panelX + kAmountX, panelY + kPotY, colour, 0, "%s", text);
    CPlayerData::FormatNumber(Money, text, sizeof text);
    TheRenderer.DrawTextF(panelX + kAmountX, panelY + kMoneyY, colour, 0, "%s", text);
}

void CCardGame::RenderLines(GfxColour tint)
{
    for (int32_t line = 0; line < kLines; ++line)
    {
        const bool won = lineWon[size_t(line)] != 0;
        if (!won && !lineBet[size_t(line)])
            continue;
        const LINE_MARK& m = kLineMarks[line];
        CImageQuad& pieces = won ? wonLinePieces : linePieces;
        for (int32_t p = 0; p < 3; ++p)
        {
            const float* uv = kPieceUv[m.shape][p];
            pieces.DrawPart(tint, float(panelX + m.pieces[p][0]), float(panelY + m.pieces[p][1]), kMarkSize,
                            kMarkSize, uv[0], uv[1], uv[2], uv[3]);
        }
        const float u = float(line % 4) * 0.25f;
        const float v = float(line / 4 + (won ? 2 : 0)) * 0.25f;
        lineBadges.DrawPart(tint, float(panelX + m.badgeX), float(panelY + m.badgeY), kMarkSize, kMarkSize, u,
                            u + 0.25f, v, v + 0.25f);
    }
}

void CCardGame::RenderSlotPanel()
{
    const GfxColour tint = WithAlpha(panelAlpha, 0xFFFFFF);
    ModulateByTint();
    slotPanel.DrawTinted(tint, float(panelX), float(panelY));
    RenderAmounts(0xFFFFFFFF);
    messageText.Render(panelX, panelY, 0, 0);
    for (CButton& b : slotButtons)
        b.Render(panelX, panelY);
    RenderLines(tint);
    for (int32_t k = 0; k < kGridCards; ++k)
    {
        const CGameCard& card = cards[size_t(k)];
        DrawCard(cardImages[size_t(CardImageOf(card.value))], cardImages[kCardBack], card,
                 kGridColumnX[k % 3], kGridRowY[k / 3], kGridCardW, kGridCardH, 0xFFFFFFFF);
    }
}

void CCardGame::RenderCardPanel()
{
    const GfxColour tint = WithAlpha(panelAlpha, 0xFFFFFF);
    ModulateByTint();
    cardPanel.DrawTinted(tint, float(panelX), float(panelY));
    RenderAmounts(tint);
    // The card panel fades during stage wins, so the message and buttons take panelAlpha along
    // with the panel, and the amounts take it through the tint.
    messageText.alpha = panelAlpha;
    messageText.Render(panelX, panelY, 0, 0);
    for (CButton& b : cardButtons)
    {
        b.SetAlpha(panelAlpha);
        b.Render(panelX, panelY);
    }
    for (int32_t k = 0; k < 2; ++k)
    {
        // A value without its image draws the back on both sides.
        CImageQuad& face = tarotImages[size_t(k)].texture ? tarotImages[size_t(k)] : tarotImages[2];
        DrawCard(face, tarotImages[2], cards[size_t(k)], kTarotX[k], kTarotY, kTarotW, kTarotH, tint);
    }
}

void CCardGame::Render()
{
    // The scene draws first, then the panel, the delay box and the fade on top. The fade advances
    // only here, so fades progress only while rendering.
    RenderScene();
    if (!loadFailed && panelShown)
    {
        if (ThePlayerData->Gamble.Mode)
            RenderSlotPanel();
        else
            RenderCardPanel();
    }
    if (delayBox)
        delayBox->Render();
    StepFade();
}
