/*
 * Stores a character's chat text as a balloon and draws it each frame, counting ChatTimeLeft down
 * by the frame time and dropping the balloon once it falls below zero; null or empty text sets
 * nothing.
 */
#include "actors/CCharacter.h"
#include "actors/CharacterRender.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"

CCharacterChat* CCharacter::SetChat(const char* text)
{
    if (!text || !text[0])
        return nullptr;
    Chat = std::make_unique<CCharacterChat>(text);
    ChatTimeLeft = ChatSeconds;
    return Chat.get();
}

void CCharacter::RenderChat()
{
    // The reflection in the water shows no balloons.
    if ((WaterReflection && CharacterPass().ReflectionPass) || !TalkBalloon || !Chat)
        return;
    Chat->Render(Position);
    ChatTimeLeft -= FrameElapsed;
    if (ChatTimeLeft < 0.0f)
        Chat.reset();
}
