// The sound, user and help pages of the options window.

#include <algorithm>
#include <cmath>

#include "engine/CInput.h"
#include "engine/CSoundManager.h"
#include "ui/framework/CResSpriteCache.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"
#include "ui/sheets/COptionWorkingSet.h"
#include "ui/sheets/CSheetOption.h"

namespace
{

// Drives three pages of the options window: sound, user and help. The sound and user pages move
// their sliders into the Working copy and apply each change at once to the sound manager or input.
// OK writes the page's settings, cancel or close re-applies the stored values, and reset restores
// the page's defaults. The help page builds topic buttons from the category table and loads the
// topic's images from the sprite cache. It draws a 200-row window into those images, scrolled when
// the content is taller. Each Process method returns 1 when it has taken the frame's input.
int32_t SliderLevel(const CScrollBar& slider)
{
    return int32_t(std::lround(slider.GetValue()));
}

// Index 0 sets background music, 1 effects, and any other value the world volume. The level is
// converted to hundredths of a decibel. Nothing happens while there is no sound manager.
void SetVolume(int32_t which, int32_t level)
{
    if (!TheSoundManager)
        return;
    const int32_t db = VolumeLevelToHundredthsDb(level);
    if (which == 0)
        TheSoundManager->SetBgmVolume(db);
    else if (which == 1)
        TheSoundManager->SetEffectVolume(db);
    else
        TheSoundManager->SetWorldVolume(db);
}

void SetSensitivity(int32_t level)
{
    if (TheInput)
        TheInput->m_mouseSensitivity = level;
}

// Pixel column and width of one topic tab within the 512-wide navigation sprite. The same numbers
// place the button and cut its UV rectangle.
struct HelpTopicButton
{
    int32_t x, width;
};
// Only the first topicCount entries of topics and images are used. spriteRow picks a
// quarter-height band of the sprite. imageHeight is the row stride at which scrolling passes into
// the next image.
struct HelpCategoryInfo
{
    const char* sprite;
    int32_t spriteRow;
    int32_t topicCount;
    HelpTopicButton topics[9];
    const char* images[9];
    int32_t imageHeight; // 512 or 256
};

// clang-format off
const HelpCategoryInfo kHelpCategories[6] = {
    {"1_basic_nav.tga", 0, 7,
     {{54, 30}, {95, 27}, {134, 60}, {206, 27}, {248, 60}, {323, 38}, {373, 27}},
     {"1_1_move.tga", "1_2_combat.tga", "1_3_pickup.tga", "1_4_chat_01.tga", "1_5_skill.tga",
      "1_6_quest.tga", "1_7_party.tga"}, 512},
    {"2_play_nav.tga", 0, 4, {{95, 39}, {147, 63}, {222, 65}, {298, 52}},
     {"2_1_levelup.tga", "2_2_useitem.tga", "2_3_rapis.tga", "2_4_trade.tga"}, 256},
    {"3_interface_nav.tga", 0, 9,
     {{27, 36}, {69, 36}, {112, 37}, {156, 35}, {200, 35}, {243, 38}, {287, 37}, {329, 36}, {373, 47}},
     {"3_1_mouse.tga", "3_2_keyboard.tga", "3_3_hotkey.tga", "3_4_minimap.tga", "3_5_rader.tga",
      "3_6_stats.tga", "3_7_inventory.tga", "3_8_skill.tga", "3_9_quest.tga"}, 256},
    {"4_etc_nav.tga", 0, 1, {{192, 62}}, {"4_1_bless.tga"}, 256},
    {"4_etc_nav.tga", 1, 1, {{192, 62}}, {"5_1_subskill.tga"}, 256},
    {"4_etc_nav.tga", 2, 1, {{192, 62}}, {"6_1_playmode.tga"}, 256},
};
// clang-format on

constexpr int32_t kHelpViewX = 19, kHelpViewY = 156, kHelpViewWidth = 512, kHelpViewHeight = 200;

} // namespace

// Only a level that differs from Working calls SetVolume, so the sound follows the drag without
// repeating calls. The buttons are tested in order and the first hit returns, so later buttons are
// not updated that frame.
int32_t CSheetOption::ProcessSound()
{
    for (int32_t i = 0; i < 3; ++i)
    {
        CScrollBar& slider = SoundSliders[size_t(i)];
        slider.Update(PanelX, PanelY);
        // This index order must match SetVolume's: 0 music, 1 effects, 2 world.
        int32_t& working = i == 0 ? Working.VolumeBgm : i == 1 ? Working.VolumeEffect : Working.VolumeWorld;
        if (const int32_t level = SliderLevel(slider); level != working)
        {
            working = level;
            SetVolume(i, level);
        }
    }
    for (int32_t i = 0; i < 3; ++i)
        CheckBoxes[size_t(i)].Update(PanelX, PanelY);
    if (PageButtons[0].Update(PanelX, PanelY))
    {
        WriteSettings(PageSound);
        PageRequest = PageMenu;
        return 1;
    }
    // The live preview is undone from the stored volumes. Working is left as it is, and reloading
    // the page overwrites it.
    if (PageButtons[1].Update(PanelX, PanelY) || PageCloseButton.Update(PanelX, PanelY))
    {
        RestoreSound();
        PageRequest = PageMenu;
        return 1;
    }
    // Level 6 goes straight to all three channels rather than being read back from the reset
    // Working values.
    if (PageButtons[2].Update(PanelX, PanelY))
    {
        Working.ResetPage(PageSound);
        LoadPageControls();
        for (int32_t i = 0; i < 3; ++i)
            SetVolume(i, 6);
        return 1;
    }
    return 0;
}

