/*
 * Shows a party radar square: the zone image, the own character's facing arrow, icons for members
 * on the same map, and timed alert markers. A fresh right click inside the square by a raid
 * leader, raid sub-leader or party leader sends a map alarm with the click's offset and the raid
 * role, if CanAddFocus allows one. AddFocus stores an alert at a clamped point for kFocusMs, with
 * each of the two kinds capped at kMaxPerKind live alerts. DrawFocus drops expired alerts before
 * drawing and animates each ring's phase from 0 to 1 over kRingMs.
 */
#include "ui/hud/CWarMiniMap.h"

#include <cmath>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"
#include "ui/hud/CurrentZoneImage.h"
#include "ui/hud/MapMarkerMath.h"
#include "ui/hud/MapMarkers.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr const char* kRadarFolder = "data/interface";
// UnionRole values compared against throughout.
constexpr int32_t kRoleLeader = 0;
constexpr int32_t kRoleSubLeader = 1;

// Whether an alert's end has come: its expiry tick is not ahead of now on the wrapping clock.
bool FocusExpired(const FOCUS_INFO& focus, uint32_t now)
{
    // The signed difference copes with the 32-bit tick wrapping. For example, an expiry of 5 with
    // now = 0xFFFFFFF0 gives +21, so the alert is not expired.
    return int32_t(focus.expiryTick - now) <= 0;
}

// A radar coordinate from the server, inside the square.
int32_t RadarClamp(float value)
{
    // Values below 0 become 0, values above kSide become kSide, and fractions are truncated. NaN
    // is kept out by the caller.
    return value < 0.0f ? 0 : value > float(CWarMiniMap::kSide) ? CWarMiniMap::kSide : int32_t(value);
}

} // namespace

CWarMiniMap::CWarMiniMap()
{
    // Placed 202 pixels from the right edge and 272 from the bottom.
    x = ScreenWidth - 202;
    y = ScreenHeight - 272;
    width = kSide;
    height = kSide;
    visible = 0;
    LoadTextures();
}

CWarMiniMap::~CWarMiniMap()
{
    ReleaseTextures();
}

void CWarMiniMap::LoadTextures()
{
    border.Load(kRadarFolder, "party_MapBorder.tga", 256, 256);
    arrow.Load(kRadarFolder, "arrow.tga", 32, 32);
    memberIcon.Load(kRadarFolder, "Radar_party.tga", 16, 16);
    leaderIcon.Load(kRadarFolder, "Radar_Leader.tga", 16, 16);
    subLeaderIcon.Load(kRadarFolder, "Radar_SubLeader.tga", 16, 16);
    dot.Load(kRadarFolder, "party_ wavelength.tga", 16, 16);
    ring.Load(kRadarFolder, "party_ wavelength_2.tga", 64, 64);
}

void CWarMiniMap::ReleaseTextures()
{
    for (CImageQuad* image : {&border, &arrow, &memberIcon, &leaderIcon, &subLeaderIcon, &dot, &ring})
        image->Release();
}

bool CWarMiniMap::InAnyParty()
{
    return ThePlayerData->InParty || ThePlayerData->InUnionParty;
}

int32_t CWarMiniMap::LiveOfKind(int32_t kind) const
{
    const uint32_t now = platform::GetTickCount();
    int32_t count = 0;
    for (const FOCUS_INFO& focus : focuses)
        if (focus.kind == kind && !FocusExpired(focus, now))
            ++count;
    return count;
}

bool CWarMiniMap::CanAddFocus() const
{
    const CPlayerData& pd = *ThePlayerData;
    // The raid leader or the party leader may add a kind 0 alert, and the sub-leader a kind 1
    // alert. Each kind is limited separately to kMaxPerKind live alerts.
    if ((pd.UnionRole == kRoleLeader || pd.OwnId == pd.PartyLeaderId) && LiveOfKind(0) < kMaxPerKind)
        return true;
    return pd.UnionRole == kRoleSubLeader && LiveOfKind(1) < kMaxPerKind;
}

void CWarMiniMap::RemoveExpired(uint32_t now)
{
    std::erase_if(focuses, [now](const FOCUS_INFO& focus) { return FocusExpired(focus, now); });
}

void CWarMiniMap::AddFocus(float fx, float fy, int32_t kind)
{
    const uint32_t now = platform::GetTickCount();
    RemoveExpired(now);
    // Expired alerts are removed first so the places they held count as free. Kinds other than 0
    // and 1, NaN coordinates and a full kind are then dropped without a sound.
    if ((kind != 0 && kind != 1) || std::isnan(fx) || std::isnan(fy) || LiveOfKind(kind) >= kMaxPerKind)
        return;
    focuses.push_back({RadarClamp(fx), RadarClamp(fy), 1.0f, 0.0f, kind, now, now + kFocusMs});
    uihelpers::PlayWave("ui_rapis001.wav");
}

