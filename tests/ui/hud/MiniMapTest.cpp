#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "tests/kit/RecordingSoundManager.h"
#include "tests/kit/StateQueries.h"
#include "tests/ui/framework/FamilyWindows.h"
#include "tests/ui/hud/MapWindowKit.h"
#include "ui/hud/CMiniMap.h"
#include "world/WorldUpdate.h"

namespace
{

class MiniMapTest : public hudtest::MapWindowFixture
{
protected:
    void SetUp() override
    {
        MapWindowFixture::SetUp();
        map = std::make_unique<CMiniMap>();
        Place(300.0f, 400.0f);
    }
    void TearDown() override
    {
        map.reset();
        MapWindowFixture::TearDown();
    }
    void Frame()
    {
        Recorder()->ClearRecording();
        map->Render();
    }
    // The zone image's coordinates of the surface drawn last: left, top, right, bottom.
    std::vector<float> SurfaceCut()
    {
        for (const GfxRecordedDraw& d : Recorder()->Draws())
            if (d.stride == sizeof(MapQuad::Vertex))
                return {d.VertexFloat(0, 28), d.VertexFloat(0, 32), d.VertexFloat(2, 28),
                        d.VertexFloat(2, 32)};
        return {};
    }
    // The top-left corners (pixel edges) of a texture's draws.
    std::vector<std::pair<float, float>> Corners(const GfxTexture* texture)
    {
        std::vector<std::pair<float, float>> out;
        for (const GfxRecordedDraw& d : DrawsOf(texture))
            out.emplace_back(d.VertexFloat(0, 0) + 0.5f, d.VertexFloat(0, 4) + 0.5f);
        return out;
    }
    float Px() const { return float(map->x + CMiniMap::kOwnX); }
    float Py() const { return float(map->y + CMiniMap::kOwnY); }
    std::unique_ptr<CMiniMap> map;
};

// Python's float32 arithmetic as the oracle of the cut: trunc(c / size x 512) / 512, 0 for c = 0.
TEST_F(MiniMapTest, ZoneCutFollowsTheOwnPositionAndTheZoom)
{
    struct Case
    {
        float x, z, zoom;
    } cases[] = {
        {0.0f, 300.7f, 1.0f},   {300.7f, 0.0f, 1.0f},  {512.0f, 512.0f, 0.5f},
        {1000.3f, 20.2f, 1.5f}, {513.9f, 77.7f, 1.0f},
    };
    std::ostringstream script;
    script << "import numpy as np\nf = np.float32\n"
              "def centre(c):\n"
              "    return f(0) if c == 0 else f(f(np.trunc(f(f(f(c) / f(1024)) * f(512)))) / f(512))\n"
              "for x, z, k in [";
    for (const Case& c : cases)
        script << "(" << std::bit_cast<uint32_t>(c.x) << "," << std::bit_cast<uint32_t>(c.z) << ","
               << std::bit_cast<uint32_t>(c.zoom) << "),";
    script
        << "]:\n"
           "    x, z, k = [np.frombuffer(np.uint32(b).tobytes(), dtype=np.float32)[0] for b in (x, z, k)]\n"
           "    u, v = centre(x), f(-centre(z))\n"
           "    cut = [u - f(0.13671875) * k, v - f(0.15234375) * k, u + f(0.36328125) * k, v + "
           "f(0.34765625) * k]\n"
           "    print(' '.join(repr(float(f(c))) for c in cut))\n";
    std::istringstream expected(Python(script.str()));
    for (const Case& c : cases)
    {
        Place(c.x, c.z);
        map->zoom = c.zoom;
        Frame();
        const std::vector<float> cut = SurfaceCut();
        ASSERT_EQ(cut.size(), 4u);
        for (float got : cut)
        {
            double want = 0;
            ASSERT_TRUE(expected >> want);
            EXPECT_FLOAT_EQ(got, float(want)) << c.x << " " << c.z << " " << c.zoom;
        }
    }
    // At zoom 1 the cut is 116 x 100 of 512 texels with the own position at (70, 78) of it.
    Place(512.0f, 512.0f);
    map->zoom = 1.0f;
    Frame();
    const std::vector<float> cut = SurfaceCut();
    EXPECT_FLOAT_EQ((0.5f - cut[0]) * 512.0f, 70.0f);
    EXPECT_FLOAT_EQ((-0.5f - cut[1]) * 512.0f, 78.0f);
}

// Near markers sit at their place, far ones on the rim with the rim arrow turned towards them;
// the rim's places and angles come from Python's float32 arithmetic.
TEST_F(MiniMapTest, MarkersNearAndOnTheRim)
{
    struct Case
    {
        const char* what;
        float dx, dy; // pixels at zoom 1 on a 1024 zone: two world units each
        bool rim;
    } cases[] = {
        {"59.9 right", 59.9f, 0.0f, false},  {"60 right", 60.0f, 0.0f, true},
        {"60 up-right", 36.0f, 48.0f, true}, {"far down-left", -30.0f, -70.0f, true},
        {"near down", 0.0f, -20.0f, false},
    };
    std::ostringstream script;
    script << "import numpy as np\nf = np.float32\n"
              "def bits(b):\n    return np.frombuffer(np.uint32(b).tobytes(), dtype=np.float32)[0]\n"
              "for wx, wz in [";
    for (const Case& c : cases)
        script << "(bits(" << std::bit_cast<uint32_t>(300.0f + 2.0f * c.dx) << "),bits("
               << std::bit_cast<uint32_t>(400.0f + 2.0f * c.dy) << ")),";
    script << "]:\n"
              "    dx = f(f(f(f(wx) - f(300)) / f(1024)) * f(512))\n"
              "    dy = f(f(f(f(wz) - f(400)) / f(1024)) * f(512))\n"
              "    l = f(np.sqrt(f(dx * dx + dy * dy)))\n"
              "    nx, ny = f(dx / l), f(dy / l)\n"
              "    b = f(np.arctan2(nx, ny))\n"
              "    c, s = f(np.cos(b)), f(np.sin(b))\n"
              "    cx, cy = [-4, 4, 4, -4], [-6, -6, 6, 6]\n"
              "    ax, ay = f(f("
           << Px() << ") + f(f(57) * nx)), f(f(" << Py()
           << ") - f(f(57) * ny))\n"
              "    xs = [f(ax + f(f(f(a) * c) - f(f(e) * s))) for a, e in zip(cx, cy)]\n"
              "    ys = [f(ay + f(f(f(a) * s) + f(f(e) * c))) for a, e in zip(cx, cy)]\n"
              "    ix, iy = f(f("
           << Px() << ") + f(f(45) * nx)), f(f(" << Py()
           << ") - f(f(45) * ny))\n"
              "    print(' '.join(repr(float(v)) for v in xs + ys + [ix, iy, dx, dy]))\n";
    std::istringstream expected(Python(script.str()));
    for (const Case& c : cases)
    {
        std::vector<double> want(12);
        for (double& w : want)
            ASSERT_TRUE(expected >> w);
        ThePlayerData->PartyMembers.RemoveAll();
        AddPartyMember(9, 300.0f + 2.0f * c.dx, 400.0f + 2.0f * c.dy);
        Frame();
        const auto icons = Corners(map->partyIcon.texture);
        const auto arrows = DrawsOf(map->rimArrow.texture);
        ASSERT_EQ(icons.size(), 1u) << c.what;
        ASSERT_EQ(arrows.size(), c.rim ? 1u : 0u) << c.what;
        if (!c.rim)
        {
            EXPECT_FLOAT_EQ(icons[0].first, Px() + float(want[10]) - 8.0f) << c.what;
            EXPECT_FLOAT_EQ(icons[0].second, Py() - float(want[11]) - 8.0f) << c.what;
            continue;
        }
        for (uint32_t v = 0; v < 4; ++v)
        {
            EXPECT_NEAR(arrows[0].VertexFloat(v, 0) + 0.5f, want[v], 1e-4) << c.what << " corner " << v;
            EXPECT_NEAR(arrows[0].VertexFloat(v, 4) + 0.5f, want[4 + v], 1e-4) << c.what << " corner " << v;
        }
        EXPECT_NEAR(icons[0].first, want[8] - 8.0, 1e-4) << c.what;
        EXPECT_NEAR(icons[0].second, want[9] - 8.0, 1e-4) << c.what;
    }

    // Members on another map and the own entry are not drawn.
    ThePlayerData->PartyMembers.RemoveAll();
    AddPartyMember(ThePlayerData->OwnId, 310.0f, 400.0f);
    AddPartyMember(9, 310.0f, 400.0f, 2);
    Frame();
    EXPECT_TRUE(DrawsOf(map->partyIcon.texture).empty());
}

// Which marks and objects each map shows: map objects nearer than 55 pixels (none on maps 68
// and 69, no obelisks on 105 and 108, no portals on 100 to 120), quest marks only in the world
// state and not on map 60, start marks only near.
TEST_F(MiniMapTest, MarksAndObjectsByMapAndState)
{
    auto obelisk = [](uint32_t key, uint8_t state, float dx)
    {
        auto entry = std::make_unique<OBELISK_DATA>(OBELISK_DATA{
            state, std::bit_cast<uint32_t>(300.0f + 2.0f * dx), std::bit_cast<uint32_t>(400.0f)});
        ThePlayerData->Obelisks.Insert(key, entry.release());
    };
    obelisk(1, 0, 54.9f);
    obelisk(2, 2, -20.0f);
    obelisk(3, 102, 10.0f);
    obelisk(4, 1, 55.0f);  // exactly 55: not drawn
    obelisk(5, 50, 10.0f); // no image for the state
    auto& marks = const_cast<std::vector<QuestMark>&>(TheWorldMgr->WorldObjects.QuestMarks());
    marks = {
        {300.0f, 400.0f + 2 * 59.9f, 1}, {300.0f, 400.0f + 2 * 60.0f, 1}, {300.0f, 400.0f - 2 * 70.0f, 0}};

    struct Case
    {
        uint16_t map;
        uint8_t state;
        std::vector<size_t> objects; // draws of obelisk_0, _1, _2, portal
        size_t starts, ends;
    } cases[] = {
        {1, StateWorld, {1, 0, 1, 1}, 1, 1},   {68, StateWorld, {0, 0, 0, 0}, 1, 1},
        {69, StateWorld, {0, 0, 0, 0}, 1, 1},  {105, StateWorld, {0, 0, 0, 0}, 1, 1},
        {108, StateWorld, {0, 0, 0, 0}, 1, 1}, {100, StateWorld, {1, 0, 1, 0}, 1, 1},
        {120, StateWorld, {1, 0, 1, 0}, 1, 1}, {121, StateWorld, {1, 0, 1, 1}, 1, 1},
        {60, StateWorld, {1, 0, 1, 1}, 0, 0},  {1, StateMapChange, {1, 0, 1, 1}, 0, 0},
    };
    for (const Case& c : cases)
    {
        ThePlayerData->MapId = c.map;
        ScreenState = c.state;
        Frame();
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(DrawsOf(map->objectImages[i].texture).size(), c.objects[i]) << c.map << " image " << i;
        EXPECT_EQ(DrawsOf(map->questStart.texture).size(), c.starts) << c.map;
        EXPECT_EQ(DrawsOf(map->questEnd.texture).size(), c.ends) << c.map;
    }
    // The near obelisk's place is cut to whole pixels.
    ThePlayerData->MapId = 1;
    Frame();
    const auto placed = Corners(map->objectImages[0].texture);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].first, std::trunc(Px() + 54.9f - 16.0f));
    EXPECT_EQ(placed[0].second, Py() - 16.0f);
}

