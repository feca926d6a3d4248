#pragma once

#include <cstdint>

#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"

// What the personal and the guild duel tell the player: system messages in the chat window and
// the duel music of the event slot.

inline void PrintDuelMessage(int32_t id, int32_t type)
{
    PrintText(type, GetMsg(id));
}

// The event slot keeps a piece that is already on.
inline void PlayDuelMusic()
{
    if (TheSoundManager)
        TheSoundManager->PlayEventMusic("bgm_vs.wav", true);
}

inline void FadeDuelMusic()
{
    if (TheSoundManager)
        TheSoundManager->FadeOutEventMusic();
}