// Reads the committed members, not Working, so every slider change since the page opened is
// undone.
void CSheetOption::RestoreSound()
{
    SetVolume(0, VolumeBgm);
    SetVolume(1, VolumeEffect);
    SetVolume(2, VolumeWorld);
}

int32_t CSheetOption::ProcessUser()
{
    SensitivitySlider.Update(PanelX, PanelY);
    if (const int32_t level = SliderLevel(SensitivitySlider); level != Working.Sensitivity)
    {
        Working.Sensitivity = level;
        SetSensitivity(level);
    }
    const UiMouseState mouse = UiMouse();
    // Only shown boxes are updated or give tips. When several are under the mouse, the last one
    // wins. Box 2, for example, sets {3002, 0, 0}, and box 7 sets its own three ids.
    for (int32_t i = 0; i < 16; ++i)
    {
        if (!CheckBoxShown(i))
            continue;
        CButton& box = CheckBoxes[size_t(i)];
        box.Update(PanelX, PanelY);
        const int32_t left = PanelX + box.offsetX, top = PanelY + box.offsetY;
        // The tip area is 90 by 16 pixels from the box's offset, edges included.
        if (mouse.x >= left && mouse.x <= left + 90 && mouse.y >= top && mouse.y <= top + 16)
            TipMessages =
                i == 7 ? std::array<int32_t, 3>{3007, 3017, 3018} : std::array<int32_t, 3>{3000 + i, 0, 0};
    }
    if (PageButtons[0].Update(PanelX, PanelY))
    {
        WriteSettings(PageUser);
        PageRequest = PageMenu;
        return 1;
    }
    if (PageButtons[1].Update(PanelX, PanelY) || PageCloseButton.Update(PanelX, PanelY))
    {
        SetSensitivity(MouseSensitivity);
        PageRequest = PageMenu;
        return 1;
    }
    if (PageButtons[2].Update(PanelX, PanelY))
    {
        Working.ResetPage(PageUser);
        LoadPageControls();
        // Unlike the sound page, reset applies the value read back from Working after the reset.
        SetSensitivity(Working.Sensitivity);
        return 1;
    }
    return 0;
}

// Category 0 gives 400 rows, or 600 for topic 3, which spans two images. Every other category
// gives 200, exactly the view height, so it never scrolls.
int32_t CSheetOption::HelpContentHeight() const
{
    if (HelpCategory == 0)
        return HelpTopic == 3 ? 600 : 400;
    return 200;
}

// Out-of-range categories are ignored. The old topic buttons lose their sprites before the new
// ones are created. Selecting topic 0 at the end resets the images and the scroll.
void CSheetOption::SelectHelpCategory(int32_t category)
{
    if (category < 0 || category > 5)
        return;
    HelpCategory = category;
    for (int32_t i = 0; i < 6; ++i)
        PageButtons[size_t(4 + i)].SetSelected(i == category ? 1 : 0);
    const HelpCategoryInfo& info = kHelpCategories[category];
    for (auto& b : TopicButtons)
        b.ReleaseSprites();
    for (int32_t t = 0; t < info.topicCount; ++t)
    {
        // Example: category 4 has spriteRow 1, so v runs 0.25..0.5. Its tab at x 192 with width 62
        // gives u 0.375..0.496. All five button states get this same rectangle.
        const float top = float(info.spriteRow) / 4.0f;
        CButton::UvTable uv{};
        const float u0 = float(info.topics[t].x) / 512.0f;
        const float u1 = float(info.topics[t].x + info.topics[t].width) / 512.0f;
        for (size_t s = 0; s < 5; ++s)
        {
            uv[s * 4] = u0;
            uv[s * 4 + 1] = u1;
            uv[s * 4 + 2] = top;
            uv[s * 4 + 3] = top + 0.25f;
        }
        TopicButtons[size_t(t)].Create(PanelX, PanelY, info.topics[t].x, 134, info.topics[t].width, 20,
                                       info.topics[t].width, 20, nullptr, info.sprite, 1, uv, nullptr);
    }
    SelectHelpTopic(0);
}

