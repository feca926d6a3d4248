/*
 * Runs the small map every frame. Process counts the alarm pulse down and lets the zoom and the
 * button clicks take the mouse before the time buttons and dragging get it. Render draws a cut of
 * the zone image from CurrentZoneImage, centred on the own character. It then draws the markers,
 * placed by their offset from that character, and puts the frame, buttons, alarm and time on top.
 * The surface cut and every marker offset both use zoom, so they scale together. The board and the
 * alert are reached only through the manager set by SetOwner.
 */
#include "ui/hud/CMiniMap.h"

#include <bit>
#include <cmath>
#include <ctime>
#include <initializer_list>

#include "corelibs/tqcommon/tqTimer.h"
#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "shell/ScreenState.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/IAttackAlert.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"
#include "ui/hud/CurrentZoneImage.h"
#include "ui/hud/MapMarkerMath.h"
#include "ui/hud/MapMarkers.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr const char* kFolder = "data/interface";
// The left button state that ProcessZoom compares against, so zoom acts while the button is held
// and not only on the press.
constexpr int32_t kHeld = 3;
constexpr float kAlarmCycle = 2.0f; // timer units: fades in over the first half, out over the second

// The map buttons' offsets from the window and their rows of "main_map_button.tga".
struct MiniMapButtonPlace
{
    int32_t x, y;
};
constexpr MiniMapButtonPlace kMiniMapButtonPlaces[CMiniMap::kMapButtons] = {
    {135, 19}, {145, 43}, {141, 95}, {0, 114}};

// A button sheet's five states: the given columns of the width, the given band of the height.
CButton::UvTable MiniMapSheetStates(const float (&columns)[5], float vTop, float vBottom)
{
    // Each state takes four values: u left, u right, v top and v bottom. Every column is a quarter
    // of the sheet wide. The map buttons' states 2 and 3 share column 0.5, and so do the time
    // buttons' states 2 and 4.
    CButton::UvTable uv{};
    for (size_t s = 0; s < 5; ++s)
    {
        uv[s * 4 + 0] = columns[s];
        uv[s * 4 + 1] = columns[s] + 0.25f;
        uv[s * 4 + 2] = vTop;
        uv[s * 4 + 3] = vBottom;
    }
    return uv;
}
constexpr float kMapButtonColumns[5] = {0.0f, 0.25f, 0.5f, 0.5f, 0.75f};
constexpr float kTimeButtonColumns[5] = {0.0f, 0.25f, 0.5f, 0.75f, 0.5f};

// The obelisk table keeps an object's position as the bits of its x and z floats.
float ObeliskCoordinate(uint32_t bits)
{
    // The float is rebuilt from its stored bits. It is not converted from an integer value.
    return std::bit_cast<float>(bits);
}

bool MiniMapMapIs(uint16_t map, std::initializer_list<uint16_t> maps)
{
    for (uint16_t m : maps)
        if (map == m)
            return true;
    return false;
}

} // namespace

CMiniMap::CMiniMap()
{
    // The textures and buttons are made at this default place. The saved position is read
    // afterwards, and ClampToScreen runs on the loaded position.
    x = ScreenWidth - 256;
    y = 128;
    width = 185;
    height = 150;
    visible = 1;
    timeShown = 1;
    LoadTextures();
    LoadConfig();
    ClampToScreen();
}

CMiniMap::~CMiniMap()
{
    SaveConfig();
    ReleaseTextures();
}

void CMiniMap::LoadConfig()
{
    ReadPosition("MINIMAP_POS_X", "MINIMAP_POS_Y", 1);
}

void CMiniMap::SaveConfig()
{
    WritePosition("MINIMAP_POS_X", "MINIMAP_POS_Y");
}

void CMiniMap::LoadTextures()
{
    arrow.Load(kFolder, "arrow.tga", 32, 32);
    frame.Load(kFolder, "main_map.tga", 256, 256);
    alarmFrame.Load(kFolder, "main_map_alarm.tga", 256, 256);
    rimArrow.Load(kFolder, "npcarrow.tga", 8, 12);
    mapmarkers::LoadRadarMarks(kFolder, partyIcon, questStart, questEnd, objectImages);
    surface.Create();
    for (size_t i = 0; i < kMapButtons; ++i)
    {
        // Button i uses row i of the sheet, from v = i * 0.25 to i * 0.25 + 0.25. For example,
        // BoardButton (2) uses 0.5 to 0.75.
        const float row = float(i) * 0.25f;
        mapButtons[i].Create(x, y, kMiniMapButtonPlaces[i].x, kMiniMapButtonPlaces[i].y, 32, 32, 29, 29,
                             nullptr, "main_map_button.tga", 1,
                             MiniMapSheetStates(kMapButtonColumns, row, row + 0.25f), nullptr);
    }
    // The time panel and its two buttons exist only with the ServerTime feature. Both buttons
    // share one spot and one sheet: hide uses the top half and show the bottom half.
    if (FeatureDefined(Feature::ServerTime))
    {
        timePanel.Load(kFolder, "main_servertime.tga", 256, 64);
        hideTime.Create(x, y, 56, 143, 64, 32, 43, 20, nullptr, "main_servertime_button.tga", 1,
                        MiniMapSheetStates(kTimeButtonColumns, 0.0f, 0.5f), nullptr);
        showTime.Create(x, y, 56, 143, 64, 32, 43, 20, nullptr, "main_servertime_button.tga", 1,
                        MiniMapSheetStates(kTimeButtonColumns, 0.5f, 1.0f), nullptr);
    }
}

