// The skill tree: its fixed nodes, the fitted names and the window's steps.

#include "ui/sheets/CSkillTree.h"

#include <cstdio>
#include <cstring>

#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "shell/ShellUtil.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{

// These are the colours for the names, the learned level and the requirement text.
constexpr GfxColour kTreeWhite = 0xFFFFFFFFu, kTreeYellow = 0xFFFFFF00u, kTreeRed = 0xFFFF0000u;
// This is the font index that SmallTextWidth measures with; it is also the font whose width
// decides how names are fitted.
constexpr int32_t kTreeSmallFont = 3;
// The requirement text for a node is this message plus the node's kind, so the table's kinds 0, 1
// and 3 read messages 470, 471 and 473.
constexpr int32_t kTreeRequirementText = 470;
// A listed skill whose Slot holds this value is drawn without its icon and without its level.
constexpr uint8_t kTreeNotLearned = 255;
constexpr int32_t kTreeCutOffset = 17, kTreeNarrowOffset = 10, kTreeWideOffset = 15, kTreeNarrowWidth = 55;

CButton::UvTable TreeCloseColumns()
{
    static constexpr int kColumn[5] = {0, 1, 2, 2, 3};
    CButton::UvTable uv{};
    for (size_t s = 0; s < 5; ++s)
    {
        uv[s * 4 + 0] = float(kColumn[s]) * 0.25f;
        uv[s * 4 + 1] = float(kColumn[s] + 1) * 0.25f;
        uv[s * 4 + 3] = 1.0f;
    }
    return uv;
}

// The x offset of a requirement text by its kind.
int32_t RequirementOffset(int32_t kind)
{
    // Kind 1 moves the text 7 pixels left, kind 3 moves it 10, and every other kind moves it 5.
    return kind == 1 ? -7 : kind == 3 ? -10 : -5;
}

// The byte length of the character at text[pos], never past `end`.
size_t TreeCharBytes(const char* text, size_t pos, size_t end)
{
    // The length starts at 1 and IsLeadByte may change it. A length of zero or below counts as 1,
    // and the result is capped at end - pos, so a lead byte at end - 1 yields 1.
    int32_t length = 1;
    IsLeadByte(uint8_t(text[pos]), length);
    return std::min(end - pos, size_t(length > 0 ? length : 1));
}

// The longest start of the text of at most `room` bytes that ends at a character's edge.
size_t WholeCharacters(const char* text, size_t bytes, size_t room)
{
    // This stops before the first character that would end past room. For example, with two single
    // bytes followed by two two-byte characters and a room of 5, it stops at 4.
    size_t pos = 0;
    while (pos < bytes)
    {
        const size_t n = TreeCharBytes(text, pos, bytes);
        if (pos + n > room)
            break;
        pos += n;
    }
    return pos;
}

} // namespace

// clang-format off
const std::array<CSkillTree::Node, 12> CSkillTree::kNodes = {{
    {0.0f,   0.125f, 0.0f, 0.5f, 88,  83,  0, 145},
    {0.125f, 0.25f,  0.0f, 0.5f, 34,  173, 3, 311},
    {0.25f,  0.375f, 0.0f, 0.5f, 143, 173, 0, 150},
    {0.375f, 0.5f,   0.0f, 0.5f, 143, 271, 1, 64},
    {0.5f,   0.625f, 0.0f, 0.5f, 283, 83,  0, 104},
    {0.625f, 0.75f,  0.0f, 0.5f, 229, 173, 1, 161},
    {0.75f,  0.875f, 0.0f, 0.5f, 338, 173, 0, 61},
    {0.875f, 1.0f,   0.0f, 0.5f, 338, 271, 3, 312},
    {0.0f,   0.125f, 0.5f, 1.0f, 479, 83,  0, 135},
    {0.125f, 0.25f,  0.5f, 1.0f, 425, 173, 3, 313},
    {0.25f,  0.375f, 0.5f, 1.0f, 534, 173, 0, 79},
    {0.375f, 0.5f,   0.5f, 1.0f, 534, 271, 1, 94},
}};
// clang-format on

int32_t CSkillTree::SmallTextWidth(const char* text, int32_t bytes)
{
    // The width in pixels of the first bytes of the text, in the small font.
    return TheRenderer.GetTextWidth(text, bytes, kTreeSmallFont);
}

int32_t CSkillTree::FitName(const char* text, int32_t limit, char* out, size_t outSize,
                            const TextWidth& width)
{
    // With no buffer, nothing is written. With no text, the buffer holds an empty string and the
    // narrow offset is returned.
    if (!out || outSize == 0)
        return kTreeNarrowOffset;
    out[0] = 0;
    if (!text)
        return kTreeNarrowOffset;
    const size_t bytes = std::strlen(text);
    const int32_t whole = width(text, int32_t(bytes));
    // A name that fits keeps as many whole characters as the buffer takes. The offset follows the
    // full width: 40 pixels gives 10, and 60 gives 15.
    if (whole <= limit)
    {
        const size_t kept = WholeCharacters(text, bytes, outSize - 1);
        std::memcpy(out, text, kept);
        out[kept] = 0;
        return whole < kTreeNarrowWidth ? kTreeNarrowOffset : kTreeWideOffset;
    }
    size_t cut = 0;
    // The cut grows one whole character at a time while the prefix's width stays within the limit,
    // so it ends on the last character that still fits.
    while (cut < bytes)
    {
        const size_t n = TreeCharBytes(text, cut, bytes);
        if (width(text, int32_t(cut + n)) > limit)
            break;
        cut += n;
    }
    // Room for the two dots and the terminator.
    const size_t kept = outSize >= 3 ? WholeCharacters(text, cut, outSize - 3) : 0;
    // For example, with 64 bytes the kept part is at most 61 bytes, and snprintf then adds the two
    // dots and the terminator. With fewer than 3 bytes, only as much of the dots as fits is
    // written.
    std::memcpy(out, text, kept);
    std::snprintf(out + kept, outSize - kept, "..");
    return kTreeCutOffset;
}

