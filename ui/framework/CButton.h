#pragma once

#include <array>
#include <cstdint>

#include "platform/gfx/GfxTypes.h"
#include "ui/framework/CResSprite.h"

// The push button every window embeds: a textured quad with up to five visual states (one texture
// with five UV rectangles, or separate images), an optional caption and tooltip, a fade-in, a
// blink mode and a click behaviour. Windows call Update from their process step with their own
// position and act when it returns 1, and Render from their render step.
class CButton
{
public:
    // Visual states (UV index).
    enum State : int32_t
    {
        StateNormal = 0,
        StateHover = 1,
        StatePressed = 2,
        StateSelected = 3, // type 1; type 4 draws its disabled look here
        StateDisabled = 4, // type 1
    };
    // What a button's caption is tinted for (types 1 and 4).
    enum Look : int32_t
    {
        LookNormal,
        LookDisabled,
        LookBlinking,
        LookPressed,
        LookSelected,
        LookHovered,
    };
    static constexpr size_t kCaptionSize = 1024;
    static constexpr size_t kTooltipSize = 256;
    // Left u, right u, top v, bottom v for states 0 to 4 in turn.
    using UvTable = std::array<float, 20>;
    // Left, top, right, bottom texture pixels for states 0 to 4.
    using PixelRects = std::array<std::array<int32_t, 4>, 5>;

    // Quarter-width columns of the band v0..v1 of a texture, one column per state (-1: nothing
    // drawn for that state).
    static UvTable QuarterColumns(const std::array<int, 5>& columns, float v0 = 0.0f, float v1 = 1.0f);

    CButton() = default;
    virtual ~CButton();
    CButton(const CButton&) = delete;
    CButton& operator=(const CButton&) = delete;

    // One texture with five UV rectangles; the hover state is drawn. The two unused names of the
    // original interface are gone.
    void Create(int32_t parentX, int32_t parentY, int32_t offsetX, int32_t offsetY, int32_t spriteWidth,
                int32_t spriteHeight, int32_t hitWidth, int32_t hitHeight, const char* caption,
                const char* texture, int32_t behaviour, const UvTable& uv, const char* tooltip);
    // The same with the hit size equal to the sprite size and no tooltip.
    void CreateUV(int32_t parentX, int32_t parentY, int32_t offsetX, int32_t offsetY, int32_t spriteWidth,
                  int32_t spriteHeight, const char* caption, const char* texture, int32_t behaviour,
                  const UvTable& uv);
    void CreateFromPixelRects(int32_t parentX, int32_t parentY, int32_t offsetX, int32_t offsetY,
                              int32_t spriteWidth, int32_t spriteHeight, int32_t hitWidth, int32_t hitHeight,
                              const char* caption, const char* texture, int32_t textureWidth,
                              int32_t textureHeight, int32_t behaviour, const PixelRects& rects);
    // States 0 to 3 are four frames stacked vertically in the given column; state 4 keeps the
    // whole texture.
    void CreateFromStrip(int32_t parentX, int32_t parentY, int32_t offsetX, int32_t offsetY,
                         int32_t spriteWidth, int32_t spriteHeight, int32_t hitWidth, int32_t hitHeight,
                         const char* caption, const char* texture, int32_t textureWidth,
                         int32_t textureHeight, int32_t behaviour, float column);
    // Separate normal, pressed and hover images (each may be null); the hover state is drawn
    // exactly when a hover image is given.
    void CreateFromFiles(int32_t parentX, int32_t parentY, int32_t offsetX, int32_t offsetY, int32_t width,
                         int32_t height, const char* caption, const char* normal, const char* pressed,
                         const char* hover, int32_t behaviour);

    // The close button the windows share, "talk1_close_button.tga": normal, hover and pressed from
    // the first three of its four quarter-width columns, each state's art in its column's top
    // left, drawn `size` square and taking clicks on `hit` square.
    void CreateClose(int32_t parentX, int32_t parentY, int32_t offsetX, int32_t offsetY, int32_t behaviour,
                     int32_t size = 32, int32_t hit = 22);

    // 1 when the button fired this frame.
    int32_t Update(int32_t parentX, int32_t parentY);
    int32_t UpdateAtStoredPos() { return Update(parentX, parentY); }
    void Render(int32_t parentX, int32_t parentY);
    void Draw();
    // A vertical scroll-bar thumb of the sprite height out of three pieces of the UV texture.
    void DrawStretched(int32_t parentX, int32_t parentY, int32_t type, int32_t vertical, int32_t pieceWidth,
                       int32_t pieceHeight, int32_t startLength, int32_t endLength);

