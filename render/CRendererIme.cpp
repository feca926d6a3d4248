// Drawing of the shared text entry: committed text, input-method composition, caret and
// candidate list.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/CTextInput.h"
#include "platform/region/ServiceRegion.h"
#include "render/CImageQuad.h"
#include "render/CRenderer.h"
#include "render/RenderText.h"
#include "shell/FrameTime.h"

namespace
{

constexpr GfxColour kBoxColour = 0x9A1D1F24;
constexpr GfxColour kCompositionColour = 0xFFC8C8BE;
// Compared with CTextInput::GetPrimaryLanguage. Korean composition is drawn inline as plain text.
// Japanese gets coloured target clauses, candidate placement under the first target and a dashed
// underline.
constexpr int32_t kLangJapanese = 17;
constexpr int32_t kLangKorean = 18;

// In these service regions the system's input method draws the composition and candidates itself.
// The renderer then only moves the composition window beside the caret.
bool SystemDrawsIme()
{
    return ServiceRegion == 2 || ServiceRegion == 5 || ServiceRegion == 8 || ServiceRegion == 9;
}

// Turns null-terminated UTF-16 into a wide string, one wchar_t per code point. A high surrogate
// followed by a low surrogate becomes one value: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600. A surrogate without its partner is copied as it is. A null pointer gives an empty
// string. Reading u[i + 1] stays in bounds because u[i] is not the terminator.
std::wstring ToWide(const char16_t* u)
{
    std::wstring w;
    for (size_t i = 0; u && u[i]; ++i)
    {
        uint32_t c = u[i];
        if (c >= 0xD800 && c < 0xDC00 && u[i + 1] >= 0xDC00 && u[i + 1] < 0xE000)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        }
        w.push_back(wchar_t(c));
    }
    return w;
}

} // namespace

// Draws an untextured fan of two triangles. The texture bound to stage 0 holds an extra reference
// while it is unbound, then is rebound, so callers keep their binding. A width or height of zero
// or less draws nothing.
void CRenderer::DrawBox(float x, float y, float width, float height, GfxColour colour)
{
    if (!device || width <= 0 || height <= 0)
        return;
    SCREEN_VERTEX v[4];
    MakeScreenQuad(v, x, y, width, height, 1.0f, colour, 0, 1, 0, 1);
    GfxTexture* saved = device->GetTexture(0);
    if (saved)
        saved->AddRef();
    device->SetTexture(0, nullptr);
    device->SetFVF(SCREEN_VERTEX_FVF);
    device->DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, v, sizeof(SCREEN_VERTEX));
    device->SetTexture(0, saved);
    if (saved)
        saved->Release();
}

// Draws the committed text, at most 1023 bytes of it. The pass leaves curX/curY at the caret, then
// draws the inline composition, the blinking caret and the candidates in that order.
void CRenderer::DrawEditText(int x, int y, int candidateX, int candidateY, int selector)
{
    CTextInput* ti = TheTextInput;
    if (!ti || !device)
        return;
    m_editSelector = selector;
    ti->BuildDisplayText(selector);
    char text[1024];
    std::snprintf(text, sizeof(text), "%s", ti->GetVisibleText());
    int lineHeight = (selector == 1 && largeFont) ? largeCellHeight : defaultCellHeight;
    int curX = x, curY = y;
    size_t n = std::strlen(text);
    if (!ti->m_multiLine)
    {
        DrawTextSelRGB(x, y, 255, 255, 255, text, selector);
        curX += GetTextWidth(text, int(n), selector);
    }
    else
    {
        size_t lineStart = 0, pos = 0;
        while (pos < n)
        {
            // Steps by whole characters of the region's code page, so a multi-byte character is
            // never split across lines.
            int len = RegionCharLength(text + pos, n - pos);
            int w = GetTextWidth(text + lineStart, int(pos + size_t(len) - lineStart), selector);
            // A break needs at least one character on the line, so a character wider than the
            // display width still advances instead of looping.
            if (w > ti->m_displayWidth && pos > lineStart)
            {
                std::string line(text + lineStart, pos - lineStart);
                DrawTextSelRGB(x, curY, 255, 255, 255, line.c_str(), selector);
                curY += 3 + lineHeight;
                lineStart = pos;
            }
            pos += size_t(len);
        }
        std::string rest(text + lineStart, n - lineStart);
        DrawTextSelRGB(x, curY, 255, 255, 255, rest.c_str(), selector);
        curX = x + GetTextWidth(rest.c_str(), int(rest.size()), selector);
    }
    // (0, 0) means no position was given: the candidates go at the caret's x, 20 pixels below the
    // first line.
    if (candidateX == 0 && candidateY == 0)
    {
        candidateX = curX;
        candidateY = y + 20;
    }
    ti->SetCandidatePos(candidateX, candidateY);
    // Draws the composition inline, moving curX/curY past it so the caret follows the composed
    // text.
    if (!SystemDrawsIme())
        DrawImeComposition(curX, curY, candidateX, candidateY, x);
    // The caret shows during the first half second of each cycle; the timer restarts once it
    // passes one second.
    ti->m_caretBlink += FrameElapsed;
    if (ti->m_caretBlink < 0.5f)
    {
        // With the large font the underscore moves down by the difference of the cell heights, for
        // example 24 - 16 = 8 pixels.
        int lower = (selector == 1 && largeFont) ? largeCellHeight - defaultCellHeight : 0;
        DrawTextSelRGB(curX, curY + lower, 255, 255, 255, "_", selector);
    }
    if (ti->m_caretBlink > 1.0f)
        ti->m_caretBlink = 0.0f;
    if (SystemDrawsIme())
    {
        // The window goes 12 pixels right of the caret on the first line. It is moved only when
        // that spot changes or DrawImeCandidates set the pending flag.
        int wx = curX + 12, wy = y;
        if (wx != ti->m_lastCompWindowX || wy != ti->m_lastCompWindowY || ti->m_compWindowPending)
        {
            ti->SetCompositionWindowPos(wx, wy);
            ti->m_lastCompWindowX = wx;
            ti->m_lastCompWindowY = wy;
            ti->m_compWindowPending = 0;
        }
        return;
    }
    DrawImeCandidates(ti->m_candidateX, ti->m_candidateY, true);
}

