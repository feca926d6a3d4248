/*
 * Runs the windowed game's own title bar as a four-state machine (hidden, sliding in, shown,
 * sliding out) that Process steps each frame, with slide offsetting barY while the bar moves. The
 * shown state's buttons minimise, maximise or restore the game window or start quitting, and
 * DragWindow moves the window by the cursor's motion while a drag begun in the top band is held.
 * ProcessQuit creates the countdown box once the character is seated or mounted, and drops it when
 * the character stands up or the box answers. lastActivity, refreshed whenever the cursor is in
 * the band, decides how long the bar lingers. Render always draws the tab, draws the countdown box
 * in place of the bar while it exists, and draws nothing else while hidden.
 */
#include "ui/hud/CTitleBar.h"

#include <algorithm>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/input/VirtualKeys.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/Clock.h"
#include "platform/window/Window.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/GameWindowState.h"
#include "shell/SysMsg.h"
#include "ui/framework/CStaticText.h"
#include "ui/framework/ICursorWorld.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"

namespace win = platform::window;

namespace
{

constexpr const char* kButtonTexture = "window_button.tga";
// The bar slides this many pixels a second.
constexpr float kSlideSpeed = 32.0f;
constexpr int32_t kButtonSize = 22;
constexpr int32_t kTabSize = 20;
constexpr int32_t kQuitBoxKind = 9;
// In seconds; ProcessQuit counts it down by the frame time.
constexpr float kQuitCountdown = 11.0f;

// Four 32 x 32 frames of a column of "window_button.tga" (256 x 256), one per state, in the rows
// below the logos; the disabled state shows the normal frame.
CButton::UvTable ColumnUv(float left, float right)
{
    // Five states of four floats each (left, right, top, bottom); state n uses row n of the lower
    // half, so n = 2 gives v 0.75 to 0.875, and state 4 reuses row 0.
    CButton::UvTable uv{};
    for (size_t n = 0; n < 5; ++n)
    {
        const float row = n < 4 ? float(n) : 0.0f;
        uv[n * 4 + 0] = left;
        uv[n * 4 + 1] = right;
        uv[n * 4 + 2] = 0.5f + row * 0.125f;
        uv[n * 4 + 3] = 0.5f + (row + 1.0f) * 0.125f;
    }
    return uv;
}

// Every state gets the same rectangle, so the button looks the same whatever its state.
CButton::UvTable SameUv(float left, float right, float top, float bottom)
{
    CButton::UvTable uv{};
    for (size_t n = 0; n < 5; ++n)
    {
        uv[n * 4 + 0] = left;
        uv[n * 4 + 1] = right;
        uv[n * 4 + 2] = top;
        uv[n * 4 + 3] = bottom;
    }
    return uv;
}

// The logo's row of the strip by service region.
float LogoRow()
{
    // Regions 2 and 9 take the top row, region 5 the second and every other region the third; the
    // logo spans rows row to row + 0.125 and the left half of the strip.
    if (ServiceRegion == 2 || ServiceRegion == 9)
        return 0.0f;
    return ServiceRegion == 5 ? 0.125f : 0.25f;
}

} // namespace

CTitleBar::CTitleBar()
{
    // The image is stretched to the screen width when drawn in Render.
    barImage.Load("data/interface", "window.tga", 1024.0f, float(kHeight));
    // Each window button is a 22-pixel square whose column starts at left and is an eighth of the
    // strip wide.
    auto button = [](CButton& b, float left)
    {
        b.Create(0, 0, 0, 0, kButtonSize, kButtonSize, kButtonSize, kButtonSize, "", kButtonTexture, 0,
                 ColumnUv(left, left + 0.125f), nullptr);
    };
    button(closeButton, 0.75f);
    button(minimiseButton, 0.375f);
    button(maximiseButton, 0.5f);
    button(restoreButton, 0.625f);
    tabButton.Create(0, 0, 0, 0, kTabSize, kTabSize, kTabSize, kTabSize, "", "option_graphic_resol.tga", 0,
                     SameUv(0.0f, 1.0f, 0.0f, 1.0f), nullptr);
    const float row = LogoRow();
    logoButton.Create(0, 0, 0, 0, kButtonSize, kButtonSize, kButtonSize, kButtonSize, "", kButtonTexture, 0,
                      SameUv(0.0f, 0.5f, row, row + 0.125f), nullptr);
    // Seeds the linger clock so the first comparison in ProcessShown measures from construction.
    lastActivity = platform::GetTickCount();
}

CTitleBar::~CTitleBar() = default;