int32_t CWarMiniMap::Process()
{
    if (!visible || !InAnyParty())
        return 0;
    const UiMouseState mouse = UiMouse();
    const bool inside = x <= mouse.x && int64_t(mouse.x) <= int64_t(x) + kSide && y <= mouse.y &&
                        int64_t(mouse.y) <= int64_t(y) + kSide;
    // A fresh press means pressed now and not pressed on the previous frame, so holding the button
    // sends only one alarm.
    const bool freshRight =
        TheInput && TheInput->GetRightState() == uihelpers::kPressed && TheInput->GetPrevRightState() == 0;
    if (inside && freshRight)
    {
        const CPlayerData& pd = *ThePlayerData;
        const bool marker =
            pd.UnionRole == kRoleLeader || pd.UnionRole == kRoleSubLeader || pd.OwnId == pd.PartyLeaderId;
        // The role is sent only inside a raid, and 0 otherwise. The click returns 1 even when no
        // alarm may be sent.
        if (marker && CanAddFocus())
            SendParty_MapAlarm(uint32_t(mouse.x - x), uint32_t(mouse.y - y),
                               pd.InUnionParty ? uint32_t(pd.UnionRole) : 0u);
        return 1;
    }
    // DragMove's result is reduced to 0 or 1.
    return DragMove() ? 1 : 0;
}

void CWarMiniMap::Render()
{
    if (!visible || !InAnyParty())
        return;
    border.Draw(float(x - 7), float(y - 8));
    DrawZoneImage();
    const CCharacter* own = GetOwnCharacter();
    // The border and zone image are drawn even when there is no own character or world.
    if (!own || !TheWorldMgr)
        return;
    float px = 0, py = 0;
    // Uses the x and z position components, and draws only when RadarPixel reports success.
    if (RadarPixel(own->Position[0], own->Position[2], TheWorldMgr->MapSize, px, py))
    {
        mapmarkers::DrawTurnedImage(arrow, 0xFFFFFFFF, float(x) + px, float(y) + py, 8.0f, 8.0f,
                                    mapmarkers::FacingArrowAngle(own->Facing));
    }
    DrawMembers();
    DrawFocus();
}

void CWarMiniMap::DrawZoneImage()
{
    GfxDevice* device = TheRenderer.Device();
    GfxTexture* image = CurrentZoneImage(m_owner);
    if (!image || !device)
        return;
    SCREEN_VERTEX v[4];
    MakeScreenQuad(v, float(x), float(y), float(kSide), float(kSide), 1.0f, 0xFFFFFFFF, 0.0f, 1.0f, 0.0f,
                   1.0f);
    device->SetTexture(0, image);
    device->SetFVF(SCREEN_VERTEX_FVF);
    device->DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, v, sizeof(SCREEN_VERTEX));
}

void CWarMiniMap::DrawMembers()
{
    CPlayerData& pd = *ThePlayerData;
    auto draw = [&](const PARTY_DATA* member, CImageQuad& icon)
    {
        // Skips a missing entry, the player's own character, and members on another map.
        if (!member || member->CharId == pd.OwnId || member->MapId != pd.MapId)
            return;
        float px = 0, py = 0;
        if (RadarPixel(member->Position[0], member->Position[2], TheWorldMgr->MapSize, px, py))
            icon.Draw(float(x) + px, float(y) + py);
    };
    for (int i = 0; i < pd.PartyMembers.GetCount(); ++i)
    {
        const PARTY_DATA* member = pd.PartyMembers.GetAt(i);
        draw(member, member && member->CharId == pd.PartyLeaderId ? leaderIcon : memberIcon);
    }
    if (!pd.InUnionParty || pd.UnionGroup < 0)
        return;
    // A group's six slots start at group × 6, so group 2 covers slots 12 to 17.
    for (int32_t slot = pd.UnionGroup * 6; slot < pd.UnionGroup * 6 + 6; ++slot)
    {
        const PARTY_DATA* member = pd.UnionPartyMembers.Lookup(uint32_t(slot));
        if (!member)
            continue;
        // The raid leader and sub-leader get their own icons; everyone else gets the member icon.
        CImageQuad& icon = member->CharId == pd.UnionLeaderId      ? leaderIcon
                           : member->CharId == pd.UnionSubLeaderId ? subLeaderIcon
                                                                   : memberIcon;
        draw(member, icon);
    }
}

void CWarMiniMap::DrawFocus()
{
    const uint32_t now = platform::GetTickCount();
    RemoveExpired(now);
    for (FOCUS_INFO& focus : focuses)
    {
        const float cx = float(x + focus.x);
        const float cy = float(y + focus.y);
        // Centres the dot on the alert's point.
        dot.Draw(cx - dot.width / 2.0f, cy - dot.height / 2.0f);
        // The ring grows from 0 to 64 pixels as phase goes from 0 to 1, then starts again. Each
        // frame adds its elapsed milliseconds divided by kRingMs after drawing, so the new size
        // shows on the next frame.
        const float size = 64.0f * focus.phase;
        ring.DrawRectF(cx - size / 2.0f, cy - size / 2.0f, size, size);
        focus.phase += float(now - focus.lastTick) / float(kRingMs);
        focus.lastTick = now;
        if (focus.phase >= 1.0f)
            focus.phase = 0.0f;
    }
}