// curX/curY are in-out. Only the inline paths (Korean, or composition not apart) move them past
// the composition.
void CRenderer::DrawImeComposition(int& curX, int& curY, int candidateX, int candidateY, int lineStartX)
{
    CTextInput* ti = TheTextInput;
    if (!ti || !device)
        return;
    int selector = m_editSelector;
    ti->BuildDisplayText(selector);
    char comp[512];
    std::snprintf(comp, sizeof(comp), "%s", ti->GetVisibleComposition());
    size_t n = std::strlen(comp);
    int width = GetTextWidth(comp, int(n), selector);
    // An empty composition draws nothing and leaves the cursor where it was.
    if (width == 0)
        return;
    int lineHeight = (selector == 1 && largeFont) ? largeCellHeight : defaultCellHeight;
    int32_t language = ti->GetPrimaryLanguage();
    if (language == kLangKorean)
    {
        // In multi-line mode the syllable wraps to a new line first when it would pass the display
        // width.
        if (ti->m_multiLine && curX + width - lineStartX > ti->m_displayWidth)
        {
            curX = lineStartX;
            curY += 3 + lineHeight;
        }
        DrawTextSelRGB(curX, curY, 255, 255, 255, comp, selector);
        curX += width;
        return;
    }
    // Apart: the composition is drawn in its own box at the candidate position, not inline.
    bool apart = ti->m_compositionApart != 0;
    int x = apart ? candidateX : curX, y = apart ? candidateY : curY;
    int startX = x;
    if (apart)
    {
        // The box behind: characters laid out in lines of at most 200 pixels.
        int lines = 1, lineW = 0, widest = 0;
        // Uses the same 200-pixel wrap rule as the drawing loop below. Characters of 90, 90 and 90
        // pixels give 2 lines, the widest 180, and a box 190 wide.
        for (size_t pos = 0; pos < n;)
        {
            int len = RegionCharLength(comp + pos, n - pos);
            int cw = GetTextWidth(comp + pos, len, selector);
            if (lineW + cw > 200 && lineW > 0)
            {
                widest = std::max(widest, lineW);
                lineW = 0;
                ++lines;
            }
            lineW += cw;
            pos += size_t(len);
        }
        widest = std::max(widest, lineW);
        DrawBox(float(x - 5), float(y - 5), float(widest + 10), float(lines * (lineHeight + 3) + 7),
                kBoxColour);
    }
    struct Segment
    {
        int x, y, w;
    };
    std::vector<Segment> segments;
    bool firstTarget = true;
    int caretIndex = ti->GetCompositionCaret(true);
    int caretX = -1, caretY = 0;
    int index = 0;
    for (size_t pos = 0; pos < n; ++index)
    {
        int len = RegionCharLength(comp + pos, n - pos);
        std::string ch(comp + pos, size_t(len));
        int cw = GetTextWidth(ch.c_str(), len, selector);
        if (apart)
        {
            if (x + cw - startX > 200 && x > startX)
            {
                x = startX;
                y += lineHeight + 3;
            }
        }
        else if (x + cw - lineStartX > ti->m_displayWidth)
        {
            if (!ti->m_multiLine)
                break;
            x = lineStartX;
            y += lineHeight + 3;
        }
        if (index == caretIndex)
        {
            // The caret sits one pixel left of the character at the composition caret index.
            caretX = x - 1;
            caretY = y;
        }
        // Attribute 1 marks a target clause: it is drawn green, and for Japanese the first one
        // moves the candidate position just below it.
        bool target = ti->GetCompositionAttr(index) == 1;
        if (target)
        {
            DrawTextSelRGB(x, y, 0, 255, 0, ch.c_str(), selector);
            if (language == kLangJapanese && firstTarget)
                ti->SetCandidatePos(x, y + lineHeight + 3);
            firstTarget = false;
        }
        else
            DrawTextSelRGB(x, y, 200, 200, 190, ch.c_str(), selector);
        // Records the underline's y (the bottom of the line) and the width, for the dashed
        // underline below.
        segments.push_back({x, y + lineHeight, cw});
        x += cw;
        pos += size_t(len);
    }
    if (!apart)
    {
        curX = x;
        curY = y;
    }
    if (language != kLangJapanese || segments.empty())
        return;
    // Dashed underline per line: dashes of 2 pixels with gaps of 3.
    size_t i = 0;
    // Joins the segments that share a y into one run per visual line. Dashes start every 5 pixels:
    // a run from 10 to 21 gets dashes at 10 and 15.
    while (i < segments.size())
    {
        size_t j = i;
        while (j + 1 < segments.size() && segments[j + 1].y == segments[i].y)
            ++j;
        int from = segments[i].x, to = segments[j].x + segments[j].w;
        int dx = from;
        for (; dx + 2 <= to; dx += 5)
            DrawBox(float(dx), float(segments[i].y), 2, 1, kCompositionColour);
        if (to - dx > 2)
            DrawBox(float(dx), float(segments[i].y), 2, 1, kCompositionColour);
        i = j + 1;
    }
    // The caret is a one-pixel bar, one line high.
    if (caretX >= 0)
        DrawBox(float(caretX), float(caretY), 1, float(lineHeight), kCompositionColour);
}

