#include "actors/CCharacterChat.h"

CCharacterChat::~CCharacterChat()
{
    if (Text.texture)
        Text.texture->Release();
    Text.texture = nullptr;
}
