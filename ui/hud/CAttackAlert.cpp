/*
 * Runs a small movable alert window. The constructor loads three images and a close button, then
 * reads the saved position and clamps it to the screen; the destructor writes the position back.
 * Process handles the close button, hover, a right press and dragging, in that order, and sets the
 * hover alpha that Render uses. Render draws the background, both insignia halves and the icon
 * pair picked by the player data's AttackAlertState, and hides the window once that state is 0.
 * SetVisible takes its show or hide request only while that state is nonzero.
 */
#include "ui/hud/CAttackAlert.h"

#include <cmath>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{

constexpr const char* kAlertFolder = "data/interface";
constexpr int32_t kAlertWidth = 123;
constexpr int32_t kAlertHeight = 77;
constexpr int32_t kCloseX = 113;
constexpr int32_t kCloseY = 1;

// A status icon: the quarter of the icons image and its place in the window.
struct AlertIcon
{
    // quarter picks a quarter-width column of the icons image (u from quarter * 0.25); x and y are
    // offsets from the window's corner.
    int32_t quarter, x, y;
};
// Left and right icons of states 1, 2 and 3 (A 0, B 1, C 2).
constexpr AlertIcon kAlertIcons[3][2] = {
    {{1, 26, 56}, {0, 85, 55}},
    {{0, 29, 55}, {2, 82, 54}},
    {{1, 26, 56}, {2, 82, 54}},
};

} // namespace

CAttackAlert::CAttackAlert()
{
    x = 400;
    y = 200;
    width = kAlertWidth;
    height = kAlertHeight;
    visible = 1;
    background.Load(kAlertFolder, "invasionUI_Background.tga", 128, 128);
    insignia.Load(kAlertFolder, "invasionUI_Insignia.tga", 128, 64);
    icons.Load(kAlertFolder, "invasionUI_Icon.tga", 128, 32);
    // Three button states, each a quarter-width column at full height: state 0 u 0 to 0.25, state
    // 1 u 0.25 to 0.5, state 2 u 0.5 to 0.75; the other entries stay zero.
    CButton::UvTable uv{};
    for (size_t s = 0; s < 3; ++s)
    {
        uv[s * 4 + 0] = float(s) * 0.25f;
        uv[s * 4 + 1] = float(s) * 0.25f + 0.25f;
        uv[s * 4 + 2] = 0.0f;
        uv[s * 4 + 3] = 1.0f;
    }
    close.Create(x, y, kCloseX, kCloseY, 16, 16, 16, 16, nullptr, "talk1_close_button_3.tga", 1, uv, nullptr);
    // The clamp must follow the read, so that a saved position off the current screen is pulled
    // back.
    LoadConfig();
    ClampToScreen();
}

CAttackAlert::~CAttackAlert()
{
    SaveConfig();
    close.ReleaseSprites();
}

void CAttackAlert::LoadConfig()
{
    ReadPosition("ATTACK_ALERT_POS_X", "ATTACK_ALERT_POS_Y", 1);
}

void CAttackAlert::SaveConfig()
{
    WritePosition("ATTACK_ALERT_POS_X", "ATTACK_ALERT_POS_Y");
}

void CAttackAlert::SetVisible(bool show)
{
    const CPlayerData* pd = ThePlayerData;
    // With no invasion state, a hide is ignored and a show only prints a refusal, one message for
    // map ids 68 to 70 and another for the rest.
    if (pd->AttackAlertState != 0)
    {
        visible = show ? 1 : 0;
        return;
    }
    if (!show)
        return;
    const bool warMap = pd->MapId >= 68 && pd->MapId <= 70;
    uihelpers::PrintSystemMessage(warMap ? kRefusedInWarMaps : kRefusedElsewhere, kRefusalType);
}

int32_t CAttackAlert::Process()
{
    if (!visible)
        return 0;
    close.Update(x, y);
    const UiMouseState mouse = UiMouse();
    const int32_t cx = x + kCloseX, cy = y + kCloseY;
    // Edges are inclusive, so the square spans 17 pixels: at x 400, y 200 it is 513..529 by
    // 201..217.
    if (close.pressState != 0 && cx <= mouse.x && mouse.x <= cx + 16 && cy <= mouse.y && mouse.y <= cy + 16)
    {
        visible = 0;
        return 1;
    }
    // Widened to 64 bits so that x + width cannot overflow.
    const bool over = x <= mouse.x && int64_t(mouse.x) <= int64_t(x) + kAlertWidth && y <= mouse.y &&
                      int64_t(mouse.y) <= int64_t(y) + kAlertHeight;
    mouseOutside = over ? 0 : 1;
    backgroundAlpha = over ? 0.5f : 0.0f;
    // A right press over the window returns 2 before dragging is tried.
    if (over && TheInput && TheInput->GetRightState() == uihelpers::kPressed)
        return 2;
    return DragMove() ? 1 : 0;
}

void CAttackAlert::Render()
{
    if (!visible)
        return;
    // The alpha byte comes from backgroundAlpha: 0.5 gives lround(127.5) = 128, so 0x80FFFFFF; 0.0
    // gives a fully transparent background.
    background.DrawTinted((uint32_t(std::lround(backgroundAlpha * 255.0f)) << 24) | 0x00FFFFFFu, float(x),
                          float(y));
    insignia.DrawPart(0xFFFFFFFF, float(x + 12), float(y + 8), 64.0f, 64.0f, 0.0f, 0.5f, 0.0f, 1.0f);
    insignia.DrawPart(0xFFFFFFFF, float(x + 68), float(y + 8), 64.0f, 64.0f, 0.5f, 1.0f, 0.0f, 1.0f);
    const uint8_t state = ThePlayerData->AttackAlertState;
    if (state == 0)
    {
        visible = 0;
        return;
    }
    // States above 3 draw no icons. Example: state 2 uses row 1, quarters 0 and 2 at (29, 55) and
    // (82, 54).
    if (state <= 3)
        for (const AlertIcon& icon : kAlertIcons[state - 1])
        {
            const float u = float(icon.quarter) * 0.25f;
            icons.DrawPart(0xFFFFFFFF, float(x + icon.x), float(y + icon.y), 32.0f, 32.0f, u, u + 0.25f, 0.0f,
                           1.0f);
        }
    // The close button is drawn only while the mouse is over the window; otherwise its alpha
    // follows the background's 0.
    if (backgroundAlpha == 0.5f)
    {
        close.SetAlpha(1.0f);
        close.Render(x, y);
    }
    else
        close.SetAlpha(backgroundAlpha);
}
