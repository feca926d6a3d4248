/*
 * Runs the raid settings window. Each Process copies the manager's RaidSettingControls into the
 * check boxes and the slider, lets Step act on one input, then copies the boxes back, so the
 * struct and the widgets stay in step. Step takes input in a fixed order and returns the first
 * result: an open auto-join question, then OK, Cancel or close, the slider, the division and
 * auto-join boxes, the overview boxes, and last a click on the slot grid. Render draws the window
 * and every grid cell, with frames for the targeted and marked slots and the level, HP bar and
 * name of each member present.
 */
#include "ui/hud/CUnionPartySet.h"

#include <algorithm>
#include <string>

#include "gamedata/CPlayerData.h"
#include "platform/profile/Profile.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/hud/HudBars.h"
#include "ui/hud/RaidWindowShared.h"

namespace
{

constexpr const char* kSetFolder = "data/interface";
constexpr int32_t kAutoJoinQuestion = 6512;
constexpr int32_t kSetLeader = 0;

// True before the raid is founded or when the player leads it. Only then do the division and
// auto-join boxes take input.
bool LeaderOrFounding(const CPlayerData& pd)
{
    return !pd.InUnionParty || pd.UnionRole == kSetLeader;
}

bool Ticked(const CButton& b)
{
    // A pressState of 1 counts as ticked, and Tick writes only 1 or 0.
    return b.pressState == 1;
}

void Tick(CButton& b, bool on)
{
    b.pressState = on ? 1 : 0;
}

} // namespace

CUnionPartySet::CUnionPartySet()
{
    x = 262;
    y = 105;
    width = kCellWidth;
    height = kCellHeight;
    visible = 0;
    background.Load(kSetFolder, "union_party.tga", 1024, 512);
    cells.Load(kSetFolder, "party2.tga", 128, 256);
    bars.Load(kSetFolder, "party_graph.tga", 2, 32);
    const CButton::UvTable strip = uihelpers::FourRowStrip();
    closeButton.CreateClose(x, y, 551, 1, 0);
    okButton.Create(x, y, 380, 402, 128, 32, 65, 25, nullptr, "ok_button.tga", 0, strip, nullptr);
    cancelButton.Create(x, y, 467, 402, 128, 32, 65, 25, nullptr, "cancel_button.tga", 0, strip, nullptr);
    // Offsets inside the window, listed in the order of the Check enum.
    static constexpr int32_t kCheckAt[CheckCount][2] = {{30, 311},  {142, 311}, {30, 343},
                                                        {306, 311}, {439, 311}, {439, 337}};
    for (size_t i = 0; i < CheckCount; ++i)
        checks[i].CreateUV(x, y, kCheckAt[i][0], kCheckAt[i][1], 16, 16, nullptr, "chat_check.tga", 3,
                           uihelpers::TickOnly());
    const CScrollBar::UvRect none{0, 0, 0, 0};
    const CScrollBar::UvRect thumb{0, 1, 0, 1};
    slider.CreateFlat(x, y, 286.0f, 355.0f, 287.0f, 28.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f, 287.0f, 28.0f,
                      "option_graphic_slider.tga", 16, 16, none, none, thumb, thumb, 1);
    slider.SetArrowsHidden(1);
    slider.SetFixedThumb(16);
    slider.SetMax(0.0f, 100.0f, 16.0f);
    slider.SetSnapMode(1);
    // The overview box starts ticked and is cleared only when the player data says the overview is
    // hidden. LoadConfig must run before that test, because a stored "FALSE" clears
    // UnionUiVisible. The overview mouse box also starts ticked.
    controls.wholeWindowBox = 1;
    Tick(checks[CheckOverviewMouse], true);
    LoadConfig();
    ClampToScreen();
    if (!ThePlayerData->UnionUiVisible)
        controls.wholeWindowBox = 0;
    // Pushes the starting controls into the widgets so the first frame already shows them.
    ShowControls();
}

CUnionPartySet::~CUnionPartySet()
{
    for (CButton* b : {&closeButton, &okButton, &cancelButton})
        b->ReleaseSprites();
    for (CButton& b : checks)
        b.ReleaseSprites();
    slider.ReleaseSprites();
}

void CUnionPartySet::LoadConfig()
{
    const std::string text =
        platform::profile::GetString("UNIONPARTY", "UNION_WINODW_VISIBLE", "", ConfigIniPath);
    // Only the exact text "FALSE" changes anything. The empty default or any other value leaves
    // UnionUiVisible as it was.
    if (text == "FALSE")
        ThePlayerData->UnionUiVisible = 0;
}