// A zone of size 0 or a position that is not a number places nothing, and the surface falls back
// to the image's corner instead of a NaN.
TEST_F(MiniMapTest, NoPlaceWithoutAFiniteOffset)
{
    AddPartyMember(9, 310.0f, 400.0f);
    for (auto [x, size] : {std::pair{300.0f, 0u}, {std::nanf(""), 1024u}, {INFINITY, 1024u}})
    {
        Place(x, 400.0f, size);
        Frame();
        EXPECT_TRUE(DrawsOf(map->partyIcon.texture).empty()) << x << " " << size;
        EXPECT_TRUE(DrawsOf(map->rimArrow.texture).empty()) << x << " " << size;
        for (float coordinate : SurfaceCut())
            EXPECT_TRUE(std::isfinite(coordinate)) << x << " " << size;
    }
}

// The own arrow turns with the facing's horizontal part; straight up or down (no horizontal
// part) keeps it unturned.
TEST_F(MiniMapTest, OwnArrowTurnsWithTheFacing)
{
    struct Case
    {
        float facing[3];
        float angle;
    } cases[] = {
        {{0, 0, 1}, 0.0f},
        {{1, 0, 0}, float(M_PI / 2)},
        {{-1, 0, 0}, -float(M_PI / 2)},
        {{0, 0, -1}, -float(M_PI)},
        {{0, 1, 0}, 0.0f},
        {{0, -1, 0}, 0.0f},
        {{1, 0.5f, 1}, float(M_PI / 4)},
        {{-1, 0, -1}, -float(3 * M_PI / 4)},
    };
    for (const Case& c : cases)
    {
        std::copy(std::begin(c.facing), std::end(c.facing), own->Facing);
        Frame();
        const auto draws = DrawsOf(map->arrow.texture);
        ASSERT_EQ(draws.size(), 1u);
        // The top-left corner (-16, -16) turned by the angle, around P.
        const float cs = std::cos(c.angle), sn = std::sin(c.angle);
        EXPECT_NEAR(draws[0].VertexFloat(0, 0) + 0.5f, Px() + (-16 * cs + 16 * sn), 1e-3) << c.facing[0];
        EXPECT_NEAR(draws[0].VertexFloat(0, 4) + 0.5f, Py() + (-16 * sn - 16 * cs), 1e-3) << c.facing[0];
    }
}

