// The graphics page of the options window: drop-downs, sliders with preview, and the resolution
// change with its device reset.

#include <algorithm>
#include <cmath>

#include "actors/CCharacter.h"
#include "engine/CInput.h"
#include "engine/STexture.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "shell/GameWindowState.h"
#include "shell/SettingsSave.h"
#include "shell/SysMsg.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/MessageBox.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"
#include "ui/sheets/COptionIniWriter.h"
#include "ui/sheets/COptionWorkingSet.h"
#include "ui/sheets/CSheetOption.h"
#include "world/CWorldMgr.h"

namespace
{

namespace win = platform::window;

// Screen size used when the device reset at the chosen size fails: it is written to the settings,
// put into the writer and applied before a second reset.
constexpr int32_t kFallbackWidth = 1024;
constexpr int32_t kFallbackHeight = 768;
constexpr int32_t kFallbackIndex = 1;
// Background of an open resolution or colour drop-down list.
constexpr GfxColour kListBox = 0x80484848u;

// Rounds the slider's float position to the nearest level, so 2.4 reads as 2 and 2.5 as 3
// (std::lround rounds halves away from zero).
int32_t SliderValue(const CScrollBar& slider)
{
    return int32_t(std::lround(slider.GetValue()));
}

// Texture size limit of a texture level: its own size, 128 or 64 pixels.
int32_t TextureLimitForLevel(int32_t level)
{
    // Any level other than 0 or 1 gives -1, which is passed on as the limit as it stands.
    return level == 0 ? 64 : level == 1 ? 128 : -1;
}

// Level 2 is neutral gamma 1.0, and each step moves it by 0.15: level 0 gives 0.7 and level 4
// gives 1.3.
float GammaForLevel(int32_t level)
{
    return 1.0f + 0.15f * float(level - 2);
}

// All four edges count as inside, so the box 70..154 takes both x = 70 and x = 154.
bool InsideBox(int32_t mx, int32_t my, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return mx >= left && mx <= right && my >= top && my <= bottom;
}

} // namespace

// Returns 1 when this frame's input was used by the page and 0 otherwise; mouse coordinates are
// made relative to the panel so the hit boxes below are panel offsets.
int32_t CSheetOption::ProcessGraphics()
{
    const UiMouseState mouse = UiMouse();
    const bool fresh = mouse.FreshPress();
    const int32_t mx = mouse.x - PanelX, my = mouse.y - PanelY;
    // While a list is open it takes every click, so the click that closes it cannot also reach the
    // sliders or buttons below it.
    if (ResolutionListOpen || ColorListOpen)
    {
        ProcessDropDowns(mx, my, fresh);
        return 1;
    }
    if (fresh && InsideBox(mx, my, 70, 81, 154, 102))
    {
        ResolutionListOpen = true;
        // The highlight starts on the entry now chosen; it can be -1 when the layout has no entry,
        // and then a click commits nothing.
        ResolutionHighlight = FindResolutionEntry(Working.Resolution);
        return 1;
    }
    if (fresh && InsideBox(mx, my, 208, 81, 279, 102))
    {
        ColorListOpen = true;
        ColorHighlight = Working.Color;
        return 1;
    }
    for (auto& slider : GraphicSliders)
        slider.Update(PanelX, PanelY);
    for (int32_t i = 0; i < CheckBoxCount(); ++i)
        if (CheckBoxShown(i))
            CheckBoxes[size_t(i)].Update(PanelX, PanelY);
    // Slider previews reach the renderer only on a fresh press, not on every frame of a drag.
    if (fresh)
        ApplyGraphicSliders();
    // The tip is shown only in the in-world form of the window.
    if (!InSelection() && InsideBox(mx, my, 33, 270, 277, 298))
        TipMessages = {3016, 0, 0};

    if (PageButtons[0].Update(PanelX, PanelY))
    {
        // OK returns to the menu through PageRequest, which ConfirmGraphics sets itself.
        ConfirmGraphics();
        return 1;
    }
    if (PageButtons[1].Update(PanelX, PanelY) || PageCloseButton.Update(PanelX, PanelY))
    {
        // Cancel undoes the preview that the sliders pushed to the renderer before going back to
        // the menu.
        RestoreGraphics();
        PageRequest = PageMenu;
        return 1;
    }
    if (PageButtons[2].Update(PanelX, PanelY))
    {
        ResetGraphics();
        return 1;
    }
    return 0;
}