bool CUnionPartySet::IsMouseOverPressed()
{
    const UiMouseState mouse = UiMouse();
    // Uses the full window size rather than width and height, which hold the cell size until the
    // first Process.
    return raidui::AnyButtonBusy() && x <= mouse.x && int64_t(mouse.x) <= int64_t(x) + kWindowWidth &&
           y <= mouse.y && int64_t(mouse.y) <= int64_t(y) + kWindowHeight;
}

int32_t CUnionPartySet::SlotAt(int32_t mx, int32_t my) const
{
    const int64_t rx = int64_t(mx) - x, ry = int64_t(my) - y;
    for (int32_t c = 0; c < raidui::kGroups; ++c)
    {
        const int64_t left = kGridX + int64_t(kCellWidth) * c;
        // Columns are tried from left to right with inclusive edges, so a point on a shared edge
        // matches the left column first. For example, rx = 131 = 20 + 111 lands in column 0.
        if (rx < left || rx > left + kCellWidth)
            continue;
        for (int32_t r = 0; r < raidui::kRows; ++r)
        {
            const int64_t top = kGridY + int64_t(kCellHeight) * r;
            // Rows are also inclusive and tried from the top, so ry = 105 = 68 + 37 falls in row
            // 0. The slot number counts down each column first.
            if (top <= ry && ry <= top + kCellHeight)
                return c * raidui::kRows + r;
        }
        // Once the point lies within a column's span, a miss in every row ends the search with -1
        // and no later column is tried.
        return -1;
    }
    return -1;
}

void CUnionPartySet::ShowControls()
{
    // The first three boxes mirror divisionBoxes[0] to [2], that is division types 1, 2 and 4.
    for (size_t i = 0; i < 3; ++i)
        Tick(checks[i], controls.divisionBoxes[i] != 0);
    Tick(checks[CheckAutoJoin], controls.autoJoinBox != 0);
    Tick(checks[CheckOverview], controls.wholeWindowBox != 0);
    // The slider follows the manager's value unless the player moved it since.
    if (controls.slider != shownSlider)
    {
        slider.SetPos(controls.slider);
        shownSlider = controls.slider;
    }
}

void CUnionPartySet::KeepControls()
{
    // Read back after every Step, so ticks that Step changed reach the manager's struct. That
    // includes the auto-join tick cleared when its question is declined.
    for (size_t i = 0; i < 3; ++i)
        controls.divisionBoxes[i] = Ticked(checks[i]) ? 1 : 0;
    controls.autoJoinBox = Ticked(checks[CheckAutoJoin]) ? 1 : 0;
    controls.wholeWindowBox = Ticked(checks[CheckOverview]) ? 1 : 0;
}

int32_t CUnionPartySet::Process()
{
    const CPlayerData* pd = ThePlayerData;
    // Width and height are set to the full window on every call so dragging covers the whole
    // window and not just the cell size set at construction.
    visible = pd->UnionUiState ? 1 : 0;
    if (!pd->UnionUiState)
        return 0;
    width = kWindowWidth;
    height = kWindowHeight;
    ShowControls();
    // ShowControls must come first so Step works on the manager's latest values. KeepControls must
    // come after so the returned result sees Step's changes.
    const int32_t result = Step();
    KeepControls();
    return result;
}

