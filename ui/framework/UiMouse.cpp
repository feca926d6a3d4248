#include "ui/framework/UiMouse.h"

#include "render/CRenderer.h"
// The input object and the sound manager are still defined by the application until they move
// beside their classes in engine/; this is the interface's only look at them.
#include "app/StaticObjects.h"

UiMouseState UiMouse()
{
    UiMouseState m;
    m.x = TheInput.GetMouseX();
    m.y = TheInput.GetMouseY();
    m.left = TheInput.GetLeftState();
    m.prevLeft = TheInput.GetPrevLeftState();
    return m;
}

void PlayInterfaceSound(int32_t id)
{
    const SoundVec eye{TheRenderer.eye.x, TheRenderer.eye.y, TheRenderer.eye.z};
    TheSoundManager.PlayKeyedSound(0, id, eye, 1000.0f);
}
