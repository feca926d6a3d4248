// The world in the whole client against the test peer: a player logs in, starts the character into
// the sample zone and uses the world's keys there: the camera zooms, the character sits down and
// stands up (C; the server echoes each motion request), Tab asks for the other movement mode and the
// server's answer makes the character walk, and W walks it to the ladder and climbs to the top.
// The peer checks every frame the client sends on the way.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "actors/CProjectionLight.h"
#include "actors/CProjectionShadow.h"
#include "actors/CRoundShadow.h"
#include "actors/CharacterRender.h"
#include "app/CScreenMachine.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "net/handlers/CNetWork.h"
#include "render/CFaceRender.h"
#include "render/CGlow.h"
#include "render/CRenderer.h"
#include "shell/FrameTime.h"
#include "shell/ScreenState.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/select/FactionSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/MapSamples.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/hud/CMapBoard.h"
#include "ui/hud/CMiniMap.h"
#include "ui/hud/CurrentZoneImage.h"
#include "ui/hud/MapMarkers.h"
#include "ui/login/CCharacterSelect.h"
#include "world/CWorldMgr.h"

namespace
{

const char* const kWorldSession = "a0b1c2d3e4f5061728394a5b6c7d8e9f";
constexpr int32_t kOwnId = 3001;
constexpr uint8_t kSitCode = 0x2E;      // C, the default sit binding
constexpr uint8_t kMapBoardCode = 0x32; // M, the default map-board binding

std::string WorldScript()
{
    return worlde2e::WalkerScript(
        "walker", 79, kWorldSession, 10,
        R"("min_motions": 5, "map_size": 1024, "min_mode_changes": 1, "min_report_gap_ms": 0)");
}

using worlde2e::InTheWorld;
using worlde2e::Own;

Vec3 OwnAt()
{
    const CCharacter* own = Own();
    return own ? Vec3(own->Position[0], own->Position[1], own->Position[2]) : Vec3(0.0f);
}

// The character and the camera behind it turned along the horizontal part of `direction`.
void Face(const Vec3& direction)
{
    const Vec3 along = Normalized(Vec3(direction.x, 0.0f, direction.z));
    CCharacter* own = Own();
    for (float* v : {own->Facing, own->ServerFacing})
    {
        v[0] = along.x;
        v[1] = 0.0f;
        v[2] = along.z;
    }
    TheWorldMgr->SetCameraBehindPlayer(true);
}

void FaceAlongX()
{
    Face(Vec3(1.0f, 0.0f, 0.0f));
}

const CMapBoard* Board()
{
    const CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<const CMapBoard*>(mgr->mapBoard.get()) : nullptr;
}

// What the board showed when last looked at, for a failure's message.
std::string& BoardSeen()
{
    static std::string seen;
    return seen;
}

// The board is open on the sample zone's image with the zone's name, and the own arrow's colour
// lies at the own place on it.
bool BoardShowsTheOwnPlace()
{
    const CMapBoard* board = Board();
    const CCharacter* own = Own();
    int32_t px = 0, py = 0;
    if (!board || !board->visible || !own ||
        !mapmarkers::ZoneImagePixel(own->Position[0], own->Position[2], TheWorldMgr->MapSize, px, py))
        return false;
    const uint32_t at = testkit::PreGameDriver::Pixel(board->x + 16 + px, board->y + 43 + py);
    BoardSeen() = "board at " + std::to_string(board->x) + "," + std::to_string(board->y) + " title '" +
                  board->title + "' image " + (CurrentZoneImage(CurrentInterfaceMgr()) ? "yes" : "no") +
                  " pixel " + std::to_string(px) + "," + std::to_string(py) + " " + testkit::RgbHex(at);
    return CurrentZoneImage(CurrentInterfaceMgr()) && std::string(board->title) == "Ancient Plains" &&
           testkit::ColourNear(at, mkdata::kMapArrowColour, 8);
}

// A press and release of the primary button at a point known only when the step runs (the
// windows' places come from the client), until `done` holds (buttons fire on the release, the
// world map's regions on the press).
void ClickWhere(testkit::PreGameDriver& d, const std::string& what,
                std::function<std::pair<int32_t, int32_t>()> at, std::function<bool()> done)
{
    d.Do(
         "press on " + what,
         [&d, at]
         {
             const auto [x, y] = at();
             d.MoveMouseNow(x, y);
             d.MouseButtonNow(true);
         },
         [] { return TheInput && (TheInput->GetLeftState() == 1 || TheInput->GetLeftState() == 3); })
        .Do(
            "release on " + what, [&d] { d.MouseButtonNow(false); },
            [done] { return TheInput && TheInput->GetLeftState() == 0 && done(); });
}

// A screen point of the board's zone image (or world picture) from its place in the image.
std::pair<int32_t, int32_t> OnBoardImage(int32_t ix, int32_t iy)
{
    return {Board()->x + CMapBoard::kImageLeft + ix, Board()->y + CMapBoard::kImageTop + iy};
}

// The pointer moved to the board image's point (ix, iy) until the world map hovers `region`.
void HoverRegion(testkit::PreGameDriver& d, const std::string& what, int32_t ix, int32_t iy, int32_t region)
{
    d.Do(
        "hover " + what,
        [&d, ix, iy]
        {
            const auto [x, y] = OnBoardImage(ix, iy);
            d.MoveMouseNow(x, y);
        },
        [region] { return Board()->hoveredRegion == region; });
}

// The minimap's map-board button opens the board (title and own arrow); on the world map
// (feature 40, data/WorldMap.cfg of the sample data) a hovered region is highlighted, the other
// faction's region (map 18) warns instead of opening, and one's own faction's (map 2) opens its
// zone image under its name; the world button returns to the zone's board, Escape closes it.
// The points lie clear of the stand-in windows drawn over the board (the purple box at
// (312, 200) 400 x 200, the party bar at (0, 80)).
void BoardByMouse(testkit::PreGameDriver& d, std::shared_ptr<uint32_t> selectedPixel)
{
    ClickWhere(
        d, "the minimap's board button",
        []
        {
            const CWindow* map = CurrentInterfaceMgr()->miniMap.get();
            return std::make_pair(map->x + 141 + 14, map->y + 95 + 14);
        },
        [] { return Board() && Board()->visible; });
    d.WaitUntil("the button's board shows the own place", BoardShowsTheOwnPlace);
    ClickWhere(
        d, "the world-map button", [] { return std::make_pair(Board()->x + 490 + 11, Board()->y + 1 + 11); },
        [] { return Board()->worldMapMode == 1; });
    // Map 18 (sample region 2) belongs to the other faction: hovered, then clicked, it warns.
    HoverRegion(d, "map 18", 320, 400, 2);
    ClickWhere(
        d, "map 18", [] { return OnBoardImage(320, 400); },
        [] { return Board()->warning == 1 && Board()->selectedRegion < 0; });
    // Map 2 (sample region 1) is of the player's faction (0): hovering clears the warning, a click
    // opens its image.
    HoverRegion(d, "map 2", 300, 100, 1);
    d.WaitUntil("no warning on another region", [] { return Board()->warning == 0; });
    ClickWhere(
        d, "map 2", [] { return OnBoardImage(300, 100); }, [] { return Board()->selectedRegion == 1; });
    d.Pause("map 2 drawn", 200)
        .Do("map 2's image",
            [selectedPixel]
            {
                const auto [x, y] = OnBoardImage(300, 100);
                *selectedPixel = testkit::PreGameDriver::Pixel(x, y) & 0xFFFFFF;
            });
    ClickWhere(
        d, "the world button", [] { return std::make_pair(Board()->x + 466 + 11, Board()->y + 1 + 11); },
        [] { return Board()->worldMapMode == 0 && Board()->selectedRegion < 0; });
    d.WaitUntil("back on the zone's board", BoardShowsTheOwnPlace)
        .PressKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KeyCode::Escape, [] { return !Board()->visible; });
}

