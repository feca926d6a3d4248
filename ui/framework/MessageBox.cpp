/*
 * Implements the centred message box and the modal error loop built on it. The constructor picks
 * button images and positions by type. Process and Render rely on HasFirstButton and
 * HasSecondButton matching the types the constructor gave buttons to. ErrorMessage builds a box,
 * records its text in TheMessageBoxes, and repeats message pumping, mouse update, Process and a
 * bare frame draw until it gets a choice or a quit. TheMessageBoxes.showing stops nested calls,
 * and autoAnswer, when set, overrides the headless check.
 */
#include "ui/framework/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "corelibs/tqcommon/tqLogger.h"
#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxStageModulate.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "shell/GameTimer.h"
#include "shell/SysMsg.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/CMessageBoxes.h"
#include "ui/framework/CursorMode.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"

using namespace uihelpers;

namespace
{

namespace win = platform::window;

constexpr uint8_t kCursorOverInterface = 3;
constexpr uint8_t kEnterKey = 28;
constexpr GfxColour kOutline = 0xFF2A2A2A;

struct ButtonLook
{
    const char* texture;
    int32_t x;
    int32_t hitWidth;
    float uLeft, uRight;
};

// A message button is drawn at its hit size, 65 (or 95) x 25 pixels, cut from the top left of its
// band (the whole image, or a half) in each of the four 32-texel rows of its 128 x 128 image that
// hold its states, so that what the player sees is what takes the click.
void MakeButton(CButton& b, const ButtonLook& look, const char* caption)
{
    constexpr int32_t kHeight = 25;
    constexpr float kImageTexels = 128.0f;
    // Example: the OK look (u 0..1, hit width 65) gets a right edge of min(1, 0 + 65/128), about
    // 0.508. A half look 0.5..1 keeps 1. Each state keeps its band's top v (0, 0.25, 0.5, 0.5,
    // 0.75), and its bottom v becomes top + 25/128.
    CButton::UvTable uv = ColumnBands(look.uLeft, look.uRight);
    for (size_t s = 0; s < 5; ++s)
    {
        float& right = uv[s * 4 + 1];
        right = std::min(right, uv[s * 4 + 0] + float(look.hitWidth) / kImageTexels);
        uv[s * 4 + 3] = uv[s * 4 + 2] + float(kHeight) / kImageTexels;
    }
    b.Create(CMessageBox::CornerX(), CMessageBox::CornerY(), look.x, 114, look.hitWidth, kHeight,
             look.hitWidth, kHeight, caption, look.texture, 1, uv, nullptr);
}

bool EnterPressed()
{
    const CInput* input = TheInput;
    return input && input->Keyboard() && input->Keyboard()->IsKeyPressed(kEnterKey);
}

// One frame of the modal loop: the box alone on a cleared screen.
void DrawModalFrame(CMessageBox& box)
{
    // Without a device, or when BeginFrame fails, this pass draws nothing, but the loop keeps
    // running.
    if (!TheRenderer.device || !TheRenderer.BeginFrame())
        return;
    box.Render();
    TheCursor.DrawTargetName();
    TheRenderer.EndFrame();
}

} // namespace

int32_t CMessageBox::CornerX()
{
    // Example: a 1024 x 768 screen puts the 256 x 256 box's corner at (384, 256).
    return ScreenWidth / 2 - kWidth / 2;
}

int32_t CMessageBox::CornerY()
{
    return ScreenHeight / 2 - kHeight / 2;
}

CMessageBox::CMessageBox(int32_t boxType, uint8_t red, uint8_t green, uint8_t blue, const char* message)
    : type(boxType), textRed(red), textGreen(green), textBlue(blue)
{
    text.Create(0, 0, 0, 0, kWrapWidth, kVisibleLines, red, green, blue);
    text.SetLineHeight(kLineHeight);
    text.SetText(message);
    background.Load("data/interface", "message.tga", float(kWidth), float(kHeight));
    const ButtonLook ok{"ok_button.tga", 95, 65, 0.0f, 1.0f};
    switch (type)
    {
    case 0:
        MakeButton(firstButton, ok, nullptr);
        break;
    case 1:
        MakeButton(firstButton, {"ok_button.tga", 48, 65, 0.0f, 1.0f}, nullptr);
        MakeButton(secondButton, {"cancel_button.tga", 143, 65, 0.0f, 1.0f}, nullptr);
        break;
    case 2:
    {
        // A character of the highest grow type (3) gets the plain OK look.
        const bool okLook = ThePlayerData->Grow == 3;
        MakeButton(firstButton, {okLook ? "ok_button.tga" : "message_button.tga", 95, 65, 0.0f, 1.0f},
                   nullptr);
        break;
    }
    case 3:
    case 6:
        MakeButton(firstButton, {"ok_button.tga", 38, 65, 0.0f, 1.0f}, nullptr);
        MakeButton(secondButton, {"message_button2.tga", 128, 95, 0.0f, 1.0f}, nullptr);
        // Only type 3 disables its second button, and only while the map kind is 2; type 6 keeps
        // it enabled.
        if (type == 3 && ThePlayerData->GetMapKind() == 2)
            secondButton.Enable(0);
        break;
    case 5:
        MakeButton(firstButton, {"message_button.tga", 95, 65, 0.0f, 1.0f}, nullptr);
        break;
    case 7:
        // Type 7 splits one blank image into halves and takes the captions from messages 810 and
        // 811.
        MakeButton(firstButton, {"talk_blank_button.tga", 38, 65, 0.0f, 0.5f}, GetMsg(810));
        MakeButton(secondButton, {"talk_blank_button.tga", 143, 65, 0.5f, 1.0f}, GetMsg(811));
        firstButton.SetCaptionOffset(2, 1);
        secondButton.SetCaptionOffset(2, 1);
        break;
    default:
        break; // type 4 and unknown types: no buttons
    }
}

