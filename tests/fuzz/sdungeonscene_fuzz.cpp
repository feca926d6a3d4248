// Indoor scenes (SDungeonScene) from arbitrary bytes: a scene that loads answers its height, ray,
// segment and ellipsoid queries and draws on the recording device; every collision index must
// address a vertex.
#include <cstddef>
#include <cstdint>

#include "engine/SDungeonScene.h"
#include "engine/SGraphic.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/fuzz/FuzzKit.h"

namespace
{

void CheckNode(const SDungeonNode& node)
{
    for (int32_t i = 0; i < node.collision.indexCount; ++i)
        if (node.collision.indices[i] >= node.collision.vertexCount)
            fuzzkit::Fail("a collision index past the vertices");
    for (const auto& child : node.children)
        if (child)
            CheckNode(*child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    static GfxRecordingDevice device;
    SGraphic::GetInstance().SetDevice(&device);
    SDungeonScene scene;
    if (scene.LoadFromMemory(data, size, "data/world/dungeon", "fuzz.dgn"))
    {
        CheckNode(*scene.root);
        scene.GetHeight(1, 1);
        Vec3 hit;
        float d = 0;
        scene.RayHit(Ray{Vec3(0, 5, 0), Vec3(0.3f, -1, 0.2f)}, hit, d);
        scene.RayTest(Ray{Vec3(0, 5, 0), Vec3(0.3f, -1, 0.2f)});
        scene.RayPick(Segment{Vec3(-5, 5, -5), Vec3(5, -5, 5)}, d, hit, 0);
        CollisionPacket packet;
        packet.movement = Vec3(0, -1, 0);
        packet.velocity = packet.movement;
        packet.normalizedVelocity = Vec3(0, -1, 0);
        packet.nearestDistance = 1e9;
        scene.CollideSphere(packet);
        Frustum frustum; // all planes zero: everything counts as inside
        scene.BeginRender();
        scene.Render(frustum);
        scene.EndRender();
    }
    device.ClearRecording();
    return 0;
}
