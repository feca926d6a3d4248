#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "gamedata/CList.h"
#include "render/CFade.h"
#include "render/CImageQuad.h"
#include "render/CParticleSystem.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CMessage.h"
#include "ui/framework/CStaticText.h"
#include "ui/services/CGameCard.h"

class CNpc;

// The card game that follows an accepted bet at the gambler: an application screen, not a window.
// In slot mode the player bets lines of a 3 x 3 grid with the stake of the bet level, deals, and
// collects or doubles a win; doubling leads to card mode, five stages of guessing whether a hidden
// card beats the reference card. The server decides every outcome: each button sends one request
// and the game waits for its answer in the player data's Gamble, then animates it. Process
// answers 1 stay, 2 back to the world (the shell takes Money into the player's money), 3 end the program.
class CCardGame
{
public:
    static constexpr int32_t kLines = 8;
    static constexpr int32_t kGridCards = 9;
    static constexpr int32_t kCardImages = 23;
    static constexpr int32_t kCardBack = 22;
    static constexpr uint32_t kAnswerWaitMs = 30000;
    // The grid cards of each bet line, row by row 0 1 2 / 3 4 5 / 6 7 8.
    static constexpr int32_t kLineCards[kLines][3] = {{3, 4, 5}, {0, 1, 2}, {6, 7, 8}, {6, 4, 2},
                                                      {0, 4, 8}, {2, 5, 8}, {1, 4, 7}, {0, 3, 6}};
    enum SlotButton : int32_t
    {
        SlotBet,
        SlotDeal,
        SlotCollect,
        SlotDouble,
        SlotLeave,
        SlotButtons
    };
    enum CardButton : int32_t
    {
        CardGuessHigh,
        CardGuessLow,
        CardCollect,
        CardNext,
        CardButtons
    };

    CCardGame();
    virtual ~CCardGame();
    CCardGame(const CCardGame&) = delete;
    CCardGame& operator=(const CCardGame&) = delete;

    // 1 loaded; 0 when a resource is missing (logged): the game then only asks to leave.
    virtual int32_t Load();
    virtual int32_t Process();
    virtual void Render();

    // How many lines a pot bets at `stake` a line: none for a stake of 0, at most the eight lines.
    static int32_t LinesForPot(int32_t pot, int32_t stake);
    // The bet lines whose three cards show one value.
    static std::array<int32_t, kLines> WinningLines(const std::array<int32_t, kGridCards>& values,
                                                    const std::array<int32_t, kLines>& bet);
    // The card image a grid value draws: its own below the back, else the back.
    static int32_t CardImageOf(int32_t value);
    // The folder's name of the tarot image of `value` into `out`; false when it does not fit.
    static bool TarotFileName(int32_t value, char* out, size_t size);

    // The dealer of a bet level and faction byte: its model list and how far the camera's target
    // sits above the usual head height. A level without a dealer of its own takes level 0's.
    struct DealerChoice
    {
        const char* file;
        float heightOffset;
    };
    static DealerChoice DealerFor(int32_t betLevel, uint8_t faction);
    static constexpr int32_t kEffectLists = 10;
    // The effect table row the dealer's effect list occupies while the game runs.
    static constexpr int32_t kDealerEffectRow = 18;
    static constexpr uint32_t kDealerId = 909090;
    static constexpr float kDealerPosition[3] = {14.35f, 0.45f, 13.4f};
    static constexpr float kNearestEye = 2.1f, kFarthestEye = 6.0f, kLowestEye = 0.8f;

    // The orbit around the dealer: light 0 along the view, the wheel, the middle button and the
    // arrow keys; nothing but the light while the camera travels home.
    void UpdateCamera();
    void SetCameraHome();
    // True while the eye is still on its way home.
    bool MoveCameraHome();
    void SpawnDealerEffect(int32_t list);

    void UpdateSlotMode();
    void UpdateCardMode();
    void SetState(int32_t newState, int32_t newSubState, float newTimer);
    void StartWait();
    bool WaitAnswer(uint32_t answer);
    int32_t CountMoneyUp(uint32_t target);
    int32_t CountPotDown(int32_t target);
    bool FadePanelOut();
    bool FadePanelIn();
    void LoadTarotCard(int32_t slot, int32_t value);

