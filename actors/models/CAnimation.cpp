/*
 * Decodes an .ANI animation into bones whose parents always come earlier, then samples poses at a
 * frame time. Read hands the file's bytes to Decode, which keeps the bones only once every record
 * has been read. SamplePose and BlendPose build each bone's unparented matrix through BoneMatrix,
 * which locates the surrounding keys with FindKeys. They then multiply that matrix by the parent's
 * pose from the same pass.
 */
#include "actors/models/CAnimation.h"

#include <cstdio>
#include <cstring>

#include "actors/models/BoneMath.h"
#include "engine/SAFile.h"
#include "engine/SByteReader.h"
#include "platform/gfx/GfxMath.h"

namespace
{

// Bytes of a bone record without keys: parent, bind matrix, the two key counts.
constexpr uint64_t kBoneRecordMin = 4 + 64 + 4 + 4;

// Where a track of n keys stands at t: key i, and f towards key i + 1 (f = 0 holds key i).
struct KeySpan
{
    int32_t i = 0;
    float f = 0.0f;
    bool hold = true;
};

// Key search: the first key below the last whose frame is past t - 2, one back when that key
// lies after t. A track that cannot be interpolated at t (one key, t before the first key, t at
// or past the last key, or an interval of no frames) holds key i.
template <typename Key>
KeySpan FindKeys(const std::vector<Key>& keys, float t, bool rotationEnd, int32_t frameCount)
{
    KeySpan s;
    // Callers pass a non-empty track; BoneMatrix tests for empty before calling.
    const int32_t n = static_cast<int32_t>(keys.size());
    int32_t i = n - 1;
    // Worked example, frames 0, 10, 20 and t = 12: neither 0 nor 10 is past 10, so i stays 2; key
    // 20 lies after 12, so i becomes 1. A position track gets f = (12 - 10) / (20 - 10) = 0.2; a
    // rotation runs to frameCount, say 30, so f = 2 / 20 = 0.1.
    for (int32_t k = 0; k < n - 1; ++k)
        if (static_cast<float>(keys[k].frame) > t - 2.0f)
        {
            i = k;
            break;
        }
    if (static_cast<float>(keys[i].frame) > t && i > 0)
        --i;
    s.i = i;
    // Past the last key it holds: with frames 0, 10, 20 and t = 25 the search ends at i = 2 and
    // key 2 is returned as is.
    if (n < 2 || static_cast<float>(keys[n - 1].frame) <= t || i + 1 >= n)
        return s;
    const float start = static_cast<float>(keys[i].frame);
    // Rotations run their last interval to the end of the animation.
    const float end = (rotationEnd && i + 1 == n - 1) ? static_cast<float>(frameCount)
                                                      : static_cast<float>(keys[i + 1].frame);
    // t < start happens before the first key, where i stays 0; an empty interval would divide by
    // zero.
    if (t < start || end <= start)
        return s;
    s.f = (t - start) / (end - start);
    s.hold = false;
    return s;
}

// Clears the translation row m[3][0..2], keeping the rotation part; callers write their own
// translation there afterwards.
GfxMatrix WithoutTranslation(GfxMatrix m)
{
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    return m;
}

BoneQuaternion Quat(const ROTATION_KEY& k)
{
    return {k.x, k.y, k.z, k.w};
}

} // namespace

int32_t CAnimation::SetPath(const char* folder, const char* name)
{
    // snprintf truncates to the 260-byte buffer and terminates it; a null part becomes an empty
    // string, so a null folder gives "/name".
    std::snprintf(path, sizeof(path), "%s/%s", folder ? folder : "", name ? name : "");
    return 1;
}

int32_t CAnimation::LoadFrom(const char* folder, const char* name)
{
    SetPath(folder, name);
    return Load();
}

int32_t CAnimation::Read(const char* file)
{
    // A loaded animation is kept without reading the file again; Free must run before a reload.
    if (loaded)
        return 1;
    Free();
    std::vector<uint8_t> bytes;
    if (SAFReadWholeFile(file, bytes, nullptr) != 0)
        return 0;
    return Decode(bytes.data(), bytes.size());
}

