// The card game's scene: the dealer standing in "strip.wld", its effects, and the camera that
// orbits it. The panels are drawn over this scene (CCardGame.cpp).
#include <algorithm>
#include <cmath>

#include "actors/CNpc.h"
#include "actors/models/CMonsterData.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "engine/CInput.h"
#include "engine/EntityQuadTree.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/GambleState.h"
#include "platform/gfx/GfxMath.h"
#include "platform/input/KeyCodes.h"
#include "render/CEffectData.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "ui/framework/ParticleLists.h"
#include "ui/services/CCardGame.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"
#include "world/ControlKeys.h"

namespace
{

constexpr const char* kDealerFolder = "Data/Strip";
constexpr const char* kEffectFolder = "data/Effect";
constexpr const char* kDealerEffects = "Strip_npc.EFT";
// Dealer rows by bet level; levels 5 and 6 repeat 1 and 2.
constexpr int32_t kDealerRowOfLevel[7] = {0, 1, 2, 3, 4, 1, 2};
constexpr CCardGame::DealerChoice kDealers[5][2] = {
    {{"Strip_L_01.MON", 0.0f}, {"Strip_F_01.MON", 0.08f}},
    {{"Strip_L_02.MON", -0.01f}, {"Strip_F_02.MON", 0.18f}},
    {{"Strip_L_03.MON", 0.04f}, {"Strip_F_03.MON", 0.0f}},
    {{"Strip_L_04.MON", -0.01f}, {"Strip_F_04.MON", 0.003f}},
    {{"Strip_L_05.MON", 0.02f}, {"Strip_F_05.MON", 0.01f}},
};
constexpr uint32_t kIdleMotion = 6;

const GfxVector3 kSceneUp{0.0f, 1.0f, 0.0f};
// From the camera's target to the eye it starts at and returns home to.
const GfxVector3 kHomeOffset{0.0f, 0.1f, -3.0f};
// The wheel moves the eye toward the dealer by z times 0.005, clamped to 1.5 either way per frame,
// so a wheel value of 120 moves it 0.6 closer before the distance limits apply.
constexpr float kWheelScale = 0.005f, kWheelStepLimit = 1.5f;
// Each rate is multiplied by FrameElapsed and kSceneDegrees. A held arrow key therefore turns 50
// degrees per unit of FrameElapsed, and a drag turns 6 (yaw) or 11 (pitch) degrees per unit of
// mouse movement.
constexpr float kDragYawRate = 6.0f, kDragPitchRate = 11.0f, kKeyTurnRate = 50.0f;
// A turn is dropped when its view direction's dot product with up exceeds 0.99. Each frame,
// smoothEye closes 9 times FrameElapsed of its gap to desiredEye; at FrameElapsed 0.016 that is
// 14.4 percent.
constexpr float kPoleLimit = 0.99f, kEyeFollowRate = 9.0f;
// The trip home covers 2 times FrameElapsed of the remaining gap per frame, but at least 0.004,
// and it ends once the gap is under 0.004.
constexpr float kHomeRate = 2.0f, kHomeMinStep = 0.004f;
// kSceneDegrees turns degrees into radians, and kSceneHalfTurn is pi in radians.
constexpr float kSceneDegrees = 0.017453292f, kSceneHalfTurn = 3.14159265f;
constexpr int32_t kSceneMiddleButton = 2;
// These keypad keys double the arrow keys: 8 up, 2 down, 6 right, 4 left.
constexpr uint8_t kPad8 = 0x48, kPad2 = 0x50, kPad6 = 0x4D, kPad4 = 0x4B;

void LogSceneMissing(const char* what)
{
    DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__,
                              "card game: %s missing; the game asks to leave at once", what);
}

// A zero vector stays zero instead of turning into NaN.
GfxVector3 SceneUnit(const GfxVector3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? v / length : GfxVector3(0.0f);
}