const SEntSadari& TheLadder()
{
    return *TheWorldMgr->Ladders.Ladders().at(0);
}

float EyeDistance()
{
    const CCharacter* own = Own();
    return own ? Distance(TheRenderer.eye, Vec3(own->Position[0], own->Position[1], own->Position[2])) : 0.0f;
}

// What the minimap shows around the own position P: the pixels 10 above and 10 right of P (the
// arrow's tip facing +z or +x), one 30 below (the zone image), and whether the zone has an image.
struct MinimapLook
{
    uint32_t up = 0, right = 0, below = 0;
    bool zoneImage = false;
};

MinimapLook LookAtMinimap()
{
    MinimapLook look;
    const CInterfaceMgr* mgr = CurrentInterfaceMgr();
    const CWindow* map = mgr ? mgr->miniMap.get() : nullptr;
    if (!map)
        return look;
    const int32_t px = map->x + CMiniMap::kOwnX, py = map->y + CMiniMap::kOwnY;
    look.up = testkit::PreGameDriver::Pixel(px, py - 10) & 0xFFFFFF;
    look.right = testkit::PreGameDriver::Pixel(px + 10, py) & 0xFFFFFF;
    look.below = testkit::PreGameDriver::Pixel(px, py + 30) & 0xFFFFFF;
    look.zoneImage = CurrentZoneImage(CurrentInterfaceMgr()) != nullptr;
    return look;
}