int32_t CUnionPartySet::Step()
{
    const CPlayerData& pd = *ThePlayerData;
    // While the question is open it takes all input. Answer 0 means it is still open. Answer 2
    // clears the auto-join tick, and any other answer keeps it. Both close the box and return 1.
    if (messageBox)
    {
        const int32_t answer = messageBox->Process();
        if (answer == 0)
            return 1;
        if (answer == 2)
            Tick(checks[CheckAutoJoin], false);
        messageBox.reset();
        return 1;
    }
    // All three buttons are updated before any is tested, and OK takes priority over Cancel and
    // close.
    const int32_t ok = okButton.Update(x, y);
    const int32_t cancel = cancelButton.Update(x, y);
    const int32_t close = closeButton.Update(x, y);
    if (ok)
        return 4;
    if (cancel || close)
        return 5;
    const float before = slider.GetValue();
    // The value is compared as well as the Update result, so any change counts. Recording
    // shownSlider stops ShowControls from pushing the manager's older value back onto the slider.
    if (slider.Update(x, y) != 0 || slider.GetValue() != before)
    {
        controls.slider = slider.GetValue();
        shownSlider = controls.slider;
        return 6;
    }

    if (LeaderOrFounding(pd))
    {
        int32_t fired = -1;
        // Every box up to auto-join is updated, but only the lowest index that fired is acted on
        // this frame.
        for (size_t i = 0; i <= CheckAutoJoin; ++i)
            if (checks[i].Update(x, y) && fired < 0)
                fired = int32_t(i);
        if (fired >= 0)
        {
            // The division boxes act as one choice; clearing the ticked one fires nothing.
            if (fired <= int32_t(CheckDivision4))
                for (size_t i = 0; i < 3; ++i)
                    if (int32_t(i) != fired)
                        Tick(checks[i], false);
            // Changing auto-join raises the question; the new tick stays unless the answer is 2.
            if (fired == int32_t(CheckAutoJoin))
                messageBox = uihelpers::Make<CMessageBox>(1, 255, 255, 0, GetMsg(kAutoJoinQuestion));
            return 1;
        }
    }
    // The overview box takes input from everyone. The mouse box exists only with GroupChoice: it
    // is forced off while the overview is unticked, and otherwise its tick is copied into
    // UnionOverviewMouseOn.
    checks[CheckOverview].Update(x, y);
    if (FeatureDefined(Feature::GroupChoice))
    {
        if (!Ticked(checks[CheckOverview]))
            Tick(checks[CheckOverviewMouse], false);
        else
        {
            checks[CheckOverviewMouse].Update(x, y);
            ThePlayerData->UnionOverviewMouseOn = Ticked(checks[CheckOverviewMouse]) ? 1 : 0;
        }
    }

    // Grid clicks act only inside a raid. A right click returns 2. Any other button returns 3 when
    // a member is marked (UnionValue not -1) and 1 otherwise.
    const int32_t button = raidui::PressedButton();
    if (pd.InUnionParty && button != 0)
    {
        const UiMouseState mouse = UiMouse();
        if (const int32_t slot = SlotAt(mouse.x, mouse.y); slot >= 0)
        {
            raidui::SelectSlot(slot);
            if (button == 2)
                return 2;
            return ThePlayerData->UnionValue != -1 ? 3 : 1;
        }
    }
    // Reached when no control took the input, so the window drags.
    return DragMove();
}

void CUnionPartySet::Render()
{
    const CPlayerData* pd = ThePlayerData;
    if (!pd->UnionUiState)
        return;
    // Runs again here so values the manager set after Process show in this frame.
    ShowControls();
    background.DrawTinted(0xFFFFFFFF, float(x), float(y));
    closeButton.Render(x, y);
    okButton.Render(x, y);
    cancelButton.Render(x, y);
    for (size_t i = 0; i < CheckCount; ++i)
        if (i != CheckOverviewMouse || FeatureDefined(Feature::GroupChoice))
            checks[i].Render(x, y);
    slider.Render(x, y);
    for (int32_t c = 0; c < raidui::kGroups; ++c)
        for (int32_t r = 0; r < raidui::kRows; ++r)
        {
            const int32_t cx = x + kGridX + kCellWidth * c, cy = y + kGridY + kCellHeight * r;
            const int32_t slot = raidui::kRows * c + r;
            // A targeted slot adds 1 to the frame and a marked slot adds 2. Each frame is a
            // quarter of the texture's height, so both marks give frame 3, drawn from v 0.75 to
            // 1.0.
            const int32_t frame = (slot == pd->UnionTargetSlot ? 1 : 0) + (slot == pd->UnionValue ? 2 : 0);
            const float v0 = float(frame) * 0.25f;
            cells.DrawPart(0xFFFFFFFF, float(cx), float(cy), 128.0f, 64.0f, 0.0f, 1.0f, v0, v0 + 0.25f);
            const raidui::MemberView m = raidui::ViewOf(slot);
            if (!m.present)
                continue;
            uint8_t tr = 0, tg = 0, tb = 0;
            raidui::TextColour(m, tr, tg, tb);
            // HP is capped at its maximum before scaling to at most 90 pixels, so an overfull
            // value cannot widen the bar.
            const int32_t w = hudbars::BarWidth(double(std::min(m.hp, m.hpMax)), double(m.hpMax), 90.0);
            bars.DrawPart(0xFFFFFFFF, float(cx + 4), float(cy + 24), float(w), 8.0f, 0.0f, 0.0f, 0.0f, 0.25f);
            TheRenderer.DrawTextRGB(cx, cy + 8, tr, tg, tb, 0, "%3d", int32_t(m.level));
            raidui::DrawCentredName(cx, cy + 8, 120, GfxArgb(255, tr, tg, tb), m.name);
        }
    // Drawn last so the question sits above the grid.
    if (messageBox)
        messageBox->Render();
}
