#pragma once

#include <cstdint>

// What the renderer and its effects ask of the world above them: the player's character, the
// default-pool resources of the layers above, and the ground. GameInit installs the world's answer
// in TheRenderer.settings.world; until then the renderer asks a world that knows nothing.
class IRenderWorld
{
public:
    virtual ~IRenderWorld() = default;

    // The player's character for the statistics overlay and the glow's map rule. False when there
    // is no player character.
    virtual bool GetPlayerPosition(float& x, float& y, float& z, int32_t& map, bool& gameMaster) = 0;

    // ResetDevice and Destroy release the resources with the renderer's own before the reset, and
    // ResetDevice makes them again after it.
    virtual void OnDeviceLost() = 0;
    virtual void OnDeviceReset() = 0;

    // The ground height the emitter effects snap particles to. False when no ground is known: the
    // particles keep their spawn height.
    virtual bool GetGroundHeight(float x, float z, float& height) = 0;
};
