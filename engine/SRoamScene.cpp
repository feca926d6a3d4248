/*
 * Holds the process-wide terrain state behind static calls. The parameters live in a
 * function-local static shared by every scene. SetScale and SetGrid derive the scale and
 * grid-layout values, and InitGlobals reserves triangle nodes and sets up the renderer. The camera
 * and the wider terrain frustum live in the renderer singleton's view. UpdateView rebuilds that
 * frustum only when the camera's eye or any far corner leaves it, and empties the renderer's
 * buffers when it does.
 */
#include "engine/SRoamScene.h"

#include <cmath>

#include "engine/SCamera.h"
#include "engine/STerrainFrustum.h"
#include "engine/STerrainParams.h"
#include "engine/STerrainRenderer.h"
#include "engine/STriNode.h"

namespace
{

STerrainRenderer::View& View()
{
    return STerrainRenderer::Get().view;
}

} // namespace

STerrainParams& TerrainParams()
{
    // Created on first use and shared by all scenes and by the chunk code.
    static STerrainParams params;
    return params;
}

SRoamScene::SRoamScene()
{
    // Each new scene resets the node count in the shared parameters.
    TerrainParams().nodesInUse = 0;
}

SRoamScene::~SRoamScene() = default;

void SRoamScene::SetScale(float scale, float heightScale, float heightOffset, float detail,
                          float splitThreshold, float)
{
    STerrainParams& p = TerrainParams();
    p.scale = scale;
    // The inverses are stored for later use, so scale and heightScale are expected to be nonzero.
    p.inverseScale = 1.0f / scale;
    p.heightScale = heightScale;
    p.inverseHeightScale = 1.0f / heightScale;
    p.heightOffset = heightOffset;
    p.detail = detail;
    p.splitThreshold = splitThreshold;
    // A scale of 2, for example, gives an LOD distance of 75.
    p.lodDistance = 150.0f / scale;
}

void SRoamScene::SetGrid(int32_t fieldSize, int32_t blockSize, int32_t patchSize, float unit)
{
    STerrainParams& p = TerrainParams();
    p.unit = unit;
    p.fieldSize = static_cast<float>(fieldSize);
    // With the chunk's values (size 2048, block 1024, patch 32, unit 2) the results are: 1025
    // field samples, 513 block samples, 16 patch samples, 32 patches per block, root 4, a variance
    // tree size of 32, a maximum depth of 7 and a texel step of 1/512.
    p.fieldSamples = static_cast<int32_t>(static_cast<float>(fieldSize) / unit) + 1;
    p.blockSize = blockSize;
    p.patchSize = patchSize;
    p.patchesPerBlock = patchSize > 0 ? blockSize / patchSize : 0;
    p.blockSamples = static_cast<int32_t>(static_cast<float>(blockSize) / unit) + 1;
    p.patchSamples = static_cast<int32_t>(static_cast<float>(patchSize) / unit);
    const int32_t root = static_cast<int32_t>(std::sqrt(static_cast<float>(p.patchSamples)));
    p.varianceTreeSize = 1 << (root + 1);
    p.maxDepth = static_cast<int32_t>(std::sqrt(static_cast<float>(p.patchSamples)) + 3.0f);
    p.texelStep = 1.0f / static_cast<float>(p.blockSamples - 1);
}

bool SRoamScene::InitGlobals(int32_t layerCapacity, int32_t layerTriangles, int32_t baseTriangles,
                             int32_t bufferTriangles)
{
    STriNodePool::Get().Reserve(10000);
    return STerrainRenderer::Get().Init(layerCapacity, layerTriangles, baseTriangles, bufferTriangles);
}

void SRoamScene::SetCamera(SCamera* camera)
{
    View().camera = camera;
    if (camera)
        View().frustum.Build(camera, TerrainParams().detail, 0.0f, 0.0f);
}

SCamera* SRoamScene::GetCamera()
{
    return View().camera;
}

bool SRoamScene::UpdateView()
{
    STerrainRenderer::View& view = View();
    SCamera* camera = view.camera;
    if (!camera)
        return false;
    // If the stored frustum is valid and still holds the eye and all far corners, nothing needs
    // rebuilding.
    if (view.frustumValid)
    {
        bool inside = view.frustum.ContainsPoint(camera->eye);
        for (const Vec3& corner : camera->farCorners)
            inside = inside && view.frustum.ContainsPoint(corner);
        if (inside)
            return false;
    }
    view.frustumValid = true;
    view.frustum.Build(camera, camera->frustumDistance, 20.0f, 10.0f);
    // The buffered geometry belongs to the old frustum, so it is dropped.
    STerrainRenderer::Get().ResetBuffers();
    return true;
}

const Plane* SRoamScene::GetCullPlanes()
{
    STerrainRenderer::View& view = View();
    // Returns the terrain frustum once it is built, and also when there is no camera; otherwise
    // returns the camera's own planes.
    if (view.frustumValid || !view.camera)
        return view.frustum.planes;
    return view.camera->frustum.planes;
}

STerrainFrustum& SRoamScene::Frustum()
{
    return View().frustum;
}

bool& SRoamScene::FrustumValid()
{
    return View().frustumValid;
}