void CSheetOption::ResetGraphics()
{
    // The sliders move to the defaults but their working copies keep what the renderer shows, so
    // the next press applies them; the size, depth and switches take the defaults at once.
    COptionWorkingSet defaults = Working;
    // The copy keeps the other pages' working values, and only the graphics fields are taken from
    // it.
    defaults.ResetPage(PageGraphics);
    Working.Resolution = defaults.Resolution;
    Working.Color = defaults.Color;
    Working.Checks = defaults.Checks;
    GraphicSliders[0].SetPos(float(defaults.Glow));
    GraphicSliders[1].SetPos(float(defaults.Range));
    GraphicSliders[2].SetPos(float(defaults.Gamma));
    GraphicSliders[3].SetPos(float(defaults.Texture));
    // The boxes' press states mirror the defaults, so SyncChecksFromBoxes at OK reads the defaults
    // back into Working.Checks.
    for (int32_t i = 0; i < CheckBoxCount(); ++i)
        CheckBoxes[size_t(i)].pressState = defaults.Checks[size_t(i)] ? 1 : 0;
}

void CSheetOption::ProcessDropDowns(int32_t mx, int32_t my, bool fresh)
{
    if (ResolutionListOpen)
    {
        const int32_t count = ResolutionEntryCount();
        // Entries are 15 pixels tall from y = 105; for example my = 137 gives (137 - 105) / 15 =
        // 2, the third entry.
        if (mx >= 70 && mx <= 154 && my >= 105 && my < 105 + 15 * count)
            ResolutionHighlight = (my - 105) / 15;
        // Any fresh press closes the list, whether or not it lands on an entry; only a highlight
        // within range is committed.
        if (fresh)
        {
            ResolutionListOpen = false;
            if (ResolutionHighlight >= 0 && ResolutionHighlight < count)
                Working.Resolution = ResolutionEntry(ResolutionHighlight).index;
        }
        return;
    }
    // In a window the colour depth is the desktop's: the entries are shown, never chosen.
    if (FullScreen && mx >= 208 && mx <= 279 && my >= 105 && my < 135)
        ColorHighlight = my < 120 ? 0 : 1;
    // The press commits ColorHighlight even in a window, where it still holds the value set when
    // the list opened.
    if (fresh)
    {
        ColorListOpen = false;
        Working.Color = ColorHighlight;
    }
}

// A value reaches the renderer only when it differs from its working copy, so repeated presses do
// not reapply unchanged levels.
void CSheetOption::ApplyGraphicSliders()
{
    COptionWorkingSet& w = Working;
    // The glow post-process has no object here yet: the level is kept for OK.
    w.Glow = SliderValue(GraphicSliders[0]);
    if (const int32_t range = SliderValue(GraphicSliders[1]); range != w.Range)
    {
        w.Range = range;
        SetViewRangeLevel(range);
    }
    if (const int32_t gamma = SliderValue(GraphicSliders[2]); gamma != w.Gamma)
    {
        w.Gamma = gamma;
        TheRenderer.SetGamma(GammaForLevel(gamma));
    }
    if (const int32_t texture = SliderValue(GraphicSliders[3]); texture != w.Texture)
    {
        w.Texture = texture;
        // In the world a texture level takes effect at the next start.
        if (InSelection())
        {
            TextureSizeLimit = TextureLimitForLevel(texture);
            SetTextureSize(TextureSizeLimit);
        }
    }
}

// Puts the renderer back to the levels held in the settings (RangeLevel, GammaLevel,
// TextureLevel); the working copies themselves are left unchanged.
void CSheetOption::RestoreGraphics()
{
    SetViewRangeLevel(RangeLevel);
    TheRenderer.SetGamma(GammaForLevel(GammaLevel));
    // The texture size a selection-screen slider put in force was never written: back to the
    // one the settings hold.
    if (InSelection() && TextureSizeLimit != TextureLimitForLevel(TextureLevel))
    {
        TextureSizeLimit = TextureLimitForLevel(TextureLevel);
        SetTextureSize(TextureSizeLimit);
    }
}

