#pragma once

// The texture list: the engine textures of the loaded zone shared by path, recycled through a
// pool. Its textures stay valid until ReleaseAll, which the world manager calls when it clears a
// zone; callers never release list textures themselves.

#include "engine/SResourceList.h"
#include "engine/STexture.h"

class STextureList : public SResourceList<STexture>
{
public:
    // The texture of folder "\" name: the one already in the list with exactly that path, or a
    // newly loaded one. With replacement on, a name longer than 4 characters has its last 3
    // characters replaced by the extension first (in a copy; the caller's text stays). Null when
    // the texture cannot be loaded; the list and the pool are then as they were.
    STexture* Load(const char* folder, const char* name);
};