    // --- rules ---
    int32_t pot = 0;
    int32_t previousPot = 0;
    int32_t stake = 0;
    std::array<int32_t, kLines> lineBet{};
    std::array<int32_t, kLines> lineWon{};
    int32_t lineCount = -1;
    uint32_t Money = 0;
    int32_t winAmount = 0;
    uint32_t targetMoney = 0;
    int32_t state = 0, subState = 0;
    float timer = 0.0f;
    float soundTimer = 0.0f;
    float stepTimer = 0.0f;
    int32_t nextCard = 0;
    int32_t ending = 0, quit = 0;
    int32_t modeSwitchRequested = 0;
    std::array<int32_t, kGridCards> flipOrder{};
    uint32_t waitStart = 0;
    uint8_t resetFlag = 0;
    int32_t stage = 1;
    uint8_t dealWon = 0;
    uint8_t referenceCard = 0;
    uint8_t guessWon = 0;
    uint8_t panelFading = 0, panelShown = 1;
    std::array<CGameCard, kGridCards> cards{};
    std::array<CButton, SlotButtons> slotButtons;
    std::array<CButton, CardButtons> cardButtons;
    CStaticText messageText;
    int32_t fadeState = -1;
    std::unique_ptr<CMessage> delayBox;
    // The load stopped at a missing resource: only the leave request is made.
    uint8_t loadFailed = 0;
    uint8_t leaveSent = 0;

    // --- scene ---
    int32_t panelX = 0, panelY = 0;
    float panelAlpha = 1.0f;
    std::array<CImageQuad, kCardImages> cardImages;
    // The hidden card, the reference card and the back.
    std::array<CImageQuad, 3> tarotImages;
    CImageQuad slotPanel, cardPanel, lineBadges, linePieces, wonLinePieces;
    std::unique_ptr<CFade> fade;
    std::unique_ptr<CNpc> dealer;
    std::array<CList<CParticleSystem>, kEffectLists> effects;
    GfxVector3 desiredEye{0.0f, 0.0f, 0.0f}, smoothEye{0.0f, 0.0f, 0.0f}, homeEye{0.0f, 0.0f, 0.0f};
    // Above the dealer's head: what the camera looks at and orbits.
    GfxVector3 cameraTarget{0.0f, 0.0f, 0.0f};
    uint8_t cameraMoving = 0;

private:
    bool LoadScene();
    void PlaceCamera();
    void SetDealerModel(int32_t model);
    void UpdateScene();
    void RenderScene();
    void RenderEffects();
    void ReleaseScene();
    bool LoadImages();
    void CreateButtons();
    void ResetRules();
    void SetMessage(int32_t message);
    void PlayCardSound(int32_t sound) const;
    // The pressed button of the mode's buttons with the lowest index, or -1.
    int32_t PressedButton(std::span<CButton> buttons);
    bool ButtonsReadable() const;
    void TogglePanel();
    // The escape key's panel toggle, then the mode's pressed button, if any, to its step.
    void ReadButtons(std::span<CButton> buttons, void (CCardGame::*pressed)(int32_t));
    // Counts the pot into the money, then waits the pause after it: true once the pause is over.
    bool CollectDone();
    void UpdateCards();
    void SwitchMode();
    void SlotToCard();
    void CardToSlot();
    void StartFadeOut();
    void ProcessLoadFailure();
    void ProcessDelayBox();
    // The answer the current state waits for, 0 when none.
    uint32_t AwaitedAnswer() const;
    // Slot-mode steps.
    void SlotButtonPressed(int32_t button);
    void SlotBetAnswered();
    void SlotDealAnswered();
    void SlotReveal();
    void SlotResult();
    void SlotClearTable();
    void SlotCollectStep();
    void MarkWonLines();
    // Card-mode steps.
    void CardButtonPressed(int32_t button);
    void CardReveal();
    void CardGuessWon();
    void CardGuessLost();
    void CardNextCard();
    void CardCollectStep();
    void StepFade();
    void RenderSlotPanel();
    void RenderCardPanel();
    void RenderLines(GfxColour tint);
    void RenderAmounts(GfxColour colour);
    void DrawCard(CImageQuad& face, CImageQuad& back, const CGameCard& card, float centreX, float centreY,
                  float w, float h, GfxColour tint);
};
