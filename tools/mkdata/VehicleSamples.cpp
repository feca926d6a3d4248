// The sample mounts and vehicles: a four-legged body on a skeleton of its own whose seat bones
// carry every bone number the rider and passenger seats name (up to 46), its walk, run, attack,
// jump, death and idle motions, and the four races' lists of models 0..13.
#include <cmath>

#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/ModelWriter.h"

namespace mkdata
{

namespace
{

constexpr int32_t kVehicleBones = 47;
constexpr int32_t kVehicleModels = 14;
constexpr int32_t kFirstSeat = 13;

// The body faces -z with its feet at the origin, as the world stands a rider's mount.
struct VehicleBoneDef
{
    int32_t parent;
    float x, y, z;
};

// clang-format off
const VehicleBoneDef kFrame[kFirstSeat] = {
    {-1, 0, 0, 0},                                         // root
    {0, 0, 0.9f, 0},                                       // body (a seat of some single-seat models)
    {1, 0, 1.35f, -0.7f}, {2, 0, 1.7f, -0.95f},            // neck, head
    {1, 0.22f, 1.0f, -0.55f}, {1, -0.22f, 1.0f, -0.55f},   // thighs: front left, front right,
    {1, 0.22f, 1.0f, 0.55f},  {1, -0.22f, 1.0f, 0.55f},    // back left, back right
    {4, 0.22f, 0.5f, -0.55f}, {5, -0.22f, 0.5f, -0.55f},   // shins
    {6, 0.22f, 0.5f, 0.55f},  {7, -0.22f, 0.5f, 0.55f},
    {1, 0, 1.2f, 0.8f},                                    // tail
};
// clang-format on

// The second seats of the two-seat tables sit behind the saddle; every other seat bone on it.
bool BehindSaddle(int32_t bone)
{
    for (int32_t b : {22, 27, 28, 31, 32, 40, 42, 46})
        if (b == bone)
            return true;
    return false;
}

// The seat bones (and the body) turn a quarter about z: their x axis points up, so a rider the
// seat turns back by three quarters sits upright, facing the way the mount faces. A rider sits
// with its pelvis 0.55 above its origin, on the saddle at 1.45.
bool TurnedSeat(int32_t bone)
{
    return bone == 1 || bone >= kFirstSeat;
}

VehicleBoneDef BoneDef(int32_t bone)
{
    if (bone < kFirstSeat)
        return kFrame[bone];
    return {1, 0, 0.9f, BehindSaddle(bone) ? 0.5f : -0.05f};
}

std::array<float, 16> BindOf(int32_t bone)
{
    const VehicleBoneDef b = BoneDef(bone);
    if (TurnedSeat(bone))
        return {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, b.x, b.y, b.z, 1};
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, b.x, b.y, b.z, 1};
}

// The inverse of a bind: the transposed turn, then the turned-back move.
std::array<float, 16> OffsetOf(int32_t bone)
{
    const VehicleBoneDef b = BoneDef(bone);
    if (TurnedSeat(bone))
        return {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -b.y, b.x, -b.z, 1};
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -b.x, -b.y, -b.z, 1};
}

std::vector<BoneSource> VehicleSkeleton()
{
    std::vector<BoneSource> bones;
    for (int32_t bone = 0; bone < kVehicleBones; ++bone)
    {
        BoneSource s;
        s.parent = BoneDef(bone).parent;
        s.bind = BindOf(bone);
        bones.push_back(s);
    }
    return bones;
}

RotationKeySource TurnX(int32_t frame, float angle)
{
    return {frame, std::sin(angle / 2), 0, 0, std::cos(angle / 2)};
}

std::vector<RotationKeySource> SwingX(int32_t frames, float angle, float phase)
{
    std::vector<RotationKeySource> keys;
    for (int32_t f = 0; f <= frames; f += 5)
        keys.push_back(TurnX(f, angle * std::sin(6.2831853f * (float(f) / float(frames) + phase))));
    return keys;
}

enum class VehicleMotion
{
    Walk,
    Run,
    Attack,
    Jump,
    Die,
    Idle
};

AnimationSource VehicleAnimation(VehicleMotion motion)
{
    AnimationSource a;
    a.bones = VehicleSkeleton();
    auto& b = a.bones;
    switch (motion)
    {
    case VehicleMotion::Walk:
    case VehicleMotion::Run:
    {
        a.frameCount = motion == VehicleMotion::Walk ? 30 : 20;
        const float amp = motion == VehicleMotion::Walk ? 0.35f : 0.7f;
        // Diagonal pairs step together.
        b[4].rotations = SwingX(a.frameCount, amp, 0);
        b[7].rotations = SwingX(a.frameCount, amp, 0);
        b[5].rotations = SwingX(a.frameCount, amp, 0.5f);
        b[6].rotations = SwingX(a.frameCount, amp, 0.5f);
        b[3].rotations = SwingX(a.frameCount, 0.1f, 0.25f);
        break;
    }
    case VehicleMotion::Attack: // the forelegs strike up, the head tosses
        a.frameCount = 24;
        for (int32_t leg : {4, 5})
            b[leg].rotations = {TurnX(0, 0), TurnX(10, -1.0f), TurnX(24, 0)};
        b[3].rotations = {TurnX(0, 0), TurnX(12, 0.5f), TurnX(24, 0)};
        break;
    case VehicleMotion::Jump: // everything rises and lands
        a.frameCount = 24;
        for (int32_t f = 0; f <= a.frameCount; f += 4)
            b[0].positions.push_back({f, 0, 0.6f * std::sin(3.1415927f * float(f) / float(a.frameCount)), 0});
        break;
    case VehicleMotion::Die: // over on its side
        a.frameCount = 30;
        b[0].rotations = {{0, 0, 0, 0, 1}, {30, 0, 0, std::sin(0.785f), std::cos(0.785f)}};
        break;
    case VehicleMotion::Idle: // the head and tail sway
        a.frameCount = 40;
        b[3].rotations = SwingX(a.frameCount, 0.15f, 0);
        b[12].rotations = SwingX(a.frameCount, 0.3f, 0.5f);
        break;
    }
    return a;
}

