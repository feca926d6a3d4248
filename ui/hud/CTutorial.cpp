/*
 * Builds a paged tutorial window for one of six kinds from a table that gives each kind's config
 * key, page count, first page message and leaving question. The constructor copies every page's
 * message into pageTexts up front; ShowPage then feeds one page to the text box and resets the
 * scroll bar, while ChangePage moves between pages and stores the page reached in the kind's flag.
 * Process gives all input to the question box while one is open, and otherwise handles the scroll
 * bar, text, buttons and dragging in that order. Render draws the window and, for kinds 0 and 1, a
 * blinking picture of the mouse or keys the current page teaches.
 */
#include "ui/hud/CTutorial.h"

#include "platform/text/TextCodec.h"
#include "shell/SettingsSave.h"
#include "shell/SysMsg.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiShell.h"

using namespace uihelpers;

namespace
{

// A kind's pages use consecutive messages from firstMessage, so MOVE's eleven pages are messages
// 4014 to 4024.
struct TutorialKind
{
    const char* key;
    int32_t pages;
    int32_t firstMessage;
    int32_t question;
};
// clang-format off
constexpr TutorialKind kTutorials[6] = {
    {"MOUSE", 5, 4009, 4003}, {"MOVE", 11, 4014, 4004}, {"SKILL", 6, 4025, 4005},
    {"QUEST", 7, 4031, 4006}, {"LEVELUP", 5, 4038, 4007}, {"ITEM", 6, 4043, 4008},
};
// clang-format on
constexpr int32_t kCaptionEnd = 4000, kCaptionNext = 4001, kCaptionPrev = 4002;

// Null outside 0..5, so every caller skips an unknown kind instead of reading past the table.
const TutorialKind* KindOf(int32_t kind)
{
    return kind >= 0 && kind < 6 ? &kTutorials[kind] : nullptr;
}

// The cells of "Tuto_keyboard.tga" and "keyboardRed.tga": eight 32 x 32 keys along the top half
// (left, middle, right, above, upper left, upper right and the two keys of pages 8 and 9) and the
// wide key in the left of the bottom half.
struct KeyCell
{
    float u0, u1, v0, v1;
};
// Key i covers the i-th eighth of the width in the top half: Key(2) spans u 0.25 to 0.375.
constexpr KeyCell Key(int32_t index)
{
    return {float(index) / 8.0f, float(index + 1) / 8.0f, 0.0f, 0.5f};
}
constexpr KeyCell kWideKey{0.0f, 0.5f, 0.5f, 1.0f};
enum KeyIndex : int32_t
{
    KeyLeft,
    KeyMiddle,
    KeyRight,
    KeyAbove,
    KeyUpperLeft,
    KeyUpperRight,
    KeyPage8,
    KeyPage9,
};

} // namespace

// Listed in the table's order, so a kind indexes both alike.
int32_t* CTutorial::FlagOf(int32_t kind)
{
    int32_t* const flags[6] = {&TutorialMouse, &TutorialMove,    &TutorialSkill,
                               &TutorialQuest, &TutorialLevelUp, &TutorialItem};
    return kind >= 0 && kind < 6 ? flags[kind] : nullptr;
}

int32_t CTutorial::PageCountOf(int32_t kind)
{
    const TutorialKind* k = KindOf(kind);
    return k ? k->pages : 0;
}

