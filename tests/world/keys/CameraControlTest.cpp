// The player's camera input: zoom by wheel and page keys within 2.1 .. 13.0, the flip, and the
// orbits of the follow and first-person views, checked against GLM's rotate.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <glm/glm.hpp>

#include "engine/CInput.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "tests/world/keys/KeysTestKit.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"

namespace
{

// Converts the per-second rates, given in degrees, to radians; for example 150 degrees a second
// over 0.04 s is 150 × 0.04 × kDegrees, a 6 degree turn.
constexpr float kDegrees = 0.017453292f;

// Turns a direction, not a point, because w is 0 and the matrix's translation has no effect. The
// axis is normalized first, so callers may pass an unnormalized cross product.
glm::vec3 Rotated(const glm::vec3& v, float angle, const glm::vec3& axis)
{
    return glm::vec3(glm::rotate(glm::mat4(1.0f), angle, glm::normalize(axis)) * glm::vec4(v, 0.0f));
}

// The follow-view orbit as the player sees it: the yaw about the vertical through the target, then
// the pitch about the camera's side axis.
struct Orbit
{
    glm::vec3 afterYaw, eye;
};
// Yaws the eye about the vertical through the target, then pitches the yawed eye about the
// horizontal side axis that the cross of up with the direction to the target gives. Both positions
// are returned because the ground clamp keeps the yawed position's x and z.
Orbit ExpectedOrbit(glm::vec3 eye, glm::vec3 target, float yawRate, float pitchRate, float elapsed)
{
    const glm::vec3 up(0, 1, 0);
    const glm::vec3 e1 = target + Rotated(eye - target, yawRate * kDegrees * elapsed, up);
    const glm::vec3 axis = glm::cross(up, glm::normalize(target - e1));
    return {e1, target + Rotated(e1 - target, pitchRate * kDegrees * elapsed, axis)};
}

class CameraControlTest : public keystest::KeysFrame
{
protected:
    // Pins the globals that the expected orbits rely on: sensitivity 3 for the drag rate, no
    // inversion, follow view, and a vertical renderer up vector to match the up that ExpectedOrbit
    // uses.
    CameraControlTest()
    {
        saved = {MouseSensitivity, InvertMouseUpDown, TheGameCamera->ViewMode};
        MouseSensitivity = 3;
        InvertMouseUpDown = false;
        TheGameCamera->ViewMode = 0;
        TheRenderer.up = Vec3(0, 1, 0);
    }
    // Restores the saved globals and releases the right button, so a case that failed while
    // dragging leaves nothing pressed for the next test.
    ~CameraControlTest() override
    {
        MouseSensitivity = saved.sensitivity;
        InvertMouseUpDown = saved.invert;
        TheGameCamera->ViewMode = saved.view;
        Button(SDL_BUTTON_RIGHT, false);
    }
    void Aim(const Vec3& eye, const Vec3& target)
    {
        TheRenderer.eye = eye;
        TheRenderer.target = target;
    }
    Vec3 Position() const { return Vec3(own->Position[0], own->Position[1], own->Position[2]); }

