/*
 * Draws the raid overview grid at its own opacity and turns clicks on its cells into slot
 * selection, targeting and move requests. The opacity and the shown flag are read from and written
 * to the [UNIONPARTY] section of the config file. The constructor takes the class icon and leader
 * mark sprites from the sprite cache, and the destructor gives them back. Process takes input only
 * while the overview mouse switch is on, the settings window is closed and the overview is shown,
 * while Render needs only the shown flag.
 */
#include "ui/hud/CUnionPartyWhole.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "gamedata/CPlayerData.h"
#include "platform/profile/Profile.h"
#include "shell/ConfigIni.h"
#include "shell/SettingsSave.h"
#include "ui/framework/CResSpriteCache.h"
#include "ui/framework/UiMouse.h"
#include "ui/hud/HudBars.h"
#include "ui/hud/RaidWindowShared.h"

namespace
{

constexpr const char* kWholeFolder = "data/interface";
constexpr const char* kWholeSection = "UNIONPARTY";
constexpr const char* kAlphaKey = "ALPAH_VALUE";
constexpr const char* kVisibleKey = "UNION_WINODW_VISIBLE";
// Sentinel default that tells a missing key apart from any stored value.
constexpr const char* kWholeMissing = "\x01missing";

} // namespace

CUnionPartyWhole::CUnionPartyWhole()
{
    x = 520;
    y = 425;
    width = kCellWidth;
    height = kCellHeight;
    visible = 0;
    cells.Load(kWholeFolder, "party2.tga", 128, 256);
    bars.Load(kWholeFolder, "party_graph.tga", 2, 32);
    if (CResSpriteCache* cache = ResSpriteCache())
    {
        classIcons = cache->Acquire("party_icon.tga");
        leaderMarks = cache->Acquire("union_party_mark_small.tga");
    }
    LoadConfig();
    ClampToScreen();
}

CUnionPartyWhole::~CUnionPartyWhole()
{
    if (CResSpriteCache* cache = ResSpriteCache())
    {
        cache->Release(classIcons);
        cache->Release(leaderMarks);
    }
}

void CUnionPartyWhole::LoadConfig()
{
    const std::string text =
        platform::profile::GetString(kWholeSection, kAlphaKey, kWholeMissing, ConfigIniPath);
    // A missing key means full opacity, and "100" is written so the key exists from then on.
    if (text == kWholeMissing)
    {
        alpha.alpha = 1.0f;
        SaveSetting(kWholeSection, kAlphaKey, "100");
        return;
    }
    // The stored value is a percent, so "29" gives 0.29.
    alpha.alpha = float(ParseConfigInt(text)) / 100.0f;
}

void CUnionPartyWhole::SaveConfig()
{
    // Rounded, not truncated: 0.29f x 100 is 28.999998, which must come back as 29.
    char text[16];
    // The config value is written as a whole percent.
    std::snprintf(text, sizeof(text), "%d", int32_t(std::lround(double(alpha.alpha) * 100.0)));
    SaveSetting(kWholeSection, kAlphaKey, text);
    // Visibility is written only while in a raid; outside one the stored value stays as last
    // saved.
    if (ThePlayerData->InUnionParty)
        SaveSetting(kWholeSection, kVisibleKey, ThePlayerData->UnionUiVisible ? "TRUE" : "FALSE");
}

bool CUnionPartyWhole::IsMouseOverPressed()
{
    const UiMouseState mouse = UiMouse();
    const CPlayerData* pd = ThePlayerData;
    // Hit testing uses the grid size and counts only while the overview mouse switch is on.
    return pd->UnionOverviewMouseOn && raidui::AnyButtonBusy() && x <= mouse.x &&
           int64_t(mouse.x) <= int64_t(x) + kGridWidth && y <= mouse.y &&
           int64_t(mouse.y) <= int64_t(y) + kGridHeight;
}