    void Enable(int32_t flag) { enabled = flag ? 1 : 0; }
    void SetSelected(int32_t flag) { selected = flag ? 1 : 0; }
    int32_t IsSelected() const { return selected; }
    void SetOffset(int32_t ox, int32_t oy)
    {
        offsetX = ox;
        offsetY = oy;
    }
    void SetSize(int32_t w, int32_t h);
    // Caption (at most kCaptionSize - 1 bytes, never cut inside a double-byte character).
    void SetCaption(const char* text);
    // A caption kept in the code page it was written in, drawn converted from it whatever the
    // region's code page.
    void SetCaption(const char* text, int codePage);
    void SetCaptionOffset(int32_t ox, int32_t oy)
    {
        captionOffsetX = ox;
        captionOffsetY = oy;
    }
    // Tooltip (at most kTooltipSize - 1 bytes, cut the same way); null clears it.
    void SetTooltip(const char* text);
    // A tooltip kept in the code page it was written in, drawn converted from it whatever the
    // region's code page.
    void SetTooltip(const char* text, int codePage);
    void SetAlpha(float value) { alpha = value; }
    void SetDisabledAlpha(float factor) { disabledAlpha = factor; }
    void SetClickSound(int32_t flag) { clickSound = flag ? 1 : 0; }
    void SetBlink(float period, uint8_t stateA, uint8_t stateB);
    void StopBlink() { blink = 0; }
    // Gives the images back to the cache and clears the selected flag.
    void ReleaseSprites();
    // 1 when the mouse is inside the hit rectangle (edges included) and, with pressFlag, the
    // primary button went down this frame after being idle.
    int32_t IsMouseOver(int32_t pressFlag) const;

    // What Draw shows now (without advancing the blink): the UV state and the caption look.
    int32_t CurrentState(Look* look = nullptr) const;
    // The caption colour Draw uses for a look.
    GfxColour CaptionColour(Look look) const;
    uint8_t AlphaByte() const;
    const char* Caption() const { return caption.data(); }
    const char* Tooltip() const { return tooltip.data(); }

    uint8_t enabled = 1;
    uint8_t selected = 0;
    uint8_t hover = 0;
    int32_t behaviour = 0;
    uint8_t hoverImage = 0;
    uint8_t uvMode = 0;
    int32_t offsetX = 0, offsetY = 0;
    int32_t screenX = 0, screenY = 0;
    int32_t spriteWidth = 0, spriteHeight = 0;
    int32_t hitWidth = 0, hitHeight = 0;
    int32_t captionWidth = 0, captionHeight = 0;
    int32_t parentX = 0, parentY = 0;
    std::array<float, 5> uvLeft{0, 0, 0, 0, 0};
    std::array<float, 5> uvRight{1, 1, 1, 1, 1};
    std::array<float, 5> uvTop{0, 0, 0, 0, 0};
    std::array<float, 5> uvBottom{1, 1, 1, 1, 1};
    float alpha = 1.0f;
    float disabledAlpha = 1.0f;
    uint8_t pressState = 0; // 0 idle, 1 pressed (armed), 2 pressed but the mouse left
    uint8_t blink = 0;
    float blinkTimer = 0.0f, blinkPeriod = 0.0f;
    uint8_t blinkStateA = 0, blinkStateB = 0, blinkState = 0;
    // The UV-mode texture, then the normal, pressed and hover images of image mode.
    std::array<ResSpriteHandle, 4> images{};
    uint8_t hasTooltip = 0;
    int32_t captionOffsetX = 0, captionOffsetY = 0;
    uint8_t clickSound = 1;
    uint32_t nextRepeatTime = 0;

private:
    void BeginCreate(int32_t parentX, int32_t parentY, int32_t offsetX, int32_t offsetY, int32_t spriteWidth,
                     int32_t spriteHeight, int32_t hitWidth, int32_t hitHeight, const char* caption,
                     int32_t behaviour);
    void SetUv(const UvTable& uv);
    void DrawImage(const ResSpriteHandle& handle, GfxColour colour, float x, float y, float w, float h,
                   float u0, float u1, float v0, float v1) const;
    void DrawTooltip() const;
    void Place(int32_t px, int32_t py);
    bool Hovered() const;
    int32_t Fire();

    std::array<char, kCaptionSize> caption{};
    std::array<char, kTooltipSize> tooltip{};
    static constexpr int kRegionCaption = -1;
    int captionCodePage = kRegionCaption; // or the code page SetCaption was given
    int tooltipCodePage = kRegionCaption; // or the code page SetTooltip was given
};
