/*
 * Draws the player's own status panel: name, HP, MP and SP bars with trails, level, a portrait the
 * world renders once, and a light over the portrait. The light pulses in a tint when the attack
 * alert concerns the player's faction. Process advances the pulse phase that Render reads and
 * handles dragging. It reports a right-click on the panel as 2 only for union-party members or
 * party leaders. The position is loaded from config on construction and saved on destruction.
 */
#include "ui/hud/CStatusMiniBar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/region/ServiceRegion.h"
#include "render/CFaceRender.h"
#include "render/CRenderer.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"
#include "ui/hud/HudBars.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr const char* kMiniBarFolder = "data/interface";
constexpr int32_t kMiniBarPressed = 1;

struct MiniBarRow
{
    int32_t barY, textY;
    float v0, v1;
    GfxColour trailColour;
};
// There is one row per bar, in the order HP, MP, SP. Each row gives the bar and text offsets, the
// vertical band of the bar image it samples, and its trail colour; HP's trail has a lower alpha.
constexpr MiniBarRow kMiniBarRows[3] = {
    {40, 41, 0.0f, 0.25f, 0x44FFFFFF},
    {56, 58, 0.25f, 0.5f, 0x77FFFFFF},
    {72, 73, 0.5f, 0.75f, 0x77FFFFFF},
};

} // namespace

CStatusMiniBar::CStatusMiniBar()
{
    visible = 1;
    x = 0;
    y = 0;
    width = 213;
    height = 114;
    light.Load(kMiniBarFolder, "main_stats_light.tga", 64, 64);
    background.Load(kMiniBarFolder, "main_stats_bar_bg.tga", 256, 128);
    bars.Load(kMiniBarFolder, "main_stats_bar.tga", 128, 64);
    frame.Load(kMiniBarFolder, "main_stats_circle.tga", 256, 128);
    portraitMask.Load(kMiniBarFolder, "main_stats_circle2.tga", 64, 64);
    LoadConfig();
    ClampToScreen();
}

CStatusMiniBar::~CStatusMiniBar()
{
    SaveConfig();
}

void CStatusMiniBar::LoadConfig()
{
    ReadPosition("STATUSMINIBAR_POS_X", "STATUSMINIBAR_POS_Y", 1);
}

void CStatusMiniBar::SaveConfig()
{
    WritePosition("STATUSMINIBAR_POS_X", "STATUSMINIBAR_POS_Y");
}

bool CStatusMiniBar::InvasionConcernsOwnFaction(uint8_t state, uint8_t faction)
{
    return state == 3 || (state == 1 && faction == 1) || (state == 2 && faction == 0);
}

int32_t CStatusMiniBar::Process()
{
    // The phase is a sawtooth: it rises 2 per unit of FrameElapsed and snaps to 0 once past 1. It
    // becomes the alert light's alpha.
    lightPhase += 2.0f * FrameElapsed;
    if (lightPhase > 1.0f)
        lightPhase = 0.0f;
    CCharacter* own = GetOwnCharacter();
    // The portrait is rendered only while the ready flag is clear, and setting the flag here stops
    // repeats.
    if (!TheFaceRender.ready && own && TheWorldMgr)
    {
        TheWorldMgr->RenderPortrait(own);
        TheFaceRender.ready = 1;
    }
    if (DragMove())
        return 1;
    const UiMouseState mouse = UiMouse();
    const bool rightPressed = TheInput && TheInput->GetRightState() == kMiniBarPressed;
    // The edges are widened to 64 bits so x+210 and y+115 can't overflow. The hit area includes
    // its edges.
    if (!rightPressed || !(x <= mouse.x && int64_t(mouse.x) <= int64_t(x) + 210 && y <= mouse.y &&
                           int64_t(mouse.y) <= int64_t(y) + 115))
        return 0;
    const CPlayerData* pd = ThePlayerData;
    // Returns 2 only in a union party or when leading a party; any other right-click is ignored.
    if (pd->InUnionParty || (pd->InParty && pd->PartyLeaderId == pd->OwnId))
        return 2;
    return 0;
}