void CSheetOption::ConfirmGraphics()
{
    // The boxes are read into Working and the sliders applied first, so WriteSettings and the
    // change checks see the latest values.
    SyncChecksFromBoxes();
    ApplyGraphicSliders();
    // A negative resolution means none is chosen and never counts as a change.
    const bool resolutionChanged = Working.Resolution >= 0 && Working.Resolution != ScreenLayout;
    const bool depthChanged = (Working.Color == 1) != Color32;
    if (resolutionChanged || depthChanged)
        ChangeResolution();
    else
    {
        // The switches are captured before WriteSettings makes the working copies current, so
        // ApplyVideoSwitches can compare before and after.
        const bool water = WaterReflection, capes = ShowCapes, helmets = ShowHelmets;
        WriteSettings(PageGraphics);
        ApplyVideoSwitches(water, capes, helmets);
    }
    PageRequest = PageMenu;
}

void CSheetOption::ApplyVideoSwitches(bool waterBefore, bool capesBefore, bool helmetsBefore)
{
    // With no world manager, as in the character selection, there is no water or characters to
    // update.
    if (!TheWorldMgr)
        return;
    if (waterBefore != WaterReflection)
    {
        TheWorldMgr->Water.ReleaseResources();
        // Water resources are always released on a change and rebuilt only when reflection is now
        // on.
        if (WaterReflection)
            TheWorldMgr->Water.Init();
    }
    // When neither capes nor helmets changed, the character walk is skipped.
    if (capesBefore == ShowCapes && helmetsBefore == ShowHelmets)
        return;
    constexpr int32_t kHeadPart = 5;
    auto& characters = TheWorldMgr->Characters();
    for (characters.First(); !characters.AtEnd(); characters.Next())
    {
        CCharacter* c = characters.Current();
        if (!c)
            continue;
        if (capesBefore != ShowCapes)
        {
            if (ShowCapes)
                c->BuildCloak();
            else
                c->ReleaseCloak(false);
        }
        // The head part is the helmet's model or the hair, by the HELMET setting.
        if (helmetsBefore != ShowHelmets)
            c->UpdatePart(kHeadPart);
    }
}

// Full screen sets the display mode and covers w × h from the origin. In a window the client area
// is centred and the frame and caption are added; with a 1920 × 1080 desktop, 1024 × 768 and a
// caption of 23, the window starts at (448, 145).
void CSheetOption::PlaceGameWindow(int32_t w, int32_t h)
{
    if (!GameWindow)
        return;
    if (FullScreen)
    {
        TheRenderer.SetDisplayMode();
        win::SetWindowPos(GameWindow, 0, 0, w, h);
        return;
    }
    const int32_t desktopWidth = win::GetSystemMetrics(win::MetricScreenWidth);
    const int32_t desktopHeight = win::GetSystemMetrics(win::MetricScreenHeight);
    const int32_t caption = win::GetSystemMetrics(win::MetricCaptionHeight);
    const int32_t frameWidth = win::GetSystemMetrics(win::MetricFrameWidth);
    const int32_t frameHeight = win::GetSystemMetrics(win::MetricFrameHeight);
    int32_t wx = desktopWidth / 2 - w / 2;
    int32_t wy = desktopHeight / 2 - h / 2 - caption / 2;
    int32_t outerWidth = w + 2 * frameWidth;
    int32_t outerHeight = h + 2 * frameHeight + caption;
    // A size wider or taller than the desktop pins that side at 0 and clamps the outer size to the
    // desktop.
    if (wx < 0)
    {
        wx = 0;
        outerWidth = desktopWidth;
    }
    if (wy < 0)
    {
        wy = 0;
        outerHeight = desktopHeight;
    }
    win::SetWindowPos(GameWindow, wx, wy, outerWidth, outerHeight);
}

