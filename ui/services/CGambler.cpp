/*
 * Runs the gambler window. Each frame, Process updates the scroll bars, the buttons, the pending
 * server answer and the bet rows in a fixed order, and returns the first non-zero code to the
 * window manager. Render then draws the same parts. A row is selected only when the carried money
 * covers its stake in GambleBetCosts. The gamble button records that level in the player data's
 * Gamble, sends the bet and disables itself. While waiting is set, ProcessAnswer polls
 * Gamble.AnswerCode and turns an acceptance into code 4, with the level's stake copied into
 * Gamble.Amount.
 */
#include "ui/services/CGambler.h"

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/GambleState.h"
#include "net/NetSenders.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{

constexpr int32_t kGamblerWidth = 509, kGamblerHeight = 365;
// Centre of a 155-pixel title strip that starts 65 pixels in: 65 + 77 = 142, with integer
// division.
constexpr int32_t kGamblerTitleCentre = 65 + 155 / 2;
// Row i spans x+278..x+473 horizontally and y + 101 + 25*i to 15 pixels below that vertically. For
// example, row 2 covers y+151..y+166, which leaves a 10-pixel gap between rows where RowAt finds
// nothing.
constexpr int32_t kRowLeft = 278, kRowRight = 473, kRowTop = 101, kRowPitch = 25, kRowHeight = 15;
constexpr int32_t kRowNameX = 297, kRowStakeX = 394;
// Window-relative rectangles where the mouse wheel scrolls bar A or bar B. Init offsets them by
// the window position before handing them to SetWheelArea.
constexpr int32_t kWheelAX = 16, kWheelAY = 81, kWheelAWidth = 224, kWheelAHeight = 168;
constexpr int32_t kWheelBX = 267, kWheelBY = 47, kWheelBWidth = 231, kWheelBHeight = 256;
constexpr float kGamblerWheelUnit = 60.0f;
constexpr int32_t kRefusalType = 17;
constexpr int32_t kDescription = 9020, kNoSelection = 9021, kBetRefused = 9022, kStakeLabel = 9023;
constexpr int32_t kLevelNames = 9000, kLevelNamesOtherFaction = 9007, kTooLittleMoney = 303;
// Process returns this when either scroll bar used the wheel, before any button or row is looked
// at.
constexpr int32_t kWheelUsed = 100;

constexpr GfxColour kSelectedRow = 0xFF00FFFF, kUnaffordableRow = 0xFFC8C8C8, kHoveredRow = 0xFFFFFF00,
                    kPlainRow = 0xFFFFFFFF;
constexpr GfxColour kTextOutline = 0xFF2A2A2A;

// True when there is no input object or the right button state is 0. A left press made while the
// right button is held therefore neither selects a row nor counts as a scroll-bar click.
bool GamblerRightIdle()
{
    return !TheInput || TheInput->GetRightState() == 0;
}

uint32_t MoneyCarried()
{
    return ThePlayerData->Money;
}