void CStatusMiniBar::Render()
{
    background.Draw(float(x), float(y));
    const CCharacter* own = GetOwnCharacter();
    const CPlayerData* pd = ThePlayerData;
    if (own)
    {
        hudbars::DrawCentredName(x + 137, y + 21, 0xFFFFFFFF, pd->CharacterName, sizeof(pd->CharacterName));
        // Negative values count as 0. The MP and SP maximums come from player data, while HP's
        // comes from the character.
        const uint32_t current[3] = {uint32_t(std::max(own->Hp, 0)), uint32_t(std::max(own->Mp, 0)),
                                     uint32_t(std::max(own->Sp, 0))};
        const uint32_t maximum[3] = {uint32_t(std::max(own->HpMax, 0)), pd->MaxMp, pd->MaxSp};
        for (size_t i = 0; i < 3; ++i)
        {
            const MiniBarRow& row = kMiniBarRows[i];
            const uint32_t shown = std::min(current[i], maximum[i]);
            const int32_t target = hudbars::BarWidth(double(shown), double(maximum[i]), double(kBarLength));
            float& trail = trails[i];
            // The trail falls at kTrailSpeed toward the bar and snaps up to it when the bar grows.
            if (trail > float(target))
                trail -= kTrailSpeed * FrameElapsed;
            else
                trail = float(target);
            const float u1 = float(target) / float(kBarLength);
            bars.DrawPart(row.trailColour, float(x + 70), float(y + row.barY), float(int32_t(trail)), 16.0f,
                          0.0f, u1, row.v0, row.v1);
            bars.DrawPart(0xFFFFFFFF, float(x + 70), float(y + row.barY), float(target), 16.0f, 0.0f, u1,
                          row.v0, row.v1);
            char text[32];
            std::snprintf(text, sizeof(text), "%u/%u", shown, maximum[i]);
            // The text is centred at 5 pixels per character. For example, "120/350" has 7
            // characters, so it starts 17 pixels left of x+135.
            const int32_t tx = x + 135 - int32_t(5 * std::strlen(text)) / 2;
            // The black copy is drawn first and the white one a pixel up and to the left, which
            // gives the text a shadow.
            TheRenderer.DrawTextSmall(tx, y + row.textY, 0xFF000000, text);
            TheRenderer.DrawTextSmall(tx - 1, y + row.textY - 1, 0xFFFFFFFF, text);
        }
    }
    frame.Draw(float(x), float(y));
    const uint32_t level = pd->Level;
    int32_t lx = 0, ly = 0;
    // Regions 3 and 4 use their own offsets. In both layouts, levels of 10 and above move to a
    // different x than single digits.
    if (ServiceRegion == 3 || ServiceRegion == 4)
    {
        lx = level < 10 ? x + 72 : x + 68;
        ly = y + 21;
    }
    else
    {
        lx = level < 10 ? x + 60 : x + 63;
        ly = y + 22;
    }
    hudbars::DrawLevel(lx, ly, 0xFFFFFFFF, level);
    // The face is drawn only when the mask drew and a portrait texture exists.
    if (portraitMask.DrawPart(0xFFFFFFFF, float(x + 16), float(y + 26), 64.0f, 64.0f, 0.0f, 1.0f, 0.0f,
                              1.0f) &&
        TheFaceRender.texture)
        TheFaceRender.Draw(float(x + 16), float(y + 26), 64.0f, 64.0f);
    const uint8_t state = pd->AttackAlertState;
    const uint8_t faction = pd->Faction;
    // State 3 concerns both factions, state 1 only faction 1, and state 2 only faction 0. Any
    // other case draws the light untinted.
    if (InvasionConcernsOwnFaction(state, faction))
    {
        const float a = std::min(lightPhase, 1.0f);
        light.DrawTinted((uint32_t(a * 255.0f) << 24) | 0x00FF0000u, float(x + 16), float(y + 26));
    }
    else
        light.Draw(float(x + 16), float(y + 26));
}
