// The sample bodies of the actors, made from code: one humanoid skeleton shared by every race
// and model, procedural motions over it, box-built skinned pieces for the six parts, the helmet
// and the race shadow, and the lists that name them.
#include <algorithm>
#include <cmath>

#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/ItemModelWriter.h"
#include "tools/mkdata/ModelWriter.h"

namespace mkdata
{

namespace
{

struct BoneDef
{
    const char* name;
    int32_t parent;
    float x, y, z;
};

// clang-format off
// Every attach bone of the character code (up to 30) exists. The body faces -z, the way the world
// turns a character along its heading: the toes, the weapons and the shield lie toward -z, the
// back's attach bone toward +z.
const BoneDef kSkeleton[] = {
    {"root", -1, 0, 0, 0},          {"pelvis", 0, 0, 1.0f, 0},      {"spine", 1, 0, 1.2f, 0},
    {"spine1", 2, 0, 1.4f, 0},      {"neck", 3, 0, 1.6f, 0},        {"head", 4, 0, 1.7f, 0},
    {"l_clavicle", 3, 0.1f, 1.55f, 0}, {"l_upperarm", 6, 0.2f, 1.5f, 0}, {"l_forearm", 7, 0.45f, 1.5f, 0},
    {"l_hand", 8, 0.7f, 1.5f, 0},   {"l_finger", 9, 0.78f, 1.5f, 0},
    {"r_clavicle", 3, -0.1f, 1.55f, 0}, {"r_upperarm", 11, -0.2f, 1.5f, 0}, {"r_forearm", 12, -0.45f, 1.5f, 0},
    {"r_hand", 13, -0.7f, 1.5f, 0}, {"r_finger", 14, -0.78f, 1.5f, 0},
    {"l_thigh", 1, 0.1f, 0.95f, 0}, {"l_calf", 16, 0.1f, 0.5f, 0},  {"l_foot", 17, 0.1f, 0.08f, 0},
    {"l_toe", 18, 0.1f, 0.02f, -0.1f},
    {"r_thigh", 1, -0.1f, 0.95f, 0}, {"r_calf", 20, -0.1f, 0.5f, 0}, {"r_foot", 21, -0.1f, 0.08f, 0},
    {"r_toe", 22, -0.1f, 0.02f, -0.1f},
    {"r_weapon", 14, -0.75f, 1.5f, -0.05f}, {"l_weapon", 9, 0.75f, 1.5f, -0.05f}, {"r_weapon2", 14, -0.76f, 1.5f, 0.05f},
    {"l_shield", 8, 0.5f, 1.5f, -0.08f}, {"back", 3, 0, 1.45f, 0.15f}, {"hip_weapon", 1, 0.18f, 1.0f, 0},
    {"r_attach", 14, -0.74f, 1.45f, 0}, {"l_attach", 9, 0.74f, 1.45f, 0},
};
// clang-format on
constexpr int32_t kBones = int32_t(std::size(kSkeleton));

std::array<float, 16> Translation(float x, float y, float z)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// The neck and the head are turned half round about the vertical, so that their forward axis
// points along the body's front: the cape is pushed out of the body against the neck's forward
// axis.
bool TurnedBone(int32_t bone)
{
    return bone == 4 || bone == 5;
}

std::array<float, 16> Bind(const BoneDef& b, bool turned)
{
    if (!turned)
        return Translation(b.x, b.y, b.z);
    return {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, b.x, b.y, b.z, 1};
}

RotationKeySource Turn(int32_t frame, float ax, float ay, float az, float angle)
{
    const float s = std::sin(angle / 2), c = std::cos(angle / 2);
    return {frame, ax * s, ay * s, az * s, c};
}

// The rotation `first` and then `second` (both about the parent's axes): the product second * first.
RotationKeySource Then(const RotationKeySource& first, const RotationKeySource& second)
{
    const RotationKeySource& a = second;
    const RotationKeySource& b = first;
    return {first.frame, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

float Wave(int32_t f, int32_t frames, float phase)
{
    return std::sin(6.2831853f * (float(f) / float(frames) + phase));
}

// A swing about an axis: keys every `step` frames over `frames`, amplitude `angle`, phase in turns.
std::vector<RotationKeySource> Swing(int32_t frames, int32_t step, float ax, float ay, float az, float angle,
                                     float phase)
{
    std::vector<RotationKeySource> keys;
    for (int32_t f = 0; f <= frames; f += step)
        keys.push_back(Turn(f, ax, ay, az, angle * Wave(f, frames, phase)));
    return keys;
}

// The skeleton's arms reach out sideways; at rest they hang down this far (radians) about the
// body's front axis, a little away from the hips.
constexpr float kArmHang = 1.35f;
constexpr int32_t kLeftUpperArm = 7, kRightUpperArm = 12, kLeftForearm = 8, kRightForearm = 13;
constexpr int32_t kRightWeapon = 24, kLeftWeapon = 25, kRightWeapon2 = 26;

// An upper arm hanging at its side (side +1 left, -1 right), swung forward by `forward` radians.
RotationKeySource HangingArm(int32_t frame, int side, float forward)
{
    return Then(Turn(frame, 0, 0, 1, -float(side) * kArmHang), Turn(frame, 1, 0, 0, forward));
}

// Both arms hanging still over the motion; the weapons' attach bones turned back up against the
// arms' hang and tilted forward, so that what the hands hold points ahead and up rather than out
// sideways.
void ArmsAtRest(std::vector<BoneSource>& b, int32_t frames)
{
    b[kLeftUpperArm].rotations = {HangingArm(0, 1, 0.05f), HangingArm(frames, 1, 0.05f)};
    b[kRightUpperArm].rotations = {HangingArm(0, -1, 0.05f), HangingArm(frames, -1, 0.05f)};
    for (const auto& [attach, side] :
         {std::pair{kLeftWeapon, 1}, std::pair{kRightWeapon, -1}, std::pair{kRightWeapon2, -1}})
        for (int32_t f : {0, frames})
            b[attach].rotations.push_back(
                Then(Turn(f, 1, 0, 0, -0.8f), Turn(f, 0, 0, 1, float(side) * kArmHang)));
}

using Matrix = std::array<float, 16>;

// Matrices as the motion files hold them: rows of four, a point times the matrix, the
// translation in the last row; a * b applies a first.
Matrix Times(const Matrix& a, const Matrix& b)
{
    Matrix c{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                c[size_t(i * 4 + j)] += a[size_t(i * 4 + k)] * b[size_t(k * 4 + j)];
    return c;
}

// The inverse of a turn and a move.
Matrix RigidInverse(const Matrix& m)
{
    Matrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[size_t(i * 4 + j)] = m[size_t(j * 4 + i)];
    for (int j = 0; j < 3; ++j)
        r[size_t(12 + j)] = -(m[12] * r[size_t(j)] + m[13] * r[size_t(4 + j)] + m[14] * r[size_t(8 + j)]);
    r[15] = 1;
    return r;
}

Matrix TurnMatrix(const RotationKeySource& q)
{
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z, xy = q.x * q.y, xz = q.x * q.z,
                yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {1 - 2 * (yy + zz),
            2 * (xy + wz),
            2 * (xz - wy),
            0,
            2 * (xy - wz),
            1 - 2 * (xx + zz),
            2 * (yz + wx),
            0,
            2 * (xz + wy),
            2 * (yz - wx),
            1 - 2 * (xx + yy),
            0,
            0,
            0,
            0,
            1};
}

// The turn a bone holds at rest, where it differs from the skeleton's outstretched one: the upper
// arms hanging at the sides and the weapons' attach bones turned back up against the hang (as
// ArmsAtRest keys them).
bool RestTurn(int32_t bone, RotationKeySource& turn)
{
    if (bone == kLeftUpperArm || bone == kRightUpperArm)
    {
        turn = HangingArm(0, bone == kLeftUpperArm ? 1 : -1, 0.05f);
        return true;
    }
    if (bone == kLeftWeapon || bone == kRightWeapon || bone == kRightWeapon2)
    {
        const float side = bone == kLeftWeapon ? 1.0f : -1.0f;
        turn = Then(Turn(0, 1, 0, 0, -0.8f), Turn(0, 0, 0, 1, side * kArmHang));
        return true;
    }
    return false;
}

// The elbows bent forward by `angle` (the forearms turn about the upper arms' vertical).
void BentElbows(std::vector<BoneSource>& b, int32_t frames, float angle)
{
    b[kLeftForearm].rotations = {Turn(0, 0, 1, 0, angle), Turn(frames, 0, 1, 0, angle)};
    b[kRightForearm].rotations = {Turn(0, 0, 1, 0, -angle), Turn(frames, 0, 1, 0, -angle)};
}

// Walking and running: the legs swing forward and back in turn, the knees bend backward as a leg
// swings through, the arms swing against the legs from the shoulders with the elbows bent.
void Stride(std::vector<BoneSource>& b, int32_t n, float amp, float elbows)
{
    b[16].rotations = Swing(n, 5, 1, 0, 0, amp, 0);
    b[20].rotations = Swing(n, 5, 1, 0, 0, amp, 0.5f);
    b[kLeftUpperArm].rotations.clear();
    b[kRightUpperArm].rotations.clear();
    for (int32_t f = 0; f <= n; f += 5)
    {
        b[kLeftUpperArm].rotations.push_back(HangingArm(f, 1, amp * 0.7f * Wave(f, n, 0.5f)));
        b[kRightUpperArm].rotations.push_back(HangingArm(f, -1, amp * 0.7f * Wave(f, n, 0)));
        b[17].rotations.push_back(Turn(f, 1, 0, 0, -amp * 0.9f * std::max(0.0f, Wave(f, n, 0.25f))));
        b[21].rotations.push_back(Turn(f, 1, 0, 0, -amp * 0.9f * std::max(0.0f, Wave(f, n, 0.75f))));
    }
    BentElbows(b, n, elbows);
}

struct MotionDef
{
    const char* file;
    int32_t frames;
};

// clang-format off
const MotionDef kMotions[] = {
    {"stand.ANI", 40}, {"walk.ANI", 30}, {"run.ANI", 20}, {"swim.ANI", 40}, {"jump.ANI", 24},
    {"die.ANI", 30},   {"sit.ANI", 20},  {"climb.ANI", 30}, {"attack.ANI", 24}, {"emote.ANI", 40},
    {"seated.ANI", 40}, {"standup.ANI", 20}, {"idle.ANI", 40},
};
// clang-format on

AnimationSource Motion(int32_t which)
{
    AnimationSource a;
    a.frameCount = kMotions[which].frames;
    a.bones = HumanoidSkeleton();
    const int32_t n = a.frameCount;
    auto& b = a.bones;
    // Every motion but the strokes of swimming and climbing starts from the arms at rest.
    if (which != 3 && which != 7)
        ArmsAtRest(b, n);
    switch (which)
    {
    case 0: // breathing, the arms still at the sides
        b[2].rotations = Swing(n, 10, 1, 0, 0, 0.05f, 0);
        BentElbows(b, n, 0.12f);
        break;
    case 1: // walk
        Stride(b, n, 0.5f, 0.3f);
        break;
    case 2: // run
        Stride(b, n, 0.9f, 1.2f);
        break;
    case 3: // swim strokes
        b[7].rotations = Swing(n, 5, 0, 0, 1, 1.2f, 0);
        b[12].rotations = Swing(n, 5, 0, 0, 1, 1.2f, 0.5f);
        break;
    case 4: // jump: the body rises and lands, the arms lift a little
        b[kLeftUpperArm].rotations.clear();
        b[kRightUpperArm].rotations.clear();
        for (int32_t f = 0; f <= n; f += 4)
        {
            const float up = std::sin(3.1415927f * float(f) / float(n));
            b[1].positions.push_back({f, 0, 1.0f + 0.6f * up, 0});
            b[kLeftUpperArm].rotations.push_back(Turn(f, 0, 0, 1, -kArmHang * (1.0f - 0.4f * up)));
            b[kRightUpperArm].rotations.push_back(Turn(f, 0, 0, 1, kArmHang * (1.0f - 0.4f * up)));
        }
        break;
    case 5: // fall over backwards (toward +z)
        b[0].rotations = {Turn(0, 1, 0, 0, 0), Turn(n / 2, 1, 0, 0, 0.8f), Turn(n, 1, 0, 0, 1.5707964f)};
        break;
    case 6: // sit down
        b[1].positions = {{0, 0, 1.0f, 0}, {n, 0, 0.55f, 0}};
        b[16].rotations = {Turn(0, 1, 0, 0, 0), Turn(n, 1, 0, 0, 1.5f)};
        b[20].rotations = {Turn(0, 1, 0, 0, 0), Turn(n, 1, 0, 0, 1.5f)};
        break;
    case 10: // seated: the end of sitting down held, breathing; it loops until the character stands
        b[1].positions = {{0, 0, 0.55f, 0}, {n, 0, 0.55f, 0}};
        b[16].rotations = {Turn(0, 1, 0, 0, 1.5f), Turn(n, 1, 0, 0, 1.5f)};
        b[20].rotations = {Turn(0, 1, 0, 0, 1.5f), Turn(n, 1, 0, 0, 1.5f)};
        b[2].rotations = Swing(n, 10, 1, 0, 0, 0.05f, 0);
        break;
    case 11: // stand up: sitting down backwards
        b[1].positions = {{0, 0, 0.55f, 0}, {n, 0, 1.0f, 0}};
        b[16].rotations = {Turn(0, 1, 0, 0, 1.5f), Turn(n, 1, 0, 0, 0)};
        b[20].rotations = {Turn(0, 1, 0, 0, 1.5f), Turn(n, 1, 0, 0, 0)};
        break;
    case 7: // climb
        b[7].rotations = Swing(n, 5, 0, 0, 1, 1.4f, 0);
        b[12].rotations = Swing(n, 5, 0, 0, 1, -1.4f, 0.5f);
        b[16].rotations = Swing(n, 5, 1, 0, 0, 0.6f, 0.5f);
        b[20].rotations = Swing(n, 5, 1, 0, 0, 0.6f, 0);
        break;
    case 8: // a blow of the right arm: raised high in front, struck down forward, back to rest
        b[kRightUpperArm].rotations = {HangingArm(0, -1, 0), HangingArm(8, -1, 2.6f),
                                       HangingArm(12, -1, 0.9f), HangingArm(n, -1, 0)};
        b[2].rotations = {Turn(0, 0, 1, 0, 0), Turn(12, 0, 1, 0, 0.4f), Turn(n, 0, 1, 0, 0)};
        break;
    case 12: // an idle look round: the head turns side to side, the arms stay at the sides
        BentElbows(b, n, 0.12f);
        b[5].rotations = Swing(n, 5, 0, 1, 0, 0.5f, 0);
        b[2].rotations = Swing(n, 10, 1, 0, 0, 0.05f, 0);
        break;
    default: // wave: the right arm up and out, the forearm waving
        b[kRightUpperArm].rotations = {Turn(0, 0, 0, 1, kArmHang), Turn(8, 0, 0, 1, -1.0f),
                                       Turn(32, 0, 0, 1, -1.0f), Turn(n, 0, 0, 1, kArmHang)};
        b[kRightForearm].rotations = Swing(n, 4, 0, 0, 1, 0.5f, 0);
        b[5].rotations = Swing(n, 10, 1, 0, 0, 0.2f, 0);
        break;
    }
    return a;
}

// The monsters', NPCs' and dealers' own takes of two motions the characters share: their idle
// variant (the characters' wave) is the idle look round, and their hit reaction (the characters'
// jump) a flinch, the body rocked back and the arms swung forward a little, so that no figure
// stands with its arms out.
AnimationSource FigureMotion(int32_t which)
{
    if (which == 9)
        return Motion(12);
    if (which != 4)
        return Motion(which);
    AnimationSource a;
    a.frameCount = kMotions[which].frames;
    a.bones = HumanoidSkeleton();
    const int32_t n = a.frameCount;
    auto& b = a.bones;
    ArmsAtRest(b, n);
    BentElbows(b, n, 0.12f);
    b[2].rotations = {Turn(0, 1, 0, 0, 0), Turn(n / 3, 1, 0, 0, 0.3f), Turn(n, 1, 0, 0, 0)};
    b[kLeftUpperArm].rotations = {HangingArm(0, 1, 0.05f), HangingArm(n / 3, 1, 0.5f),
                                  HangingArm(n, 1, 0.05f)};
    b[kRightUpperArm].rotations = {HangingArm(0, -1, 0.05f), HangingArm(n / 3, -1, 0.5f),
                                   HangingArm(n, -1, 0.05f)};
    return a;
}

// The action list: motion id -> motion (index into kMotions), end mode, next motion; -1 empty.
std::vector<ActionEntrySource> ActionList()
{
    std::vector<ActionEntrySource> list(126);
    const auto set = [&](int32_t id, int32_t motion, int32_t endMode, int32_t next)
    {
        ActionEntrySource& e = list[id];
        e.name = kMotions[motion].file;
        e.endMode = endMode;
        e.nextMotion = next;
        if (motion == 8) // attacks: the trail and the hit
        {
            e.trailStart = 4;
            e.trailEnd = 16;
            e.hitFrame = 10;
        }
    };
    set(0, 0, 1, 0);
    set(1, 1, 1, 0);
    set(2, 2, 1, 0);
    for (int32_t id : {3, 4, 5})
        set(id, 1, 1, 0);
    set(6, 3, 1, 0);
    set(7, 3, 1, 0);
    set(8, 4, 2, 0);
    set(9, 5, 0, 0);
    set(10, 6, 2, 12);
    set(11, 11, 2, 0);
    set(12, 10, 1, 0);
    for (int32_t id : {13, 14, 15})
        set(id, 4, 2, 0);
    // The idle variants a standing character falls into now and then.
    set(16, 12, 2, 0);
    set(17, 12, 2, 0);
    set(18, 7, 1, 0);
    set(19, 0, 1, 0);                   // the character selection's pose
    for (int32_t id : {20, 21, 22, 97}) // on a mount: seated
        set(id, 10, 1, 0);
    for (int32_t id = 23; id <= 84; ++id)
        set(id, 8, 2, 0);
    // Skills: the casts loop until the result comes, the spell and support poses end standing,
    // and the swings of the animation codes strike at their hit frame.
    for (int32_t id : {85, 88, 91})
        set(id, 9, 1, 0);
    for (int32_t id : {87, 90, 93})
        set(id, 9, 2, 0);
    for (int32_t id : {100, 103, 104, 105, 106, 107, 108, 109, 110})
        set(id, 8, 2, 0);
    set(101, 2, 2, 0);
    set(102, 8, 0, 0);
    set(114, 4, 2, 0);
    for (int32_t id = 116; id <= 125; ++id)
        set(id, 9, 2, 0);
    return list;
}

struct PieceBox
{
    int32_t bone;
    ModelBox box;
    // An arm piece lies along x from its joint toward the next one; other pieces stand upright.
    bool alongX = false;
};

// The face of a piece at its bone's joint: the top of an upright piece, the end of an arm piece
// nearest the joint.
bool AtJoint(const PieceBox& p, const ModelVertex& v)
{
    if (!p.alongX)
        return v.y >= p.box.max[1];
    const float jointX = kSkeleton[p.bone].x;
    const float nearEnd =
        std::abs(p.box.min[0] - jointX) < std::abs(p.box.max[0] - jointX) ? p.box.min[0] : p.box.max[0];
    return v.x == nearEnd;
}

// A skinned mesh of boxes, each following its bone; the joint face of a box whose bone has a
// parent blends half with the parent, so joints bend smoothly.
SkinMeshSource Pieces(const std::vector<PieceBox>& boxes)
{
    SkinMeshSource mesh;
    for (int32_t bone = 0; bone < kBones; ++bone)
        mesh.boneOffsets.push_back(HumanoidBoneOffset(bone));
    for (const PieceBox& p : boxes)
    {
        const ModelMeshSource box = BoxMesh(p.box, "");
        const uint16_t base = uint16_t(mesh.vertices.size());
        const int32_t parent = kSkeleton[p.bone].parent < 0 ? p.bone : kSkeleton[p.bone].parent;
        for (const ModelVertex& v : box.vertices)
        {
            SkinVertexSource s;
            s.x = v.x, s.y = v.y, s.z = v.z;
            s.nx = v.nx, s.ny = v.ny, s.nz = v.nz;
            s.u = v.u, s.v = v.v;
            s.firstBone = uint8_t(p.bone);
            s.secondBone = uint8_t(AtJoint(p, v) ? parent : p.bone);
            s.weight = s.secondBone == s.firstBone ? 1.0f : 0.5f;
            mesh.vertices.push_back(s);
        }
        for (uint16_t i : box.indices)
            mesh.indices.push_back(uint16_t(base + i));
    }
    return mesh;
}

PieceBox Around(int32_t bone, float halfWidth, float down, float up)
{
    const BoneDef& b = kSkeleton[bone];
    PieceBox p{bone, {}};
    p.box.min[0] = b.x - halfWidth, p.box.min[1] = b.y - down, p.box.min[2] = b.z - halfWidth;
    p.box.max[0] = b.x + halfWidth, p.box.max[1] = b.y + up, p.box.max[2] = b.z + halfWidth;
    return p;
}

// An arm piece of `bone` from x = `from` to its child joint (plus `past` beyond it), `halfWidth`
// thick around the bone's height: the pieces of one arm meet end to end, and the upper arm starts
// at the chest's side, so the arm hangs on the body without a shoulder standing up when it hangs.
PieceBox Along(int32_t bone, float from, float past, float halfWidth)
{
    const BoneDef& b = kSkeleton[bone];
    float to = from;
    for (const BoneDef& child : kSkeleton)
        if (child.parent == bone)
        {
            to = child.x;
            break;
        }
    to += to < 0.0f ? -past : past;
    PieceBox p{bone, {}, true};
    p.box.min[0] = std::min(from, to), p.box.max[0] = std::max(from, to);
    p.box.min[1] = b.y - halfWidth, p.box.max[1] = b.y + halfWidth;
    p.box.min[2] = b.z - halfWidth, p.box.max[2] = b.z + halfWidth;
    return p;
}

// Boxes of parts 0..5, the helmet (6) and the whole body for the shadow (7); `scale` widens them
// per race.
std::vector<PieceBox> PartBoxes(int32_t part, float scale)
{
    const float w = 0.06f * scale;
    switch (part)
    {
    case 0: // the chest with the neck the head sits on, and the upper arms
        return {Around(3, 2.5f * w, 0.35f, 0.15f), Around(4, 0.8f * w, 0.1f, 0.06f),
                Along(7, 2.5f * w, 0.0f, w), Along(12, -2.5f * w, 0.0f, w)};
    case 1:
        return {Along(8, kSkeleton[8].x, 0.0f, 0.8f * w), Along(9, kSkeleton[9].x, 0.02f, 0.7f * w),
                Along(13, kSkeleton[13].x, 0.0f, 0.8f * w), Along(14, kSkeleton[14].x, 0.02f, 0.7f * w)};
    case 2:
        return {Around(1, 2.2f * w, 0.1f, 0.1f), Around(16, w, 0.4f, 0.02f), Around(20, w, 0.4f, 0.02f)};
    case 3:
        return {Around(17, 0.8f * w, 0.4f, 0.05f), Around(21, 0.8f * w, 0.4f, 0.05f),
                Around(18, w, 0.08f, 0.02f), Around(22, w, 0.08f, 0.02f)};
    case 4:
        return {Around(5, 1.5f * w, 0.08f, 0.12f)};
    case 5:
        return {Around(5, 1.6f * w, -0.12f, 0.18f)};
    case 6:
        return {Around(5, 1.8f * w, -0.05f, 0.2f)};
    default:
    {
        std::vector<PieceBox> all;
        for (int32_t p = 0; p <= 4; ++p)
            for (const PieceBox& b : PartBoxes(p, scale))
                all.push_back(b);
        return all;
    }
    }
}

const char* const kRaceFolders[4] = {"data/Character/Human", "data/Character/Elf", "data/Character/Vile",
                                     "data/Character/DeathEater"};
// clang-format off
const char* const kCodes[4][4] = {
    {"humf", "humm", "huwf", "huwm"}, {"elmr", "elmm", "elwr", "elwm"},
    {"vimr", "vimm", "viwr", "viwm"}, {"demf", "demr", "dewf", "dewr"},
};
// clang-format on
const char* const kPartNames[7] = {"upper", "hand", "lower", "foot", "face", "hair", "helmet"};
const char* const kRacePrefix[4] = {"hu", "el", "vi", "de"};

std::string Dds(uint32_t argb)
{
    return EncodeDds(CheckerImage(8, 8, 4, argb, argb | 0x00404040), DdsFormat::A8R8G8B8, false);
}

void WriteMotions(DataFolder& folder, const std::string& aniFolder)
{
    for (int32_t m = 0; m < int32_t(std::size(kMotions)); ++m)
        folder.AddMember(aniFolder + "/" + kMotions[m].file, EncodeAni(Motion(m)));
}

// The motions of the model lists' figures (monsters, NPCs, the card table's dealers).
void WriteFigureMotions(DataFolder& folder, const std::string& aniFolder)
{
    for (int32_t m = 0; m < int32_t(std::size(kMotions)); ++m)
        folder.AddMember(aniFolder + "/" + kMotions[m].file, EncodeAni(FigureMotion(m)));
}

void WriteCharacters(DataFolder& folder)
{
    const std::string alt = EncodeAlt(ActionList());
    for (int32_t race = 0; race < 4; ++race)
    {
        const std::string base = kRaceFolders[race];
        WriteMotions(folder, base + "/ANI");
        const float scale = 1.0f + 0.1f * float(race);
        for (int32_t part = 0; part < 7; ++part)
        {
            const std::string stem = std::string(kRacePrefix[race]) + "_" + kPartNames[part];
            folder.AddMember(base + "/3DC/" + stem + ".3DC", Encode3dc(Pieces(PartBoxes(part, scale))));
            folder.AddMember(base + "/DDS/" + stem + "_a.dds", Dds(0xFF806040 + 0x101010 * uint32_t(part)));
            folder.AddMember(base + "/DDS/" + stem + "_b.dds", Dds(0xFF405080 + 0x101010 * uint32_t(part)));
        }
        for (int32_t set = 0; set < 4; ++set)
        {
            const std::string code = kCodes[race][set];
            folder.AddMember(base + "/" + code + "_action.ALT", alt);
            folder.AddMember(base + "/3DC/" + code + "_shadow.3DC", Encode3dc(Pieces(PartBoxes(7, scale))));
            for (int32_t part = 0; part < 7; ++part)
            {
                const std::string stem = std::string(kRacePrefix[race]) + "_" + kPartNames[part];
                PartListSource list;
                list.meshes = {stem + ".3DC"};
                list.textures = {stem + "_a.dds", stem + "_b.dds"};
                // Eight entries: face, hair and item model numbers 0..7.
                for (int32_t e = 0; e < 8; ++e)
                    list.entries.push_back({0, e % 2, part == 4 ? 1 : 0});
                folder.AddMember(base + "/" + code + "_" + kPartNames[part] + ".MLT", EncodeMlt(list));
            }
        }
    }
}

// Motion slots of the models: walk, run, three attacks, death, idle, hit reaction, idle variant.
const char* const kModelMotions[9] = {"walk.ANI", "run.ANI",   "attack.ANI", "attack.ANI", "LOAD",
                                      "die.ANI",  "stand.ANI", "jump.ANI",   "emote.ANI"};

MonsterModelSource Model(int32_t index, const char* mesh, const char* texture, const char* sound,
                         const char* deathSound)
{
    MonsterModelSource m;
    for (int32_t s = 0; s < 9; ++s)
        m.animations[s] = kModelMotions[s];
    // Odd models have a third attack with its own sound; even ones name none ("LOAD").
    const bool thirdAttack = index % 2 == 1;
    if (thirdAttack)
        m.animations[4] = "attack.ANI";
    m.sounds[0] = sound;
    m.sounds[1] = sound;
    if (thirdAttack)
        m.sounds[2] = sound;
    // The fourth sound is the one a monster makes as it dies.
    if (deathSound)
        m.sounds[3] = deathSound;
    // Every fourth model has all four effect lists (the last plays at its death).
    if (index % 4 == 0)
        m.effects = {"Attack.EFT", "LevelUp.EFT", "Start.EFT", "Portal.EFT"};
    m.meshes = {{mesh, texture}};
    m.height = 1.6f + 0.2f * float(index % 5);
    if (index % 3 == 0)
        m.boneEffects = {{5, 0}, {14, 1}};
    if (index % 10 == 7)
        m.alpha = 160;
    return m;
}

void WriteModelFamily(DataFolder& folder, const std::string& data, const std::vector<std::string>& files,
                      int32_t count, const char* prefix, const char* sound, const char* deathSound)
{
    WriteFigureMotions(folder, data + "/ANI");
    const std::string bodies[2] = {std::string(prefix) + "_a.3DC", std::string(prefix) + "_b.3DC"};
    folder.AddMember(data + "/3DC/" + bodies[0], Encode3dc(Pieces(PartBoxes(7, 1.3f))));
    folder.AddMember(data + "/3DC/" + bodies[1], Encode3dc(Pieces(PartBoxes(7, 0.8f))));
    const std::string skins[3] = {std::string(prefix) + "_1.dds", std::string(prefix) + "_2.dds",
                                  std::string(prefix) + "_3.dds"};
    for (int32_t i = 0; i < 3; ++i)
        folder.AddMember(data + "/DDS/" + skins[i], Dds(0xFF604020 + 0x203010 * uint32_t(i)));
    for (const std::string& file : files)
    {
        std::vector<MonsterModelSource> models;
        for (int32_t i = 0; i < count; ++i)
            models.push_back(Model(i, bodies[i % 2].c_str(), skins[i % 3].c_str(), sound, deathSound));
        folder.AddMember(data + "/" + file, EncodeMon(models));
    }
}

} // namespace

// The card game's dealers in data/Strip: ten lists, each of six models (model n stands at the
// table after the n-th won guessing stage), every list in its own colour, brighter stage by stage.
void WriteDealerModels(DataFolder& folder)
{
    const std::string data = "data/Strip";
    WriteFigureMotions(folder, data + "/ANI");
    folder.AddMember(data + "/3DC/dealer.3DC", Encode3dc(Pieces(PartBoxes(7, 1.0f))));
    static const uint32_t kListColours[10] = {0xFFB03030, 0xFF30A040, 0xFF3050C0, 0xFFB0A020, 0xFF9030B0,
                                              0xFF20A0A0, 0xFFC06020, 0xFF607080, 0xFF803050, 0xFF50B070};
    for (int32_t list = 0; list < 10; ++list)
    {
        const std::string stem =
            std::string(list < 5 ? "Strip_L_0" : "Strip_F_0") + std::to_string(list % 5 + 1);
        std::vector<MonsterModelSource> models;
        for (uint32_t stage = 0; stage < 6; ++stage)
        {
            const std::string skin = stem + "_" + std::to_string(stage) + ".dds";
            folder.AddMember(data + "/DDS/" + skin, Dds(kListColours[list] + 0x080808 * stage));
            MonsterModelSource m;
            for (int32_t s = 0; s < 9; ++s)
                m.animations[size_t(s)] = kModelMotions[s];
            m.meshes = {{"dealer.3DC", skin}};
            m.height = 1.7f;
            models.push_back(m);
        }
        folder.AddMember(data + "/" + stem + ".MON", EncodeMon(models));
    }
}

std::vector<BoneSource> HumanoidSkeleton()
{
    // The skeleton in its rest pose: each bone's place under its parent as the outstretched
    // skeleton gives it, turned where the bone rests otherwise. A motion blending into another
    // passes through the rest pose, so the arms stay down between motions.
    std::vector<BoneSource> bones;
    for (int32_t bone = 0; bone < kBones; ++bone)
    {
        BoneSource s;
        s.parent = kSkeleton[bone].parent;
        const Matrix outstretched = Bind(kSkeleton[bone], TurnedBone(bone));
        s.bind = outstretched;
        if (s.parent >= 0)
        {
            Matrix local = Times(outstretched, RigidInverse(Bind(kSkeleton[s.parent], TurnedBone(s.parent))));
            if (RotationKeySource turn; RestTurn(bone, turn))
                local = Times(TurnMatrix(turn), local);
            s.bind = Times(local, bones[size_t(s.parent)].bind);
        }
        bones.push_back(s);
    }
    return bones;
}

std::array<float, 16> HumanoidBoneOffset(int32_t bone)
{
    const BoneDef& b = kSkeleton[bone];
    if (!TurnedBone(bone))
        return Translation(-b.x, -b.y, -b.z);
    // The inverse of the turn and then the move: p -> (p - t) R with R its own inverse.
    return {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, b.x, -b.y, b.z, 1};
}

int32_t HumanoidBone(const std::string& name)
{
    for (int32_t i = 0; i < kBones; ++i)
        if (name == kSkeleton[i].name)
            return i;
    return -1;
}

void WriteActorModels(DataFolder& folder)
{
    WriteCharacters(folder);
    WriteItemModels(folder);
    // Every model number the sample monster and NPC tables use lies inside these lists. The
    // program spells the folders "Data/Monster" and "data/Monster"; names match without regard
    // to case, and one spelling per folder keeps the archive index to one folder (the game tables
    // already use "data/NPC").
    WriteModelFamily(folder, "data/Monster", {"Monster.MON"}, 110, "mob", "mob_attack001.wav",
                     "mob_die001.wav");
    WriteModelFamily(folder, "data/NPC", {"Npc.MON"}, 56, "npc", "npc_greet001.wav", nullptr);
    WriteVehicles(folder);
}

} // namespace mkdata
