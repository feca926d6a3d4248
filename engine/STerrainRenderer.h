#pragma once

// The terrain's splat renderer: turns the current leaves of a block's visible patches into
// vertex and index lists per layer (and a base list for the light-map pass of the two-stage
// path), and draws each layer as detail texture x alpha map under the block's light map. Lists
// are rebuilt only when the terrain view changed; other frames redraw the stored buffers. It also
// owns the map's layer table and the small decal patch mesh.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ArrayPair.h"
#include "engine/SBufferPair.h"
#include "engine/STerrainFrustum.h"
#include "engine/STerrainProgram.h"
#include "engine/STexture.h"

class SCamera;
class SFile;
class STerrainBlock;
class STerrainPatch;
class STriNode;

// A triangle corner during emission: patch-relative sample and its vertex slots (base, 8 layers).
struct SCorner
{
    int x, z;
    int16_t* base;
    int16_t* layer;
};

struct STerrainDraw
{
    int32_t baseVertex = 0;
    int32_t startIndex = 0;
    int32_t vertexCount = 0;
    int32_t primitiveCount = 0;
};

// The one-pass triangles of a block that have the same layers.
struct STerrainMaskDraw
{
    uint8_t mask = 0;
    STerrainDraw draw;
};

struct STerrainLayer
{
    char name[256] = {};
    STexture detail;
    ArrayPair staging; // block-space positions; the flush makes the texture coordinates
    float tileSize = 0;
    float repeat = 0;
    char footstep[256] = {};

    bool IsTextured() const { return detail.Texture() != nullptr; }
};

// Limits on the layer table read from a map: each layer allocates its own staging.
constexpr int32_t kMaxTerrainLayers = 64;

class STerrainRenderer
{
public:
    static STerrainRenderer& Get();

    // Picks the path from the device's three-stage texturing, allocates the staging lists and the shared
    // buffers (0.6 x triangles vertices, 3 x triangles indices each) and builds the patch mesh.
    bool Init(int32_t layerCapacity, int32_t layerTriangles, int32_t baseTriangles, int32_t bufferTriangles);
    // Count, then per layer a 256-byte detail name, a float tile size and a 256-byte footstep
    // name; detail textures are loaded from detailFolder. A count of 0 or less keeps the table.
    bool LoadLayers(const char* detailFolder, SFile* file);
    void FreeLayers();
    void BeginFrame();
    // Empties the fill counts of the active path's buffers (the view changed).
    void ResetBuffers();
    void SetBlock(STerrainBlock* block) { current = block; }

    // Emission of one visible patch's leaves into the staging lists.
    void EmitPatch(STerrainPatch& patch);
    // Moves the current block's staging lists into the shared buffers: positions in map-grid
    // space, so that all blocks draw under one transform, texture coordinates from block space.
    void Flush();
    void Draw();
    void DrawPatchMesh();
    // Writes the 25 heights of the decal patch mesh.
    bool WritePatchHeights(const float heights[25]);

    void SetExtensionReplacement(bool on, const char* extension);
    bool IsThreeStage() const { return threeStage; }
    // One draw per block with the terrain program (a device that runs pixel programs).
    bool IsOnePass() const { return onePass; }
    // From the next Init on, the layer passes even where the program runs (the reference frames
    // of the one-pass tests). On llvmpipe, counted in the rasteriser's instructions
    // (LP_NUM_THREADS=0 under callgrind), the one-pass frame costs 0.9x the passes' on
    // bench_terrain's field and 1.02x on bench_world's view, where most triangles carry one layer;
    // in time, with the rasteriser's threads, bench_world's frame runs about 5% faster in one
    // pass (one draw per mask instead of one per layer to bin and set up), so one pass is the
    // default.
    void PreferLayerPasses(bool on) { preferLayerPasses = on; }
    int32_t LayerCount() const { return layerCount; }
    int32_t CountRead() const { return countRead; }
    const STerrainLayer* Layer(int32_t i) const
    {
        return i >= 0 && i < layerCount ? &layers[size_t(i)] : nullptr;
    }
    // Triangles refused by a full staging list or buffer since Init (each rebuild logs once).
    int64_t DroppedTriangles() const { return dropped; }
    const SBufferPair& LayerBuffers() const { return threeStage ? buffers36 : buffers28; }
    const SBufferPair& BaseBuffers() const { return buffers20; }
    const ArrayPair& BaseStaging() const { return base; }

    // The terrain camera and the wider frustum the lists were built for (SRoamScene's view
    // operations); a view that leaves it rebuilds the lists.
    struct View
    {
        SCamera* camera = nullptr;
        STerrainFrustum frustum;
        bool frustumValid = false;
    };
    View view;

private:
    STerrainRenderer() = default;
    bool AllocStaging(ArrayPair& staging, int32_t triangles);
    void EmitNode(STerrainPatch& patch, SCorner l, SCorner r, SCorner a, STriNode* node);
    void EmitLeaf(STerrainPatch& patch, const SCorner& l, const SCorner& r, const SCorner& a, float distance);
    // With masks, a vertex is shared only by triangles of the same layer mask.
    bool AppendTriangle(ArrayPair& staging, int32_t vertexCapacity, int32_t indexCapacity,
                        STerrainPatch& patch, const SCorner* corners[3], int slot, uint8_t* masks = nullptr,
                        uint8_t mask = 0);
    // The texture sets follow the list: the base list one, a layer list three, the one-pass list
    // (masks given) map coordinates, block-space position and mask.
    bool AppendLayer(SBufferPair& buffers, const ArrayPair& staging, float repeat, int32_t stride,
                     STerrainDraw& draw, bool baseList, const uint8_t* masks = nullptr);
    bool InitOnePass();
    void FlushOnePass();
    void DrawOnePass();
    void DrawLayerPasses();
    void NoteDropped();

    ArrayPair base;
    ArrayPair onePassList;
    std::unique_ptr<uint8_t[]> onePassMasks;
    std::vector<uint16_t> onePassOrder;
    std::vector<int32_t> onePassMaskStart, onePassNext;
    int32_t onePassVertices = 0;
    STerrainProgram program;
    bool onePass = false;
    bool preferLayerPasses = false;
    SBufferPair buffers20, buffers28, buffers36;
    std::unique_ptr<STerrainLayer[]> layers;
    int32_t countRead = 0;
    int32_t layerCount = 0;
    int32_t layerTriangles = 0, baseTriangles = 0, bufferTriangles = 0;
    STerrainBlock* current = nullptr;
    SBufferPair patchMesh;
    bool replaceExtension = false;
    char extension[4] = {};
    bool threeStage = true;
    int64_t dropped = 0;
    bool droppedLogged = false;
};