// A box rigid on one bone.
void AddBox(SkinMeshSource& mesh, int32_t bone, ModelBox box)
{
    const ModelMeshSource made = BoxMesh(box, "");
    const uint16_t base = uint16_t(mesh.vertices.size());
    for (const ModelVertex& v : made.vertices)
    {
        SkinVertexSource s;
        s.x = v.x, s.y = v.y, s.z = v.z;
        s.nx = v.nx, s.ny = v.ny, s.nz = v.nz;
        s.u = v.u, s.v = v.v;
        s.firstBone = s.secondBone = uint8_t(bone);
        mesh.vertices.push_back(s);
    }
    for (uint16_t i : made.indices)
        mesh.indices.push_back(uint16_t(base + i));
}

ModelBox Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    ModelBox b;
    b.min[0] = x0, b.min[1] = y0, b.min[2] = z0;
    b.max[0] = x1, b.max[1] = y1, b.max[2] = z1;
    return b;
}

// The body: barrel, neck, head, four legs of two pieces, tail; `bulk` widens the barrel.
SkinMeshSource VehicleBody(float bulk)
{
    SkinMeshSource mesh;
    for (int32_t bone = 0; bone < kVehicleBones; ++bone)
        mesh.boneOffsets.push_back(OffsetOf(bone));
    AddBox(mesh, 1, Box(-0.28f * bulk, 0.95f, -0.75f, 0.28f * bulk, 1.4f, 0.75f));
    AddBox(mesh, 2, Box(-0.1f, 1.2f, -0.95f, 0.1f, 1.7f, -0.6f));
    AddBox(mesh, 3, Box(-0.11f, 1.55f, -1.35f, 0.11f, 1.8f, -0.85f));
    for (int32_t leg = 0; leg < 4; ++leg)
    {
        const VehicleBoneDef& t = kFrame[4 + leg];
        AddBox(mesh, 4 + leg, Box(t.x - 0.08f, 0.5f, t.z - 0.08f, t.x + 0.08f, 1.05f, t.z + 0.08f));
        AddBox(mesh, 8 + leg, Box(t.x - 0.06f, 0.0f, t.z - 0.06f, t.x + 0.06f, 0.5f, t.z + 0.06f));
    }
    AddBox(mesh, 12, Box(-0.04f, 0.7f, 0.75f, 0.04f, 1.25f, 0.85f));
    return mesh;
}

std::string SkinTexture(uint32_t argb)
{
    return EncodeDds(CheckerImage(8, 8, 4, argb, argb | 0x00303030), DdsFormat::A8R8G8B8, false);
}

} // namespace

void WriteVehicles(DataFolder& folder)
{
    const std::string data = "data/Vehicle";
    const struct
    {
        const char* file;
        VehicleMotion motion;
    } motions[] = {{"walk.ANI", VehicleMotion::Walk},     {"run.ANI", VehicleMotion::Run},
                   {"attack.ANI", VehicleMotion::Attack}, {"jump.ANI", VehicleMotion::Jump},
                   {"die.ANI", VehicleMotion::Die},       {"stand.ANI", VehicleMotion::Idle}};
    for (const auto& m : motions)
        folder.AddMember(data + "/ANI/" + m.file, EncodeAni(VehicleAnimation(m.motion)));
    folder.AddMember(data + "/3DC/mount_a.3DC", Encode3dc(VehicleBody(1.0f)));
    folder.AddMember(data + "/3DC/mount_b.3DC", Encode3dc(VehicleBody(1.3f)));
    const uint32_t skins[3] = {0xFF8A5A2A, 0xFF505A64, 0xFFB0A080};
    for (int32_t i = 0; i < 3; ++i)
        folder.AddMember(data + "/DDS/mount_" + std::to_string(i + 1) + ".dds", SkinTexture(skins[i]));

    const char* const files[4] = {"Vehicle_Hu_01.MON", "vehicle_El_01.MON", "Vehicle_Vi_01.MON",
                                  "Vehicle_De_01.MON"};
    for (const char* file : files)
    {
        std::vector<MonsterModelSource> models;
        for (int32_t i = 0; i < kVehicleModels; ++i)
        {
            MonsterModelSource m;
            // walk, run, the attacks (the first also the jump; odd models have a third, as the
            // other model lists), death, idle, the jump again as the hit reaction, and the idle
            // for the other actions.
            m.animations = {
                "walk.ANI", "run.ANI",   "attack.ANI", "attack.ANI", i % 2 == 1 ? "attack.ANI" : "LOAD",
                "die.ANI",  "stand.ANI", "jump.ANI",   "stand.ANI"};
            m.meshes = {
                {i % 2 == 0 ? "mount_a.3DC" : "mount_b.3DC", "mount_" + std::to_string(i % 3 + 1) + ".dds"}};
            m.height = 1.8f;
            models.push_back(m);
        }
        folder.AddMember(data + "/" + file, EncodeMon(models));
    }
}

} // namespace mkdata