float SceneLength(const GfxVector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Rotates about the vertical axis by theta radians and leaves y alone; theta of pi maps (x, y, z)
// to (-x, y, -z).
GfxVector3 TurnAboutUp(const GfxVector3& v, float theta)
{
    const float c = std::cos(theta), s = std::sin(theta);
    return GfxVector3(v.x * c - v.z * s, v.y, v.x * s + v.z * c);
}

GfxVector3 DealerPoint()
{
    return GfxVector3(CCardGame::kDealerPosition[0], CCardGame::kDealerPosition[1],
                      CCardGame::kDealerPosition[2]);
}

// The eye on the line through the dealer, no nearer than 2.1 and no farther than 6.0.
GfxVector3 KeepEyeDistance(const GfxVector3& eye)
{
    // d points from the eye to the dealer, so an out-of-range eye is moved along the same line to
    // the nearest allowed distance; an eye 1.0 away ends 2.1 away on the same side.
    const GfxVector3 dealer = DealerPoint();
    const float r = SceneLength(dealer - eye);
    const GfxVector3 d = SceneUnit(dealer - eye);
    if (r < CCardGame::kNearestEye)
        return dealer - d * CCardGame::kNearestEye;
    if (r > CCardGame::kFarthestEye)
        return dealer - d * CCardGame::kFarthestEye;
    return eye;
}

const InputMouseState* SceneMouse()
{
    // Without an input object or mouse, the result is null, and callers treat that as no mouse
    // input.
    const SMouse* mouse = TheInput ? TheInput->Mouse() : nullptr;
    return mouse ? &mouse->Current() : nullptr;
}

bool MiddleNewlyPressed()
{
    const SMouse* mouse = TheInput ? TheInput->Mouse() : nullptr;
    if (!mouse)
        return false;
    const uint8_t now = mouse->Current().buttons[kSceneMiddleButton];
    // A button is held while bit 0x80 of its byte is set; it counts as newly pressed only when the
    // bit is set now and was clear in the previous state.
    return (now & 0x80) && !(mouse->Previous().buttons[kSceneMiddleButton] & 0x80);
}

bool MiddleDown()
{
    const InputMouseState* mouse = SceneMouse();
    return mouse && (mouse->buttons[kSceneMiddleButton] & 0x80);
}

float SceneKeyRate(uint8_t plus, uint8_t padPlus, uint8_t minus, uint8_t padMinus)
{
    const bool p = controlkeys::Held(plus) || controlkeys::Held(padPlus);
    const bool m = controlkeys::Held(minus) || controlkeys::Held(padMinus);
    // Holding both directions, or neither, gives no turn.
    return p == m ? 0.0f : (p ? kKeyTurnRate : -kKeyTurnRate);
}

void SetLightZero(const GfxVector3& direction)
{
    GfxDevice* d = TheRenderer.Device();
    if (!d)
        return;
    GfxLight light{};
    light.type = GFX_LIGHT_DIRECTIONAL;
    // Light 0 is a white directional light; without a device it is left unchanged.
    light.diffuse = GfxColourValue{1.0f, 1.0f, 1.0f, 0.0f};
    light.direction = direction;
    d->SetLight(0, light);
    d->LightEnable(0, true);
}

} // namespace

CCardGame::DealerChoice CCardGame::DealerFor(int32_t betLevel, uint8_t faction)
{
    // A bet level outside 0 to 6 falls back to level 0. Faction 0 takes column 0 and any other
    // faction takes column 1; level 6 with faction 0 gives "Strip_L_03.MON" at 0.04.
    const int32_t level = betLevel >= 0 && betLevel < int32_t(std::size(kDealerRowOfLevel)) ? betLevel : 0;
    return kDealers[kDealerRowOfLevel[level]][faction == 0 ? 0 : 1];
}

bool CCardGame::LoadScene()
{
    // The effect list loads first. On any failure the function returns before a dealer exists, so
    // the camera, scene and effect code all return early on the null dealer.
    CEffectData& effectList = EffectTable[kDealerEffectRow];
    effectList.Free();
    if (!effectList.LoadFile(kEffectFolder, kDealerEffects) || !effectList.Loaded)
    {
        LogSceneMissing(kDealerEffects);
        return false;
    }
    const DealerChoice choice = DealerFor(ThePlayerData->Gamble.BetLevel, ThePlayerData->Faction);
    // The offset must be stored before PlaceCamera, which reads it back from Gamble to raise the
    // camera's target.
    ThePlayerData->Gamble.DealerHeightOffset = choice.heightOffset;
    CardGameModels.kind = 2;
    if (!CardGameModels.Load(kDealerFolder, choice.file) || CardGameModels.count <= 0)
    {
        LogSceneMissing(choice.file);
        return false;
    }
    dealer = std::make_unique<CNpc>();
    // The position and its predicted copy are set together so the two agree from the start.
    for (int i = 0; i < 3; ++i)
        dealer->Position[i] = dealer->PredictedPosition[i] = kDealerPosition[i];
    // The dealer faces -z, the side kHomeOffset puts the starting eye on, so the camera begins in
    // front of the dealer.
    const float facing[3] = {0.0f, 0.0f, -1.0f};
    for (int i = 0; i < 3; ++i)
        dealer->Facing[i] = dealer->PredictedFacing[i] = facing[i];
    dealer->WorldId = kDealerId;
    SetDealerModel(0);
    PlaceCamera();
    return true;
}