int32_t CAnimation::Decode(const uint8_t* data, size_t size)
{
    if (loaded)
        return 1;
    Free();
    SByteReader in(data, size);
    uint16_t count = 0;
    if (!in.I32(firstValue) || !in.I32(frameCount) || !in.U16(count))
        return 0;
    if (uint64_t(count) > in.Left() / kBoneRecordMin)
        return 0;
    // Bones are built locally and moved in only on success; since Free already ran, a refused file
    // leaves the animation empty.
    std::vector<ANIM_BONE_DATA> read(count);
    for (int32_t b = 0; b < count; ++b)
    {
        ANIM_BONE_DATA& bone = read[b];
        float m[16];
        if (!in.I32(bone.parent) || !in.Floats(m, 16))
            return 0;
        // The parent's matrices must already be known: a later or own index is refused.
        if (bone.parent >= b)
            return 0;
        std::memcpy(&bone.bind[0][0], m, sizeof(m));
        bone.inverseBind = MatrixInverse(bone.bind);
        // A root keeps its bind matrix; a child's is taken relative to the parent through the
        // parent's inverse bind, already computed because the parent index is below b.
        bone.local = bone.parent >= 0 ? MatrixMultiply(bone.bind, read[bone.parent].inverseBind) : bone.bind;
        int32_t n = 0;
        if (!in.I32(n))
            return 0;
        if (n > 0)
        {
            // Checked against the 20-byte key size before resize, so a huge count is refused
            // instead of allocated.
            if (uint64_t(n) > in.Left() / sizeof(ROTATION_KEY))
                return 0;
            bone.rotationKeys.resize(n);
            for (ROTATION_KEY& k : bone.rotationKeys)
                if (!in.I32(k.frame) || !in.F32(k.x) || !in.F32(k.y) || !in.F32(k.z) || !in.F32(k.w))
                    return 0;
            bone.rotationKeyCount = n;
            // Any key of either kind marks the bone animated; otherwise BoneMatrix returns local
            // unchanged.
            bone.animated = 1;
        }
        if (!in.I32(n))
            return 0;
        if (n > 0)
        {
            if (uint64_t(n) > in.Left() / sizeof(POSITION_KEY))
                return 0;
            bone.positionKeys.resize(n);
            for (POSITION_KEY& k : bone.positionKeys)
                if (!in.I32(k.frame) || !in.F32(k.x) || !in.F32(k.y) || !in.F32(k.z))
                    return 0;
            bone.positionKeyCount = n;
            bone.animated = 1;
        }
    }
    bones = std::move(read);
    boneCount = count;
    loaded = 1;
    return 1;
}

void CAnimation::Free()
{
    bones.clear();
    bones.shrink_to_fit();
    boneCount = 0;
    loaded = 0;
}

GfxMatrix CAnimation::BoneMatrix(const ANIM_BONE_DATA& bone, float t) const
{
    if (!bone.animated)
        return bone.local;
    GfxMatrix m;
    // Without rotation keys the rotation comes from local, and its translation is refilled below.
    if (bone.rotationKeys.empty())
        m = WithoutTranslation(bone.local);
    else
    {
        const KeySpan s = FindKeys(bone.rotationKeys, t, true, frameCount);
        const BoneQuaternion& q =
            s.hold ? Quat(bone.rotationKeys[s.i])
                   : QuaternionSlerp(Quat(bone.rotationKeys[s.i]), Quat(bone.rotationKeys[s.i + 1]), s.f);
        m = MatrixFromQuaternion(q);
    }
    if (bone.positionKeys.empty())
    {
        m[3][0] = bone.local[3][0];
        m[3][1] = bone.local[3][1];
        m[3][2] = bone.local[3][2];
    }
    else
    {
        const KeySpan s = FindKeys(bone.positionKeys, t, false, frameCount);
        const POSITION_KEY& a = bone.positionKeys[s.i];
        // When holding, b is a and f is 0, so key i comes out exactly.
        const POSITION_KEY& b = s.hold ? a : bone.positionKeys[s.i + 1];
        m[3][0] = a.x + (b.x - a.x) * s.f;
        m[3][1] = a.y + (b.y - a.y) * s.f;
        m[3][2] = a.z + (b.z - a.z) * s.f;
    }
    return m;
}

int32_t CAnimation::SamplePose(float t)
{
    for (int32_t j = 0; j < boneCount; ++j)
    {
        ANIM_BONE_DATA& bone = bones[j];
        const GfxMatrix m = BoneMatrix(bone, t);
        // Parents precede children (Decode refuses otherwise), so bones[parent].pose already holds
        // this frame's value.
        bone.pose = bone.parent >= 0 ? MatrixMultiply(m, bones[bone.parent].pose) : m;
    }
    return 1;
}

int32_t CAnimation::BlendPose(float t, float blendFrames, const CAnimation& target)
{
    // The blend weight: blendFrames 2.5 gives s = 0.5, halfway from the sampled pose to target's
    // rest pose; 5 gives s = 1, the rest pose.
    const float s = blendFrames / 5.0f;
    // Only bones present in both animations are blended; any others keep their previous pose.
    for (int32_t j = 0; j < boneCount && j < target.boneCount; ++j)
    {
        ANIM_BONE_DATA& bone = bones[j];
        const GfxMatrix m = BoneMatrix(bone, t);
        const GfxMatrix& rest = target.bones[j].local;
        const BoneQuaternion q =
            QuaternionSlerp(QuaternionFromMatrix(WithoutTranslation(m)), QuaternionFromMatrix(rest), s);
        GfxMatrix blended = MatrixFromQuaternion(q);
        for (int c = 0; c < 3; ++c)
            blended[3][c] = m[3][c] + (rest[3][c] - m[3][c]) * s;
        bone.pose = bone.parent >= 0 ? MatrixMultiply(blended, bones[bone.parent].pose) : blended;
    }
    return 1;
}
