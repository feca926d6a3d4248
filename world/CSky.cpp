#include "world/CSky.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/PlainName.h"
#include "shell/ConfigIni.h"

namespace
{

bool LoadSkyTexture(std::unique_ptr<CTexture>& texture, const char* name)
{
    texture.reset();
    if (!name || !*name || !IsPlainName(std::string_view(name, std::strlen(name))))
        return false;
    char path[300];
    std::snprintf(path, sizeof(path), "%s/%s", CSky::Folder, name);
    texture = std::make_unique<CTexture>();
    return texture->Load(path);
}

} // namespace

CSky::CSky() : ViewRange(GetViewRange(0)) {}

CSky::~CSky()
{
    Rain.Object.reset();
    Snow.Object.reset();
}

bool CSky::Create(const char* file)
{
    Textures[0] = std::make_unique<CTexture>();
    return file && *file && Textures[0]->Load(file);
}

bool CSky::LoadTexture(const char* sky, const char* cloud1, const char* cloud2)
{
    const bool a = LoadSkyTexture(Textures[1], sky);
    const bool b = LoadSkyTexture(Textures[2], cloud1);
    const bool c = LoadSkyTexture(Textures[3], cloud2);
    return a && b && c;
}

void CSky::ReleaseResources()
{
    for (int32_t index : {5, 4, 2, 3, 1, 0})
        Textures[index].reset();
    Snow.Object.reset();
    Rain.Object.reset();
}

void CSky::SetColour(uint8_t r, uint8_t g, uint8_t b)
{
    for (uint8_t* colour : {Colour1, Colour2})
    {
        colour[0] = r;
        colour[1] = g;
        colour[2] = b;
        colour[3] = 255;
    }
}

bool CSky::IsTextureLoaded(int32_t index) const
{
    return index >= 0 && index < TextureCount && Textures[index] && Textures[index]->texture != nullptr;
}
