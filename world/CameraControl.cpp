// The player's camera input: zoom (wheel, PageUp, PageDown), the flip to the other side (middle
// button, Home) and the orbit (right-button drag or the arrow keys) in the follow view, and the
// look-around of the first-person view. The game camera travels to the eye and target set here.
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/CInput.h"
#include "platform/gfx/GfxMath.h"
#include "platform/input/KeyCodes.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/WheelConsumed.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"
#include "world/ControlKeys.h"
#include "world/WorldVector.h"

namespace
{

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kPageZoomRate = 2500.0f;
constexpr float kZoomScale = 0.005f;
constexpr float kZoomStepLimit = 1.5f;
constexpr float kNearestEye = 2.1f;
constexpr float kFarthestEye = 13.0f;
constexpr float kDragScale = 0.02f;
constexpr float kKeyPitchRate = 80.0f;
constexpr float kKeyYawRate = 150.0f;
constexpr float kFirstPersonKeyRate = 25.0f;
constexpr float kFollowPitchLimit = 0.95f;
constexpr float kFirstPersonPitchLimit = 0.99f;
constexpr float kEyeAboveGround = 0.5f;
constexpr float kDungeonFloor = -1000.0f;
constexpr int kMiddleButton = 2;
constexpr float kHalfTurn = 3.14159265f;

// A zero vector stays zero instead of turning into NaN.
Vec3 CameraUnit(const Vec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? v / length : Vec3(0.0f);
}

// The horizontal part of v turned by theta radians: (x cos - z sin, x sin + z cos).
Vec3 TurnAboutVertical(const Vec3& v, float theta)
{
    const float c = std::cos(theta), s = std::sin(theta);
    return Vec3(v.x * c - v.z * s, v.y, v.x * s + v.z * c);
}

Vec3 TurnAboutAxis(const Vec3& v, const Vec3& axis, float angle)
{
    return TransformNormal(v, MatrixRotationAxis(axis, angle));
}

float AngleOfFrame(float degreesPerSecond)
{
    return degreesPerSecond * kDegreesToRadians * FrameElapsed;
}

// +rate with `plus` held, -rate with `minus` held, 0 with both or neither.
float KeyRate(uint8_t plus, uint8_t minus, float rate)
{
    const bool p = controlkeys::Held(plus), m = controlkeys::Held(minus);
    return p == m ? 0.0f : (p ? rate : -rate);
}

bool MiddleButtonPressed()
{
    const SMouse* mouse = TheInput ? TheInput->Mouse() : nullptr;
    if (!mouse)
        return false;
    const uint8_t now = mouse->Current().buttons[kMiddleButton];
    return (now & 0x80) && now != mouse->Previous().buttons[kMiddleButton];
}

bool RightButtonDown()
{
    const int32_t state = TheInput ? TheInput->GetRightState() : 0;
    return state == CInput::Pressed || state == CInput::Held;
}

// The drag rate of the follow view: the cursor's movement over the frame time, cut to a whole
// number. A frame time of 0 (the clock was restarted) or a rate beyond 32 bits gives no rate.
bool DragRate(int32_t pixels, float& rate)
{
    if (!(FrameElapsed > 0.0f))
        return false;
    // In double: the sensitivity comes from CONFIG.INI and may be any integer.
    const double r = (2.0 * MouseSensitivity - 1.0) * pixels * kDragScale / FrameElapsed;
    if (!std::isfinite(r) || std::fabs(r) >= double(std::numeric_limits<int32_t>::max()))
        return false;
    rate = float(int32_t(r));
    return true;
}

} // namespace

void CWorldMgr::UpdateCamera(bool rotate)
{
    const CCharacter* own = OwnCharacter;
    if (!own)
        return;
    const Vec3 position = VecOf(own->Position);
    if (TheGameCamera->ViewMode == 1)
    {
        if (rotate)
            LookAroundFirstPerson();
        return;
    }
    ZoomCamera(position);
    if (MiddleButtonPressed() || controlkeys::Pressed(KeyCode::Home))
    {
        const Vec3 target = TheRenderer.target;
        TheRenderer.eye = target + TurnAboutVertical(TheRenderer.eye - target, kHalfTurn);
        TheGameCamera->eye = TheRenderer.eye;
    }
    if (rotate)
        OrbitCamera(position);
}