void CMiniMap::ReleaseTextures()
{
    for (CImageQuad* image :
         {&arrow, &frame, &alarmFrame, &rimArrow, &partyIcon, &questStart, &questEnd, &timePanel})
        image->Release();
    for (CImageQuad& image : objectImages)
        image.Release();
    surface.Release();
    for (CButton& button : mapButtons)
        button.ReleaseSprites();
    showTime.ReleaseSprites();
    hideTime.ReleaseSprites();
}

std::array<float, 4> CMiniMap::ZoneCut(float u, float v, float k)
{
    // The cut spans 0.5 * k of the image on each axis and is not centred on (u, v). For example,
    // at k = 1 and u = 0.5 it runs from 0.36328125 to 0.86328125. A larger zoom shows more of the
    // zone.
    return {u - 0.13671875f * k, u + 0.36328125f * k, v - 0.15234375f * k, v + 0.34765625f * k};
}

bool CMiniMap::InButton(const CButton& button, int32_t mx, int32_t my) const
{
    // The hit box is inclusive on all edges. It is widened to 64 bits so that the window position
    // plus the offset cannot overflow.
    const int64_t left = int64_t(x) + button.offsetX;
    const int64_t top = int64_t(y) + button.offsetY;
    return left <= mx && mx <= left + button.hitWidth && top <= my && my <= top + button.hitHeight;
}

int32_t CMiniMap::Process()
{
    if (!visible)
        return 0;
    // Counts down at twice the frame time and never goes below 0. The restart below therefore
    // fires only once a pulse has fully run out.
    alarmTimer -= 2.0f * FrameElapsed;
    if (alarmTimer < 0.0f)
        alarmTimer = 0.0f;
    // While an enemy player is near, each run-out of the timer starts the next one-second pulse.
    if (TheWorldMgr && TheWorldMgr->Battle && alarmTimer == 0.0f)
        alarmTimer = kAlarmCycle;

    for (CButton& button : mapButtons)
        button.UpdateAtStoredPos();

    const UiMouseState mouse = UiMouse();
    // Zoom and the button clicks come first. When either takes the mouse, the time buttons and
    // dragging are skipped for that frame.
    if (ProcessZoom(mouse.x, mouse.y) || ProcessClicks(mouse.x, mouse.y))
        return 1;
    if (FeatureDefined(Feature::ServerTime))
        ProcessTimeButtons();
    return DragMove() ? 1 : 0;
}

int32_t CMiniMap::ProcessZoom(int32_t mx, int32_t my)
{
    // Zoom works only inside the 256-pixel square from the window's corner, while the left button
    // is held and the mouse is over one of the two zoom buttons.
    const bool inSquare =
        x <= mx && int64_t(mx) <= int64_t(x) + kSurface && y <= my && int64_t(my) <= int64_t(y) + kSurface;
    if (!inSquare || UiMouse().left != kHeld)
        return 0;
    // Feature 51 turns the buttons round: the first one then shows more of the zone.
    const float step = FeatureDefined(Feature::ZoomDirection) ? FrameElapsed : -FrameElapsed;
    float change = 0.0f;
    if (InButton(mapButtons[ZoomFirst], mx, my))
        change = step;
    else if (InButton(mapButtons[ZoomSecond], mx, my))
        change = -step;
    else
        return 0;
    // Zoom moves by the frame time each frame and stays within 0.5..1.5. For example, at 1.49 a
    // step of 0.02 gives 1.5.
    zoom += change;
    if (zoom > kMaxZoom)
        zoom = kMaxZoom;
    if (zoom < kMinZoom)
        zoom = kMinZoom;
    return 1;
}

