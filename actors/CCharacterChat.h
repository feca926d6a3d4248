#pragma once

#include "render/CTextTextureBuilder.h"

// The chat balloon over a character: the texture of its text. Owned by the character.
class CCharacterChat
{
public:
    CCharacterChat() = default;
    virtual ~CCharacterChat();
    CCharacterChat(const CCharacterChat&) = delete;
    CCharacterChat& operator=(const CCharacterChat&) = delete;

    TextTexture Text;
};
