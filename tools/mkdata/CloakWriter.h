#pragma once

// Cape files: cloth data files (a cape grid), cloth lists (.pc) and name lists (the .CTL cape
// texture lists with 256-byte names, the emblem lists with 260-byte names).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mkdata
{

struct ClothVertexSource
{
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
};

// Vertices row-major, (rows + 1) x (cols + 1); three indices per triangle.
struct ClothGridSource
{
    int32_t rows = 0, cols = 0;
    std::vector<ClothVertexSource> vertices;
    std::vector<uint16_t> indices;
};

struct ClothPinSource
{
    uint8_t enabled = 0;
    int32_t particle = -1, bone = -1;
    float x = 0, y = 0, z = 0;
};

struct ClothEntrySource
{
    int32_t clothFile = 0, textureIndex = 0, clothType = 0, staticMesh = -1;
    int32_t cols = 0, rows = 0;
    int32_t emblemCol = 0, emblemRow = 0, emblemHalfCols = 0, emblemHalfRows = 0;
    std::vector<ClothPinSource> pins; // up to 20
};

std::string EncodeClothData(const ClothGridSource& grid);
std::string EncodeClothList(const std::vector<std::string>& clothFiles,
                            const std::vector<ClothEntrySource>& entries,
                            const std::vector<std::string>& staticMeshes);
std::string EncodeNameList(const std::vector<std::string>& names, size_t nameSize);

} // namespace mkdata
