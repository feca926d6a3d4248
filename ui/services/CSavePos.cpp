/*
 * Draws the save-point window and turns its buttons into requests. EnablePoints runs at Init and
 * again at the start of every Process, so the buttons follow the save-point count and the records
 * currently held in the player data. The first save button is always usable, the further ones up
 * to the item's count, and a travel button only for a point whose Value8 is set. A save click
 * sends the own character's map and position for point i + 1 and returns 1. A travel click sends
 * the pending item's bag and slot with point i + 1 and returns 2, as the close button also does;
 * Render writes each recorded point's coordinates and map name beside its buttons.
 */
#include "ui/services/CSavePos.h"

#include <cmath>
#include <cstdio>

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/region/ServiceRegion.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr int32_t kSaveWidth = 255, kSaveHeight = 360;
constexpr int32_t kSavePitch = 92;
constexpr int32_t kSaveTextX = 39, kSaveCoordinateY = 83, kSaveMapNameY = 102;
constexpr uint32_t kSaveRegion2Level = 35;

// "way_button.tga" holds the five button states as rows, top to bottom.
CButton::UvTable SaveButtonRows()
{
    CButton::UvTable uv{};
    for (size_t s = 0; s < 5; ++s)
    {
        uv[s * 4 + 0] = 0.0f;
        uv[s * 4 + 1] = 1.0f;
        // Each state gets u from 0 to 1 and a fifth of the height in v; for state 2 that is v 0.4
        // to 0.6.
        uv[s * 4 + 2] = float(s) * 0.2f;
        uv[s * 4 + 3] = float(s + 1) * 0.2f;
    }
    return uv;
}

// A point whose three coordinates are all exactly zero; such a point is never held back by the
// region rule in EnablePoints.
bool AtOrigin(const SAVE_POINT& point)
{
    return point.Position[0] == 0.0f && point.Position[1] == 0.0f && point.Position[2] == 0.0f;
}

} // namespace

CSavePos::CSavePos() : CNpcWindow(kSaveWidth, kSaveHeight)
{
    // 127 and 180 are half of the 255 by 360 window, rounded down, so the window starts centred;
    // Init centres it again.
    x = ScreenWidth / 2 - 127;
    y = ScreenHeight / 2 - 180;
}

CSavePos::~CSavePos()
{
    ReleaseTextures();
}

void CSavePos::ReleaseTextures()
{
    for (CButton& b : saveButtons)
        b.ReleaseSprites();
    for (CButton& b : travelButtons)
        b.ReleaseSprites();
}

void CSavePos::Init(int32_t, int32_t)
{
    // The window has its own place in the middle of the screen.
    CNpcWindow::Init(ScreenWidth / 2 - 127, ScreenHeight / 2 - 180);
    background.Load("data/interface", "waypoint.tga", 256.0f, 512.0f);
    for (int32_t i = 0; i < kPoints; ++i)
    {
        saveButtons[size_t(i)].Create(x, y, 120, 50 + kSavePitch * i, 128, 32, 78, 21, nullptr,
                                      "way_button.tga", 1, SaveButtonRows(), nullptr);
        travelButtons[size_t(i)].Create(x, y, 179, 76 + kSavePitch * i, 64, 64, 58, 40, nullptr,
                                        "gatekeeper_button.tga", 1, CButton::QuarterColumns({0, 1, 2, 2, 3}),
                                        nullptr);
    }
    CreateCloseButton(228, 1);
    EnablePoints();
}

int32_t CSavePos::UsablePoints(uint8_t count)
{
    // The item table allows up to 255; there are four points.
    return count > kPoints ? kPoints : int32_t(count);
}

int32_t CSavePos::ShownCoordinate(float value)
{
    // The bounds keep the float-to-int conversion defined: 2147483648.0f is 2^31, one past
    // INT32_MAX, and NaN or infinity fails isfinite. For example, 1234.9f shows 1234 and -0.5f
    // shows 0.
    if (!std::isfinite(value) || value >= 2147483648.0f || value < -2147483648.0f)
        return 0;
    return int32_t(value);
}