// Both bars share the same 13-pixel-wide flat skin cut into four quarter-texture bands. The length
// passed on is the bar length minus 26, so 167 gives 141 and 255 gives 229.
void CreateGamblerScrollBar(CScrollBar& bar, int32_t x, int32_t y, float offsetX, float offsetY, float length)
{
    bar.CreateFlat(x, y, offsetX, offsetY, 13, length, 13, 13, 1, 0, 13, 13, length - 26, "scrollbar.tga", 64,
                   64, {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f},
                   {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    // The range starts empty at (0, 0) and nothing in this file sets it again.
    bar.SetRange(0.0f, 0.0f);
}

} // namespace

CGambler::CGambler() : CNpcWindow(kGamblerWidth, kGamblerHeight) {}

// Releases the sprites held by the two buttons and the two scroll bars.
CGambler::~CGambler()
{
    gambleButton.ReleaseSprites();
    cancelButton.ReleaseSprites();
    scrollBarA.ReleaseSprites();
    scrollBarB.ReleaseSprites();
}

// Ignores the given position and centres the window. The base Init receives the centred position
// before any child is created from x and y, because every Create below reads them. selectedRow,
// hoveredRow and waiting are reset, so a reopened window starts with no bet pending.
void CGambler::Init(int32_t, int32_t)
{
    CNpcWindow::Init((ScreenWidth - kGamblerWidth) / 2, (ScreenHeight - kGamblerHeight) / 2);
    LoadFace();
    background.Load("data/interface", "gamble.TGA", 512.0f, 512.0f);
    gambleButton.Create(x, y, 293, 315, 128, 32, 67, 27, nullptr, "gamble_button.tga", 1,
                        uihelpers::FourRowStrip(), nullptr);
    cancelButton.Create(x, y, 411, 315, 128, 32, 67, 27, nullptr, "cancel_button.tga", 1,
                        uihelpers::FourRowStrip(), nullptr);
    CreateCloseButton(483, 3);
    textBox.Create(x, y, 26, 91, 197, 7, 255, 255, 255);
    textBox.SetText(GetMsg(kDescription));
    CreateGamblerScrollBar(scrollBarA, x, y, 228, 82, 167);
    CreateGamblerScrollBar(scrollBarB, x, y, 485, 48, 255);
    // Wheel areas take screen coordinates, so the window position is added here; both bars scroll
    // in units of 60.
    scrollBarA.SetWheelArea(x + kWheelAX, y + kWheelAY, kWheelAWidth, kWheelAHeight, 0, kGamblerWheelUnit);
    scrollBarB.SetWheelArea(x + kWheelBX, y + kWheelBY, kWheelBWidth, kWheelBHeight, 0, kGamblerWheelUnit);
    selectedRow = hoveredRow = -1;
    waiting = 0;
}

// True only while the left button reads non-zero and the last Process found the pointer inside the
// window.
bool CGambler::IsMouseOverPressed() const
{
    return UiMouse().left != 0 && mouseOver;
}

// Returns 1 after dropping an open messageBox and 0 when there was none; CloseSubDialog forwards
// here.
int32_t CGambler::CloseConfirmation()
{
    if (!messageBox)
        return 0;
    messageBox.reset();
    return 1;
}

// Tests the horizontal band first, then each of the kRows strips, with both edges inclusive. With
// y = 0, py = 130 falls in row 1 (126..141), while py = 118 falls in the gap between rows 0 and 1
// and gives -1.
int32_t CGambler::RowAt(int32_t px, int32_t py) const
{
    if (px < x + kRowLeft || px > x + kRowRight)
        return -1;
    for (int32_t i = 0; i < kRows; ++i)
    {
        const int32_t top = y + kRowTop + kRowPitch * i;
        if (top <= py && py <= top + kRowHeight)
            return i;
    }
    return -1;
}

// Colours are chosen in priority order. The selected row keeps its colour, then a stake above the
// carried money greys the row, and the hover colour applies only to an affordable row that is not
// selected.
GfxColour CGambler::RowColour(int32_t row) const
{
    if (row == selectedRow)
        return kSelectedRow;
    if (ThePlayerData->GambleBetCosts[row] > MoneyCarried())
        return kUnaffordableRow;
    if (row == hoveredRow)
        return kHoveredRow;
    return kPlainRow;
}

// Cancel is checked before gamble and returns 3. A gamble press with no selection only prints a
// message. Otherwise the request time is stamped and waiting is set. AnswerCode is cleared so an
// earlier answer cannot pass for this one, and the button stays disabled until ProcessAnswer
// enables it.
int32_t CGambler::ProcessButtons()
{
    if (cancelButton.Update(x, y))
        return 3;
    if (!gambleButton.Update(x, y))
        return 0;
    if (selectedRow < 0)
    {
        uihelpers::PrintSystemMessage(kNoSelection, kRefusalType);
        return 0;
    }
    requestTime = platform::GetTickCount();
    waiting = 1;
    ThePlayerData->Gamble.AnswerCode = 0;
    // The level asked for is the one the answer takes, whatever happens to the selection meanwhile.
    ThePlayerData->Gamble.BetLevel = selectedRow;
    // The row index, 0..6, is sent as one byte.
    SendGamble_Bet(uint8_t(selectedRow));
    gambleButton.Enable(0);
    return 0;
}

// AnswerCode 1 ends the wait. A non-zero Result accepts the bet: BetLevel is clamped to
// 0..kRows-1, with anything outside becoming 0, before it indexes GambleBetCosts. That level's
// stake is stored as Gamble.Amount and 4 is returned. A zero Result prints the refusal and enables
// the button again.
int32_t CGambler::ProcessAnswer()
{
    if (!waiting)
        return 0;
    if (ThePlayerData->Gamble.AnswerCode == 1)
    {
        waiting = 0;
        if (ThePlayerData->Gamble.Result != 0)
        {
            const int32_t level =
                ThePlayerData->Gamble.BetLevel >= 0 && ThePlayerData->Gamble.BetLevel < kRows
                    ? ThePlayerData->Gamble.BetLevel
                    : 0;
            ThePlayerData->Gamble.BetLevel = level;
            ThePlayerData->Gamble.Amount = ThePlayerData->GambleBetCosts[level];
            return 4;
        }
        uihelpers::PrintSystemMessage(kBetRefused, kRefusalType);
        gambleButton.Enable(1);
        return 0;
    }
    // Past the wait the button works again, and a late answer is still taken.
    if (platform::GetTickCount() - requestTime > kAnswerWaitMs)
        gambleButton.Enable(1);
    return 0;
}

// hoveredRow is refreshed every frame. A fresh left press on a row, with the right button idle,
// selects that row if it is affordable; otherwise it prints the too-little-money message. The last
// check drops a selection whose stake the carried money no longer covers, so the gamble button
// then finds no selection.
void CGambler::ProcessRows()
{
    const UiMouseState mouse = UiMouse();
    hoveredRow = RowAt(mouse.x, mouse.y);
    if (hoveredRow >= 0 && mouse.FreshPress() && GamblerRightIdle())
    {
        if (MoneyCarried() >= ThePlayerData->GambleBetCosts[hoveredRow])
            selectedRow = hoveredRow;
        else
            uihelpers::PrintSystemMessage(kTooLittleMoney, kRefusalType);
    }
    if (selectedRow >= 0 && ThePlayerData->GambleBetCosts[selectedRow] > MoneyCarried())
        selectedRow = -1;
}

// Returns 1, meaning the input is used, while the pointer is over the close, gamble or cancel
// button. It also returns 1 on a fresh press over either scroll bar with the right button idle.
// Otherwise 0 lets Process fall through to dragging.
int32_t CGambler::ProcessClicks() const
{
    if (closeButton.IsMouseOver(1) || gambleButton.IsMouseOver(1) || cancelButton.IsMouseOver(1))
        return 1;
    const UiMouseState mouse = UiMouse();
    if (mouse.FreshPress() && GamblerRightIdle() &&
        (scrollBarA.IsMouseOverArea(1) || scrollBarB.IsMouseOverArea(1)))
        return 1;
    return 0;
}

// The order sets precedence: wheel use returns 100, then button codes, then an accepted answer
// (4), then row handling, the close button (2), presses on controls (1), and finally DragMove's
// result.
int32_t CGambler::Process()
{
    if (!visible)
        return 0;
    const UiMouseState mouse = UiMouse();
    // mouseOver is refreshed before any early return, so IsMouseOverPressed reflects this frame.
    mouseOver = uihelpers::Contains(*this, mouse.x, mouse.y) ? 1 : 0;
    textBox.Update(x, y);
    const int32_t wheelA = scrollBarA.Update(x, y) & CScrollBar::WheelMoved;
    const int32_t wheelB = scrollBarB.Update(x, y) & CScrollBar::WheelMoved;
    if (wheelA || wheelB)
        return kWheelUsed;
    if (const int32_t r = ProcessButtons())
        return r;
    if (const int32_t r = ProcessAnswer())
        return r;
    ProcessRows();
    if (closeButton.Update(x, y))
        return 2;
    if (ProcessClicks())
        return 1;
    return DragMove();
}

// Each row draws its level name and its stake in the same colour. A non-zero Faction takes the
// names from the kLevelNamesOtherFaction block instead of kLevelNames, indexed by row.
void CGambler::RenderRows() const
{
    const bool otherFaction = ThePlayerData->Faction != 0;
    for (int32_t i = 0; i < kRows; ++i)
    {
        const GfxColour colour = RowColour(i);
        const int32_t rowY = y + kRowTop + kRowPitch * i;
        TheRenderer.DrawTextF(x + kRowNameX, rowY, colour, 0, "%s",
                              GetMsg((otherFaction ? kLevelNamesOtherFaction : kLevelNames) + i));
        TheRenderer.DrawTextF(x + kRowStakeX, rowY, colour, 0, "%s: %u", GetMsg(kStakeLabel),
                              ThePlayerData->GambleBetCosts[i]);
    }
}

// The rows are drawn last, over the background and the controls.
void CGambler::Render()
{
    if (!visible)
        return;
    background.Draw(float(x), float(y));
    DrawFaceAndTitles(kGamblerTitleCentre);
    gambleButton.Render(x, y);
    cancelButton.Render(x, y);
    closeButton.Render(x, y);
    textBox.Render(x, y, 1, kTextOutline);
    scrollBarA.Render(x, y);
    scrollBarB.Render(x, y);
    RenderRows();
}