int32_t CMiniMap::ProcessClicks(int32_t mx, int32_t my)
{
    // Acts on the press. A hit on either button counts as used even when there is no owner or
    // board.
    if (UiMouse().left != uihelpers::kPressed)
        return 0;
    if (InButton(mapButtons[BoardButton], mx, my))
    {
        uihelpers::PlayWave("ui_paper001.wav");
        if (m_owner && m_owner->mapBoard)
        {
            IMapBoard& board = *m_owner->mapBoard;
            CWindow* window = board.Window();
            // Showing the board loads its textures, and hiding it releases them.
            if (window && window->visible)
            {
                window->visible = 0;
                board.ReleaseTextures();
            }
            else if (window)
            {
                window->visible = 1;
                board.LoadTextures();
            }
        }
        return 1;
    }
    if (InButton(mapButtons[AlertButton], mx, my))
    {
        // The alert is toggled only when the window implements IAttackAlert. The new state is the
        // opposite of the window's own visible flag.
        if (m_owner)
            if (auto* alert = dynamic_cast<IAttackAlert*>(m_owner->attackAlert.get()))
                alert->SetVisible(!m_owner->attackAlert->visible);
        return 1;
    }
    return 0;
}

void CMiniMap::ProcessTimeButtons()
{
    // Only the button for the current state is updated, because both share one place.
    if (timeShown)
    {
        if (hideTime.Update(x, y))
            timeShown = 0;
    }
    else if (showTime.Update(x, y))
        timeShown = 1;
}

void CMiniMap::Render()
{
    const CCharacter* own = GetOwnCharacter();
    // Nothing is drawn without an own character or a world manager. The drawing helpers below rely
    // on both being present.
    if (!visible || !own || !TheWorldMgr)
        return;
    const uint32_t mapSize = TheWorldMgr->MapSize;
    const float ownX = own->Position[0];
    const float ownZ = own->Position[2];
    const float u = MinimapCentre(ownX, mapSize);
    const float v = -MinimapCentre(ownZ, mapSize);
    const std::array<float, 4> cut = ZoneCut(u, v, zoom);
    surface.Draw(0xFFFFFFFF, float(x), float(y), float(kSurface), float(kSurface), cut[0], cut[1], cut[2],
                 cut[3], CurrentZoneImage(m_owner));

    // Markers are placed around the own point (x + 70, y + 78). Their dy is subtracted because
    // screen y grows downward.
    const float px = float(x + kOwnX);
    const float py = float(y + kOwnY);
    DrawOwnArrow(px, py);
    DrawMapObjects(px, py, ownX, ownZ);
    DrawQuestMarks(px, py, ownX, ownZ);
    DrawMembers(px, py, ownX, ownZ);
    // The frame is drawn after the markers, so it covers any marker that reaches past the map's
    // edge.
    frame.Draw(float(x), float(y));
    for (CButton& button : mapButtons)
        button.Render(x, y);
    DrawAlarm();
    if (FeatureDefined(Feature::ServerTime))
        DrawServerTime();
}

void CMiniMap::DrawOwnArrow(float px, float py)
{
    const CCharacter* own = GetOwnCharacter();
    mapmarkers::DrawTurnedImage(arrow, 0xFFFFFFFF, px, py, 16.0f, 16.0f,
                                mapmarkers::FacingArrowAngle(own->Facing));
}

void CMiniMap::DrawMapObjects(float px, float py, float ownX, float ownZ)
{
    CPlayerData& pd = *ThePlayerData;
    // Maps 68 and 69 show no objects at all. Maps 105 and 108 hide obelisks, and maps that
    // IsMapId100to120 accepts hide portals.
    if (MiniMapMapIs(pd.MapId, {68, 69}))
        return;
    const bool noObelisks = MiniMapMapIs(pd.MapId, {105, 108});
    const bool noPortals = pd.IsMapId100to120();
    for (pd.Obelisks.First(); !pd.Obelisks.AtEnd(); pd.Obelisks.Next())
    {
        const OBELISK_DATA* object = pd.Obelisks.Current();
        if (!object)
            continue;
        CImageQuad* image = nullptr;
        // States 0 to 2 pick the obelisk image with that number, and states 101 to 103 pick the
        // portal image. Any other state is skipped.
        if (object->State <= 2)
            image = noObelisks ? nullptr : &objectImages[object->State];
        else if (object->State >= 101 && object->State <= 103)
            image = noPortals ? nullptr : &objectImages[3];
        if (!image)
            continue;
        float dx = 0, dy = 0;
        if (!MinimapOffset(ObeliskCoordinate(object->Value1), ObeliskCoordinate(object->Value2), ownX, ownZ,
                           TheWorldMgr->MapSize, zoom, dx, dy) ||
            !(std::sqrt(dx * dx + dy * dy) < kObjectRange))
            continue;
        image->Draw(std::trunc(px + dx - 16.0f), std::trunc(py - dy - 16.0f));
    }
}