TEST(WorldE2E, ZoomSitStandTabAndTheLadder)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(WorldScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    worlde2e::StartFirstCharacter(d, "walker");
    d.WaitUntil("in the world, standing", InTheWorld);
    createe2e::AfterFadeIn(d, "world faded in");
    // The renderer made the skinning programs at start, the frame's character pass takes them; the
    // base data made the projected shadow's target, the light's and round shadow's textures and the
    // portrait target, and the status bar has drawn the own face into it; the start-up made the
    // glow and the world's environment set it up at GLOW_LEVEL.
    d.WaitUntil("characters drawn by the GLSL programs, shadows, light, portrait and glow made",
                []
                {
                    return TheRenderer.vertexShader && TheRenderer.VertexShaderAvailable() &&
                           CharacterPass().VertexShaderActive && TheProjectionShadow.HasTarget() &&
                           TheProjectionLight.texture.texture && TheRoundShadow.shadowTexture.texture &&
                           TheRoundShadow.sphereMap.texture && TheFaceRender.texture && TheFaceRender.ready &&
                           TheGlow && TheGlow->enabled && TheGlow->levelSet;
                });
    // From here each frame lasts 100 ms of the client's clock however long it takes to draw: a
    // jump's arc spans frames that can be seen, and a walk's step (0.25) stays well within the
    // ladder's 0.6 reach.
    d.FixFrames(100);

    // M opens the map board on the zone's image, titled with the zone's name, the own arrow at the
    // own place; Escape closes it.
    d.PressKey(SDL_SCANCODE_M, SDLK_m, kMapBoardCode, [] { return Board() && Board()->visible; })
        .WaitUntil("the board shows the own place", BoardShowsTheOwnPlace)
        .PressKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KeyCode::Escape,
                  [] { return Board() && !Board()->visible; });
    auto selectedPixel = std::make_shared<uint32_t>(0);
    BoardByMouse(d, selectedPixel);

    // The pointer over the meadow, away from every window: two notches of the wheel bring the eye
    // nearer.
    auto before = std::make_shared<float>(0.0f);
    d.Do(
        "the pointer on the meadow", [&d] { d.MoveMouseNow(512, 764); },
        [] { return TheInput && TheInput->GetMouseX() == 512; });
    d.Do(
        "the wheel",
        [before]
        {
            *before = EyeDistance();
            testkit::PushMouseWheel(2);
        },
        [before] { return EyeDistance() < *before - 1.0f; });

    // C sits down; the server's echo seats the character, who stays seated (the seated pose loops)
    // until C again stands it up.
    const auto seated = [] { return Own() && Own()->ActionState == CharacterAction::Seated; };
    auto stillSeated = std::make_shared<bool>(false);
    d.PressKey(SDL_SCANCODE_C, SDLK_c, kSitCode)
        .WaitUntil("seated", seated)
        .Pause("seated for two seconds", 2000)
        .Do("still seated", [stillSeated]
            { *stillSeated = Own() && Own()->ActionState == CharacterAction::Seated && Own()->Motion == 12; })
        .PressKey(SDL_SCANCODE_C, SDLK_c, kSitCode)
        .WaitUntil("standing again", InTheWorld);
    // Down and up at once: the stand-up answer arrives while the seated pose still blends in, and
    // must stand the character up all the same.
    d.PressKey(SDL_SCANCODE_C, SDLK_c, kSitCode)
        .WaitUntil("seated again", seated)
        .PressKey(SDL_SCANCODE_C, SDLK_c, kSitCode)
        .WaitUntil("standing at once", InTheWorld);

    // W held for two seconds of the client's clock runs at 5 per second; turned toward +x first,
    // clear of the ladder ahead of the spawn and short of the house.
    auto walkStart = std::make_shared<Vec3>(0.0f);
    auto since = std::make_shared<uint32_t>(0);
    auto pace = std::make_shared<std::pair<Vec3, Vec3>>(); // (client ms, x) at two looks
    d.Do(
         "W held 2 s",
         [walkStart, since]
         {
             FaceAlongX();
             *walkStart = OwnAt();
             *since = testkit::PreGameDriver::Now();
             testkit::PushKey(SDL_SCANCODE_W, SDLK_w, true);
         },
         [since, pace]
         {
             // The speed between two looks while the key is held: the distance against the frame
             // times the client moved by (its AppTime), not against the time of the look, which
             // on a loaded machine can lie most of a frame after the frame that moved.
             const uint32_t held = testkit::PreGameDriver::Now() - *since;
             if (held >= 500 && pace->first.x == 0.0f)
                 pace->first = Vec3(AppTime * 1000.0f, OwnAt().x, 0.0f);
             if (held < 2000)
                 return false;
             pace->second = Vec3(AppTime * 1000.0f, OwnAt().x, 0.0f);
             return true;
         })
        .Do(
            "W released", [] { testkit::PushKey(SDL_SCANCODE_W, SDLK_w, false); },
            []
            {
                return !testkit::PreGameDriver::KeyboardState(KeyCode::W) &&
                       Own()->ActionState == CharacterAction::Idle;
            });
    auto walked = std::make_shared<Vec3>(0.0f);
    d.Do("after the walk", [walkStart, walked] { *walked = OwnAt() - *walkStart; });

    // The minimap: its arrow turns with the facing, and the zone image under the own position
    // moves when the character does (100 units along z and back).
    auto looks = std::make_shared<std::array<MinimapLook, 2>>();
    auto stood = std::make_shared<Vec3>(0.0f);
    d.Do("facing +z",
         [stood]
         {
             *stood = OwnAt();
             Face(Vec3(0.0f, 0.0f, 1.0f));
         })
        .Pause("drawn facing +z", 300)
        .Do("the minimap facing +z", [looks] { (*looks)[0] = LookAtMinimap(); })
        .Do("facing +x, 100 along z",
            []
            {
                FaceAlongX();
                Own()->Position[2] += 100.0f;
            })
        .Pause("drawn facing +x", 300)
        .Do("the minimap facing +x",
            [looks, stood]
            {
                (*looks)[1] = LookAtMinimap();
                Own()->Position[2] = stood->z;
            });

    // Space jumps: up, then down on the meadow again.
    auto highest = std::make_shared<float>(0.0f);
    d.PressKey(SDL_SCANCODE_SPACE, SDLK_SPACE, KeyCode::Space,
               [] { return TheWorldMgr->Moves.JumpRequested || TheWorldMgr->Moves.Jumping; })
        .WaitUntil("in the air",
                   [highest]
                   {
                       *highest = std::max(*highest, Own()->Position[1]);
                       return TheWorldMgr->Moves.Jumping != 0;
                   })
        .WaitUntil("landed",
                   [highest]
                   {
                       *highest = std::max(*highest, Own()->Position[1]);
                       return TheWorldMgr->Moves.Jumping == 0 && Own()->ActionState == CharacterAction::Idle;
                   });

    // Into the house's west wall (the plane x = 536): facing +x a few steps before it, W runs the
    // body against the wall, where it stops 0.015 short of touching.
    d.Do(
         "facing the house",
         []
         {
             Own()->Position[0] = 530.0f;
             Own()->Position[2] = 510.0f;
             FaceAlongX();
             testkit::PushKey(SDL_SCANCODE_W, SDLK_w, true);
         },
         [] { return Own()->Position[0] > 535.6f; })
        .Pause("against the wall", 500)
        .Do(
            "W released at the wall", [] { testkit::PushKey(SDL_SCANCODE_W, SDLK_w, false); },
            [] { return !testkit::PreGameDriver::KeyboardState(KeyCode::W); });
    auto atWall = std::make_shared<Vec3>(0.0f);
    d.Do("after the wall", [atWall] { *atWall = OwnAt(); });

    // Tab asks the server for the other movement mode; its answer makes the character walk.
    d.PressKey(SDL_SCANCODE_TAB, SDLK_TAB, KeyCode::Tab)
        .WaitUntil("walking", [] { return Own()->RunMode == 0; });

    // Back at the spawn, W walks the character to the ladder's foot six steps ahead, and on up the
    // ladder to its top, where it steps off.
    auto ends = std::make_shared<std::pair<Vec3, Vec3>>(); // the ladder's foot and head
    auto steppedOff = std::make_shared<float>(0.0f);       // the feet above the top end when stepping off
    d.Do(
         "W held toward the ladder",
         [ends]
         {
             *ends = {TheLadder().foot, TheLadder().head};
             CCharacter* own = Own();
             own->Position[0] = mkdata::SpawnX;
             own->Position[1] = mkdata::SpawnGroundHeight + 0.9f;
             own->Position[2] = mkdata::SpawnZ;
             Face(TheLadder().foot - OwnAt());
             testkit::PushKey(SDL_SCANCODE_W, SDLK_w, true);
         },
         [] { return Own()->OnLadder == 1; })
        .WaitUntil("up and off the ladder",
                   [steppedOff]
                   {
                       if (Own()->OnLadder)
                           return false;
                       *steppedOff = Own()->Position[1] - 0.9f - TheLadder().head.y;
                       return true;
                   })
        .Do(
            "W released", [] { testkit::PushKey(SDL_SCANCODE_W, SDLK_w, false); },
            [] { return !testkit::PreGameDriver::KeyboardState(KeyCode::W); });

    d.Do(
         "done", [] { SendChar_EnterPortal(0); },
         [&peer] { return !peer.Received("Char_EnterPortal").empty(); })
        .End();
    EXPECT_TRUE(d.Run(3750)) << d.Failure() << "\n" << BoardSeen() << "\n" << d.Trace() << peer.LogText();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
    EXPECT_TRUE(testkit::ColourNear(*selectedPixel, mkdata::kZoneImage2Colour, 8))
        << "map 2's image on the board: " << testkit::RgbHex(*selectedPixel);
    EXPECT_NEAR(*steppedOff, 0.0f, 1e-3f) << "stepping off, the feet are at the top end's height";
    // The peer heard the walk reach the ladder: the entry's report (sent before the character is
    // put on the ladder) has the feet within the 0.6 reach of the foot, six steps from the spawn;
    // the climb's reports rise above it.
    const auto reports = peer.Received("Char_Move");
    auto at = [](const testkit::PeerFrame& r)
    { return Vec3(std::stof(r.Field("x")), std::stof(r.Field("y")), std::stof(r.Field("z"))); };
    const auto entry = std::find_if(reports.begin(), reports.end(),
                                    [&](const testkit::PeerFrame& r) {
                                        return (r.Int("flags") & 0x3F) == 4 &&
                                               Distance(at(r) - Vec3(0.0f, 0.9f, 0.0f), ends->first) <= 0.6f;
                                    });
    ASSERT_NE(entry, reports.end()) << peer.LogText();
    const Vec3 spawn(mkdata::SpawnX, mkdata::SpawnGroundHeight + 0.9f, mkdata::SpawnZ);
    EXPECT_GT(Distance(at(*entry), spawn), 5.0f) << "walked there from the spawn";
    EXPECT_TRUE(std::any_of(entry + 1, reports.end(),
                            [&](const testkit::PeerFrame& r) { return at(r).y > at(*entry).y + 1.0f; }))
        << "reports from up the ladder";
    EXPECT_EQ(peer.Received("Char_MoveMode").size(), 1u);
    const auto motions = peer.Received("Char_Motion");
    ASSERT_EQ(motions.size(), 5u) << peer.LogText();
    for (size_t i : {0, 2})
    {
        EXPECT_EQ(motions[i].Int("motion"), 1) << i;
        EXPECT_EQ(motions[i + 1].Int("motion"), 0) << i;
    }
    EXPECT_EQ(motions[4].Int("motion"), 2) << "the jump's take-off";
    EXPECT_TRUE(*stillSeated) << "the seated pose lasts until the character stands";
    // Running at 5 per second over the client's frame times between the two looks (walking is 2.5,
    // the next speed class 6).
    const float seconds = (pace->second.x - pace->first.x) / 1000.0f;
    ASSERT_GT(seconds, 0.5f);
    EXPECT_NEAR((pace->second.y - pace->first.y) / seconds, 5.0f, 0.5f);
    EXPECT_GE(walked->x, 9.5f);
    EXPECT_NEAR(walked->z, 0.0f, 1e-3f);
    EXPECT_NEAR(walked->y, 0.0f, 1e-3f) << "the meadow is flat";
    // The arc tops out about 1.35 above the ground (seen at the frames the driver looks).
    EXPECT_GT(*highest, mkdata::SpawnGroundHeight + 0.9f + 0.8f);
    EXPECT_NEAR(atWall->x, 536.0f - 0.3f - 0.015f, 1e-3f);
    EXPECT_NEAR(atWall->z, 510.0f, 1e-3f);
    const uint32_t arrow = mkdata::kMapArrowColour & 0xFFFFFF;
    EXPECT_EQ((*looks)[0].up, arrow) << std::hex << (*looks)[0].up;
    EXPECT_NE((*looks)[0].right, arrow);
    EXPECT_EQ((*looks)[1].right, arrow) << std::hex << (*looks)[1].right;
    EXPECT_NE((*looks)[1].up, arrow);
    ASSERT_TRUE((*looks)[0].zoneImage && (*looks)[1].zoneImage) << "the sample zone has its image";
    EXPECT_NE((*looks)[0].below, 0u) << "the zone image, not the black of a zone without one";
    EXPECT_NE((*looks)[0].below, (*looks)[1].below) << "the image moved with the character";
}

} // namespace
