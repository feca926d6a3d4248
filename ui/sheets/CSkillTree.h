#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IFrameWindow.h"

// The skill tree: a fixed picture of twelve skills, each drawn with its icon once learned, its
// name, its level, or the mode it needs while the character does not list it. Opened only from the
// skill sheet and closed with it; its position is not kept.
class CSkillTree : public CWindow, public IFrameWindow
{
public:
    static constexpr int32_t kWidth = 590, kHeight = 370;
    static constexpr int32_t kNameWidth = 70;

    struct Node
    {
        float left, right, top, bottom; // the icon in the atlas
        int32_t x, y;                   // from the tree's corner
        int32_t kind;                   // the requirement text: message 470 + kind
        uint16_t skillId;
    };
    static const std::array<Node, 12> kNodes;

    // Width in pixels of the first `bytes` bytes of a text.
    using TextWidth = std::function<int32_t(const char* text, int32_t bytes)>;
    // The small font's width.
    static int32_t SmallTextWidth(const char* text, int32_t bytes);
    // The name as the tree draws it, into `out` (`outSize` bytes, terminated): a name wider than
    // `limit` is cut before the first character at which the width passes the limit, never inside
    // a character of two bytes, and ends in ".."; a name cut by the buffer alone ends there, at a
    // character's edge. Returns how far the name is drawn left of its node: 17 for a cut name, 10
    // below 55 pixels, else 15.
    static int32_t FitName(const char* text, int32_t limit, char* out, size_t outSize,
                           const TextWidth& width = SmallTextWidth);

    CSkillTree();
    ~CSkillTree() override;

    int32_t Process() override;
    void Render() override;

    // IFrameWindow: the manager opens the tree with the sheet, but it shows only once the sheet's
    // button opens it; closing the sheet closes it.
    void LoadTextures() override {}
    void ReleaseTextures() override;

    // Loads the images and the close button and shows the tree; Close gives them back and hides it.
    void Open();
    void Close();

    CInfoBox info;
    CImageQuad Background, Icons;
    CButton CloseButton;

private:
    void RenderNode(const Node& node);
};
