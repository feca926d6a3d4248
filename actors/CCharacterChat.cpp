/*
 * Makes a character's chat balloon texture on construction and releases it on destruction; Render
 * projects the point Rise above the character to the screen and draws the plate there.
 */
#include "actors/CCharacterChat.h"

#include "actors/NamePlate.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"

CCharacterChat::CCharacterChat(const char* text)
{
    CTextTextureBuilder* builder = TheRenderer.textTextureBuilder.get();
    TextTexture* made = builder ? builder->Create(text) : nullptr;
    if (!made)
        return;
    // Text keeps the made texture, which the destructor releases.
    Text = *made;
    delete made;
}

CCharacterChat::~CCharacterChat()
{
    if (Text.texture)
        Text.texture->Release();
    Text.texture = nullptr;
}

void CCharacterChat::Render(const float* position)
{
    if (!ShowInterface)
        return;
    const GfxVector3 anchor(position[0], position[1] + Rise, position[2]);
    GfxVector3 screen{};
    TheRenderer.Project(&screen, &anchor);
    DrawPlate(screen.x, screen.y, screen.z, BoxColour, TextColour, Text);
}
