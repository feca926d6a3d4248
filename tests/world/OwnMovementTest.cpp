// The own character's movement through the whole control step, with keys typed into SDL's queue
// and read by the game's input object, a hand-driven clock and FrameElapsed: speeds, double taps,
// dodges, jumps, water, key capture, sitting, the control-loss effects, and the physics (jump arc
// and slope slide against Python's float32 stepping, bounds, small moves, landing reports).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvents.h"
#include "platform/sys/CrtRand.h"
#include "shell/GameWindowState.h"
#include "shell/KeyCapture.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/kit/TempDir.h"
#include "tests/world/WorldTestKit.h"
#include "tests/world/keys/KeysTestKit.h"
#include "world/CWorldMgr.h"
#include "world/WorldVector.h"

namespace
{

using worldtest::Decode;

// Message kinds that `Decode` picks out of `sent`: the position report, the motion message (whose
// first byte `MotionCodes` collects) and the walk/run mode request.
constexpr uint16_t kOwnReport = 0x0501, kOwnMotion = 0x0506, kOwnMoveMode = 0x0210;
constexpr SDL_Scancode W = SDL_SCANCODE_W, S = SDL_SCANCODE_S, Q = SDL_SCANCODE_Q, E = SDL_SCANCODE_E,
                       A = SDL_SCANCODE_A, Space = SDL_SCANCODE_SPACE, Tab = SDL_SCANCODE_TAB;
// The start on x and z; `Moved` subtracts it, so the cases state offsets from here.
constexpr float kOwnStart = 500.0f;

class OwnMovementTest : public keystest::KeysFrame
{
protected:
    OwnMovementTest()
    {
        // Seeds the run-time rand with 1 so the control-loss random walk draws the same numbers in
        // every run.
        platform::Srand(1);
        own->Loaded = 1;
        // Height 0.9 is the standing height over ground at 0: the landing test expects ground +
        // 0.9 after a fall.
        Place(kOwnStart, 0.9f, kOwnStart);
        // Facing and ServerFacing both point along +z, the direction the eye placed by
        // BehindTheCharacter looks along.
        own->ServerFacing[2] = own->Facing[2] = 1.0f;
        own->Facing[0] = own->ServerFacing[0] = 0.0f;
        BehindTheCharacter();
    }
    ~OwnMovementTest() override
    {
        // Sends key-ups for anything still down, so no key-down carries into the next test.
        Release();
        // Reseeds so the next test draws the same rand sequence as this one.
        platform::Srand(1);
    }
    void Place(float x, float y, float z)
    {
        own->Position[0] = x;
        own->Position[1] = y;
        own->Position[2] = z;
    }
    // The renderer's eye behind the character, looking along +z.
    void BehindTheCharacter()
    {
        // The eye sits 5 behind and 1.5 above, and the target 0.5 above. Only the horizontal look
        // direction, +z, matters for the keys: W then moves +z and Q moves -x.
        TheRenderer.eye = Vec3(own->Position[0], own->Position[1] + 1.5f, own->Position[2] - 5.0f);
        TheRenderer.target = Vec3(own->Position[0], own->Position[1] + 0.5f, own->Position[2]);
    }
    // One frame of `ms` with these keys down (the others up).
    void Frame(std::set<SDL_Scancode> keys, uint32_t ms = 50)
    {
        // Only the changes are queued: key-ups for keys no longer wanted, then key-downs for new
        // ones. A key held over many frames makes one key-down, which is what the double-tap and
        // dodge timings count on.
        for (SDL_Scancode k : heldKeys)
            if (!keys.count(k))
                testkit::PushKey(k, SDL_GetKeyFromScancode(k), false);
        for (SDL_Scancode k : keys)
            if (!heldKeys.count(k))
                testkit::PushKey(k, SDL_GetKeyFromScancode(k), true);
        // Remembered so the next frame sends only its changes.
        heldKeys = keys;
        // Input is polled before the world step, so the step sees this frame's keys.
        Poll();
        // For example, 50 ms gives 0.05 s, the dt the float32 oracles step with.
        FrameElapsed = float(ms) / 1000.0f;
        world->Process(0);
        own->Update(); // the world update's step of the character: motion blends and clock
        // The clock moves after the step, so each step sees the time at its frame's start.
        clock.Advance(ms);
    }
    void Frames(int n, std::set<SDL_Scancode> keys, uint32_t ms = 50)
    {
        for (int i = 0; i < n; ++i)
            Frame(keys, ms);
    }
    // With nothing held, no extra frame runs, so calling it costs no movement.
    void Release()
    {
        if (!heldKeys.empty())
            Frame({});
    }
    Vec3 Moved() const
    {
        // Height is kept absolute rather than offset, which is why the cases expect 0.9 for y.
        return Vec3(own->Position[0] - kOwnStart, own->Position[1], own->Position[2] - kOwnStart);
    }
    std::vector<uint8_t> MotionCodes() const
    {
        std::vector<uint8_t> codes;
        // The first byte of each motion message, in the order they were sent.
        for (const auto& m : Decode(sent, kOwnMotion))
            codes.push_back(m.U8(0));
        return codes;
    }

