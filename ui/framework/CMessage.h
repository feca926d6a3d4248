#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/framework/CButton.h"
#include "ui/framework/CResSprite.h"
#include "ui/framework/CStaticText.h"

// The in-window confirmation popup: a 253 x 215 box centred on the screen with text lines, up to
// three buttons and an optional "do not show again" check box. It has no loop of its own: its
// owner creates it with a kind, calls Update and Render every frame, reads the answer and deletes
// it. The countdown kinds answer by themselves when their time runs out.
class CMessage
{
public:
    static constexpr int32_t kWidth = 253;
    static constexpr int32_t kHeight = 215;
    static constexpr size_t kTextSize = 256;

    CMessage() = default;
    virtual ~CMessage();
    CMessage(const CMessage&) = delete;
    CMessage& operator=(const CMessage&) = delete;

    // Builds the kind's lines and buttons in the middle of the screen and runs Update once.
    int32_t Create(int32_t kind);
    // 0 while undecided; the 1-based index of the button that fired in list order; 2 when the
    // countdown of kind 23 or 24 has run out.
    int32_t Update();
    void Render();

    // The n-th line (the last one when n is beyond it), null without lines.
    CStaticText* GetLine(int32_t n);
    // The first line's text in place of what it showed.
    void SetFirstLine(const char* text);
    // The name kind 15 shows, and the first text of kind 24: copies cut to 255 bytes, never
    // inside a double-byte character.
    void SetName(const char* text);
    void SetCustomText(const char* text);
    // For `seconds` after it is first shown the box's buttons take no press (called before
    // Create): a box that takes the place of another under the pointer must not be answered by a
    // press aimed at the one before. The frame that creates the box does not count, so at a few
    // frames a second the player has seen it drawn at least once.
    void HoldButtons(float seconds);
    // A mouse button is down (or going up) over the box.
    bool IsMouseOverPressed() const;

    void AddLine(int32_t offsetX, int32_t offsetY, int32_t wrapWidth, int32_t visibleLines, uint8_t red,
                 uint8_t green, uint8_t blue, const char* text);
    void AddButton(int32_t offsetX, int32_t offsetY, int32_t spriteWidth, int32_t spriteHeight,
                   int32_t hitWidth, int32_t hitHeight, const char* caption, const char* texture,
                   int32_t behaviour, const CButton::UvTable& uv);
    void SetCheckPos(int32_t cx, int32_t cy);

    int32_t x = 0, y = 0, width = kWidth, height = kHeight;
    float alpha = 1.0f;
    uint8_t hover = 0;
    uint8_t checkShown = 0;
    int32_t checkX = 0, checkY = 0;
    char name[kTextSize] = {};
    float countdown = 0.0f;
    char customText[kTextSize] = {};
    int32_t kind = 0;
    // What is left of the hold of HoldButtons, and whether a frame after the creation has begun
    // counting it down.
    float buttonHold = 0.0f;
    bool holdCounting = false;
    ResSpriteHandle boxImage, checkImage;
    std::vector<std::unique_ptr<CStaticText>> lines;
    std::vector<std::unique_ptr<CButton>> buttons;

private:
    void AddMessageButton(int32_t offsetX, const char* texture);
    void AddCheckButton();
    void AddKind();
    void RewriteCountdownLine();
    // True while the hold keeps the buttons from taking a press; counts it down.
    bool ButtonsHeld();
    // The CONFIG.INI key the kind's check box writes, or null.
    const char* CheckKey() const;
};
