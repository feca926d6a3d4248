#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IFrameWindow.h"
#include "ui/hud/MapQuad.h"

class CInterfaceMgr;

// The always-present small map near the upper right corner: a zoomable cut of the zone image
// centred on the own character, the own arrow, map objects, quest marks, party and union members,
// the alarm frame while an enemy is near and (feature 69) the server's date and time. Its buttons
// zoom, open or close the map board and show or hide the invasion alert.
class CMiniMap : public CWindow, public IFrameWindow
{
public:
    // Where the own position is drawn, from the window's corner.
    static constexpr int32_t kOwnX = 70;
    static constexpr int32_t kOwnY = 78;
    static constexpr int32_t kSurface = 256;
    static constexpr float kMinZoom = 0.5f;
    static constexpr float kMaxZoom = 1.5f;
    // Map objects are drawn nearer than this; quest marks and members nearer than kNear, the far
    // ones on the rim.
    static constexpr float kObjectRange = 55.0f;
    static constexpr float kNear = 60.0f;
    static constexpr size_t kTimeTextSize = 128;
    // The four map buttons.
    enum MapButton : size_t
    {
        ZoomFirst,
        ZoomSecond,
        BoardButton,
        AlertButton,
        kMapButtons
    };

    CMiniMap();
    ~CMiniMap() override;

    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;
    void LoadTextures() override;
    void ReleaseTextures() override;
    void SetOwner(CInterfaceMgr* owner) override { m_owner = owner; }

    // The time text of the server's clock: the local date and time of (now + offset seconds) as
    // "%m.%d %H:%M". False (and an empty text) when the time cannot be converted.
    static bool FormatServerTime(int64_t now, int64_t offset, char (&text)[kTimeTextSize]);

    // The zone image's coordinates of the visible cut for a centre (u, v) and zoom k: left,
    // right, top, bottom.
    static std::array<float, 4> ZoneCut(float u, float v, float zoom);

    uint32_t timeShown = 1;
    float zoom = 1.0f;
    float alarmTimer = 0.0f;
    MapQuad surface;
    CImageQuad arrow, frame, alarmFrame, rimArrow, partyIcon, questStart, questEnd;
    std::array<CImageQuad, 4> objectImages; // obelisk states 0, 1, 2, then the portal
    CImageQuad timePanel;
    CButton showTime, hideTime;
    std::array<CButton, kMapButtons> mapButtons;

private:
    // The steps of Process; 1 when the mouse was used.
    int32_t ProcessZoom(int32_t mx, int32_t my);
    int32_t ProcessClicks(int32_t mx, int32_t my);
    void ProcessTimeButtons();
    // The steps of Render around the own position p.
    void DrawOwnArrow(float px, float py);
    void DrawMapObjects(float px, float py, float ownX, float ownZ);
    void DrawQuestMarks(float px, float py, float ownX, float ownZ);
    void DrawMembers(float px, float py, float ownX, float ownZ);
    // A quest end mark or a member: the icon at its place when near, else on the rim with the
    // rim arrow pointing at it.
    void DrawNearOrRim(CImageQuad& icon, float px, float py, float dx, float dy);
    void DrawAlarm();
    void DrawServerTime();
    bool InButton(const CButton& button, int32_t mx, int32_t my) const;

    CInterfaceMgr* m_owner = nullptr;
};