// The alarm frame fades in over the first second of the timer and out over the second; the timer
// runs down twice as fast as the frames.
TEST_F(MiniMapTest, AlarmFrameFadesWithItsTimer)
{
    struct Case
    {
        float timer;
        int32_t alpha; // -1: not drawn
    } cases[] = {{0.0f, -1}, {0.5f, 127}, {1.0f, 255}, {1.5f, 127}, {2.0f, 0}, {1.75f, 63}};
    for (const Case& c : cases)
    {
        map->alarmTimer = c.timer;
        Frame();
        const auto draws = DrawsOf(map->alarmFrame.texture);
        ASSERT_EQ(draws.size(), c.alpha < 0 ? 0u : 1u) << c.timer;
        if (c.alpha >= 0)
        {
            EXPECT_EQ(draws[0].VertexUint(0, 16), uint32_t(c.alpha) << 24 | 0xFFFFFF) << c.timer;
        }
    }
    FrameElapsed = 0.25f;
    map->alarmTimer = 0.75f;
    map->Process();
    EXPECT_EQ(map->alarmTimer, 0.25f);
    map->Process();
    EXPECT_EQ(map->alarmTimer, 0.0f);
}

// The world update marks an enemy player near (another faction within 80 units) and the minimap's
// input step starts the alarm frame from that mark: a pulse of one second, started again each
// time it runs out while the enemy stays, and left to run out once the enemy is gone.
TEST_F(MiniMapTest, AnEnemyNearStartsTheAlarmFrame)
{
    struct Case
    {
        const char* what;
        uint8_t faction;
        float distance;
        bool alarm;
    } cases[] = {
        {"another faction near", 1, 30.0f, true},
        {"another faction just inside 80", 1, 79.5f, true},
        {"another faction beyond 80", 1, 85.0f, false},
        {"the own faction near", 0, 30.0f, false},
    };
    ThePlayerData->Faction = 0;
    Place(512.0f, 512.0f);
    FrameElapsed = 0.25f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResetWorldUpdateState();
        map->alarmTimer = 0.0f;
        auto enemy = std::make_unique<CCharacter>();
        enemy->Id = 900;
        enemy->Loaded = 1;
        enemy->AppearanceState = 2; // its look is here: no request goes out
        enemy->DetailsState = 1;
        enemy->Faction = c.faction;
        enemy->Position[0] = 512.0f + c.distance;
        enemy->Position[2] = 512.0f;
        CCharacter* other = TheWorldMgr->AddCharacter(std::move(enemy));
        ASSERT_NE(other, nullptr);
        // Six frames of a quarter second: the timer 2.0, 1.5, 1.0, 0.5, then 0 starts it again.
        std::vector<float> timers;
        std::vector<int32_t> alphas;
        for (int frame = 0; frame < 6; ++frame)
        {
            UpdateGameWorld();
            EXPECT_EQ(TheWorldMgr->Battle, c.alarm ? 1 : 0);
            map->Process();
            timers.push_back(map->alarmTimer);
            Frame();
            const auto draws = DrawsOf(map->alarmFrame.texture);
            alphas.push_back(draws.empty() ? -1 : int32_t(draws[0].VertexUint(0, 16) >> 24));
        }
        if (c.alarm)
        {
            EXPECT_EQ(timers, (std::vector<float>{2.0f, 1.5f, 1.0f, 0.5f, 2.0f, 1.5f}));
            EXPECT_EQ(alphas, (std::vector<int32_t>{0, 127, 255, 127, 0, 127}));
        }
        else
        {
            EXPECT_EQ(timers, std::vector<float>(6, 0.0f));
            EXPECT_EQ(alphas, std::vector<int32_t>(6, -1));
        }
        // The enemy leaves: the flag clears at once and the pulse under way runs out.
        TheWorldMgr->RemoveCharacter(900);
        for (int frame = 0; frame < 4; ++frame)
        {
            UpdateGameWorld();
            map->Process();
        }
        EXPECT_EQ(TheWorldMgr->Battle, 0);
        EXPECT_EQ(map->alarmTimer, 0.0f);
        Frame();
        EXPECT_TRUE(DrawsOf(map->alarmFrame.texture).empty());
    }
    ResetWorldUpdateState();
}