void CSheetOption::SelectHelpTopic(int32_t topic)
{
    // The table is read before the check, so HelpCategory must already be 0..5, as
    // SelectHelpCategory sets it.
    const HelpCategoryInfo& info = kHelpCategories[HelpCategory];
    if (topic < 0 || topic >= info.topicCount)
        return;
    HelpTopic = topic;
    for (int32_t t = 0; t < info.topicCount; ++t)
        TopicButtons[size_t(t)].SetSelected(t == topic ? 1 : 0);
    if (CResSpriteCache* cache = ResSpriteCache())
    {
        for (auto& image : HelpImages)
            cache->Release(image);
        HelpImages[0] = cache->Acquire(info.images[topic]);
        // The chat topic continues in a second image.
        if (HelpCategory == 0 && topic == 3)
            HelpImages[1] = cache->Acquire("1_4_chat_02.tga");
    }
    const int32_t content = HelpContentHeight();
    // The scroll maximum is content minus the view height, floored at 0: 600 gives 400, 400 gives
    // 200.
    HelpScrollBar.SetMax(float(kHelpViewHeight), float(std::max(content - kHelpViewHeight, 0)), -1.0f);
    HelpScrollBar.SetPos(0.0f);
    HelpScroll = 0;
}

int32_t CSheetOption::ProcessHelp()
{
    for (int32_t i = 0; i < 6; ++i)
        if (PageButtons[size_t(4 + i)].Update(PanelX, PanelY))
        {
            SelectHelpCategory(i);
            return 1;
        }
    // HelpCategory is below 0 until a category has been chosen, so there are no topic buttons yet.
    if (HelpCategory >= 0)
        for (int32_t t = 0; t < kHelpCategories[HelpCategory].topicCount; ++t)
            if (TopicButtons[size_t(t)].Update(PanelX, PanelY))
            {
                SelectHelpTopic(t);
                return 1;
            }
    // The scroll bar takes input only when the content is taller than the view. A wheel move ends
    // the frame's processing.
    if (HelpContentHeight() > kHelpViewHeight)
    {
        const int32_t flags = HelpScrollBar.Update(PanelX, PanelY);
        HelpScroll = int32_t(std::lround(HelpScrollBar.GetValue()));
        if (flags & CScrollBar::WheelMoved)
            return 1;
    }
    // The help page saves nothing, so OK, cancel and close all just return to the menu.
    if (PageButtons[0].Update(PanelX, PanelY) || PageButtons[1].Update(PanelX, PanelY) ||
        PageCloseButton.Update(PanelX, PanelY))
    {
        PageRequest = PageMenu;
        return 1;
    }
    return 0;
}

void CSheetOption::RenderHelp()
{
    for (int32_t i = 0; i < 6; ++i)
        PageButtons[size_t(4 + i)].Render(PanelX, PanelY);
    // Only the category buttons are drawn until both a category and a topic are chosen.
    if (HelpCategory < 0 || HelpTopic < 0)
        return;
    const HelpCategoryInfo& info = kHelpCategories[HelpCategory];
    for (int32_t t = 0; t < info.topicCount; ++t)
        TopicButtons[size_t(t)].Render(PanelX, PanelY);
    CResSpriteCache* cache = ResSpriteCache();
    if (!cache)
        return;
    const int32_t content = HelpContentHeight();
    const int32_t imageHeight = info.imageHeight;
    const int32_t viewX = PanelX + kHelpViewX, viewY = PanelY + kHelpViewY;
    // Short content comes from the first image alone. 200 rows of a 256-high image, for example,
    // use v 0..0.78125.
    if (content <= kHelpViewHeight)
    {
        if (CResSprite* s = cache->Get(HelpImages[0]); s && s->image.height > 0)
            s->image.DrawPart(0xFFFFFFFFu, float(viewX), float(viewY), float(kHelpViewWidth), float(content),
                              0.0f, 1.0f, 0.0f, float(content) / s->image.height);
    }
    else
    {
        // The first shown row r comes from the scroll bar: image r / 512 from its row r mod 512,
        // then on into the next image, 200 rows in all.
        int32_t row = std::clamp(HelpScroll, 0, content - kHelpViewHeight);
        int32_t drawn = 0;
        while (drawn < kHelpViewHeight)
        {
            // Trace for the chat topic with scroll 400: image 0 from row 400 gives min(200, 112) =
            // 112 rows. Then row 512 is image 1 from row 0, which gives the remaining 88.
            const int32_t image = row / imageHeight;
            const int32_t from = row % imageHeight;
            const int32_t rows = std::min(kHelpViewHeight - drawn, imageHeight - from);
            // Stops if the rows run past the image slots.
            if (image >= int32_t(HelpImages.size()))
                break;
            // A missing sprite leaves a gap, but drawn still advances so the next part stays in
            // place.
            if (CResSprite* s = cache->Get(HelpImages[size_t(image)]); s && s->image.height > 0)
                s->image.DrawPart(0xFFFFFFFFu, float(viewX), float(viewY + drawn), float(kHelpViewWidth),
                                  float(rows), 0.0f, 1.0f, float(from) / s->image.height,
                                  float(from + rows) / s->image.height);
            drawn += rows;
            row += rows;
        }
        // The scroll bar appears only when the content scrolls.
        HelpScrollBar.Render(PanelX, PanelY);
    }
}