    struct
    {
        int32_t sensitivity;
        bool invert;
        int32_t view;
    } saved{};
};

TEST_F(CameraControlTest, ZoomStaysBetweenTheLimits)
{
    struct Case
    {
        const char* what;
        int32_t notches;
        std::vector<uint8_t> keys;
        float elapsed;
        bool typing, wheelTaken;
        float from, to; // distance of the eye from the character
    } cases[] = {
        {"a notch forward moves 0.6", 1, {}, 0.05f, false, false, 5.0f, 4.4f},
        {"a notch back", -1, {}, 0.05f, false, false, 5.0f, 5.6f},
        {"ten notches move 1.5 at most", 10, {}, 0.05f, false, false, 5.0f, 3.5f},
        {"never nearer than 2.1", 1, {}, 0.05f, false, false, 2.5f, 2.1f},
        {"never farther than 13.0", -1, {}, 0.05f, false, false, 12.8f, 13.0f},
        {"PageUp: 12.5 a second", 0, {KeyCode::Prior}, 0.05f, false, false, 5.0f, 4.375f},
        {"PageDown", 0, {KeyCode::Next}, 0.05f, false, false, 5.0f, 5.625f},
        {"PageDown wins over PageUp", 0, {KeyCode::Prior, KeyCode::Next}, 0.05f, false, false, 5.0f, 5.625f},
        {"a long frame moves 1.5 at most", 0, {KeyCode::Prior}, 0.2f, false, false, 5.0f, 3.5f},
        {"PageUp while typing", 0, {KeyCode::Prior}, 0.05f, true, false, 5.0f, 5.0f},
        {"a scroll bar took the wheel", 1, {}, 0.05f, false, true, 5.0f, 5.0f},
    };
    // Each case places the eye straight behind the character along z, with the target 0.5 above
    // it. PageUp at 12.5 a second over 0.05 s gives 5.0 - 0.625 = 4.375, and a 0.2 s frame would
    // give 2.5 but is held to 1.5.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FrameElapsed = c.elapsed;
        TheInput->textEntryActive = c.typing;
        WheelConsumed = c.wheelTaken;
        // The distance is checked from the character's position, not from the raised target, so
        // the limits 2.1 and 13.0 apply to that distance.
        Aim(Position() - Vec3(0, 0, c.from), Position() + Vec3(0, 0.5f, 0));
        Keys(c.keys, c.notches);
        world->UpdateCamera(false);
        EXPECT_NEAR(Distance(TheRenderer.eye, Position()), c.to, 1e-5);
        // Releases every key so that the next case starts with nothing held.
        Keys({});
    }
}

TEST_F(CameraControlTest, HomeAndTheMiddleButtonFlipOncePerPress)
{
    const Vec3 target = Position() + Vec3(0, 0.5f, 0);
    // The expected flip negates the eye's x and z and keeps its height, for a target taken from
    // the character's position.
    Aim(Vec3(3, 2, -4), target);
    const Vec3 flipped(-3, 2, 4);
    Keys({KeyCode::Home});
    world->UpdateCamera(false);
    EXPECT_NEAR(Distance(TheRenderer.eye, flipped), 0.0f, 1e-5);
    EXPECT_EQ(TheGameCamera->eye, TheRenderer.eye); // the view turns at once
    // Home is still down here, so the camera must not flip back until the key is released and
    // pressed again.
    Keys({KeyCode::Home});
    world->UpdateCamera(false);
    EXPECT_NEAR(Distance(TheRenderer.eye, flipped), 0.0f, 1e-5) << "held: no second flip";
    Keys({});
    Keys({KeyCode::Home});
    world->UpdateCamera(false);
    EXPECT_NEAR(Distance(TheRenderer.eye, Vec3(3, 2, -4)), 0.0f, 1e-5);
    Keys({});
    Button(SDL_BUTTON_MIDDLE, true);
    world->UpdateCamera(false);
    EXPECT_NEAR(Distance(TheRenderer.eye, flipped), 0.0f, 1e-5);
    // Another frame with the middle button still held must leave the eye where the first press put
    // it.
    Poll();
    world->UpdateCamera(false);
    EXPECT_NEAR(Distance(TheRenderer.eye, flipped), 0.0f, 1e-5);
    Button(SDL_BUTTON_MIDDLE, false);
}