// Holding a zoom button changes the zoom by the frame time up to its limit; feature 51 turns the
// two buttons round.
TEST_F(MiniMapTest, ZoomButtonsStopAtTheirLimits)
{
    FrameElapsed = 0.25f;
    struct Case
    {
        bool feature51;
        size_t button;
        float limit;
    } cases[] = {{false, CMiniMap::ZoomFirst, 0.5f},
                 {false, CMiniMap::ZoomSecond, 1.5f},
                 {true, CMiniMap::ZoomFirst, 1.5f},
                 {true, CMiniMap::ZoomSecond, 0.5f}};
    for (const Case& c : cases)
    {
        features.Set(51, c.feature51);
        map->zoom = 1.0f;
        const CButton& b = map->mapButtons[c.button];
        const int32_t mx = map->x + b.offsetX + b.hitWidth,
                      my = map->y + b.offsetY + b.hitHeight; // edge: inside
        Mouse(mx, my, true);                                 // pressed: not held yet
        map->Process();
        EXPECT_EQ(map->zoom, 1.0f);
        for (int frame = 0; frame < 8; ++frame)
        {
            Mouse(mx, my, true);
            EXPECT_EQ(map->Process(), 1);
        }
        EXPECT_EQ(map->zoom, c.limit) << c.feature51 << " " << c.button;
        Mouse(mx, my, false);
        map->Process();
    }
}