void CSheetOption::ChangeResolution()
{
    // In the world, every open window saves its own place before the size changes, and
    // ReloadPositions reads them back afterwards.
    const bool inWorld = !InSelection() && m_owner;
    {
        // The windows' places and the video settings: one write of CONFIG.INI, done before the
        // positions are read back at the new size.
        SettingsBatch batch;
        if (inWorld)
            for (CWindow* w : m_owner->zOrder)
                if (w)
                    w->SaveConfig();
        WriteSettings(PageGraphics);
    }
    // ScreenLayout already holds the new layout here, because WriteSettings has just made it
    // current.
    int32_t w = ScreenWidth, h = ScreenHeight;
    ResolutionSize(ScreenLayout, w, h);
    PlaceGameWindow(w, h);
    // On a failed reset the fallback size is written, applied and reset once more; the second
    // reset's result is not checked before the error message is shown.
    if (!TheRenderer.ResetDevice())
    {
        {
            SettingsBatch batch;
            SaveSetting("VIDEO", "SIZE_X", "1024");
            SaveSetting("VIDEO", "SIZE_Y", "768");
        }
        ScreenWidth = kFallbackWidth;
        ScreenHeight = kFallbackHeight;
        COptionIniWriter::SetScreenSize(kFallbackWidth, kFallbackHeight, kFallbackIndex);
        PlaceGameWindow(kFallbackWidth, kFallbackHeight);
        TheRenderer.ResetDevice();
        TheRenderer.Begin2D();
        ErrorMessage(0, 255, 255, 255, GetMsg(10099));
    }
    // The back buffer now has the new size: the mouse is scaled to it.
    if (TheInput)
    {
        InputScreenInfo info = TheInput->GetScreenInfo();
        info.screenWidth = ScreenWidth;
        info.screenHeight = ScreenHeight;
        TheInput->SetScreenInfo(info);
    }
    if (inWorld)
        m_owner->ReloadPositions();
    else
        ReloadPosition();
}

void CSheetOption::RenderGraphics()
{
    for (auto& slider : GraphicSliders)
        slider.Render(PanelX, PanelY);
    DrawSprite(ResolutionArrows[0], PanelX + 140, PanelY + 85, 12, 12);
    DrawSprite(ResolutionArrows[1], PanelX + 265, PanelY + 85, 12, 12);
    // The label is drawn only when the chosen layout has an entry in the list.
    const int32_t position = FindResolutionEntry(Working.Resolution);
    if (position >= 0)
        TheRenderer.DrawTextCentered(PanelX + 70, PanelY + 87, 67, 12, 0xFFFFFFFFu, "%s",
                                     ResolutionEntry(position).label);
    TheRenderer.DrawTextCentered(PanelX + 208, PanelY + 86, 53, 12, 0xFFFFFFFFu, "%s",
                                 Working.Color == 1 ? "32bit" : "16bit");
    if (ResolutionListOpen)
    {
        const int32_t count = ResolutionEntryCount();
        // The box is 15 pixels per entry plus 10, matching the rows that ProcessDropDowns
        // hit-tests from y = 105.
        TheRenderer.DrawBox(float(PanelX + 70), float(PanelY + 100), 84.0f, float(15 * count + 10), kListBox);
        for (int32_t k = 0; k < count; ++k)
        {
            const bool lit = k == ResolutionHighlight;
            TheRenderer.DrawTextRGB(PanelX + 78, PanelY + 105 + 15 * k, 255, lit ? 0 : 255, 255, 0, "%s",
                                    ResolutionEntry(k).label);
        }
    }
    if (ColorListOpen)
    {
        TheRenderer.DrawBox(float(PanelX + 208), float(PanelY + 100), 71.0f, 40.0f, kListBox);
        const char* const labels[2] = {"16bit", "32bit"};
        for (int32_t k = 0; k < 2; ++k)
        {
            uint8_t r = 255, g = 255, b = 255;
            // In a window both entries are greyed to show they cannot be chosen; in full screen
            // the highlighted entry has its green removed.
            if (!FullScreen)
                r = g = b = 200;
            else if (k == ColorHighlight)
                g = 0;
            TheRenderer.DrawTextRGB(PanelX + 218, PanelY + 105 + 15 * k, r, g, b, 0, "%s", labels[k]);
        }
    }
}