void CRenderer::DrawImeCandidates(int x, int y, bool placeAbove)
{
    CTextInput* ti = TheTextInput;
    if (!ti || !device || !ti->m_candidateOpen)
        return;
    int32_t count = ti->GetCandidateCount();
    int32_t pageSize = ti->GetCandidatePageSize();
    int32_t first;
    // For Japanese the page start comes from the selection: page size 9 with selection 13 gives 9
    // * (13 / 9) = 9. A page size of 0 draws nothing and sets the pending flag, so DrawEditText
    // moves the composition window next time.
    if (ti->GetPrimaryLanguage() == kLangJapanese)
    {
        if (pageSize == 0)
        {
            ti->m_compWindowPending = 1;
            return;
        }
        first = pageSize * (ti->GetCandidateSelection() / pageSize);
        ti->SyncCandidatePage();
    }
    else
        first = ti->GetCandidatePageStart();
    if (pageSize <= 0 || first < 0)
        return;
    int32_t last = std::min(count, first + pageSize);
    struct Entry
    {
        std::wstring label, text;
        int labelW, textW, h;
    };
    std::vector<Entry> entries;
    int boxW = 0, boxH = 0;
    for (int32_t i = first; i < last; ++i)
    {
        Entry e;
        char label[16];
        // Labels count 1 to 9 on a page, and the tenth entry shows 0.
        std::snprintf(label, sizeof(label), "[%d]", int((i - first + 1) % 10));
        e.label = RegionTextToWide(label);
        e.text = ToWide(ti->GetCandidate(i));
        int h1 = 0, h2 = 0;
        MeasureTextW(e.label.c_str(), int(e.label.size()), &e.labelW, &h1, 0);
        MeasureTextW(e.text.c_str(), int(e.text.size()), &e.textW, &h2, 0);
        e.h = std::max(h1, h2);
        // Vertical lists stack the entries and take the widest. Horizontal lists put them in a row
        // with a 5-pixel gap each and take the tallest.
        if (ti->m_verticalCandidates)
        {
            boxW = std::max(boxW, e.labelW + e.textW + 5);
            boxH += e.h;
        }
        else
        {
            boxW += e.labelW + e.textW + 5;
            boxH = std::max(boxH, e.h);
        }
        entries.push_back(std::move(e));
    }
    if (entries.empty())
        return;
    if (placeAbove)
    {
        // The box goes 10 pixels above y. If that is off the top, it goes 22 below instead: y = 30
        // with a box 40 high gives y = 52.
        int above = y - boxH - 10;
        y = above < 0 ? y + 22 : above;
    }
    DrawBox(float(x - 5), float(y - 5), float(boxW + 5), float(boxH + 10), kBoxColour);
    int ex = x, ey = y;
    for (size_t k = 0; k < entries.size(); ++k)
    {
        const Entry& e = entries[k];
        // The selected candidate is tinted; the others are white.
        bool selected = first + int32_t(k) == ti->GetCandidateSelection();
        GfxColour c = selected ? GfxArgb(255, 255, 207, 207) : 0xFFFFFFFF;
        GfxRect r{ex, ey, ex, ey};
        // Always uses the default font, to match the selector-0 measurement; NOCLIP with an empty
        // rectangle draws from its top-left corner.
        defaultFont->DrawText(e.label.c_str(), int(e.label.size()), &r, GFX_DT_NOCLIP, c);
        r = GfxRect{ex + e.labelW, ey, ex + e.labelW, ey};
        defaultFont->DrawText(e.text.c_str(), int(e.text.size()), &r, GFX_DT_NOCLIP, c);
        if (ti->m_verticalCandidates)
            ey += e.h;
        else
            ex += e.labelW + e.textW + 5;
    }
}