void CWorldMgr::ZoomCamera(const Vec3& position)
{
    float zoom = TheInput && TheInput->Mouse() ? float(TheInput->Mouse()->Current().z) : 0.0f;
    if (!controlkeys::Typing())
    {
        if (controlkeys::Held(KeyCode::Prior))
            zoom = kPageZoomRate * FrameElapsed;
        if (controlkeys::Held(KeyCode::Next))
            zoom = -kPageZoomRate * FrameElapsed;
    }
    if (WheelConsumed || zoom == 0.0f)
        return;
    Vec3& eye = TheRenderer.eye;
    const Vec3 d = CameraUnit(position - eye);
    float a = zoom * kZoomScale;
    a = a < -kZoomStepLimit ? -kZoomStepLimit : (a > kZoomStepLimit ? kZoomStepLimit : a);
    const Vec3 candidate = eye + d * a;
    const float r = Distance(position, candidate);
    if (r < kNearestEye)
        eye = position - d * kNearestEye;
    else if (r > kFarthestEye)
        eye = position - d * kFarthestEye;
    else
        eye = candidate;
}

void CWorldMgr::OrbitCamera(const Vec3& position)
{
    float yaw = 0.0f, pitch = 0.0f;
    if (RightButtonDown())
    {
        // A held right button means the input object is there.
        const DragDelta drag = TheInput->dragDelta;
        if (!DragRate(drag.dx, yaw) || !DragRate(drag.dy, pitch))
            return;
    }
    else
    {
        if (controlkeys::Typing())
            return;
        pitch = KeyRate(KeyCode::Up, KeyCode::Down, kKeyPitchRate);
        yaw = KeyRate(KeyCode::Right, KeyCode::Left, kKeyYawRate);
    }
    if (yaw == 0.0f && pitch == 0.0f)
        return;
    Vec3& eye = TheRenderer.eye;
    const Vec3 target = TheRenderer.target;
    const Vec3 up = TheRenderer.up;
    const Vec3 e0 = eye;
    const float a0 = Dot(up, CameraUnit(position - eye));
    eye = target + TurnAboutVertical(eye - target, -AngleOfFrame(yaw));
    const Vec3 e1 = eye;
    const Vec3 axis = Cross(up, CameraUnit(target - eye));
    if (InvertMouseUpDown)
        pitch = -pitch;
    eye = target + TurnAboutAxis(eye - target, axis, AngleOfFrame(pitch));
    // The frame that would turn the view past the vertical limit is dropped as a whole.
    const float a1 = Dot(up, CameraUnit(position - eye));
    if ((a0 > 0.0f && a0 < kFollowPitchLimit && a1 >= kFollowPitchLimit) ||
        (a0 < 0.0f && a0 > -kFollowPitchLimit && a1 <= -kFollowPitchLimit))
    {
        eye = e0;
        return;
    }
    const float ground = Dungeon ? kDungeonFloor : GetHeightAt(eye.x, position.y, eye.z) + kEyeAboveGround;
    if (eye.y < ground)
    {
        eye = Vec3(e1.x, ground, e1.z);
        return;
    }
    const float r = Distance(position, eye);
    const Vec3 d = CameraUnit(position - eye);
    if (r < kNearestEye)
        eye = position - d * kNearestEye;
    else if (r > kFarthestEye)
        eye = position - d * kFarthestEye;
}

void CWorldMgr::LookAroundFirstPerson()
{
    float yaw = 0.0f, pitch = 0.0f;
    if (RightButtonDown())
    {
        const SMouse* mouse = TheInput ? TheInput->Mouse() : nullptr;
        if (mouse)
        {
            yaw = float(mouse->Current().x) * float(MouseSensitivity);
            pitch = float(mouse->Current().y) * (float(MouseSensitivity) + 2.0f);
        }
    }
    else
    {
        pitch = KeyRate(KeyCode::Up, KeyCode::Down, kFirstPersonKeyRate);
        yaw = KeyRate(KeyCode::Right, KeyCode::Left, kFirstPersonKeyRate);
    }
    if (yaw == 0.0f && pitch == 0.0f)
        return;
    const Vec3 eye = TheRenderer.eye;
    Vec3& target = TheRenderer.target;
    const Vec3 t0 = target;
    const Vec3 t1 = eye + TurnAboutVertical(target - eye, -AngleOfFrame(yaw));
    const Vec3 axis = Cross(TheRenderer.up, CameraUnit(t1 - eye));
    if (InvertMouseUpDown)
        pitch = -pitch;
    const Vec3 candidate = eye + TurnAboutAxis(t1 - eye, axis, AngleOfFrame(pitch));
    const float c = Dot(TheRenderer.up, CameraUnit(candidate - eye));
    if (c >= -kFirstPersonPitchLimit && c <= kFirstPersonPitchLimit)
        target = Vec3(t1.x, candidate.y, t1.z);
    else
        target = t0;
}