TEST_F(CameraControlTest, FollowViewOrbitsAroundTheTarget)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> keys;
        bool drag;
        int32_t dx, dy;
        bool invert;
        float yaw, pitch; // the rates the orbit must use
    } cases[] = {
        {"Right", {KeyCode::Right}, false, 0, 0, false, 150, 0},
        {"Left", {KeyCode::Left}, false, 0, 0, false, -150, 0},
        {"Up", {KeyCode::Up}, false, 0, 0, false, 0, 80},
        {"Down and Left", {KeyCode::Down, KeyCode::Left}, false, 0, 0, false, -150, -80},
        {"Up with the up-down inverted", {KeyCode::Up}, false, 0, 0, true, 0, -80},
        // (2 x 3 - 1) x 13 x 0.02 / 0.04 = 32.5 and -17.5, cut toward zero.
        {"a drag", {}, true, 13, -7, false, 32, -17},
        {"a drag overrides the arrows", {KeyCode::Right}, true, 13, -7, false, 32, -17},
    };
    // With these values, Up for 0.04 s pitches by 80 × 0.04 = 3.2 degrees and Right yaws by 6
    // degrees.
    const glm::vec3 target(0, 1.4f, 0), start(1, 3, -5);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FrameElapsed = 0.04f;
        InvertMouseUpDown = c.invert;
        Aim(start, target);
        Keys(c.keys);
        // A drag only counts while the right button is held; otherwise the drag delta below is
        // ignored and the arrows decide.
        if (c.drag)
            Button(SDL_BUTTON_RIGHT, true);
        TheInput->dragDelta = {c.dx, c.dy};
        world->UpdateCamera(true);
        const Orbit expected = ExpectedOrbit(start, target, c.yaw, c.pitch, 0.04f);
        EXPECT_NEAR(glm::distance(TheRenderer.eye, expected.eye), 0.0f, 1e-5);
        if (c.drag)
            Button(SDL_BUTTON_RIGHT, false);
        Keys({});
    }
}

TEST_F(CameraControlTest, FollowViewLimits)
{
    const glm::vec3 target = Position() + Vec3(0, 0.5f, 0);
    struct Case
    {
        const char* what;
        glm::vec3 start;
        std::vector<uint8_t> keys;
        float elapsed;
        bool typing;
        // Case 1 also needs the ground at height 0 under the eye, since it expects the eye at y =
        // 0.5.
        int kind; // 0 unchanged, 1 on the ground at the pre-pitch place, 2 held at 2.1
    } cases[] = {
        {"the frame that would look straight down is dropped",
         {0, 5.4f, -2},
         {KeyCode::Up, KeyCode::Right},
         0.2f,
         false,
         0},
        {"into the ground: 0.5 above it", {0, 1.0f, -5}, {KeyCode::Down, KeyCode::Right}, 0.2f, false, 1},
        {"too near after the orbit", {0, 1.4f, -2.05f}, {KeyCode::Down}, 0.05f, false, 2},
        {"arrows while typing", {1, 3, -5}, {KeyCode::Right, KeyCode::Up}, 0.05f, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FrameElapsed = c.elapsed;
        TheInput->textEntryActive = c.typing;
        Aim(c.start, target);
        Keys(c.keys);
        world->UpdateCamera(true);
        const Vec3 eye = TheRenderer.eye;
        if (c.kind == 0)
            EXPECT_EQ(eye, c.start);
        else if (c.kind == 1)
        {
            // Only the case holding Right yaws, and the clamped eye keeps the yawed x and z, so
            // the expected orbit must use the same yaw.
            const float yaw =
                std::find(c.keys.begin(), c.keys.end(), KeyCode::Right) != c.keys.end() ? 150.0f : 0.0f;
            const Orbit o = ExpectedOrbit(c.start, target, yaw, -80, c.elapsed);
            // Guards the case itself: if the pitch did not take the eye below 0.5, the case would
            // not test the clamp.
            ASSERT_LT(o.eye.y, 0.5f) << "the case must reach the ground";
            EXPECT_NEAR(glm::distance(eye, glm::vec3(o.afterYaw.x, 0.5f, o.afterYaw.z)), 0.0f, 1e-5);
        }
        else
            EXPECT_NEAR(Distance(eye, Position()), 2.1f, 1e-5);
        Keys({});
    }
}

// A drag after the clock was restarted (frame time 0) or one whose rate does not fit 32 bits turns
// nothing, and nothing becomes NaN.
TEST_F(CameraControlTest, AnUnmeasurableDragTurnsNothing)
{
    struct Case
    {
        const char* what;
        float elapsed;
        int32_t dx;
        int32_t sensitivity;
    } cases[] = {
        {"frame time 0", 0.0f, 10, 3},
        {"rate beyond 32 bits", 1e-6f, 2000000000, 3},
        {"a sensitivity from CONFIG.INI beyond reason", 0.04f, 2, 2147483647},
    };
    const Vec3 start(1, 3, -5), target(0, 1.4f, 0);
    // Each case keeps the drag, but its rate cannot be measured: a zero frame time divides by
    // zero, and the other two give a rate too large for 32 bits.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FrameElapsed = c.elapsed;
        MouseSensitivity = c.sensitivity;
        Aim(start, target);
        Button(SDL_BUTTON_RIGHT, true);
        TheInput->dragDelta = {c.dx, c.dx};
        world->UpdateCamera(true);
        // Exact equality is used because no part of the orbit may run, not even a turn by a tiny
        // amount.
        EXPECT_EQ(TheRenderer.eye, start);
        EXPECT_EQ(TheRenderer.target, target);
        Button(SDL_BUTTON_RIGHT, false);
    }
}