// The server's clock against Python's strftime in a fixed time zone, the offset added in 64 bits;
// a time with no local form gives no text.
TEST_F(MiniMapTest, ServerTimeTextMatchesStrftime)
{
    const char* zone = "XST-9XDT,M3.2.0,M11.1.0";
    const std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
    setenv("TZ", zone, 1);
    tzset();
    struct Case
    {
        int64_t now, offset;
    } cases[] = {
        {1700000000, 0},          {1700000000, -3600}, {1700000000, 5000000000},
        {1710000000, 86400 * 40}, {0, 1767225599},
    };
    std::ostringstream script;
    script << "import os, time\nos.environ['TZ'] = '" << zone << "'\ntime.tzset()\nfor t in [";
    for (const Case& c : cases)
        script << c.now + c.offset << ",";
    script << "]:\n    print(time.strftime('%m.%d %H:%M', time.localtime(t)))\n";
    std::istringstream expected(Python(script.str()));
    for (const Case& c : cases)
    {
        std::string want;
        ASSERT_TRUE(std::getline(expected, want));
        char text[CMiniMap::kTimeTextSize];
        EXPECT_TRUE(CMiniMap::FormatServerTime(c.now, c.offset, text));
        EXPECT_EQ(std::string(text), want) << c.now << " + " << c.offset;
    }
    char text[CMiniMap::kTimeTextSize] = "x";
    EXPECT_FALSE(CMiniMap::FormatServerTime(INT64_MAX - 5, 100, text)) << "the sum overflows";
    EXPECT_EQ(text[0], 0);
    EXPECT_FALSE(CMiniMap::FormatServerTime(INT64_MAX / 2, 0, text)) << "beyond any calendar";
    EXPECT_EQ(text[0], 0);
    if (saved.empty())
        unsetenv("TZ");
    else
        setenv("TZ", saved.c_str(), 1);
    tzset();
}

