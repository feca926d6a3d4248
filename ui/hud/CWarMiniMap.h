#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/CImageQuad.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IFrameWindow.h"

// One alert on the war radar: a radar pixel, the ring's growth and the ticks of its last step and
// of its end.
struct FOCUS_INFO
{
    int32_t x;
    int32_t y;
    float scale;
    float phase;  // 0 <= phase < 1
    int32_t kind; // 0 a party or union leader's, 1 a union sub-leader's
    uint32_t lastTick;
    uint32_t expiryTick;
};
static_assert(sizeof(FOCUS_INFO) == 28);

// The radar of parties and union parties: the whole zone shrunk to 192 x 192 pixels, the own
// arrow, the members with leader and sub-leader icons, and alerts (pulsing rings) that leaders
// place with a secondary click and every member sees for five seconds. The click goes to the
// server; the alerts come back through CPlayerData::AddMapAlarm, which calls AddFocus.
class CWarMiniMap : public CWindow, public IFrameWindow
{
public:
    static constexpr int32_t kSide = 192;
    static constexpr uint32_t kFocusMs = 5000;
    static constexpr uint32_t kRingMs = 1800;
    // Live alerts of each kind; a leader cannot place more, and more relayed ones are dropped.
    static constexpr int32_t kMaxPerKind = 5;

    CWarMiniMap();
    ~CWarMiniMap() override;

    int32_t Process() override;
    void Render() override;
    void LoadTextures() override;
    void ReleaseTextures() override;
    // The manager whose map board lends the zone image the radar draws.
    void SetOwner(CInterfaceMgr* owner) override { m_owner = owner; }

    // An alert relayed by the server at radar pixel (x, y), each clamped to 0..192. Expired alerts
    // go first; an alert of a kind other than 0 and 1, at a position that is not a number, or
    // beyond five live alerts of its kind is dropped, so the list stays small while the radar is
    // hidden and nothing draws it.
    void AddFocus(float x, float y, int32_t kind);
    // Whether the own character may place an alert now.
    bool CanAddFocus() const;
    // Deletes the alerts whose five seconds are over (wrap-safe on the millisecond clock).
    void RemoveExpired(uint32_t now);
    // Whether the player is in a party or a union party (the radar works only then).
    static bool InAnyParty();

    std::vector<FOCUS_INFO> focuses;
    CImageQuad border, arrow, memberIcon, leaderIcon, subLeaderIcon, dot, ring;

private:
    void DrawZoneImage();
    void DrawMembers();
    void DrawFocus();
    int32_t LiveOfKind(int32_t kind) const;

    CInterfaceMgr* m_owner = nullptr;
};
