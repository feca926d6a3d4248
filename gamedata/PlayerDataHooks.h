#pragma once

#include <cstdint>
#include <functional>

// What the player data's rules need from the layers above it: the world's characters, the
// sound at the camera and the chat window. Each hook may be empty; the rule then skips that step.
struct PlayerDataHooks
{
    // A character hit while in state 7 goes back to state 0 with motion 0.
    std::function<void(uint32_t characterId)> ReleaseHeldCharacter;
    // Plays a wave at the camera position with the given distance.
    std::function<void(const char* wave, float distance)> PlayCameraSound;
    // Prints a text in the chat window as the given message type.
    std::function<void(const char* text, int32_t type)> PrintMessage;
};
