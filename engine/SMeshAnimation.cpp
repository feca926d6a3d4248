/*
 * Loads a motion definition from a file or from memory. Load reads the whole file through the
 * shared model-file helper and hands the bytes to LoadFromMemory. That function decodes the fixed
 * 108-byte layout field by field into a scratch copy and assigns it only when every read succeeds,
 * so a refused file leaves the current definition untouched.
 */
#include "engine/SMeshAnimation.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/SByteReader.h"
#include "engine/SModelFile.h"

namespace
{

const char* const kFunction = "SMeshAnimation::Load";
const char* const kSource = "SMeshAnimation";

bool ReadVec(SByteReader& in, Vec3& v)
{
    float f[3];
    if (!in.Floats(f, 3))
        return false;
    v = Vec3(f[0], f[1], f[2]);
    return true;
}

} // namespace

bool SMeshAnimation::Load(const char* folder, const char* fileName)
{
    std::vector<uint8_t> bytes;
    std::string path;
    if (!smodelfile::ReadWhole(folder, fileName, kFunction, kSource, bytes, path))
        return false;
    if (!LoadFromMemory(bytes.data(), bytes.size(), fileName))
    {
        smodelfile::ReportMalformed(kFunction, kSource, path, "not a 108-byte definition");
        return false;
    }
    return true;
}

bool SMeshAnimation::LoadFromMemory(const uint8_t* data, size_t size, const char* fileName)
{
    // The name must fit the name field with its terminator, so it can be at most 255 bytes; bytes
    // past the first 108 are never read.
    if (!fileName || std::strlen(fileName) >= sizeof(name) || size < kMeshAnimationFileSize)
        return false;
    SMeshAnimation d;
    // The reader covers only the first 108 bytes. The fields below total exactly 108 (4 + 4 + 12
    // for the first three, and so on), so Left() is zero when the read list matches the layout.
    SByteReader in(data, kMeshAnimationFileSize);
    bool ok = in.I32(d.updateInterval) && in.I32(d.swingOn) && ReadVec(in, d.swingAxis) &&
              in.F32(d.swingLimit) && in.F32(d.swingStep) && in.F32(d.unused) && in.I32(d.swingPause) &&
              in.I32(d.orbitOn) && ReadVec(in, d.orbitAxis) && in.F32(d.orbitStep) && in.F32(d.orbitRadius) &&
              in.I32(d.spinOn) && ReadVec(in, d.spinAxis) && in.F32(d.spinStep) && in.U16(d.slideOn) &&
              in.U16(d.slidePause) && ReadVec(in, d.slideDirection) && in.F32(d.slideStartSpeed) &&
              in.F32(d.slideSpeedFactor) && in.F32(d.slideDistance);
    if (!ok || in.Left() != 0)
        return false;
    std::memcpy(d.name, fileName, std::strlen(fileName) + 1);
    *this = d;
    return true;
}