bool CTitleBar::CursorInTopBand() const
{
    win::WindowRect rect;
    // Returns false when the rectangle cannot be read or ScreenHeight is not positive, which keeps
    // the division below from dividing by zero.
    if (!win::GetWindowRect(GameWindow, rect) || ScreenHeight <= 0)
        return false;
    int x = 0, y = 0;
    win::GetCursorPos(x, y);
    // Scales the 32 bar rows to the window's height in 64-bit arithmetic: a 600-pixel window over
    // a 768-row screen gives a band of 25 pixels.
    const int64_t band = int64_t(rect.bottom - rect.top) * kHeight / ScreenHeight;
    return x >= rect.left && x < rect.right && y >= rect.top && int64_t(y) < int64_t(rect.top) + band;
}

int32_t CTitleBar::Process()
{
    if (FullScreen)
        return 1;
    // While quitting the countdown runs first; its result ends the frame only once the bar is
    // hidden, so a bar still sliding out keeps moving.
    if (quitting)
    {
        const int32_t result = ProcessQuit();
        if (state == Hidden)
            return result;
    }
    const uint32_t now = platform::GetTickCount();
    // A window left beyond -10 on either axis forces the bar shown so it stays reachable, unless
    // the window is maximised.
    if (offScreen && !maximised)
    {
        state = Shown;
        lastActivity = now;
    }
    const int32_t y = barY + int32_t(slide);
    switch (state)
    {
    case Hidden:
        // The tab hangs just below the bar; clicking it starts the slide in.
        if (tabButton.Update(barX, y + kHeight))
            state = SlidingIn;
        break;
    case SlidingIn:
        // At 32 pixels a second the bar from barY -32 needs about a second; once slide exceeds
        // kHeight it is rebased to barY 0 with no slide.
        slide += FrameElapsed * kSlideSpeed;
        if (slide > float(kHeight))
        {
            barY = 0;
            slide = 0.0f;
            state = Shown;
            lastActivity = now;
        }
        break;
    case Shown:
        if (ProcessShown(now) == kUsedMouse)
            return kUsedMouse;
        break;
    case SlidingOut:
        slide -= FrameElapsed * kSlideSpeed;
        // A cursor back in the band reverses the slide unless quitting; rebasing keeps the drawn
        // y, e.g. barY 0 with slide -10 becomes barY -32 with slide 22, still drawn at -10.
        if (!quitting && CursorInTopBand())
        {
            lastActivity = now;
            state = SlidingIn;
            if (slide < 0.0f)
            {
                barY = -kHeight;
                slide += float(kHeight);
            }
        }
        // More than a full height below barY 0 means the bar is out of sight, so it rests hidden
        // at -32.
        if (slide < -float(kHeight))
        {
            barY = -kHeight;
            slide = 0.0f;
            state = Hidden;
        }
        break;
    default:
        break;
    }
    return CursorInTopBand() && state == Shown ? kUsedMouse : 0;
}

int32_t CTitleBar::ProcessShown(uint32_t now)
{
    const int32_t y = barY + int32_t(slide);
    const bool tab = tabButton.Update(barX, y + kHeight) != 0;
    if (!tab)
    {
        if (CursorInTopBand())
            lastActivity = now;
        DragWindow();
        // The buttons answer only within the linger time; the unsigned difference stays correct
        // when the tick counter wraps.
        if (now - lastActivity <= kLinger)
        {
            // The three buttons sit 96, 64 and 32 pixels from the right edge, each 22 pixels wide.
            if (minimiseButton.Update(barX + ScreenWidth - 96, y))
            {
                win::SendMessage(GameWindow, win::WinMsg::SysCommand, win::SysCmd::Minimize, 0);
                minimised = 1;
                return kUsedMouse;
            }
            // The restore button is drawn where this one lies.
            if (maximiseButton.Update(barX + ScreenWidth - 64, y))
            {
                win::SendMessage(GameWindow, win::WinMsg::SysCommand,
                                 maximised ? win::SysCmd::Restore : win::SysCmd::Maximize, 0);
                // The flag tracks the window's state locally and decides which of the two buttons
                // Render draws in this slot.
                maximised = maximised ? 0 : 1;
                return kUsedMouse;
            }
            if (closeButton.Update(barX + ScreenWidth - 32, y) && !quitting)
            {
                // Closing only requests motion 1 and marks the quit; ProcessQuit waits for a
                // seated or mounted pose before opening the box.
                SendChar_Motion(1);
                quitting = 1;
                state = SlidingOut;
                return kUsedMouse;
            }
        }
    }
    // A tab click or an expired linger sends the bar out.
    if (tab || now - lastActivity > kLinger)
        state = SlidingOut;
    return 0;
}