CSkillTree::CSkillTree()
{
    // The tree always starts at 200, 200, because no position is read or saved.
    x = 200;
    y = 200;
    width = kWidth;
    height = kHeight;
    visible = 0;
}

CSkillTree::~CSkillTree()
{
    Close();
}

void CSkillTree::Open()
{
    Background.Release();
    // The background atlas is 1024 by 512 and the icon atlas is 64 by 192. Both are released
    // first, so a second Open replaces them.
    Background.Load("data/interface", "skill_Tree.tga", 1024.0f, 512.0f);
    Icons.Release();
    Icons.Load("data/interface/icon", "skill_Tree_icon.tga", 64.0f, 192.0f);
    // The close button sits 567 pixels in, near the right edge of the 590-pixel tree.
    CloseButton.Create(x, y, 567, 2, 32, 32, 22, 22, nullptr, "talk1_close_button.tga", 0, TreeCloseColumns(),
                       nullptr);
    visible = 1;
}

void CSkillTree::Close()
{
    Background.Release();
    Icons.Release();
    CloseButton.ReleaseSprites();
    visible = 0;
}

void CSkillTree::ReleaseTextures()
{
    // Only a shown tree is closed here, because Close is what released the images and the button.
    if (visible)
        Close();
}

int32_t CSkillTree::Process()
{
    if (!visible)
        return 0;
    if (CloseButton.Update(x, y))
        Close();
    return DragMove();
}

void CSkillTree::RenderNode(const Node& node)
{
    CPlayerData& pd = *ThePlayerData;
    const int32_t nx = x + node.x, ny = y + node.y;
    // A negative index means the character does not list the skill.
    const int index = pd.FindSkillIndex(node.skillId);
    const SKILL_DATA* skill = index >= 0 ? pd.Skills.GetAt(index) : nullptr;
    char name[64];
    if (skill)
    {
        // A listed skill always gets its name, but only a learned one gets its icon and its level
        // number.
        const bool learned = skill->Slot != kTreeNotLearned;
        if (learned)
            Icons.DrawPart(kTreeWhite, float(nx), float(ny), 32.0f, 32.0f, node.left, node.right, node.top,
                           node.bottom);
        const SKILL_INFO* record = pd.GameTables.GetSkillInfo(skill->SkillId, skill->Level);
        if (record)
        {
            // The name is fitted to 70 pixels and drawn left of the node by the offset FitName
            // returns, 40 pixels below the icon's corner.
            const int32_t offset = FitName(record->Name, kNameWidth, name, sizeof name);
            TheRenderer.DrawTextSmall(nx - offset, ny + 40, kTreeWhite, name);
            // The level is drawn only when learned and when the record's Value0 is not zero.
            if (learned && record->Value0 != 0)
            {
                char level[8];
                std::snprintf(level, sizeof level, "%d", int(record->Value0));
                TheRenderer.DrawTextSmall(nx + 23, ny + 20, kTreeYellow, level);
            }
        }
        return;
    }
    // A skill the character does not list gets the red requirement text for its kind, together
    // with the name from its level 1 record.
    TheRenderer.DrawTextSmall(nx + RequirementOffset(node.kind), ny + 10, kTreeRed,
                              GetMsg(kTreeRequirementText + node.kind));
    if (const SKILL_INFO* first = pd.GameTables.GetSkillInfo(node.skillId, 1))
    {
        const int32_t offset = FitName(first->Name, kNameWidth, name, sizeof name);
        TheRenderer.DrawTextSmall(nx - offset, ny + 40, kTreeWhite, name);
    }
}

void CSkillTree::Render()
{
    if (!visible)
        return;
    Background.Draw(float(x), float(y));
    CloseButton.Render(x, y);
    // The hover state is rebuilt every frame. The loop below does not stop at the first hit, so if
    // icons overlapped, the last node in the table would win.
    info.shown = 0;
    for (const Node& node : kNodes)
        RenderNode(node);
    const UiMouseState mouse = UiMouse();
    for (const Node& node : kNodes)
    {
        const int32_t nx = x + node.x, ny = y + node.y;
        // The hover test is inclusive, as for the sheet's cells, so each icon answers on 33
        // pixels.
        if (mouse.x < nx || mouse.x > nx + 32 || mouse.y < ny || mouse.y > ny + 32)
            continue;
        const int index = ThePlayerData->FindSkillIndex(node.skillId);
        const SKILL_DATA* skill = index >= 0 ? ThePlayerData->Skills.GetAt(index) : nullptr;
        info.shown = 1;
        info.skillId = node.skillId;
        // A skill the character does not list is described at level 1.
        info.skillLevel = skill ? skill->Level : 1;
    }
    if (info.shown)
        info.ShowSkillInfo();
}
