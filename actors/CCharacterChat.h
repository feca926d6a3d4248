#pragma once

#include "render/CTextTextureBuilder.h"

// The speech balloon over a character: the texture of its text (colour tags kept) drawn in a
// half-transparent dark box above the head. Owned by the character, which counts its five seconds.
class CCharacterChat
{
public:
    static constexpr GfxColour BoxColour = 0x80484848;
    static constexpr GfxColour TextColour = 0xFFFFFFFF;
    // The balloon floats this far above the character's position.
    static constexpr float Rise = 1.5f;

    // The texture is made at once; a text the builder cannot make leaves an empty box.
    explicit CCharacterChat(const char* text);
    virtual ~CCharacterChat();
    CCharacterChat(const CCharacterChat&) = delete;
    CCharacterChat& operator=(const CCharacterChat&) = delete;

    // Box and text centred on the screen point of position + Rise; nothing with the interface
    // hidden.
    void Render(const float* position);

    TextTexture Text;
};