void CCardGame::PlaceCamera()
{
    // The target sits 1.0 plus the offset above the dealer's position; for "Strip_F_02.MON" that
    // is y 0.45 + 1.18 = 1.63, with the eye 0.1 higher and 3 back along -z.
    const GfxVector3 target =
        DealerPoint() + GfxVector3(0.0f, 1.0f + ThePlayerData->Gamble.DealerHeightOffset, 0.0f);
    TheRenderer.target = target;
    TheRenderer.eye = target + kHomeOffset;
    // desiredEye and smoothEye start equal, so there is no glide on the first frame.
    desiredEye = smoothEye = TheRenderer.eye;
    cameraTarget = target;
}

void CCardGame::SetDealerModel(int32_t model)
{
    if (!dealer)
        return;
    dealer->SetModel(model);
    // Every model change restarts the idle motion with no blend or pending switch.
    dealer->Motion = dealer->NextMotion = kIdleMotion;
    dealer->MotionChangePending = 0;
    dealer->AnimTime = 0.0f;
    dealer->BlendTime = 0.0f;
}

void CCardGame::UpdateCamera()
{
    // The light follows the view from smoothEye even while the camera travels home, before the
    // early return.
    SetLightZero(SceneUnit(cameraTarget - smoothEye));
    if (cameraMoving || !dealer)
        return;
    GfxVector3 eye = desiredEye;
    const InputMouseState* mouse = SceneMouse();
    if (mouse && mouse->z != 0)
    {
        const float a = std::clamp(float(mouse->z) * kWheelScale, -kWheelStepLimit, kWheelStepLimit);
        // The wheel moves the eye along the line to the dealer and then clamps its distance.
        eye = KeepEyeDistance(eye + SceneUnit(DealerPoint() - eye) * a);
    }
    if (MiddleNewlyPressed())
        eye = cameraTarget + TurnAboutUp(eye - cameraTarget, kSceneHalfTurn);
    float yaw = 0.0f, pitch = 0.0f;
    // While the middle button is held, the mouse x and y drive the turn; otherwise the arrow and
    // keypad keys do, but only when no typing is in progress.
    if (MiddleDown())
    {
        yaw = float(mouse->x) * kDragYawRate;
        pitch = float(mouse->y) * kDragPitchRate;
    }
    else if (!controlkeys::Typing())
    {
        pitch = SceneKeyRate(KeyCode::Up, kPad8, KeyCode::Down, kPad2);
        yaw = SceneKeyRate(KeyCode::Right, kPad6, KeyCode::Left, kPad4);
    }
    if (yaw != 0.0f || pitch != 0.0f)
    {
        const GfxVector3 before = eye;
        eye = cameraTarget + TurnAboutUp(eye - cameraTarget, -yaw * FrameElapsed * kSceneDegrees);
        // The pitch axis is perpendicular to up and to the view direction after the yaw, so
        // pitching tilts the eye over the target.
        const GfxVector3 axis = glm::cross(kSceneUp, SceneUnit(cameraTarget - eye));
        // The inversion setting flips pitch from keys as well as from the mouse.
        if (InvertMouseUpDown)
            pitch = -pitch;
        eye = cameraTarget +
              Vec3TransformNormal(eye - cameraTarget,
                                  MatrixRotationAxis(axis, pitch * FrameElapsed * kSceneDegrees));
        // A turn that would look straight down or up is dropped.
        if (std::fabs(glm::dot(SceneUnit(cameraTarget - eye), kSceneUp)) > kPoleLimit)
            eye = before;
        eye = KeepEyeDistance(eye);
    }
    // This height floor of 0.8 applies every frame, after the distance limit.
    eye.y = std::max(eye.y, kLowestEye);
    desiredEye = eye;
    // Only smoothEye is rendered, so the view eases toward desiredEye rather than jumping.
    smoothEye += (eye - smoothEye) * (FrameElapsed * kEyeFollowRate);
}

