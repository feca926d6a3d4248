#pragma once

// The round shadow under items, monsters, NPCs and far characters: "data/shadow.tga" on a square
// that leans with the ground and floats 0.05 above it. The object also holds the sphere map
// ("data/spheremap.bmp") that the character programs reflect on shiny parts.

#include "platform/gfx/GfxMath.h"
#include "render/CTexture.h"

class CRoundShadow
{
public:
    CRoundShadow() = default;
    virtual ~CRoundShadow() = default;
    CRoundShadow(const CRoundShadow&) = delete;
    CRoundShadow& operator=(const CRoundShadow&) = delete;

    // False when either texture fails.
    bool Load();
    void Release();
    // A square of side 2 size centred at (x, y + 0.05, z), leaning with the ground there: flat in
    // a dungeon, else the terrain's slope from the heights at (x - 1, z + 1), (x + 1, z + 1) and
    // (x, z - 1) (both answers from the installed character world).
    void Draw(float size, float x, float y, float z);
    // The world matrix of that square for the ground normal n.
    static GfxMatrix GroundMatrix(const GfxVector3& n, float x, float y, float z);
    static GfxVector3 GroundNormal(float x, float z);

    CTexture shadowTexture;
    CTexture sphereMap;
};

extern CRoundShadow TheRoundShadow;
