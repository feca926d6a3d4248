#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "shell/ConfigIni.h"

struct TextTexture;
namespace platform::window
{
struct ImageCursor;
}

// The mouse as every window reads it, the cursor shape chosen from what lies under the mouse (a
// monster, a ground item, an NPC, a window) and the name of the monster under the mouse drawn
// above it. One object for the whole run.
class CCursor
{
public:
    static constexpr int32_t kCursorCount = 7;
    // The first of the seven cursor images (174 to 180), in the order of `cursors`.
    static constexpr int32_t kFirstCursor = 174;
    static constexpr size_t kNameSize = 260;

    // Built at compile time, the mouse in the middle of a screen of the default size.
    constexpr CCursor() = default;
    virtual ~CCursor();
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    // Makes the seven cursors; once, by the login screen. Returns 1.
    int32_t LoadCursors();
    // Gives the cursors back (the end of the run).
    void FreeCursors();
    // The per-frame cursor step after the mouse poll and picking.
    void Update();
    // Draws the hovered monster's name above it.
    void DrawTargetName();
    // Draws the name when it was not drawn yet in this frame; in any case marks it drawn.
    void DrawTargetNameOnce();
    void ReleaseTextures();
    // 1 when the mouse lies in the rectangle, edges included.
    int32_t IsInRect(int32_t left, int32_t right, int32_t top, int32_t bottom) const;
    // The cursor image a mode shows (174..180), -1 for the modes that leave the shape.
    static int32_t CursorForMode(uint8_t mode);

    int32_t mouseX = DefaultScreenWidth / 2, mouseY = DefaultScreenHeight / 2;
    int32_t nameFree = 1;
    uint8_t mode = 0;
    // The monster under the mouse as the cursor step found it, -1 when none.
    int32_t hoveredMonsterId = -1;
    std::array<platform::window::ImageCursor*, kCursorCount> cursors{};
    TextTexture* nameTexture = nullptr;
    int32_t nameHalfWidth = 0;
    char lastName[kNameSize] = {};
};

extern CCursor TheCursor;
