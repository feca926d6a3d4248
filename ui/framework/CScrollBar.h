#pragma once

#include <array>
#include <cstdint>

#include "shell/WheelConsumed.h"
#include "ui/framework/CButton.h"

// The vertical or horizontal scroll bar of lists, chat panes and long texts: two arrow buttons, a
// track with a draggable thumb and an optional wheel area. Its value runs from 0 to a maximum; the
// owner sets the range from its content, calls Update every frame with its own position and shows
// what the value says. Not a window.
class CScrollBar
{
public:
    // Result flags of Update, summed.
    enum Result : int32_t
    {
        ArrowStartVertical = 1,
        ArrowEndVertical = 2,
        ArrowStartHorizontal = 4,
        ArrowEndHorizontal = 8,
        TrackBeforeVertical = 15,
        TrackAfterVertical = 16,
        TrackBeforeHorizontal = 32,
        TrackAfterHorizontal = 64,
        ThumbDragged = 240,
        ThumbReleased = 256,
        WheelMoved = 512,
    };
    // Left u, right u, top v, bottom v.
    using UvRect = std::array<float, 4>;
    // Normal, hover, pressed.
    using UvStates = std::array<UvRect, 3>;

    CScrollBar();
    virtual ~CScrollBar() = default;
    CScrollBar(const CScrollBar&) = delete;
    CScrollBar& operator=(const CScrollBar&) = delete;

    // Arrows and thumb from three image files. `reserved` is accepted and unused.
    void CreateFromFiles(int32_t parentX, int32_t parentY, float offsetX, float offsetY, float areaWidth,
                         float areaHeight, float arrowWidth, float arrowHeight, int32_t vertical,
                         float trackX, float trackY, float trackWidth, float trackHeight, int32_t reserved,
                         const char* arrow1Image, const char* arrow2Image, const char* thumbImage,
                         int32_t direction);
    // Everything from one texture; the thumb is drawn stretched with the arrow sprite size as the
    // size of its end pieces.
    void Create(int32_t parentX, int32_t parentY, float offsetX, float offsetY, float areaWidth,
                float areaHeight, int32_t arrowSpriteWidth, int32_t arrowSpriteHeight, int32_t arrowHitWidth,
                int32_t arrowHitHeight, int32_t vertical, float trackX, float trackY, float trackWidth,
                float trackHeight, const char* texture, int32_t textureWidth, int32_t textureHeight,
                const UvStates& arrow1, const UvStates& arrow2, const UvStates& thumbUv, float startLength,
                float endLength, int32_t direction);
    // One rectangle per arrow, a normal and a hover rectangle for the thumb.
    void CreateFlat(int32_t parentX, int32_t parentY, float offsetX, float offsetY, float areaWidth,
                    float areaHeight, float arrowWidth, float arrowHeight, int32_t vertical, float trackX,
                    float trackY, float trackWidth, float trackHeight, const char* texture,
                    int32_t textureWidth, int32_t textureHeight, const UvRect& arrow1, const UvRect& arrow2,
                    const UvRect& thumbNormal, const UvRect& thumbHover, int32_t direction);

    void SetRange(float contentLength, float visibleLength);
    void SetMax(float visibleLength, float maxValue, float thumbLength);
    void SetPos(float position) { value = position; }
    void ScrollBy(float delta);
    void SetFixedThumb(int32_t length) { fixedThumb = length; }
    void SetArrowStep(int32_t step) { arrowStep = step; }
    void SetSnapMode(int32_t mode) { snapMode = mode; }
    void SetArrowsHidden(int32_t flag) { arrowsHidden = flag; }
    void SetWheelArea(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t direction, float unit);
    int32_t IsMouseOverArea(int32_t pressFlag) const;

    int32_t Update(int32_t parentX, int32_t parentY);
    int32_t UpdateAtStoredPos() { return Update(parentX, parentY); }
    void Render(int32_t parentX, int32_t parentY);
    void RenderAtStoredPos() { Render(parentX, parentY); }
    void ReleaseSprites();

    float GetValue() const { return value; }
    float GetMax() const { return max; }
    float GetPage() const { return page; }
    // The thumb's length along the bar.
    int32_t ThumbLength() const { return vertical ? thumb.spriteHeight : thumb.spriteWidth; }
    // The thumb's offset along the bar, relative to the bar.
    int32_t ThumbOffset() const { return vertical ? thumb.offsetY : thumb.offsetX; }

    int32_t hover = 0;
    float alpha = 1.0f;
    int32_t parentX = 0, parentY = 0;
    float screenX = 0, screenY = 0;
    float offsetX = 0, offsetY = 0;
    float areaWidth = 0, areaHeight = 0;
    float arrowWidth = 0, arrowHeight = 0;
    float previousMouseX = 0, previousMouseY = 0;
    float grabOffsetX = 0, grabOffsetY = 0;
    CButton arrow1, arrow2, thumb;
    float trackX = 0, trackY = 0;
    float trackWidth = 0, trackHeight = 0;
    int32_t vertical = 1;
    int32_t direction = 0;
    float value = 0;
    float max = 0;
    float page = 0;
    int32_t trackPressed = 0;
    int32_t thumbReleased = 1;
    int32_t snapMode = 0;
    int32_t arrowsHidden = 0;
    int32_t thumbDrawType = 0;
    int32_t fixedThumb = 0;
    uint8_t wheelUsed = 0;
    uint8_t wheelDirection = 0;
    float wheelUnit = 60.0f;
    int32_t wheelX = 0, wheelY = 0, wheelWidth = 0, wheelHeight = 0;
    float startLength = 0, endLength = 0;
    int32_t pieceWidth = 0, pieceHeight = 0;
    int32_t thumbSelectedWhileDragging = 0;
    int32_t arrowStep = 1;

private:
    void BeginCreate(int32_t parentX, int32_t parentY, float offsetX, float offsetY, float areaWidth,
                     float areaHeight, float arrowWidth, float arrowHeight, int32_t vertical, float trackX,
                     float trackY, float trackWidth, float trackHeight, int32_t direction);
    void EndCreate();
    float TrackStart() const { return vertical ? trackY : trackX; }
    float TrackLength() const { return vertical ? trackHeight : trackWidth; }
    void SetThumbLength(float length);
    void EnableButtons();
    void LimitValue();
    void PlaceThumb();
};