TEST_F(CameraControlTest, FirstPersonViewTurnsTheTarget)
{
    // View mode 1 keeps the eye still and turns the target around it, with rates of 25 degrees a
    // second.
    TheGameCamera->ViewMode = 1;
    const glm::vec3 eye = Position() + Vec3(0, 0.8f, 0);
    struct Case
    {
        const char* what;
        glm::vec3 look; // target - eye
        std::vector<uint8_t> keys;
        bool typing;
        float yaw, pitch;
        bool dropped;
    } cases[] = {
        {"Right turns it", {0, 0, 1}, {KeyCode::Right}, false, 25, 0, false},
        {"the arrows turn it while typing", {0, 0, 1}, {KeyCode::Right}, true, 25, 0, false},
        {"Up", {0, 0.98f, 0.2f}, {KeyCode::Up}, false, 0, 25, false},
        {"beyond 0.99 the frame is dropped",
         {0, 0.98f, 0.2f},
         {KeyCode::Down, KeyCode::Right},
         false,
         25,
         -25,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // At 25 degrees a second, 0.2 s gives a 5 degree turn for each held arrow.
        FrameElapsed = 0.2f;
        TheInput->textEntryActive = c.typing;
        Aim(eye, eye + c.look);
        Keys(c.keys);
        world->UpdateCamera(true);
        const glm::vec3 up(0, 1, 0);
        // Builds the expected target the same way ExpectedOrbit builds the eye, but about the eye
        // instead of the target.
        const glm::vec3 t1 = eye + Rotated(c.look, c.yaw * kDegrees * 0.2f, up);
        const glm::vec3 axis = glm::cross(up, glm::normalize(t1 - eye));
        const glm::vec3 candidate = eye + Rotated(t1 - eye, c.pitch * kDegrees * 0.2f, axis);
        // Checks that each case's dropped flag agrees with the 0.99 limit on the candidate's
        // vertical component, so a wrong case is caught.
        EXPECT_EQ(std::fabs(glm::dot(up, glm::normalize(candidate - eye))) > 0.99f, c.dropped);
        // A kept frame takes its horizontal place from the yawed look and only its height from the
        // pitch; a dropped frame leaves the look unchanged.
        const glm::vec3 expected = c.dropped ? eye + c.look : glm::vec3(t1.x, candidate.y, t1.z);
        EXPECT_NEAR(glm::distance(TheRenderer.target, expected), 0.0f, 1e-5);
        // The eye never moves in first-person view, whatever the keys.
        EXPECT_EQ(TheRenderer.eye, eye);
        Keys({});
    }
}

} // namespace
