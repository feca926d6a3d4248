#include "ui/framework/UiMouse.h"

#include "engine/CInput.h"
#include "engine/CSoundManager.h"
#include "render/CRenderer.h"

namespace
{
CInput* Input = nullptr;
CSoundManager* Sound = nullptr;
} // namespace

void SetUiDevices(CInput* input, CSoundManager* sound)
{
    Input = input;
    Sound = sound;
}

UiMouseState UiMouse()
{
    UiMouseState m;
    if (!Input)
        return m;
    m.x = Input->GetMouseX();
    m.y = Input->GetMouseY();
    m.left = Input->GetLeftState();
    m.prevLeft = Input->GetPrevLeftState();
    return m;
}

void PlayInterfaceSound(int32_t id)
{
    if (!Sound)
        return;
    const SoundVec eye{TheRenderer.eye.x, TheRenderer.eye.y, TheRenderer.eye.z};
    Sound->PlayKeyedSound(0, id, eye, 1000.0f);
}