void CSavePos::FormatCoordinates(const float (&position)[3], char* out, size_t size)
{
    std::snprintf(out, size, "%d %d %d", ShownCoordinate(position[0]), ShownCoordinate(position[1]),
                  ShownCoordinate(position[2]));
}

void CSavePos::EnablePoints()
{
    for (int32_t i = 0; i < kPoints; ++i)
    {
        // All buttons are reset on every call before the count is applied, so a point that drops
        // out of the count or the records loses its buttons.
        saveButtons[size_t(i)].Enable(i == 0);
        travelButtons[size_t(i)].Enable(0);
    }
    const CPlayerData* pd = ThePlayerData;
    const int32_t usable = UsablePoints(pd->SavePointCount);
    for (int32_t i = 0; i < usable; ++i)
    {
        const SAVE_POINT& point = pd->SavePoints[i];
        saveButtons[size_t(i)].Enable(1);
        if (point.Value8 == 0)
            continue;
        // In service region 2, a character below level 35 cannot travel to a point whose Value16
        // is 0, unless that point lies at the origin.
        const bool heldBack =
            ServiceRegion == 2 && pd->Level < kSaveRegion2Level && point.Value16 == 0 && !AtOrigin(point);
        travelButtons[size_t(i)].Enable(!heldBack);
    }
}

int32_t CSavePos::Process()
{
    EnablePoints();
    CPlayerData* pd = ThePlayerData;
    for (int32_t i = 0; i < kPoints; ++i)
    {
        // A save click counts only while the world manager and the own character exist; otherwise
        // the loop goes on to the travel button.
        if (saveButtons[size_t(i)].Update(x, y) && TheWorldMgr && TheWorldMgr->OwnCharacter)
        {
            const float* at = TheWorldMgr->OwnCharacter->Position;
            SendSavePos_Save(uint8_t(i + 1), pd->MapId, at[0], at[1], at[2]);
            return 1;
        }
        if (travelButtons[size_t(i)].Update(x, y))
        {
            SendChar_0557(pd->PendingItemBag, pd->PendingItemSlot, uint32_t(i + 1));
            return 2;
        }
    }
    if (closeButton.Update(x, y))
    {
        visible = 0;
        PlayInterfaceSound(uihelpers::kWindowSound);
        return 2;
    }
    // When no button fired, 1 still comes back while the pointer rests on any button, and 0 when
    // it is elsewhere.
    bool over = closeButton.IsMouseOver(1) != 0;
    for (int32_t i = 0; i < kPoints; ++i)
        over = over || saveButtons[size_t(i)].IsMouseOver(1) || travelButtons[size_t(i)].IsMouseOver(1);
    return over ? 1 : 0;
}

void CSavePos::Render()
{
    background.Draw(float(x), float(y));
    closeButton.Render(x, y);
    const CPlayerData* pd = ThePlayerData;
    for (int32_t i = 0; i < kPoints; ++i)
    {
        saveButtons[size_t(i)].Render(x, y);
        travelButtons[size_t(i)].Render(x, y);
        // Points without a record show only their buttons. Each point's lines sit kSavePitch (92)
        // pixels below the previous point's, so point 2's coordinates are drawn at y + 83 + 184.
        if (pd->SavePoints[i].Value8 == 0)
            continue;
        const SAVE_POINT& point = pd->SavePoints[i];
        char line[kCoordinateText];
        FormatCoordinates(point.Position, line, sizeof line);
        TheRenderer.DrawTextF(x + kSaveTextX, y + kSaveCoordinateY + kSavePitch * i, 0xFFFFFFFF, 0, "%s",
                              line);
        char map[128];
        CPlayerData::GetMapName(map, sizeof map, point.Value16);
        TheRenderer.DrawTextF(x + kSaveTextX, y + kSaveMapNameY + kSavePitch * i, 0xFFFFFFFF, 0, "%s", map);
    }
}
