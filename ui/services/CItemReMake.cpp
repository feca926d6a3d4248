/*
 * Builds and runs the crafting NPCs' talk menu. The four-value Init lays out the background, the
 * close button, the scrolling talk text and two or three menu buttons at the window's x and y, and
 * SetText fills the text and fits the scroll bar to it. Each frame Process moves the text with the
 * bar and turns a fired button into the next window's request code through ResultOf; when no
 * button fires, it lets the window be dragged.
 */
#include "ui/services/CItemReMake.h"

#include <algorithm>
#include <cstdio>

#include "gamedata/CPlayerData.h"
#include "shell/FrameTime.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/services/CTalk.h"

namespace
{

// The title centre, relative to the window: 65 plus 155 / 2, which integer division makes 77, so
// 142.
constexpr int32_t kMenuTitleCentre = 65 + 155 / 2;
constexpr float kFadeRate = 8.0f;
constexpr float kMenuWheelUnit = 120.0f;
// Two button columns (x 23 and 136) and two rows (y 316 and 348); menu 3 is alone on the lower
// row.
constexpr int32_t kFirstX = 23, kSecondX = 136, kUpperY = 316, kLowerY = 348;
constexpr int32_t kCaptionMenu1 = 5509, kCaptionMenu2 = 5510, kCaptionMenu3 = 5519;
constexpr int32_t kCaptionMenu4 = 5516, kCaptionMenu5 = 5517;

} // namespace

CItemReMake::CItemReMake() : CNpcWindow(kWidth, kHeight) {}

CItemReMake::~CItemReMake()
{
    // A slot is null for a menu this layout did not build or when Make failed, so only existing
    // buttons release their sprites.
    for (auto& b : buttons)
        if (b)
            b->ReleaseSprites();
    scrollBar.ReleaseSprites();
    text.Clear();
}

void CItemReMake::Init(int32_t wx, int32_t wy)
{
    CNpcWindow::Init(wx, wy);
}

// A failed Make returns before the assignment, so the slot stays null and Process and Render skip
// it.
void CItemReMake::MakeButton(int32_t index, int32_t caption, int32_t offsetX, int32_t offsetY, bool rightHalf)
{
    auto button = uihelpers::Make<CButton>();
    if (!button)
        return;
    button->Create(x, y, offsetX, offsetY, 128, 32, 90, 26, GetMsg(caption), "talk_blank_button2.tga", 1,
                   rightHalf ? uihelpers::ColumnBands(0.5f, 1.0f) : uihelpers::ColumnBands(0.0f, 0.5f),
                   nullptr);
    buttons[size_t(index)] = std::move(button);
}

void CItemReMake::Init(int32_t wx, int32_t wy, uint8_t remodel, uint8_t secondMenu)
{
    CNpcWindow::Init(wx, wy);
    remodelFlag = remodel;
    background.Load("data/interface", "talk1_bg.tga", 256.0f, 512.0f);
    auto close = uihelpers::Make<CButton>();
    if (close)
        close->CreateClose(x, y, 228, 5, 2);
    buttons[kClose] = std::move(close);
    text.Create(x, y, 23, 89, 200, 12, 255, 255, 255);
    scrollBar.CreateFlat(x, y, 228, 82, 13, 227, 13, 13, 1, 0, 13, 13, 227 - 26, "scrollbar.tga", 64, 64,
                         {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f},
                         {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    scrollBar.SetWheelArea(x, y, width, height, 0, kMenuWheelUnit);
    if (secondMenu)
    {
        MakeButton(kMenu4, kCaptionMenu4, kFirstX, kUpperY, false);
        MakeButton(kMenu5, kCaptionMenu5, kSecondX, kUpperY, true);
    }
    else
    {
        MakeButton(kMenu1, kCaptionMenu1, kFirstX, kUpperY, false);
        MakeButton(kMenu2, kCaptionMenu2, kSecondX, kUpperY, true);
        MakeButton(kMenu3, kCaptionMenu3, kFirstX, kLowerY, false);
    }
    // Disables every slot from menu 2 to 5 whichever layout was built, and the null check skips
    // the unbuilt ones. With the second menu and no remodel flag, menus 4 and 5 are both disabled
    // and only the close button works.
    if (!remodel)
        for (int32_t b = kMenu2; b <= kMenu5; ++b)
            if (buttons[size_t(b)])
                buttons[size_t(b)]->Enable(0);
}

void CItemReMake::SetText(const char* message)
{
    // Clearing first drops the old lines; the bar's range then follows the new line count against
    // the visible lines.
    text.Clear();
    text.SetText(message);
    scrollBar.SetRange(float(text.lineCount), float(text.visibleLines));
}

void CItemReMake::SetNpcFace(int32_t faceNumber)
{
    // LoadFace reads the face number from the player data, so it has to be stored before the load.
    ThePlayerData->CurrentNpcFace = faceNumber;
    LoadFace();
}

// A button answers the request code of the window it moves to.
int32_t CItemReMake::ResultOf(int32_t button) const
{
    // The close button falls to the default and answers 0, which closes; menu 1's target depends
    // on the remodel flag given to Init.
    switch (button)
    {
    case kMenu1:
        return CodeOf(remodelFlag ? UiRequest::Remodeling : UiRequest::Compensation);
    case kMenu2:
        return CodeOf(UiRequest::ItemMix);
    case kMenu3:
        return CodeOf(UiRequest::RuneMix);
    case kMenu4:
        return CodeOf(UiRequest::LapisMix);
    case kMenu5:
        return CodeOf(UiRequest::LapisianMix);
    default:
        return 0;
    }
}

int32_t CItemReMake::Process()
{
    if (!visible)
        return 0;
    // A wheel frame answers 100 before the text or the buttons update, so scrolling never also
    // fires a button.
    if (scrollBar.Update(x, y) & CScrollBar::WheelMoved)
        return kWheelUsed;
    text.SetTopLine(int32_t(scrollBar.GetValue()));
    text.Update(x, y);
    int32_t fired = -1;
    // Every button updates each frame; when several fire, the highest index wins.
    for (int32_t b = 0; b < kButtonCount; ++b)
        if (buttons[size_t(b)] && buttons[size_t(b)]->Update(x, y))
            fired = b;
    if (fired >= 0)
        return ResultOf(fired);
    return DragMove() ? 1 : kIdle;
}

void CItemReMake::Render()
{
    if (!visible)
        return;
    fade = std::min(fade + kFadeRate * FrameElapsed, 1.0f);
    background.DrawTinted(0xFFFFFFFF, float(x), float(y));
    text.alpha = fade;
    DrawFaceAndTitles(kMenuTitleCentre);
    text.Render(x, y, 0, 0);
    scrollBar.Render(x, y);
    for (auto& b : buttons)
        if (b)
            b->Render(x, y);
}