CMessageBox::~CMessageBox()
{
    firstButton.ReleaseSprites();
    secondButton.ReleaseSprites();
    background.Release();
    text.Clear();
}

bool CMessageBox::HasFirstButton() const
{
    return type >= 0 && type <= 7 && type != 4;
}

bool CMessageBox::HasSecondButton() const
{
    return type == 1 || type == 3 || type == 6 || type == 7;
}

int32_t CMessageBox::Process()
{
    // While the player data reports busy, the box takes no input and gives no choice.
    if (ThePlayerData->IsBusy())
        return 0;
    // Enter answers 1 only for types 0 and 1, and only while enterAccepts is set and no request
    // popup covers the boxes.
    if (enterAccepts && !TheMessageBoxes.coveredByPopup && (type == 0 || type == 1) && EnterPressed())
    {
        PlayInterfaceSound(kWindowSound);
        return 1;
    }
    if (!HasFirstButton())
        return 0;
    const int32_t cx = CornerX();
    const int32_t cy = CornerY();
    // The first button is tested first, so a frame where both would report gives 1.
    if (firstButton.Update(cx, cy))
        return 1;
    if (HasSecondButton() && secondButton.Update(cx, cy))
        return 2;
    return 0;
}

void CMessageBox::SetCoveredByPopup(bool covered)
{
    TheMessageBoxes.coveredByPopup = covered;
}

void CMessageBox::Render()
{
    // Each draw sets cursor mode 3, so the cursor is treated as over the interface while the box
    // shows.
    CursorMode = kCursorOverInterface;
    // The box draws in its own states: the window beneath may have drawn a figure (its cape's
    // emblem leaves the stage tinted by its colour) just before.
    if (GfxDevice* device = TheRenderer.Device())
        GfxTintedImageStates(*device);
    const int32_t cx = CornerX();
    const int32_t cy = CornerY();
    background.DrawTinted(0xFFFFFFFF, float(cx), float(cy));
    if (HasFirstButton())
        firstButton.Render(cx, cy);
    if (HasSecondButton())
        secondButton.Render(cx, cy);
    text.SetTopLine(textTopLine);
    text.Render(ScreenWidth / 2 - 103, ScreenHeight / 2 - 75, 1, kOutline);
}

// The switch and the readers below are declared for the tests in tests/kit/StateQueries.h.
void SetErrorMessageAutoAnswer(int32_t mode)
{
    // A negative mode returns to the headless check, zero forces manual answering, and any
    // positive value forces self-answering.
    TheMessageBoxes.autoAnswer = mode < 0 ? -1 : (mode ? 1 : 0);
}

bool ErrorMessageAnswersItself()
{
    if (TheMessageBoxes.autoAnswer >= 0)
        return TheMessageBoxes.autoAnswer != 0;
    return platform::msgbox::IsHeadless();
}

const std::vector<std::string>& ErrorMessageTexts()
{
    return TheMessageBoxes.texts;
}

void ClearErrorMessageTexts()
{
    TheMessageBoxes.texts.clear();
}

bool ErrorMessageShowing()
{
    return TheMessageBoxes.showing != 0;
}

int32_t ErrorMessage(int32_t type, uint8_t red, uint8_t green, uint8_t blue, const char* text)
{
    // The text is logged before the nesting check, so a nested call still leaves a report.
    DefaultLogger.PrintReport(TQLOG_ERROR, "ErrorMessage", "MessageBox", 366, "%s", text ? text : "");
    if (TheMessageBoxes.showing)
        return 0;
    if (type < 0 || type > 7 || type == 4)
        type = 0;
    // A failed allocation returns 0 without showing a box or recording the text.
    std::unique_ptr<CMessageBox> box(new (std::nothrow) CMessageBox(type, red, green, blue, text));
    if (!box)
        return 0;
    TheMessageBoxes.texts.emplace_back(text ? text : "");

    // Raising showing before the pump makes any ErrorMessage reached from a dispatched handler
    // return at once.
    ++TheMessageBoxes.showing;
    const bool answersItself = ErrorMessageAnswersItself();
    int32_t result = 0;
    int32_t framesPresented = 0;
    for (;;)
    {
        win::WindowMessage message;
        // At most one queued message is removed and handled per pass. The quit message ends the
        // loop with its wParam as the result.
        if (win::PeekMessage(message, true))
        {
            if (message.message == win::WinMsg::Quit)
            {
                result = int32_t(message.wParam);
                break;
            }
            win::TranslateMessage(message);
            win::DispatchMessage(message);
        }
        if (TheInput)
            TheInput->UpdateMouse();
        // Self-answering waits for one drawn frame, so the box is presented once before it answers
        // 1.
        if (answersItself && framesPresented >= 1)
        {
            result = 1;
            std::fprintf(stderr, "[in-game box] %s\n[answered 1]\n", text ? text : "");
            break;
        }
        if (const int32_t r = box->Process())
        {
            result = r;
            break;
        }
        DrawModalFrame(*box);
        ++framesPresented;
    }
    // The counter is lowered on every way out of the loop, quit included, so later calls show
    // their boxes again.
    --TheMessageBoxes.showing;
    box.reset();
    GameTimer(TimerStart);
    return result;
}
