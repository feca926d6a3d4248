/*
 * Reads this frame's mouse through the global input object and plays interface sounds at the
 * camera eye; without either global the state stays idle or no sound plays.
 */
#include "ui/framework/UiMouse.h"

#include "engine/CInput.h"
#include "engine/CSoundManager.h"
#include "render/CRenderer.h"

UiMouseState UiMouse()
{
    UiMouseState m;
    const CInput* input = TheInput;
    if (!input)
        return m;
    m.x = input->GetMouseX();
    m.y = input->GetMouseY();
    m.left = input->GetLeftState();
    m.prevLeft = input->GetPrevLeftState();
    // The wheel stays 0 when the input has no mouse device.
    if (const SMouse* mouse = input->Mouse())
        m.wheel = mouse->Current().z;
    return m;
}

void PlayInterfaceSound(int32_t id)
{
    if (!TheSoundManager)
        return;
    const SoundVec eye{TheRenderer.eye.x, TheRenderer.eye.y, TheRenderer.eye.z};
    TheSoundManager->PlayKeyedSound(0, id, eye, 1000.0f);
}
