#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/framework/CWindow.h"

// The NPC dialog: portrait, name and role, the NPC's text in a scrolling box, the close button,
// the service button of the NPC's kind and the second button (its quests). The dialog's request
// step (NpcDialogStep.h) opens it for request 100 in the manager's talk slot and closes it when
// Process reports a button.
class CTalk : public CWindow
{
public:
    static constexpr size_t kTextSize = 128;
    // Process results besides 0: the close, service and second button; the scroll bar dragged.
    enum Result : int32_t
    {
        ResultClose = 1,
        ResultService = 2,
        ResultSecond = 3,
        ResultScrolling = 100,
    };

    CTalk() = default;
    ~CTalk() override;

    void Init(int32_t wx, int32_t wy, int32_t w, int32_t h);
    // The portrait "data/interface/NpcFace/<id>.tga"; the id is also the player data's
    // CurrentNpcFace, which the windows the dialog leads to show.
    void SetNpcFace(int32_t faceId);
    // Name and role, bounded whole-character copies into their 128 bytes.
    void SetNpcName(const char* name, int32_t kind, int32_t subType);
    void SetText(const char* text);
    void SetServiceButtons(int32_t kind, int32_t secondEnabled);
    void SetShopButtons(int32_t shopKind, int32_t secondEnabled);

    int32_t Process() override;
    void Render() override;
    bool IsMouseDownOver() const;

    int32_t serviceKind = 0;
    int16_t npcSubType = 0;
    uint8_t buttonCount = 0;
    CImageQuad portrait;
    CImageQuad background;
    CButton closeButton, serviceButton, secondButton;
    CStaticText text;
    CScrollBar scrollBar;
    int32_t mouseOver = 0;
    char npcName[kTextSize] = {};
    char npcRole[kTextSize] = {};

private:
    void CreateButtons(const char* serviceCaption, int32_t secondEnabled);
};
