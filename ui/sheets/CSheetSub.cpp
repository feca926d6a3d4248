// The basic-action sheet: pressing, using and dragging the sixteen actions.

#include "ui/sheets/CSheetSub.h"

#include <algorithm>

#include "actors/CCharacter.h"
#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "shell/FrameTime.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "world/CWorldMgr.h"

using namespace uihelpers;

namespace
{

// The pressed-cell veil and the dragged icon use the same white as the plain icon but with smaller
// values in the top byte.
constexpr GfxColour kSubWhite = 0xFFFFFFFFu, kSubPressVeil = 0x50FFFFFFu, kSubDragTint = 0x7FFFFFFFu;
// The message type passed to PrintSystemMessage when a press is refused because the player data
// reports itself busy.
constexpr int32_t kSubRefusalType = 17;
// The own character's state in which a released press uses nothing.

// One half of the tab texture for every state.
CButton::UvTable TabHalf(float u0, float u1)
{
    // Each of the five button states takes four entries. Only entries 0, 1 and 3 are set, so entry
    // 2 of every state stays 0 from the value-initialised table, and all states show the same half
    // of the texture.
    CButton::UvTable uv{};
    for (size_t s = 0; s < 5; ++s)
    {
        uv[s * 4 + 0] = u0;
        uv[s * 4 + 1] = u1;
        uv[s * 4 + 3] = 1.0f;
    }
    return uv;
}

CButton::UvTable CloseColumns()
{
    // The five states map to four columns, each a quarter of the width, and states 2 and 3 share
    // column 2. For example, state 4 takes column 3, which is u 0.75 to 1.0.
    static constexpr int kColumn[5] = {0, 1, 2, 2, 3};
    CButton::UvTable uv{};
    for (size_t s = 0; s < 5; ++s)
    {
        uv[s * 4 + 0] = float(kColumn[s]) * 0.25f;
        uv[s * 4 + 1] = float(kColumn[s] + 1) * 0.25f;
        uv[s * 4 + 3] = 1.0f;
    }
    return uv;
}

// The bounds are inclusive, so a cell answers on 33 pixels each way: a cell at x 46 takes the
// mouse from 46 through 78.
bool OverSubCell(int32_t mx, int32_t my, int32_t cx, int32_t cy)
{
    return mx >= cx && mx <= cx + CSheetSub::kCellSize && my >= cy && my <= cy + CSheetSub::kCellSize;
}

} // namespace

CSheetSub::CSheetSub()
{
    // The default place is 297 pixels left of the screen's right edge. LoadConfig may then replace
    // it, and ClampToScreen pulls the result back onto the screen.
    x = ScreenWidth - 297;
    y = 0;
    width = 277;
    height = 465;
    visible = 0;
    LoadConfig();
    ClampToScreen();
    // The close button is created once, here, unlike the tabs, which LoadTextures creates again on
    // each opening. The destructor gives it back.
    CloseButton.Create(x, y, 250, 1, 32, 32, 22, 22, nullptr, "talk1_close_button.tga", 0, CloseColumns(),
                       nullptr);
}

CSheetSub::~CSheetSub()
{
    // SaveConfig comes last, so the position written is the one the window ends with.
    ReleaseTextures();
    Background.Release();
    CloseButton.ReleaseSprites();
    SaveConfig();
}

void CSheetSub::LoadConfig()
{
    ReadPosition("SHEET_SUB_POS_X", "SHEET_SUB_POS_Y", 1);
}

void CSheetSub::SaveConfig()
{
    WritePosition("SHEET_SUB_POS_X", "SHEET_SUB_POS_Y");
}

void CSheetSub::CellCorner(int32_t cell, int32_t& cx, int32_t& cy)
{
    // There are two columns, at 46 and 159, and rows 44 pixels apart starting at 58. For example,
    // cell 5 is odd, so it goes to x 159, and it sits in row 2, so y is 58 + 88 = 146.
    cx = cell % 2 == 0 ? 46 : 159;
    cy = 58 + 44 * (cell / 2);
}

void CSheetSub::LoadTextures()
{
    // The image is released before loading, so each opening loads it anew.
    Background.Release();
    Background.Load("data/interface", "Sub.tga", 512.0f, 512.0f);
    // Each opening starts on the action page, with tab 0 disabled and tab 1 shown as selected.
    page = 1;
    Tabs[0].Create(x, y, 0, 60, 32, 128, 27, 92, nullptr, "sub_select_button.tga", 1, TabHalf(0.5f, 1.0f),
                   nullptr);
    Tabs[1].Create(x, y, 0, 150, 32, 128, 27, 92, nullptr, "sub_select_button.tga", 1, TabHalf(0.0f, 0.5f),
                   nullptr);
    Tabs[0].Enable(0);
    Tabs[0].SetSelected(0);
    Tabs[1].SetSelected(1);
    width = 275;
    height = 466;
    // This runs one Process pass straight away so the buttons take the window's position. It does
    // nothing while the window is still hidden.
    Process();
}

