/*
 * Draws a blob shadow under an actor. Load reads the shadow texture and the sphere map. Draw lays
 * a white, textured square flat in the xz plane, then tilts and places it with GroundMatrix, using
 * the slope that GroundNormal measures. It draws the square alpha-blended, unlit and without depth
 * writes.
 */
#include "actors/CRoundShadow.h"

#include "actors/ICharacterWorld.h"
#include "render/CRenderer.h"

constinit CRoundShadow TheRoundShadow;

namespace
{

struct RoundShadowVertex
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(RoundShadowVertex) == 24);

constexpr uint32_t kRoundShadowFormat = GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;

} // namespace

bool CRoundShadow::Load()
{
    // Both loads run before the results are combined, so a failed shadow texture does not skip the
    // sphere map, as && would.
    const bool shadow = shadowTexture.LoadFullSize("data/shadow.tga");
    const bool sphere = sphereMap.LoadFullSize("data/spheremap.bmp");
    return shadow && sphere;
}

void CRoundShadow::Release()
{
    shadowTexture.SetPath("", "");
    sphereMap.SetPath("", "");
}

GfxVector3 CRoundShadow::GroundNormal(float x, float z)
{
    ICharacterWorld* world = CharacterWorld;
    // A dungeon floor counts as flat, so no heights are queried there.
    if (world->InDungeon())
        return GfxVector3(0.0f, 1.0f, 0.0f);
    const GfxVector3 a(x - 1.0f, world->GetHeight(x - 1.0f, z + 1.0f), z + 1.0f);
    const GfxVector3 b(x + 1.0f, world->GetHeight(x + 1.0f, z + 1.0f), z + 1.0f);
    const GfxVector3 c(x, world->GetHeight(x, z - 1.0f), z - 1.0f);
    // The edges are (2, hb − ha, 0) and (1, hc − ha, −2). On flat ground their cross product is
    // (0, 4, 0), which normalizes to straight up, the same as the dungeon answer.
    return Vec3Normalize(glm::cross(b - a, c - a));
}

GfxMatrix CRoundShadow::GroundMatrix(const GfxVector3& n, float x, float y, float z)
{
    GfxMatrix m(1.0f);
    // The first and third rows feed −n.x and −n.z into the second coordinate, so the square's x
    // and z edges rise and fall with the slope. n.y only scales y, which every vertex of the
    // square has at 0. The last row lifts the square 0.05 above y.
    const float rows[4][4] = {
        {1.0f, -n.x, 0.0f, 0.0f}, {0.0f, n.y, 0.0f, 0.0f}, {0.0f, -n.z, 1.0f, 0.0f}, {x, y + 0.05f, z, 1.0f}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = rows[r][c];
    return m;
}

void CRoundShadow::Draw(float size, float x, float y, float z)
{
    GfxDevice* d = TheRenderer.Device();
    if (!d)
        return;
    const float s = size;
    // Strip order (−s, s), (s, s), (−s, −s), (s, −s) gives two triangles covering the square.
    // White diffuse leaves the texture's own colour and alpha.
    const RoundShadowVertex quad[4] = {{-s, 0.0f, s, 0xFFFFFFFFu, 0.0f, 0.0f},
                                       {s, 0.0f, s, 0xFFFFFFFFu, 1.0f, 0.0f},
                                       {-s, 0.0f, -s, 0xFFFFFFFFu, 0.0f, 1.0f},
                                       {s, 0.0f, -s, 0xFFFFFFFFu, 1.0f, 1.0f}};
    TheRenderer.SetWorld(GroundMatrix(GroundNormal(x, z), x, y, z));
    d->SetTexture(0, shadowTexture.texture);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    d->SetFVF(kRoundShadowFormat);
    // The square has no normals: its texture is drawn unlit.
    const uint32_t lighting = d->GetRenderState(GFX_RS_LIGHTING);
    d->SetRenderState(GFX_RS_LIGHTING, 0);
    d->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, quad, sizeof(RoundShadowVertex));
    // Lighting gets back its saved value. Depth writes are switched on again. Blending, alpha test
    // and the texture stay as set here.
    d->SetRenderState(GFX_RS_LIGHTING, lighting);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
}
