#pragma once

// The base of the terrain scene: the operations on the process-wide terrain state (parameters,
// grid layout, node pool and renderer set-up, the terrain camera and its wider frustum).

#include <cstdint>

#include "engine/SGeometry.h"

class SCamera;
class STerrainFrustum;

class SRoamScene
{
public:
    // Resets the count of triangle nodes in use.
    SRoamScene();
    virtual ~SRoamScene();

    // The sixth value has no effect.
    static void SetScale(float scale, float heightScale, float heightOffset, float detail,
                         float splitThreshold, float extra);
    static void SetGrid(int32_t fieldSize, int32_t blockSize, int32_t patchSize, float unit);
    // 10,000 spare nodes, then the renderer's buffers.
    static bool InitGlobals(int32_t layerCapacity, int32_t layerTriangles, int32_t baseTriangles,
                            int32_t bufferTriangles);
    // Builds the terrain frustum from the camera at depth detail; frustumValid stays as it is.
    static void SetCamera(SCamera* camera);
    static SCamera* GetCamera();
    // True when the camera's view left the stored frustum: it is rebuilt (20 behind, 10 degrees
    // wider) and the renderer's buffers emptied.
    static bool UpdateView();
    static const Plane* GetCullPlanes();
    static STerrainFrustum& Frustum();
    static bool& FrustumValid();
};