int32_t CUnionPartyWhole::SlotAt(int32_t mx, int32_t my) const
{
    const int64_t dx = int64_t(mx) - x, dy = int64_t(my) - y;
    // Bounds are half-open here, so dx = 490 (kGridWidth) is outside. For example, dx = 200 and dy
    // = 80 give column 2 (200 / 98) and row 2 (80 / 35).
    if (dx < 0 || dy < 0 || dx >= kGridWidth || dy >= kGridHeight)
        return -1;
    return int32_t(dx / kCellWidth) * raidui::kRows + int32_t(dy / kCellHeight);
}

int32_t CUnionPartyWhole::Process()
{
    const CPlayerData* pd = ThePlayerData;
    // Visibility follows UnionUiVisible even when input is ignored, so the grid is still drawn
    // while the mouse switch is off or the settings window is open.
    visible = pd->UnionUiVisible ? 1 : 0;
    if (!pd->UnionOverviewMouseOn || pd->UnionUiState || !pd->UnionUiVisible)
        return 0;
    width = kGridWidth;
    height = kGridHeight;
    const int32_t button = raidui::PressedButton();
    const UiMouseState mouse = UiMouse();
    // A slot is looked up only when a button is pressed. A plain left click with no member marked
    // selects the slot and then falls through to dragging.
    if (const int32_t slot = button ? SlotAt(mouse.x, mouse.y) : -1; slot >= 0)
    {
        raidui::SelectSlot(slot);
        if (button == 2)
            return 2;
        if (ThePlayerData->UnionValue != -1)
            return 3;
    }
    return DragMove();
}

void CUnionPartyWhole::Render()
{
    const CPlayerData* pd = ThePlayerData;
    if (!pd->UnionUiVisible)
        return;
    const float a = alpha.alpha;
    const GfxColour white = raidui::ColourOf(a, 1.0f, 1.0f, 1.0f);
    const GfxColour tint = raidui::ColourOf(a, 0.3f, 0.0f, 0.0f);
    // Text colour takes a byte alpha, so opacity is scaled and clamped to 0 to 255. For example,
    // 0.5 gives 127.
    const float alphaByte = std::clamp(a * 255.0f, 0.0f, 255.0f);
    for (int32_t c = 0; c < raidui::kGroups; ++c)
        for (int32_t r = 0; r < raidui::kRows; ++r)
        {
            const int32_t cx = x + kCellWidth * c, cy = y + kCellHeight * r;
            const int32_t slot = raidui::kRows * c + r;
            const int32_t frame = (slot == pd->UnionTargetSlot ? 1 : 0) + (slot == pd->UnionValue ? 2 : 0);
            const float v0 = float(frame) * 0.25f;
            // Vertex alpha is selected before each cell is drawn and again after the name, ahead
            // of the leader mark. Cells of members out of range get the dark red tint at the same
            // opacity.
            raidui::UseVertexAlpha();
            cells.DrawPart(raidui::IsRaidMemberOutOfRange(slot) ? tint : white, float(cx), float(cy), 128.0f,
                           64.0f, 0.0f, 1.0f, v0, v0 + 0.25f);
            const raidui::MemberView m = raidui::ViewOf(slot);
            if (!m.present)
                continue;
            raidui::DrawClassIcon(classIcons, m.classByte, white, float(cx + 3), float(cy + 3), 22.0f, 22.0f);
            const int32_t w = hudbars::BarWidth(double(std::min(m.hp, m.hpMax)), double(m.hpMax), 90.0);
            bars.DrawPart(white, float(cx + 4), float(cy + 24), float(w), 8.0f, 0.0f, 0.0f, 0.0f, 0.25f);
            uint8_t tr = 0, tg = 0, tb = 0;
            raidui::TextColour(m, tr, tg, tb);
            raidui::DrawCentredName(cx, cy + 8, 120, GfxArgb(uint32_t(alphaByte), tr, tg, tb), m.name);
            raidui::UseVertexAlpha();
            raidui::DrawLeaderMark(leaderMarks, m.id, white, float(cx), float(cy));
        }
}
