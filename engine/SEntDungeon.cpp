/*
 * Places an indoor scene in the world. Its bounds come from the scene's sphere and box, and each
 * query moves its input into the scene's own space with the inverse placement before handing it to
 * the scene.
 */
#include "engine/SEntDungeon.h"

#include "engine/SCamera.h"
#include "engine/SDungeonScene.h"
#include "engine/SGraphic.h"
#include "engine/SceneMath.h"

void SEntDungeon::Init(SDungeonScene* newScene)
{
    scene = newScene;
    if (scene)
        SetBounds(Sphere{scene->boundingCentre, scene->boundingRadius}, scene->box, WorldMatrix());
}

void SEntDungeon::Render()
{
    SCamera* camera = SGraphic::GetInstance().camera;
    const GfxMatrix m = WorldMatrix();
    // The scene receives the same matrix that was set as the world transform.
    if (scene && camera && SetWorldTransform(m))
        scene->RenderTransformed(camera->frustum, m);
}

bool SEntDungeon::CollideSphere(CollisionPacket& packet)
{
    if (scene && Distance(packet.position, boundingCentre) <= boundingRadius + 1.0f)
        scene->CollideSphereTransformed(packet, WorldMatrix());
    return false;
}

bool SEntDungeon::SweepSphere(const Segment& segment, float& distance, Vec3& hit, float radius)
{
    if (!scene || BothOutsideSphere(segment.start, segment.end) ||
        !SEntity::RayPick(Ray{segment.start, segment.end - segment.start}))
        return false;
    const GfxMatrix m = WorldMatrix();
    const GfxMatrix inverse = InverseAffine(m);
    const Segment local{TransformCoord(segment.start, inverse), TransformCoord(segment.end, inverse)};
    float d = 0;
    Vec3 localHit;
    // Only a hit nearer than the incoming distance is kept, so sweeping several entities with one
    // distance keeps the nearest.
    if (!scene->RayPick(local, d, localHit, radius) || d >= distance)
        return false;
    distance = d;
    hit = TransformCoord(localHit, m);
    return true;
}

bool SEntDungeon::RayPick(const Ray& ray)
{
    if (!scene || !SEntity::RayPick(ray))
        return false;
    const GfxMatrix inverse = InverseAffine(WorldMatrix());
    Ray local;
    local.origin = TransformCoord(ray.origin, inverse);
    // The direction is rebuilt from a second transformed point and normalised.
    local.direction = Normalized(TransformCoord(ray.origin + ray.direction, inverse) - local.origin);
    return scene->RayTest(local);
}