    // Keys down by SDL scancode (the kit's `held` keeps DirectInput codes for its own Keys).
    std::set<SDL_Scancode> heldKeys;
};

TEST_F(OwnMovementTest, KeySequencesMoveTheCharacter)
{
    struct Step
    {
        std::set<SDL_Scancode> keys;
        int frames;
        uint32_t ms;
    };
    struct Case
    {
        const char* what;
        uint8_t moveSpeed;
        uint8_t vehicleKind;
        int32_t speedClass;
        std::vector<Step> steps;
        Vec3 moved; // x, height, z
        float within;
        uint32_t motion, actionState;
        std::vector<uint8_t> motionCodes;
    };
    // The motion the character is expected to have while running forward.
    const uint32_t run = uint32_t(CPlayerData::GetWeaponMotionLast(0));
    // Each case lasts 20 frames of 50 ms (1 s) unless it says otherwise. Class 0 covers 3, class 2
    // covers 5 and class 4 covers 7; class 255 stands still; riding covers 7, or 8 in the fast
    // class. W with Q covers 5 per second on the diagonal, 5 / sqrt 2 = 3.5355339 on each axis. In
    // the dodge case the key-ups come at 50 and 350 ms. With 51 ms gaps and a 46 ms frame they
    // come at 50 and 351, one past the limit.
    const Case cases[] = {
        {"W for 1 s, class 0", 0, 0, 0, {{{W}, 20, 50}}, Vec3(0, 0.9f, 3.0f), 2e-3f, run, 1, {}},
        {"W for 1 s, class 2", 2, 0, 0, {{{W}, 20, 50}}, Vec3(0, 0.9f, 5.0f), 2e-3f, run, 1, {}},
        {"W for 1 s, class 4", 4, 0, 0, {{{W}, 20, 50}}, Vec3(0, 0.9f, 7.0f), 2e-3f, run, 1, {}},
        {"W for 1 s, class 255", 255, 0, 0, {{{W}, 20, 50}}, Vec3(0, 0.9f, 0.0f), 2e-3f, 0, 0, {}},
        {"W for 1 s, riding", 2, 1, 0, {{{W}, 20, 50}}, Vec3(0, 0.9f, 7.0f), 2e-3f, run, 1, {}},
        {"W for 1 s, riding fast", 2, 1, 1, {{{W}, 20, 50}}, Vec3(0, 0.9f, 8.0f), 2e-3f, run, 1, {}},
        {"S with W goes back at the class speed",
         2,
         0,
         0,
         {{{S, W}, 20, 50}},
         Vec3(0, 0.9f, -1.5f),
         2e-3f,
         3,
         1,
         {}},
        {"Q strafes left", 2, 0, 0, {{{Q}, 20, 50}}, Vec3(-1.5f, 0.9f, 0), 2e-3f, 4, 1, {}},
        {"Q released twice 300 ms apart dodges",
         2,
         0,
         0,
         {{{Q}, 1, 50}, {{}, 5, 50}, {{Q}, 1, 50}, {{}, 8, 50}},
         Vec3(-0.975f, 0.9f, 0),
         1e-3f,
         14,
         3,
         {10}},
        {"Q released twice 301 ms apart does not",
         2,
         0,
         0,
         {{{Q}, 1, 50}, {{}, 5, 51}, {{Q}, 1, 46}, {{}, 8, 50}},
         Vec3(-0.144f, 0.9f, 0),
         2e-3f,
         0,
         0,
         {}},
        {"S released twice dodges back",
         2,
         0,
         0,
         {{{S}, 1, 50}, {{}, 2, 50}, {{S}, 1, 50}, {{}, 8, 50}},
         Vec3(0, 0.9f, -0.95f),
         1e-3f,
         13,
         3,
         {3}},
        {"W and Q step forward left",
         2,
         0,
         0,
         {{{W, Q}, 20, 50}},
         Vec3(-3.5355339f, 0.9f, 3.5355339f),
         2e-3f,
         run,
         1,
         {}},
        {"W tapped twice runs on",
         2,
         0,
         0,
         {{{W}, 1, 50}, {{}, 1, 50}, {{W}, 1, 50}, {{}, 10, 50}},
         Vec3(0, 0.9f, 3.0f),
         2e-3f,
         run,
         1,
         {}},
        {"A turns without moving", 2, 0, 0, {{{A}, 10, 50}}, Vec3(0, 0.9f, 0), 0.0f, 0, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case starts from the same place, facing, speed, idle state and fresh COwnMovement,
        // so nothing from the case before affects its result.
        Place(kOwnStart, 0.9f, kOwnStart);
        StoreVec(own->Facing, Vec3(0, 0, 1));
        StoreVec(own->ServerFacing, Vec3(0, 0, 1));
        BehindTheCharacter();
        own->MoveSpeed = c.moveSpeed;
        own->VehicleKind = c.vehicleKind;
        own->VehicleSpeedClass = c.speedClass;
        own->ActionState = CharacterAction::Idle;
        own->Motion = 0;
        own->MotionChangePending = 0;
        world->Control.AutoRun = 0;
        world->Moves = COwnMovement();
        // Puts a second between the last case's key events and this case's, so its taps cannot
        // pair with earlier ones.
        clock.Advance(1000);
        // MotionCodes then sees only this case's messages.
        sent.Clear();
        for (const Step& step : c.steps)
            Frames(step.frames, step.keys, step.ms);
        const Vec3 moved = Moved();
        // A tolerance of 0 for the turning case means A must leave x and z exactly unchanged.
        EXPECT_NEAR(moved.x, c.moved.x, c.within);
        EXPECT_NEAR(moved.y, c.moved.y, 1e-4);
        EXPECT_NEAR(moved.z, c.moved.z, c.within);
        EXPECT_EQ(own->Motion, c.motion);
        EXPECT_EQ(uint32_t(own->ActionState), c.actionState);
        EXPECT_EQ(MotionCodes(), c.motionCodes);
        // Lets the next case's first frame send fresh key-downs.
        Release();
    }
}

TEST_F(OwnMovementTest, WaterCaptureAndSittingHoldTheCharacter)
{
    struct Case
    {
        const char* what;
        std::set<SDL_Scancode> keys;
        void (*set)(CCharacter&);
        Vec3 moved;
    } cases[] = {
        {"in water no strafe", {Q}, [](CCharacter& c) { c.InWater = 1; }, Vec3(0, 0, 0)},
        {"in water no jump", {Space}, [](CCharacter& c) { c.InWater = 1; }, Vec3(0, 0, 0)},
        {"in water forward floats", {W}, [](CCharacter& c) { c.InWater = 1; }, Vec3(0, 0, 0.25f)},
        {"key capture", {W}, [](CCharacter&) { KeyCaptureActive = 1; }, Vec3(0, 0, 0)},
        {"seated", {W}, [](CCharacter& c) { c.ActionState = CharacterAction::Seated; }, Vec3(0, 0, 0)},
        {"typing", {W}, [](CCharacter&) { TheInput->textEntryActive = 1; }, Vec3(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Water cases use ground at -3 with the character at -0.4; the others stand at 0.9 on
        // ground at 0. The case is chosen by whether its text says "water".
        world.SetGround(-3.0f);
        Place(kOwnStart, -0.4f, kOwnStart);
        if (std::string(c.what).find("water") == std::string::npos)
        {
            world.SetGround(0.0f);
            Place(kOwnStart, 0.9f, kOwnStart);
        }
        BehindTheCharacter();
        own->ActionState = CharacterAction::Idle;
        own->Motion = 0;
        own->InWater = 0;
        c.set(*own);
        // Height must not change in the frame, so neither a jump nor a fall may happen.
        const float y = own->Position[1];
        Frame(c.keys);
        EXPECT_NEAR(own->Position[0] - kOwnStart, c.moved.x, 1e-4);
        EXPECT_NEAR(own->Position[1], y, 1e-4);
        EXPECT_NEAR(own->Position[2] - kOwnStart, c.moved.z, 1e-4);
        // Motion 8 is the jump motion, as the jump test expects after Space.
        EXPECT_NE(own->Motion, 8u);
        Release();
        KeyCaptureActive = 0;
        TheInput->textEntryActive = 0;
    }
}

TEST_F(OwnMovementTest, TheWalkRunKeyAsksTheServer)
{
    // Tab is pressed in one frame and released in the next.
    Frame({Tab});
    Frame({});
    // A pending action of 2 is set by hand; the test expects it cleared after one frame and two
    // mode requests in all.
    ThePlayerData->PendingAction = 2;
    Frame({});
    EXPECT_EQ(Decode(sent, kOwnMoveMode).size(), 2u);
    EXPECT_EQ(ThePlayerData->PendingAction, 0);
}

TEST_F(OwnMovementTest, ControlLossMovesTheCharacterForTheServer)
{
    // The leader stands 10 ahead on z, with id 7, which block word 1 names.
    CCharacter* leader = world.Character(7, kOwnStart, 0.9f, kOwnStart + 10.0f);
    ASSERT_NE(leader, nullptr);
    world->AutoAttackOn = 1;
    uint32_t* block = ThePlayerData->ControlStateBlock;
    // Word 0 set with word 1 holding an id makes the character follow that character.
    block[0] = 1;
    block[1] = 7;
    Frames(20, {});
    // Covers 5 in 20 frames of 50 ms, 5 per second, and sends one message of kind 0x0212.
    EXPECT_NEAR(own->Position[2] - kOwnStart, 5.0f, 1e-3) << "follows at the run speed";
    EXPECT_EQ(Decode(sent, 0x0212).size(), 1u);
    Frames(40, {});
    // Comes to rest near 9.5, 0.5 short of the leader at 10.
    EXPECT_NEAR(own->Position[2] - kOwnStart, 9.5f, 0.26f) << "stops 0.5 short";
    block[0] = 0;

    // The random walk: a new direction every 1..5 s from the run-time library's rand (seed 1:
    // 41, 18467, 6334, 26500): 41 degrees and 3467 ms, then 6334 degrees mod 360 and 2500 ms.
    Place(kOwnStart, 0.9f, kOwnStart);
    platform::Srand(1);
    // Word 6 starts the random walk. Word 10 is the countdown in ms, set to -1 so the first frame
    // picks a direction at once.
    block[6] = 1;
    block[10] = uint32_t(-1);
    Frame({}, 100);
    // 18467 % 4000 + 1000 = 3467.
    EXPECT_EQ(int32_t(block[10]), 3467);
    const float a = 41.0f * 0.017453292f;
    // One 100 ms frame at 5 per second moves 0.5 along (-sin a, cos a); 0.017453292 converts
    // degrees to radians.
    EXPECT_NEAR(own->Position[0] - kOwnStart, -std::sin(a) * 0.5f, 1e-4);
    EXPECT_NEAR(own->Position[2] - kOwnStart, std::cos(a) * 0.5f, 1e-4);
    Frames(35, {}, 100); // 3500 ms: the countdown runs out
    const float b = float(6334 % 360) * 0.017453292f;
    EXPECT_NEAR(own->ServerFacing[0], -std::sin(b), 1e-5);
    EXPECT_NEAR(own->ServerFacing[2], std::cos(b), 1e-5);
    // 26500 % 4000 + 1000 = 3500.
    EXPECT_EQ(int32_t(block[10]), 26500 % 4000 + 1000 - 100 * 0);
    block[6] = 0;

    // The push: the direction the effect carries; the keys move nothing meanwhile (the player
    // data is busy while word 2 is set).
    Place(kOwnStart, 0.9f, kOwnStart);
    BehindTheCharacter();
    // Word 2 turns the push on. Words 3 to 5 hold the float direction bit for bit, here +x.
    block[2] = 1;
    const float east = 1.0f, zero = 0.0f;
    std::memcpy(&block[3], &east, 4);
    std::memcpy(&block[4], &zero, 4);
    std::memcpy(&block[5], &zero, 4);
    Frames(10, {W});
    // 10 frames of 50 ms at 5 per second gives 2.5 along +x, while z stays put although W is held.
    EXPECT_NEAR(own->Position[0] - kOwnStart, 2.5f, 1e-3);
    EXPECT_NEAR(own->Position[2] - kOwnStart, 0.0f, 1e-3);
    block[2] = 0;
}

// The slide down a bank, frame by frame in float32 as the client computes it: gravity, the
// ground's normal through three points 0.1 around the character (taken at the terrain grid's
// spacing from the truncated raw height, so it changes from frame to frame as the character
// moves), the slide with its growing count, small moves, the two collision passes through the
// body's ellipsoid space and the landing on the ground. The raw heights are the test's input.
constexpr const char* kSlopeOracle = R"(
import math, struct, sys
def f(x): return struct.unpack('<f', struct.pack('<f', x))[0]
def sub(a, b): return tuple(f(p - q) for p, q in zip(a, b))
def cross(a, b):
    return (f(f(a[1] * b[2]) - f(a[2] * b[1])), f(f(a[2] * b[0]) - f(a[0] * b[2])),
            f(f(a[0] * b[1]) - f(a[1] * b[0])))
def dot(a, b): return f(f(f(a[0] * b[0]) + f(a[1] * b[1])) + f(a[2] * b[2]))
def length(v): return f(math.sqrt(dot(v, v)))
def normalized(v):
    n = length(v)
    return tuple(f(c / n) for c in v)

n, x, z, frames = int(sys.argv[1]), f(float(sys.argv[2])), f(float(sys.argv[3])), int(sys.argv[4])
first, raws = int(sys.argv[5]), [int(r) for r in sys.argv[6].split(',')]
def sample(cx, cz):  # the raw height of a grid sample; the bank is the same along z
    cx = min(max(cx, 0), n - 1)
    return float(raws[min(max(cx - first, 0), len(raws) - 1)])
def corner(cx, cz): return (float(cx), sample(cx, cz), float(cz))
def plane_height(p1, p2, p3, x, z):
    nv = normalized(cross(sub(p2, p1), sub(p3, p1)))
    return f(f(f(dot(nv, p1) - f(nv[0] * x)) - f(nv[2] * z)) / nv[1])
def grid_height(x, z):  # grid space: the fan of four triangles around the 4 x 4 cell's centre
    if not (0.0 <= x < n and 0.0 <= z < n): return 10000.0
    m, o = 4 * int(f(x / 4.0)), 4 * int(f(z / 4.0))
    fx, fz = f(x - m), f(z - o)
    c = corner(m + 2, o + 2)
    if fx < fz:
        if f(fx + fz) > 4.0: return plane_height(c, corner(m, o + 4), corner(m + 4, o + 4), x, z)
        return plane_height(corner(m, o), corner(m, o + 4), c, x, z)
    if f(fx + fz) > 4.0: return plane_height(c, corner(m + 4, o + 4), corner(m + 4, o), x, z)
    return plane_height(corner(m, o), c, corner(m + 4, o), x, z)
HS, HO, S = f(0.02), -200.0, 0.5
def ground(x, z): return f(f(HS * grid_height(f(x * S), f(z * S))) + HO)
def ground_normal(x, z):
    def point(px, pz):
        gx, gz = f(px * S), f(pz * S)
        return (gx, f(f(HS * math.trunc(grid_height(gx, gz))) + HO), gz)
    p = f(0.1)
    a = point(f(x - p), f(z + p))
    return normalized(cross(sub(point(f(x + p), f(z + p)), a), sub(point(x, f(z - p)), a)))

dt, R = f(0.05), (f(0.3), f(0.9), f(0.3))
def collide(pos, vel):  # nothing to meet: across, then up or down, in the body's ellipsoid space
    s = tuple(f(q / r) for q, r in zip(pos, R))
    h = (f(vel[0] / R[0]), 0.0, f(vel[2] / R[2]))
    if length(h) >= f(1e-6): s = (f(s[0] + h[0]), s[1], f(s[2] + h[2]))
    vy = f(vel[1] / R[1])
    if abs(vy) >= f(1e-6): s = (s[0], f(s[1] + vy), s[2])
    return tuple(f(q * r) for q, r in zip(s, R))

y = f(ground(x, z) + f(0.9))
vs, count, slid, small = f(-2.98), 1, False, (0.0, 0.0, 0.0)
for frame in range(frames):
    vs = max(f(vs + f(f(vs * f(2.8)) * dt)), f(-20.0))
    dy = f(vs * dt)
    nx, ny, nz = ground_normal(x, z)
    move = (0.0, 0.0, 0.0)
    if ny >= 0.5 or y <= 0.0:
        count = 1
    elif f(y + dy) <= f(ground(x, z) + f(0.9)):
        if slid: count += 1
        slid = True
        k = f(1.0 - ny)
        k = f(k * 5.0) if ny < f(0.1) else f(k * 3.0) if ny < f(0.3) else k
        k = f(f(float(count) * dt) * k)
        move = (f(f(nx * ny) * k), f(-f(f(nx * nx) + f(nz * nz)) * k), f(f(nz * ny) * k))
    if length(move) < f(0.005):
        small = tuple(f(a + b) for a, b in zip(small, move))
        move = (0.0, 0.0, 0.0)
        if length(small) >= f(0.005): move, small = small, (0.0, 0.0, 0.0)
    x, y, z = collide((x, y, z), (move[0], dy, move[2]))
    g = f(ground(x, z) + f(0.9))
    if y <= g:
        if move[1] > g: y = g
        else: x, y, z = collide((x, y, z), (0.0, f(g - y), 0.0))
        vs = f(-2.98)
    print(repr(x), repr(y), repr(z), repr(ny))
)";

// The bank's raw height at grid column gx: flat below x 480, steeper and steeper up to x 528,
// then a cliff up to x 540; the same along z.
uint16_t BankRaw(int32_t gx)
{
    // Column 240 (world x 480, since grid x is world x times 0.5) is d = 0. For example, d = 1
    // gives 11020, d = 2 gives 11048 and d = 24 (x 528) gives 13688. From d = 25 on, 500 more is
    // added per column, so d = 25 gives 14400. Columns outside 240..270 repeat the end values.
    const int32_t d = std::clamp(gx, 240, 270) - 240;
    const int32_t r = 11000 + 20 * d + 4 * d * (d - 1);
    return uint16_t(d <= 24 ? r : r + 500 * (d - 24));
}

TEST_F(OwnMovementTest, JumpArcAndSlopeSlideFollowFloat32Stepping)
{
    testkit::TempDir dir;
    // The arc is stepped in float32. The fall speed starts at -2.98 and grows by vs * 2.8 * dt,
    // held at -20 or above. 9 * dt is added while jumping. The step ends on landing back at 0.9.
    const std::string out = testkit::RunPython(dir, "arc.py", R"(
import struct
def f(x): return struct.unpack('<f', struct.pack('<f', x))[0]
dt = f(0.05)
vs, y, heights = f(-2.98), f(0.9), []
jumping = True
for frame in range(40):
    vs = max(f(vs + f(f(vs * f(2.8)) * dt)), f(-20.0))
    dy = f(vs * dt)
    if jumping: dy = f(dy + f(f(9.0) * dt))
    y = f(y + dy)
    if y <= f(0.9):
        y, vs, jumping = f(0.9), f(-2.98), False
    heights.append(y)
    if not jumping: break
print(' '.join(repr(h) for h in heights))
)");
    std::istringstream in(out);
    std::vector<float> arc;
    // Reads heights as double and rounds each to float, matching the float32 values Python
    // printed.
    for (double h; in >> h;)
        arc.push_back(float(h));
    // A short arc would mean the script failed, not that the jump was short.
    ASSERT_GT(arc.size(), 10u);

    Frame({Space});
    EXPECT_EQ(own->Motion, 8u);
    EXPECT_EQ(own->ActionState, CharacterAction::Jumping);
    // Counts reports from the take-off frame on; reports sent before it do not count.
    const size_t reportsBefore = Decode(sent, kOwnReport).size();
    std::vector<float> heights;
    // One frame per oracle height, each compared within 2e-4.
    for (size_t i = 0; i < arc.size(); ++i)
    {
        Frame({});
        heights.push_back(own->Position[1]);
    }
    for (size_t i = 0; i < arc.size(); ++i)
        EXPECT_NEAR(heights[i], arc[i], 2e-4) << i;
    // The jump state has ended once the arc lands.
    EXPECT_EQ(world->Moves.Jumping, 0);
    EXPECT_EQ(MotionCodes(), std::vector<uint8_t>{2});
    // The take-off and the landing each report the position.
    EXPECT_EQ(Decode(sent, kOwnReport).size() - reportsBefore, 2u);

    // Down the bank from the cliff's edge until gentle ground holds the character.
    STerrainGrid& grid = world->Terrain.Grid();
    // Every row z gets the same column heights, so the bank runs the same along z, as the oracle's
    // `sample` assumes.
    const int32_t n = grid.Size();
    std::string raws;
    // Columns 236..274 go to the oracle with first column 236. Its clamp repeats the end values,
    // as BankRaw does outside 240..270.
    for (int32_t gx = 236; gx <= 274; ++gx)
        raws += (raws.empty() ? "" : ",") + std::to_string(BankRaw(gx));
    for (int32_t z = 0; z < n; ++z)
        for (int32_t x = 0; x < n; ++x)
            grid.Heights()[z * n + x] = BankRaw(x);
    // World x 534 is grid column 267, d = 27, on the cliff part of the bank.
    const float startX = 534.0f;
    constexpr int kSlideFrames = 130;
    const std::string slide =
        testkit::RunPython(dir, "slide.py", kSlopeOracle,
                           {std::to_string(n), std::to_string(startX), std::to_string(kOwnStart),
                            std::to_string(kSlideFrames), "236", raws});
    std::istringstream rows(slide);
    std::vector<std::array<double, 4>> expected; // x, y, z and the normal's y of each frame
    for (std::array<double, 4> row{}; rows >> row[0] >> row[1] >> row[2] >> row[3];)
        expected.push_back(row);
    // One row per frame; a shorter output means the script broke, and the message shows what it
    // printed.
    ASSERT_EQ(expected.size(), size_t(kSlideFrames)) << slide;

    // Fresh movement state and standing height over the ground, like the oracle's start y = ground
    // + 0.9.
    world->Moves = COwnMovement();
    own->ActionState = CharacterAction::Idle;
    own->StandsOnObject = 0;
    Place(startX, world->GetHeight(startX, kOwnStart) + 0.9f, kOwnStart);
    BehindTheCharacter();
    for (int i = 0; i < kSlideFrames; ++i)
    {
        Frame({});
        const std::array<float, 3> want = {float(expected[i][0]), float(expected[i][1]),
                                           float(expected[i][2])};
        // Exact float equality: each frame must match the float32 stepping, not just come near it.
        ASSERT_EQ((std::array<float, 3>{own->Position[0], own->Position[1], own->Position[2]}), want)
            << "frame " << i;
    }
    // The run meets every slide factor (below 0.1, below 0.3, above) and ends on gentle ground,
    // with the normal taken anew as the character moves.
    std::set<double> normals;
    for (const auto& row : expected)
        normals.insert(row[3]);
    // The set is ordered, so begin is the smallest normal y met.
    EXPECT_LT(*normals.begin(), 0.1);
    EXPECT_TRUE(std::any_of(normals.begin(), normals.end(), [](double y) { return y >= 0.1 && y < 0.3; }));
    EXPECT_GE(expected.back()[3], 0.5);
    EXPECT_GT(normals.size(), 10u);
    // The run ends below x 500, the last ground the oracle steps through before gentle ground
    // holds the character.
    EXPECT_LT(own->Position[0], 500.0f);
}

TEST_F(OwnMovementTest, BoundsAndSmallMoves)
{
    // 0.2 above x 1.0, looking toward -x after the eye moves.
    Place(1.2f, 0.9f, 1000.0f);
    BehindTheCharacter();
    TheRenderer.eye.x += 5.0f; // look toward -x
    TheRenderer.eye.z = TheRenderer.target.z;
    Frames(5, {W});
    // 5 frames at 5 per second would go 1.25, but the position stops at exactly 1.0.
    EXPECT_EQ(own->Position[0], 1.0f);
    Release();

    // Below 0.005 a frame's movement gathers until it is worth a step.
    Place(kOwnStart, 0.9f, kOwnStart);
    BehindTheCharacter();
    own->MoveSpeed = 0;
    own->RunMode = 0; // 1.5 per second walking
    // 1.5 per second for 3 ms is 0.0045, below 0.005, so it is held back. The second frame's
    // 0.0045 brings the sum to 0.009, which is moved in one step.
    Frame({W}, 3);    // 0.0045
    EXPECT_EQ(own->Position[2], kOwnStart);
    Frame({W}, 3);
    EXPECT_NEAR(own->Position[2] - kOwnStart, 0.009f, 1e-5);
}

TEST_F(OwnMovementTest, LandingReportsAtMostEvery500Ms)
{
    // Falls onto ground of another height each report; the same height again does not.
    for (const float ground : {0.0f, 2.0f, 2.0f, 0.0f})
    {
        // The grounds 0, 2, 2 and 0 drop the character from 6 each time. Reports are expected at
        // 0, the first 2 and the final 0, three in all.
        world.SetGround(ground);
        own->Position[1] = 6.0f;
        Frames(20, {});
        EXPECT_NEAR(own->Position[1], ground + 0.9f, 1e-4);
    }
    EXPECT_EQ(Decode(sent, kOwnReport).size(), 3u);
    sent.Clear();
    // Marks a report as just sent. The next landing, 0.4 above standing height on ground 2, lands
    // within 150 ms.
    world->Control.LastReportTime = clock.Now();
    world.SetGround(2.0f);
    own->Position[1] = 3.3f;
    Frames(3, {}, 50);
    // The landing height is still stored even though no report goes out.
    EXPECT_EQ(world->Moves.LastLandedHeight, own->Position[1]);
    EXPECT_TRUE(Decode(sent, kOwnReport).empty()) << "within 500 ms of the last report";
}

TEST_F(OwnMovementTest, SteepGroundSlidesTheCharacterDownGentleGroundHoldsIt)
{
    struct Case
    {
        const char* what;
        float risePerUnit; // of the ground along +x between x = 480 and 520
        bool slides;
    } cases[] = {
        {"steeper than 60 degrees", 2.0f, true},
        {"gentle", 0.5f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.SetGround(0.0f);
        STerrainGrid& grid = world->Terrain.Grid();
        const int32_t n = grid.Size();
        for (int32_t z = 0; z < n; ++z)
            for (int32_t x = 0; x < n; ++x)
            {
                // Grid column x is world 2x. The ground rises from x 480 to 520 and is flat
                // outside.
                const float wx = std::clamp(2.0f * float(x), 480.0f, 520.0f);
                const float h = 20.0f + (wx - 480.0f) * c.risePerUnit;
                // Inverts the ground's height = 0.02 * raw - 200 and rounds. For example, h = 20
                // gives (220 / 0.02) = 11000.
                grid.Heights()[z * n + x] = uint16_t((h + 200.0f) / 0.02f + 0.5f);
            }
        // Starts mid-slope at x 500, on the ground.
        Place(kOwnStart, world->GetHeight(kOwnStart, kOwnStart) + 0.9f, kOwnStart);
        own->StandsOnObject = 0;
        BehindTheCharacter();
        std::vector<float> xs;
        for (int i = 0; i < 120; ++i)
        {
            Frame({});
            xs.push_back(own->Position[0]);
        }
        if (c.slides)
        {
            // A rise of 2 per unit is about 63 degrees; by frame 120 the character ends near the
            // foot at x 480.
            EXPECT_LT(xs.back(), 481.0f) << "down at the foot";
            EXPECT_GT(xs[0] - xs[1], 0.0f);
            // The gap between frames grows, so the slide speeds up.
            EXPECT_GT(xs[2] - xs[3], xs[0] - xs[1]) << "with growing speed";
        }
        else
            EXPECT_EQ(xs.back(), kOwnStart);
        // In both cases the character ends within 0.5 of standing height over the ground beneath
        // it.
        EXPECT_NEAR(own->Position[1], world->GetHeight(own->Position[0], own->Position[2]) + 0.9f, 0.5f);
    }
}

TEST_F(OwnMovementTest, ACameraStraightDownKeepsTheWantedFacing)
{
    // The look direction has no horizontal part: W and S keep the facing the character had.
    StoreVec(own->ServerFacing, Vec3(1, 0, 0));
    StoreVec(own->Facing, Vec3(1, 0, 0));
    for (const SDL_Scancode key : {W, S})
    {
        SCOPED_TRACE(int(key));
        TheRenderer.target = Vec3(own->Position[0], own->Position[1], own->Position[2]);
        // The eye straight above the target gives a look direction with no horizontal part.
        TheRenderer.eye = TheRenderer.target + Vec3(0, 10, 0);
        const float x = own->Position[0];
        Frame({key});
        EXPECT_EQ(VecOf(own->ServerFacing), Vec3(1, 0, 0));
        // W moves the character along the kept facing, +x; S does not move it that way.
        EXPECT_EQ(own->Position[0] > x, key == W);
        // z must stay a finite number with a zero horizontal look direction.
        EXPECT_TRUE(std::isfinite(own->Position[2]));
        Release();
    }
}

} // namespace
