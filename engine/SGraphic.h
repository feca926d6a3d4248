#pragma once

// The engine's holder of the graphics device (created, reset and released by the renderer), of
// two facts from its capabilities, of the camera the current scene is seen through and of the
// draw settings every scene shares (texture size, entity distance fade).

#include <cstdint>

#include "platform/gfx/GfxTypes.h"

class GfxDevice;
class SCamera;

class SGraphic
{
public:
    // Constructed on the first call with nothing set; lives to the end of the process.
    static SGraphic& GetInstance();

    // Stores the device and reads its capabilities; the renderer calls it after creating the
    // device and after every reset, and with null when it destroys the device. Returns 0.
    int SetDevice(GfxDevice* newDevice);
    void ReadCaps();
    GfxDevice* GetDevice() const { return device; }

    GfxDevice* device = nullptr; // not owned
    SCamera* camera = nullptr;   // the camera in use (the world manager sets the game camera)
    // From the device's capabilities: its MaxSimultaneousTextures, and whether that allows the
    // three-stage texturing of the terrain and world renderers (more than 2).
    int32_t simultaneousTextures = 0;
    bool threeStageTexturing = false;
    // The size textures are loaded at (SetTextureSize in STexture.h): -1 keeps each file's own.
    int32_t textureSize = -1;

    // The distance fade of the entity trees (the setters in EntityQuadTree.h).
    struct EntityFade
    {
        bool on = false;
        float step = 0;
        float distance = 150.0f;
        GfxVector3 view{0, 0, 0};
    };
    EntityFade entityFade;

    // The pass the skinned characters are drawn in: set by the world render for each pass (the
    // water's reflection pass, which side of the water), read by the character, item and
    // chat-balloon draws; each character draw notes whether it used the skinning programs.
    struct CharacterPassState
    {
        bool ReflectionPass = false; // the water's reflection pass is being drawn
        int32_t WaterSide = 0;       // 0 above the water plane, 1 below
        bool VertexShaderActive = false;
    };
    CharacterPassState characterPass;

private:
    SGraphic() = default;
};