void CTitleBar::DragWindow()
{
    const UiMouseState mouse = UiMouse();
    const bool rightIdle = !TheInput || TheInput->GetRightState() == CInput::Idle;
    // A drag starts only on a fresh left press, with the right button idle, inside the band.
    if (mouse.FreshPress() && rightIdle && CursorInTopBand())
        dragging = 1;
    // The asynchronously read button state also ends the drag, so a release the UI mouse never
    // reports cannot leave it stuck.
    const bool leftUp = !(uint16_t(win::GetAsyncKeyState(int(VirtualKey::LeftButton))) & 0x8000u);
    if (mouse.left == CInput::Released || leftUp)
        dragging = 0;

    int x = 0, y = 0;
    win::GetCursorPos(x, y);
    win::WindowRect rect;
    if (win::GetWindowRect(GameWindow, rect))
    {
        // Shifts the window by the cursor's motion since the last frame while keeping its size; a
        // maximised window is not moved.
        if (dragging && !maximised && (x != lastCursorX || y != lastCursorY))
        {
            const int width = rect.right - rect.left;
            const int height = rect.bottom - rect.top;
            rect.left += x - lastCursorX;
            rect.top += y - lastCursorY;
            win::SetWindowPos(GameWindow, rect.left, rect.top, width, height);
        }
        offScreen = (rect.left < -10 || rect.top < -10) ? 1 : 0;
    }
    // The cursor is stored every frame, dragged or not, so a drag's first step moves the window by
    // one frame's motion only.
    lastCursorX = x;
    lastCursorY = y;
}

int32_t CTitleBar::ProcessQuit()
{
    // Without the world's answers there is no own character.
    ICursorWorld::OwnPose pose;
    const bool own = CursorWorld->OwnCharacterPose(pose);
    if (!quitBox)
    {
        // Until the character is seated or mounted nothing starts; the check repeats every frame
        // while quitting stays set.
        if (!own || !(pose.seated || pose.mounted))
            return 1;
        // The box, quick-slot save and quit request happen once, since later frames take the
        // branch below.
        quitBox = uihelpers::Make<CMessage>();
        if (quitBox)
        {
            quitBox->Create(kQuitBoxKind);
            quitBox->countdown = kQuitCountdown;
        }
        ThePlayerData->QuitPending = 1;
        ThePlayerData->SaveQuickSlots();
        SendChar_Quit();
        return 1;
    }
    // Standing up or riding off cancels the quit; a character gone from the world as well.
    const bool stoodUp = !own || (pose.mounted ? pose.moving : !pose.seated);
    if (stoodUp)
    {
        quitBox.reset();
        quitting = 0;
        return 1;
    }
    // A nonzero answer from the box cancels the quit: a seated character is sent motion 0, a
    // mounted one its position, and the box is dropped.
    if (quitBox->Update() != 0)
    {
        if (pose.seated)
            SendChar_Motion(0);
        else
            CursorWorld->SendOwnPosition();
        quitBox.reset();
        quitting = 0;
        return 1;
    }
    // Below half a second the count stops; the shown number is capped at 10, so 10.7 shows 10, and
    // the line is rewritten from message 10083 for box kind 7, else 10084.
    if (quitBox->countdown > 0.5f)
    {
        quitBox->countdown = std::max(quitBox->countdown - FrameElapsed, 0.0f);
        MsgArgV = std::min(int32_t(quitBox->countdown), 10);
        if (CStaticText* line = quitBox->GetLine(0))
        {
            line->Clear();
            line->SetText(GetMsg(quitBox->kind == 7 ? 10083 : 10084));
        }
    }
    return 1;
}

void CTitleBar::Render()
{
    const int32_t y = barY + int32_t(slide);
    tabButton.Render(barX, y + kHeight);
    // The countdown box replaces the bar entirely while it exists.
    if (quitBox)
    {
        quitBox->Render();
        return;
    }
    if (state == Hidden)
        return;
    barImage.DrawRectF(float(barX), float(y), float(ScreenWidth), float(kHeight));
    minimiseButton.Render(barX + ScreenWidth - 96, y);
    (maximised ? restoreButton : maximiseButton).Render(barX + ScreenWidth - 64, y);
    closeButton.Render(barX + ScreenWidth - 32, y);
    logoButton.Render(barX, y);
}