void CSheetSub::ReleaseTextures()
{
    for (CButton& tab : Tabs)
        tab.ReleaseSprites();
}

int32_t CSheetSub::Process()
{
    if (!visible)
        return 0;
    // A tab that reports a click becomes the page and the only selected tab.
    for (int32_t t = 0; t < 2; ++t)
        if (Tabs[size_t(t)].Update(x, y))
        {
            page = t;
            Tabs[size_t(t)].SetSelected(1);
            Tabs[size_t(1 - t)].SetSelected(0);
        }

    const UiMouseState mouse = UiMouse();
    // A release ends the drag in every case. The action is requested only when the release lands
    // inside the pressed cell while the press timer still runs; Render sets the timer to zero once
    // the mouse leaves that cell.
    if (dragSource != kNoCell && mouse.left == kReleased)
    {
        // The cell is kept before dragSource is cleared, so even the early return below ends the
        // drag.
        const uint8_t cell = dragSource;
        dragSource = kNoCell;
        if (OverSubCell(mouse.x, mouse.y, press.x, press.y) && press.left > 0.0f)
        {
            const CCharacter* own = GetOwnCharacter();
            // While the own character is channelling, the release uses nothing, and the drag is
            // already gone.
            if (own && own->ActionState == CharacterAction::Channelling)
                return 0;
            // The action is stored as cell + 1, so cell 0 becomes action 1 and the value 0 stays
            // free.
            ThePlayerData->PendingAction = uint8_t(cell + 1);
        }
        return 1;
    }

    // The timer counts down by frame time and stops at zero. A press held past kClickSeconds
    // becomes a plain drag.
    press.left = std::max(press.left - FrameElapsed, 0.0f);

    // If there is no input object, the secondary button counts as idle. A fresh press made while
    // the secondary button is not idle starts nothing.
    const bool secondaryIdle = !TheInput || TheInput->GetRightState() == CInput::Idle;
    if (page == 1 && mouse.FreshPress() && secondaryIdle)
        for (int32_t cell = 0; cell < kCells; ++cell)
        {
            int32_t cx = 0, cy = 0;
            CellCorner(cell, cx, cy);
            if (!OverSubCell(mouse.x, mouse.y, x + cx, y + cy))
                continue;
            // A busy player gets the busy message, and neither a drag nor a click starts.
            if (ThePlayerData->IsBusy())
            {
                PrintSystemMessage(kMsgBusy, kSubRefusalType);
                return 0;
            }
            dragSource = uint8_t(cell);
            // The press stores the cell's screen corner, which the release test and Render check
            // against the mouse.
            press = {kClickSeconds, x + cx, y + cy};
            return 1;
        }

    if (CloseButton.Update(x, y))
    {
        visible = 0;
        ReleaseTextures();
        return 1;
    }
    // A fresh press on the close button is swallowed here, so it does not start a window drag.
    if (mouse.FreshPress() && CloseButton.IsMouseOver(0))
        return 1;
    return DragMove();
}

void CSheetSub::Render()
{
    if (!visible)
        return;
    Background.Draw(float(x), float(y));
    for (CButton& tab : Tabs)
        tab.Render(x, y);
    const UiMouseState mouse = UiMouse();
    // A button that is freshly pressed counts as held, as does one that stays down.
    const bool held = mouse.left == kPressed || mouse.left == CInput::Held;
    if (page == 1)
        for (int32_t cell = 0; cell < kCells; ++cell)
        {
            int32_t cx = 0, cy = 0;
            CellCorner(cell, cx, cy);
            CInfoBox::DrawSubIcon(kSubWhite, x + cx, y + cy, cell);
            // The veil shows only while a click is still in progress, meaning the timer runs and
            // the mouse is over the cell.
            if (held && press.left > 0.0f && OverSubCell(mouse.x, mouse.y, x + cx, y + cy))
                DrawColorBox(kSubPressVeil, x + cx, y + cy, kCellSize, kCellSize);
        }
    if (dragSource != kNoCell)
    {
        // Leaving the pressed cell ends the click: the release will not use the action.
        if (!OverSubCell(mouse.x, mouse.y, press.x, press.y))
            press.left = 0.0f;
        // Once the click has ended, the dragged icon follows the cursor, centred by half of its 32
        // pixels.
        if (press.left <= 0.0f)
            CInfoBox::DrawSubIcon(kSubDragTint, mouse.x - 16, mouse.y - 16, dragSource);
    }
    CloseButton.Render(x, y);
}
