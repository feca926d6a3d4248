#pragma once

#include <cstdint>

// The textures of the framed tip box.
// Stand-in until the tip box is built: it only tracks whether they are loaded.
namespace TipBoxTextures
{
inline int32_t Loaded = 0;
inline void Load()
{
    Loaded = 1;
}
inline void Release()
{
    Loaded = 0;
}
} // namespace TipBoxTextures