void CMiniMap::DrawNearOrRim(CImageQuad& image, float px, float py, float dx, float dy)
{
    // For example, an offset of (30, 40) has length 50, which is under 60, so the icon is drawn in
    // place. An offset of (60, 80) has length 100 and goes to the rim: the arrow is drawn 57
    // pixels and the icon 45 pixels from the own point, along the direction from RimDirection.
    // When RimDirection fails, nothing is drawn.
    if (std::sqrt(dx * dx + dy * dy) < kNear)
    {
        image.Draw(px + dx - 8.0f, py - dy - 8.0f);
        return;
    }
    float nx = 0, ny = 0, angle = 0;
    if (!RimDirection(dx, dy, nx, ny, angle))
        return;
    mapmarkers::DrawTurnedImage(rimArrow, 0xFFFFFFFF, px + 57.0f * nx, py - 57.0f * ny, 4.0f, 6.0f, angle);
    image.Draw(px + 45.0f * nx - 8.0f, py - 45.0f * ny - 8.0f);
}

void CMiniMap::DrawQuestMarks(float px, float py, float ownX, float ownZ)
{
    // Quest marks appear only in the world state and never on map 60. Take-here marks are drawn
    // only when near, with no rim form, while end marks fall back to the rim.
    if (ScreenState != StateWorld || ThePlayerData->MapId == 60)
        return;
    for (const QuestMark& mark : TheWorldMgr->WorldObjects.QuestMarks())
    {
        float dx = 0, dy = 0;
        if (!MinimapOffset(mark.x, mark.z, ownX, ownZ, TheWorldMgr->MapSize, zoom, dx, dy))
            continue;
        if (mark.takeHere)
        {
            if (std::sqrt(dx * dx + dy * dy) < kNear)
                questStart.Draw(px + dx - 8.0f, py - dy - 8.0f);
        }
        else
            DrawNearOrRim(questEnd, px, py, dx, dy);
    }
}

void CMiniMap::DrawMembers(float px, float py, float ownX, float ownZ)
{
    CPlayerData& pd = *ThePlayerData;
    auto draw = [&](const PARTY_DATA* member)
    {
        if (!member || member->CharId == pd.OwnId || member->MapId != pd.MapId)
            return;
        float dx = 0, dy = 0;
        if (MinimapOffset(member->Position[0], member->Position[2], ownX, ownZ, TheWorldMgr->MapSize, zoom,
                          dx, dy))
            DrawNearOrRim(partyIcon, px, py, dx, dy);
    };
    for (int i = 0; i < pd.PartyMembers.GetCount(); ++i)
        draw(pd.PartyMembers.GetAt(i));
    // Union members come from the six slots of the own group. For example, group 2 reads slots 12
    // to 17.
    if (pd.InUnionParty && pd.UnionGroup >= 0)
        for (int32_t slot = pd.UnionGroup * 6; slot < pd.UnionGroup * 6 + 6; ++slot)
            draw(pd.UnionPartyMembers.Lookup(uint32_t(slot)));
}

void CMiniMap::DrawAlarm()
{
    if (!(alarmTimer > 0.0f))
        return;
    // The alpha forms a triangle over the pulse. The timer runs down from 2, so alpha rises from 0
    // at 2 to 1 at 1, then falls back to 0. For example, a timer of 1.5 gives alpha 0.5, byte 127
    // and colour 0x7FFFFFFF.
    const float alpha = alarmTimer <= 1.0f ? alarmTimer : std::fabs(alarmTimer - 2.0f);
    const uint32_t byte = uint32_t(alpha * 255.0f);
    alarmFrame.DrawTinted(byte << 24 | 0x00FFFFFF, float(x), float(y));
}

bool CMiniMap::FormatServerTime(int64_t now, int64_t offset, char (&text)[kTimeTextSize])
{
    text[0] = 0;
    // The server's clock may lie far from ours; a sum beyond 64 bits has no local time.
    int64_t serverTime = 0;
    std::tm local{};
    if (__builtin_add_overflow(now, offset, &serverTime) || !tqLocalTime(&local, serverTime))
        return false;
    // strftime returns 0 when the result does not fit, and the buffer's contents are then
    // unspecified, so it is emptied again.
    if (std::strftime(text, sizeof(text), "%m.%d %H:%M", &local) == 0)
    {
        text[0] = 0;
        return false;
    }
    return true;
}

void CMiniMap::DrawServerTime()
{
    if (!timeShown)
    {
        showTime.Render(x, y);
        return;
    }
    timePanel.Draw(float(x + 4), float(y + 154));
    hideTime.Render(x, y);
    char text[kTimeTextSize];
    const int64_t offset = ThePlayerData->ServerTimeOffset;
    // Shows the local time of this machine's clock plus the offset kept in the player data. When
    // formatting fails, only the panel and the button are drawn.
    if (FormatServerTime(int64_t(std::time(nullptr)), offset, text))
        TheRenderer.DrawTextF(x + 46, y + 167, 0xFFFFFFFF, 0, "%s", text);
}