// Without feature 69 no time panel or buttons exist; with it the hide button hides the panel
// and the show button shows it again.
TEST_F(MiniMapTest, TimePanelButtonsWithFeature69)
{
    EXPECT_EQ(map->timePanel.texture, nullptr);
    for (bool down : {true, false})
    {
        Mouse(map->x + 60, map->y + 148, down);
        map->Process();
    }
    EXPECT_EQ(map->timeShown, 1u);
    features.Set(69, true);
    map = std::make_unique<CMiniMap>();
    ASSERT_NE(map->timePanel.texture, nullptr);
    for (int frame = 0; frame < 10; ++frame) // the buttons fade in before they can be used
        map->Process();
    const int32_t mx = map->x + 56 + 43, my = map->y + 143 + 20;
    for (uint32_t shownAfter : {0u, 1u})
    {
        MoveMouse(mx, my); // idle first: a press counts only after an idle poll
        Mouse(mx, my, true);
        map->Process();
        Mouse(mx, my, false);
        map->Process();
        EXPECT_EQ(map->timeShown, shownAfter);
    }
}

// The map-board button opens and closes the manager's board, each time with the paper sound;
// the invasion-alert button flips the alert window.
TEST_F(MiniMapTest, BoardAndAlertButtonsActOnTheManagersWindows)
{
    map.reset();
    uitest::ScopedWindowRows rows;
    CInterfaceMgr mgr;
    auto* mini = uitest::Held<CMiniMap>(mgr.miniMap);
    ASSERT_NE(mini, nullptr);
    ASSERT_NE(mgr.MapBoardWindow(), nullptr);
    testkit::RecordingSoundManager sounds;
    auto click = [&](size_t button)
    {
        const CButton& b = mini->mapButtons[button];
        Mouse(mini->x + b.offsetX, mini->y + b.offsetY, true);
        EXPECT_EQ(mini->Process(), 1);
        Mouse(mini->x + b.offsetX, mini->y + b.offsetY, false);
        mini->Process();
    };
    for (int32_t shown : {1, 0})
    {
        click(CMiniMap::BoardButton);
        EXPECT_EQ(mgr.MapBoardWindow()->visible, shown);
    }
    const auto keys = sounds.Keys();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "ui_paper001.wav"), 2);
    ASSERT_NE(mgr.attackAlert, nullptr);
    const int32_t before = mgr.attackAlert->visible;
    click(CMiniMap::AlertButton);
    EXPECT_EQ(mgr.attackAlert->visible, !before);
}

} // namespace