void CCardGame::SetCameraHome()
{
    // While cameraMoving is set, UpdateCamera ignores input until MoveCameraHome reports arrival.
    homeEye = cameraTarget + kHomeOffset;
    cameraMoving = 1;
}

bool CCardGame::MoveCameraHome()
{
    const GfxVector3 to = homeEye - smoothEye;
    const float distance = SceneLength(to);
    if (distance < kHomeMinStep)
    {
        cameraMoving = 0;
        return false;
    }
    GfxVector3 step = to * (kHomeRate * FrameElapsed);
    // With a gap of 0.1 and FrameElapsed 0.01, the step of 0.002 is lengthened to 0.004; it cannot
    // overshoot because the gap is at least 0.004 here.
    if (SceneLength(step) < kHomeMinStep)
        step = to * (kHomeMinStep / distance);
    smoothEye += step;
    desiredEye = smoothEye;
    // The trip home writes the renderer's eye directly, alongside both eye fields.
    TheRenderer.eye = smoothEye;
    cameraMoving = 1;
    return true;
}

void CCardGame::SpawnDealerEffect(int32_t list)
{
    if (!dealer || list < 0 || list >= kEffectLists)
        return;
    const std::vector<EffectSequenceEntry>* entries = EffectRowEntry(kDealerEffectRow, list);
    if (!entries)
        return;
    CEffectData& effectList = EffectTable[kDealerEffectRow];
    for (const EffectSequenceEntry& entry : *entries)
    {
        std::unique_ptr<CParticleSystem> system = effectList.CreateParticleSystem(entry.definition);
        // Creation stops at the first failure; systems already added stay in the list.
        if (!system)
            break;
        system->Row = kDealerEffectRow;
        system->StartDelay = entry.delay;
        for (int i = 0; i < 3; ++i)
        {
            system->Position[i] = dealer->Position[i];
            system->Direction[i] = dealer->Facing[i];
            system->Up[i] = i == 1 ? 1.0f : 0.0f;
        }
        // The list takes ownership of the released system.
        effects[size_t(list)].Add(system.release());
    }
}

void CCardGame::UpdateScene()
{
    if (dealer)
    {
        dealer->Update();
        dealer->UpdateAnimation();
        dealer->UpdateParticles();
    }
    uihelpers::StepParticleLists(effects);
}

void CCardGame::RenderEffects()
{
    GfxDevice* d = TheRenderer.Device();
    if (!d)
        return;
    // Particles blend without writing depth; depth writes are turned back on afterwards.
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    for (CList<CParticleSystem>& systems : effects)
        for (systems.First(); !systems.AtEnd(); systems.Next())
            if (CParticleSystem* system = systems.Current())
                system->Render();
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
}

void CCardGame::RenderScene()
{
    if (!dealer)
        return;
    // The renderer and the game camera both use smoothEye, so picking and culling match what is
    // drawn.
    TheRenderer.SetViewLookAt(smoothEye, cameraTarget, kSceneUp);
    TheGameCamera->eye = smoothEye;
    TheGameCamera->target = cameraTarget;
    TheGameCamera->up = kSceneUp;
    TheGameCamera->UpdateView();
    TheGameCamera->ApplyProjection();
    SetEntityViewPosition(smoothEye);
    GfxDevice* d = TheRenderer.Device();
    if (d)
        d->SetRenderState(GFX_RS_FOGENABLE, 0);
    // Effects are drawn last in a fresh 3D pass so they blend over the dealer and the world, and
    // Begin2D leaves the renderer ready for the panels.
    TheRenderer.Begin3D();
    dealer->Render();
    if (TheWorldMgr)
        TheWorldMgr->Render();
    TheRenderer.Begin3D();
    RenderEffects();
    TheRenderer.Begin2D();
}

// The world's own light 0 comes back: white, along the world's light direction.
void CCardGame::ReleaseScene()
{
    // The particle systems made from row 18's effect list are removed before that list is freed,
    // and the dealer is destroyed before the model list is cleared.
    for (CList<CParticleSystem>& list : effects)
        list.RemoveAll();
    EffectTable[kDealerEffectRow].Free();
    dealer.reset();
    CardGameModels.models.clear();
    CardGameModels.count = 0;
    SetLightZero(TheRenderer.lightDirection);
}