CTutorial::CTutorial(int32_t tutorialKind) : kind(tutorialKind)
{
    // The window opens a twelfth of the screen across and an eighth down.
    x = ScreenWidth / 12;
    y = ScreenHeight / 8;
    width = kWidth;
    height = kHeight;
    pageCount = PageCountOf(kind);
    background.Load("data/interface", "tuto.tga", 0.0f, 0.0f);
    // Only kinds 0 and 1 load hint pictures, the same kinds Render draws hints for.
    if (kind == 0)
        hintImage.Load("data/interface", "mouse.tga", 128.0f, 128.0f);
    else if (kind == 1)
    {
        hintImage.Load("data/interface", "Tuto_keyboard.tga", 256.0f, 64.0f);
        hintImageRed.Load("data/interface", "keyboardRed.tga", 256.0f, 64.0f);
    }
    closeButton.CreateClose(x, y, 228, 1, 2);
    // Prev starts captioned with the end caption because page 0 has no earlier page.
    prevButton.Create(x, y, 32, 380, 65, 27, 65, 27, GetMsg(kCaptionEnd), "talk_blank_button.tga", 1,
                      ColumnBands(0.0f, 0.5f), nullptr);
    nextButton.Create(x, y, 156, 380, 65, 27, 65, 27, GetMsg(kCaptionNext), "talk_blank_button.tga", 1,
                      ColumnBands(0.5f, 1.0f), nullptr);
    prevButton.SetCaptionOffset(2, 2);
    nextButton.SetCaptionOffset(2, 2);
    text.Create(x, y, 25, 59, 200, kVisibleLines, 255, 255, 255);
    scrollBar.CreateFlat(x, y, 228, 49, 13, 315, 13, 13, 1, 0, 13, 13, 315 - 26, "scrollbar.tga", 64, 64,
                         {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f},
                         {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    scrollBar.SetWheelArea(x, y, width, height, 0, 60.0f);
    // Pages beyond kMaxPages are not copied; each text is converted to the region's code page as
    // it is stored.
    if (const TutorialKind* k = KindOf(kind))
        for (int32_t i = 0; i < pageCount && i < kMaxPages; ++i)
            platform::text::CopyToField(pageTexts[i], GetMsg(k->firstMessage + i),
                                        platform::text::RegionCodePage());
    ShowPage();
    Process();
    PlayWave("ui_news001.wav");
}

CTutorial::~CTutorial()
{
    closeButton.ReleaseSprites();
    prevButton.ReleaseSprites();
    nextButton.ReleaseSprites();
    scrollBar.ReleaseSprites();
}

void CTutorial::ShowPage()
{
    text.Clear();
    // A page outside the stored range leaves the text box empty.
    if (page >= 0 && page < pageCount && page < kMaxPages)
        text.SetText(pageTexts[page]);
    // The range is the page's line count against 17 visible lines, and each new page starts
    // scrolled to the top.
    scrollBar.SetRange(float(text.lineCount), float(kVisibleLines));
    scrollBar.SetPos(0.0f);
}

bool CTutorial::ChangePage(int32_t delta)
{
    // Captions are set before the bounds check: with 5 pages, moving to page 4 makes Next read the
    // end caption, and page 0 makes Prev read it.
    page += delta;
    prevButton.SetCaption(GetMsg(page < 1 ? kCaptionEnd : kCaptionPrev));
    nextButton.SetCaption(GetMsg(page + 1 == pageCount ? kCaptionEnd : kCaptionNext));
    if (page < 0)
    {
        page = 0;
        return false;
    }
    // The page stays one past the end here; the caller then finishes the tutorial.
    if (page >= pageCount)
        return false;
    ShowPage();
    // The page reached is kept in the kind's flag in memory.
    if (int32_t* flag = FlagOf(kind))
        *flag = page;
    return true;
}

void CTutorial::Finish()
{
    const TutorialKind* k = KindOf(kind);
    if (!k)
        return;
    SaveSetting("TUTORIAL", k->key, "FALSE");
    *FlagOf(kind) = 0;
}

void CTutorial::OpenQuestion()
{
    const TutorialKind* k = KindOf(kind);
    // An unknown kind asks with message 0.
    question = Make<CMessageBox>(1, 255, 255, 255, GetMsg(k ? k->question : 0));
}

int32_t CTutorial::Process()
{
    // While the question is open it takes all input; answer 1 finishes the tutorial, any other
    // nonzero answer just closes the box and the tutorial stays.
    if (question)
    {
        const int32_t r = question->Process();
        if (r != 0)
            question.reset();
        if (r == 1)
        {
            Finish();
            return 2;
        }
        return 1;
    }

    scrollBar.Update(x, y);
    // While the scroll thumb is held, nothing else in the window reacts.
    if (!scrollBar.thumbReleased)
        return 0;
    text.SetTopLine(int32_t(scrollBar.GetValue()));
    text.Update(x, y);

    if (prevButton.Update(x, y))
    {
        // Prev on the first page asks whether to stop showing the tutorial instead of moving.
        if (!ChangePage(-1))
            OpenQuestion();
        return 1;
    }
    if (nextButton.Update(x, y))
    {
        // Next past the last page finishes the tutorial without asking.
        if (!ChangePage(1))
        {
            Finish();
            return 2;
        }
        return 1;
    }
    if (closeButton.Update(x, y))
    {
        dragging = 0;
        OpenQuestion();
        return 1;
    }

    const UiMouseState mouse = UiMouse();
    const int32_t right = TheInput ? TheInput->GetRightState() : 0;
    // A left press on the scroll column (x + 228 to 239, y + 49 to 364) or on a button is used up
    // here so it does not start a window drag.
    if (mouse.left == kPressed && right == 0)
    {
        const bool onScrollColumn =
            x + 228 <= mouse.x && mouse.x <= x + 239 && y + 49 <= mouse.y && mouse.y <= y + 364;
        if (onScrollColumn || prevButton.IsMouseOver(0) || nextButton.IsMouseOver(0) ||
            closeButton.IsMouseOver(0))
            return 1;
    }
    return DragMove() ? 1 : 0;
}

void CTutorial::Render()
{
    background.DrawTinted(0xFFFFFFFF, float(x), float(y));
    text.Render(x, y, 0, 0);
    scrollBar.Render(x, y);
    closeButton.Render(x, y);
    prevButton.Render(x, y);
    nextButton.Render(x, y);
    // blinkTime cycles over one second; the hints switch between their two looks at the half
    // second.
    blinkTime += FrameElapsed;
    if (blinkTime > 1.0f)
        blinkTime = 0.0f;
    if (kind == 0)
        RenderMouseHint();
    else if (kind == 1)
        RenderKeyboardHint();
    if (question)
        question->Render();
}

void CTutorial::RenderMouseHint()
{
    float u0 = 0.0f, v0 = 0.0f;
    if (blinkTime <= 0.5f)
    {
        // In the first half second page 1 shows the lower-left quarter, page 2 the upper-right and
        // page 3 the lower-right; otherwise the upper-left quarter is shown.
        if (page == 1)
            v0 = 0.5f;
        else if (page == 2)
            u0 = 0.5f;
        else if (page == 3)
            u0 = v0 = 0.5f;
    }
    hintImage.DrawPart(0xFFFFFFFF, float(x + width / 2 - 32), float(y + 236), 64.0f, 64.0f, u0, u0 + 0.5f, v0,
                       v0 + 0.5f);
}

void CTutorial::RenderKeyboardHint()
{
    // m is the left edge of the centred 32-pixel key, o the lower key row and top the upper one.
    const int32_t m = x + width / 2 - 16;
    const int32_t o = y + 268;
    const int32_t top = y + 236;
    auto key = [](CImageQuad& image, GfxColour colour, int32_t kx, int32_t ky, float w, const KeyCell& c)
    { image.DrawPart(colour, float(kx), float(ky), w, 32.0f, c.u0, c.u1, c.v0, c.v1); };
    struct Placed
    {
        int32_t kx, ky;
        KeyCell cell;
    };
    Placed taught{0, 0, {}};
    bool hasTaught = false;
    if (page <= 6)
    {
        const Placed keys[4] = {{m - 32, o, Key(KeyLeft)},
                                {m, o, Key(KeyMiddle)},
                                {m + 32, o, Key(KeyRight)},
                                {m, top, Key(KeyAbove)}};
        for (const Placed& k : keys)
            key(hintImage, 0xFFFFFFFF, k.kx, k.ky, 32.0f, k.cell);
        if (page == 5 || page == 6)
        {
            key(hintImage, 0xFFFFFFFF, m - 32, top, 32.0f, Key(KeyUpperLeft));
            key(hintImage, 0xFFFFFFFF, m + 32, top, 32.0f, Key(KeyUpperRight));
        }
        // Maps pages 0..6 to the key to highlight: -1 none, 0..3 the lower row and the key above,
        // 4 and 5 the upper pair, so page 5 highlights the upper-left key.
        const int32_t taughtIndex[7] = {-1, 0, 2, 3, -1, 4, 5};
        if (taughtIndex[page] >= 0)
        {
            const Placed upper[2] = {{m - 32, top, Key(KeyUpperLeft)}, {m + 32, top, Key(KeyUpperRight)}};
            taught = taughtIndex[page] < 4 ? keys[taughtIndex[page]] : upper[taughtIndex[page] - 4];
            hasTaught = true;
        }
    }
    else if (page == 7)
    {
        // The wide key is drawn 128 pixels wide, starting 48 pixels left of the centred key.
        taught = {m - 48, o, kWideKey};
        key(hintImage, 0xFFFFFFFF, taught.kx, taught.ky, 128.0f, kWideKey);
        hasTaught = true;
    }
    else if (page == 8 || page == 9)
    {
        // The key of these pages is the region's; every region here uses the same two cells.
        const Placed one{m, o, Key(page == 8 ? KeyPage8 : KeyPage9)};
        key(hintImage, 0xFFFFFFFF, one.kx, one.ky, 32.0f, one.cell);
        taught = one;
        // Page 9 draws its key but gets no red overlay, since only page 8 sets hasTaught.
        hasTaught = page == 8;
    }
    if (!hasTaught || blinkTime <= 0.5f)
        return;
    const float w = page == 7 ? 128.0f : 32.0f;
    // Page 7 adds a translucent red box behind the wide key's overlay.
    if (page == 7)
        DrawColorBox(0x80FF0000, m - 16, y + 269, 64, 30);
    key(hintImageRed, 0x80FFFFFF, taught.kx, taught.ky, w, taught.cell);
}
