#pragma once

// The keyboard as the world control step reads it: DirectInput key codes of this poll against the
// previous one, and the key guard that most movement and command keys share.

#include <cstdint>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "shell/KeyCapture.h"

namespace controlkeys
{

inline const SKeyboard* Keys()
{
    return TheInput ? TheInput->Keyboard() : nullptr;
}

// Key codes come from CONFIG.INI too: a code outside 0..255 is never down. A key that typed into a
// text field reads up, also in the frame whose Enter closed the field.
inline bool Held(int32_t code)
{
    const SKeyboard* k = Keys();
    return k && code >= 0 && code < 256 && k->IsKeyDown(uint8_t(code)) &&
           !TheInput->KeyTypedIntoField(uint8_t(code));
}
inline bool Pressed(int32_t code)
{
    const SKeyboard* k = Keys();
    return k && code >= 0 && code < 256 && k->IsKeyPressed(uint8_t(code)) &&
           !TheInput->KeyTypedIntoField(uint8_t(code));
}
inline bool Released(int32_t code)
{
    const SKeyboard* k = Keys();
    return k && code >= 0 && code < 256 && k->IsKeyReleased(uint8_t(code)) &&
           !TheInput->KeyTypedIntoField(uint8_t(code));
}

inline bool Typing()
{
    return TheInput->textEntryActive != 0;
}

// No key binding is being captured in the options window and no confirmation waits for the server.
inline bool KeyGuard()
{
    return !KeyCaptureActive && !ThePlayerData->IsBusy();
}

// The quick action code of this frame: the slot bars' request first, else the one the attack and
// duel handlers left. Clearing takes it from where it came.
inline uint16_t QuickCode()
{
    return ThePlayerData->PendingAction ? ThePlayerData->PendingAction : ThePlayerData->OwnActionRequest;
}
inline void ClearQuickCode()
{
    if (ThePlayerData->PendingAction)
        ThePlayerData->PendingAction = 0;
    else
        ThePlayerData->OwnActionRequest = 0;
}

} // namespace controlkeys
